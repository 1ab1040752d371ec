/*
 * Tests the shortcut helpers. A ".lnk" path given to CreateShortcut or CreateShortcutTo writes a
 * ".desktop" entry with the same stem instead, returning 1 when written and 0 when not. Other
 * tests cover how hot keys are converted, how command lines are split and how the programs folder
 * is read from the registry. Shortcuts uses the test registry environment and a links folder
 * inside it.
 */
#include "shortcut.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop_check.h"
#include "filestuf.h"
#include "registry_env.h"
#include "registry_store.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;

class Shortcuts : public testing::Test {
 protected:
  test::TRegistryEnvironment Registry;
  std::string Folder() const { return Registry.Folder / "links/"; }
  void SetUp() override { fs::create_directories(Folder()); }
};

TEST(HotKeyToShellLink, MovesTheModifierBits) {
  const std::pair<std::uint16_t, std::uint16_t> table[] = {
      {0x0346, 0x0646}, {0x0141, 0x0441}, {0x0441, 0x0141},
      {0x0841, 0x0841}, {0xF041, 0x0041}, {0x0046, 0x0046}};
  // In every row the low byte stays the same and only the high byte changes.
  for (const auto& [hotKey, link] : table) EXPECT_EQ(HotKeyToShellLink(hotKey), link) << hotKey;
}

TEST(SplitCommandLine, QuotesHoldBlanksTogether) {
  using TArgs = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine(""), TArgs{});
  EXPECT_EQ(SplitCommandLine("  a  b "), (TArgs{"a", "b"}));
  EXPECT_EQ(SplitCommandLine("\"/inst dir/Uninst.kiu\" -q"), (TArgs{"/inst dir/Uninst.kiu", "-q"}));
  EXPECT_EQ(SplitCommandLine("\"\" x"), (TArgs{"", "x"}));
  // Inside quotes, a doubled quote stands for one quote character.
  EXPECT_EQ(SplitCommandLine("\"say \"\"hi\"\"\""), TArgs{"say \"hi\""});
}

TEST_F(Shortcuts, OnlyATargetGivesItsFolderAndNothingElse) {
  TShortcutInfo info;
  info.Target = "/opt/Ornivel/ornivel";
  // With only a target set, Name comes from the file stem and Path is the target's folder with a
  // trailing slash.
  EXPECT_EQ(CreateShortcut(Folder() + "Ornivel.lnk", info), 1);
  EXPECT_FALSE(fs::exists(Folder() + "Ornivel.lnk"));
  EXPECT_EQ(ReadFileToString(Folder() + "Ornivel.desktop"),
            "[Desktop Entry]\nType=Application\nName=Ornivel\nExec=/opt/Ornivel/ornivel\n"
            "Path=/opt/Ornivel/\n");
  EXPECT_TRUE(test::DesktopFileValidateAccepts(Folder() + "Ornivel.desktop"));
  // CreateShortcutTo also writes a show command of 5, which CreateShortcut with a default info
  // does not.
  EXPECT_EQ(CreateShortcutTo(Folder() + "Second.lnk", info.Target), 1);
  EXPECT_EQ(ReadFileToString(Folder() + "Second.desktop"),
            "[Desktop Entry]\nType=Application\nName=Second\nExec=/opt/Ornivel/ornivel\n"
            "Path=/opt/Ornivel/\nX-Ornivel-ShowCommand=5\n");
  EXPECT_TRUE(test::DesktopFileValidateAccepts(Folder() + "Second.desktop"));
}

TEST_F(Shortcuts, EveryFieldIsKeptAndQuoted) {
  TShortcutInfo info;
  info.Target = "/opt/My Apps/kip$unin";
  info.Arguments = "\"/opt/My Apps/Uninst.kiu\" 100% back\\slash";
  info.WorkingDirectory = "/opt/My Apps";
  info.Description = "Removes it\nall";
  info.HotKey = 0x0346;
  info.IconLocation = {"/opt/My Apps/icon.png", 2};
  info.ShowCommand = 3;
  EXPECT_EQ(CreateShortcut(Folder() + "Caf\xC3\xA9 Uninstall.lnk", info), 1);
  // The file name (UTF-8, as the file system takes it) is the Name inside.
  const std::string written = Folder() + "Caf\xC3\xA9 Uninstall.desktop";
  // The target contains a blank and a "$" and the last argument a backslash, so each is quoted and
  // escaped as the Exec line shows. "%" is doubled, the newline in Comment becomes "\n", and
  // HotKey 0x0346 is stored converted to 0x0646, which is 1606.
  EXPECT_EQ(ReadFileToString(written),
            "[Desktop Entry]\nType=Application\nName=Caf\xC3\xA9 Uninstall\n"
            "Exec=\"/opt/My Apps/kip\\\\$unin\" \"/opt/My Apps/Uninst.kiu\" 100%% "
            "\"back\\\\\\\\slash\"\n"
            "Path=/opt/My Apps\nComment=Removes it\\nall\nIcon=/opt/My Apps/icon.png\n"
            "X-Ornivel-IconIndex=2\nX-Ornivel-HotKey=1606\nX-Ornivel-ShowCommand=3\n");
}

// The same with names the validator can read (it wants UTF-8 file names).
TEST_F(Shortcuts, WrittenEntriesPassTheValidator) {
  TShortcutInfo info;
  info.Target = "/opt/My Apps/kip$unin";
  info.Arguments = "\"/opt/My Apps/Uninst.kiu\" 100% 'single' back\\slash";
  // The lone byte 0xE9 is not valid UTF-8, yet the written entry must still pass the validator.
  info.Description = "Caf\xE9";
  info.HotKey = 0x0141;
  info.IconLocation = {"/opt/My Apps/icon.png", 0};
  EXPECT_EQ(CreateShortcut(Folder() + "Uninstall.lnk", info), 1);
  EXPECT_TRUE(test::DesktopFileValidateAccepts(Folder() + "Uninstall.desktop"));
}

TEST_F(Shortcuts, ALinkNotWrittenGivesZero) {
  EXPECT_EQ(CreateShortcutTo(Folder() + "NoTarget.lnk", ""), 0);
  EXPECT_FALSE(fs::exists(Folder() + "NoTarget.desktop"));
  // A missing parent folder gives 0.
  EXPECT_EQ(CreateShortcutTo(Folder() + "missing/App.lnk", "/bin/true"), 0);
  fs::create_directory(Folder() + "Taken.desktop");
  // A directory already holding the entry's name gives 0.
  EXPECT_EQ(CreateShortcutTo(Folder() + "Taken.lnk", "/bin/true"), 0);
}

TEST_F(Shortcuts, ProgramsFolderIsSeededAndNeverTheRootOrRelative) {
  // With nothing stored, the folder is data/applications/ inside the registry environment's
  // folder.
  EXPECT_EQ(GetProgramsFolder(), Registry.Folder / "data/applications/");
  const std::pair<std::string, std::string> table[] = {
      {"/home/u/menu", "/home/u/menu/"}, {"/home/u/menu/", "/home/u/menu/"},
      {"", ""}, {"/", ""}, {"//", ""}, {"menu/programs", ""}, {"C:\\Windows\\Start Menu", ""}};
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(ShellFoldersKey, true));
  for (const auto& [stored, answer] : table) {
    ASSERT_TRUE(reg.WriteString("Programs", stored));
    EXPECT_EQ(GetProgramsFolder(), answer) << stored;
  }
  ASSERT_TRUE(reg.WriteInteger("Programs", 7));
  EXPECT_EQ(GetProgramsFolder(), "") << "a value of another type";
}

}  // namespace
}  // namespace ornivel
