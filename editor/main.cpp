// The editor program: the engine's start-up and the splash window, the
// application's title and help file, the main window and the about box, the
// object properties and colour dialogs, the message loop until the window
// closes, then the plug-ins and the engine.
#include <QApplication>

#include "about_box.h"
#include "banner_form.h"
#include "colour_dialog.h"
#include "constants.h"
#include "gradient_presets.h"
#include "lookup_table.h"
#include "main_window.h"
#include "object_props_dialog.h"
#include "object_clipboard.h"
#include "pictures.h"
#include "plugin_host.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  // The class registry and the resource store.
  ornivel::StartEngine();
  ornivel::InstallPlatformPictures();
  ornivel::ShowBanner();
  ornivel::CreateGradientPresets();
  ornivel::Application.Title = "Ornivel 1.0";
  ornivel::Application.HelpFile = "Ornivel.hlp";
  ornivel::EnvironmentInfo.UserName = ornivel::SystemUserName();
  int Result = 0;
  {
    ornivel::TForm1 Form;
    ornivel::TAboutBox About;
    ornivel::AboutBox = &About;
    // The dialogs, once each, after the main window.
    ornivel::TForm2 ObjectProperties(&Form);
    ornivel::TGradProps Colours(&Form);
    ornivel::GradProps = &Colours;
    Form.Arguments = App.arguments().mid(1);
    Form.show();
    Result = App.exec();
    ornivel::GradProps = nullptr;
    ornivel::AboutBox = nullptr;
  }
  ornivel::FreeGradientPresets();
  ornivel::FreeBanner();
  // The clipboard may hold objects of a plug-in's class.
  ornivel::ObjectClipboard.List.reset();
  // Last, once no object of a plug-in's class is left.
  ornivel::FreePlugins();
  ornivel::StopEngine();
  return Result;
}
