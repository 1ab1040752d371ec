/*
 * Checks how TTextLayout measures coded strings in points and wraps them into lines. The fixture
 * keeps one layout, and each test sets its font index, style, measure state, tab stops or wrap
 * flag before calling MeasureText or WrapText through the two helpers. Measuring reads style codes
 * and updates the layout's measure state as it goes, so a later measurement starts where the last
 * one ended. Wrapping starts from the layout's own style and leaves that state as it found it. The
 * font table is built once for the suite and shared by every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coded_string.h"
#include "errors.h"
#include "text_layout.h"

namespace ornivel {
namespace {

using test::Bytes;
using test::Code;
using test::Link;

// Indices into the shared font table, used as the layout's FontIndex.
constexpr int Arial = 0;
constexpr int Courier = 2;  // every character 600: 7.2 points at 12 pt
constexpr int Symbol = 3;

class TextLayoutTest : public ::testing::Test {
 protected:
  // The font table is global, so it is built once before the suite's first test rather than for
  // each test.
  static void SetUpTestSuite() { BuildFontTable(); }

  // Measures with the current face and size, starting at position X0; the call both reads the
  // layout's measure state and leaves it changed.
  double Measure(const std::string& S, double X0 = 0) {
    return Layout.MeasureText(S, Layout.Face(), Layout.Size, X0);
  }
  // Sets the font before wrapping, because the fixture's layout keeps its font index from one call
  // to the next within a test.
  std::string WrapIn(int FontIndex, const std::string& S, int Width) {
    Layout.FontIndex = FontIndex;
    return Layout.WrapText(S, Width);
  }
  TTextLayout Layout;
};

TEST_F(TextLayoutTest, MeasuresWithTheStandardWidthsOfTheState) {
  // In the regular state Arial's A measures 8.004; setting the state to bold gives 8.664 with no
  // code in the text.
  EXPECT_DOUBLE_EQ(Measure("A"), 8.004);
  Layout.MeasureStyle = msBold;
  EXPECT_DOUBLE_EQ(Measure("A"), 8.664);
  Layout.MeasureStyle = msRegular;
  // A style code acts only on what follows it, so the first A is bold and the A after the bold-off
  // code is regular.
  EXPECT_DOUBLE_EQ(Measure(Code(TControlCode::BoldOn) + "A" + Code(TControlCode::BoldOff) + "A"),
                   8.664 + 8.004);
}

// Jump codes with their two-byte number, links with their addresses, underline codes and bytes
// below 32 add no width. The loop's strings are codes cut off by the end of the text, and they
// must also measure 0.
TEST_F(TextLayoutTest, ControlCodesPayloadsAndLowBytesMeasureNothing) {
  const std::string s = Code(TControlCode::JumpAbsolute) + EncodeNumber(32002) + Code(TControlCode::JumpEnd) +
                        Link(TControlCode::WebLink, "http://a b") + Link(TControlCode::FileLink, "AAA") +
                        Code(TControlCode::UnderlineOn) + Code(TControlCode::UnderlineOff) +
                        Bytes({1, 99, 9, 10, 13, 2, 31});
  EXPECT_EQ(Measure(s), 0);
  for (const std::string& cut : {Bytes({1}), Bytes({1, 9}), Bytes({1, 9, 40}), Bytes({1, 5, 40})})
    EXPECT_EQ(Measure(cut), 0);
}

// A bold code seen in one measurement leaves the state bold for the next one. A bold code read in
// the bold-italic state yields plain bold, as the state table below requires.
TEST_F(TextLayoutTest, TheStateRunsOnFromOneMeasurementToTheNext) {
  Measure(Code(TControlCode::BoldOn) + "x");
  EXPECT_EQ(Layout.MeasureStyle, msBold);
  EXPECT_DOUBLE_EQ(Measure("A"), 8.664);
  Layout.MeasureStyle = msBoldItalic;
  Measure(Code(TControlCode::BoldOn));
  EXPECT_EQ(Layout.MeasureStyle, msBold);
}

TEST(MeasureStyle, StyleCodesFollowTheStateTable) {
  struct Case {
    TControlCode Code;
    std::uint8_t From[4];
  } cases[] = {
      {TControlCode::BoldOn, {1, 1, 3, 1}},
      {TControlCode::BoldOff, {0, 0, 0, 2}},
      {TControlCode::ItalicOn, {2, 3, 2, 2}},
      {TControlCode::ItalicOff, {0, 0, 0, 1}},
      {TControlCode::UnderlineOn, {0, 1, 2, 3}},
      {TControlCode::Tab, {0, 1, 2, 3}},
  };
  // Each row lists the state a code leads to from starting states 0 to 3; underline and tab leave
  // every state as it is. MeasureStyleOf ignores underline, so underline alone maps to the regular
  // state.
  for (const Case& c : cases)
    for (std::uint8_t s = 0; s < 4; ++s)
      EXPECT_EQ(NextMeasureStyle(s, std::uint8_t(c.Code)), c.From[s]) << int(c.Code) << " from " << int(s);
  EXPECT_EQ(MeasureStyleOf(fsBold | fsItalic | fsUnderline), msBoldItalic);
  EXPECT_EQ(MeasureStyleOf(fsUnderline), msRegular);
}

// A backslash escapes nothing when measuring: each one adds its own width, whether it is doubled,
// stands before a digit, ends the text or stands before a code.
TEST_F(TextLayoutTest, ABackslashHasItsWidthWhereverItStands) {
  const double slash = Measure("\\");
  EXPECT_GT(slash, 0);
  struct Case {
    std::string S, Without;
    int Backslashes;
  } cases[] = {
      {"a\\b", "ab", 1},
      {"a\\\\b", "ab", 2},
      {"a\\1", "a1", 1},
      {"a\\", "a", 1},
      {"a\\" + Code(TControlCode::BoldOff), "a", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Measure(c.S), Measure(c.Without) + c.Backslashes * slash) << c.S;
}

// The cases trace the layout's default stops. From 50 the next stop is 72, and from 36 it is also
// 72, because the stop must lie strictly right of the position. From 5724 or 5999 the stop is
// 6000. From 7000, past that stop, the position goes back to 6000, which gives a negative advance.
TEST_F(TextLayoutTest, ATabGoesToTheFirstStopRightOfThePosition) {
  const std::string tab = Code(TControlCode::Tab);
  struct Case {
    double X0, Advance;
  } cases[] = {
      {50, 22}, {10, 26}, {36, 36}, {0, 36}, {5724, 276}, {5999, 1}, {7000, -1000},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Measure(tab, c.X0), c.Advance) << c.X0;
  // With no stops at all, a tab from 10 still goes to 6000, an advance of 5990.
  Layout.TabStops = {};
  EXPECT_DOUBLE_EQ(Measure(tab, 10), 5990);
}

// Symbol has no bold or italic variant, so each of those states measures with the regular widths
// and gives the same 8.664 for A.
TEST_F(TextLayoutTest, AVariantTheFaceLacksMeasuresWithTheRegularWidths) {
  Layout.FontIndex = Symbol;
  const double regular = Measure("A");
  EXPECT_DOUBLE_EQ(regular, 8.664);
  for (std::uint8_t state : {msBold, msItalic, msBoldItalic}) {
    Layout.MeasureStyle = state;
    EXPECT_DOUBLE_EQ(Measure("A"), regular) << int(state);
  }
}

// Face looks FontIndex up in the table and throws ERangeError for a negative index or one equal to
// the table size.
TEST_F(TextLayoutTest, FaceIsTheFontTableEntry) {
  Layout.FontIndex = 1;
  EXPECT_EQ(Layout.Face().Regular.FontName, "Times-Roman");
  Layout.FontIndex = int(FontTable.size());
  EXPECT_THROW(Layout.Face(), ERangeError);
  Layout.FontIndex = -1;
  EXPECT_THROW(Layout.Face(), ERangeError);
}

// Spaces and bytes 8, 10 and 13 are trimmed from both ends, but a line made only of blanks comes
// back unchanged. A 32 that is the second byte of a code stays. In " " + {1,1,32} the pair 1,1 is
// one code and the final 32 is a blank that stays, while in {1,1,1,32} the pair 1,32 is a code and
// only the trailing space goes.
TEST(TrimLine, RemovesBlanksButNoCodeBytesOrPayloads) {
  const std::string web = Link(TControlCode::WebLink, "a ");
  struct Case {
    std::string S, Trimmed;
  } cases[] = {
      {"  ab  ", "ab"},
      {"\b\n\rab c\r \b", "ab c"},
      {"   ", "   "},
      {"", ""},
      {"ab" + Bytes({1, 32}), "ab" + Bytes({1, 32})},
      {" " + Bytes({1, 1, 32}), Bytes({1, 1})},
      {Bytes({1, 1, 1, 32}) + " ", Bytes({1, 1, 1, 32})},
      {"x" + web + " ", "x" + web},
  };
  for (const Case& c : cases) EXPECT_EQ(TTextLayout::TrimLine(c.S), c.Trimmed);
}

TEST_F(TextLayoutTest, WrapOffReturnsTheInputUnchanged) {
  // With Wrap off the text comes back exactly as given, line ends included, whatever the width.
  Layout.Wrap = false;
  EXPECT_EQ(WrapIn(Courier, "ab\r\ncd efgh ijkl\r", 10), "ab\r\ncd efgh ijkl\r");
}

// Courier gives each character 7.2 points, so a width of 100 holds 13 characters (93.6) and a
// width of 50 holds 6 (43.2). Line ends become single line feeds, and every line ends with one. A
// width below one character, even a negative one, puts each character, blanks included, on its own
// line.
TEST_F(TextLayoutTest, BreaksByParagraphWordAndCharacter) {
  struct Case {
    std::string S;
    int Width;
    std::string Lines;
  } cases[] = {
      {"ab\r\ncd\r\n", 100, "ab\ncd\n"},
      {"   ab\ncd", 100, "   ab\ncd\n"},                // a paragraph that fits keeps its blanks
      {"   aaa bbb  ccc ", 50, "aaa\nbbb\nccc \n"},     // word-broken lines lose theirs
      {"aaa  bbbb", 50, "aaa\nbbbb\n"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 100, "aaaaaaaaaaaaa\naaaaaaaaaaaaa\naaaa\n"},
      {"abc de", 3, "a\nb\nc\n \nd\ne\n"},
      {"ab c", -10, "a\nb\n \nc\n"},
      {"", 100, ""},
      {"\n\n", 100, "\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapIn(Courier, c.S, c.Width), c.Lines) << c.S << " in " << c.Width;
}

// Wrapping measures from the layout's own style rather than from the measure state left by earlier
// calls, and it puts that state back when it is done.
TEST_F(TextLayoutTest, LinesBreakTheSameWhateverWasMeasuredBefore) {
  const std::string word(10, 'A');  // 80.04 points regular, 86.64 bold
  for (std::uint8_t before : {msRegular, msBold, msBoldItalic}) {
    Layout.MeasureStyle = before;
    EXPECT_EQ(WrapIn(Arial, word, 81), word + "\n");
    EXPECT_EQ(Layout.MeasureStyle, before);
  }
  // The text's own style, and a style code, run on into the following lines.
  Layout.Style = fsBold;
  // With the layout's style bold, nine bold A's (77.976 points) fit within 81 and the tenth goes
  // to a new line.
  EXPECT_EQ(WrapIn(Arial, Code(TControlCode::BoldOn) + word, 81),
            Code(TControlCode::BoldOn) + "AAAAAAAAA\nA\n");
  Layout.Style = 0;
  // The bold code on the first line still applies when the word is measured on the next lines, so
  // the word again breaks after nine A's.
  EXPECT_EQ(WrapIn(Arial, Code(TControlCode::BoldOn) + "AA " + word, 81),
            Code(TControlCode::BoldOn) + "AA\nAAAAAAAAA\nA\n");
}

// A blank inside a link's address is no break point. The tab after "aaaa" (28.8) would end at 36,
// past the width of 30, so it gets a line of its own. With a width of -1 the bold code stands
// alone on a line and is never split from its byte.
TEST_F(TextLayoutTest, ControlCodesAndPayloadsAreNeverSplit) {
  const std::string link = Link(TControlCode::WebLink, "c d");
  const std::string end = Code(TControlCode::JumpEnd);
  const std::string tab = Code(TControlCode::Tab);
  const std::string under = Code(TControlCode::UnderlineOn);
  const std::string bold = Code(TControlCode::BoldOn);
  struct Case {
    std::string S;
    int Width;
    std::string Lines;
  } cases[] = {
      {"ab " + link + "efgh" + end, 50, "ab\n" + link + "efgh" + end + "\n"},
      {"aaaa" + tab + "b", 30, "aaaa\n" + tab + "\nb\n"},
      {under + "AAAAAAAAAAAA", 50, under + "AAAAAA\nAAAAAA\n"},
      {bold + "ab" + Code(TControlCode::BoldOff), -1, bold + "\na\nb\n" + Code(TControlCode::BoldOff) + "\n"},
      {link, -1, link + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapIn(Courier, c.S, c.Width), c.Lines);
}

// The lines of a wrapped text, without their line feeds.
std::vector<std::string> SplitLines(const std::string& Wrapped) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf = Wrapped.find('\n'); lf != std::string::npos; lf = Wrapped.find('\n', start)) {
    lines.push_back(Wrapped.substr(start, lf - start));
    start = lf + 1;
  }
  // Text after the last line feed would not become a line, so its presence fails the test here.
  EXPECT_EQ(start, Wrapped.size()) << "the last line ends with a line feed";
  return lines;
}

// Removes the blanks and line feeds that wrapping may add or drop, so the wrapped text can be
// compared with its source character for character.
std::string WithoutBlanks(const std::string& S) {
  std::string r;
  for (char c : S)
    if (c != ' ' && c != '\n') r += c;
  return r;
}

// Texts of 70000 bytes exceed what a 16-bit length or position can hold. Each line must still fit
// 13 Courier characters at a width of 100, and no non-blank character may be lost or added.
TEST_F(TextLayoutTest, TextsLongerThan64KiBWrapWhole) {
  std::string words;
  while (words.size() < 70000) words += "ab cde fg ";
  for (const std::string& text : {std::string(70000, 'w'), words}) {
    const std::string wrapped = WrapIn(Courier, text, 100);
    for (const std::string& line : SplitLines(wrapped)) EXPECT_LE(line.size(), 13u) << line;
    EXPECT_EQ(WithoutBlanks(wrapped), WithoutBlanks(text));
  }
}

}  // namespace
}  // namespace ornivel
