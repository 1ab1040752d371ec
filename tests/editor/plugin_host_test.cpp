// The plug-in host with the test plug-ins: which are listed and under what
// name, what they reach of the program, and that each is freed once, last.
#include "plugin_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "about_box.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "main_window.h"
#include "rectangle.h"
#include "registry_store.h"
#include "shell_open.h"
#include "settings.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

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
  ASSERT_EQ(Boxes.size(), 2u);
  for (const auto& C : Cases) {
    const std::string Variant = C.Variant;
    SCOPED_TRACE(Variant);
    const std::string Head = "The plugin " + Folder / ("plugins/broken-" + Variant + ".ovp") + " was not loaded.\n";
    const auto Box = std::find_if(Boxes.begin(), Boxes.end(),
                                  [&](const TMessageRequest& R) { return R.Text.toStdString().rfind(Head, 0) == 0; });
    ASSERT_NE(Box, Boxes.end());
    EXPECT_EQ(Box->Kind, TMessageKind::mkWarning);
    EXPECT_NE(Box->Text.toStdString().find(C.Why), std::string::npos) << Box->Text.toStdString();
  }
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
