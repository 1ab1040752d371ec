// Puts the program-wide settings (EnvironmentInfo) back as they were when it
// was made, when it goes: a case that applies settings leaves none behind.
#pragma once

#include "constants.h"

namespace ornivel::test {

class TSavedSettings {
 public:
  TSavedSettings() : Environment_(EnvironmentInfo) {}
  ~TSavedSettings() { EnvironmentInfo = Environment_; }
  TSavedSettings(const TSavedSettings&) = delete;
  TSavedSettings& operator=(const TSavedSettings&) = delete;

 private:
  TEnvironmentInfo Environment_;
};

}  // namespace ornivel::test
