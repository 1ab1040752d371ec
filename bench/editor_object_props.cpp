// What a user feels of the object properties dialog at 1920 x 1080,
// offscreen: opening it on 200 selected gradient boxes (capturing the
// selection, filling the panel, 200 clones made and written, the dialog's
// work area shown), and one keystroke in the line thickness field with the
// 200 clones in it (every clone rewritten, the dialog's work area
// repainted).
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include "editor_window.h"
#include "gradient_boxes.h"
#include "message_boxes.h"
#include "object_props_dialog.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

// The window's page holds the 200 boxes, all selected.
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    for (std::int32_t i = 0; i < 200; ++i) Form.WorkArea().Add(GradientBox(i));
    Form.SelectAll1Click();
  });
}

void BM_Open200(benchmark::State& State) {
  TForm1& F = Window();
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
BENCHMARK(BM_Open200)->Unit(benchmark::kMillisecond);

void BM_ThicknessKeystroke200(benchmark::State& State) {
  TForm1& F = Window();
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
