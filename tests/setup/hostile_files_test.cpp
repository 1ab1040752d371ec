// Hostile installations made with the writer tool: each gives the stated
// result or a clear error naming the file or data file, never a crash, an
// allocation of a lied size or a write outside the private folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "compressed_file.h"
#include "entry_reader.h"
#include "filestuf.h"
#include "path_checks.h"
#include "private_temp.h"
#include "setup_environment.h"
#include "setup_writer.h"
#include "temp_folder.h"

namespace ornivel {
namespace {

using namespace setup_writer;
using test::TTempFolder;

// A case either expects the entries' contents in order, when Error is empty and ErrorNamesFile is
// false, or else an error that begins with Error and, when ErrorNamesFile is set, contains
// kzdata1.kd2.
struct THostileCase {
  const char* What;
  std::function<void(const std::string& Folder)> Make;
  std::vector<std::string> Entries;  // what is read when nothing is raised
  std::string Error;                 // else the start of the message
  bool ErrorNamesFile = false;       // an error naming the data file
};

// A failed ASSERT in a void helper returns only from the helper, so the Make lambda's later lines
// still run after one.
void Put(const std::string& Path, const std::string& Content) {
  ASSERT_TRUE(WriteStringToFile(Path, Content));
}

// The same content in the writer's compressed container form.
std::string Compressed(const std::string& Content) {
  return ContainerBytes(Content, TDataForm::Container);
}

// The container with its stream cut or changed.
std::string Damaged(const std::string& Content) {
  // XORs every seventh byte with 0x5A, starting at offset 12, and leaves the first 12 and last 4
  // bytes alone; a 100-byte container has offsets 12, 19, ..., 89 changed.
  std::string bytes = Compressed(Content);
  for (std::size_t i = 12; i < bytes.size() - 4; i += 7) bytes[i] = char(bytes[i] ^ 0x5A);
  return bytes;
}

std::string WithSize(std::string Container, std::uint32_t Size) {
  // Writes Size over the four bytes at offsets 3 to 6, most significant byte first; 2000000000 is
  // 0x77359400 and is stored as 77 35 94 00.
  for (int i = 0; i < 4; ++i) Container[3 + i] = char(Size >> (24 - 8 * i));
  return Container;
}

// 50000 bytes: split at 20000 bytes per data file, one entry of it needs more than two files.
const std::string Big(50000, 'q');

class HostileFiles : public testing::TestWithParam<THostileCase> {};

// Reads each entry block by block until ReadBlock returns an empty block; any exception ends the
// reading and its message is what gets checked.
TEST_P(HostileFiles, GiveTheirResultOrAClearError) {
  const THostileCase& c = GetParam();
  TTempFolder folder;
  c.Make(folder.Path());
  std::vector<std::string> entries;
  std::string error;
  try {
    // The reader is given the number of data files found in the folder; the gap case shows that
    // entries past a missing file are not read.
    TEntryReader reader(folder.Path(), CountDataFiles(folder.Path()));
    while (reader.NextEntry()) {
      std::string content;
      for (std::string block; !(block = reader.ReadBlock()).empty();) content += block;
      entries.push_back(content);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (c.Error.empty() && !c.ErrorNamesFile) {
    EXPECT_EQ(error, "");
    EXPECT_EQ(entries, c.Entries);
  } else {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.substr(0, c.Error.size()), c.Error) << error;
    if (c.ErrorNamesFile) {
      EXPECT_NE(error.find("kzdata1.kd2"), std::string::npos) << error;
    }
  }
  // Nothing but the private folder in the shared temporary folder.
  for (const auto& entry : std::filesystem::directory_iterator(test::RunTempDir())) {
    // Directory entries lack the trailing slash that both paths they are compared with carry.
    const std::string path = entry.path().string() + "/";
    EXPECT_TRUE(path == PrivateTempFolder() || path == folder.Path()) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Installations, HostileFiles,
    testing::Values(
        THostileCase{"no data files", [](const std::string&) {}, {}, ""},
        THostileCase{"empty data files",
                     [](const std::string& f) {
                       Put(f + "kidata1.kd2", "");
                       Put(f + "kidata2.kd2", "");
                     },
                     {},
                     ""},
        THostileCase{"a gap hides what follows",
                     [](const std::string& f) {
                       Put(f + "kidata1.kd2", EntryBytes("one"));
                       Put(f + "kidata3.kd2", EntryBytes("three"));
                     },
                     {"one"},
                     ""},
        THostileCase{"a header cut at the end",
                     [](const std::string& f) { Put(f + "kidata1.kd2", EntryBytes("a") + std::string(3, '\0')); },
                     {"a"},
                     ""},
        THostileCase{"an entry length running past the last data file",
                     [](const std::string& f) {
                       // Nine bytes announcing an entry far longer than the file, with only data
                       // file 1 present, so the read runs on to file 2 and fails there.
                       Put(f + "kidata1.kd2", std::string("\xFF\xFF\xFF\xF0\0\0" "abc", 9));
                     },
                     {},
                     "Could not read data file 2"},
        THostileCase{"an entry length running into a missing data file",
                     [](const std::string& f) {
                       // The 50000-byte entry split at 20000 bytes per file spans three files, but
                       // only two are written, so reading fails at file 3.
                       const auto files = SplitEntries({Big}, 20000);
                       Put(f + "kidata1.kd2", files[0]);
                       Put(f + "kidata2.kd2", files[1]);
                     },
                     {},
                     "Could not read data file 3"},
        THostileCase{"an empty container",
                     [](const std::string& f) { Put(f + "kzdata1.kd2", ""); },
                     {},
                     "",
                     true},
        THostileCase{"a container header cut short",
                     [](const std::string& f) { Put(f + "kzdata1.kd2", std::string("2.0\0\0", 5)); },
                     {},
                     "",
                     true},
        THostileCase{"a container lying about its size",
                     [](const std::string& f) {
                       // A valid container whose size field claims 2000000000 bytes; the error has
                       // to name kzdata1.kd2.
                       Put(f + "kzdata1.kd2", WithSize(Compressed(EntryBytes("x")), 2000000000));
                     },
                     {},
                     "",
                     true},
        THostileCase{"a container announcing more than 2 GB",
                     [](const std::string& f) {
                       // The largest value a 32-bit size field holds, 4294967295.
                       Put(f + "kzdata1.kd2", WithSize(Compressed(EntryBytes("x")), 0xFFFFFFFF));
                     },
                     {},
                     "",
                     true},
        THostileCase{"damaged compressed data",
                     [](const std::string& f) { Put(f + "kzdata1.kd2", Damaged(EntryBytes(Big))); },
                     {},
                     "",
                     true},
        THostileCase{"a compressed stream ending early",
                     [](const std::string& f) {
                       // Half of the container's bytes, so the stream ends before the 50000-byte
                       // entry is complete.
                       const std::string c = Compressed(EntryBytes(Big));
                       Put(f + "kzdata1.kd2", c.substr(0, c.size() / 2));
                     },
                     {},
                     "",
                     true},
        THostileCase{"a container that is a folder",
                     [](const std::string& f) {
                       // A folder stands where the container file is expected.
                       std::filesystem::create_directory(f + "kzdata1.kd2");
                     },
                     {},
                     "",
                     true}),
    [](const testing::TestParamInfo<THostileCase>& info) {
      return test::ParamName(info.param.What);
    });

// Empty names, . and .., and any name holding a slash or a backslash are refused; dots elsewhere
// in a name, spaces and a trailing dot are accepted.
TEST(IsPlainFileName, RefusesNamesThatLeaveTheirFolder) {
  for (const char* name : {"", ".", "..", "/etc/passwd", "a/b", "..\\x", "a\\b", "/"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  for (const char* name : {"Ornivel.exe", "..a", ".hidden", "a b", "x."})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
}

// The root itself, with or without its slash, and paths below it, whether they exist or not, lie
// inside; a sibling sharing the prefix, a .. step, a symlink leading out to /etc, a relative path
// and the empty string do not.
TEST(LiesInside, TakesOnlyPathsBelowARoot) {
  TTempFolder folder;
  std::filesystem::create_directories(folder / "root/sub");
  std::filesystem::create_directory_symlink("/etc", folder / "root/away");
  const std::vector<std::string> roots{folder / "root/", "/opt/other"};
  for (const std::string& path :
       {folder / "root", folder / "root/", folder / "root/sub/f", folder / "root/new/f",
        std::string("/opt/other/x")})
    EXPECT_TRUE(LiesInside(path, roots)) << path;
  for (const std::string& path :
       {folder / "rooted/f", folder / "root/../f", folder / "root/away/passwd",
        std::string("relative/f"), std::string(""), std::string("/opt/otherx")})
    EXPECT_FALSE(LiesInside(path, roots)) << path;
}

}  // namespace
}  // namespace ornivel
