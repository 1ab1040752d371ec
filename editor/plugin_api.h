// The interface between the editor and a plug-in library ("*.ovp"): the five
// entry points the editor looks up by name, every one optional, called in
// this order right after loading, all in the user-interface thread:
//
//   bool Initialise(void)                       false: the plug-in declines
//   void GetPluginInfo(unsigned char* Info)     fills the 512-byte block below
//   void SetForm(ornivel::TForm1* Form)         the main window
//   void SetResourceManager(ornivel::TResourceManager* Store)
//   void SetLookupTableManager(ornivel::TLookupTableManager* Registry)
//
// Declare them with ORNIVEL_PLUGIN_EXPORT (C linkage, visible). The objects are
// the program's own and stay valid until the program ends; keep and use them
// from then on, nothing further is called. A plug-in is a C++ library built
// with the same compiler and the engine's headers; the program exports the
// engine's symbols, so the plug-in links against nothing and uses the
// program's one class registry and one resource store. An exception leaving
// an entry point ends the plug-in's calls: it is not listed, but stays loaded.
#pragma once

#include <cstddef>

namespace ornivel {
class TForm1;
class TResourceManager;
class TLookupTableManager;
}  // namespace ornivel

#define ORNIVEL_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
using TInitialiseProc = bool (*)();
using TGetPluginInfoProc = void (*)(unsigned char* Info);
using TSetFormProc = void (*)(ornivel::TForm1* Form);
using TSetResourceManagerProc = void (*)(ornivel::TResourceManager* Store);
using TSetLookupTableManagerProc = void (*)(ornivel::TLookupTableManager* Registry);
}

namespace ornivel {

// The information block: two strings of code page 1252 text, each a length
// byte (0 to 255) followed by room for 255 bytes. The editor hands it over
// zero-filled.
inline constexpr std::size_t PluginInfoSize = 512;
inline constexpr std::size_t PluginInfoNameOffset = 0;
inline constexpr std::size_t PluginInfoDescriptionOffset = 256;

}  // namespace ornivel
