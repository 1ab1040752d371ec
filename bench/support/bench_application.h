// The benchmarks' one offscreen application: made at the first call, freed
// by the benchmarks' main after everything that was made with it.
#pragma once

#include <QApplication>
#include <memory>

#include "bench_end.h"

namespace ornivel {

inline QApplication& BenchApplication() {
  static int Argc = 1;
  static char Name[] = "ornivel_bench";
  static char* Argv[] = {Name, nullptr};
  static std::unique_ptr<QApplication> App;
  if (!App) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App = std::make_unique<QApplication>(Argc, Argv);
    // Registered before any window, so it goes after them.
    BenchEnd().push_back([] { App.reset(); });
  }
  return *App;
}

}  // namespace ornivel
