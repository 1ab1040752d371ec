// A plug-in library for the host's tests, built in several variants (the
// macro PLUGIN_VARIANT names one). It writes what happens to it, one line
// each, to the file named by ORNIVEL_TEST_PLUGIN_LOG, in the process whose
// id ORNIVEL_TEST_PLUGIN_HOST holds (when set); in another process (the
// host's trials) it writes only "tried" as it is loaded.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#if defined(PLUGIN_WINDOW)
#include <QApplication>
#include <QMessageBox>
#endif

#include "lookup_table.h"
#include "plugin_api.h"
#include "rectangle.h"
#include "resource_manager.h"

#define TEXT2(X) #X
#define TEXT(X) TEXT2(X)

namespace {

bool InHost() {
  const char* Host = std::getenv("ORNIVEL_TEST_PLUGIN_HOST");
  return !Host || std::atol(Host) == long(getpid());
}

void Log(const char* What, bool Anywhere = false) {
  if (!Anywhere && !InHost()) return;
  if (const char* Path = std::getenv("ORNIVEL_TEST_PLUGIN_LOG")) {
    if (FILE* F = std::fopen(Path, "a")) {
      std::fprintf(F, "%s %s\n", TEXT(PLUGIN_VARIANT), What);
      std::fclose(F);
    }
  }
}

// First of the library's constructors.
__attribute__((constructor(150))) void Loaded() {
  if (!InHost()) Log("tried", true);
  Log("loaded");
}
__attribute__((destructor)) void Freed() { Log("freed"); }

#if defined(PLUGIN_EXITS)
// Ends the process as it is loaded, through the exit handlers or not.
__attribute__((constructor(200))) void Exits() {
  if (PLUGIN_QUICKLY) ::_exit(PLUGIN_EXITS);
  std::exit(PLUGIN_EXITS);
}
#endif

#if defined(PLUGIN_LOOPS)
// Never returns from loading.
__attribute__((constructor(200))) void Loops() {
  static volatile unsigned long Turns = 0;
  for (;;) Turns = Turns + 1;
}
#endif

#if defined(PLUGIN_READS_INPUT)
// Waits for a line of standard input.
__attribute__((constructor(200))) void ReadsInput() {
  char C = 0;
  while (::read(0, &C, 1) == 1 && C != '\n') {
  }
}
#endif

#if defined(PLUGIN_FORKS)
// Starts a helper that lives for a minute, outside the host; the file
// named by ORNIVEL_TEST_PLUGIN_LOG with ".helper" appended gets its id, and
// the one with ".surroundings" what the process it is loaded in has: its
// open descriptors, whether standard input is a pipe, the display and Qt's
// platform.
__attribute__((constructor(200))) void Forks() {
  if (InHost()) return;
  if (const char* Path = std::getenv("ORNIVEL_TEST_PLUGIN_LOG")) {
    std::string Seen;
    if (DIR* D = ::opendir("/proc/self/fd")) {
      std::vector<int> Fds;
      while (const dirent* E = ::readdir(D))
        if (E->d_name[0] != '.' && std::atoi(E->d_name) != ::dirfd(D)) Fds.push_back(std::atoi(E->d_name));
      ::closedir(D);
      std::sort(Fds.begin(), Fds.end());
      for (const int Fd : Fds) Seen += std::to_string(Fd) + " ";
    }
    struct stat Input;
    Seen += ::fstat(0, &Input) == 0 && S_ISFIFO(Input.st_mode) ? "pipe " : "other ";
    Seen += std::getenv("DISPLAY") ? "display " : "none ";
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    Seen += Platform ? Platform : "unset";
    if (FILE* F = std::fopen((std::string(Path) + ".surroundings").c_str(), "w")) {
      std::fprintf(F, "%s\n", Seen.c_str());
      std::fclose(F);
    }
  }
  const pid_t Helper = ::fork();
  if (Helper == 0) {
    ::sleep(60);
    ::_exit(0);
  }
  if (const char* Path = std::getenv("ORNIVEL_TEST_PLUGIN_LOG"))
    if (FILE* F = std::fopen((std::string(Path) + ".helper").c_str(), "w")) {
      std::fprintf(F, "%ld\n", long(Helper));
      std::fclose(F);
    }
}
#endif

#if defined(PLUGIN_WINDOW)
// Greets the user with a message box while it loads, making the
// application for it first when asked to and there is none.
__attribute__((constructor(200))) void Greets() {
  if (PLUGIN_WINDOW && !QApplication::instance()) {
    static int Argc = 1;
    static char Name[] = "plugin";
    static char* Argv[] = {Name, nullptr};
    new QApplication(Argc, Argv);
  }
  QMessageBox::information(nullptr, "Clock", "The clock is ready.");
}
#endif

#if defined(PLUGIN_THROWS_AT_LOAD)
// A library that cannot even finish loading.
struct TFailsAtLoad {
  TFailsAtLoad() { throw std::runtime_error("no clock hardware found"); }
} FailsAtLoad;
#endif

}  // namespace

#if defined(PLUGIN_UNRESOLVED)
// A function the program does not have: the library cannot be bound.
extern "C" bool ornivel_test_function_nobody_defines();
#endif

#if defined(PLUGIN_INITIALISE)
ORNIVEL_PLUGIN_EXPORT bool Initialise() {
  Log("Initialise");
#if defined(PLUGIN_UNRESOLVED)
  return ornivel_test_function_nobody_defines();
#else
  return PLUGIN_INITIALISE;
#endif
}
#endif

#if defined(PLUGIN_FULL)

namespace {

// A class of the plug-in's own, registered with the program's registry.
class TClockFace : public ornivel::TPDFRectangle {
 public:
  static const ornivel::TPDFObjectClass ClassInfo;
  using TPDFRectangle::TPDFRectangle;
  ~TClockFace() override { Log("object freed"); }
  const ornivel::TPDFObjectClass& GetClass() const override { return ClassInfo; }
};

const ornivel::TPDFObjectClass TClockFace::ClassInfo{"TClockFace", &ornivel::TPDFRectangle::ClassInfo, 77,
                                                     &ornivel::CreateInstance<TClockFace>};

}  // namespace

ORNIVEL_PLUGIN_EXPORT void GetPluginInfo(unsigned char* Info) {
  // Only the name: the description's length byte must come zero-filled.
  Info[0] = 5;
  std::memcpy(Info + 1, "Clock", 5);
  Log("GetPluginInfo");
}

ORNIVEL_PLUGIN_EXPORT void SetForm(ornivel::TForm1* Form) {
  Log(Form ? "SetForm" : "SetForm null");
#if defined(PLUGIN_THROWS)
  throw std::runtime_error("the plug-in fails");
#endif
}

ORNIVEL_PLUGIN_EXPORT void SetResourceManager(ornivel::TResourceManager* Store) {
  Store->Add("Clock face", "tick");
  Log("SetResourceManager");
}

ORNIVEL_PLUGIN_EXPORT void SetLookupTableManager(ornivel::TLookupTableManager* Registry) {
  Registry->Add(TClockFace::ClassInfo);
  Log("SetLookupTableManager");
}

#endif
