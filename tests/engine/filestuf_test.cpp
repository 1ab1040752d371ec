#include "filestuf.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "temp_folder.h"

namespace ornivel {
namespace {

using test::TTempFolder;

std::string Bytes(std::size_t Size) {
  std::string s(Size, '\0');
  for (std::size_t i = 0; i < Size; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

void PutFile(const std::string& Path, const std::string& Content) {
  std::ofstream(Path, std::ios::binary) << Content;
}

std::vector<std::string> FolderNames(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileSizes : public testing::TestWithParam<std::size_t> {
 protected:
  TTempFolder Folder;
};

TEST_P(FileSizes, WriteAndReadGiveExactlyTheBytes) {
  const std::string data = Bytes(GetParam());
  const std::string path = Folder / "f.bin";
  ASSERT_TRUE(WriteStringToFile(path, data));
  EXPECT_EQ(std::filesystem::file_size(path), data.size());
  EXPECT_EQ(ReadFileToString(path), data);
  EXPECT_EQ(FolderNames(Folder.Path()), std::vector<std::string>{"f.bin"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileSizes, testing::Values(0, 1, 1024, 1025, 4096, 4097, 300000));

TEST(ReadFileToString, OfAMissingFileOrAFolderIsEmpty) {
  TTempFolder folder;
  EXPECT_EQ(ReadFileToString(folder / "missing"), "");
  EXPECT_EQ(ReadFileToString(folder.Path()), "");
}

TEST(WriteStringToFile, ReplacesAnExistingFile) {
  TTempFolder folder;
  PutFile(folder / "f", "old content that is longer");
  ASSERT_TRUE(WriteStringToFile(folder / "f", "new"));
  EXPECT_EQ(ReadFileToString(folder / "f"), "new");
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"f"});
}

TEST(WriteStringToFile, TakesTheLongestFileName) {
  TTempFolder folder;
  const std::string path = folder / std::string(255, 'n');
  ASSERT_TRUE(WriteStringToFile(path, "x"));
  EXPECT_EQ(ReadFileToString(path), "x");
}

TEST(WriteStringToFile, IntoAMissingFolderFails) {
  TTempFolder folder;
  EXPECT_FALSE(WriteStringToFile(folder / "no/such/f", "x"));
  EXPECT_EQ(LastWriteError(), std::strerror(ENOENT));
}

TEST(WriteStringToFile, OverAFolderFailsAndKeepsIt) {
  TTempFolder folder;
  std::filesystem::create_directory(folder / "sub");
  EXPECT_FALSE(WriteStringToFile(folder / "sub", "x"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"sub"});
}

TEST(WriteStringToFile, InAReadOnlyFolderFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
  TTempFolder folder;
  PutFile(folder / "f", "old");
  ::chmod(folder.Path().c_str(), 0500);
  const bool written = WriteStringToFile(folder / "f", "new");
  ::chmod(folder.Path().c_str(), 0700);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFileToString(folder / "f"), "old");
}

mode_t ModeOf(const std::string& Path) {
  struct stat st {};
  EXPECT_EQ(::stat(Path.c_str(), &st), 0) << Path;
  return st.st_mode & 07777;
}

TEST(WriteStringToFile, KeepsThePermissionBitsOfTheFileItReplaces) {
  TTempFolder folder;
  const mode_t oldMask = ::umask(022);
  for (mode_t mode : {0600, 0644, 0640, 0755, 0200}) {
    PutFile(folder / "f", "old");
    ASSERT_EQ(::chmod((folder / "f").c_str(), mode), 0);
    ASSERT_TRUE(WriteStringToFile(folder / "f", "new")) << std::oct << mode;
    EXPECT_EQ(ModeOf(folder / "f"), mode) << std::oct << mode;
    // Only root reads a file its mode does not let it read.
    ASSERT_EQ(::chmod((folder / "f").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileToString(folder / "f"), "new") << std::oct << mode;
  }
  // A new file gets the usual mode: what the umask leaves of 0666.
  for (mode_t mask : {022, 077}) {
    ::umask(mask);
    const std::string path = folder / ("new" + std::to_string(mask));
    ASSERT_TRUE(WriteStringToFile(path, "x"));
    EXPECT_EQ(ModeOf(path), 0666 & ~mask) << std::oct << mask;
  }
  ::umask(oldMask);
}

TEST(WriteStringToFile, KeepsOwnerAndGroupWhereAllowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  TTempFolder folder;
  PutFile(folder / "f", "old");
  ASSERT_EQ(::chown((folder / "f").c_str(), 12345, 23456), 0);
  ASSERT_TRUE(WriteStringToFile(folder / "f", "new"));
  struct stat st {};
  ASSERT_EQ(::stat((folder / "f").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
}

TEST(WriteStringToFile, WritesThroughASymbolicLinkAndKeepsIt) {
  TTempFolder here, there;
  PutFile(there / "target", "old");
  ASSERT_EQ(::chmod((there / "target").c_str(), 0600), 0);
  std::filesystem::create_symlink(there / "target", here / "link");
  // A relative link through a second link.
  std::filesystem::create_symlink("link", here / "link2");
  ASSERT_TRUE(WriteStringToFile(here / "link2", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(here / "link"));
  EXPECT_TRUE(std::filesystem::is_symlink(here / "link2"));
  EXPECT_EQ(ReadFileToString(there / "target"), "new");
  EXPECT_EQ(ModeOf(there / "target"), 0600u);
  EXPECT_EQ(FolderNames(here.Path()), (std::vector<std::string>{"link", "link2"}));
  EXPECT_EQ(FolderNames(there.Path()), std::vector<std::string>{"target"});

  // A dangling link: its target is made, the link stays.
  std::filesystem::create_symlink(there / "later", here / "dangling");
  ASSERT_TRUE(WriteStringToFile(here / "dangling", "made"));
  EXPECT_TRUE(std::filesystem::is_symlink(here / "dangling"));
  EXPECT_EQ(ReadFileToString(there / "later"), "made");

  // A loop of links is refused and left alone.
  std::filesystem::create_symlink("b", here / "a");
  std::filesystem::create_symlink("a", here / "b");
  EXPECT_FALSE(WriteStringToFile(here / "a", "x"));
  EXPECT_TRUE(std::filesystem::is_symlink(here / "a"));
}

// A link in a sticky world-writable folder is followed only when it is the
// saving user's or the folder owner's, as the kernel follows links on open.
TEST(WriteStringToFile, FollowsALinkInASharedFolderOnlyWhereTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
  const passwd* Nobody = ::getpwnam("nobody");
  ASSERT_NE(Nobody, nullptr);
  TTempFolder shared, there;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
  PutFile(there / "victim", "precious");
  std::filesystem::create_symlink(there / "victim", shared / "planted");
  ASSERT_EQ(::lchown((shared / "planted").c_str(), Nobody->pw_uid, Nobody->pw_gid), 0);
  EXPECT_FALSE(WriteStringToFile(shared / "planted", "overwritten"));
  EXPECT_NE(LastWriteError().find("symbolic link"), std::string::npos) << LastWriteError();
  EXPECT_EQ(ReadFileToString(there / "victim"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(shared / "planted"));
  EXPECT_EQ(FolderNames(shared.Path()), std::vector<std::string>{"planted"});

  // The user's own link there is followed.
  std::filesystem::create_symlink(there / "mine", shared / "own");
  EXPECT_TRUE(WriteStringToFile(shared / "own", "mine"));
  EXPECT_EQ(ReadFileToString(there / "mine"), "mine");
  // So is the other user's link in a folder that is not sticky.
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0777), 0);
  EXPECT_TRUE(WriteStringToFile(shared / "planted", "overwritten"));
  EXPECT_EQ(ReadFileToString(there / "victim"), "overwritten");
}

// The same rule holds for a link met as a folder on the way to the file,
// whether it is in the path itself or in a link's target.
TEST(WriteStringToFile, FollowsAFolderLinkInASharedFolderOnlyWhereTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
  const passwd* Nobody = ::getpwnam("nobody");
  ASSERT_NE(Nobody, nullptr);
  TTempFolder shared, victim, mine;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
  std::filesystem::create_directory_symlink(victim.Path(), shared / "d");
  ASSERT_EQ(::lchown((shared / "d").c_str(), Nobody->pw_uid, Nobody->pw_gid), 0);
  // The user's own link in a folder of its own, leading through the planted one.
  std::filesystem::create_directory_symlink(shared / "d", mine / "way");
  for (const std::string& path : {shared / "d/slides.pdf", shared / "d/../d/slides.pdf", mine / "way/slides.pdf"}) {
    EXPECT_FALSE(WriteStringToFile(path, "overwritten")) << path;
    EXPECT_NE(LastWriteError().find("symbolic link"), std::string::npos) << path << ": " << LastWriteError();
  }
  EXPECT_TRUE(FolderNames(victim.Path()).empty());

  // The user's own folder link there is followed, and so is the other
  // user's in a folder that is not sticky.
  std::filesystem::create_directory_symlink(victim.Path(), shared / "own");
  EXPECT_TRUE(WriteStringToFile(shared / "own/slides.pdf", "mine"));
  EXPECT_EQ(ReadFileToString(victim / "slides.pdf"), "mine");
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0777), 0);
  EXPECT_TRUE(WriteStringToFile(mine / "way/slides.pdf", "overwritten"));
  EXPECT_EQ(ReadFileToString(victim / "slides.pdf"), "overwritten");
  EXPECT_EQ(FolderNames(victim.Path()), std::vector<std::string>{"slides.pdf"});
}

// Folder links are resolved as the kernel resolves them: ".." after a link
// is the parent of the link's target.
TEST(WriteStringToFile, WritesThroughAFolderLink) {
  TTempFolder here, there;
  std::filesystem::create_directory(there / "sub");
  std::filesystem::create_directory_symlink(there / "sub", here / "into");
  ASSERT_TRUE(WriteStringToFile(here / "into/f", "one"));
  EXPECT_EQ(ReadFileToString(there / "sub/f"), "one");
  ASSERT_TRUE(WriteStringToFile(here / "into/../g", "two"));
  EXPECT_EQ(ReadFileToString(there / "g"), "two");
  EXPECT_EQ(FolderNames(here.Path()), std::vector<std::string>{"into"});
  EXPECT_EQ(FolderNames(there.Path()), (std::vector<std::string>{"g", "sub"}));
}

// A file of several names is written in place: every name shows the new
// content, and no copy is left beside it.
TEST(WriteStringToFile, KeepsTheHardLinksOfTheFile) {
  TTempFolder folder;
  PutFile(folder / "doc", "the old, longer content");
  ASSERT_EQ(::link((folder / "doc").c_str(), (folder / "other").c_str()), 0);
  struct stat before {}, after {};
  ASSERT_EQ(::stat((folder / "doc").c_str(), &before), 0);
  ASSERT_TRUE(WriteStringToFile(folder / "doc", "new"));
  ASSERT_EQ(::stat((folder / "doc").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ReadFileToString(folder / "other"), "new");
  EXPECT_EQ(ReadFileToString(folder / "doc"), "new");
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"doc", "other"}));
}

// A file without write permission is refused and kept, even for root.
TEST(WriteStringToFile, RefusesAReadOnlyFile) {
  TTempFolder folder;
  for (mode_t mode : {0444, 0400, 0555}) {
    PutFile(folder / "f", "old");
    ASSERT_EQ(::chmod((folder / "f").c_str(), mode), 0);
    EXPECT_FALSE(WriteStringToFile(folder / "f", "new")) << std::oct << mode;
    EXPECT_EQ(LastWriteError(), "file is read-only") << std::oct << mode;
    EXPECT_EQ(ReadFileToString(folder / "f"), "old") << std::oct << mode;
    EXPECT_EQ(ModeOf(folder / "f"), mode) << std::oct << mode;
    ::chmod((folder / "f").c_str(), 0600);
  }
}

// The hidden files of saves killed before this program started go at the
// next save of the same name; others stay.
TEST(WriteStringToFile, RemovesTheTemporaryFilesOfKilledSaves) {
  TTempFolder folder;
  const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  const auto stale = [&](const std::string& Name) {
    PutFile(folder / Name, "left by a kill");
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / Name).c_str(), hourAgo, 0), 0) << Name;
  };
  stale(".doc.123456.tmp");
  stale(".doc.7.tmp");
  stale(".doc.12a.tmp");      // not a name a save makes
  stale(".other.123.tmp");    // another file's
  stale(".doc.tmp");
  stale(".doc.0123.tmp");        // no number a save writes
  stale(".doc.1234567890.tmp");  // more digits than a save's number has
  PutFile(folder / ".doc.99.tmp", "a save running now");
  ASSERT_TRUE(WriteStringToFile(folder / "doc", "saved"));
  EXPECT_EQ(FolderNames(folder.Path()),
            (std::vector<std::string>{".doc.0123.tmp", ".doc.1234567890.tmp", ".doc.12a.tmp", ".doc.99.tmp",
                                      ".doc.tmp", ".other.123.tmp", "doc"}));
}

// Another user's file of such a name is not this program's leftover, even
// where this user (root, or anyone in a plain shared folder) may delete it.
TEST(WriteStringToFile, LeavesTheTemporaryFilesOfOtherUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const passwd* Nobody = ::getpwnam("nobody");
  ASSERT_NE(Nobody, nullptr);
  const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (mode_t mode : {0755, 0777, 01777}) {
    TTempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), mode), 0);
    for (const char* name : {".out.pdf.5.tmp", ".out.pdf.6.tmp"}) {
      PutFile(folder / name, "left by a kill");
      ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), hourAgo, 0), 0);
    }
    ASSERT_EQ(::chown((folder / ".out.pdf.5.tmp").c_str(), Nobody->pw_uid, Nobody->pw_gid), 0);
    ASSERT_TRUE(WriteStringToFile(folder / "out.pdf", "saved"));
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{".out.pdf.5.tmp", "out.pdf"})) << std::oct << mode;
  }
}

// A save killed at any moment leaves the file either as it was or as it
// was to become, never cut short.
TEST(WriteStringToFile, AKilledSaveLeavesTheOldFileWhole) {
  TTempFolder folder;
  const std::string path = folder / "doc";
  const std::string old(1 << 20, 'o');
  const std::string next = Bytes(32 << 20);
  for (int delayUs : {0, 200, 1000, 3000, 10000, 30000}) {
    PutFile(path, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WriteStringToFile(path, next);
      ::_exit(0);
    }
    ::usleep(useconds_t(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = ReadFileToString(path);
    EXPECT_TRUE(now == old || now == next) << "after " << delayUs << " us: " << now.size() << " bytes";
  }
}

// The file of the folder's plain names that holds Content in full, or "".
std::string PlainFileHolding(const std::string& Folder, const std::string& Content) {
  for (const std::string& name : FolderNames(Folder))
    if (name[0] != '.' && ReadFileToString(Folder + name) == Content) return name;
  return "";
}

// Saves Content to Path in a child process, killed after KillAfterUs (0:
// not at all) and writing under a file size limit of Limit bytes, which
// kills it where it writes beyond; the child's wait status.
int SaveInChild(const std::string& Path, const std::string& Content, useconds_t StopAfterUs, rlim_t Limit) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{Limit, Limit};
    if (Limit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
    WriteStringToFile(Path, Content);
    ::_exit(0);
  }
  if (child < 0) return -1;
  if (StopAfterUs > 0) {
    ::usleep(StopAfterUs);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A save over a file of two names that is killed at any moment, by a signal
// or by the file size limit, leaves the old or the new content in full under
// a plain name, and the next save (which sweeps the leftovers of killed
// saves) keeps that name.
TEST(WriteStringToFile, AKilledSaveOverAHardLinkedFileLeavesOneContentWholeWhereTheUserSeesIt) {
  const std::string old = Bytes(200000);
  const std::string next(600000, 'n');
  struct TCase {
    useconds_t KillAfterUs;
    rlim_t Limit;
  };
  const TCase cases[] = {{0, 300000}, {0, 250000}, {100, RLIM_INFINITY}, {500, RLIM_INFINITY},
                         {1000, RLIM_INFINITY}, {2000, RLIM_INFINITY}, {5000, RLIM_INFINITY},
                         {20000, RLIM_INFINITY}};
  for (const TCase& c : cases) {
    TTempFolder folder;
    PutFile(folder / "doc", old);
    ASSERT_EQ(::chmod((folder / "doc").c_str(), 0640), 0);
    ASSERT_EQ(::link((folder / "doc").c_str(), (folder / "other").c_str()), 0);
    const int status = SaveInChild(folder / "doc", next, c.KillAfterUs, c.Limit);
    const std::string at = c.Limit == RLIM_INFINITY ? "killed after " + std::to_string(c.KillAfterUs) + " us"
                                                    : "at a limit of " + std::to_string(c.Limit) + " bytes";
    if (c.Limit != RLIM_INFINITY) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << at;
    }
    EXPECT_EQ(ReadFileToString(folder / "doc"), ReadFileToString(folder / "other")) << at;
    std::string holder = PlainFileHolding(folder.Path(), old);
    if (holder.empty()) holder = PlainFileHolding(folder.Path(), next);
    ASSERT_NE(holder, "") << at << ": neither content is whole under a plain name";
    EXPECT_EQ(ModeOf(folder / holder), 0640u) << holder;

    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const std::string& name : FolderNames(folder.Path()))
      ::utimensat(AT_FDCWD, (folder / name).c_str(), hourAgo, AT_SYMLINK_NOFOLLOW);
    ASSERT_TRUE(WriteStringToFile(folder / "doc", "again")) << at;
    EXPECT_EQ(ReadFileToString(folder / "other"), "again") << at;
    if (holder != "doc" && holder != "other") {
      EXPECT_EQ(ReadFileToString(folder / holder), old) << at;
      EXPECT_EQ(holder.rfind("doc.", 0), 0u) << holder;
    }
  }
}

// The old content's copy is made a block at a time: a hard-linked file far
// larger than the memory there is, nearly all hole, is written over at once.
TEST(WriteStringToFile, AnInPlaceWriteOverAHugeFileCopiesItByBlocks) {
  TTempFolder folder;
  const off_t huge = off_t(2) << 40;
  {
    const int fd = ::open((folder / "doc").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "tail", 4, huge - 4), 4) << std::strerror(errno);
    ::close(fd);
  }
  ASSERT_EQ(::link((folder / "doc").c_str(), (folder / "other").c_str()), 0);
  ASSERT_TRUE(WriteStringToFile(folder / "doc", "new")) << LastWriteError();
  EXPECT_EQ(ReadFileToString(folder / "other"), "new");
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"doc", "other"}));
}

// Holds the process's file size limit low (writes past it fail with EFBIG
// instead of raising SIGXFSZ) for the fixture's lifetime.
class SmallFileLimit : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = Saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
  }
  rlimit Saved{};
  void (*OldHandler)(int) = nullptr;
  TTempFolder Folder;
};

TEST_F(SmallFileLimit, AWriteThatCannotCompleteKeepsTheOldFile) {
  PutFile(Folder / "f", "old");
  EXPECT_FALSE(WriteStringToFile(Folder / "f", Bytes(5000)));
  EXPECT_EQ(LastWriteError(), std::strerror(EFBIG));
  EXPECT_EQ(ReadFileToString(Folder / "f"), "old");
  EXPECT_EQ(FolderNames(Folder.Path()), std::vector<std::string>{"f"});
}

TEST_F(SmallFileLimit, AnInPlaceWriteThatCannotCompletePutsTheOldContentBack) {
  PutFile(Folder / "f", Bytes(900));
  ASSERT_EQ(::link((Folder / "f").c_str(), (Folder / "g").c_str()), 0);
  EXPECT_FALSE(WriteStringToFile(Folder / "f", Bytes(5000).substr(1)));
  EXPECT_EQ(LastWriteError(), std::strerror(EFBIG));
  EXPECT_EQ(ReadFileToString(Folder / "g"), Bytes(900));
  EXPECT_EQ(FolderNames(Folder.Path()), (std::vector<std::string>{"f", "g"}));
}

TEST_F(SmallFileLimit, AWriteThatCannotCompleteMakesNoNewFile) {
  EXPECT_FALSE(WriteScrambledFile(Folder / "f", Bytes(5000)));
  EXPECT_TRUE(FolderNames(Folder.Path()).empty());
}

TEST(CreateNewFile, ReplacesAFileByAnEmptyOne) {
  TTempFolder folder;
  PutFile(folder / "f", "old");
  const int fd = CreateNewFile(folder / "f");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "ab", 2), 2);
  ::close(fd);
  EXPECT_EQ(ReadFileToString(folder / "f"), "ab");
}

TEST(CreateNewFile, InAMissingFolderGivesMinusOne) {
  TTempFolder folder;
  EXPECT_EQ(CreateNewFile(folder / "no/f"), -1);
}

std::uint8_t ReversedBits(std::uint8_t B) {
  std::uint8_t r = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (B & (1 << bit)) r |= static_cast<std::uint8_t>(0x80 >> bit);
  return r;
}

TEST(ScrambleString, MapsEachByteToItsReversedBitsXorA5AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string scrambled = ScrambleString(all);
  ASSERT_EQ(scrambled.size(), 256u);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(static_cast<std::uint8_t>(scrambled[b]), ReversedBits(std::uint8_t(b)) ^ 0xA5) << b;
  EXPECT_EQ(ScrambleString(scrambled), all);
  EXPECT_EQ(ScrambleString(""), "");
}

TEST(ScrambledFile, ReadsBackWhatWasWrittenAndStoresItScrambled) {
  TTempFolder folder;
  const std::string data = Bytes(3000);
  ASSERT_TRUE(WriteScrambledFile(folder / "s", data));
  EXPECT_EQ(ReadFileToString(folder / "s"), ScrambleString(data));
  EXPECT_EQ(ReadScrambledFile(folder / "s"), data);
  EXPECT_EQ(ReadScrambledFile(folder / "missing"), "");
}

class FindFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Folder / "Pics/Deep");
    std::filesystem::create_directory(Folder / ".hidden");
    for (const char* name : {"a.ovp", "b.ovp", "readme", ".dot.ovp", "Pics/a.ovp", "Pics/c.txt",
                             "Pics/Deep/d.ovp", ".hidden/h.ovp"})
      PutFile(Folder / name, "x");
  }
  TFiles Find(const std::string& Mask, int Attr, bool Recurse = false) {
    TFiles files = FindFiles(Folder / Mask, Attr, Recurse);
    std::sort(files.begin(), files.end());
    return files;
  }
  TTempFolder Folder;
};

TEST_F(FindFilesTest, ListsMatchingEntriesByAttribute) {
  struct TCase {
    const char* Mask;
    int Attr;
    TFiles Expected;
  };
  const TCase cases[] = {
      {"*", faAnyFile, {"Pics (directory)", "a.ovp", "b.ovp", "readme"}},
      {"*.*", faAnyFile, {"Pics (directory)", "a.ovp", "b.ovp", "readme"}},
      {"*", faDirectory, {"Pics"}},
      {"*.*", faDirectory, {"Pics"}},
      {"*", faArchive | faDirectory, {"Pics (directory)", "a.ovp", "b.ovp", "readme"}},
      {"*.ovp", faAnyFile, {"a.ovp", "b.ovp"}},
      {"?.ovp", faAnyFile, {"a.ovp", "b.ovp"}},
      {"a*", faAnyFile, {"a.ovp"}},
      {"*.OVP", faAnyFile, {}},
      {"readme", faAnyFile, {"readme"}},
      {"Pics", faAnyFile, {"Pics (directory)"}},
      {"*.ovp", faDirectory, {}},
      {"no/such/*", faAnyFile, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Find(c.Mask, c.Attr), c.Expected) << c.Mask << " " << c.Attr;
}

TEST_F(FindFilesTest, RecursesIntoSubfoldersAfterTheFolderItself) {
  const TFiles files = FindFiles(Folder / "*.ovp", faAnyFile, true);
  const TFiles top(files.begin(), files.begin() + std::min<std::size_t>(2, files.size()));
  EXPECT_EQ(std::set<std::string>(top.begin(), top.end()), (std::set<std::string>{"a.ovp", "b.ovp"}));
  EXPECT_EQ(Find("*.ovp", faAnyFile, true),
            (TFiles{"Pics/Deep/d.ovp", "Pics/a.ovp", "a.ovp", "b.ovp"}));
  EXPECT_EQ(Find("*", faDirectory, true), (TFiles{"Pics", "Pics/Deep"}));
}

TEST_F(FindFilesTest, DoesNotFollowALinkBackUpTheTree) {
  std::filesystem::create_directory_symlink(Folder.Path(), Folder / "Pics/Up");
  EXPECT_EQ(Find("*", faDirectory, true), (TFiles{"Pics", "Pics/Deep", "Pics/Up"}));
}

}  // namespace
}  // namespace ornivel
