// What a user feels of the object properties dialog at 1920 x 1080,
// offscreen: opening it on 200 or 1,000 selected gradient boxes (capturing
// the selection, filling the panel, the clones made and written, the
// dialog's work area shown), closing it again (the clones taken off the
// dialog's page and freed, the main window as it was), and one keystroke in
// the line thickness field with the 200 clones in it (every clone rewritten,
// the dialog's work area repainted).
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include "editor_window.h"
#include "gradient_boxes.h"
#include "message_boxes.h"
#include "object_props_dialog.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

// The window's first page holds 200 boxes, its second 1,000 (the grid five
// times over).
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    TOrnivelCanvas& WA = Form.WorkArea();
    const TOrnivelCanvas::TRepaintHold Hold(WA);
    for (std::int32_t i = 0; i < 200; ++i) WA.Add(GradientBox(i));
    WA.AddPage(1, true, false);
    WA.SetPage(1);
    for (std::int32_t i = 0; i < 1000; ++i) WA.Add(GradientBox(i % 200));
    WA.SetPage(0);
  });
}

// The window with Count boxes on its page, all selected.
TForm1& WindowWith(std::int32_t Count) {
  TForm1& F = Window();
  TOrnivelCanvas& WA = F.WorkArea();
  const std::int32_t Page = Count == 200 ? 0 : 1;
  if (WA.Page != Page) WA.SetPage(Page);
  F.SelectAll1Click();
  QCoreApplication::processEvents();
  return F;
}

void Open(benchmark::State& State, std::int32_t Count) {
  TForm1& F = WindowWith(Count);
  SetDialogAnswerer([&](QDialog& D) {
    // Shown and painted once, as the user first sees it.
    D.show();
    QCoreApplication::processEvents();
    State.PauseTiming();
    D.hide();
    return TModalResult::mrCancel;
  });
  for (auto _ : State) {
    F.TB_PropsClick();
    State.ResumeTiming();
  }
  SetDialogAnswerer(nullptr);
}

void Close(benchmark::State& State, std::int32_t Count) {
  TForm1& F = WindowWith(Count);
  SetDialogAnswerer([&](QDialog& D) {
    D.show();
    QCoreApplication::processEvents();
    // From the Cancel on: the dialog goes and the command ends.
    State.ResumeTiming();
    D.hide();
    return TModalResult::mrCancel;
  });
  for (auto _ : State) {
    State.PauseTiming();
    F.TB_PropsClick();
  }
  SetDialogAnswerer(nullptr);
}

void BM_Open200(benchmark::State& State) { Open(State, 200); }
BENCHMARK(BM_Open200)->Unit(benchmark::kMillisecond);

void BM_Open1000(benchmark::State& State) { Open(State, 1000); }
BENCHMARK(BM_Open1000)->Unit(benchmark::kMillisecond);

void BM_Close200(benchmark::State& State) { Close(State, 200); }
BENCHMARK(BM_Close200)->Unit(benchmark::kMillisecond);

void BM_Close1000(benchmark::State& State) { Close(State, 1000); }
BENCHMARK(BM_Close1000)->Unit(benchmark::kMillisecond);

void BM_ThicknessKeystroke200(benchmark::State& State) {
  TForm1& F = WindowWith(200);
  SetDialogAnswerer([&](QDialog& D) {
    // Shown, so that the dialog's work area paints at its real size.
    D.show();
    QCoreApplication::processEvents();
    int Width = 1;
    for (auto _ : State) {
      Width = Width % 9 + 1;
      Form2->Rect_LineThickness->setText(QString::number(Width));
    }
    D.hide();
    return TModalResult::mrCancel;
  });
  F.TB_PropsClick();
  SetDialogAnswerer(nullptr);
}
BENCHMARK(BM_ThicknessKeystroke200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
