/*
 * Tests a store of named byte values that keeps entries in insertion order and writes a value to a
 * file in its own folder under TMPDIR only when that value's file name is asked for. The fixture
 * points TMPDIR at a test-owned folder before it builds the store, and it destroys the store
 * before restoring TMPDIR, so each test sees only what its own store leaves behind. A replacement
 * fsync counts flushes, which lets one test tell the unflushed scratch copies from saved files.
 */
#include "resource_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "errors.h"
#include "filestuf.h"
#include "temp_folder.h"

// The flushes to disk this program asks for, counted on their way to the
// system, so that a test can tell which writes wait for the disk.
std::atomic<int> Flushes{0};
// C linkage makes this definition take the place of the library's fsync for this program. It
// forwards through the raw syscall because calling fsync by name would call itself.
extern "C" int fsync(int Fd) {
  ++Flushes;
  return int(::syscall(SYS_fsync, Fd));
}

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using test::TTempFolder;

// Points the temporary folder at a folder of the test's own, so that what the
// store leaves behind can be seen.
class ResourceStore : public testing::Test {
 protected:
  void SetUp() override {
    // Keeps the caller's TMPDIR so TearDown can restore it. An empty optional means the variable
    // was unset and must be unset again.
    if (const char* old = std::getenv("TMPDIR")) OldTmpDir = old;
    ::setenv("TMPDIR", Tmp.Path().c_str(), 1);
    // The store is built only after TMPDIR is changed, so it picks its folder under Tmp.
    Store.emplace();
  }
  void TearDown() override {
    // The store goes first, while TMPDIR and Tmp still stand, so it can remove its folder.
    Store.reset();
    if (OldTmpDir) ::setenv("TMPDIR", OldTmpDir->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  bool FolderIsEmpty(const std::string& Path) { return fs::is_empty(Path); }

  TTempFolder Tmp;
  std::optional<std::string> OldTmpDir;
  std::optional<TResourceManager> Store;
};

TEST_F(ResourceStore, LivesInAPrivateFolderOfItsOwn) {
  const std::string& dir = Store->Dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Dir ends in '/', so the first parent_path only drops that slash. For "T/OrnivResX/" the first
  // call gives "T/OrnivResX" and the second gives "T".
  EXPECT_EQ(fs::path(dir).parent_path().parent_path().string() + "/", Tmp.Path());
  // An rfind starting at position 0 is a prefix test.
  EXPECT_EQ(fs::path(dir).parent_path().filename().string().rfind("OrnivRes", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Store->Count(), 0);

  TResourceManager second;
  EXPECT_NE(second.Dir(), dir);
}

TEST_F(ResourceStore, MakesItsFolderOnlyWhenACopyIsFirstAskedFor) {
  Store->Add("pic", "x");
  EXPECT_EQ(Store->GetData("pic"), "x");
  // Adding and reading a value writes no file, so Tmp is still empty here.
  EXPECT_TRUE(FolderIsEmpty(Tmp.Path()));
  const std::string Path = Store->GetFileName("pic");
  EXPECT_EQ(fs::path(Path).parent_path().string() + "/", Store->Dir());
  EXPECT_EQ(ReadFileToString(Path), "x");
}

TEST_F(ResourceStore, AddsFindsAndReplacesByExactName) {
  Store->Add("a", "1");
  Store->Add("A", "2");
  Store->Add("a", "3");
  ASSERT_EQ(Store->Count(), 2);
  EXPECT_EQ(Store->IndexOf("a"), 0);
  EXPECT_EQ(Store->IndexOf("A"), 1);
  // Names match exactly: "A" differs from "a" by case, and "a " does not match at all, so the
  // lookup gives -1.
  EXPECT_EQ(Store->IndexOf("a "), -1);
  EXPECT_EQ(Store->GetData("a"), "3");
  EXPECT_EQ(Store->GetDataByIndex(1), "2");
}

TEST_F(ResourceStore, AnswersEmptyForWhatIsNotStored) {
  Store->Add("a", "1");
  Store->Remove("missing");
  // Indices below zero or at Count and beyond are ignored rather than raising.
  Store->Delete(-1);
  Store->Delete(1);
  EXPECT_EQ(Store->Count(), 1);
  EXPECT_EQ(Store->GetData("missing"), "");
  EXPECT_EQ(Store->GetDataByIndex(-1), "");
  EXPECT_EQ(Store->GetDataByIndex(1), "");
}

TEST_F(ResourceStore, DeleteMovesLaterEntriesDown) {
  for (const char* name : {"a", "b", "c"}) Store->Add(name, name);
  Store->Delete(1);
  ASSERT_EQ(Store->Count(), 2);
  EXPECT_EQ(Store->Items()[1].Name, "c");
  Store->Remove("a");
  EXPECT_EQ(Store->IndexOf("c"), 0);
}

TEST_F(ResourceStore, GetFileNameOfANameNotStoredIsTheNameAndWritesNothing) {
  // A name that is not stored comes back unchanged, so the caller can treat it as a path of its
  // own.
  EXPECT_EQ(Store->GetFileName("/pictures/logo.jpg"), "/pictures/logo.jpg");
  EXPECT_TRUE(FolderIsEmpty(Store->Dir()));
}

TEST_F(ResourceStore, ExtractsOnceIntoTheSafeName) {
  Store->Add("C:\\Pics\\logo.jpg", "JPEG");
  const std::string path = Store->GetFileName("C:\\Pics\\logo.jpg");
  EXPECT_EQ(path, Store->Dir() + "C__Pics_logo.jpg");
  EXPECT_EQ(ReadFileToString(path), "JPEG");
  EXPECT_EQ(Store->Items()[0].FileName, path);

  // The second call hands out the same file without writing it again.
  ASSERT_TRUE(WriteStringToFile(path, "changed"));
  EXPECT_EQ(Store->GetFileName("C:\\Pics\\logo.jpg"), path);
  EXPECT_EQ(ReadFileToString(path), "changed");
}

// The copies are scratch files of this process, gone with it: written
// without waiting for the disk, readable by the user alone; a saved file
// still waits until its bytes are on the disk.
TEST_F(ResourceStore, WritesCopiesWithoutFlushingThemAsSavesAre) {
  for (int i = 0; i < 4; ++i) Store->Add("f" + std::to_string(i) + "/logo.png", "PNG " + std::to_string(i));
  // Counting restarts after the adds, so only the extraction writes below are counted.
  Flushes = 0;
  for (const TResource& item : TResources(Store->Items())) {
    const std::string path = Store->GetFileName(item.Name);
    EXPECT_EQ(ReadFileToString(path), item.Value);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
  EXPECT_EQ(Flushes, 0);
  ASSERT_TRUE(WriteStringToFile(Tmp.Path() + "saved.ovd", "document"));
  // A saved file is flushed at least once, which sets it apart from the copies above.
  EXPECT_GE(Flushes, 1);
}

TEST_F(ResourceStore, ReplacingTheValueDeletesTheOldCopy) {
  Store->Add("pic", "old");
  const std::string path = Store->GetFileName("pic");
  Store->Add("pic", "new");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Store->Items()[0].FileName, "");
  EXPECT_EQ(ReadFileToString(Store->GetFileName("pic")), "new");
}

TEST(SafeName, ReplacesBackslashColonAndSlash) {
  struct TCase {
    const char* Name;
    const char* Safe;
  };
  const TCase cases[] = {{"a\\b:c/d", "a_b_c_d"}, {"C:\\Pics\\logo.jpg", "C__Pics_logo.jpg"},
                         {"plain.png", "plain.png"}, {"", ""}};
  for (const TCase& c : cases) EXPECT_EQ(TResourceManager::SafeName(c.Name), c.Safe) << c.Name;
}

TEST_F(ResourceStore, NamesWithOneSafeNameGetFilesOfTheirOwn) {
  // "a_b.png", "a\\b.png" and "a/b.png" share the safe name "a_b.png", and "x\\y" shares "x_y"
  // with the name added next. The five names must still give five separate paths.
  const char* names[] = {"a_b.png", "a\\b.png", "a/b.png", "x\\y"};
  for (const char* name : names) Store->Add(name, std::string("data of ") + name);
  Store->Add("x_y", "data of x_y");
  std::set<std::string> paths;
  for (const TResource& item : TResources(Store->Items())) {
    const std::string path = Store->GetFileName(item.Name);
    EXPECT_EQ(fs::path(path).parent_path().string() + "/", Store->Dir());
    EXPECT_EQ(ReadFileToString(path), "data of " + item.Name) << item.Name;
    paths.insert(path);
  }
  EXPECT_EQ(paths.size(), 5u);
  // Numbered copies keep the extension that picture loaders go by.
  for (const std::string& path : paths) {
    if (path.find("a_b") != std::string::npos) {
      EXPECT_EQ(fs::path(path).extension(), ".png") << path;
    }
  }
}

TEST_F(ResourceStore, ClearDeletesEveryExtractedFile) {
  for (const char* name : {"one", "two", "three"}) Store->Add(name, name);
  Store->GetFileName("one");
  Store->GetFileName("three");
  Store->Clear();
  EXPECT_EQ(Store->Count(), 0);
  EXPECT_TRUE(FolderIsEmpty(Store->Dir()));
}

TEST_F(ResourceStore, DeletingACopyThatIsGoneIsIgnored) {
  Store->Add("pic", "x");
  ::unlink(Store->GetFileName("pic").c_str());
  Store->Remove("pic");
  EXPECT_EQ(Store->Count(), 0);
}

TEST_F(ResourceStore, ExtractionThatCannotWriteRaisesAndStaysUnextracted) {
  Store->Add("pic", "x");
  // The folder has been made but holds nothing yet, so rmdir succeeds and the next write into it
  // fails.
  ASSERT_EQ(::rmdir(Store->Dir().c_str()), 0);
  try {
    Store->GetFileName("pic");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    // The message names the resource that could not be written.
    EXPECT_STREQ(e.what(), "Resource pic failed");
  }
  // A failed write records no file name, so a later call tries again.
  EXPECT_EQ(Store->Items()[0].FileName, "");
}

TEST_F(ResourceStore, RemovesItsFolderWithItsFilesAtTheEnd) {
  Store->Add("pic", "x");
  Store->GetFileName("pic");
  const std::string dir = Store->Dir();
  // Destroying the store removes its folder together with every copy in it.
  Store.reset();
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(FolderIsEmpty(Tmp.Path()));
}

TEST_F(ResourceStore, AfterRemovingItsFolderExtractionFails) {
  Store->Add("pic", "x");
  // After RemoveFolder the entries are gone, and the folder is not made again, so a later
  // extraction raises.
  Store->RemoveFolder();
  EXPECT_TRUE(FolderIsEmpty(Tmp.Path()));
  EXPECT_EQ(Store->Count(), 0);
  Store->Add("pic", "x");
  EXPECT_THROW(Store->GetFileName("pic"), EInOutError);
}

}  // namespace
}  // namespace ornivel
