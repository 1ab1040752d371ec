// What a user feels of emptying a page of 400 gradient boxes in the work
// area's control at 1920 x 1080: Clear (the work area's part of File > New)
// and the removal of that page (Delete Slide), each with the control's own
// repaints.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_application.h"
#include "gradient_boxes.h"
#include "qt_canvas.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

// The control, shown off screen for the whole run.
TWorkAreaWidget& Control() {
  static std::unique_ptr<TWorkAreaWidget> Widget;
  if (!Widget) {
    BenchApplication();
    BitmapMaker = &NewQtBitmap;
    Widget = std::make_unique<TWorkAreaWidget>();
    Widget->resize(1920, 1080);
    Widget->show();
    QCoreApplication::processEvents();
    BenchEnd().push_back([] { Widget.reset(); });
  }
  return *Widget;
}

// Page Index holds the 400 boxes, painted once.
void Fill(TOrnivelCanvas& Area, std::int32_t Index) {
  {
    TOrnivelCanvas::TRepaintHold OnePaint(Area);
    Area.SetPage(Index);
    for (std::int32_t i = 0; i < 400; ++i) Area.Add(GradientBox(i % 200));
    Area.Selection.clear();
    Area.Repaint();
  }
  QCoreApplication::processEvents();
}

void BM_ClearOf400Boxes(benchmark::State& State) {
  TOrnivelCanvas& Area = Control().WorkArea();
  for (auto _ : State) {
    State.PauseTiming();
    Fill(Area, 0);
    State.ResumeTiming();
    Area.Clear();
  }
}
BENCHMARK(BM_ClearOf400Boxes)->Unit(benchmark::kMillisecond);

void BM_RemovePageOf400Boxes(benchmark::State& State) {
  TOrnivelCanvas& Area = Control().WorkArea();
  for (auto _ : State) {
    State.PauseTiming();
    Area.Clear();
    Area.AddPage(1, true, false);
    Fill(Area, 1);
    State.ResumeTiming();
    Area.RemovePage(1);
  }
}
BENCHMARK(BM_RemovePageOf400Boxes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
