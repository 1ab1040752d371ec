// The editor program: the engine's start-up, the application's title and
// help file, the main window, and the message loop until the window closes.
#include <QApplication>

#include "constants.h"
#include "lookup_table.h"
#include "main_window.h"
#include "pictures.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  // The class registry and the resource store.
  ornivel::StartEngine();
  ornivel::InstallPlatformPictures();
  ornivel::Application.Title = "Ornivel 1.0";
  ornivel::Application.HelpFile = "Ornivel.hlp";
  ornivel::EnvironmentInfo.UserName = ornivel::SystemUserName();
  int Result = 0;
  {
    ornivel::TForm1 Form;
    Form.Arguments = App.arguments().mid(1);
    Form.show();
    Result = App.exec();
  }
  ornivel::StopEngine();
  return Result;
}
