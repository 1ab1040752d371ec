// What the benchmarks free once every benchmark has run, while Qt's
// own program-wide state is still there: their windows and the application.
#pragma once

#include <functional>
#include <vector>

namespace ornivel {

// Run last registered first, by the benchmarks' main.
inline std::vector<std::function<void()>>& BenchEnd() {
  static std::vector<std::function<void()>> Steps;
  return Steps;
}

}  // namespace ornivel
