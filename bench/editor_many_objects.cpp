// What a user waits for with 10,000 small boxes on the page of the main
// window at 1920 x 1080, each up to the repainted screen: Select All, one
// step of a drag of them all, the release that ends it, a nudge, and the
// undo and the redo of deleting them all.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>

#include "editor_window.h"
#include "rectangle.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

constexpr std::int32_t Boxes = 10000;

// The window's page holds the boxes: a grid of 100 x 100, three points by
// two, every fourth one filled.
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    TOrnivelCanvas& WA = Form.WorkArea();
    {
      const TOrnivelCanvas::TRepaintHold Hold(WA);
      for (std::int32_t i = 0; i < Boxes; ++i) {
        const std::int32_t X = 10 + (i % 100) * 4, Y = 10 + (i / 100) * 3;
        auto R = std::make_unique<TPDFRectangle>(X, Y, X + 3, Y + 2);
        R->Filled = i % 4 == 0;
        WA.Add(std::move(R));
      }
    }
    QCoreApplication::processEvents();
  });
}

// The window with every box selected (none when None), shown.
TForm1& Selected(bool None = false) {
  TForm1& F = Window();
  TOrnivelCanvas& WA = F.WorkArea();
  WA.Selection.clear();
  if (!None) F.SelectAll1Click();
  WA.Repaint();
  QCoreApplication::processEvents();
  return F;
}

// A mouse event on the work area control, as the platform sends it, and the
// paints it asks for.
void Mouse(TForm1& F, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
  TWorkAreaWidget& W = F.WorkAreaControl();
  QMouseEvent E(Type, QPointF(At), W.mapToGlobal(QPointF(At)), Qt::LeftButton, Buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &E);
  QCoreApplication::processEvents();
}

// The control pixel at the middle of box i.
QPoint At(TForm1& F, std::int32_t i) {
  TOrnivelCanvas& WA = F.WorkArea();
  const TPDFObject& Box = *WA.Pages[std::size_t(WA.Page)].Objects[std::size_t(i)];
  const TPoint P = WA.ScreenPoint({(Box.X1 + Box.X2) / 2, (Box.Y1 + Box.Y2) / 2});
  return {P.X, P.Y};
}

void BM_SelectAll10000(benchmark::State& State) {
  TForm1& F = Selected(true);
  for (auto _ : State) {
    State.PauseTiming();
    F.WorkArea().Selection.clear();
    State.ResumeTiming();
    F.SelectAll1Click();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SelectAll10000)->Unit(benchmark::kMillisecond);

void BM_DragStep10000(benchmark::State& State) {
  TForm1& F = Selected();
  const QPoint Start = At(F, 5050);
  Mouse(F, QEvent::MouseButtonPress, Start, Qt::LeftButton);
  int Step = 0;
  for (auto _ : State) Mouse(F, QEvent::MouseMove, Start + QPoint(++Step % 2 ? 6 : 0, 0), Qt::LeftButton);
  Mouse(F, QEvent::MouseButtonRelease, Start, Qt::NoButton);
}
BENCHMARK(BM_DragStep10000)->Unit(benchmark::kMillisecond);

void BM_DragRelease10000(benchmark::State& State) {
  TForm1& F = Selected();
  int Turn = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // Back and forth, so that the boxes stay where they were.
    const QPoint Start = At(F, 5050), End = Start + QPoint(Turn++ % 2 ? -8 : 8, 0);
    Mouse(F, QEvent::MouseButtonPress, Start, Qt::LeftButton);
    Mouse(F, QEvent::MouseMove, End, Qt::LeftButton);
    State.ResumeTiming();
    Mouse(F, QEvent::MouseButtonRelease, End, Qt::NoButton);
  }
}
BENCHMARK(BM_DragRelease10000)->Unit(benchmark::kMillisecond);

void BM_Nudge10000(benchmark::State& State) {
  TForm1& F = Selected();
  int Turn = 0;
  for (auto _ : State) {
    if (Turn++ % 2)
      F.NudgeLeft1Click();
    else
      F.NudgeRight1Click();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_Nudge10000)->Unit(benchmark::kMillisecond);

// Undo and redo of deleting every box: each brings them back selected or
// takes them away again.
void UndoRedo(benchmark::State& State, bool Timed) {
  TForm1& F = Selected();
  F.WorkArea().DeleteSelected();
  QCoreApplication::processEvents();
  for (auto _ : State) {
    for (const bool Undo : {true, false}) {
      if (Undo != Timed) State.PauseTiming();
      if (Undo)
        F.Undo1Click();
      else
        F.Redo1Click();
      QCoreApplication::processEvents();
      if (Undo != Timed) State.ResumeTiming();
    }
  }
  F.Undo1Click();
  F.WorkArea().ClearUndo();
}

void BM_Undo10000(benchmark::State& State) { UndoRedo(State, true); }
BENCHMARK(BM_Undo10000)->Unit(benchmark::kMillisecond);

void BM_Redo10000(benchmark::State& State) { UndoRedo(State, false); }
BENCHMARK(BM_Redo10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
