// What a user waits for in the main window's work area: opening a saved page
// of 50, 200 and 400 boxes (half of them with gradients, a quarter with
// shadows) up to its first complete paint, and a click that changes the
// selection on the 200-box page up to the repainted screen, beside the same
// change shown by a full paint.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdint>
#include <memory>
#include <string>

#include "editor_window.h"
#include "gradient_boxes.h"
#include "rectangle.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

std::string PagePath(std::int32_t Boxes) {
  return QDir::tempPath().toStdString() + "/ornivel_editor_view_" + std::to_string(Boxes) + ".ovd";
}

// Box i of a page: the grid of the benchmarks' gradient boxes, a second
// layer shifted a little past 200; odd ones plain, every fourth shadowed.
std::unique_ptr<TPDFRectangle> PageBox(std::int32_t i) {
  std::unique_ptr<TPDFRectangle> R = GradientBox(i % 200);
  R->MoveHandles(0x0F, (i / 200) * 5, (i / 200) * 5);
  R->Shadow = i % 4 == 0;
  if (i % 2) {
    [[maybe_unused]] auto Plain = R->DetachGradient();
    R->FillColour = RGB(40 + i % 200, 90, 160);
  }
  return R;
}

// The window, with the three pages saved once; it shows the 200-box page.
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    for (const std::int32_t Boxes : {50, 200, 400}) {
      Form.NewDocument();
      TOrnivelCanvas& WA = Form.WorkArea();
      for (std::int32_t i = 0; i < Boxes; ++i) WA.Add(PageBox(i));
      Form.SaveDocument(PagePath(Boxes));
    }
    Form.Modified = false;
    Form.LoadDocument(PagePath(200));
    QCoreApplication::processEvents();
  });
}

void BM_OpenPage(benchmark::State& State) {
  TForm1& F = Window();
  const std::string Path = PagePath(std::int32_t(State.range(0)));
  for (auto _ : State) {
    F.Modified = false;
    benchmark::DoNotOptimize(F.LoadDocument(Path));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_OpenPage)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The window showing the 200-box page.
TOrnivelCanvas& BusyPage() {
  TForm1& F = Window();
  TOrnivelCanvas& WA = F.WorkArea();
  if (WA.Pages[std::size_t(WA.Page)].Objects.size() != 200) {
    F.Modified = false;
    F.LoadDocument(PagePath(200));
  }
  QCoreApplication::processEvents();
  return WA;
}

// A click on one box, then on another: each press selects the box alone.
void ClickInTurn(TOrnivelCanvas& WA, std::int64_t Turn) {
  const TPDFObject& Box = *WA.Pages[std::size_t(WA.Page)].Objects[Turn % 2 ? 150 : 21];
  const TPoint P = WA.ScreenPoint({(Box.X1 + Box.X2) / 2, (Box.Y1 + Box.Y2) / 2});
  WA.MouseDown(TMouseButton::mbLeft, 0, P.X, P.Y);
  WA.MouseUp(TMouseButton::mbLeft, 0, P.X, P.Y);
}

void BM_SelectionChange(benchmark::State& State) {
  TOrnivelCanvas& WA = BusyPage();
  WA.Repaint();
  std::int64_t Turn = 0;
  for (auto _ : State) ClickInTurn(WA, Turn++);
}
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMillisecond);

// The same clicks shown by a full paint each, as every selection change was
// shown before.
void BM_SelectionChangeFullPaint(benchmark::State& State) {
  TOrnivelCanvas& WA = BusyPage();
  auto Partial = std::move(WA.RepaintRectsHook);
  WA.RepaintRectsHook = nullptr;
  std::int64_t Turn = 0;
  for (auto _ : State) ClickInTurn(WA, Turn++);
  WA.RepaintRectsHook = std::move(Partial);
}
BENCHMARK(BM_SelectionChangeFullPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
