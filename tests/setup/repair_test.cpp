// Installations made again: into their own folder beside another
// installation of the same desktop identity, after another program took the
// type's default, and into the same folder with another Start-menu group.
// Every record stays whole, and the last uninstall leaves the machine as it
// was.
#include <gtest/gtest.h>

#include <filesystem>

#include "cp1252.h"
#include "desktop_types.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "registry_store.h"
#include "shortcut.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;

class Repairs : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;
  std::map<std::string, std::string> FilesBefore;
  std::string RegistryBefore;

  void SetUp() override {
    SeedSystem(Sandbox);
    SeedDesktop(Sandbox);
    GetProgramsFolder();
    WriteStandardInstallation(Sandbox, InstallationWithTypeIcon(Sandbox));
    FilesBefore = Sandbox.Files();
    RegistryBefore = Sandbox.Registry();
  }

  void Install(const std::string& Folder, const std::string& Group) {
    ASSERT_TRUE(RunInstaller(Sandbox, Folder, Group)) << Boxes.Texts();
  }
  void Uninstall(const std::string& Folder) {
    std::string log;
    ASSERT_TRUE(RunUninstaller(Folder, &log)) << Boxes.Texts();
    EXPECT_EQ(log, "");
  }

  // The association, the type's default, package and icon, and the group's
  // entries are those of the installation in Folder.
  void ExpectInstalled(const std::string& Folder, const std::string& Group) const {
    const std::string entries = Sandbox.Programs() + Group + "/";
    EXPECT_NE(ReadFileToString(entries + "Ornivel.desktop").find("\nExec=" + Folder + "ornivel %f\n"),
              std::string::npos);
    EXPECT_NE(ReadFileToString(entries + "Uninstall.desktop").find(" " + Folder + "Uninst.kiu\n"), std::string::npos);
    EXPECT_NE(ReadFileToString(entries + "Readme.desktop").find("\nURL=file://" + Folder + "doc/readme.txt\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileToString(entries + "Web site.url"), "[InternetShortcut]\r\nURL=HTTP://example.com/ornivel");
    EXPECT_EQ(DefaultApplication(kXyzType), MainEntryId(Sandbox, Group));
    EXPECT_EQ(ReadFileToString(PackageFile(Sandbox)).find("other-xyz"), std::string::npos);
    EXPECT_NE(ReadFileToString(PackageFile(Sandbox)).find("<glob pattern=\"*.xyz\"/>"), std::string::npos);
    EXPECT_EQ(ReadFileToString(TypeIconFile(Sandbox)), TypeIcon());
    EXPECT_EQ(RegText(TRootKey::ClassesRoot, ".xyz", ""), "xyzfile");
    EXPECT_EQ(RegText(TRootKey::ClassesRoot, "xyzfile\\shell\\open\\command", ""),
              "\"" + FileNameToCp1252(Folder) + "ornivel\" \"%1\"");
  }
};

// Install A, install B, install A again into its own folder, then remove
// both: whichever goes first, the one that stays keeps everything of its
// own, and the other program's association, type, icon and default come
// back with the last.
TEST_F(Repairs, AnInstallationMadeAgainBesideALaterOneKeepsEveryRecord) {
  const struct {
    const char* What;
    const char* SecondGroup;
    int FirstRemoved;  // 0: the one made again, 1: the other
  } cases[] = {
      {"one group, the one made again removed first", "Ornivel", 0},
      {"one group, the other removed first", "Ornivel", 1},
      {"two groups, the one made again removed first", "Tools", 0},
      {"two groups, the other removed first", "Tools", 1},
  };
  const std::string folders[] = {Sandbox.Install(), Sandbox.Root / "second/"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string groups[] = {"Ornivel", c.SecondGroup};
    for (const int n : {0, 1, 0}) Install(folders[n], groups[n]);
    ExpectInstalled(folders[0], groups[0]);
    Uninstall(folders[c.FirstRemoved]);
    const int stays = 1 - c.FirstRemoved;
    ExpectInstalled(folders[stays], groups[stays]);
    if (groups[0] != groups[1]) {
      EXPECT_FALSE(fs::exists(Sandbox.Programs() + groups[c.FirstRemoved]));
    }
    Uninstall(folders[stays]);
    ExpectSandboxAsBefore(Sandbox, FilesBefore, RegistryBefore);
  }
}

// Another program takes the type's default after the installation; the
// installation made again takes it back, and its uninstall gives it to the
// program the user chose since, not to the one from before the first.
TEST_F(Repairs, ADefaultChosenSinceComesBackAfterARepair) {
  const std::string list = Sandbox.Root / "config/mimeapps.list";
  Install(Sandbox.Install(), "Ornivel");
  ASSERT_TRUE(SetDefaultApplication(kXyzType, "third.desktop"));
  const std::string chosen = ReadFileToString(list);
  Install(Sandbox.Install(), "Ornivel");
  EXPECT_EQ(DefaultApplication(kXyzType), MainEntryId(Sandbox, "Ornivel"));
  Uninstall(Sandbox.Install());
  EXPECT_EQ(ReadFileToString(list), chosen);
  auto files = FilesBefore;
  files["config/mimeapps.list"] = Checksum(chosen);
  ExpectSandboxAsBefore(Sandbox, files, RegistryBefore);
}

// Made again into the same folder with other Start-menu groups: every group
// keeps its entries while the installation is there, and its uninstall
// removes them all with their records.
TEST_F(Repairs, AnInstallationMadeAgainInAnotherGroupRemovesEveryGroupItMade) {
  const std::vector<std::string> runs[] = {
      {"Ornivel", "Tools"},
      {"Ornivel", "Tools", "Ornivel"},
      {"Ornivel", "Tools", "Extra"},
  };
  for (const auto& groups : runs) {
    SCOPED_TRACE(groups.back());
    for (const std::string& group : groups) Install(Sandbox.Install(), group);
    for (const std::string& group : groups)
      EXPECT_TRUE(fs::exists(Sandbox.Programs() + group + "/Uninstall.desktop")) << group;
    ExpectInstalled(Sandbox.Install(), groups.back());
    Uninstall(Sandbox.Install());
    ExpectSandboxAsBefore(Sandbox, FilesBefore, RegistryBefore);
  }
}

}  // namespace
}  // namespace ornivel
