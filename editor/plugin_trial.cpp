// Trying the plug-in libraries, each in a process of the program's own
// trial mode, several at once, and remembering what each did.
#include "plugin_trial.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <list>
#include <optional>
#include <string_view>

#include "processors.h"

extern char** environ;

namespace ornivel {

namespace {

using TClock = std::chrono::steady_clock;

std::string& TrialProgramOverride() {
  static std::string Program;
  return Program;
}

std::string TrialProgram() {
  return TrialProgramOverride().empty() ? std::string("/proc/self/exe") : TrialProgramOverride();
}

// Where the trial program lies, for the verdicts: this program's own file
// rather than the link to it.
std::string TrialProgramPath() {
  std::error_code Failed;
  const std::filesystem::path Real = std::filesystem::canonical(TrialProgram(), Failed);
  return Failed ? TrialProgram() : Real.string();
}

// Closes the descriptor it holds when it goes, or when given another.
class TDescriptor {
 public:
  explicit TDescriptor(int Fd = -1) : Fd_(Fd) {}
  TDescriptor(TDescriptor&& O) noexcept : Fd_(O.Fd_) { O.Fd_ = -1; }
  TDescriptor& operator=(TDescriptor&& O) noexcept {
    if (this != &O) Reset(O.Fd_), O.Fd_ = -1;
    return *this;
  }
  ~TDescriptor() { Reset(); }
  int Get() const { return Fd_; }
  void Reset(int Fd = -1) {
    if (Fd_ >= 0) ::close(Fd_);
    Fd_ = Fd;
  }

 private:
  int Fd_;
};

// A copy of Fd at 10 or above, the original closed: the trial's own
// descriptors 0 to 3 are then made from these without overwriting one
// another's source.
TDescriptor Raised(int Fd) {
  if (Fd < 0) return TDescriptor();
  const int High = ::fcntl(Fd, F_DUPFD_CLOEXEC, 10);
  ::close(Fd);
  return TDescriptor(High);
}

// A pipe whose ends are passed on only where named. Only the end this
// program reads is made non-blocking: the flag is the open file's, and
// would reach the child's end of the silent pipe too.
struct TPipe {
  TDescriptor Read, Write;
  bool Open(bool ReadWithoutWaiting) {
    int Ends[2];
    if (::pipe2(Ends, O_CLOEXEC) != 0) return false;
    Read = Raised(Ends[0]);
    Write = Raised(Ends[1]);
    if (Read.Get() < 0 || Write.Get() < 0) return false;
    return !ReadWithoutWaiting || ::fcntl(Read.Get(), F_SETFL, O_NONBLOCK) == 0;
  }
};

// This process's environment without a display to reach: a library that
// opens a window while it loads cannot reach (and hang on) the user's
// screen, and Qt draws off-screen.
std::vector<std::string> TrialEnvironment() {
  std::vector<std::string> Result;
  for (char** E = environ; E && *E; ++E) {
    const std::string_view V(*E);
    if (V.starts_with("DISPLAY=") || V.starts_with("WAYLAND_DISPLAY=") || V.starts_with("QT_QPA_PLATFORM=")) continue;
    Result.emplace_back(V);
  }
  Result.emplace_back("QT_QPA_PLATFORM=offscreen");
  return Result;
}

// What the trial processes share: the environment, and standard input, a
// pipe that stays open and silent, as a terminal nobody types at is.
struct TTrialSurroundings {
  std::vector<std::string> Environment = TrialEnvironment();
  std::vector<char*> EnvironmentPointers;
  TPipe Silent;
  TDescriptor Null{Raised(::open("/dev/null", O_WRONLY | O_CLOEXEC))};
  std::string Program = TrialProgram();

  TTrialSurroundings() {
    for (std::string& E : Environment) EnvironmentPointers.push_back(E.data());
    EnvironmentPointers.push_back(nullptr);
    Silent.Open(false);
  }
};

// One library's trial under way.
struct TRunning {
  std::size_t Index = 0;
  pid_t Child = -1;
  TDescriptor Ended;            // readable once the child has ended
  TDescriptor Report, Errors;   // the child's report, and its error output
  std::string Message, ErrorText;
  TClock::time_point Deadline;
  bool Exited = false;
  int Status = 0;
};

// Starts the trial program on Path in a session and process group of its
// own, so that the whole group, with any process the library forked, can be
// ended at once; descriptors 0 to 3 are the silent pipe, /dev/null, the
// error pipe and the report pipe, and no other is passed on. Empty Why: it
// runs.
bool StartTrial(const TTrialSurroundings& S, const std::string& Path, TRunning& Run, std::string& Why) {
  TPipe Report, Errors;
  if (!Report.Open(true) || !Errors.Open(true) || S.Silent.Read.Get() < 0 || S.Null.Get() < 0) {
    Why = std::string("The plugin could not be tried: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributes;
  ::posix_spawn_file_actions_init(&Actions);
  ::posix_spawnattr_init(&Attributes);
  ::posix_spawn_file_actions_adddup2(&Actions, S.Silent.Read.Get(), 0);
  ::posix_spawn_file_actions_adddup2(&Actions, S.Null.Get(), 1);
  ::posix_spawn_file_actions_adddup2(&Actions, Errors.Write.Get(), 2);
  ::posix_spawn_file_actions_adddup2(&Actions, Report.Write.Get(), 3);
  ::posix_spawn_file_actions_addclosefrom_np(&Actions, 4);
  sigset_t Signals;
  ::sigemptyset(&Signals);
  ::posix_spawnattr_setsigmask(&Attributes, &Signals);
  // Every signal back to its usual effect: one this program ignores (a
  // broken pipe, say) would stay ignored in the trial.
  ::sigfillset(&Signals);
  ::sigdelset(&Signals, SIGKILL);
  ::sigdelset(&Signals, SIGSTOP);
  ::posix_spawnattr_setsigdefault(&Attributes, &Signals);
  ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string Option = PluginTrialOption, Library = Path, Program = S.Program;
  char* Arguments[] = {Program.data(), Option.data(), Library.data(), nullptr};
  const int Error = ::posix_spawn(&Run.Child, Program.c_str(), &Actions, &Attributes, Arguments,
                                  const_cast<char* const*>(S.EnvironmentPointers.data()));
  ::posix_spawn_file_actions_destroy(&Actions);
  ::posix_spawnattr_destroy(&Attributes);
  if (Error != 0) {
    Why = std::string("The plugin could not be tried: ") + std::strerror(Error);
    return false;
  }
  Run.Report = std::move(Report.Read);
  Run.Errors = std::move(Errors.Read);
  // Without process descriptors (an old kernel) the end is looked for at
  // each turn of the wait instead.
  Run.Ended = TDescriptor(int(::syscall(SYS_pidfd_open, Run.Child, 0)));
  Run.Deadline = TClock::now() + std::chrono::seconds(PluginTrialSeconds);
  return true;
}

// Reads what there is; false at the pipe's end (or a failure).
bool Drain(TDescriptor& Fd, std::string& Into) {
  std::array<char, 4096> Buffer;
  for (;;) {
    const ssize_t N = ::read(Fd.Get(), Buffer.data(), Buffer.size());
    if (N > 0) {
      // The last part is enough to tell the outcome.
      Into.append(Buffer.data(), std::size_t(N));
      if (Into.size() > 64 * 1024) Into.erase(0, Into.size() - 64 * 1024);
      continue;
    }
    if (N < 0 && errno == EINTR) continue;
    if (N < 0 && errno == EAGAIN) return true;
    Fd.Reset();
    return false;
  }
}

bool Reap(TRunning& Run, bool Wait) {
  if (Run.Exited) return true;
  for (;;) {
    const pid_t Done = ::waitpid(Run.Child, &Run.Status, Wait ? 0 : WNOHANG);
    if (Done < 0 && errno == EINTR) continue;
    // Reaped by someone else, the child has ended as well; how is not known.
    if (Done < 0) Run.Status = -1;
    if (Done == 0) return false;
    Run.Exited = true;
    return true;
  }
}

// The last line the library wrote to its error output, for the reason.
std::string LastLine(const std::string& Text) {
  std::size_t End = Text.find_last_not_of("\r\n");
  if (End == std::string::npos) return {};
  const std::size_t Break = Text.find_last_of('\n', End);
  const std::size_t Start = Break == std::string::npos ? 0 : Break + 1;
  std::string Line = Text.substr(Start, End + 1 - Start);
  if (Line.size() > 200) Line = Line.substr(0, 200) + "...";
  return Line;
}

// The verdict of a trial that has ended; Keep: it says what the library
// does, not what the surroundings lacked, and is remembered.
std::string Verdict(const TRunning& Run, bool TimedOut, bool& Keep) {
  Keep = true;
  if (Run.Message == "loaded\n") return {};
  if (Run.Message.starts_with("error\n")) return "The plugin raised an error while loading: " + Run.Message.substr(6);
  if (Run.Message.starts_with("refused\n")) {
    // A library it needs may be installed later: tried again at each start.
    Keep = false;
    return "The plugin could not be loaded: " + Run.Message.substr(8);
  }
  if (TimedOut) return "The plugin did not finish loading within " + std::to_string(PluginTrialSeconds) + " seconds.";
  // What it said last before it ended is most often why.
  const std::string Said = LastLine(Run.ErrorText);
  const std::string Tail = Said.empty() ? std::string() : "\n" + Said;
  if (Run.Status != -1 && WIFSIGNALED(Run.Status))
    return "The plugin ended the program while loading (" + std::string(::strsignal(WTERMSIG(Run.Status))) + ")." +
           Tail;
  if (Run.Status != -1 && WIFEXITED(Run.Status))
    return "The plugin ended the program while loading (exit status " + std::to_string(WEXITSTATUS(Run.Status)) +
           ")." + Tail;
  return "The plugin ended the program while loading." + Tail;
}

// Ends the trial's process group (the child and whatever it forked, which
// could otherwise hold the pipes and run on) and reaps the child.
void EndTrial(TRunning& Run) {
  ::kill(-Run.Child, SIGKILL);
  Reap(Run, true);
}

}  // namespace

void SetPluginTrialProgram(const std::string& Program) { TrialProgramOverride() = Program; }

std::vector<TPluginTrial> TryPlugins(const std::vector<std::string>& Paths) {
  std::vector<TPluginTrial> Results(Paths.size());
  const std::string ProgramPath = TrialProgramPath();
  const std::optional<TFileIdentity> Program = FileIdentity(ProgramPath);
  TPluginVerdicts Verdicts(TPluginVerdicts::DefaultFile(), ProgramPath, Program.value_or(TFileIdentity{}));
  std::deque<std::size_t> Waiting;
  for (std::size_t i = 0; i < Paths.size(); ++i) {
    const std::optional<TFileIdentity> Identity = FileIdentity(Paths[i]);
    if (!Identity) {
      Results[i].Why = std::string("The plugin could not be read: ") + std::strerror(errno);
      continue;
    }
    Results[i].Identity = *Identity;
    if (const std::string* Known = Program ? Verdicts.Find(*Identity) : nullptr) {
      Results[i].Why = *Known;
      Results[i].Remembered = true;
      continue;
    }
    Waiting.push_back(i);
  }
  if (Waiting.empty()) {
    Verdicts.Save();
    return Results;
  }

  const TTrialSurroundings Surroundings;
  const std::size_t AtOnce = std::size_t(UsableProcessors());
  std::list<TRunning> Running;
  while (!Waiting.empty() || !Running.empty()) {
    while (!Waiting.empty() && Running.size() < AtOnce) {
      TRunning Run;
      Run.Index = Waiting.front();
      Waiting.pop_front();
      if (StartTrial(Surroundings, Paths[Run.Index], Run, Results[Run.Index].Why))
        Running.push_back(std::move(Run));
    }
    if (Running.empty()) continue;

    std::vector<pollfd> Watched;
    bool Looking = false;  // some child's end is only seen by asking
    TClock::time_point Soonest = TClock::time_point::max();
    for (TRunning& Run : Running) {
      for (const TDescriptor* Fd : {&Run.Report, &Run.Errors, &Run.Ended})
        if (Fd->Get() >= 0) Watched.push_back({Fd->Get(), POLLIN, 0});
      Looking |= Run.Ended.Get() < 0;
      Soonest = std::min(Soonest, Run.Deadline);
    }
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Soonest - TClock::now()).count();
    int Timeout = int(std::clamp<long long>(Left + 1, 0, PluginTrialSeconds * 1000));
    if (Looking) Timeout = std::min(Timeout, 10);
    if (::poll(Watched.data(), Watched.size(), Timeout) < 0 && errno != EINTR) break;

    const TClock::time_point Now = TClock::now();
    for (auto It = Running.begin(); It != Running.end();) {
      TRunning& Run = *It;
      if (Run.Report.Get() >= 0) Drain(Run.Report, Run.Message);
      if (Run.Errors.Get() >= 0) Drain(Run.Errors, Run.ErrorText);
      const bool Loaded = Run.Message == "loaded\n";
      // Ended: all it wrote is in the pipes now, and read once more. A
      // process the library forked may hold the pipes open still, so their
      // end is not waited for.
      const bool Ended = Reap(Run, false);
      if (Ended && Run.Report.Get() >= 0) Drain(Run.Report, Run.Message);
      if (Ended && Run.Errors.Get() >= 0) Drain(Run.Errors, Run.ErrorText);
      const bool TimedOut = !Loaded && !Ended && Now >= Run.Deadline;
      if (!Loaded && !Ended && !TimedOut) {
        ++It;
        continue;
      }
      EndTrial(Run);
      bool Keep = true;
      TPluginTrial& Result = Results[Run.Index];
      Result.Why = Verdict(Run, TimedOut, Keep);
      if (Keep && Program) Verdicts.Remember(Result.Identity, Result.Why);
      It = Running.erase(It);
    }
  }
  // Left over only when waiting itself failed: none of these is loaded.
  for (TRunning& Run : Running) {
    EndTrial(Run);
    Waiting.push_back(Run.Index);
  }
  for (const std::size_t i : Waiting) Results[i].Why = "The plugin could not be tried.";
  Verdicts.Save();
  return Results;
}

}  // namespace ornivel
