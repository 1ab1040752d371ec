// What a user feels of the dialogs, offscreen: one step of a start hue bar
// on the colour dialog's gradient page (the edited gradient and the six
// preset copies recoloured, the preview and the open preset list
// repainted), one mouse move of a live drag of its radial preview's end
// point (the page's controls following it, the preview repainted), and one
// line added to a message log of 100,000 lines, hidden and shown.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <memory>
#include <string>

#include "bench_application.h"
#include "colour_dialog.h"
#include "gradient_presets.h"
#include "gradient_preview.h"
#include "log_dialog.h"
#include "lookup_table.h"
#include "owner_draw_combo.h"

namespace ornivel {
namespace {

// One offscreen application and colour dialog for the whole run, showing
// its gradient page with "Radial: Top Left".
TGradProps& Dialog() {
  static std::unique_ptr<TGradProps> D;
  if (!D) {
    BenchApplication();
    StartEngine();
    CreateGradientPresets();
    D = std::make_unique<TGradProps>();
    D->GradientPreview1->SetGradient(CloneGradient(*GradientPresets[PresetRadialTopLeft]));
    D->LoadGradientControls();
    D->SetSolidColour(clWhite);
    D->ShowGrad->setChecked(true);
    D->show();
    QCoreApplication::processEvents();
    BenchEnd().push_back([] {
      D.reset();
      FreeGradientPresets();
      StopEngine();
    });
  }
  return *D;
}

void BM_HueBarStep(benchmark::State& State) {
  TGradProps& D = Dialog();
  D.Presets->showPopup();
  QCoreApplication::processEvents();
  int Hue = 0;
  for (auto _ : State) {
    Hue = (Hue + 1) % 256;
    D.Hue1->setValue(Hue);
    D.GradientPreview1->repaint();
    D.Presets->view()->viewport()->repaint();
  }
  D.Presets->hidePopup();
}
BENCHMARK(BM_HueBarStep)->Unit(benchmark::kMillisecond);

void Mouse(QWidget& W, QEvent::Type Type, int X, int Y) {
  const QPointF P(X, Y);
  QMouseEvent E(Type, P, W.mapToGlobal(P), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &E);
}

void BM_RadialFullDragStep(benchmark::State& State) {
  TGradProps& D = Dialog();
  D.GradientPreview1->SetGradient(CloneGradient(*GradientPresets[PresetRadialTopLeft]));
  D.LoadGradientControls();
  TGradientPreview& P = *D.GradientPreview1;
  // The end point of "Radial: Top Left" on the 198 x 88 box.
  const int X = 20, Y = 9;
  Mouse(P, QEvent::MouseButtonPress, X, Y);
  int Step = 0;
  for (auto _ : State) {
    Step = (Step + 1) % 40;
    Mouse(P, QEvent::MouseMove, X + Step, Y + Step / 2);
    P.repaint();
  }
  Mouse(P, QEvent::MouseButtonRelease, X, Y);
}
BENCHMARK(BM_RadialFullDragStep)->Unit(benchmark::kMillisecond);

void BM_AddMessageTo100000Lines(benchmark::State& State) {
  Dialog();
  TLog L;
  for (int i = 0; i < 100000; ++i) L.AddMessage("Writing page " + std::to_string(i % 256 + 1));
  for (auto _ : State) L.AddMessage("Writing the outline");
}
BENCHMARK(BM_AddMessageTo100000Lines)->Unit(benchmark::kMicrosecond);

// The same log shown: each line goes into its memo at the next pass over the
// messages, which repaints it, as while the user watches it.
void BM_AddMessageToShown100000Lines(benchmark::State& State) {
  Dialog();
  TLog L;
  for (int i = 0; i < 100000; ++i) L.AddMessage("Writing page " + std::to_string(i % 256 + 1));
  L.show();
  QCoreApplication::processEvents();
  for (auto _ : State) {
    L.AddMessage("Writing the outline");
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_AddMessageToShown100000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ornivel
