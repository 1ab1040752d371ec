// The main window's recent files, plug-ins and about box.
#include <QFile>

#include "about_box.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "main_window.h"

namespace ornivel {

void TForm1::OpenRecentFile(const std::string& Path) {
  if (LoadDocument(Path) == -1) ShowWarning("Could not open file", ProductName);
}

void TForm1::LoadPlugin(const std::string& Path) {
  ornivel::LoadPlugin(Plugins, Path, {this, ResourceManager.get(), LookupTableManager.get()});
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
