#include "plugin_host.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLibrary>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

#include "lookup_table.h"

namespace ornivel {

namespace {

// Every library loaded and not yet freed, in loading order.
std::vector<std::unique_ptr<QLibrary>>& Loaded() {
  static std::vector<std::unique_ptr<QLibrary>> Libraries;
  return Libraries;
}

void Free(QLibrary* Library) {
  auto& All = Loaded();
  const auto It = std::find_if(All.begin(), All.end(), [&](const auto& L) { return L.get() == Library; });
  if (It == All.end()) return;
  (*It)->unload();
  All.erase(It);
}

template <class T>
T Entry(QLibrary& Library, const char* Name) {
  return reinterpret_cast<T>(Library.resolve(Name));
}

// One call into the plug-in; false when it raised an error.
template <class F>
bool Call(F&& Body) {
  try {
    Body();
    return true;
  } catch (...) {
    return false;
  }
}

std::string ShortString(const std::array<unsigned char, PluginInfoSize>& Block, std::size_t Offset) {
  const std::size_t Length = Block[Offset];
  return std::string(reinterpret_cast<const char*>(Block.data()) + Offset + 1, Length);
}

// The pipe end the trial load's child reports an error on.
int TrialReport = -1;

// Ends the trial load's child, reporting the error being handled.
[[noreturn]] void ReportError() {
  std::string What = "unknown error";
  try {
    if (const std::exception_ptr E = std::current_exception()) std::rethrow_exception(E);
  } catch (const std::exception& E) {
    What = E.what();
  } catch (...) {
  }
  for (std::size_t Done = 0; Done < What.size();) {
    const ssize_t N = ::write(TrialReport, What.data() + Done, What.size() - Done);
    if (N <= 0) break;
    Done += std::size_t(N);
  }
  ::_exit(3);
}

// A library's constructors run as it is loaded, beyond any handler: an error
// one raises, or a crash, would end the program. So the library is first
// loaded in a child process; the result says why that child did not come
// back, and is empty when it did (or when fork fails, and the load is only
// made in the program itself).
std::string TrialLoad(const std::string& Path) {
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) return {};
  const pid_t Child = ::fork();
  if (Child < 0) {
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    return {};
  }
  if (Child == 0) {
    ::close(Pipe[0]);
    TrialReport = Pipe[1];
    // The error ends the loading either way: unwound to here, or, where the
    // loader's frames let it go no further, through terminate. The child
    // never returns to the program's own code.
    std::set_terminate(ReportError);
    // Called through a pointer the compiler cannot see through: the
    // library declares the loader unable to raise anything, and the handler
    // below would go.
    void* (*volatile Open)(const char*, int) = ::dlopen;
    try {
      // A library that does not load is told about by the real load.
      Open(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    } catch (...) {
      ReportError();
    }
    ::_exit(0);
  }
  ::close(Pipe[1]);
  std::string What;
  std::array<char, 512> Buffer;
  for (;;) {
    const ssize_t N = ::read(Pipe[0], Buffer.data(), Buffer.size());
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    if (What.size() < 4096) What.append(Buffer.data(), std::size_t(N));
  }
  ::close(Pipe[0]);
  int Status = 0;
  while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == 0) return {};
  if (!What.empty()) return "The plugin raised an error while loading: " + What;
  if (WIFSIGNALED(Status))
    return "The plugin ended the program while loading (" + std::string(::strsignal(WTERMSIG(Status))) + ").";
  return "The plugin ended the program while loading.";
}

}  // namespace

std::string LoadPlugin(TPlugins& Plugins, const std::string& Path, const TPluginTargets& Targets) {
  auto Library = std::make_unique<QLibrary>(QFile::decodeName(QByteArray::fromStdString(Path)));
  // Bound lazily, a call to a symbol the program lacks ends the program.
  Library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (std::string Why = TrialLoad(Path); !Why.empty()) return Why;
  if (!Library->load()) return Library->errorString().toStdString();
  QLibrary& L = *Library;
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
    if (!Call([&] { Accepted = P.Initialise(); })) return Failed;
    if (!Accepted) {
      Free(&L);
      return {};
    }
  }
  if (P.GetPluginInfo) {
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
  Plugins.push_back(std::move(P));
  return {};
}

void UnloadPlugin(TPlugins& Plugins, std::int32_t Index) {
  if (Index < 0 || std::size_t(Index) >= Plugins.size()) return;
  Free(Plugins[std::size_t(Index)].Handle);
  Plugins.erase(Plugins.begin() + Index);
}

void FreePlugins() {
  auto& All = Loaded();
  for (auto& Library : All) Library->unload();
  All.clear();
}

std::string PluginNames(const TPlugins& Plugins) {
  std::string Text;
  for (std::size_t i = 0; i < Plugins.size(); ++i) Text += (i ? ", " : "") + Plugins[i].Name;
  return Text;
}

}  // namespace ornivel
