// The editor benchmarks' main window: one offscreen application and one
// shown main window at 1920 x 1080 for the whole run, freed when the
// benchmarks end.
#pragma once

#include <memory>

#include "bench_application.h"
#include "gradient_presets.h"
#include "lookup_table.h"
#include "main_window.h"
#include "qt_canvas.h"

namespace ornivel {

// The window, made on the first call; Fill runs once on the new window.
template <typename TFill>
TForm1& BenchWindow(TFill Fill) {
  static std::unique_ptr<TForm1> Form;
  if (!Form) {
    BenchApplication();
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
    });
  }
  return *Form;
}

}  // namespace ornivel
