// What a user waits for while the main window is resized on a page of 200
// plain boxes: each step of a window that grows to sizes it never had
// before, and of one that shrinks again, up to the repainted screen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSize>
#include <cstdint>

#include "editor_window.h"
#include "gradient_boxes.h"
#include "rectangle.h"

namespace ornivel {
namespace {

// The window showing 200 plain boxes.
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    Form.NewDocument();
    TOrnivelCanvas& WA = Form.WorkArea();
    for (std::int32_t i = 0; i < 200; ++i) {
      std::unique_ptr<TPDFRectangle> R = GradientBox(i);
      [[maybe_unused]] auto Plain = R->DetachGradient();
      R->FillColour = RGB(40 + i, 90, 160);
      WA.Add(std::move(R));
    }
    Form.Modified = false;
    QCoreApplication::processEvents();
  });
}

// One step of the resize: the window takes the size, lays itself out and
// repaints, the work area at its new size with it.
void ResizeTo(TForm1& Form, QSize Size) {
  Form.resize(Size);
  QCoreApplication::processEvents();
}

// Every step a size larger than any the window had, on through the
// repetitions too.
void BM_GrowWindowToNewSizes(benchmark::State& State) {
  TForm1& Form = Window();
  static QSize Largest(1920, 1080);
  for (auto _ : State) {
    Largest += QSize(12, 7);
    ResizeTo(Form, Largest);
  }
}
BENCHMARK(BM_GrowWindowToNewSizes)->Iterations(40)->Unit(benchmark::kMillisecond);

// Every step a size smaller than the last, back from the largest.
void BM_ShrinkWindow(benchmark::State& State) {
  TForm1& Form = Window();
  QSize Size = Form.size();
  for (auto _ : State) {
    Size -= QSize(12, 7);
    ResizeTo(Form, Size);
  }
}
BENCHMARK(BM_ShrinkWindow)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
