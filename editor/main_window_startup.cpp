// The main window's recent files, plug-ins and about box.
#include <QFile>

#include "about_box.h"
#include "banner_form.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "main_window.h"
#include "path_text.h"

namespace ornivel {

// LoadDocument answers -1 when the file could not be opened; only that case raises a warning, and
// any other result counts as opened.
void TForm1::OpenRecentFile(const std::string& Path) {
  if (LoadDocument(Path) == -1) ShowWarning("Could not open file", ProductName);
}

void TForm1::LoadPlugin(const std::string& Path) {
  // The loader returns the reason a plugin was refused, so an empty string means it was loaded and
  // no warning is shown.
  const std::string Why = ornivel::LoadPlugin(Plugins, Path, {this, ResourceManager.get(), LookupTableManager.get()});
  if (!Why.empty())
    ShowStartUpWarning(QStringLiteral("The plugin %1 was not loaded.\n%2").arg(PathText(Path), QString::fromStdString(Why)));
}

void TForm1::UnloadPlugin(std::int32_t Index) { ornivel::UnloadPlugin(Plugins, Index); }

void TForm1::LoadPlugins() {
  if (SplashStatus) SplashStatus("Searching for plugins");
  std::vector<std::string> Paths;
  // Only files matching "*.ovp" directly in PluginsDir are tried; FindFiles yields bare names, so
  // each is joined to the folder before loading.
  for (const std::string& Name : FindFiles(PluginsDir + "*.ovp", faAnyFile, false)) Paths.push_back(PluginsDir + Name);
  const auto Failures = ornivel::LoadPlugins(Plugins, Paths, {this, ResourceManager.get(), LookupTableManager.get()},
                                             [&](const std::string& Path) {
                                               // The splash shows the path without the PluginsDir
                                               // prefix, so "dir/a.ovp" with PluginsDir "dir/"
                                               // shows "Starting plugin a.ovp".
                                               if (SplashStatus)
                                                 SplashStatus("Starting plugin " + Path.substr(PluginsDir.size()));
                                             });
  if (Failures.empty()) return;
  // All in one box, however many.
  const auto Reason = [](const TPluginFailure& F) {
    QString Why = QString::fromStdString(F.Why);
    // A failure remembered from an earlier start gets a note that it is retried only after its
    // file changes.
    if (F.Remembered) Why += QStringLiteral("\n(Found at an earlier start; tried again once the file changes.)");
    return Why;
  };
  // One failure gets the single-plugin wording; two or more share one box listing each path with
  // its reason.
  if (Failures.size() == 1) {
    const TPluginFailure& F = Failures[0];
    ShowStartUpWarning(QStringLiteral("The plugin %1 was not loaded.\n%2").arg(PathText(F.Path), Reason(F)));
    return;
  }
  QString Text = QStringLiteral("%1 plugins were not loaded:").arg(Failures.size());
  for (const TPluginFailure& F : Failures) Text += QStringLiteral("\n\n%1\n%2").arg(PathText(F.Path), Reason(F));
  ShowStartUpWarning(Text);
}

void TForm1::About1Click() {
  if (AboutBox) AboutBox->ShowCentered();
}

}  // namespace ornivel
