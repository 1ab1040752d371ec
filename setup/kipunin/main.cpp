// kipunin: the uninstaller program; everything but the entry is in the setup
// library.
#include <QApplication>

#include "uninstaller_window.h"

int main(int Argc, char** Argv) {
  QApplication application(Argc, Argv);
  QApplication::setApplicationName("Uninstaller");
  QApplication::setApplicationDisplayName("Uninstaller");
  ornivel::kipunin::TForm1 form(Argc > 1 ? Argv[1] : std::string());
  if (form.QuitFlag) return form.ExitCode;
  form.show();
  return application.exec();
}
