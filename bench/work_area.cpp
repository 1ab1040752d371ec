// What a user feels of the work area at 1920 x 1080: a full paint of a page
// of 200 rectangles with gradients and shadows (with the background from
// the cache, and with the background rebuilt after a resize), one step of a
// drag (the selection's outlines erased, the objects moved, the outlines
// drawn again), a full paint of a page of 40 wrapped text boxes (again,
// after a zoom change, with new words, and at a zoom never shown), a full
// paint of a page of lines and curves (and of dotted lines reaching far
// beyond a small page), of gradient boxes and a long text far larger than
// the screen, and the rendering of a page-sized radial gradient. The CPU
// column counts every thread of the process, the wide pens' helpers too.
#include <benchmark/benchmark.h>

#include "bench_application.h"
#include <memory>
#include <string>
#include <vector>

#include "bezier.h"
#include "constants.h"
#include "gradient_bitmaps.h"
#include "gradient_boxes.h"
#include "line.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "rectangle.h"
#include "text.h"
#include "text_boxes.h"

namespace ornivel {
namespace {

constexpr std::int32_t ScreenWidth = 1920, ScreenHeight = 1080;

// The work area as the editor sets it up, on a screen of its own.
struct TView {
  TQtCanvas Screen{ScreenWidth, ScreenHeight};
  TOrnivelCanvas Area;

  TView() {
    BitmapMaker = &NewQtBitmap;
    Area.Width = ScreenWidth;
    Area.Height = ScreenHeight;
    Area.ControlCanvas = &Screen;
    Area.DoubleBuffered = true;
  }
  // Repaints at once, as the host widget does (not while building).
  void Shown() {
    Area.Selection.clear();
    Area.RepaintHook = [this] { Area.Paint(); };
    Area.Paint();
  }
};

// A page full of shadowed gradient boxes.
struct TScene : TView {
  TScene() {
    for (std::int32_t i = 0; i < 200; ++i) Area.Add(GradientBox(i));
    Shown();
  }
};

// A page of 200 slanting lines across the page, every other one "Dotted"
// (some 2 pixels wide, so thousands of dashes), and 100 curves.
struct TLineScene : TView {
  TLineScene() {
    for (std::int32_t i = 0; i < 200; ++i) {
      auto L = std::make_unique<TPDFLine>(4, 4 + i, 428, 320 - i);
      L->LineWidth = 1 + i % 3;
      if (i % 2) L->DashPattern = DashTable[4];
      Area.Add(std::move(L));
    }
    for (std::int32_t i = 0; i < 100; ++i) {
      auto C = TPDFBezier::CreateWithControls(10 + i, 300, 420 - i, 300, 60 + 2 * i, 10, 370 - 2 * i, 20 + 3 * i);
      C->Colour = RGB(0, 0, 0xFF);
      C->LineWidth = 1 + i % 2;
      Area.Add(std::move(C));
    }
    Shown();
  }
};

void BM_FullPaintCachedBackground(benchmark::State& State) {
  TScene S;
  for (auto _ : State) {
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintCachedBackground)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_FullPaintAfterResize(benchmark::State& State) {
  TScene S;
  for (auto _ : State) {
    S.Area.Resize();
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintAfterResize)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The first paint after a zoom change: the window grows lower and higher
// again by turns, so that every gradient is rendered at the new zoom.
void BM_FirstPaintAfterZoomChange(benchmark::State& State) {
  TScene S;
  bool Lower = false;
  for (auto _ : State) {
    Lower = !Lower;
    S.Area.Height = Lower ? ScreenHeight - 120 : ScreenHeight;
    S.Area.Resize();
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstPaintAfterZoomChange)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same with no gradient bitmap kept from earlier paints: every picture
// the page shows is rendered, each once.
void BM_FirstPaintOfNewGradients(benchmark::State& State) {
  TScene S;
  bool Lower = false;
  for (auto _ : State) {
    ScreenGradientBitmaps().Clear();
    Lower = !Lower;
    S.Area.Height = Lower ? ScreenHeight - 120 : ScreenHeight;
    S.Area.Resize();
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstPaintOfNewGradients)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_DragStep)->Arg(1)->Arg(200)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_FullPaintLinesAndCurves(benchmark::State& State) {
  TLineScene S;
  for (auto _ : State) {
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintLinesAndCurves)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The first paint after a window size change: a new paint buffer, and every
// line and curve at the new zoom.
void BM_FirstPaintLinesAndCurvesAfterResize(benchmark::State& State) {
  TLineScene S;
  std::int32_t Step = 0;
  for (auto _ : State) {
    // A size not shown before at every paint, back to the first after 400.
    Step = (Step + 1) % 400;
    S.Area.Height = ScreenHeight - Step;
    S.Area.Resize();
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstPaintLinesAndCurvesAfterResize)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same page painted into a paint buffer made anew at the same size (a
// window size change back and forth that leaves the zoom as it was).
void BM_FullPaintLinesAndCurvesNewBuffer(benchmark::State& State) {
  TLineScene S;
  for (auto _ : State) {
    S.Area.PaintBuffer.reset();
    S.Area.Resize();
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintLinesAndCurvesNewBuffer)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Ten dotted lines reaching 3,500 points across a page 10 points wide, so
// at a zoom of 173 each is some 600,000 pixels long.
void BM_FullPaintDottedLinesFarBeyondASmallPage(benchmark::State& State) {
  TView V;
  V.Area.PageWidth = V.Area.PageHeight = 10;
  for (std::int32_t i = 0; i < 10; ++i) {
    auto L = std::make_unique<TPDFLine>(-500, 2 + i % 5, 3000, 3 + i % 5);
    L->LineWidth = 0;
    L->DashPattern = DashTable[4];
    V.Area.Add(std::move(L));
  }
  V.Shown();
  for (auto _ : State) {
    V.Area.Paint();
    benchmark::DoNotOptimize(V.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintDottedLinesFarBeyondASmallPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Four shadowed gradient boxes, axial and radial, spanning -500 to 65,000
// points across a page 10 points wide: at a zoom of 97 each is some
// 6,000,000 pixels wide and high, and only the part on the screen is
// rendered. The gradient bitmaps are rendered anew at every paint.
void BM_FullPaintGradientBoxesFarBeyondASmallPage(benchmark::State& State) {
  TView V;
  V.Area.PageWidth = V.Area.PageHeight = 10;
  for (std::int32_t i = 0; i < 4; ++i) {
    auto R = GradientBox(i);
    R->SetBounds({-500 + 40 * i, -500, 65000 - 1000 * i, 65000});
    V.Area.Add(std::move(R));
  }
  V.Shown();
  for (auto _ : State) {
    ScreenGradientBitmaps().Clear();
    V.Area.Paint();
    benchmark::DoNotOptimize(V.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintGradientBoxesFarBeyondASmallPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// One text box of 150,000 characters in 12 points spanning -500 to 65,000
// points across a page 10 points wide, at a zoom never shown before (so
// that no drawing is kept and every glyph is new at its size): its lines
// are some 6,000,000 pixels long, and only the characters near the screen
// are drawn.
void BM_FirstPaintLongTextFarBeyondASmallPage(benchmark::State& State) {
  BenchApplication();
  BuildFontTable();
  TView V;
  V.Area.PageWidth = V.Area.PageHeight = 10;
  std::string Words;
  for (std::int32_t i = 0; i < 3000; ++i) Words += "words <jump page=2>link</jump> and <b>more</b> words here ";
  V.Area.Add(std::make_unique<TPDFText>(-500, -500, 65000, 65000, Words, TTextFont{0, 12000, 0}));
  V.Shown();
  // A zoom and font size not shown before, on through the repetitions too,
  // back to the first after 900.
  static std::int32_t Step = 0;
  for (auto _ : State) {
    Step = (Step + 1) % 900;
    V.Area.Height = ScreenHeight - Step;
    V.Area.Resize();
    V.Area.Paint();
    benchmark::DoNotOptimize(V.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstPaintLongTextFarBeyondASmallPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// A page of 40 text boxes of 150 words.
struct TTextScene {
  TQtCanvas Screen{ScreenWidth, ScreenHeight};
  TOrnivelCanvas Area;
  std::vector<TPDFText*> Boxes;

  TTextScene() {
    Area.Width = ScreenWidth;
    Area.Height = ScreenHeight;
    Area.ControlCanvas = &Screen;
    Area.DoubleBuffered = true;
    Area.SetPageCount(3);
    Boxes = bench::AddTextBoxes(Area);
    Area.Selection.clear();
    Area.Paint();  // makes the link areas once
  }
};

// Every paint lays the text out again.
void BM_FullPaintTextPage(benchmark::State& State) {
  // The screen fonts need an application (off screen when no display is set).
  BenchApplication();
  BuildFontTable();
  TTextScene S;
  for (auto _ : State) {
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FullPaintTextPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The first paint after a zoom change: the window grows lower and higher
// again by turns. A few such paints come first, as in an editor that has
// run a while, so that the memory the kept drawings take is in place; the
// drawings of both zooms fit in it. (A zoom never shown before is
// BM_FirstPaintTextPageAtNewZoom.)
void BM_FirstPaintTextPageAfterZoomChange(benchmark::State& State) {
  BenchApplication();
  BuildFontTable();
  TTextScene S;
  bool Lower = false;
  const auto ZoomAndPaint = [&] {
    Lower = !Lower;
    S.Area.Height = Lower ? ScreenHeight - 120 : ScreenHeight;
    S.Area.Resize();
    S.Area.Paint();
  };
  for (int i = 0; i < 4; ++i) ZoomAndPaint();
  for (auto _ : State) {
    ZoomAndPaint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstPaintTextPageAfterZoomChange)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The rasteriser alone on a radial gradient the size of the page at
// 1920 x 1080, as a page background gets it: offset circles, both ends
// extended, so that every pixel takes a circle.
void BM_RenderPageSizedRadialGradient(benchmark::State& State) {
  const TQtCanvas Maker{1, 1};
  const TGradientPicture P{gkRadial,      500,           400,  700,  520, 1296, 972, 0.05, 0.6,
                           RGB(0xFF, 0, 0), RGB(0, 0, 0xFF), true, true};
  for (auto _ : State) benchmark::DoNotOptimize(RenderGradientBitmap(Maker, P));
}
BENCHMARK(BM_RenderPageSizedRadialGradient)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The first paint of a page whose words were never drawn before, at the
// zoom shown already: every box is laid out and drawn anew, none of it kept
// from an earlier paint. Giving the boxes their new words takes a few
// microseconds of the time.
void BM_FirstPaintOfNewWords(benchmark::State& State) {
  BenchApplication();
  BuildFontTable();
  TTextScene S;
  std::uint32_t Made = 0;
  for (auto _ : State) {
    for (TPDFText* Box : S.Boxes) Box->SetText(bench::NewWordsOf150(Made));
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstPaintOfNewWords)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The first paint at a zoom not shown before: every box is laid out and
// drawn anew, and every few zooms the font size is a new one too, whose
// screen fonts are looked up and whose glyph maps are taken anew.
void BM_FirstPaintTextPageAtNewZoom(benchmark::State& State) {
  BenchApplication();
  BuildFontTable();
  TTextScene S;
  std::int32_t Step = 0;
  for (auto _ : State) {
    // A zoom not shown before at every paint, back to the first after 400.
    Step = (Step + 1) % 400;
    S.Area.Height = ScreenHeight - 2 * Step;
    S.Area.Resize();
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstPaintTextPageAtNewZoom)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
