/*
 * Tests MoveKeyTree and DeleteKeyTree on ClassesRoot in the test registry environment. Dump
 * renders a key tree as text so that trees from before and after an operation can be compared, and
 * MakeExtensionKey builds the same sample tree for each test. One test also checks the hive file,
 * so the move must be stored and not only held in memory.
 */
#include "reg_util.h"

#include <gtest/gtest.h>

#include "filestuf.h"
#include "registry_env.h"
#include "setup_environment.h"

namespace ornivel {
namespace {

// A key tree as text: each key's path, values and subkeys, depth first.
std::string Dump(TRegistry& Reg, const std::string& Key) {
  // A fresh TRegistry is used at each level, so the key the caller's Reg has open stays as it was.
  TRegistry reg(Reg.RootKey());
  if (!reg.OpenKey("\\" + Key, false)) return "(none)";
  std::string out = "[" + reg.CurrentPath() + "]";
  for (const std::string& name : reg.GetValueNames()) {
    const auto value = reg.ReadValue(name);
    // Data and Integer are joined, so both string and integer values appear in the text.
    out += " " + name + "=" + value->Data + std::to_string(value->Integer);
  }
  // Subkeys are dumped with their full path from the root, so each one's text begins with "["
  // followed by that path.
  for (const std::string& sub : reg.GetKeyNames()) out += " " + Dump(Reg, Key + "\\" + sub);
  return out;
}

// .xyz with values and two levels of subkeys.
void MakeExtensionKey(TRegistry& Reg, const std::string& Key) {
  ASSERT_TRUE(Reg.OpenKey("\\" + Key, true));
  ASSERT_TRUE(Reg.WriteString("", "xyzfile"));
  ASSERT_TRUE(Reg.WriteInteger("Count", 3));
  ASSERT_TRUE(Reg.OpenKey("\\" + Key + "\\ShellNew\\Deeper", true));
  ASSERT_TRUE(Reg.WriteBinary("Data", std::string("\0\1", 2)));
  // Other is left empty, so a move must also carry keys that hold no values.
  ASSERT_TRUE(Reg.OpenKey("\\" + Key + "\\Other", true));
  Reg.CloseKey();
}

class KeyTrees : public testing::Test {
 protected:
  test::TRegistryEnvironment Environment;
  TRegistry Reg{TRootKey::ClassesRoot};
};

TEST_F(KeyTrees, MoveLeavesAnExactCopyAndNothingBehind) {
  MakeExtensionKey(Reg, ".xyz");
  const std::string before = Dump(Reg, ".xyz");
  MoveKeyTree(Reg, ".xyz", "Backups\\.xyz");
  EXPECT_EQ(Dump(Reg, ".xyz"), "(none)");
  std::string expected = before;
  // Each occurrence of the five characters "[.xyz" becomes "[Backups\\.xyz". The new text has a
  // backslash, not "[", before ".xyz", so the loop ends once every subkey is renamed.
  for (std::size_t at; (at = expected.find("[.xyz")) != std::string::npos;)
    expected.replace(at, 5, "[Backups\\.xyz");
  EXPECT_EQ(Dump(Reg, "Backups\\.xyz"), expected);
  EXPECT_NE(ReadFileToString(HivePath(TRootKey::ClassesRoot)).find("[HKEY_CLASSES_ROOT\\Backups\\.xyz\\ShellNew\\Deeper]"),
            std::string::npos);
}

TEST_F(KeyTrees, MoveReplacesDestWholeAndIgnoresAMissingSource) {
  MakeExtensionKey(Reg, ".xyz");
  ASSERT_TRUE(Reg.OpenKey("\\Backups\\.xyz\\Stale", true));
  ASSERT_TRUE(Reg.WriteString("Old", "value"));
  // The source is given with a leading backslash and the destination without one, and both forms
  // are accepted.
  MoveKeyTree(Reg, "\\.xyz", "Backups\\.xyz");
  const std::string moved = Dump(Reg, "Backups\\.xyz");
  EXPECT_EQ(moved.find("Stale"), std::string::npos) << moved;
  EXPECT_NE(moved.find("Count=3"), std::string::npos) << moved;
  // A missing source changes nothing, not even the destination.
  MoveKeyTree(Reg, ".missing", "Backups\\.xyz");
  EXPECT_EQ(Dump(Reg, "Backups\\.xyz"), moved);
}

// A move is one change: when it cannot be stored (a full disk here), the
// source is not lost and the destination keeps what it had.
TEST_F(KeyTrees, AFailedMoveRaisesAndKeepsBoth) {
  MakeExtensionKey(Reg, ".xyz");
  ASSERT_TRUE(Reg.OpenKey("\\Backups\\.xyz", true));
  ASSERT_TRUE(Reg.WriteString("Old", "value"));
  const std::string source = Dump(Reg, ".xyz"), dest = Dump(Reg, "Backups\\.xyz");
  {
    // The hive file is capped at 16 bytes, so storing the move fails.
    test::TFullDisk full(16);
    EXPECT_THROW(MoveKeyTree(Reg, ".xyz", "Backups\\.xyz"), ERegistryException);
  }
  EXPECT_EQ(Dump(Reg, ".xyz"), source);
  EXPECT_EQ(Dump(Reg, "Backups\\.xyz"), dest);
  // A key cannot be moved into itself.
  EXPECT_THROW(MoveKeyTree(Reg, ".xyz", ".xyz\\Inner"), ERegistryException);
  EXPECT_EQ(Dump(Reg, ".xyz"), source);
}

TEST_F(KeyTrees, DeleteTakesEverythingBelowAndMissingIsNoError) {
  MakeExtensionKey(Reg, ".xyz");
  MakeExtensionKey(Reg, ".abc");
  // Deleting a missing key with a missing parent raises nothing.
  EXPECT_NO_THROW(DeleteKeyTree(Reg, ".missing\\deeper"));
  DeleteKeyTree(Reg, ".xyz");
  EXPECT_EQ(Dump(Reg, ".xyz"), "(none)");
  // The sibling tree built the same way survives.
  EXPECT_NE(Dump(Reg, ".abc"), "(none)");
}

}  // namespace
}  // namespace ornivel
