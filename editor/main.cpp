// The editor program: the engine's start-up, the splash window and the
// preset gradients, the application's title and help file, the main window
// with its dialogs and the about box, the message loop until the window
// closes, then the plug-ins and the engine. Started with the trial option,
// it only tries one plug-in library, without any window.
#include <QApplication>
#include <cstring>

#include "about_box.h"
#include "banner_form.h"
#include "constants.h"
#include "gradient_presets.h"
#include "lookup_table.h"
#include "main_window.h"
#include "object_clipboard.h"
#include "pictures.h"
#include "plugin_host.h"
#include "plugin_trial.h"

int main(int argc, char** argv) {
  // Before anything of Qt: the trial must not reach the user's screen.
  if (argc == 3 && std::strcmp(argv[1], ornivel::PluginTrialOption) == 0) ornivel::RunPluginTrial(argv[2]);
  QApplication App(argc, argv);
  // The class registry and the resource store.
  ornivel::StartEngine();
  ornivel::InstallPlatformPictures();
  ornivel::ShowBanner();
  ornivel::CreateGradientPresets();
  ornivel::Application.Title = "Ornivel 1.0";
  ornivel::Application.HelpFile = "ornivel-help.html";
  ornivel::EnvironmentInfo.UserName = ornivel::SystemUserName();
  int Result = 0;
  {
    ornivel::TForm1 Form;
    ornivel::TAboutBox About;
    ornivel::AboutBox = &About;
    Form.Arguments = App.arguments().mid(1);
    Form.show();
    Result = App.exec();
    ornivel::AboutBox = nullptr;
  }
  ornivel::FreeBanner();
  ornivel::FreeGradientPresets();
  // The clipboard may hold objects of a plug-in's class.
  ornivel::ObjectClipboard.List.reset();
  // Last, once no object of a plug-in's class is left.
  ornivel::FreePlugins();
  ornivel::StopEngine();
  return Result;
}
