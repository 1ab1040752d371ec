// What a user feels of the work area at 1920 x 1080: a full paint of a page
// of 200 rectangles with gradients and shadows (with the background from
// the cache, and with the background rebuilt after a resize), and one step
// of a drag (the selection's outlines erased, the objects moved, the
// outlines drawn again), and a full paint of a page of 40 wrapped text
// boxes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>

#include "gradient_boxes.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "rectangle.h"
#include "text_boxes.h"

namespace ornivel {
namespace {

constexpr std::int32_t ScreenWidth = 1920, ScreenHeight = 1080;

// A document as the editor sets it up, its page full of shadowed gradient
// boxes: a grid of 20 x 10 overlapping boxes, axial and radial in turn.
struct TScene {
  TQtCanvas Screen{ScreenWidth, ScreenHeight};
  TOrnivelCanvas Area;

  TScene() {
    BitmapMaker = &NewQtBitmap;
    Area.Width = ScreenWidth;
    Area.Height = ScreenHeight;
    Area.ControlCanvas = &Screen;
    Area.DoubleBuffered = true;
    for (std::int32_t i = 0; i < 200; ++i) Area.Add(GradientBox(i));
    Area.Selection.clear();
    // Repaints at once, as the host widget does (not while building).
    Area.RepaintHook = [this] { Area.Paint(); };
    Area.Paint();
  }
};

void BM_FullPaintCachedBackground(benchmark::State& State) {
  TScene S;
  for (auto _ : State) {
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintCachedBackground)->Unit(benchmark::kMillisecond);

void BM_FullPaintAfterResize(benchmark::State& State) {
  TScene S;
  for (auto _ : State) {
    S.Area.Resize();
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintAfterResize)->Unit(benchmark::kMillisecond);

// One mouse move of a drag of the first Range(0) objects, back and forth.
void BM_DragStep(benchmark::State& State) {
  TScene S;
  TOrnivelCanvas& A = S.Area;
  for (std::int32_t i = std::int32_t(State.range(0)) - 1; i >= 0; --i) A.Selection.push_back(i);
  const TPoint Grab = A.ScreenPoint({26, 28});  // inside box 0
  A.MouseDown(TMouseButton::mbLeft, ssLeft, Grab.X, Grab.Y);
  std::int32_t Step = 0;
  for (auto _ : State) {
    Step = Step == 0 ? 30 : 0;
    A.MouseMove(ssLeft, Grab.X + Step, Grab.Y + Step);
  }
  A.MouseUp(TMouseButton::mbLeft, 0, Grab.X, Grab.Y);
}
BENCHMARK(BM_DragStep)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

// A page of 40 text boxes of 150 words: every paint lays the text out again.
void BM_FullPaintTextPage(benchmark::State& State) {
  // The screen fonts need an application (off screen when no display is set).
  if (!QGuiApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "work_area_bench";
    static char* Argv[] = {Name, nullptr};
    static QGuiApplication App(Argc, Argv);
  }
  BuildFontTable();
  TQtCanvas Screen{ScreenWidth, ScreenHeight};
  TOrnivelCanvas Area;
  Area.Width = ScreenWidth;
  Area.Height = ScreenHeight;
  Area.ControlCanvas = &Screen;
  Area.DoubleBuffered = true;
  Area.SetPageCount(3);
  bench::AddTextBoxes(Area);
  Area.Selection.clear();
  Area.Paint();  // makes the link areas once
  for (auto _ : State) {
    Area.Paint();
    benchmark::DoNotOptimize(Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintTextPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
