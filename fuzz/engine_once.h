// The program-wide engine state every harness needs, made once per process.
#pragma once

#include "constants.h"
#include "lookup_table.h"

namespace ornivel::fuzz {

inline void StartEngineOnce() {
  static const bool Started = [] {
    StartEngine();
    BuildFontTable();
    return true;
  }();
  (void)Started;
}

}  // namespace ornivel::fuzz
