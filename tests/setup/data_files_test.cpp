/*
 * Tests the setup data-file layer: unscrambling, counting numbered data files, reading and writing
 * the container forms, staging each data file into one temporary file, and reading an entry stream
 * that runs across data files. Test content comes from the repeatable Bytes pattern. The
 * setup_writer helpers (ContainerBytes, EntryBytes, SplitEntries, WriteDataFiles) write that
 * content, and the production readers read it back for comparison. The staging file has one fixed
 * name that every call shares, so the staging tests check whether each call replaces or removes
 * it.
 */
#include "data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "compressed_file.h"
#include "entry_reader.h"
#include "filestuf.h"
#include "private_temp.h"
#include "setup_environment.h"
#include "setup_writer.h"
#include "temp_folder.h"
#include "unscramble.h"

namespace ornivel {
namespace {

using namespace setup_writer;
using test::TTempFolder;

// Repeatable byte pattern: the same Size and Seed always give the same string, and different seeds
// give different content, so entries in one stream can be told apart.
std::string Bytes(std::size_t Size, int Seed = 1) {
  std::string s(Size, '\0');
  for (std::size_t i = 0; i < Size; ++i) s[i] = static_cast<char>(i * 31 + Seed * 7 + i / 251);
  return s;
}

// A fatal assertion in a void helper only returns from the helper, so a failed write marks the
// test failed while the caller goes on.
void Put(const std::string& Path, const std::string& Content) {
  ASSERT_TRUE(WriteStringToFile(Path, Content));
}

// Every entry of the stream, reassembled from its blocks.
std::vector<std::string> ReadEntries(const std::string& Folder, std::size_t Wanted = SIZE_MAX) {
  // The reader spans every data file CountDataFiles finds; Wanted caps how many entries are read,
  // and the default reads to the end of the stream.
  TEntryReader reader(Folder, CountDataFiles(Folder));
  std::vector<std::string> entries;
  while (entries.size() < Wanted && reader.NextEntry()) {
    std::string content;
    // ReadBlock gives the current entry in blocks and then an empty string, so an empty entry
    // yields no blocks and an empty content.
    for (std::string block; !(block = reader.ReadBlock()).empty();) {
      EXPECT_LE(block.size(), kEntryBlockSize);
      content += block;
    }
    EXPECT_EQ(content.size(), reader.EntryLength());
    entries.push_back(content);
  }
  // Finish runs after the last entry wanted, as production reading would, so leftover data files
  // are staged too.
  reader.Finish();
  return entries;
}

TEST(Unscramble, KeyGrowsByTheScrambledByte) {
  EXPECT_EQ(Unscramble("", 0xF0), "");
  // Each byte is the scrambled byte minus the key, and the key then grows by the scrambled byte:
  // 0x20 − 0xF0 wraps to 0x30, the key becomes 0xF0 + 0x20 = 0x10, and 0x05 − 0x10 wraps to 0xF5.
  EXPECT_EQ(Unscramble("\x20\x05", 0xF0), "\x30\xF5");
  const std::string plain = Bytes(1000);
  // Scramble without a key round-trips when unscrambled from kConfigStartValue.
  EXPECT_EQ(Unscramble(Scramble(plain), kConfigStartValue), plain);
  EXPECT_EQ(Unscramble(Scramble(plain, 0x12), 0x12), plain);
}

// Data file n may be named kidataN.kd2 or kzdataN.kd2; counting goes up from 1 and stops at the
// first number with neither name.
TEST(CountDataFiles, MixesFormsAndStopsAtTheFirstGap) {
  TTempFolder folder;
  EXPECT_EQ(CountDataFiles(folder.Path()), 0);
  Put(folder / "kidata1.kd2", "");
  Put(folder / "kzdata2.kd2", "");
  Put(folder / "kidata3.kd2", "");
  EXPECT_EQ(CountDataFiles(folder.Path()), 3);
  // Number 4 is missing, so number 5 is not counted.
  Put(folder / "kidata5.kd2", "");
  EXPECT_EQ(CountDataFiles(folder.Path()), 3);
  // The upper-case name does not count as number 4, so the count stays at 3.
  Put(folder / "KIDATA4.kd2", "");
  EXPECT_EQ(CountDataFiles(folder.Path()), 3);
}

TEST(ReadCompressedFile, ReadsBothFormsExactly) {
  TTempFolder folder;
  for (const std::string& content : {std::string(), Bytes(1), Bytes(100000)}) {
    for (const TDataForm form : {TDataForm::Container, TDataForm::LegacyContainer}) {
      Put(folder / "c", ContainerBytes(content, form));
      EXPECT_EQ(ReadCompressedFile(folder / "c"), content);
    }
  }
  // The current form starts with the mark "2.0" and four size bytes, most significant first: 00 00
  // 00 01 is the one byte of "x".
  EXPECT_EQ(ContainerBytes("x", TDataForm::Container).substr(0, 7),
            std::string("2.0\x00\x00\x00\x01", 7));
  // The legacy form has no mark and three size bytes: 00 00 02 is the two bytes of "xy".
  EXPECT_EQ(ContainerBytes("xy", TDataForm::LegacyContainer).substr(0, 3),
            std::string("\x00\x00\x02", 3));
}

// 3,288,624 bytes in the legacy form: its size bytes spell "2.0".
TEST(ReadCompressedFile, ALegacySizeSpellingTheMarkReadsAsTheCurrentForm) {
  TTempFolder folder;
  const std::string legacy = ContainerBytes(std::string(3288624, 'a'), TDataForm::LegacyContainer);
  ASSERT_EQ(legacy.substr(0, 3), "2.0");
  Put(folder / "c", legacy);
  // The first four stream bytes are taken for the size; the stream then
  // starts too late and cannot be expanded.
  EXPECT_THROW(ReadCompressedFile(folder / "c"), EDecompressionError);
  // 0x1000000 bytes is one more than three size bytes can hold, so writing the legacy form throws.
  EXPECT_THROW(ContainerBytes(std::string(0x1000000, 'a'), TDataForm::LegacyContainer),
               ERangeError);
}

TEST(WriteByteArrayFile, ReplacesAndFailsWithTheFileName) {
  TTempFolder folder;
  Put(folder / "f", "longer old content");
  // The new content, with a leading zero byte, replaces the longer old content in full rather than
  // overwriting its start.
  WriteByteArrayFile(folder / "f", std::string("\0new", 4));
  EXPECT_EQ(ReadFileToString(folder / "f"), std::string("\0new", 4));
  try {
    // The folder "no" does not exist, so creating the file fails and the error names the full
    // path.
    WriteByteArrayFile(folder / "no/f", "x");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(std::string(error.what()), "Could not create file " + folder / "no/f");
  }
}

TEST(OpenNextDataFile, StagesTheCompressedFormFirstAndShowsIt) {
  TTempFolder folder;
  Put(folder / "kidata1.kd2", "plain one");
  Put(folder / "kzdata1.kd2", ContainerBytes("compressed one", TDataForm::Container));
  Put(folder / "kidata2.kd2", "plain two");
  std::vector<std::string> status;
  const auto show = [&](const std::string& text) { status.push_back(text); };
  int index = -1;
  // index is in/out: it starts at -1, and each call advances it and opens data file index + 1. The
  // result is a descriptor of the staging file, which the caller closes.
  int handle = OpenNextDataFile(folder.Path(), index, 2, show);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(index, 0);
  ::close(handle);
  EXPECT_EQ(ReadFileToString(StagingFileName()), "compressed one");
  // The status line is only shown for a compressed data file, numbered against the total given.
  EXPECT_EQ(status, std::vector<std::string>{"Decompressing (1/2) ..."});
  handle = OpenNextDataFile(folder.Path(), index, 2, show);
  ASSERT_GE(handle, 0);
  ::close(handle);
  EXPECT_EQ(ReadFileToString(StagingFileName()), "plain two");
  EXPECT_EQ(status.size(), 1u);
  // Nothing is staged for a missing data file, and the one before is gone.
  EXPECT_EQ(OpenNextDataFile(folder.Path(), index, 2, show), -1);
  // Past the last data file the index equals the total, the call returns -1, and the earlier
  // staging file is deleted.
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(std::filesystem::exists(StagingFileName()));
  // The source folder keeps its files.
  EXPECT_TRUE(std::filesystem::exists(folder / "kzdata1.kd2"));
}

// A plain data file that cannot be copied must not leave the staging file
// of the data file before in place, to be read as this one.
TEST(OpenNextDataFile, AFailedCopyFailsAsAMissingFile) {
  TTempFolder folder;
  Put(folder / "kidata1.kd2", "one");
  // A folder under the data file's name makes the copy fail.
  std::filesystem::create_directory(folder / "kidata2.kd2");
  int index = -1;
  // An empty status callback is accepted.
  const int handle = OpenNextDataFile(folder.Path(), index, 2, {});
  ASSERT_GE(handle, 0);
  ::close(handle);
  EXPECT_EQ(OpenNextDataFile(folder.Path(), index, 2, {}), -1);
  EXPECT_FALSE(std::filesystem::exists(StagingFileName()));
}

TEST(OpenNextDataFile, StagesInThePrivateFolderAndClearsItWhenReadFromThere) {
  const std::string& temp = PrivateTempFolder();
  ASSERT_FALSE(temp.empty());
  // The private folder lies inside the run's temp folder and only its owner may use it.
  EXPECT_EQ(temp.substr(0, test::RunTempDir().size()), test::RunTempDir());
  EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(StagingFileName(), temp + "kipwell.tmp");
  Put(temp + "kzdata1.kd2", ContainerBytes("one", TDataForm::LegacyContainer));
  Put(temp + "kidata2.kd2", "two");
  int index = -1;
  for (int n = 1; n <= 2; ++n) {
    const int handle = OpenNextDataFile(temp, index, 2, {});
    ASSERT_GE(handle, 0);
    ::close(handle);
  }
  // Data files read from the private folder itself are removed once staged.
  EXPECT_FALSE(std::filesystem::exists(temp + "kzdata1.kd2"));
  EXPECT_FALSE(std::filesystem::exists(temp + "kidata2.kd2"));
  ::unlink(StagingFileName().c_str());
  // The shared folder the private one lies in gets nothing of ours.
  std::vector<std::string> shared;
  for (const auto& entry : std::filesystem::directory_iterator(test::RunTempDir()))
    shared.push_back(entry.path().string() + (entry.is_directory() ? "/" : ""));
  // The private folder is listed with a trailing separator, matching temp, which ends in one.
  EXPECT_EQ(shared, std::vector<std::string>{temp});
}

// Entries over data files of every form and split size: the stream reads
// back exactly, whatever the boundaries.
struct TSplitCase {
  // Bytes per data file when SplitEntries cuts the entry stream.
  std::size_t SplitSize;
  // How each piece is written as a data file.
  TDataForm Form;
};

class EntryStreams : public testing::TestWithParam<TSplitCase> {};

TEST_P(EntryStreams, ReassembleEveryEntry) {
  TTempFolder folder;
  // Cases cover a long entry, an empty one, an entry of exactly 4096 bytes and a one-byte entry at
  // the end.
  const std::vector<std::string> contents{Bytes(10000, 1), "", Bytes(5, 2), Bytes(4096, 3),
                                          Bytes(9000, 4), Bytes(1, 5)};
  const auto files = SplitEntries(contents, GetParam().SplitSize);
  WriteDataFiles(folder.Path(), files, GetParam().Form);
  // WriteDataFiles writes one numbered data file per piece.
  EXPECT_EQ(CountDataFiles(folder.Path()), int(files.size()));
  EXPECT_EQ(ReadEntries(folder.Path()), contents);
}

INSTANTIATE_TEST_SUITE_P(
    Splits, EntryStreams,
    testing::Values(TSplitCase{1 << 20, TDataForm::Plain}, TSplitCase{3000, TDataForm::Plain},
                    TSplitCase{4096, TDataForm::Container},
                    TSplitCase{7, TDataForm::LegacyContainer},
                    TSplitCase{10006, TDataForm::Container}),
    // Named by form and split size: the default name prints the case's padding bytes.
    [](const testing::TestParamInfo<TSplitCase>& info) {
      const TDataForm form = info.param.Form;
      return std::string(form == TDataForm::Plain       ? "Plain"
                         : form == TDataForm::Container ? "Container"
                                                        : "LegacyContainer") +
             std::to_string(info.param.SplitSize);
    });

// 3,000 of 10,000 content bytes at the end of a compressed data file, 7,000
// at the start of the next, then the next entry's header.
TEST(EntryReader, ContentGoesOnInTheNextDataFile) {
  TTempFolder folder;
  const std::string big = Bytes(10000), next = Bytes(20, 9);
  const std::string stream = EntryBytes(big) + EntryBytes(next);
  WriteDataFiles(folder.Path(), {stream.substr(0, 3006)}, TDataForm::Container);
  Put(folder / "kidata2.kd2", stream.substr(3006));
  std::vector<std::pair<int, std::int64_t>> opened;
  TEntryReader reader(folder.Path(), 2, {},
                      [&](int n, std::int64_t size) { opened.emplace_back(n, size); });
  ASSERT_TRUE(reader.NextEntry());
  std::string content;
  for (std::string block; !(block = reader.ReadBlock()).empty();) content += block;
  EXPECT_EQ(content, big);
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(reader.ReadBlock(), next);
  EXPECT_FALSE(reader.NextEntry());
  // File 1 holds a 6-byte header and 3,000 content bytes, or 3006 in all. File 2 holds the other
  // 7,000 content bytes, the next 6-byte header and 20 content bytes: 7026.
  EXPECT_EQ(opened, (std::vector<std::pair<int, std::int64_t>>{{1, 3006}, {2, 7026}}));
}

TEST(EntryReader, SkipsShortTailsEmptyFilesAndUnreadContent) {
  TTempFolder folder;
  // Data file 1: one entry that ends exactly at its end; 2: empty; 3: one
  // entry and two stray bytes; 4: one entry.
  Put(folder / "kidata1.kd2", EntryBytes("first"));
  Put(folder / "kidata2.kd2", "");
  Put(folder / "kzdata3.kd2", ContainerBytes(EntryBytes("second") + "xx", TDataForm::Container));
  Put(folder / "kidata4.kd2", EntryBytes("third"));
  EXPECT_EQ(ReadEntries(folder.Path()), (std::vector<std::string>{"first", "second", "third"}));
  // A second reader checks skipping: calling NextEntry again without reading the content moves to
  // the next entry.
  TEntryReader reader(folder.Path(), 4);
  ASSERT_TRUE(reader.NextEntry());
  ASSERT_TRUE(reader.NextEntry()) << "the unread content of the first is skipped";
  EXPECT_EQ(reader.ReadBlock(), "second");
}

TEST(EntryReader, FinishStagesTheRemainingDataFiles) {
  TTempFolder folder;
  WriteDataFiles(folder.Path(), {EntryBytes("a"), EntryBytes("b"), EntryBytes("c")},
                 TDataForm::Plain);
  std::vector<int> opened;
  TEntryReader reader(folder.Path(), 3, {}, [&](int n, std::int64_t) { opened.push_back(n); });
  ASSERT_TRUE(reader.NextEntry());
  reader.Finish();
  // Only the first entry was read, yet Finish still opens data files 2 and 3.
  EXPECT_EQ(opened, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace ornivel
