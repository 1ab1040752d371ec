/*
 * Tests the pair file format, where each pair is two strings and each string has a three-byte
 * big-endian length before its bytes. Pairs written to descriptors from CreateNewFile must match
 * the writer library's PairFileBytes byte for byte. The same bytes are read back through a
 * descriptor and from a string, and both must agree, keeping every pair before the first damaged
 * one. Error messages name the descriptor, and TFullDisk stands in for a full disk.
 */
#include "pair_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "filestuf.h"
#include "setup_environment.h"
#include "setup_writer.h"
#include "temp_folder.h"

namespace ornivel {
namespace {

using test::TTempFolder;
using setup_writer::PairFileBytes;

std::string Bytes(std::size_t Size) {
  std::string s(Size, '\0');
  // Each byte depends on its index, so a byte that is lost, doubled or moved changes the content.
  for (std::size_t i = 0; i < Size; ++i) s[i] = static_cast<char>(i * 13 + 1);
  return s;
}

// An open descriptor that is closed at the end of the scope.
struct THandle {
  int Fd;
  explicit THandle(int Fd) : Fd(Fd) {}
  ~THandle() {
    if (Fd >= 0) ::close(Fd);
  }
};

TPVPList ReadPairFile(const std::string& Path) {
  // fmShareDenyNone opens an existing file and never creates one, so a missing file gives a
  // negative descriptor, which the next check reports.
  THandle file(OpenDataFile(Path, fmShareDenyNone));
  EXPECT_GE(file.Fd, 0);
  return ReadPairList(file.Fd);
}

class PairStrings : public testing::TestWithParam<std::size_t> {};

TEST_P(PairStrings, WriteAndReadBackExactly) {
  TTempFolder folder;
  const TPVP pair{"Name", Bytes(GetParam())};
  {
    THandle file(CreateNewFile(folder / "p.kiu"));
    WritePair(file.Fd, pair);
  }
  const std::string file = ReadFileToString(folder / "p.kiu");
  // Three length bytes, the four bytes of "Name", three more length bytes, then the value: for
  // 4096 that is 4106 bytes. 70000 is above 65535, so it needs the top length byte.
  EXPECT_EQ(file.size(), 3 + 4 + 3 + GetParam());
  EXPECT_EQ(file, PairFileBytes({pair}));
  EXPECT_EQ(ReadPairFile(folder / "p.kiu"), TPVPList{pair});
}

// Sizes on each side of 4096, plus empty and one byte.
INSTANTIATE_TEST_SUITE_P(Sizes, PairStrings, testing::Values(0, 1, 4095, 4096, 4097, 70000));

TEST(PrefixedString, LengthIsThreeBigEndianBytes) {
  EXPECT_EQ(PrefixedString(""), std::string(3, '\0'));
  // 0x010203 is 66051 bytes, and its length bytes come out most significant first.
  EXPECT_EQ(PrefixedString(Bytes(0x010203)).substr(0, 3), "\x01\x02\x03");
  // The largest length that fits in three bytes.
  EXPECT_EQ(PrefixedString(std::string(kMaxPrefixedString, 'x')).substr(0, 3), "\xFF\xFF\xFF");
}

TEST(WritePrefixedString, TooLongRaisesTheRangeErrorAndWritesNothing) {
  TTempFolder folder;
  THandle file(CreateNewFile(folder / "p"));
  // The check happens before any byte reaches the file, so not even the length bytes are left
  // behind.
  EXPECT_THROW(WritePrefixedString(file.Fd, std::string(kMaxPrefixedString + 1, 'x')), ERangeError);
  EXPECT_EQ(std::filesystem::file_size(folder / "p"), 0u);
  WritePrefixedString(file.Fd, std::string(kMaxPrefixedString, 'x'));
  EXPECT_EQ(std::filesystem::file_size(folder / "p"), 3 + kMaxPrefixedString);
}

// A full disk: the file takes only part of what is written.
TEST(WritePair, AShortWriteRaisesInsteadOfCuttingTheFileUnnoticed) {
  TTempFolder folder;
  THandle file(CreateNewFile(folder / "Uninst.kiu"));
  bool raised = false;
  try {
    // Files of this process are capped at 100 bytes while the pair needs 3 + 5 + 3 + 500 = 511.
    // The write comes up short and must raise, not return as if it had written everything.
    test::TFullDisk full(100);
    WritePair(file.Fd, {"Files", Bytes(500)});
  } catch (const EInOutError& error) {
    raised = true;
    EXPECT_EQ(std::string(error.what()), "Could not write to handle " + std::to_string(file.Fd));
  }
  EXPECT_TRUE(raised);
}

TEST(ReadPrefixedString, MessagesNameTheHandle) {
  TTempFolder folder;
  // The length says 9 bytes, but only "abc" follows.
  ASSERT_TRUE(WriteStringToFile(folder / "cut", std::string("\x00\x00\x09" "abc", 6)));
  THandle file(OpenDataFile(folder / "cut", fmOpenRead));
  const std::string handle = std::to_string(file.Fd);
  try {
    ReadPrefixedString(file.Fd);
    ADD_FAILURE() << "no error";
  } catch (const EFilestufError& error) {
    EXPECT_EQ(std::string(error.what()), "Not enough space for string on handle " + handle);
  }
  // The length bytes stay read.
  EXPECT_EQ(::lseek(file.Fd, 0, SEEK_CUR), 3);
  // From offset 4 only "bc" remains, fewer than the three length bytes, so nothing is consumed and
  // the position stays at 4.
  ASSERT_EQ(::lseek(file.Fd, 4, SEEK_SET), 4);
  try {
    ReadPrefixedString(file.Fd);
    ADD_FAILURE() << "no error";
  } catch (const EFilestufError& error) {
    EXPECT_EQ(std::string(error.what()), "No string on handle " + handle);
  }
  EXPECT_EQ(::lseek(file.Fd, 0, SEEK_CUR), 4);
}

TEST(HasBytesLeft, CountsFromThePositionAndKeepsIt) {
  TTempFolder folder;
  ASSERT_TRUE(WriteStringToFile(folder / "f", "12345"));
  THandle file(OpenDataFile(folder / "f", fmOpenRead));
  ASSERT_EQ(::lseek(file.Fd, 2, SEEK_SET), 2);
  // From offset 2 of five bytes, exactly 3 are left: asking for 3 succeeds and asking for 4 fails,
  // and the position does not move.
  EXPECT_TRUE(HasBytesLeft(file.Fd, 3));
  EXPECT_FALSE(HasBytesLeft(file.Fd, 4));
  EXPECT_EQ(::lseek(file.Fd, 0, SEEK_CUR), 2);
}

// What a damaged or odd pair file gives, from a file and from bytes alike.
struct TPairCase {
  const char* What;
  std::string Bytes;
  TPVPList Pairs;
};

class PairLists : public testing::TestWithParam<TPairCase> {};

TEST_P(PairLists, GiveThePairsBeforeTheDamage) {
  const TPairCase& c = GetParam();
  // The same bytes are parsed from a string and from a file, and each must give the same pairs.
  EXPECT_EQ(ReadPairList(c.Bytes), c.Pairs);
  TTempFolder folder;
  ASSERT_TRUE(WriteStringToFile(folder / "p", c.Bytes));
  EXPECT_EQ(ReadPairFile(folder / "p"), c.Pairs);
}

const std::string TwoPairs = PairFileBytes({{"a", "1"}, {"b", ""}});

INSTANTIATE_TEST_SUITE_P(
    Files, PairLists,
    testing::Values(
        TPairCase{"empty", "", {}},
        TPairCase{"whole", TwoPairs, {{"a", "1"}, {"b", ""}}},
        TPairCase{"a lone name", PrefixedString("Name"), {}},
        TPairCase{"a name after pairs", TwoPairs + PrefixedString("c"), {{"a", "1"}, {"b", ""}}},
        TPairCase{"one stray byte", TwoPairs + "x", {{"a", "1"}, {"b", ""}}},
        TPairCase{"two stray bytes", TwoPairs + "xy", {{"a", "1"}, {"b", ""}}},
        TPairCase{"a value cut short",
                  TwoPairs + PrefixedString("c") + PrefixedString("value").substr(0, 6),
                  {{"a", "1"}, {"b", ""}}},
        // A length of 16 MB in a file of a few bytes is never allocated.
        TPairCase{"a lying length", TwoPairs + "\xFF\xFF\xFF" "abc", {{"a", "1"}, {"b", ""}}},
        TPairCase{"binary taken as it stands", PairFileBytes({{std::string("\0\xFF", 2), "\r\n"}}),
                  {{std::string("\0\xFF", 2), "\r\n"}}}),
    [](const testing::TestParamInfo<TPairCase>& info) { return test::ParamName(info.param.What); });

TEST(FindPairValue, FirstExactNameWins) {
  const TPVPList list{{"Flags", "1"}, {"flags", "2"}, {"Flags", "3"}, {"Empty", ""}};
  // Names are compared case-sensitively, and the first match is returned even when later pairs
  // have the same name.
  EXPECT_EQ(FindPairValue("Flags", list), "1");
  EXPECT_EQ(FindPairValue("flags", list), "2");
  EXPECT_EQ(FindPairValue("FLAGS", list), "");
  EXPECT_EQ(FindPairValue("Flag", list), "");
  // A missing name and an empty value both give "", so the result alone cannot tell them apart.
  EXPECT_EQ(FindPairValue("Empty", list), "");
}

TEST(OpenDataFile, CreatesForWritingButNeverShortens) {
  TTempFolder folder;
  // fmShareDenyNone does not create a missing file.
  EXPECT_EQ(OpenDataFile(folder / "missing", fmShareDenyNone), -1);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  {
    // fmOpenWrite creates a missing file, and the writes, seek and read below show that descriptor
    // can also read.
    THandle created(OpenDataFile(folder / "new", fmOpenWrite));
    ASSERT_GE(created.Fd, 0);
    // Made for reading and writing.
    ASSERT_EQ(::write(created.Fd, "ab", 2), 2);
    ASSERT_EQ(::lseek(created.Fd, 0, SEEK_SET), 0);
    char back[2];
    EXPECT_EQ(::read(created.Fd, back, 2), 2);
  }
  ASSERT_TRUE(WriteStringToFile(folder / "old", "content"));
  {
    THandle existing(OpenDataFile(folder / "old", fmOpenWrite));
    ASSERT_GE(existing.Fd, 0);
    char c;
    // An existing file opened with fmOpenWrite is write-only. Its content must survive the open,
    // which the check after this block confirms.
    EXPECT_LT(::read(existing.Fd, &c, 1), 0) << "opened for writing only";
  }
  EXPECT_EQ(ReadFileToString(folder / "old"), "content");
  THandle shared(OpenDataFile(folder / "old", fmShareDenyNone));
  EXPECT_GE(shared.Fd, 0);
}

}  // namespace
}  // namespace ornivel
