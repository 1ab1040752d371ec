// The uninstall worker: an installation and its removal leave the machine as
// it was, and what the information file cannot safely name is left alone.
#include "unbuild_thread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "build_thread.h"
#include "cp1252.h"
#include "desktop_types.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "installer_pack.h"
#include "installation_records.h"
#include "killed_child.h"
#include "new_file.h"
#include "reg_util.h"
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

  void Install(bool Written = false, const std::string& Folder = "") {
    if (!Written) WriteStandardInstallation(Sandbox, StandardInstallation(Sandbox));
    ASSERT_TRUE(RunInstaller(Sandbox, Folder)) << Boxes.Texts();
  }
  bool Uninstall(const std::string& Folder = "") {
    const std::string folder = Folder.empty() ? Sandbox.Install() : Folder;
    TUnbuildThread thread(folder, folder);
    thread.AddError = [this](const std::string& Message) { ErrorLog += "  " + Message + "\r\n"; };
    thread.FillInfo();
    RunToEnd(thread);
    return thread.Success;
  }
  // The machine holds Files and Registry again, but for the shared
  // uninstaller and the self-registering library's log.
  void ExpectAsBefore(std::map<std::string, std::string> Files, const std::string& Registry) const {
    auto after = Sandbox.Files();
    after.erase("windows/kipunin.exe");
    after.erase("self_register.log");
    Files.erase("windows/kipunin.exe");
    Files.erase("self_register.log");
    EXPECT_EQ(after, Files);
    EXPECT_EQ(Sandbox.Registry(), Registry);
  }
};

TEST_F(UninstallWorker, LeavesTheMachineAsItWas) {
  for (const bool seeded : {false, true}) {
    if (seeded) {
      // Folders holding another program's files stay.
      SeedSystem(Sandbox);
    } else {
      // Before any setup ran there is neither a System nor a programs
      // folder; those the installation makes go again.
      fs::remove(Sandbox.System());
      fs::remove(Sandbox.Programs());
    }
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
    for (const auto& entry : fs::directory_iterator(Sandbox.Root / "registry"))
      EXPECT_EQ(entry.path().extension().string(), ".reg") << entry.path().string();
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

namespace ornivel {
namespace {

// Installations into two folders, or twice into one, each undone once: the
// other program's association, counts and files come back whole. Also for
// folders whose names differ only in letter case, or only in characters
// outside code page 1252, which the registry's names fold together.
TEST_F(UninstallWorker, SeveralInstallationsEachUndoTheirOwnPart) {
  const struct {
    const char* What;
    std::vector<int> Installs, Uninstalls;  // 0: the first folder, 1: the second
  } cases[] = {
      {"two folders, the first removed first", {0, 1}, {0, 1}},
      {"two folders, the second removed first", {0, 1}, {1, 0}},
      {"one folder twice", {0, 0}, {0}},
  };
  SeedSystem(Sandbox);
  TRegistry(TRootKey::LocalMachine).OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true);
  GetProgramsFolder();
  WriteStandardInstallation(Sandbox, StandardInstallation(Sandbox));
  const std::vector<std::string> pairs[] = {
      {Sandbox.Install(), Sandbox.Root / "second/"},
      {Sandbox.Root / "Prog/", Sandbox.Root / "prog/"},
      {Sandbox.Root / "\xD0\xB6uk/", Sandbox.Root / "\xD1\x86uk/"},  // "жuk" and "цuk", UTF-8
  };
  auto files = Sandbox.Files();
  files.erase("windows/kipunin.exe");
  const std::string registry = Sandbox.Registry();
  for (const auto& folders : pairs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.What + (" into " + folders[1]));
      for (const int n : c.Installs) Install(true, folders[n]);
      const int last = c.Installs.back();
      EXPECT_EQ(RegText(TRootKey::ClassesRoot, "xyzfile\\shell\\open\\command", ""),
                "\"" + FileNameToCp1252(folders[last]) + "ornivel\" \"%1\"");
      for (std::size_t k = 0; k < c.Uninstalls.size(); ++k) {
        const int n = c.Uninstalls[k];
        ASSERT_TRUE(Uninstall(folders[n])) << Boxes.Texts();
        if (k + 1 < c.Uninstalls.size()) {
          // The one still installed keeps its association.
          const int other = c.Uninstalls[k + 1];
          EXPECT_EQ(RegText(TRootKey::ClassesRoot, ".xyz", ""), "xyzfile");
          EXPECT_EQ(RegText(TRootKey::ClassesRoot, "xyzfile\\shell\\open\\command", ""),
                    "\"" + FileNameToCp1252(folders[other]) + "ornivel\" \"%1\"");
          EXPECT_EQ(ReadFileToString(Sandbox.System() + "shared.so"), "shared library");
        }
      }
      EXPECT_EQ(ErrorLog, "");
      ExpectAsBefore(files, registry);
    }
  }
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// An information file naming files of the shared folders that this
// installation holds no count of (another installation's uninstaller,
// another program's counted library) deletes none of them.
TEST_F(UninstallWorker, SharedFoldersLoseOnlyWhatThisInstallationCounts) {
  Install();
  TRegistry machine(TRootKey::LocalMachine);
  ASSERT_TRUE(machine.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true));
  ASSERT_TRUE(machine.WriteInteger(Sandbox.System() + "other.so", 1));
  ASSERT_TRUE(WriteStringToFile(Sandbox.System() + "other.so", "other library"));
  TPVPList pairs = ReadPairList(ReadFileToString(Sandbox.Install() + "Uninst.kiu"));
  for (TPVP& pair : pairs)
    if (pair.Name == "Files") pair.Value += "x|$w/kipunin.exe|0|\ny|$s/other.so|1|\nz|$s|0|\n";
  WriteStringToFile(Sandbox.Install() + "Uninst.kiu", setup_writer::PairFileBytes(pairs));
  ASSERT_TRUE(Uninstall()) << Boxes.Texts();
  EXPECT_TRUE(fs::exists(Sandbox.Windows() + "kipunin.exe"));
  EXPECT_EQ(ReadFileToString(Sandbox.System() + "other.so"), "other library");
  EXPECT_EQ(RegText(TRootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                    Sandbox.System() + "other.so"),
            "1");
  EXPECT_FALSE(fs::exists(Sandbox.System() + "shared.so")) << "its own library goes";
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// An information file cut short, in a string or after a whole pair, is
// refused: nothing is removed, the file itself neither.
TEST_F(UninstallWorker, ACutInformationFileIsRefusedAndChangesNothing) {
  Install();
  const std::string whole = ReadFileToString(Sandbox.Install() + "Uninst.kiu");
  const TPVPList pairs = ReadPairList(whole);
  const std::string cuts[] = {whole.substr(0, whole.size() - 3),
                              setup_writer::PairFileBytes(TPVPList(pairs.begin(), pairs.end() - 1))};
  for (const std::string& cut : cuts) {
    WriteStringToFile(Sandbox.Install() + "Uninst.kiu", cut);
    const auto files = Sandbox.Files();
    const std::string registry = Sandbox.Registry();
    Boxes.Boxes.clear();
    EXPECT_FALSE(Uninstall());
    EXPECT_EQ(Boxes.Texts(), "Error: File is not a valid install file\n");
    EXPECT_EQ(Sandbox.Files(), files);
    EXPECT_EQ(Sandbox.Registry(), registry);
  }
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// An installation whose records are named by its folder's text alone, as
// earlier installers named them, is undone as wholly.
TEST_F(UninstallWorker, RecordsUnderTheFoldersTextAloneAreUndoneToo) {
  SeedSystem(Sandbox);
  GetProgramsFolder();
  WriteStandardInstallation(Sandbox, StandardInstallation(Sandbox));
  auto files = Sandbox.Files();
  const std::string registry = Sandbox.Registry();
  Install(true);
  const std::string name = InstallationName(Sandbox.Install());
  const std::string earlier = FileNameToCp1252(Sandbox.Install().substr(0, Sandbox.Install().size() - 1));
  TRegistry classes(TRootKey::ClassesRoot);
  for (const char* key : {".xyz", "xyzfile"}) {
    MoveKeyTree(classes, std::string("Backups\\") + key + "\\" + name, std::string("Backups\\") + key + "\\" + earlier);
    ASSERT_TRUE(classes.OpenKey(std::string("\\") + key, false));
    ASSERT_TRUE(classes.WriteString(kInstallationValue, earlier));
    classes.CloseKey();
  }
  TRegistry machine(TRootKey::LocalMachine);
  MoveKeyTree(machine, std::string(kCountedKey) + "\\" + name, std::string(kCountedKey) + "\\" + earlier);
  ASSERT_TRUE(Uninstall()) << Boxes.Texts();
  ExpectAsBefore(files, registry);
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// Two installations of one desktop identity (one group, one name) in two
// folders, removed in either order: the one that stays keeps the group's
// entries, the type's package and icon and its default, and after both the
// other program's default comes back exactly.
TEST_F(UninstallWorker, TwoInstallationsOnOneDesktopEachUndoTheirOwnPart) {
  SeedSystem(Sandbox);
  ASSERT_TRUE(WriteStringToFile(Sandbox.Root / "config/mimeapps.list",
                                "[Default Applications]\ntext/plain=viewer.desktop\n"
                                "application/x-xyz-document=other.desktop\n"));
  GetProgramsFolder();
  // The type's icon is a picture the installation carries.
  TInstallation installation = StandardInstallation(Sandbox);
  installation.Set("Files", installation.Get("Files") + "C:\\build\\type.png|$i|0|\n");
  installation.Contents.push_back(installer_pack::PackIcon());
  installation.Set("Assns", "xyz|XYZ Document|\"$i/ornivel\" \"%1\"|$i/type.png\n");
  WriteStandardInstallation(Sandbox, installation);
  const std::string icon = Sandbox.Root / "data/icons/hicolor/48x48/mimetypes/application-x-xyz-document.png";
  const std::string folders[] = {Sandbox.Install(), Sandbox.Root / "second/"};
  const std::string group = Sandbox.Programs() + "Ornivel/";
  const auto files = Sandbox.Files();
  const std::string registry = Sandbox.Registry();
  for (const auto& [first, stays] : {std::pair{0, 1}, std::pair{1, 0}}) {
    SCOPED_TRACE(folders[first] + " removed first");
    for (const std::string& folder : folders) Install(true, folder);
    ASSERT_TRUE(Uninstall(folders[first])) << Boxes.Texts();
    const std::string i = folders[stays];
    EXPECT_NE(ReadFileToString(group + "Ornivel.desktop").find("\nExec=" + i + "ornivel %f\n"), std::string::npos);
    EXPECT_NE(ReadFileToString(group + "Uninstall.desktop").find(" " + i + "Uninst.kiu\n"), std::string::npos);
    EXPECT_NE(ReadFileToString(group + "Readme.desktop").find("\nURL=file://" + i + "doc/readme.txt\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(group + "Web site.url"));
    EXPECT_EQ(DefaultApplication("application/x-xyz-document"), "Ornivel-Ornivel.desktop");
    EXPECT_TRUE(fs::exists(Sandbox.Root / "data/mime/packages/x-xyz-document.xml"));
    EXPECT_EQ(ReadFileToString(icon), installer_pack::PackIcon());
    ASSERT_TRUE(Uninstall(i)) << Boxes.Texts();
    EXPECT_EQ(ReadFileToString(Sandbox.Root / "config/mimeapps.list"),
              "[Default Applications]\ntext/plain=viewer.desktop\napplication/x-xyz-document=other.desktop\n");
    ExpectAsBefore(files, registry);
  }
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// A link planted at the list of default applications is replaced when the
// uninstaller puts the earlier default back; the file it leads to keeps its
// bytes.
TEST_F(UninstallWorker, APlantedLinkIsReplacedNeverWrittenThrough) {
  SeedSystem(Sandbox);
  GetProgramsFolder();
  Install();
  const std::string victim = Sandbox.Root / "victim", list = Sandbox.Root / "config/mimeapps.list";
  const std::string bytes =
      "[Default Applications]\ntext/plain=viewer.desktop\napplication/x-xyz-document=Ornivel-Ornivel.desktop\n";
  ASSERT_TRUE(WriteStringToFile(victim, bytes));
  ASSERT_EQ(::unlink(list.c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), list.c_str()), 0);
  ASSERT_TRUE(Uninstall()) << Boxes.Texts();
  EXPECT_EQ(ReadFileToString(victim), bytes);
  EXPECT_FALSE(fs::is_symlink(list));
  // Nothing is read through the link: the list it replaces is empty.
  EXPECT_EQ(ReadFileToString(list).find("viewer.desktop"), std::string::npos);
}

// A link on the way to an installed file (at its name or at its folder)
// that leads out of the installation's folders refuses the uninstall, and
// the box names the link.
TEST_F(UninstallWorker, ALinkLeadingOutIsNamedInTheRefusal) {
  const struct {
    const char* What;
    std::string Link, Refused;  // below the installation folder
  } cases[] = {
      {"at a file", "ornivel", "ornivel"},
      {"at a folder", "doc", "doc/readme.txt"},
  };
  fs::create_directories(Sandbox.Root / "victim");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Install();
    const std::string link = Sandbox.Install() + c.Link;
    fs::remove_all(link);
    ASSERT_EQ(::symlink((Sandbox.Root / "victim").c_str(), link.c_str()), 0);
    Boxes.Boxes.clear();
    EXPECT_FALSE(Uninstall());
    EXPECT_EQ(Boxes.Texts(), "Error: A file of the list would go outside the installation's folders through the link " +
                                 link + ": " + Sandbox.Install() + c.Refused + "\n");
    ::unlink(link.c_str());
  }
}

// Files a killed installer left half written, hidden beside the names it
// wrote (the shared uninstaller, a web shortcut of the group), go with the
// next uninstall: the group's folder goes too.
TEST_F(UninstallWorker, HalfWrittenFilesOfAKilledInstallerGo) {
  GetProgramsFolder();
  Install();
  const std::string group = Sandbox.Programs() + "Ornivel/";
  for (const std::string& file : {Sandbox.Windows() + "kipunin.exe", group + "Web site.url"})
    ASSERT_TRUE(RunKilledMidway([&](const std::function<void()>& Kill) {
      PlaceNewFile(file, "half", 0644, [&](int) {
        Kill();
        return true;
      });
    }));
  ASSERT_TRUE(Uninstall()) << Boxes.Texts();
  EXPECT_FALSE(fs::exists(group));
  std::vector<std::string> windows;
  for (const auto& entry : fs::directory_iterator(Sandbox.Windows())) windows.push_back(entry.path().filename());
  EXPECT_EQ(windows, std::vector<std::string>{"kipunin.exe"});
}

}  // namespace
}  // namespace ornivel
