// The benchmarks' main: the benchmarks, then their windows and the
// application freed before the program's statics go.
#include <benchmark/benchmark.h>

#include "bench_end.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  auto& Steps = ornivel::BenchEnd();
  while (!Steps.empty()) {
    const std::function<void()> Step = std::move(Steps.back());
    Steps.pop_back();
    Step();
  }
  benchmark::Shutdown();
  return 0;
}
