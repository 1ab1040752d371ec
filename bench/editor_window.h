// The editor benchmarks' main window: one offscreen application and one
// shown main window at 1920 x 1080 for the whole run, freed when the
// benchmarks end.
#pragma once

#include <QApplication>
#include <memory>

#include "bench_end.h"
#include "gradient_presets.h"
#include "lookup_table.h"
#include "main_window.h"
#include "qt_canvas.h"

namespace ornivel {

// The window, made on the first call; Fill runs once on the new window.
template <typename TFill>
TForm1& BenchWindow(TFill Fill) {
  static int Argc = 1;
  static char Name[] = "ornivel_bench";
  static char* Argv[] = {Name, nullptr};
  static std::unique_ptr<QApplication> App;
  static std::unique_ptr<TForm1> Form;
  if (!Form) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App = std::make_unique<QApplication>(Argc, Argv);
    StartEngine();
    CreateGradientPresets();
    BitmapMaker = &NewQtBitmap;
    Form = std::make_unique<TForm1>();
    Form->resize(1920, 1080);
    Form->show();
    QCoreApplication::processEvents();
    Fill(*Form);
    BenchEnd().push_back([] {
      Form.reset();
      FreeGradientPresets();
      StopEngine();
      App.reset();
    });
  }
  return *Form;
}

}  // namespace ornivel
