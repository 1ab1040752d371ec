// Fuzzing the metafile loader: the input is a whole WMF or EMF file, drawn
// under a small picture ceiling so that every run stays quick. A GUI
// application (offscreen) lets the drawings' text reach Qt's fonts.
#include <QGuiApplication>
#include <string>

#include "fuzz_entry.h"
#include "metafile_loader.h"

ORNIVEL_FUZZ_ENTRY(metafile) {
  using namespace ornivel;
  static QGuiApplication* const Application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "metafile_fuzzer";
    static char* Argv[] = {Name, nullptr};
    return QCoreApplication::instance() ? nullptr : new QGuiApplication(Argc, Argv);
  }();
  (void)Application;
  TMetafilePicture Picture;
  RenderMetafile(std::string(reinterpret_cast<const char*>(Data), Size), std::int64_t(4) << 20, Picture);
}
