// The SVG writer on the full document the PDF writer's benchmark writes,
// with the navigation and outline panes (every page has an outline entry).
#include <benchmark/benchmark.h>

#include <string>

#include "full_document.h"
#include "ornivel_canvas.h"

namespace {

using namespace ornivel;

void GenerateSVG(benchmark::State& State) {
  auto W = bench::MakeDocument();
  std::size_t Size = 0;
  for (auto _ : State) {
    TSVGOutput Out;
    W->GenerateSVG(Out);
    Size = Out.Text.size();
    benchmark::DoNotOptimize(Out);
  }
  State.counters["file_bytes"] = double(Size);
}
BENCHMARK(GenerateSVG)->Unit(benchmark::kMillisecond);

}  // namespace
