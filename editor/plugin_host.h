// The plug-in host: loading a plug-in library, binding its entry points by
// name and handing it the main window, the resource store and the class
// registry; and freeing the libraries at program end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin_api.h"

class QLibrary;

namespace ornivel {

struct TPlugin {
  std::string FileName;     // full path of the library
  std::string Name;         // reported by the plug-in, else the file name (up to 255 bytes)
  std::string Description;  // reported by the plug-in, else empty (up to 255 bytes)
  QLibrary* Handle = nullptr;  // held by the host until FreePlugins or UnloadPlugin
  TInitialiseProc Initialise = nullptr;
  TSetFormProc SetForm = nullptr;
  TSetResourceManagerProc SetResourceManager = nullptr;
  TSetLookupTableManagerProc SetLookupTableManager = nullptr;
  TGetPluginInfoProc GetPluginInfo = nullptr;
};
using TPlugins = std::vector<TPlugin>;

// What a plug-in is handed.
struct TPluginTargets {
  TForm1* Form = nullptr;
  TResourceManager* Store = nullptr;
  TLookupTableManager* Registry = nullptr;
};

// A library that was not loaded, or failed at its start-up calls, and why.
struct TPluginFailure {
  std::string Path;
  std::string Why;
  bool Remembered = false;  // found out at an earlier start, not tried again now
};

// Loads the libraries at Paths, in that order, each first tried in a
// process of its own (TryPlugins): only one that loads there, in time, is
// loaded into the program, so that a library whose loading raises an error,
// crashes, ends the process, hangs or waits for input never reaches it.
// Starting is told each path before it is loaded. The result names every
// library not loaded or failing, in the order of Paths.
std::vector<TPluginFailure> LoadPlugins(TPlugins& Plugins, const std::vector<std::string>& Paths,
                                        const TPluginTargets& Targets,
                                        const std::function<void(const std::string&)>& Starting = {});

// LoadPlugins of the one library; why it was skipped or failed, or empty.
std::string LoadPlugin(TPlugins& Plugins, const std::string& Path, const TPluginTargets& Targets);

// Loads a library already tried, every symbol it needs resolved at once, and
// makes the start-up calls; appends its record to Plugins when it is
// accepted. A library that does not load (one calling what the program does
// not have among them), or whose Initialise answers false, is freed and not
// recorded. An error raised by one of its calls ends its calls: it is not
// recorded, and stays loaded until FreePlugins, since objects and code of it
// may already be in use. The result says why a library that does not load
// or fails was skipped; it is empty for one loaded or declined.
std::string LoadTriedPlugin(TPlugins& Plugins, const std::string& Path, const TPluginTargets& Targets);

// Frees the library of entry Index and removes the entry.
void UnloadPlugin(TPlugins& Plugins, std::int32_t Index);

// Frees every library still loaded, in loading order, each once. Called at
// program end after every object that may be of a plug-in's class is gone,
// and before the engine stops.
void FreePlugins();

// The about box's plug-in text: the names joined by ", ".
std::string PluginNames(const TPlugins& Plugins);

}  // namespace ornivel
