// The plug-in host with the test plug-ins: which are listed and under what
// name, what they reach of the program, and that each is freed once, last.
#include "plugin_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "about_box.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "main_window.h"
#include "plugin_trial.h"
#include "plugin_verdicts.h"
#include "rectangle.h"
#include "registry_store.h"
#include "shell_open.h"
#include "settings.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

// Ends the whole test program when what it watches has not ended within a
// bound far above its time on a loaded machine: a start-up that hangs fails
// the case instead of holding the run.
class TWatchdog {
 public:
  explicit TWatchdog(std::string What) : What_(std::move(What)) {}
  ~TWatchdog() {
    {
      std::lock_guard Lock(Mutex_);
      Done_ = true;
    }
    Ended_.notify_all();
    Thread_.join();
  }

 private:
  std::string What_;
  std::mutex Mutex_;
  std::condition_variable Ended_;
  bool Done_ = false;
  std::thread Thread_{[this] {
    std::unique_lock Lock(Mutex_);
    if (Ended_.wait_for(Lock, std::chrono::seconds(30), [this] { return Done_; })) return;
    std::fprintf(stderr, "%s did not end within 30 seconds\n", What_.c_str());
    std::_Exit(1);
  }};
};

class PluginHost : public testing::Test {
 protected:
  TTempFolder Folder;
  std::string Log = Folder / "plugins.log";

  void SetUp() override {
    ::setenv("ORNIVEL_TEST_PLUGIN_LOG", Log.c_str(), 1);
    ::setenv("ORNIVEL_TEST_PLUGIN_HOST", std::to_string(::getpid()).c_str(), 1);
    std::filesystem::create_directories(Folder / "plugins");
  }
  void TearDown() override {
    FreePlugins();
    ::unsetenv("ORNIVEL_TEST_PLUGIN_LOG");
    ::unsetenv("ORNIVEL_TEST_PLUGIN_HOST");
    // A registry without the plug-in's class.
    StopEngine();
    StartEngine();
  }
  // A test plug-in copied into the plug-ins folder under Name.
  std::string Install(const std::string& Variant, const std::string& Name) {
    const std::string Path = Folder / ("plugins/" + Name);
    std::filesystem::copy_file(ORNIVEL_TEST_PLUGIN_DIR + Variant + ".ovp", Path);
    return Path;
  }
  std::vector<std::string> LogLines() {
    std::ifstream In(Log);
    std::vector<std::string> Lines;
    for (std::string L; std::getline(In, L);) Lines.push_back(L);
    return Lines;
  }
  std::size_t CountOf(const std::string& Line) {
    const auto Lines = LogLines();
    return std::size_t(std::count(Lines.begin(), Lines.end(), Line));
  }
  void UsePluginsFolder() {
    TRegistry Key;
    ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
    ASSERT_TRUE(Key.WriteInteger("MRULength", 10));
    ASSERT_TRUE(Key.WriteString("Plugins Directory", Folder / "plugins/"));
  }
  // The main window's first showing, which loads the plug-ins; the boxes it
  // showed, and the names of the plug-ins it loaded.
  std::vector<std::string> StartWindow(std::vector<std::string>* Loaded = nullptr) {
    std::vector<std::string> Boxes;
    SetMessageAnswerer([&](const TMessageRequest& R) {
      Boxes.push_back(R.Text.toStdString());
      return TModalResult::mrOk;
    });
    {
      TWatchdog Watch("The start-up");
      TForm1 Form;
      Form.show();
      QCoreApplication::processEvents();
      EXPECT_FALSE(Form.WorkArea().Pages.empty());
      if (Loaded)
        for (const TPlugin& P : Form.Plugins) Loaded->push_back(P.FileName);
      Form.close();
    }
    SetMessageAnswerer(nullptr);
    return Boxes;
  }
};

TEST_F(PluginHost, WhichLibrariesAreListedAndUnderWhatName) {
  const struct {
    const char* Variant;
    const char* Name;     // listed name; null: not listed
    bool FreedAtOnce;     // declined libraries go at once
  } Cases[] = {
      {"clock", "Clock", false},
      {"initonly", "initonly.ovp", false},
      {"bare", "bare.ovp", false},
      {"declines", nullptr, true},
      {"throws", nullptr, false},  // kept loaded to the end
  };
  TPlugins Plugins;
  TForm1 Form;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Variant);
    const std::size_t Before = Plugins.size();
    LoadPlugin(Plugins, Install(C.Variant, std::string(C.Variant) + ".ovp"),
               {&Form, ResourceManager.get(), LookupTableManager.get()});
    const std::string Variant = C.Variant;
    EXPECT_EQ(CountOf(Variant + " loaded"), 1u);
    EXPECT_EQ(CountOf(Variant + " freed"), C.FreedAtOnce ? 1u : 0u);
    if (!C.Name) {
      EXPECT_EQ(Plugins.size(), Before);
      continue;
    }
    ASSERT_EQ(Plugins.size(), Before + 1);
    EXPECT_EQ(Plugins.back().Name, C.Name);
    EXPECT_EQ(Plugins.back().FileName, Folder / ("plugins/" + Variant + ".ovp"));
  }
  EXPECT_EQ(Plugins[0].Description, "");
  EXPECT_EQ(ResourceManager->GetData("Clock face"), "tick");
  EXPECT_TRUE(Plugins[0].SetLookupTableManager && Plugins[0].GetPluginInfo && Plugins[0].Initialise);
  EXPECT_FALSE(Plugins[2].Initialise || Plugins[2].SetForm);
  // The throwing plug-in got no call after the failing one.
  EXPECT_EQ(CountOf("throws SetForm"), 1u);
  EXPECT_EQ(CountOf("throws SetResourceManager"), 0u);
  EXPECT_EQ(CountOf("clock SetForm"), 1u);
  // A file that is no library is passed over.
  std::ofstream(Folder / "plugins/text.ovp") << "not a library";
  LoadPlugin(Plugins, Folder / "plugins/text.ovp", {});
  EXPECT_EQ(Plugins.size(), 3u);

  UnloadPlugin(Plugins, 1);
  EXPECT_EQ(CountOf("initonly freed"), 1u);
  ASSERT_EQ(Plugins.size(), 2u);
  EXPECT_EQ(Plugins[1].Name, "bare.ovp");
  FreePlugins();
  for (const char* V : {"clock", "initonly", "bare", "declines", "throws"})
    EXPECT_EQ(CountOf(std::string(V) + " freed"), 1u) << V;
}

TEST_F(PluginHost, StartUpLoadsThePluginsFolderAndTheProgramUsesWhatThePluginGave) {
  for (const char* Name : {"A.ovp", "B.ovp", "C.ovp"}) Install("initonly", Name);
  Install("clock", "clock.ovp");
  std::ofstream(Folder / "plugins/readme.txt") << "not a plug-in";
  TRegistry Key;
  ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
  ASSERT_TRUE(Key.WriteInteger("MRULength", 10));
  ASSERT_TRUE(Key.WriteString("Plugins Directory", Folder / "plugins/"));

  std::string Expected;
  for (const std::string& Name : FindFiles(Folder / "plugins/*.ovp", faAnyFile, false))
    Expected += (Expected.empty() ? "" : ", ") + (Name == "clock.ovp" ? std::string("Clock") : Name);
  {
    TForm1 Form;
    TAboutBox About;
    AboutBox = &About;
    const int Height = About.height();
    Form.show();
    QCoreApplication::processEvents();
    AboutBox = nullptr;
    EXPECT_EQ(About.Plugins->text(), "Plugins loaded: ");
    EXPECT_EQ(About.PluginsText->text().toStdString(), Expected);
    EXPECT_EQ(About.height(), Height + About.PluginsText->height());
    EXPECT_GT(About.PluginsText->height(), 0);

    // The plug-in's class is the program's.
    const TPDFObjectClass* Clock = LookupTableManager->FindClass(77);
    ASSERT_TRUE(Clock);
    EXPECT_STREQ(Clock->Name, "TClockFace");
    auto Obj = LookupTableManager->CreateObject(77, LookupTableManager->SaveObject(*Clock->Create(1, 2, 30, 40)).Data);
    ASSERT_TRUE(Obj);
    EXPECT_EQ(Obj->X2, 30);
    Form.WorkArea().Add(std::move(Obj));
    Form.Modified = false;  // closes without asking to save
    Form.close();
  }
  // The page's object went with the window; the library only afterwards.
  const auto Lines = LogLines();
  const auto Freed = std::find(Lines.begin(), Lines.end(), "clock object freed");
  EXPECT_NE(Freed, Lines.end());
  EXPECT_EQ(CountOf("clock freed"), 0u);
  FreePlugins();
  EXPECT_EQ(CountOf("clock freed"), 1u);
  EXPECT_EQ(CountOf("initonly freed"), 3u);
}

TEST_F(PluginHost, ALibraryThatCannotBeLoadedIsSkippedAndReportedAndTheWindowStarts) {
  const struct {
    const char* Variant;
    const char* Why;  // part of the reason given
  } Cases[] = {
      {"unresolved", "ornivel_test_function_nobody_defines"},
      // A constructor of the library raises an error while it is loaded.
      {"throwsatload", "The plugin raised an error while loading: no clock hardware found"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Variant);
    const std::string Variant = C.Variant;
    const std::string Broken = Install(Variant, "broken-" + Variant + ".ovp");
    TPlugins Plugins;
    EXPECT_NE(LoadPlugin(Plugins, Broken, {}).find(C.Why), std::string::npos);
    EXPECT_TRUE(Plugins.empty());
    EXPECT_EQ(CountOf(Variant + " Initialise"), 0u);
  }
  // Never loaded into the program, the library that fails has run nothing here.
  EXPECT_EQ(CountOf("throwsatload loaded"), 0u);

  // The window starts all the same, with the other plug-ins.
  Install("initonly", "good.ovp");
  TRegistry Key;
  ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
  ASSERT_TRUE(Key.WriteInteger("MRULength", 10));
  ASSERT_TRUE(Key.WriteString("Plugins Directory", Folder / "plugins/"));
  std::vector<TMessageRequest> Boxes;
  SetMessageAnswerer([&](const TMessageRequest& R) {
    Boxes.push_back(R);
    return TModalResult::mrOk;
  });
  {
    TForm1 Form;
    Form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(Form.Plugins.size(), 1u);
    EXPECT_EQ(Form.Plugins[0].Name, "good.ovp");
    EXPECT_FALSE(Form.WorkArea().Pages.empty());
    Form.close();
  }
  SetMessageAnswerer(nullptr);
  // Both in one box.
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Kind, TMessageKind::mkWarning);
  const std::string Text = Boxes[0].Text.toStdString();
  EXPECT_EQ(Text.rfind("2 plugins were not loaded:\n", 0), 0u) << Text;
  for (const auto& C : Cases) {
    const std::string Variant = C.Variant;
    SCOPED_TRACE(Variant);
    const std::string Named = "\n\n" + Folder / ("plugins/broken-" + Variant + ".ovp") + "\n";
    const std::size_t At = Text.find(Named);
    ASSERT_NE(At, std::string::npos) << Text;
    EXPECT_NE(Text.find(C.Why, At), std::string::npos) << Text;
  }
}

// Nothing a library does while it loads reaches the program: each that
// ends the process, hangs, waits for input or opens a window is named, all
// in one box, and the start-up ends; one that forks a helper is loaded, and
// its helper in the trial goes with the trial.
TEST_F(PluginHost, ALibraryThatMisbehavesWhileLoadingIsNamedInOneBoxAndTheStartUpEnds) {
  const std::string TimedOut = "did not finish loading within " + std::to_string(PluginTrialSeconds) + " seconds";
  const struct {
    const char* Variant;
    const char* Why;  // part of the reason given; null: loaded
  } Cases[] = {
      {"exits0", "ended the program while loading (exit status 0)"},
      {"exits1", "ended the program while loading (exit status 1)"},
      {"quickexit", "ended the program while loading (exit status 0)"},
      {"loops", TimedOut.c_str()},
      {"readsinput", TimedOut.c_str()},
      {"window", "ended the program while loading"},
      {"ownwindow", TimedOut.c_str()},
      {"forks", nullptr},
      {"initonly", nullptr},
  };
  for (const auto& C : Cases) Install(C.Variant, std::string(C.Variant) + ".ovp");
  UsePluginsFolder();
  // A display to stay away from, and a descriptor not to pass on.
  const char* Display = ::getenv("DISPLAY");
  const std::string OldDisplay = Display ? Display : "";
  ::setenv("DISPLAY", ":77", 1);
  const int Stray = ::open("/dev/null", O_RDONLY);
  std::vector<std::string> Loaded;
  const std::vector<std::string> Boxes = StartWindow(&Loaded);
  ::close(Stray);
  if (Display)
    ::setenv("DISPLAY", OldDisplay.c_str(), 1);
  else
    ::unsetenv("DISPLAY");
  // The trial's descriptors: a silent pipe for input, then only its output,
  // error output and report; and no display.
  std::ifstream Surroundings(Log + ".surroundings");
  std::string Seen;
  std::getline(Surroundings, Seen);
  EXPECT_EQ(Seen, "0 1 2 3 pipe none offscreen");

  ASSERT_EQ(Boxes.size(), 1u);
  const std::string& Text = Boxes[0];
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Variant);
    const std::string Path = Folder / ("plugins/" + std::string(C.Variant) + ".ovp");
    const std::size_t At = Text.find("\n\n" + Path + "\n");
    EXPECT_EQ(std::count(Loaded.begin(), Loaded.end(), Path), C.Why ? 0 : 1);
    if (!C.Why) {
      EXPECT_EQ(At, std::string::npos) << Text;
      continue;
    }
    ASSERT_NE(At, std::string::npos) << Text;
    const std::size_t Next = Text.find("\n\n", At + 2);
    EXPECT_NE(Text.substr(At, Next - At).find(C.Why), std::string::npos) << Text;
    // Never in the program.
    EXPECT_EQ(CountOf(std::string(C.Variant) + " loaded"), 0u);
  }
  EXPECT_EQ(Text.rfind("7 plugins were not loaded:", 0), 0u) << Text;

  // The trial's helper was ended with it, and holds nothing.
  std::ifstream HelperFile(Log + ".helper");
  long Helper = 0;
  ASSERT_TRUE(HelperFile >> Helper);
  bool Gone = false;
  for (int i = 0; i < 1000 && !Gone; ++i) {
    std::ifstream Stat("/proc/" + std::to_string(Helper) + "/stat");
    std::string Pid, Name, State;
    Gone = !(Stat >> Pid >> Name >> State) || State == "Z";
    if (!Gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Gone);
  FreePlugins();
}

// Many plug-ins are tried side by side, each once; unchanged, none is tried
// again at the next start, while one whose file changed is.
TEST_F(PluginHost, EachLibraryIsTriedOnceUntilItsFileChanges) {
  constexpr int Count = 200;
  for (int i = 0; i < Count; ++i) Install("initonly", "p" + std::to_string(1000 + i) + ".ovp");
  Install("exits1", "exits1.ovp");
  UsePluginsFolder();
  std::vector<std::string> Loaded;
  std::vector<std::string> Boxes = StartWindow(&Loaded);
  EXPECT_EQ(Loaded.size(), std::size_t(Count));
  EXPECT_EQ(CountOf("initonly tried"), std::size_t(Count));
  EXPECT_EQ(CountOf("exits1 tried"), 1u);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].find("earlier start"), std::string::npos) << Boxes[0];
  FreePlugins();

  // Unchanged: nothing is tried, and the remembered verdicts are not
  // written again; the broken library is still named.
  const auto Verdicts = FileIdentity(TPluginVerdicts::DefaultFile());
  ASSERT_TRUE(Verdicts);
  Loaded.clear();
  Boxes = StartWindow(&Loaded);
  EXPECT_EQ(Loaded.size(), std::size_t(Count));
  EXPECT_EQ(CountOf("initonly tried"), std::size_t(Count));
  EXPECT_EQ(CountOf("exits1 tried"), 1u);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].rfind("The plugin " + Folder / "plugins/exits1.ovp" + " was not loaded.\n", 0), 0u);
  EXPECT_NE(Boxes[0].find("exit status 1"), std::string::npos) << Boxes[0];
  EXPECT_NE(Boxes[0].find("earlier start"), std::string::npos) << Boxes[0];
  EXPECT_EQ(FileIdentity(TPluginVerdicts::DefaultFile()), Verdicts);
  FreePlugins();

  // A library touched, and one replaced by another of the same size and
  // times: each is tried again, the others not.
  const std::string Touched = Folder / "plugins/p1007.ovp";
  timespec Times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Touched.c_str(), Times, 0), 0);
  const std::string Replaced = Folder / "plugins/p1010.ovp";
  struct stat Old;
  ASSERT_EQ(::stat(Replaced.c_str(), &Old), 0);
  std::filesystem::remove(Replaced);
  Install("initonly", "p1010.ovp");
  const timespec Kept[2] = {Old.st_atim, Old.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, Replaced.c_str(), Kept, 0), 0);
  Loaded.clear();
  StartWindow(&Loaded);
  EXPECT_EQ(Loaded.size(), std::size_t(Count));
  EXPECT_EQ(CountOf("initonly tried"), std::size_t(Count) + 2);
  EXPECT_EQ(CountOf("exits1 tried"), 1u);
}

TEST_F(PluginHost, UserStencilsHoldingAPluginsClassAreReadAfterThePlugins) {
  Install("clock", "clock.ovp");
  TRegistry Key;
  ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
  ASSERT_TRUE(Key.WriteInteger("MRULength", 10));
  ASSERT_TRUE(Key.WriteString("Plugins Directory", Folder / "plugins/"));
  // The clock face keeps a rectangle's state.
  const std::string State = TPDFRectangle(5, 6, 70, 80).SaveToString();
  std::string File = std::string("OVS\x01\x10") + "Default Stencils" + "\x05" + "Clock" + "\x03\x01" + char(77);
  File += {char(State.size() & 0xFF), char(State.size() >> 8), char(0)};
  File += State;
  QDir().mkpath(UserDataFolder());
  ASSERT_TRUE(WriteScrambledFile(TForm1::UserStencilFile(), File));
  std::vector<std::string> Boxes;
  SetMessageAnswerer([&](const TMessageRequest& R) {
    Boxes.push_back(R.Text.toStdString());
    return TModalResult::mrOk;
  });
  {
    TForm1 Form;
    Form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(Form.Stencils.size(), 8u) << (Boxes.empty() ? "" : Boxes.front());
    EXPECT_STREQ(Form.Stencils[7].Objects->Objects[0]->GetClass().Name, "TClockFace");
    EXPECT_EQ(Form.Stencils[7].Objects->Objects[0]->X2, 70);
    Form.Modified = false;
    Form.close();
  }
  SetMessageAnswerer(nullptr);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
  EXPECT_EQ(ReadScrambledFile(TForm1::UserStencilFile()), File);
  // The stencil's object went with the window, before the library.
  EXPECT_EQ(CountOf("clock object freed"), 1u);
  EXPECT_EQ(CountOf("clock freed"), 0u);
}

TEST_F(PluginHost, WithoutPluginsTheAboutBoxSaysNoneAndKeepsItsHeight) {
  TForm1 Form;
  TAboutBox About;
  AboutBox = &About;
  const int Height = About.height();
  Form.PluginsDir = Folder / "plugins/";
  Form.show();
  QCoreApplication::processEvents();
  AboutBox = nullptr;
  EXPECT_EQ(About.Plugins->text(), "Plugins loaded: none");
  EXPECT_EQ(About.PluginsText->text(), "");
  EXPECT_EQ(About.height(), Height);
}

}  // namespace
}  // namespace ornivel::test
