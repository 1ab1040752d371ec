// The configuration lists as both setup programs read them.
#include "install_config.h"

#include <gtest/gtest.h>

#include "dos_date.h"

namespace ornivel {
namespace {

// Values for the installation, Windows and system folders; the installation folder holds a literal
// $w, so a second pass of expansion would show.
const TPlaceholders P{"/inst/$wdir", "/win", "/sys"};

TEST(StrSub, ExpandsEachPlaceholderOnceInEitherCase) {
  EXPECT_EQ(StrSub("$i/a $I/b $w $S $x $", P), "/inst/$wdir/a /inst/$wdir/b /win /sys $x $");
}

TEST(FileList, DestinationsFlagsAndDates) {
  // Fields are source|destination|flags|date. The source's name after its last backslash, slash or
  // drive colon is appended when the destination is a bare placeholder or ends in a slash, while
  // $w/named names the file itself. Flag 1 marks a shared DLL and flag 2 self-registration, so 3
  // sets both.
  const TFileList files = ParseFileList(
      "C:\\b\\one.exe|$i|3|1A2B3C4D\n/b/two|$i/bin/|1|\nc:three|$s|0|xyz\nx|$w/named|2|123456789\n", P);
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].Path, "/inst/$wdir/one.exe");
  EXPECT_TRUE(files[0].SharedDll && files[0].SelfRegister);
  EXPECT_EQ(files[0].Date, 0x1A2B3C4Du);
  EXPECT_EQ(files[1].Path, "/inst/$wdir/bin/two");
  EXPECT_TRUE(files[1].SharedDll && !files[1].SelfRegister);
  EXPECT_EQ(files[2].Path, "/sys/three");
  EXPECT_EQ(files[2].Date, 0u) << "not hexadecimal";
  EXPECT_EQ(files[3].Path, "/win/named");
  EXPECT_TRUE(files[3].SelfRegister && !files[3].SharedDll);
  EXPECT_EQ(files[3].Date, 0u) << "more than eight digits";
  EXPECT_TRUE(ParseFileList("", P).empty());
}

TEST(FileList, RefusesWhatWouldLeaveTheFolders) {
  // Refused in turn: .. and . steps, a path outside the placeholders, a placeholder glued to text,
  // a backslash, .. as the source name, an empty destination, a line without its newline and a
  // source ending in a slash.
  for (const char* line : {"x|$i/../x|0|\n", "x|/etc/x|0|\n", "x|$i/./x|0|\n", "x|$ix|0|\n", "x|$i/a\\b|0|\n",
                           "..|$i|0|\n", "x||0|\n", "x|$i/|0|", "a/|$i/|0|\n"})
    EXPECT_THROW(ParseFileList(line, P), EConfigError) << line;
  // A NUL byte would end the name where the system reads it ("$i/..").
  for (const std::string& line : {std::string("x|$i/..\0x|0|\n", 13), std::string("a\0b|$i|0|\n", 10)})
    EXPECT_THROW(ParseFileList(line, P), EConfigError) << line;
}

// Each record is a level byte and a name ending in |. Level 0 hangs under Software\App and level 1
// under the last level-0 record, so Deeper lands below Sub and Two below App. A level 1 record
// with no level-0 record before it, a missing |, an empty name or a double backslash is refused,
// as are records under an empty program name.
TEST(KeyList, RecordsHangOnEarlierEntries) {
  EXPECT_EQ(ParseKeyList("App", std::string("\0Sub|\1Deeper|\0Two|", 18)),
            (std::vector<std::string>{"Software\\App", "Software\\App\\Sub", "Software\\App\\Sub\\Deeper",
                                      "Software\\App\\Two"}));
  EXPECT_TRUE(ParseKeyList(" \\", "").empty());
  EXPECT_TRUE(ParseKeyList("", "").empty());
  for (const std::string& bad : {std::string("\1Sub|"), std::string("\0Sub", 4), std::string("\0|", 2),
                                 std::string("\0a\\\\b|", 6)})
    EXPECT_THROW(ParseKeyList("App", bad), EConfigError);
  EXPECT_THROW(ParseKeyList("", std::string("\0Sub|", 5)), EConfigError);
  EXPECT_THROW(ParseKeyList("a\\\\b", ""), EConfigError);
}

TEST(ValueList, EveryTypeAndItsPayload) {
  // Each record is a key byte, a type byte and a name ending in |, then a payload whose first byte
  // is its length: type 0 is a string, type 1 an integer and type 2 binary, while type 7 has no
  // payload. The integer bytes 00 00 01 00 give 256, and (Default) becomes the empty name.
  const std::string list = std::string("\0\0(Default)|\2hi", 15) + std::string("\1\1N|\4\0\0\1\0", 9) +
                           std::string("\0\2B|\2\0\xff", 7) + std::string("\0\7Odd|", 6) +
                           std::string("\0\0Next|\0", 8);
  const auto records = ParseValueList(list, 2);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].Name, "");
  EXPECT_EQ(records[0].Value, TRegValue::String("hi"));
  EXPECT_EQ(records[1].Key, 1u);
  EXPECT_EQ(records[1].Value, TRegValue::Int(256));
  EXPECT_EQ(records[2].Value, TRegValue::Binary(std::string("\0\xff", 2)));
  EXPECT_EQ(records[3].Name, "Odd");
  EXPECT_FALSE(records[3].Value) << "a type without payload";
  EXPECT_EQ(records[4].Value, TRegValue::String(""));
  // Refused: a lone key byte, a name without its |, a length of 3 with two bytes left, an integer
  // of 4 bytes with two left, and key 2 when only keys 0 and 1 exist.
  for (const std::string& bad : {std::string("\0", 1), std::string("\0\0N", 3), std::string("\0\0N|\3ab", 7),
                                 std::string("\0\1N|\4\0\0", 7), std::string("\2\0N|\0", 5)})
    EXPECT_THROW(ParseValueList(bad, 2), EConfigError);
}

TEST(Associations, LinesAndTheirClassKeys) {
  // Fields are extension|description|command|icon, and the last line, which lacks a newline, gives
  // no entry. The class key is the extension plus "file" when a description is given, else the
  // dotted extension.
  const auto list = ParseAssociations("xyz|XYZ|open %1|icon\nabc||cmd|\nlast|without|line|end");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].ClassKey(), "xyzfile");
  EXPECT_EQ(list[1].ClassKey(), ".abc");
  EXPECT_EQ(list[1].Command, "cmd");
  // Refused: an empty extension, a backslash, .., a space and a leading dot.
  for (const char* bad : {"|d|c|i\n", "a\\b|d|c|i\n", "..|d|c|i\n", " |d|c|i\n", ".xyz|d|c|i\n"})
    EXPECT_THROW(ParseAssociations(bad), EConfigError) << bad;
}

TEST(Icons, NamesArePlainAndWebTargetsKnown) {
  const auto icons = ParseIcons("Site|hTTp://x\nDoc|$i/doc\nCut|x");
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_TRUE(IsWebTarget(icons[0].Target));
  EXPECT_FALSE(IsWebTarget(icons[1].Target));
  EXPECT_FALSE(IsWebTarget("https://x"));
  EXPECT_THROW(ParseIcons("a/b|x\n"), EConfigError);
  EXPECT_THROW(ParseIcons("|x\n"), EConfigError);
}

TEST(DosDate, HexDigitsAndDaysThatExist) {
  // Up to eight hexadecimal digits in either case; an empty string, a non-hex digit or nine digits
  // give no value.
  EXPECT_EQ(ParseHexDate("1a2B"), 0x1A2Bu);
  EXPECT_FALSE(ParseHexDate(""));
  EXPECT_FALSE(ParseHexDate("12G"));
  EXPECT_FALSE(ParseHexDate("123456789"));
  // Year after 1980 from bit 25, month from 21, day from 16, hour from 11, minute from 5, seconds
  // halved in the low bits; year 44 is a leap year, so February 29 exists, and 29 in the seconds
  // field means 58 seconds.
  const std::uint32_t date = (44u << 25) | (2u << 21) | (29u << 16) | (23u << 11) | (59u << 5) | 29u;
  const auto time = DosDateTimeToTime(date);
  ASSERT_TRUE(time);
  EXPECT_EQ(TimeToDosDateTime(*time), date);
  // February 29 in the non-leap year 43, month 13, day 0 and hour 24 are each refused.
  for (const std::uint32_t bad : {(43u << 25) | (2u << 21) | (29u << 16), (44u << 25) | (13u << 21) | (1u << 16),
                                  (44u << 25) | (1u << 21), (44u << 25) | (1u << 21) | (1u << 16) | (24u << 11)})
    EXPECT_FALSE(DosDateTimeToTime(bad)) << std::hex << bad;
}

}  // namespace
}  // namespace ornivel
