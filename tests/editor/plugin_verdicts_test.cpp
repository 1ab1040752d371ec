// The remembered plug-in verdicts: kept for each installed program apart,
// and dropped with the program that made them.
#include "plugin_verdicts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace ornivel::test {
namespace {

TEST(PluginVerdicts, EachProgramKeepsItsOwnUntilItChanges) {
  TTempFolder Folder;
  const std::string File = Folder / "verdicts";
  const std::string First = Folder / "first", Second = Folder / "second";
  std::ofstream(First) << "one program";
  std::ofstream(Second) << "another";
  const TFileIdentity Library{1, 2, 3, 4, 5}, Other{1, 2, 3, 4, 6};
  const auto Open = [&](const std::string& Program) {
    return TPluginVerdicts(File, Program, *FileIdentity(Program));
  };
  {
    TPluginVerdicts V = Open(First);
    V.Remember(Library, "");
    V.Remember(Other, "The plugin ended the program while loading (exit status 1).\nline two");
    V.Save();
  }
  {
    TPluginVerdicts V = Open(Second);
    EXPECT_FALSE(V.Find(Library));
    V.Remember(Library, "The plugin did not finish loading within 5 seconds.");
    V.Save();
  }
  {
    TPluginVerdicts V = Open(First);
    ASSERT_TRUE(V.Find(Library));
    EXPECT_EQ(*V.Find(Library), "");
    ASSERT_TRUE(V.Find(Other));
    EXPECT_EQ(*V.Find(Other), "The plugin ended the program while loading (exit status 1). line two");
    // Other is not asked for now: dropped, while the second program's stays.
    EXPECT_TRUE(V.Find(Library));
  }
  {
    TPluginVerdicts V = Open(First);
    EXPECT_TRUE(V.Find(Library));
    V.Save();
  }
  {
    TPluginVerdicts V = Open(First);
    EXPECT_TRUE(V.Find(Library));
    EXPECT_FALSE(V.Find(Other));
  }
  {
    TPluginVerdicts V = Open(Second);
    ASSERT_TRUE(V.Find(Library));
    EXPECT_EQ(*V.Find(Library), "The plugin did not finish loading within 5 seconds.");
  }
  // The second program rebuilt: its verdicts go at the next save.
  std::ofstream(Second) << "another, rebuilt";
  {
    TPluginVerdicts V = Open(First);
    EXPECT_TRUE(V.Find(Library));
    V.Save();
  }
  TPluginVerdicts V = Open(Second);
  EXPECT_FALSE(V.Find(Library));
  // Nothing of it is left in the file.
  std::ifstream In(File);
  std::size_t Lines = 0;
  for (std::string L; std::getline(In, L);) ++Lines;
  EXPECT_EQ(Lines, 2u);
}

}  // namespace
}  // namespace ornivel::test
