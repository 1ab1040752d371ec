// The plug-in host: loading a plug-in library, binding its entry points by
// name and handing it the main window, the resource store and the class
// registry; and freeing the libraries at program end.
#pragma once

#include <cstdint>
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

// Loads the library at Path, every symbol it needs resolved at once, and
// makes the start-up calls; appends its record to Plugins when it is
// accepted. A library that does not load (one calling what the program does
// not have among them), or whose Initialise answers false, is freed and not
// recorded. An error raised by one of its calls ends its calls: it is not
// recorded, and stays loaded until FreePlugins, since objects and code of it
// may already be in use. A library whose loading raises an error or crashes
// (in a constructor of its own) is found out by a trial load in a child
// process first, and never loaded into the program. The result says why a library that does not load or
// fails was skipped; it is empty for one loaded or declined.
std::string LoadPlugin(TPlugins& Plugins, const std::string& Path, const TPluginTargets& Targets);

// Frees the library of entry Index and removes the entry.
void UnloadPlugin(TPlugins& Plugins, std::int32_t Index);

// Frees every library still loaded, in loading order, each once. Called at
// program end after every object that may be of a plug-in's class is gone,
// and before the engine stops.
void FreePlugins();

// The about box's plug-in text: the names joined by ", ".
std::string PluginNames(const TPlugins& Plugins);

}  // namespace ornivel
