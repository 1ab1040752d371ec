// What a user feels of the editing commands in the main window at
// 1920 x 1080: Paste of 200 copied gradient boxes, and Duplicate of 200
// selected ones, each repainting the work area as the window does.
#include <benchmark/benchmark.h>

#include "editor_window.h"
#include "gradient_boxes.h"

namespace ornivel {
namespace {

// The window's page holds the 200 boxes, all of them on the clipboard.
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    for (std::int32_t i = 0; i < 200; ++i) Form.WorkArea().Add(GradientBox(i));
    Form.SelectAll1Click();
    Form.Copy1Click();
  });
}

// A new document with nothing on it; the clipboard stays.
void Empty(TForm1& F) {
  F.Modified = false;
  F.NewDocument();
}

void BM_Paste200(benchmark::State& State) {
  TForm1& F = Window();
  for (auto _ : State) {
    State.PauseTiming();
    Empty(F);
    State.ResumeTiming();
    F.Paste1Click();
  }
}
BENCHMARK(BM_Paste200)->Unit(benchmark::kMillisecond);

void BM_Duplicate200(benchmark::State& State) {
  TForm1& F = Window();
  for (auto _ : State) {
    State.PauseTiming();
    Empty(F);
    F.Paste1Click();  // the 200 boxes, selected
    State.ResumeTiming();
    F.Duplicate1Click();
  }
}
BENCHMARK(BM_Duplicate200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
