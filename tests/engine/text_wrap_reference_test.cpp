// Line breaking against the plain algorithm it must match: every line
// measured afresh from its start, paragraph, then words, then units. The
// reference is slow on long paragraphs; the real one must give the same lines
// for every width, below and above the tab limit and negative.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "coded_string.h"
#include "text_layout.h"

namespace ornivel {
namespace {

using test::Code;
using test::Link;

// The plain algorithm: each measurement starts at 0 in the state that the
// text before the line leaves.
std::string ReferenceWrap(TTextLayout L, const std::string& S, int W) {
  if (!L.Wrap) return S;
  std::string rest;
  for (char c : S)
    if (c != 13) rest += c;
  const TPostScriptFontFace& face = L.Face();
  std::uint8_t state = MeasureStyleOf(L.Style);
  const auto measure = [&](const std::string& Piece) {
    L.MeasureStyle = state;
    return L.MeasureText(Piece, face, L.Size, 0);
  };
  const auto advanceState = [&](const std::string& Piece) {
    measure(Piece);
    state = L.MeasureStyle;
  };
  std::string out;
  std::size_t p = 0;
  while (p < rest.size()) {
    const std::size_t nb = std::min(rest.find('\n', p), rest.size());
    const std::string para = rest.substr(p, nb - p);
    if (measure(para) <= W) {
      out += para + '\n';
      advanceState(para);
      p = std::min(nb + 1, rest.size());
      continue;
    }
    std::string line;
    while (p < rest.size()) {
      std::size_t e = p;
      while (e < rest.size() && rest[e] != ' ') e = CodeUnitEnd(rest, e);
      const std::string word = rest.substr(p, e - p);
      if (!(measure(line + word) <= W)) break;
      line += word + ' ';
      p = std::min(e + 1, rest.size());
    }
    if (line.empty()) {
      std::size_t n = CodeUnitEnd(rest, p);
      while (n < rest.size()) {
        const std::size_t next = CodeUnitEnd(rest, n);
        if (!(measure(rest.substr(p, next - p)) <= W)) break;
        n = next;
      }
      out += rest.substr(p, n - p) + '\n';
      advanceState(rest.substr(p, n - p));
      p = n;
    } else {
      out += TTextLayout::TrimLine(line) + '\n';
      advanceState(line);
    }
  }
  return out;
}

// A text of N pieces drawn from words, blanks, tabs, style codes, links,
// backslashes, digits and line feeds.
std::string RandomText(std::mt19937& Random, int N, int LongWord) {
  const std::string pieces[] = {
      "word",
      "Wide",
      " ",
      "  ",
      Code(TControlCode::Tab),
      Code(TControlCode::BoldOn),
      Code(TControlCode::BoldOff),
      Code(TControlCode::ItalicOn),
      Code(TControlCode::ItalicOff),
      Link(TControlCode::WebLink, "a b\nc"),
      Code(TControlCode::JumpEnd),
      "\\",
      "\\1",
      "7",
      "\n",
      "\r\n",
      "iii",
      "MMMM",
  };
  std::string s;
  std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1);
  std::uniform_int_distribution<int> rare(0, 40);
  for (int i = 0; i < N; ++i) {
    s += pieces[pick(Random)];
    if (rare(Random) == 0) s += std::string(LongWord, 'x');
  }
  return s;
}

class WrapReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
};

TEST_F(WrapReference, EveryWidthGivesTheLinesOfThePlainAlgorithm) {
  std::mt19937 random(20261215);
  const int widths[] = {-5, 0, 3, 40, 100, 5999, 6000, 6001, 6100, 9000, 20000};
  const std::int32_t sizes[] = {12000, 200000, 1000000};
  for (int round = 0; round < 10; ++round) {
    const std::string text = RandomText(random, 60 + 30 * round, 20 + 150 * (round % 4));
    for (std::int32_t size : sizes)
      for (int w : widths) {
        TTextLayout L;
        L.FontIndex = round % 5;
        L.Size = size;
        L.Style = round % 3 == 0 ? fsBold : 0;
        ASSERT_EQ(L.WrapText(text, w), ReferenceWrap(L, text, w))
            << "round " << round << ", size " << size << ", width " << w;
      }
  }
}

TEST_F(WrapReference, TabsPastTheLimitComeBackToItInWideBoxes) {
  const std::string tab = Code(TControlCode::Tab);
  const std::string wide(1200, 'M');  // 10 pt Courier: 6 points each, 7200 in all
  const std::string texts[] = {
      wide + tab + "end",
      "a " + wide + " b" + tab + "c " + wide + tab,
      wide + " " + wide + tab + tab + "x",
      tab + wide + Code(TControlCode::BoldOn) + tab + wide,
  };
  for (const std::string& text : texts)
    for (int w : {6000, 6005, 7000, 7300, 15000}) {
      TTextLayout L;
      L.FontIndex = 2;
      L.Size = 10000;
      EXPECT_EQ(L.WrapText(text, w), ReferenceWrap(L, text, w)) << "width " << w;
    }
}

// Long paragraphs and words in wide boxes: each unit is measured a bounded
// number of times, not once per line.
TEST_F(WrapReference, WorkStaysLinearInTheText) {
  const std::string tab = Code(TControlCode::Tab);
  std::string words;
  while (words.size() < 200000) words += "lorem ipsum" + tab + "dolor ";
  const std::string texts[] = {
      std::string(200000, 'w'),
      std::string(200000, 'w') + tab,
      words,
      tab + std::string(100000, 'x') + tab + std::string(100000, 'y'),
  };
  for (const std::string& text : texts)
    for (int w : {100, 5999, 6000, 60000}) {
      TTextLayout L;
      L.WrapText(text, w);
      EXPECT_LE(L.WrapWork, 8 * text.size()) << "width " << w << ", " << text.size() << " bytes";
    }
}

}  // namespace
}  // namespace ornivel
