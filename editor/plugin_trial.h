// Trying plug-in libraries before they are loaded: each one is loaded by the
// program itself, started anew in a trial mode without any window, and only
// a library that reports back as loaded, in time, is loaded for real.
#pragma once

#include <string>
#include <vector>

#include "plugin_verdicts.h"

namespace ornivel {

// The program's first argument that starts it in the trial mode; the
// second names the library.
inline constexpr const char* PluginTrialOption = "--try-plugin";

// How long a trial may take before the library counts as hung, in seconds.
inline constexpr int PluginTrialSeconds = 5;

// The trial mode's whole run: loads the library at Path, reports "loaded"
// (or why not) on descriptor 3 and ends at once. Never returns.
[[noreturn]] void RunPluginTrial(const char* Path);

struct TPluginTrial {
  std::string Why;          // empty: the library loads
  bool Remembered = false;  // the verdict of an earlier start, not tried now
  TFileIdentity Identity;   // of the file that was tried; zero when there is none
};

// Tries the libraries at Paths, several at once (as many as this process's
// processors), each in a process of its own, under PluginTrialSeconds. A
// library whose file is unchanged since an earlier start is not tried again:
// its verdict is remembered in the user's configuration folder. The results
// are in the order of Paths.
std::vector<TPluginTrial> TryPlugins(const std::vector<std::string>& Paths);

// The program the trials start: by default this very program, which exports
// what a plug-in links against; another one only for the tests, whose own
// program has no trial mode. Empty: the default.
void SetPluginTrialProgram(const std::string& Program);

}  // namespace ornivel
