// The main window's recent files, plug-ins and about box.
#include <QFile>

#include "about_box.h"
#include "banner_form.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "main_window.h"
#include "path_text.h"

namespace ornivel {

void TForm1::OpenRecentFile(const std::string& Path) {
  if (LoadDocument(Path) == -1) ShowWarning("Could not open file", ProductName);
}

void TForm1::LoadPlugin(const std::string& Path) {
  const std::string Why = ornivel::LoadPlugin(Plugins, Path, {this, ResourceManager.get(), LookupTableManager.get()});
  if (!Why.empty())
    ShowStartUpWarning(QStringLiteral("The plugin %1 was not loaded.\n%2").arg(PathText(Path), QString::fromStdString(Why)));
}

void TForm1::UnloadPlugin(std::int32_t Index) { ornivel::UnloadPlugin(Plugins, Index); }

void TForm1::LoadPlugins() {
  if (SplashStatus) SplashStatus("Searching for plugins");
  for (const std::string& Name : FindFiles(PluginsDir + "*.ovp", faAnyFile, false)) {
    if (SplashStatus) SplashStatus("Starting plugin " + Name);
    LoadPlugin(PluginsDir + Name);
  }
}

void TForm1::About1Click() {
  if (AboutBox) AboutBox->ShowCentered();
}

}  // namespace ornivel
