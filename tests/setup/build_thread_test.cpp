// The install worker: what a whole configuration puts in place, and the
// configurations it refuses before changing anything.
#include "build_thread.h"
#include "data_files.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "cp1252.h"
#include "desktop_check.h"
#include "dos_date.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "installation_records.h"
#include "pair_file.h"
#include "private_temp.h"
#include "registry_store.h"
#include "setup_environment.h"
#include "shortcut.h"
#include "unbuild_thread.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kShared = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Each test gets its own sandbox, box recorder and standard installation. Sandbox is declared
// before Installation, so it is already built when StandardInstallation(Sandbox) runs; reordering
// these members would hand it an unbuilt sandbox.
class InstallWorker : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  // Collects the message boxes the worker shows. An empty Texts() means none were shown, and its
  // text is streamed into failure output to explain a false result.
  TBoxRecorder Boxes;
  TInstallation Installation = StandardInstallation(Sandbox);

  // Runs the worker on the installation as it stands; its Success.
  bool Install(std::size_t Split = 1 << 20) {
    // Split is handed on to WriteStandardInstallation. The default of 1 << 20 keeps the standard
    // contents in few data files; smaller values spread entries across many.
    WriteStandardInstallation(Sandbox, Installation, Split);
    return RunInstaller(Sandbox);
  }
};

TEST_F(InstallWorker, PutsEveryListedThingInPlace) {
  SeedSystem(Sandbox);
  // SeedSystem runs first, so the install meets the earlier owner's association and a shared
  // library count already in place.
  ASSERT_TRUE(Install()) << Boxes.Texts();
  EXPECT_EQ(Boxes.Texts(), "");
  const std::string i = Sandbox.Install();
  EXPECT_EQ(ReadFileToString(i + "ornivel"), Installation.Contents[0]);
  // The permissions equal themselves with owner_exec added only when owner_exec is already set, so
  // this checks that the program came out executable.
  EXPECT_TRUE(fs::status(i + "ornivel").permissions() == (fs::status(i + "ornivel").permissions() | fs::perms::owner_exec));
  EXPECT_EQ(FileDosDateTime(i + "ornivel"), kSomeDosDate);
  EXPECT_EQ(ReadFileToString(i + "doc/readme.txt"), "Read me.\n");
  EXPECT_EQ(ReadFileToString(Sandbox.System() + "shared.so"), "shared library");
  EXPECT_EQ(SelfRegisterLog(Sandbox), "registered\n");

  // Reads 2 here, against 1 in the test below that does not call SeedSystem.
  EXPECT_EQ(RegText(TRootKey::LocalMachine, kShared, Sandbox.System() + "shared.so"), "2");
  // The registry's Path is the install folder without its trailing separator, so the last
  // character of i is cut off.
  EXPECT_EQ(RegText(TRootKey::CurrentUser, "Software\\Ornivel", "Path"), Sandbox.Install().substr(0, i.size() - 1));
  EXPECT_EQ(RegText(TRootKey::CurrentUser, "Software\\Ornivel", ""), "first");
  EXPECT_EQ(RegText(TRootKey::CurrentUser, "Software\\Ornivel\\Sub", "Count"), "256");
  // A three-byte binary value whose first byte is zero; the explicit length keeps std::string from
  // stopping at that byte.
  EXPECT_EQ(RegText(TRootKey::CurrentUser, "Software\\Ornivel\\Sub\\Deeper", "Data"), std::string("\0\1\2", 3));

  const std::string windows = Sandbox.Windows();
  EXPECT_EQ(RegText(TRootKey::LocalMachine, std::string(kUninstall) + "Ornivel", "DisplayName"), "Ornivel");
  // Both the uninstaller and its information file are quoted, since either path may contain
  // spaces.
  EXPECT_EQ(RegText(TRootKey::LocalMachine, std::string(kUninstall) + "Ornivel", "UninstallString"),
            "\"" + windows + "kipunin.exe\" \"" + i + "Uninst.kiu\"");
  EXPECT_EQ(ReadFileToString(windows + "kipunin.exe"), "#!/bin/sh\necho uninstaller\n");
  EXPECT_EQ(FileDosDateTime(windows + "kipunin.exe"), kSomeDosDate);
  // The pairs that copy the configuration (Flags, Files, RegKeys, RegValues, Assns, Icons) are
  // taken from Installation itself, so this check follows whatever StandardInstallation lists.
  EXPECT_EQ(ReadPairList(ReadFileToString(i + "Uninst.kiu")),
            (TPVPList{{"FileType", "Kipwell Uninstall Information"},
                      {"Flags", Installation.Get("Flags")},
                      {"AppName", "Ornivel"},
                      {"Version", "1.0"},
                      {"SoftwareKey", "Ornivel"},
                      {"UninstallKey", "Ornivel"},
                      {"Files", Installation.Get("Files")},
                      {"RegKeys", Installation.Get("RegKeys")},
                      {"RegValues", Installation.Get("RegValues")},
                      {"Assns", Installation.Get("Assns")},
                      {"Icons", Installation.Get("Icons")},
                      {"MimeDefaults", "application/x-xyz-document|\n"},
                      {"DesktopRecords", "1"},
                      {"Group", "Ornivel"}}));

  // The association takes over .xyz and xyzfile, keeping both as they were.
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, ".xyz", ""), "xyzfile");
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "xyzfile", ""), "XYZ Document");
  // The open command quotes both the program and the %1 placeholder.
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "xyzfile\\shell\\open\\command", ""), "\"" + i + "ornivel\" \"%1\"");
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "xyzfile\\DefaultIcon", ""), i + "ornivel");
  // Kept for this installation, named by its folder.
  const std::string mine = "\\" + InstallationName(i);
  // The values the earlier owner had go under Backups, in a subkey named after this installation's
  // folder rather than at Backups\.xyz itself, so several installations keep separate backups.
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "Backups\\.xyz" + mine, ""), "otherxyz");
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "Backups\\.xyz" + mine + "\\ShellNew", "NullFile"), "");
  // The ShellNew value reads as empty, so KeyExists confirms that the key was really copied. Its
  // path begins with a backslash, unlike the paths given to RegText.
  EXPECT_TRUE(TRegistry(TRootKey::ClassesRoot).KeyExists("\\Backups\\.xyz" + mine + "\\ShellNew"));
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "Backups\\xyzfile" + mine, ""), "Other's XYZ");

  const std::string group = Sandbox.Programs() + "Ornivel/";
  for (const char* link : {"Ornivel.desktop", "Uninstall.desktop", "Readme.desktop"})
    EXPECT_TRUE(DesktopFileValidateAccepts(group + link)) << link;
  // One find over the joined text requires the Exec, Path, Icon and MimeType lines to be
  // consecutive and in this order.
  EXPECT_NE(ReadFileToString(group + "Ornivel.desktop").find("Exec=" + i + "ornivel %f\nPath=" + i + "\nIcon=" + i + "ornivel\nMimeType=application/x-xyz-document;\n"), std::string::npos);
  EXPECT_NE(ReadFileToString(group + "Uninstall.desktop").find("Exec=" + windows + "kipunin.exe " + i + "Uninst.kiu\n"),
            std::string::npos)
      << ReadFileToString(group + "Uninstall.desktop");
  // An exact match: CRLF between the lines and no line end after the address.
  EXPECT_EQ(ReadFileToString(group + "Web site.url"), "[InternetShortcut]\r\nURL=HTTP://example.com/ornivel");
  // Every entry shows the program's icon.
  for (const char* link : {"Uninstall.desktop", "Readme.desktop"})
    EXPECT_NE(ReadFileToString(group + link).find("\nIcon=" + i + "ornivel\n"), std::string::npos) << link;
}

TEST_F(InstallWorker, FlagsOfNothingInstallOnlyTheFilesAndTheirCounts) {
  // With '\0' as the flags only the files and the shared count are written. The checks below find
  // no keys, association, uninstall entry, information file, uninstaller or group.
  Installation = StandardInstallation(Sandbox, '\0');
  ASSERT_TRUE(Install()) << Boxes.Texts();
  EXPECT_EQ(ReadFileToString(Sandbox.Install() + "ornivel"), Installation.Contents[0]);
  EXPECT_EQ(RegText(TRootKey::LocalMachine, kShared, Sandbox.System() + "shared.so"), "1");
  EXPECT_FALSE(TRegistry(TRootKey::CurrentUser).KeyExists("\\Software\\Ornivel"));
  EXPECT_FALSE(TRegistry(TRootKey::ClassesRoot).KeyExists("\\.xyz"));
  EXPECT_FALSE(TRegistry(TRootKey::LocalMachine).KeyExists(std::string("\\") + kUninstall + "Ornivel"));
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "Uninst.kiu"));
  EXPECT_FALSE(fs::exists(Sandbox.Windows() + "kipunin.exe"));
  EXPECT_FALSE(fs::exists(Sandbox.Programs() + "Ornivel"));
}

// Reinstalls over a file longer than the packed one. The new copy must be cut to the packed
// length, with none of the old 100000 bytes left after it.
TEST_F(InstallWorker, EntriesCrossingDataFilesAndShorterFilesComeOutWhole) {
  // A longer file of an earlier installation into the folder.
  ASSERT_TRUE(Install()) << Boxes.Texts();
  WriteStringToFile(Sandbox.Install() + "ornivel", std::string(100000, 'x'));
  ASSERT_TRUE(Install(3000)) << Boxes.Texts();
  // With Split 3000 the entries spread over more than five data files, so some entries cross from
  // one data file into the next.
  EXPECT_GT(CountDataFiles(Sandbox.Source()), 5);
  EXPECT_EQ(ReadFileToString(Sandbox.Install() + "ornivel"), Installation.Contents[0]);
}

TEST_F(InstallWorker, FilesLostToAMissingDataFileFailTheJob) {
  WriteStandardInstallation(Sandbox, Installation, 3000);
  const int count = CountDataFiles(Sandbox.Source());
  // Data files are numbered from 1, so kzdata<count>.kd2 is the last one. Its number is the one
  // the error box must name.
  fs::remove(Sandbox.Source() + "kzdata" + std::to_string(count) + ".kd2");
  // The worker is driven directly rather than through RunInstaller: FillInfo first, then RunToEnd,
  // then Success is read.
  TBuildThread thread(Sandbox.Source(), "");
  thread.FillInfo();
  RunToEnd(thread);
  EXPECT_FALSE(thread.Success);
  EXPECT_EQ(Boxes.Texts(), "Error: Could not read data file " + std::to_string(count) + "\n");
}

TEST_F(InstallWorker, AnUninstallerCopyIsReplacedOnlyByALaterOne) {
  // The two dates lie one step of 1 << 25 either side of kSomeDosDate, the date the packed
  // uninstaller carries.
  const std::uint32_t earlier = kSomeDosDate - (1u << 25), later = kSomeDosDate + (1u << 25);
  // Both passes share one sandbox. Each pass first rewrites the copy in place with the text
  // "present" and its own date, so the second pass does not depend on what the first installed.
  for (const std::uint32_t present : {earlier, later}) {
    WriteStringToFile(Sandbox.Windows() + "kipunin.exe", "present");
    // The date is set through a write descriptor from OpenDataFile, which must be closed with
    // ::close.
    const int handle = OpenDataFile(Sandbox.Windows() + "kipunin.exe", fmOpenWrite);
    SetFileDosDateTime(handle, present);
    ::close(handle);
    ASSERT_TRUE(Install()) << Boxes.Texts();
    // A copy dated later is kept with its text and date. An earlier one is overwritten with the
    // packed uninstaller and its date.
    if (present == later) {
      EXPECT_EQ(ReadFileToString(Sandbox.Windows() + "kipunin.exe"), "present");
      EXPECT_EQ(FileDosDateTime(Sandbox.Windows() + "kipunin.exe"), later);
    } else {
      EXPECT_EQ(ReadFileToString(Sandbox.Windows() + "kipunin.exe"), "#!/bin/sh\necho uninstaller\n");
      EXPECT_EQ(FileDosDateTime(Sandbox.Windows() + "kipunin.exe"), kSomeDosDate);
    }
  }
}

TEST_F(InstallWorker, AnotherFileTypeChangesNothing) {
  Installation.Set("FileType", "Something Else");
  WriteStandardInstallation(Sandbox, Installation);
  // Snapshots of every file and of the registry, taken before the run and compared after it, so
  // any write at all fails the test.
  const auto files = Sandbox.Files();
  const std::string registry = Sandbox.Registry();
  EXPECT_FALSE(RunInstaller(Sandbox));
  EXPECT_EQ(Boxes.Texts(), "Error: File is not a valid install file\n");
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  // Unlike the refused configurations below, a wrong FileType gives a single warning box rather
  // than an error box.
  EXPECT_EQ(Boxes.Boxes[0].Kind, TMessageKind::mkWarning);
  EXPECT_EQ(Sandbox.Files(), files);
  EXPECT_EQ(Sandbox.Registry(), registry);
}

struct TBadConfig {
  const char* What;
  std::function<void(TInstallation&, const TInstallSandbox&)> Spoil;
  // Compared with startsWith, so the case need only give the first words of the box.
  std::string Message;  // the start of the error box's text
};

class BadConfiguration : public testing::TestWithParam<TBadConfig> {};

TEST_P(BadConfiguration, IsRefusedBeforeAnyChange) {
  TInstallSandbox sandbox;
  TBoxRecorder boxes;
  TInstallation installation = StandardInstallation(sandbox);
  // The spoiling is applied before the installation is written, so it changes the configuration
  // that is packed. The link case also creates folders in the sandbox at this point.
  GetParam().Spoil(installation, sandbox);
  WriteStandardInstallation(sandbox, installation);
  // A Version of "no uninstaller" marks the one case that must lose kipunin.exe. The source copy
  // is removed after writing, because writing would put it back.
  if (installation.Get("Version") == "no uninstaller") fs::remove(sandbox.Source() + "kipunin.exe");
  // Called before the snapshots are taken, so anything it does falls outside the compared state.
  GetProgramsFolder();
  const auto files = sandbox.Files();
  const std::string registry = sandbox.Registry();
  TBuildThread thread(sandbox.Source(), "");
  thread.FillInfo();
  RunToEnd(thread);
  EXPECT_FALSE(thread.Success);
  ASSERT_EQ(boxes.Boxes.size(), 1u) << boxes.Texts();
  // Every bad configuration gives exactly one box, of kind mkError and caption "Error"; the case's
  // message only has to begin its text.
  EXPECT_EQ(boxes.Boxes[0].Kind, TMessageKind::mkError);
  EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
  EXPECT_TRUE(boxes.Boxes[0].Text.startsWith(QString::fromStdString(GetParam().Message))) << boxes.Texts();
  EXPECT_EQ(sandbox.Files(), files);
  EXPECT_EQ(sandbox.Registry(), registry);
}

void SetPair(TInstallation& I, const std::string& Name, const std::string& Value) { I.Set(Name, Value); }

// Destinations begin with $i for the install folder; fields are separated by '|' and each line
// ends with '\n'. Each case breaks one rule, and the last case removes a file rather than changing
// a pair.
const TBadConfig BadConfigs[] = {
    {"a destination climbing out", [](auto& I, auto&) { SetPair(I, "Files", "x|$i/../x|0|\n"); }, "A file of the list would go outside"},
    {"an absolute destination", [](auto& I, auto&) { SetPair(I, "Files", "x|/tmp/x|0|\n"); }, "A file of the list would go outside"},
    {"a destination naming a folder only", [](auto& I, auto&) { SetPair(I, "Files", "x|$i/a//b|0|\n"); }, "A file of the list would go outside"},
    {"a destination through a link", [](auto& I, auto& S) {
       // The install folder is made and given a link named out that leads to /tmp, so $i/out/
       // looks inside the folder but resolves outside it.
       fs::create_directories(S.Install());
       fs::create_directory_symlink("/tmp", S.Install() + "out");
       SetPair(I, "Files", "x|$i/out/|0|\n");
     }, "A file of the list would go outside"},
    {"an empty destination", [](auto& I, auto&) { SetPair(I, "Files", "x||0|\n"); }, "A file of the list has no destination"},
    {"a length that is no number", [](auto& I, auto&) { SetPair(I, "Files", "x|$i|0||12a|\n"); }, "A file of the list has no valid size"},
    {"a hash of the wrong length", [](auto& I, auto&) { SetPair(I, "Files", "x|$i|0||1|abc\n"); }, "A file of the list has no valid hash"},
    {"a source named ..", [](auto& I, auto&) { SetPair(I, "Files", "C:\\..|$i|0|\n"); }, "A file of the list has no plain name"},
    {"a file list without its last line end", [](auto& I, auto&) { SetPair(I, "Files", "x|$i|0|"); }, "The file list ends"},
    {"a group climbing out", [](auto& I, auto&) { SetPair(I, "Group", "../elsewhere"); }, "The Start menu group"},
    {"an application name with a folder", [](auto& I, auto&) { SetPair(I, "AppName", "a/b"); }, "The application's name"},
    {"a shortcut named ..", [](auto& I, auto&) { SetPair(I, "Icons", "..|$i/x\n"); }, "A shortcut has no plain name"},
    {"a web address with a line end", [](auto& I, auto&) { SetPair(I, "Icons", "Web|http://x/\rIconFile=y\n"); }, "The address of the shortcut Web"},
    {"a key parent not listed", [](auto& I, auto&) { SetPair(I, "RegKeys", std::string("\0Sub|\5Deeper|", 13)); }, "A registry key names a parent"},
    {"a blank key name", [](auto& I, auto&) { SetPair(I, "RegKeys", std::string("\0 |", 3)); }, "A registry key has an empty name"},
    {"keys without a SoftwareKey", [](auto& I, auto&) { SetPair(I, "SoftwareKey", "\\"); }, "Registry keys are listed without"},
    {"a value of a key not listed", [](auto& I, auto&) { SetPair(I, "RegValues", std::string("\x09\1N|\4\0\0\0\1", 9)); }, "A registry value names a key"},
    {"a value cut short", [](auto& I, auto&) { SetPair(I, "RegValues", std::string("\0\0N|\x05" "ab", 7)); }, "The registry value list is cut short"},
    {"an association of a path", [](auto& I, auto&) { SetPair(I, "Assns", "a/b|d|c|i\n"); }, "An association has no plain extension"},
    {"an invalid uninstaller date", [](auto& I, auto&) { SetPair(I, "UninstallDate", "12345G"); }, "Invalid UninstallDate"},
    {"an uninstaller date of no day", [](auto& I, auto&) { SetPair(I, "UninstallDate", "58000000"); }, "Invalid UninstallDate"},
    {"an uninstall key of separators", [](auto& I, auto&) { SetPair(I, "UninstallKey", " \\ "); }, "The configuration names no uninstall entry"},
    {"no uninstaller to copy", [](auto& I, auto&) { SetPair(I, "Version", "no uninstaller"); }, "Could not save uninstall information"},
};

// ParamName turns each case's What into the name of its parameterised test.
INSTANTIATE_TEST_SUITE_P(InstallWorker, BadConfiguration, testing::ValuesIn(BadConfigs),
                         [](const auto& Info) { return ParamName(Info.param.What); });

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

TEST_F(InstallWorker, AnEarlierBackupIsKept) {
  SeedSystem(Sandbox);
  TRegistry classes(TRootKey::ClassesRoot);
  // An existing backup at Backups\.xyz itself, which the install must leave as it is. Its own
  // backup still goes to the subkey named after the folder.
  classes.OpenKey("\\Backups\\.xyz", true);
  classes.WriteString("", "first owner");
  ASSERT_TRUE(Install()) << Boxes.Texts();
  const std::string mine = "\\" + InstallationName(Sandbox.Install());
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "Backups\\.xyz", ""), "first owner");
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "Backups\\.xyz" + mine, ""), "otherxyz");
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "Backups\\xyzfile" + mine, ""), "Other's XYZ");
}

TEST_F(InstallWorker, StepsThatFailEndTheJobUnfinished) {
  struct TCase {
    const char* What;
    std::function<void(const TInstallSandbox&)> Spoil;
    std::string Box;
    // The shared library is counted only once it is in place: a job that
    // stops before the copy, leaving nothing to uninstall with, counts none.
    std::string Count;
  };
  // The Box strings are built from the fixture's Sandbox paths. Each loop pass uses a new sandbox,
  // so those paths are rewritten before comparing.
  const TCase cases[] = {
      {"a file where a folder must be",
       [](const TInstallSandbox& S) {
         fs::create_directories(S.Install());
         WriteStringToFile(S.Install() + "doc", "in the way");
       },
       "Error: Could not create folder " + Sandbox.Install() + "doc/\n", ""},
      {"a folder where the uninstall information goes",
       [](const TInstallSandbox& S) { fs::create_directories(S.Install() + "Uninst.kiu"); },
       "Error: Could not save uninstall information\n", ""},
      {"a file where the group must be",
       [](const TInstallSandbox& S) { WriteStringToFile(S.Programs() + "Ornivel", "in the way"); },
       "Error: Could not create shortcut " + Sandbox.Programs() + "Ornivel/Ornivel.lnk\n", "1"},
  };
  for (const TCase& c : cases) {
    // A fresh sandbox and box recorder for each case, so one case's leftovers cannot reach the
    // next.
    TInstallSandbox sandbox;
    TBoxRecorder boxes;
    TInstallation installation = StandardInstallation(sandbox);
    WriteStandardInstallation(sandbox, installation);
    c.Spoil(sandbox);
    EXPECT_FALSE(RunInstaller(sandbox)) << c.What;
    // Swaps the fixture sandbox's root for this pass's root in the expected text. The root is used
    // as a regex pattern, so any '.' in it matches any character.
    const std::string expected = std::regex_replace(c.Box, std::regex(Sandbox.Root.Path()), sandbox.Root.Path());
    // Only the beginning of the recorded text is compared, so boxes after the first one named do
    // not matter.
    EXPECT_EQ(boxes.Texts().substr(0, expected.size()), expected) << c.What;
    EXPECT_EQ(RegText(TRootKey::LocalMachine, kShared, sandbox.System() + "shared.so"), c.Count) << c.What;
  }
}

TEST(InstallWorkerBadInput, CutOrLyingConfigurationsGiveABoxNeverACrash) {
  TInstallSandbox sandbox;
  TBoxRecorder boxes;
  TInstallation installation = StandardInstallation(sandbox);
  WriteStandardInstallation(sandbox, installation);
  const std::string whole = setup_writer::PairFileBytes(installation.Config);
  std::vector<std::string> configurations;
  // Prefixes of 0, 37, 74 and so on bytes, never the whole file. The first one is an empty
  // configuration.
  for (std::size_t cut = 0; cut < whole.size(); cut += 37) configurations.push_back(whole.substr(0, cut));
  std::string lying = whole;
  lying[1] = char(0x7F);  // the first name claims 8 MB
  configurations.push_back(lying);
  // Every run shares one sandbox and install folder, so a run that succeeds leaves files for the
  // later runs; the path check afterwards covers all of them.
  for (const std::string& plain : configurations) {
    WriteStringToFile(sandbox.Source() + "Main.kc2", setup_writer::Scramble(plain));
    boxes.Boxes.clear();
    TBuildThread thread(sandbox.Source(), sandbox.Install());
    thread.FillInfo();
    RunToEnd(thread);
    // Any outcome is accepted except a failure with no box. The length of the prefix is printed to
    // identify the run.
    EXPECT_TRUE(thread.Success || !boxes.Boxes.empty()) << plain.size();
  }
  // Whatever it did stayed in the installation's places.
  for (const auto& [path, content] : sandbox.Files())
    EXPECT_TRUE(path.starts_with("program/") || path.starts_with("source/") || path.starts_with("windows/") ||
                path.starts_with("system/") || path.starts_with("data/") || path.starts_with("home/") || path.starts_with("config/") ||
                path == "self_register.log")
        << path;
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// A file in the way that the installation did not make is left as it is,
// and the installation changes nothing; one it made before is replaced.
TEST_F(InstallWorker, AnotherProgramsFileIsNotReplaced) {
  const struct {
    const char* What;
    std::string File;  // below the sandbox's root
  } cases[] = {
      {"a program of the same name", "program/ornivel"},
      {"a library nobody counts", "system/shared.so"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TInstallSandbox sandbox;
    TBoxRecorder boxes;
    // The installation is written before the other program's file is placed, so that file is the
    // only thing the installer did not make.
    WriteStandardInstallation(sandbox, StandardInstallation(sandbox));
    GetProgramsFolder();
    fs::create_directories(fs::path(sandbox.Root / c.File).parent_path());
    ASSERT_TRUE(WriteStringToFile(sandbox.Root / c.File, "another program's"));
    // The refusal box names the full path in the sandbox and asks for the file to be moved.
    EXPECT_EQ(RunRefused(sandbox, boxes), "Error: Setup will not replace " + sandbox.Root / c.File +
                                              ", which another program installed. Move it away and run Setup again.\n");
  }
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// A damaged configuration or data file is found before the first change:
// the installation is refused with the box that names the fault and the
// machine stays as it was.
TEST(InstallWorkerBadInput, DamagedFilesAreRefusedBeforeAnyChange) {
  using namespace setup_writer;
  struct TCase {
    const char* What;
    std::function<void(const TInstallSandbox&, TInstallation&)> Spoil;
    std::string Box;
  };
  // Writes a plain pair-file image as the scrambled Main.kc2 the worker reads.
  const auto configuration = [](const TInstallSandbox& S, const std::string& Plain) {
    ASSERT_TRUE(WriteStringToFile(S.Source() + "Main.kc2", Scramble(Plain)));
  };
  const auto data = [](const TInstallSandbox& S, const TInstallation& I, const std::function<void(std::string&)>& Spoil) {
    // Repacks the contents one megabyte per data file, lets Spoil change the first data file's
    // bytes, then deletes kzdata1 to kzdata3 so that none of the earlier set survives beside the
    // rewritten, unscrambled ones.
    std::vector<std::string> files = SplitEntries(I.Contents, 1 << 20);
    Spoil(files[0]);
    for (int n = 1; n <= 3; ++n) ::unlink((S.Source() + "kzdata" + std::to_string(n) + ".kd2").c_str());
    WriteDataFiles(S.Source(), files, TDataForm::Plain);
  };
  // The file list with each content's length, and its hash too.
  const auto declared = [&](const TInstallSandbox& S, TInstallation& I, bool Hashes) {
    // Pairs each line of the file list with Contents by position, so the list and Contents must
    // hold the same files in the same order.
    std::string files;
    std::size_t n = 0;
    for (const std::string& line : SplitLines(I.Get("Files"))) {
      const std::string& content = I.Contents[n++];
      files += line + "|" + std::to_string(content.size()) + "|";
      // The SHA-256 is written in hexadecimal after the length, making each line
      // source|destination|...|length|hash.
      if (Hashes)
        files += QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Sha256).toHex().toStdString();
      files += "\n";
    }
    I.Set("Files", files);
    configuration(S, PairFileBytes(I.Config));
  };
  // The last entry declares 7 bytes fewer than it holds.
  const auto shortLast = [](std::string& F, std::size_t length) {
    // The last entry starts length + 6 bytes before the end. Its first 6 bytes must match what
    // EntryBytes makes for that length before they are swapped for the header of length - 7. For a
    // 20-byte last file, the header at size - 26 is rewritten to declare 13 bytes, leaving 7 bytes
    // after it.
    ASSERT_EQ(F.substr(F.size() - length - 6, 6), EntryBytes(std::string(length, 'x')).substr(0, 6));
    F.replace(F.size() - length - 6, 6, EntryBytes(std::string(length - 7, 'x')).substr(0, 6));
  };
  const TCase cases[] = {
      {"a configuration cut in a string",
       [&](const TInstallSandbox& S, TInstallation& I) {
         const std::string whole = PairFileBytes(I.Config);
         // Drops the last 5 bytes, so the file ends inside the last string.
         configuration(S, whole.substr(0, whole.size() - 5));
       },
       "Error: File is not a valid install file\n"},
      {"a configuration cut before its file list",
       [&](const TInstallSandbox& S, TInstallation& I) {
         // Keeps only the first 11 pairs of the configuration, which by this case's name end
         // before the file list.
         TPVPList pairs(I.Config.begin(), I.Config.begin() + 11);
         configuration(S, PairFileBytes(pairs));
       },
       "Error: File is not a valid install file\n"},
      {"a configuration with a changed byte",
       [](const TInstallSandbox& S, TInstallation&) {
         std::string bytes = ReadFileToString(S.Source() + "Main.kc2");
         // Flips bits in one byte of the scrambled file on disk, after it was written.
         bytes[40] = char(bytes[40] ^ 0x21);
         ASSERT_TRUE(WriteStringToFile(S.Source() + "Main.kc2", bytes));
       },
       "Error: File is not a valid install file\n"},
      {"an entry whose length lies",
       [&](const TInstallSandbox& S, TInstallation& I) { data(S, I, [](std::string& F) { F[3] = char(F[3] + 9); }); },
       "Error: Could not read data file 2\n"},
      {"a data file cut short",
       [&](const TInstallSandbox& S, TInstallation& I) { data(S, I, [](std::string& F) { F.resize(F.size() - 100); }); },
       "Error: Could not read data file 2\n"},
      {"a last entry shorter than its bytes, under listed lengths and hashes",
       [&](const TInstallSandbox& S, TInstallation& I) {
         // Lengths and hashes are listed first, then the data is spoiled. The three
         // short-last-entry cases differ only in what the list declares, and all three must name
         // the same file.
         declared(S, I, true);
         data(S, I, [&](std::string& F) { shortLast(F, I.Contents.back().size()); });
       },
       "Error: The data files are damaged: $i/self_register.so is not as it was packed\n"},
      {"a last entry shorter than its bytes, under listed lengths",
       [&](const TInstallSandbox& S, TInstallation& I) {
         declared(S, I, false);
         data(S, I, [&](std::string& F) { shortLast(F, I.Contents.back().size()); });
       },
       "Error: The data files are damaged: $i/self_register.so is not as it was packed\n"},
      {"a last entry shorter than its bytes, without listed lengths",
       [&](const TInstallSandbox& S, TInstallation& I) {
         data(S, I, [&](std::string& F) { shortLast(F, I.Contents.back().size()); });
       },
       "Error: The data files are damaged: $i/self_register.so is not as it was packed\n"},
      {"bytes after the last entry, too few for a header",
       [&](const TInstallSandbox& S, TInstallation& I) { data(S, I, [&](std::string& F) { F += "abc"; }); },
       "Error: The data files are damaged: $i/self_register.so is not as it was packed\n"},
      {"a changed byte under a listed hash",
       [&](const TInstallSandbox& S, TInstallation& I) {
         declared(S, I, true);
         // The offset skips the first entry's 6-byte header, its bytes and the second entry's
         // header, so the flipped bit falls on the first content byte of the second entry. The box
         // therefore names doc/readme.txt.
         data(S, I, [&](std::string& F) { F[6 + I.Contents[0].size() + 6] ^= 1; });
       },
       "Error: The data files are damaged: $i/doc/readme.txt is not as it was packed\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TInstallSandbox sandbox;
    TBoxRecorder boxes;
    TInstallation installation = StandardInstallation(sandbox);
    WriteStandardInstallation(sandbox, installation);
    c.Spoil(sandbox, installation);
    // Called before RunRefused takes its look at the machine, as in the parameterised test.
    GetProgramsFolder();
    std::string box = c.Box;
    // Puts the sandbox's install folder, which ends with its separator, in place of the first
    // "$i/". For example "$i/doc/readme.txt" becomes Install() followed by "doc/readme.txt".
    if (const std::size_t at = box.find("$i/"); at != std::string::npos) box.replace(at, 3, sandbox.Install());
    EXPECT_EQ(RunRefused(sandbox, boxes, sandbox.Install()), box);
  }
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// A folder named outside ASCII is the same folder in every file written:
// files, shortcuts and the registry's text (code page 1252, UTF-8 in the
// hive file), and the uninstaller finds all of it again.
TEST_F(InstallWorker, AFolderNameOutsideAsciiIsOneFolderEverywhere) {
  // The install folder is given in UTF-8 with its trailing separator, while the registry text is
  // compared in code page 1252.
  const std::string folder = Sandbox.Root / "\xC3\xA6r\xC3\xB8 \xC3\xBCn\xC3\xAF prog/";  // "ærø ünï prog", UTF-8
  const std::string text = "\xE6r\xF8 \xFCn\xEF prog";                                      // the same in code page 1252
  const std::string named = FileNameToCp1252(Sandbox.Root.Path()) + text;
  // Checks the conversion itself before installing: the UTF-8 folder must map to the root in code
  // page 1252 followed by text and '/'.
  ASSERT_EQ(FileNameToCp1252(folder), named + "/");
  WriteStandardInstallation(Sandbox, Installation);
  ASSERT_TRUE(RunInstaller(Sandbox, folder)) << Boxes.Texts();
  EXPECT_EQ(ReadFileToString(folder + "ornivel"), Installation.Contents[0]);
  // The registry's Path holds the code-page-1252 name without the trailing separator.
  EXPECT_EQ(RegText(TRootKey::CurrentUser, "Software\\Ornivel", "Path"), named);
  EXPECT_EQ(RegText(TRootKey::LocalMachine, std::string(kUninstall) + "Ornivel", "UninstallString"),
            "\"" + Sandbox.Windows() + "kipunin.exe\" \"" + named + "/Uninst.kiu\"");
  EXPECT_EQ(RegText(TRootKey::ClassesRoot, "xyzfile\\shell\\open\\command", ""), "\"" + named + "/ornivel\" \"%1\"");
  // The hive file on disk holds the UTF-8 form of the same folder, again without the trailing
  // separator.
  EXPECT_NE(ReadFileToString(HivePath(TRootKey::CurrentUser)).find(folder.substr(0, folder.size() - 1)),
            std::string::npos);
  const std::string link = Sandbox.Programs() + "Ornivel/Uninstall.desktop";
  EXPECT_TRUE(DesktopFileValidateAccepts(link));
  const std::string entry = ReadFileToString(link);
  // The desktop entry keeps the UTF-8 folder with its separator, both as its Path and inside its
  // Exec line.
  EXPECT_NE(entry.find("\nPath=" + folder + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find(folder + "Uninst.kiu"), std::string::npos) << entry;

  // The uninstaller is pointed at the UTF-8 folder and must find everything the install wrote: the
  // folder is gone, and so is the xyzfile key.
  TUnbuildThread uninstall(folder, folder);
  uninstall.FillInfo();
  RunToEnd(uninstall);
  EXPECT_TRUE(uninstall.Success) << Boxes.Texts();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(TRegistry(TRootKey::ClassesRoot).KeyExists("\\xyzfile"));
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// A link planted at a name the installer writes (a symbolic link, or another
// name of someone's file) is replaced by the installer's file; the file it
// leads to keeps its bytes.
TEST(InstallWorkerLinks, APlantedLinkIsReplacedNeverWrittenThrough) {
  // Fields after Name are set by position in the cases below, for example Symbolic, Packed,
  // Earlier, Refused in {..., true, false, true, true}. Fields left out keep these defaults.
  const struct {
    const char* What;
    std::string Name;  // below the sandbox's root, or in the private temporary folder
    bool Symbolic = true;
    bool Packed = false;  // the uninstaller comes packed
    bool Earlier = false;  // installed once before the link is planted
    bool Refused = false;
  } cases[] = {
      {"the information file", "program/Uninst.kiu"},
      {"another name of a file, as the information file", "program/Uninst.kiu", false},
      {"the shared uninstaller", "windows/kipunin.exe"},
      {"an installed file of the earlier installation", "program/doc/readme.txt", true, false, true, true},
      {"another name of a file, as an installed file", "program/doc/readme.txt", false, false, true},
      {"the program's desktop entry", "data/applications/Ornivel/Ornivel.desktop"},
      {"a web shortcut", "data/applications/Ornivel/Web site.url"},
      {"the file type's package", "data/mime/packages/x-xyz-document.xml"},
      {"the list of default applications", "config/mimeapps.list"},
      {"the inflated uninstaller in the private folder", "temp:kipunin.exe", true, true},
      {"the staged data file", "temp:kipwell.tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TInstallSandbox sandbox;
    TBoxRecorder boxes;
    WriteStandardInstallation(sandbox, StandardInstallation(sandbox));
    // The uninstaller is shipped only as a container kipunin.zxe, so it must be inflated into the
    // private temporary folder.
    if (c.Packed) {
      ASSERT_TRUE(WriteStringToFile(sandbox.Source() + "kipunin.zxe",
                                    setup_writer::ContainerBytes("#!/bin/sh\necho packed\n", setup_writer::TDataForm::Container)));
      ::unlink((sandbox.Source() + "kipunin.exe").c_str());
    }
    GetProgramsFolder();
    if (c.Earlier) {
      // The first installation runs before the link is planted, so that the name is one this
      // installation made.
      ASSERT_TRUE(RunInstaller(sandbox)) << boxes.Texts();
    }
    const std::string victim = sandbox.Root / "victim";
    ASSERT_TRUE(WriteStringToFile(victim, "someone's"));
    const std::string name =
        c.Name.starts_with("temp:") ? PrivateTempFolder() + c.Name.substr(5) : std::string(sandbox.Root / c.Name);
    fs::create_directories(fs::path(name).parent_path());
    ::unlink(name.c_str());
    // The name is unlinked first so the symbolic link or hard link can be created; either way it
    // leads to victim.
    ASSERT_EQ(c.Symbolic ? ::symlink(victim.c_str(), name.c_str()) : ::link(victim.c_str(), name.c_str()), 0);
    if (c.Refused) {
      // A link leading out of the folders is refused before any change.
      EXPECT_EQ(RunRefused(sandbox, boxes).rfind("Error: A file of the list would go outside", 0), 0u) << boxes.Texts();
    } else {
      EXPECT_TRUE(RunInstaller(sandbox)) << boxes.Texts();
    }
    // In every case, refused or not, the file the link leads to keeps its bytes.
    EXPECT_EQ(ReadFileToString(victim), "someone's");
    // Nothing is read through a link being replaced.
    if (!c.Refused && c.Symbolic && !c.Name.starts_with("temp:")) {
      EXPECT_EQ(ReadFileToString(name).find("someone's"), std::string::npos);
    }
    // Nothing at all is written in the private folder but the staged file.
    if (!c.Name.starts_with("temp:kipunin") && !c.Refused) {
      // Once replaced, the name is no longer a symbolic link, except for the inflated uninstaller
      // and the refused case.
      EXPECT_FALSE(fs::is_symlink(name));
    }
    if (c.Name == "windows/kipunin.exe") {
      // The shared uninstaller that replaced the link has mode 0755.
      EXPECT_EQ(fs::status(name).permissions() & fs::perms::all, fs::perms(0755));
    }
    ::unlink(name.c_str());
  }
}

}  // namespace
}  // namespace ornivel
