// The program's trial mode: one plug-in library loaded in a process of its
// own, which says "loaded" only once the library's constructors have all
// returned, and then ends without running anything more.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <string>

#include "lookup_table.h"
#include "plugin_trial.h"

namespace ornivel {

namespace {

// The report pipe, as the trying program passes it.
constexpr int Report = 3;

void Say(const std::string& Text) {
  for (std::size_t Done = 0; Done < Text.size();) {
    const ssize_t N = ::write(Report, Text.data() + Done, Text.size() - Done);
    if (N <= 0) return;
    Done += std::size_t(N);
  }
}

// Ends the trial, reporting the error being handled.
[[noreturn]] void ReportError() {
  std::string What = "unknown error";
  try {
    if (const std::exception_ptr E = std::current_exception()) std::rethrow_exception(E);
  } catch (const std::exception& E) {
    What = E.what();
  } catch (...) {
  }
  Say("error\n" + What);
  ::_exit(3);
}

}  // namespace

void RunPluginTrial(const char* Path) {
  // A program the library starts does not get the pipe (one it only forks
  // does, and is ended with the trial's process group).
  ::fcntl(Report, F_SETFD, FD_CLOEXEC);
  // What a constructor may reach in the program: the class registry and the
  // resource store.
  StartEngine();
  // The error ends the loading either way: unwound to here, or, where the
  // loader's frames let it go no further, through terminate.
  std::set_terminate(ReportError);
  // Called through a pointer the compiler cannot see through: the library
  // declares the loader unable to raise anything, and the handler below
  // would go.
  void* (*volatile Open)(const char*, int) = ::dlopen;
  void* Library = nullptr;
  try {
    Library = Open(Path, RTLD_NOW | RTLD_LOCAL);
  } catch (...) {
    ReportError();
  }
  if (!Library) {
    const char* Why = ::dlerror();
    Say(std::string("refused\n") + (Why ? Why : "unknown error"));
    ::_exit(2);
  }
  // Ended at once: neither the library's destructors nor the program's exit
  // handlers run, nor anything of a leak check.
  Say("loaded\n");
  ::_exit(0);
}

}  // namespace ornivel
