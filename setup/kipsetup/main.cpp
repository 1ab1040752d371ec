// kipsetup: the installer program; everything but the entry is in the setup
// library.
#include <QApplication>

#include "installer_window.h"

int main(int Argc, char** Argv) {
  QApplication application(Argc, Argv);
  QApplication::setApplicationName("Setup");
  QApplication::setApplicationDisplayName("Setup");
  ornivel::kipsetup::TForm1 form(Argc > 1 ? Argv[1] : std::string());
  if (form.QuitFlag) return 1;
  form.show();
  return application.exec();
}
