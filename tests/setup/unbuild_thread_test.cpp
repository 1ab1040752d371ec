// The uninstall worker: an installation and its removal leave the machine as
// it was, and what the information file cannot safely name is left alone.
#include "unbuild_thread.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "build_thread.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "registry_store.h"
#include "setup_writer.h"
#include "shortcut.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;

class UninstallWorker : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;
  std::string ErrorLog;

  void Install(bool Written = false) {
    if (!Written) WriteStandardInstallation(Sandbox, StandardInstallation(Sandbox));
    TBuildThread thread(Sandbox.Source(), "");
    thread.FillInfo();
    RunToEnd(thread);
    ASSERT_TRUE(thread.Success) << Boxes.Texts();
  }
  bool Uninstall() {
    TUnbuildThread thread(Sandbox.Install(), Sandbox.Install());
    thread.AddError = [this](const std::string& Message) { ErrorLog += "  " + Message + "\r\n"; };
    thread.FillInfo();
    RunToEnd(thread);
    return thread.Success;
  }
};

TEST_F(UninstallWorker, LeavesTheMachineAsItWas) {
  for (const bool seeded : {false, true}) {
    if (seeded) SeedSystem(Sandbox);
    // Every system has the keys of the uninstall entries and the counts.
    TRegistry(TRootKey::LocalMachine).OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true);
    TRegistry(TRootKey::LocalMachine).OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true);
    GetProgramsFolder();
    WriteStandardInstallation(Sandbox, StandardInstallation(Sandbox));
    auto files = Sandbox.Files();
    const std::string registry = Sandbox.Registry();
    Install(true);
    ASSERT_TRUE(Uninstall()) << Boxes.Texts();
    EXPECT_EQ(Boxes.Texts(), "");
    EXPECT_EQ(ErrorLog, "");
    auto after = Sandbox.Files();
    // The uninstaller stays for other installations; the test library's log
    // tells that it was registered.
    EXPECT_EQ(after.erase("windows/kipunin.exe"), 1u);
    EXPECT_EQ(after.erase("self_register.log"), 1u);
    files.erase("windows/kipunin.exe");
    files.erase("self_register.log");
    EXPECT_EQ(after, files) << "seeded " << seeded;
    EXPECT_EQ(Sandbox.Registry(), registry) << "seeded " << seeded;
  }
}

TEST_F(UninstallWorker, LeftoversKeepTheFolderAndAreLogged) {
  Install();
  WriteStringToFile(Sandbox.Install() + "doc/notes.txt", "mine");
  ASSERT_TRUE(Uninstall()) << Boxes.Texts();
  EXPECT_EQ(ErrorLog, "  Could not remove directory " + Sandbox.Install() + "\r\n");
  EXPECT_EQ(ReadFileToString(Sandbox.Install() + "doc/notes.txt"), "mine");
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "ornivel"));
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "Uninst.kiu"));
}

TEST_F(UninstallWorker, KeysOfNoNameTouchNothingElse) {
  SeedSystem(Sandbox);
  fs::create_directories(Sandbox.Install());
  WriteStringToFile(Sandbox.Install() + "Uninst.kiu",
                    setup_writer::PairFileBytes({{"FileType", "Kipwell Uninstall Information"},
                                                 {"Flags", "\x0b"},
                                                 {"SoftwareKey", " \\ "},
                                                 {"UninstallKey", "\\"},
                                                 {"RegKeys", std::string("\0Sub|", 5)},
                                                 {"RegValues", std::string("\0\1Kept|\4\0\0\0\1", 11)},
                                                 {"AppName", "Nothing"},
                                                 {"Group", "Nothing"}}));
  const std::string registry = Sandbox.Registry();
  ASSERT_TRUE(Uninstall()) << Boxes.Texts();
  EXPECT_EQ(Sandbox.Registry(), registry);
  EXPECT_FALSE(fs::exists(Sandbox.Install()));
}

TEST_F(UninstallWorker, AnotherFileTypeRemovesNothing) {
  Install();
  WriteStringToFile(Sandbox.Install() + "Uninst.kiu", setup_writer::PairFileBytes({{"FileType", "Kipweller Config"}}));
  const auto files = Sandbox.Files();
  const std::string registry = Sandbox.Registry();
  EXPECT_FALSE(Uninstall());
  EXPECT_EQ(Boxes.Texts(), "Error: File is not a valid install file\n");
  EXPECT_EQ(Sandbox.Files(), files);
  EXPECT_EQ(Sandbox.Registry(), registry);
}

TEST_F(UninstallWorker, ABadListRemovesNothingAndSaysWhy) {
  Install();
  TPVPList pairs = ReadPairList(ReadFileToString(Sandbox.Install() + "Uninst.kiu"));
  for (TPVP& pair : pairs)
    if (pair.Name == "Files") pair.Value += "x|/etc/passwd|0|\n";
  WriteStringToFile(Sandbox.Install() + "Uninst.kiu", setup_writer::PairFileBytes(pairs));
  const auto files = Sandbox.Files();
  const std::string registry = Sandbox.Registry();
  EXPECT_FALSE(Uninstall());
  EXPECT_EQ(Boxes.Texts(), "Error: A file of the list would go outside the installation's folders: /etc/passwd\n");
  EXPECT_EQ(Sandbox.Files(), files);
  EXPECT_EQ(Sandbox.Registry(), registry);
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

TEST_F(UninstallWorker, RemovesTheListedKeysWhateverFlagsBit1Says) {
  Install();
  TPVPList pairs = ReadPairList(ReadFileToString(Sandbox.Install() + "Uninst.kiu"));
  for (TPVP& pair : pairs)
    if (pair.Name == "Flags") pair.Value = std::string(1, char(1 | 8));
  WriteStringToFile(Sandbox.Install() + "Uninst.kiu", setup_writer::PairFileBytes(pairs));
  ASSERT_TRUE(Uninstall()) << Boxes.Texts();
  EXPECT_FALSE(TRegistry(TRootKey::CurrentUser).KeyExists("\\Software\\Ornivel"));
  EXPECT_FALSE(TRegistry(TRootKey::ClassesRoot).KeyExists("\\xyzfile"));
}

TEST_F(UninstallWorker, CutInformationFilesGiveABoxNeverACrash) {
  Install();
  const std::string whole = ReadFileToString(Sandbox.Install() + "Uninst.kiu");
  for (std::size_t cut = 0; cut < whole.size(); cut += 41) {
    WriteStringToFile(Sandbox.Install() + "Uninst.kiu", whole.substr(0, cut));
    Boxes.Boxes.clear();
    const bool done = Uninstall();
    EXPECT_TRUE(done || !Boxes.Boxes.empty()) << cut;
    if (done) break;
  }
}

}  // namespace
}  // namespace ornivel
