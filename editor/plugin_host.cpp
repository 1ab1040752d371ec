/*
 * Loads plug-in libraries that have already passed a trial in a separate process, binds the five
 * entry points by name and makes the start-up calls in order, recording each plug-in that accepts.
 * One process-wide list owns every library loaded and not yet freed; Free, UnloadPlugin and
 * FreePlugins all unload through it, so each library is unloaded once. A library whose start-up
 * call raised stays in that list but never enters Plugins. Before loading, LoadPlugins tries a
 * file again if it changed since its trial.
 */
#include "plugin_host.h"

#include <QFile>
#include <QLibrary>
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "lookup_table.h"
#include "plugin_trial.h"

namespace ornivel {

namespace {

// Every library loaded and not yet freed, in loading order.
std::vector<std::unique_ptr<QLibrary>>& Loaded() {
  static std::vector<std::unique_ptr<QLibrary>> Libraries;
  return Libraries;
}

// A handle not in the list, such as nullptr or one already freed, is ignored, so freeing twice
// does nothing.
void Free(QLibrary* Library) {
  auto& All = Loaded();
  const auto It = std::find_if(All.begin(), All.end(), [&](const auto& L) { return L.get() == Library; });
  if (It == All.end()) return;
  (*It)->unload();
  All.erase(It);
}

template <class T>
T Entry(QLibrary& Library, const char* Name) {
  // resolve gives null for a symbol the library lacks, which leaves that entry point null and
  // skipped.
  return reinterpret_cast<T>(Library.resolve(Name));
}

// One call into the plug-in; false when it raised an error.
template <class F>
bool Call(F&& Body) {
  // Only C++ exceptions are caught here; which one it was is not kept.
  try {
    Body();
    return true;
  } catch (...) {
    return false;
  }
}

// Block[Offset] is the length byte. For example, length 5 at offset 256 gives bytes 257 to 261.
// The farthest byte, 256 + 1 + 255 = 512, stays inside the block.
std::string ShortString(const std::array<unsigned char, PluginInfoSize>& Block, std::size_t Offset) {
  const std::size_t Length = Block[Offset];
  return std::string(reinterpret_cast<const char*>(Block.data()) + Offset + 1, Length);
}

}  // namespace

std::vector<TPluginFailure> LoadPlugins(TPlugins& Plugins, const std::vector<std::string>& Paths,
                                        const TPluginTargets& Targets,
                                        const std::function<void(const std::string&)>& Starting) {
  std::vector<TPluginFailure> Failures;
  const std::vector<TPluginTrial> Trials = TryPlugins(Paths);
  for (std::size_t i = 0; i < Paths.size(); ++i) {
    if (Starting) Starting(Paths[i]);
    TPluginTrial Trial = Trials[i];
    // Changed since it was tried (a copy still being written, say): tried
    // again, as it is now.
    if (Trial.Why.empty() && FileIdentity(Paths[i]) != std::optional(Trial.Identity)) Trial = TryPlugins({Paths[i]})[0];
    // A trial verdict is reported without loading. An empty result from LoadTriedPlugin means
    // loaded or declined, so neither case counts as a failure.
    std::string Why = Trial.Why.empty() ? LoadTriedPlugin(Plugins, Paths[i], Targets) : Trial.Why;
    if (!Why.empty()) Failures.push_back({Paths[i], std::move(Why), Trial.Remembered});
  }
  return Failures;
}

std::string LoadPlugin(TPlugins& Plugins, const std::string& Path, const TPluginTargets& Targets) {
  const std::vector<TPluginFailure> Failures = LoadPlugins(Plugins, {Path}, Targets);
  return Failures.empty() ? std::string() : Failures[0].Why;
}

std::string LoadTriedPlugin(TPlugins& Plugins, const std::string& Path, const TPluginTargets& Targets) {
  auto Library = std::make_unique<QLibrary>(QFile::decodeName(QByteArray::fromStdString(Path)));
  // Bound lazily, a call to a symbol the program lacks ends the program.
  Library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!Library->load()) return Library->errorString().toStdString();
  QLibrary& L = *Library;
  // The library is listed before any call into it, so one whose call raises is still unloaded by
  // FreePlugins.
  Loaded().push_back(std::move(Library));

  const std::string Failed = "The plugin raised an error while starting.";
  TPlugin P;
  P.FileName = Path;
  P.Handle = &L;
  P.Initialise = Entry<TInitialiseProc>(L, "Initialise");
  P.GetPluginInfo = Entry<TGetPluginInfoProc>(L, "GetPluginInfo");
  P.SetForm = Entry<TSetFormProc>(L, "SetForm");
  P.SetResourceManager = Entry<TSetResourceManagerProc>(L, "SetResourceManager");
  P.SetLookupTableManager = Entry<TSetLookupTableManagerProc>(L, "SetLookupTableManager");

  if (P.Initialise) {
    bool Accepted = false;
    // No Free here: code of a library that raised may already be in use.
    if (!Call([&] { Accepted = P.Initialise(); })) return Failed;
    if (!Accepted) {
      // A declined library is unloaded and reported with an empty reason, like a success.
      Free(&L);
      return {};
    }
  }
  if (P.GetPluginInfo) {
    // Zero-filled, so a string the plug-in leaves unset reads as length 0.
    std::array<unsigned char, PluginInfoSize> Block{};
    if (!Call([&] { P.GetPluginInfo(Block.data()); })) return Failed;
    P.Name = ShortString(Block, PluginInfoNameOffset);
    P.Description = ShortString(Block, PluginInfoDescriptionOffset);
  } else {
    P.Name = std::filesystem::path(Path).filename().string().substr(0, 255);
  }
  if (P.SetForm && !Call([&] { P.SetForm(Targets.Form); })) return Failed;
  if (P.SetResourceManager && !Call([&] { P.SetResourceManager(Targets.Store); })) return Failed;
  if (P.SetLookupTableManager && !Call([&] { P.SetLookupTableManager(Targets.Registry); })) return Failed;
  // The record is added only after every present start-up call has returned.
  Plugins.push_back(std::move(P));
  return {};
}

void UnloadPlugin(TPlugins& Plugins, std::int32_t Index) {
  // An index outside Plugins is ignored.
  if (Index < 0 || std::size_t(Index) >= Plugins.size()) return;
  Free(Plugins[std::size_t(Index)].Handle);
  Plugins.erase(Plugins.begin() + Index);
}

void FreePlugins() {
  auto& All = Loaded();
  // Clearing afterwards makes a second call do nothing.
  for (auto& Library : All) Library->unload();
  All.clear();
}

std::string PluginNames(const TPlugins& Plugins) {
  std::string Text;
  // For example, names A and B give "A, B".
  for (std::size_t i = 0; i < Plugins.size(); ++i) Text += (i ? ", " : "") + Plugins[i].Name;
  return Text;
}

}  // namespace ornivel
