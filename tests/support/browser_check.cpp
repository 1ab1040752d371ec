/*
 * Runs a headless browser behind a Python driver process and talks to it over two pipes, one
 * command per line. The constructor starts the driver with its own home folders and reads a
 * greeting line. Every later call goes through Command, which escapes the fields, joins them with
 * tabs, writes the line and reads one answer line through ReadLine. Answers begin with "ok" or
 * "error" and a tab. Once StartError is set, by a failed start, a lost pipe or an answer out of
 * turn, every later command fails at once without touching the driver.
 */
#include "browser_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "code_page.h"
#include "temp_folder.h"

extern char** environ;

namespace ornivel::test {

namespace {

// Longest wait for one answer: starting a browser on a busy machine is slow.
constexpr int AnswerTimeoutMs = 120000;

struct TBrowserProgram {
  const char* Name;
  const char* Executable;  // the installed browser
  const char* Driver;      // its driver script in tests/support
};

// Any kind other than Firefox gets the Chromium entry.
const TBrowserProgram& Program(TBrowserKind Kind) {
  static const TBrowserProgram Chromium{"Chromium", "/usr/bin/chromium", "browser_driver.py"},
      Firefox{"Firefox", "/usr/bin/firefox-esr", "firefox_driver.py"};
  return Kind == TBrowserKind::Firefox ? Firefox : Chromium;
}

// Backslash, tab and newline become two-character sequences, so no field can hold a tab or newline
// that would split the line protocol; e.g. "a<tab>b" is sent as a, backslash, t, b.
std::string Escape(const std::string& S) {
  std::string E;
  for (char C : S) {
    if (C == '\\') E += "\\\\";
    else if (C == '\t') E += "\\t";
    else if (C == '\n') E += "\\n";
    else E += C;
  }
  return E;
}

// Reverses Escape: a backslash takes the next character, turning n into a newline and t into a tab
// and keeping any other character as it is, so two backslashes give one; a lone backslash at the
// end is kept.
std::string Unescape(const std::string& S) {
  std::string U;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '\\' && i + 1 < S.size()) {
      ++i;
      U += S[i] == 'n' ? '\n' : S[i] == 't' ? '\t' : S[i];
    } else {
      U += S[i];
    }
  }
  return U;
}

}  // namespace

std::string BrowserName(TBrowserKind Kind) { return Program(Kind).Name; }

// Function-local statics start each browser on the first call for its kind and destroy it at
// program exit, so all tests of one kind share one driver.
TBrowser& TBrowser::Shared(TBrowserKind Kind) {
  if (Kind == TBrowserKind::Firefox) {
    static TBrowser Firefox(Kind);
    return Firefox;
  }
  static TBrowser Chromium(Kind);
  return Chromium;
}

// Empty when the executable can be run, or when CI is set and not empty; under CI a missing
// browser therefore surfaces as a start failure in each test.
std::string TBrowser::Absent(TBrowserKind Kind) {
  const TBrowserProgram& P = Program(Kind);
  if (::access(P.Executable, X_OK) == 0) return "";
  const char* CI = std::getenv("CI");
  if (CI && *CI) return "";
  return std::string(P.Name) + " is not installed (no " + P.Executable + ")";
}

TBrowser::TBrowser(TBrowserKind Kind) : Name_(Program(Kind).Name) {
  int In[2], Out[2];
  // On failure the descriptors stay -1 and StartError makes Command refuse every call. O_CLOEXEC
  // keeps the parent's ends out of the child, while the dup2 copies onto 0 and 1 lose the flag and
  // stay open.
  if (::pipe2(In, O_CLOEXEC) != 0 || ::pipe2(Out, O_CLOEXEC) != 0) {
    StartError = "cannot make pipes for the browser driver";
    return;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, In[0], 0);
  posix_spawn_file_actions_adddup2(&Actions, Out[1], 1);
  const std::string Script = std::string(ORNIVEL_SOURCE_DIR) + "/tests/support/" + Program(Kind).Driver;
  // The system's Python, which has Debian's Selenium.
  // -B: the modules it imports leave no compiled copies in the source tree.
  char Python[] = "/usr/bin/python3", NoBytecode[] = "-B";
  std::vector<char*> Argv{Python, NoBytecode, const_cast<char*>(Script.c_str()), nullptr};
  std::vector<std::string> Environment;
  const std::string OwnHome = Home_.Path().substr(0, Home_.Path().size() - 1);
  const std::pair<const char*, std::string> Homes[] = {{"HOME", OwnHome},
                                                       {"XDG_CONFIG_HOME", Home_ / ".config"},
                                                       {"XDG_CACHE_HOME", Home_ / ".cache"},
                                                       {"XDG_DATA_HOME", Home_ / ".local/share"},
                                                       {"XDG_STATE_HOME", Home_ / ".local/state"}};
  // Copies the parent's environment except the variables listed in Homes, matched by name plus
  // '=', so "HOME=" matches HOME but not HOMEDIR; the replacements are appended after.
  for (char** Entry = environ; *Entry; ++Entry) {
    const std::string Variable = *Entry;
    const bool Replaced = std::any_of(std::begin(Homes), std::end(Homes), [&](const auto& H) {
      return Variable.compare(0, std::strlen(H.first) + 1, std::string(H.first) + "=") == 0;
    });
    if (!Replaced) Environment.push_back(Variable);
  }
  for (const auto& [Name, Folder] : Homes) Environment.push_back(std::string(Name) + "=" + Folder);
  std::vector<char*> Envp;
  // Envp points into Environment's strings, which must not change until posix_spawn has returned.
  for (std::string& Variable : Environment) Envp.push_back(Variable.data());
  Envp.push_back(nullptr);
  pid_t Child = -1;
  const int Error = ::posix_spawn(&Child, Python, &Actions, nullptr, Argv.data(), Envp.data());
  posix_spawn_file_actions_destroy(&Actions);
  ::close(In[0]);
  ::close(Out[1]);
  // With the child's ends closed in the parent, closing ToDriver gives the driver end of input,
  // and the driver's exit makes reads on FromDriver return 0.
  ToDriver = In[1];
  FromDriver = Out[0];
  // The descriptors are kept even on failure, so the destructor closes them; Pid stays -1, so
  // nothing is waited for.
  if (Error != 0) {
    StartError = "cannot run /usr/bin/python3 " + Script;
    return;
  }
  Pid = Child;
  // A driver gone must not kill the test program when it writes.
  ::signal(SIGPIPE, SIG_IGN);
  // The greeting is "ok", a tab and the browser version, or "error", a tab and a reason.
  // ReadLine's own timeout and end-of-input lines also begin with "error", so they become
  // StartError too.
  const std::string Hello = ReadLine();
  if (Hello.rfind("ok\t", 0) == 0) {
    Version_ = Unescape(Hello.substr(3));
  } else {
    StartError = Hello.rfind("error\t", 0) == 0 ? Unescape(Hello.substr(6)) : "the browser driver did not start";
  }
}

TBrowser::~TBrowser() {
  if (ToDriver >= 0) ::close(ToDriver);  // the driver closes the browser at the end of its input
  if (Pid > 0) {
    int Status = 0;
    // Polls up to 300 times 100 ms apart, about 30 seconds, for the driver to exit after its input
    // closes. After that it is killed and reaped, leaving no zombie.
    for (int i = 0; i < 300 && ::waitpid(Pid, &Status, WNOHANG) == 0; ++i) ::usleep(100000);
    if (::waitpid(Pid, &Status, WNOHANG) == 0) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, &Status, 0);
    }
  }
  if (FromDriver >= 0) ::close(FromDriver);
}

// Returns the next line without its newline and keeps any bytes after it in Buffer for the next
// call. It reads in chunks of 4096 bytes, each wait lasting at most AnswerTimeoutMs. A timeout, a
// poll error or the end of input gives a line shaped like a driver error.
std::string TBrowser::ReadLine() {
  for (;;) {
    const std::size_t End = Buffer.find('\n');
    if (End != std::string::npos) {
      std::string Line = Buffer.substr(0, End);
      Buffer.erase(0, End + 1);
      return Line;
    }
    pollfd P{FromDriver, POLLIN, 0};
    const int Ready = ::poll(&P, 1, AnswerTimeoutMs);
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) return "error\tthe browser driver did not answer in time";
    char Chunk[4096];
    const ssize_t Got = ::read(FromDriver, Chunk, sizeof Chunk);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) return "error\tthe browser driver ended";
    Buffer.append(Chunk, std::size_t(Got));
  }
}

std::pair<bool, std::string> TBrowser::Command(const std::vector<std::string>& Fields) {
  if (!StartError.empty()) return {false, "no browser: " + StartError};
  std::string Line;
  for (const std::string& F : Fields) Line += (Line.empty() ? "" : "\t") + Escape(F);
  Line += '\n';
  // write may take only part of the line, so it repeats until all is sent. With SIGPIPE ignored, a
  // driver that has gone makes write fail here, which sets StartError.
  for (std::size_t Sent = 0; Sent < Line.size();) {
    const ssize_t N = ::write(ToDriver, Line.data() + Sent, Line.size() - Sent);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      StartError = "the browser driver ended";
      return {false, StartError};
    }
    Sent += std::size_t(N);
  }
  const std::string Answer = ReadLine();
  if (Answer.rfind("ok\t", 0) == 0) return {true, Unescape(Answer.substr(3))};
  if (Answer.rfind("error\t", 0) == 0) return {false, Unescape(Answer.substr(6))};
  // A driver that no longer answers in step would answer every later
  // command wrongly.
  StartError = "the browser driver answered out of turn: " + Answer;
  return {false, StartError};
}

::testing::AssertionResult TBrowser::Open(const std::string& Path, int Width, int Height, int Scale) {
  auto [Ok, Text] = Command({"open", Path, std::to_string(Width), std::to_string(Height), std::to_string(Scale)});
  if (!Ok) return ::testing::AssertionFailure() << Name_ << " cannot open " << Path << ": " << Text;
  // A mark that lives as long as this load of the page.
  std::tie(Ok, Text) = Command({"eval", "window.OrnivelOpened = true"});
  if (!Ok) return ::testing::AssertionFailure() << Name_ << " runs no script in " << Path << ": " << Text;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TBrowser::OpenSVG(const TSVGOutput& Out, const TTempFolder& Folder, int Scale) {
  // Only a view box starting at 0 0 with whole numbers matches; viewBox="0 0 800 600" opens a
  // viewport of 800 by 600 CSS pixels.
  std::smatch Box;
  if (!std::regex_search(Out.Text, Box, std::regex("viewBox=\"0 0 ([0-9]+) ([0-9]+)\"")))
    return ::testing::AssertionFailure() << "the SVG has no view box from 0 0";
  const std::string Path = Folder / "slides.svg";
  auto Write = [](const std::string& File, const std::string& Bytes) {
    std::ofstream Stream(File, std::ios::binary);
    Stream << Bytes;
    return bool(Stream.flush());
  };
  // Resources are written beside slides.svg, under their names converted from CP1252 to UTF-8.
  if (!Write(Path, Out.Text)) return ::testing::AssertionFailure() << "cannot write " << Path;
  for (const TResource& R : Out.Resources)
    if (!Write(Folder / Cp1252ToUTF8(R.FileName), R.Value))
      return ::testing::AssertionFailure() << "cannot write " << R.FileName;
  return Open(Path, std::stoi(Box[1].str()), std::stoi(Box[2].str()), Scale);
}

std::string TBrowser::Evaluate(const std::string& Expression) {
  auto [Ok, Text] = Command({"eval", Expression});
  if (!Ok) {
    ADD_FAILURE() << Name_ << ": " << Expression << ": " << Text;
    return "";
  }
  return Text;
}

void TBrowser::Click(double X, double Y) {
  auto [Ok, Text] = Command({"click", std::to_string(X), std::to_string(Y)});
  if (!Ok) ADD_FAILURE() << Name_ << " cannot click at (" << X << ", " << Y << "): " << Text;
}

void TBrowser::Press(const std::string& Name) {
  auto [Ok, Text] = Command({"key", Name});
  if (!Ok) ADD_FAILURE() << Name_ << " cannot press " << Name << ": " << Text;
}

// The driver writes raw RGB samples to a file in a temporary folder and answers with the width and
// height. The file must hold 3 bytes a pixel (800 by 600 gives 1440000 bytes); otherwise the test
// fails and an empty page is returned.
TRenderedPage TBrowser::Screenshot() {
  TRenderedPage Shot;
  TTempFolder Folder;
  const std::string Path = Folder / "screenshot.rgb";
  auto [Ok, Text] = Command({"screenshot", Path});
  if (!Ok) {
    ADD_FAILURE() << Name_ << " takes no screenshot: " << Text;
    return Shot;
  }
  std::istringstream Size(Text);
  std::int32_t W = 0, H = 0;
  Size >> W >> H;
  // Read in one go: a screenshot at a high pixel ratio is tens of megabytes.
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  // Opened at its end, so tellg gives the file's size; a missing file gives no bytes and fails the
  // size check below.
  std::vector<std::uint8_t> Samples(In ? std::size_t(In.tellg()) : 0);
  In.seekg(0);
  In.read(reinterpret_cast<char*>(Samples.data()), std::streamsize(Samples.size()));
  if (W <= 0 || H <= 0 || Samples.size() != std::size_t(W) * std::size_t(H) * 3) {
    ADD_FAILURE() << "screenshot of " << Text << " pixels holds " << Samples.size() << " bytes";
    return Shot;
  }
  Shot.Width = W;
  Shot.Height = H;
  Shot.Samples = std::move(Samples);
  return Shot;
}

std::string TBrowser::ConsoleErrors() {
  auto [Ok, Text] = Command({"errors"});
  if (!Ok) ADD_FAILURE() << Name_ << " gives no console messages: " << Text;
  return Text;
}

// Open sets window.OrnivelOpened; a newly loaded page lacks it, so typeof gives "undefined" and
// the result is true. A failed eval also returns true, as its error text is not "boolean".
bool TBrowser::Reloaded() {
  // A navigation that a click starts begins after the click's handlers.
  Command({"wait", "0.3"});
  auto [Ok, Text] = Command({"eval", "typeof window.OrnivelOpened"});
  if (!Ok) ADD_FAILURE() << Name_ << " runs no script: " << Text;
  return Text != "boolean";
}

}  // namespace ornivel::test
