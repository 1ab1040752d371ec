/*
 * Checks how TTextMarkup turns a tagged source text into a coded string, records its tags with
 * their attributes and source positions, and renumbers page jumps when pages are inserted, removed
 * or reordered. ParseMarkup in mode 1 produces the coded string, taking the user, date, time,
 * title, page number text and page count from a TMarkupContext. Mode 0 and SetText fill the tag
 * table instead. SetText also stores the text and marks links out of date, and ShiftPages and
 * SwapPages rewrite the stored text, after which its tags must again sit at their recorded
 * positions. The fake context fixes every live value and models the pages as a list of master
 * flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coded_string.h"
#include "text_markup.h"

namespace ornivel {
namespace {

// A byte string written as its byte values, for coded strings.
using test::Bytes;
using test::Code;
using test::Link;

// A work area of pages given by their master flags, with the current page's
// title and number text fixed by the test.
class TFakeContext : public TMarkupContext {
 public:
  // One flag per page; true marks a master page, which takes no absolute number.
  std::vector<bool> Masters = {false};
  std::string User = "Ann";
  std::string Title = "Intro";
  std::string UserName() const override { return User; }
  std::string DateText() const override { return "1/2/2026"; }
  std::string TimeText() const override { return "10:11:12"; }
  std::string PageTitle() const override { return Title; }
  // Writes out the origin and style it receives, so the tests can see which numbers the markup
  // passed on.
  std::string PageNumberText(int Origin, int Style) const override {
    return "p" + std::to_string(Origin) + "s" + std::to_string(Style);
  }
  int PageCount() const override { return int(Masters.size()); }
  // Counts only non-master pages up to and including Index, so with masters {true, false} index 1
  // is page 1. Indices outside the list give -1.
  int GetAbsolutePage(int Index) const override {
    if (Index < 0 || Index >= PageCount()) return -1;
    int n = 0;
    for (int i = 0; i <= Index; ++i) n += Masters[i] ? 0 : 1;
    return n;
  }
};

class TextMarkupTest : public ::testing::Test {
 protected:
  // Mode 1 produces the coded string for the current markup settings and the fake context.
  std::string Coded(const std::string& Source) { return Markup.ParseMarkup(Source, 1, Context); }
  TTextMarkup Markup;
  TFakeContext Context;
};

// Each number becomes exactly two bytes, both at least 33, so a coded number can never be taken
// for a blank or a control byte.
TEST(CodedNumber, RoundTripsWithBytesThatAreNeverBlanksOrControls) {
  for (int v : {0, 1, 222, 223, 31999, 32002, MaxCodedNumber}) {
    const std::string s = EncodeNumber(v);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_GE(std::uint8_t(s[0]), 33);
    EXPECT_GE(std::uint8_t(s[1]), 33);
    EXPECT_EQ(DecodeNumber(s[0], s[1]), v) << v;
  }
  EXPECT_EQ(EncodeNumber(32002), Bytes({146, 176}));
}

// CodeUnitEnd returns the index just past the unit that starts at At. That is one byte for a
// character, two for a code, four for a jump with its number and the whole link for a link with
// its address. A code cut off by the end of the string ends at the string's end. The unit is read
// from At itself, so in {1,1,1,2} the unit at 2 is the pair 1,2.
TEST(CodeUnitEnd, CoversCodeBytePayloadAndCutOffCodes) {
  const std::string web = Link(TControlCode::WebLink, "a b");
  struct Case {
    std::string S;
    std::size_t At, End;
  } cases[] = {
      {"ab", 0, 1},
      {Code(TControlCode::BoldOn) + "x", 0, 2},
      {Code(TControlCode::JumpAbsolute) + EncodeNumber(5) + "x", 0, 4},
      {web + "x", 0, web.size()},
      {web.substr(0, 5), 0, 5},  // payload cut off by the end
      {Bytes({1}), 0, 1},
      {Bytes({1, 9}), 0, 2},
      {Bytes({1, 1, 1, 2}), 2, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeUnitEnd(c.S, c.At), c.End);
}

// A quote opens at the start, after a blank, after a line end or after another quote, and it
// closes after any other character; tags do not count as characters. A tab opens a double quote
// but closes a single one. Byte 8 counts as opening and is removed. With SmartQuotes off, quotes
// pass through unchanged.
TEST_F(TextMarkupTest, SmartQuotesFollowThePreviousCharacter) {
  struct Case {
    bool Smart;
    std::string Source, Coded;
  } cases[] = {
      {true, "a \"b\"", Bytes({'a', ' ', 147, 'b', 148})},
      {true, "a 'b'", Bytes({'a', ' ', 145, 'b', 146})},
      {true, "\"", Bytes({147})},
      {true, "\t\"", Bytes({9, 147})},  // a tab opens a double quote
      {true, "\t'", Bytes({9, 146})},   // but closes a single one
      {true, "\b'", Bytes({145})},      // byte 8 opens a single quote (and is dropped)
      {true, "\b\"", Bytes({148})},
      {true, "\n'\r\"", Bytes({10, 145, 13, 147})},
      {true, "x\"\"''", Bytes({'x', 148, 147, 145, 145})},  // after a quote: opens
      {true, "x<b>\"", Bytes({'x', 1, 1, 148})},            // a tag is no character
      {false, "a \"b\" 'c'", "a \"b\" 'c'"},
  };
  for (const Case& c : cases) {
    Markup.SmartQuotes = c.Smart;
    EXPECT_EQ(Coded(c.Source), c.Coded) << c.Source;
  }
}

// A lone "<" with no ">" stays text. Entities match without regard to case and are decoded only
// once, so "&amp;lt;" gives "&lt;". A jump takes a decimal page number right after "=". A valid
// number wins over href, an invalid one lets href make the link, and a jump with neither makes
// nothing. Named characters missing from the table give nothing, and lower-casing covers A to Z
// only.
TEST_F(TextMarkupTest, TagsBecomeControlCodesAndCharacters) {
  struct Case {
    std::string Source, Coded;
  } cases[] = {
      {"a < b", "a < b"},
      {"<b", "<b"},
      {"&LT;b&gt;", "<b>"},
      {"&amp;amp;", "&amp;"},
      {"&amp;lt;", "&lt;"},
      {"&l<foo>t;", "<"},                       // a vanished tag leaves nothing between
      {"&l<b>t;", "&l" + Bytes({1, 1}) + "t;"},  // a code does
      {"<B>x</B>", Bytes({1, 1, 'x', 1, 2})},
      {"<i>x</i><u>y</u><tab>", Bytes({1, 3, 'x', 1, 4, 1, 32, 'y', 1, 33, 1, 8})},
      {"<jump page=3>x</jump>", Bytes({1, 5, 146, 176, 'x', 1, 6})},
      {"<jump PAGE=\"3\">", Bytes({1, 5, 146, 176})},
      {"<jump page=-1 type=Relative>", Bytes({1, 7, 143, 176})},
      {"<jump page=0>", Bytes({1, 5, 143, 176})},  // index -1: the last page
      {"<jump href=\"http://x y\">", Link(TControlCode::WebLink, "http://x y")},
      {"<jump href=index.htm>", Link(TControlCode::WebLink, "index.htm")},
      {"<jump href=www.a.b>", Link(TControlCode::WebLink, "www.a.b")},
      {"<jump href=WWW.A.B>", Link(TControlCode::FileLink, "WWW.A.B")},
      {"<jump href=notes.pdf>", Link(TControlCode::FileLink, "notes.pdf")},
      {"<jump page=2 href=notes.pdf>", Bytes({1, 5, 145, 176})},
      {"<jump page=x href=notes.pdf>", Link(TControlCode::FileLink, "notes.pdf")},
      {"<jump>", ""},
      {"<jump page=x>", ""},
      {"<jump page=$10>", ""},  // decimal only
      {"<jump page= 3>", ""},
      {"<jump href>", ""},
      {"<#DEG><#lqout><#rquot><#ldquot><#rdquot><#endash>",
       Bytes({176, 145, 146, 147, 148, 150})},
      {"<#emdash><#trade><#copy><#reg><#mul><#div>", Bytes({151, 153, 169, 174, 215, 247})},
      {"<#lquot><\xC4><nothing>", ""},  // not in the table; lower-casing is A to Z only
  };
  for (const Case& c : cases) EXPECT_EQ(Coded(c.Source), c.Coded) << c.Source;
}

// The object's style wraps the whole string with underline outermost, then italic, then bold.
// These codes are written even for an empty source.
TEST_F(TextMarkupTest, ObjectStyleWrapsTheWholeStringUnderlineOutermost) {
  struct Case {
    TFontStyles Style;
    std::string Source, Coded;
  } cases[] = {
      {fsBold | fsUnderline, "x", Bytes({1, 32, 1, 1, 'x', 1, 2, 1, 33})},
      {fsBold | fsItalic | fsUnderline, "", Bytes({1, 32, 1, 3, 1, 1, 1, 2, 1, 4, 1, 33})},
      {fsItalic, "x", Bytes({1, 3, 'x', 1, 4})},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    Markup.Style = c.Style;
    EXPECT_EQ(Coded(c.Source), c.Coded) << int(c.Style);
  }
}

// Live values are asked of the context at each parse, and the title's entities are decoded like
// source text.
TEST_F(TextMarkupTest, LiveValuesComeFromTheContextAtEachParse) {
  EXPECT_EQ(Coded("<#user>, <#date> <#time>: <#title>"), "Ann, 1/2/2026 10:11:12: Intro");
  Context.Title = "Q&amp;A";
  EXPECT_EQ(Coded("<#title>"), "Q&A");

  // The fake's page text shows the style number each name maps to, with names matched without
  // regard to case. No style or an unknown style gives 0. An origin that is not a number falls
  // back to 1, while a negative one is passed on as it is.
  struct Case {
    std::string Source, Coded;
  } pages[] = {
      {"<#page>", "p1s0"},
      {"<#page style=roman origin=5>", "p5s1"},
      {"<#page style=ROMAN-lower>", "p1s2"},
      {"<#page style=alpha origin=-3>", "p-3s3"},
      {"<#page style=alpha-lower origin=x>", "p1s4"},
      {"<#page style=greek>", "p1s0"},
  };
  for (const Case& c : pages) EXPECT_EQ(Coded(c.Source), c.Coded) << c.Source;
}

// The live values of one text add at most MaxLiveValueBytes together: the
// longest title shows whole once, a text repeating it shows what fits, and
// the source's own characters and codes stay whatever the values took.
TEST_F(TextMarkupTest, LiveValuesOfOneTextAddAtMostTheirBound) {
  // Compared whole, without printing texts of many kilobytes.
  const auto Same = [this](const std::string& Source, const std::string& Expected) {
    const std::string Got = Coded(Source);
    EXPECT_EQ(Got.size(), Expected.size()) << Source.substr(0, 40);
    EXPECT_TRUE(Got == Expected) << Source.substr(0, 40);
  };
  // A title exactly as long as the bound shows whole once. Its two repeats get nothing, while the
  // tag that follows is still coded.
  Context.Title = std::string(MaxLiveValueBytes, 't');
  Same("a<#title>b", "a" + Context.Title + "b");
  Same("<#title><#title><#title><b>end", Context.Title + Bytes({1, 1}) + "end");

  // A title of 40000 bytes leaves only the rest of the bound to the user name, which is cut there,
  // and the page number gets nothing.
  Context.Title = std::string(40000, 't');
  Context.User = std::string(40000, 'u');
  Same("<#title>-<#user>-<#page>", Context.Title + "-" + std::string(MaxLiveValueBytes - 40000, 'u') + "-");
}

// Each tag records its lower-cased name, its attributes, the index of its "<" and the index just
// past its ">". "<jump page=2>" starts at 2 and is 13 bytes long, so it finishes at 15, and
// "</jump>" runs from 17 to 24.
TEST_F(TextMarkupTest, ModeZeroRecordsTagsAtTheirSourcePositions) {
  Markup.ParseMarkup("ab<jump page=2>cd</jump>", 0, Context);
  const TTagTable expected = {{"jump", {{"page", "2", ""}}, 2, 15}, {"/jump", {}, 17, 24}};
  EXPECT_EQ(Markup.Tags, expected);

  // SetText records tags the same way, counting positions in the source as given; the unclosed
  // "<b" at the end is not a tag.
  Markup.SetText("\"x\" <B>y</B> a<b");
  const TTagTable tags = {{"b", {}, 4, 7}, {"/b", {}, 8, 12}};
  EXPECT_EQ(Markup.Tags, tags);
}

// Names are lower-cased but values keep their case. Quotes are dropped wherever they stand, so
// their contents join the rest of the name or value. A second blank adds an empty attribute, and a
// second "=" is skipped. The third field of each attribute stays empty.
TEST_F(TextMarkupTest, AttributesAreReadCharacterByCharacter) {
  struct Case {
    std::string Source;
    TResources Attrs;
  } cases[] = {
      {"<x page=3>", {{"page", "3", ""}}},
      {"<x PAGE=3>", {{"page", "3", ""}}},
      {"<x page=\"3\">", {{"page", "3", ""}}},
      {"<x Href=\"A b\">", {{"href", "A b", ""}}},
      {"<x a>", {{"a", "", ""}}},
      {"<x  a=1>", {{"", "", ""}, {"a", "1", ""}}},
      {"<x a=\"b c=d\">", {{"a", "b c=d", ""}}},
      {"<x a=\"b\"c>", {{"a", "bc", ""}}},
      {"<x a==b>", {{"a", "b", ""}}},
      {"<x a\"b>", {{"ab", "", ""}}},
      {"<x>", {}},
  };
  for (const Case& c : cases) {
    Markup.SetText(c.Source);
    ASSERT_EQ(Markup.Tags.size(), 1u) << c.Source;
    EXPECT_EQ(Markup.Tags[0].Attrs, c.Attrs) << c.Source;
  }
}

TEST_F(TextMarkupTest, AnUnclosedQuoteEndsWithItsTag) {
  // An open quote stops at its tag's ">", so the next tag is still read on its own.
  Markup.SetText("<x a=\"open> <y b=1>");
  ASSERT_EQ(Markup.Tags.size(), 2u);
  EXPECT_EQ(Markup.Tags[0].Attrs, (TResources{{"a", "open", ""}}));
  EXPECT_EQ(Markup.Tags[1].Attrs, (TResources{{"b", "1", ""}}));
}

TEST_F(TextMarkupTest, SetTextRebuildsTagsAndMarksLinksOutOfDate) {
  Markup.SetText("<b>x</b>");
  // LinksDirty is cleared by hand here, so only the following SetText can set it again.
  Markup.LinksDirty = false;
  Markup.SetText("plain");
  EXPECT_EQ(Markup.Text, "plain");
  EXPECT_TRUE(Markup.Tags.empty());
  EXPECT_TRUE(Markup.LinksDirty);
}

// Raw bytes below 32 are dropped, except tab, line feed and carriage return, so they cannot pose
// as codes. This also holds after an unfinished "<" and inside live values.
TEST_F(TextMarkupTest, RawControlBytesAreDroppedExceptTabAndLineEnds) {
  EXPECT_EQ(Coded(Bytes({'a', 1, 1, 'b', 2, 9, 'c', 10, 'd', 13, 'e', 0, 31})),
            Bytes({'a', 'b', 9, 'c', 10, 'd', 13, 'e'}));
  EXPECT_EQ(Coded(Bytes({'<', 1, 6})), "<");  // also after a "<" without ">"
  Context.User = Bytes({'J', 1, 6, 'o'});
  Context.Title = Bytes({'T', 1, 1, 9});
  EXPECT_EQ(Coded("<#user><#title>"), Bytes({'J', 'o', 'T', 9}));
}

// Absolute pages are accepted from -31999 to 17729 and relative ones from -32000 to 17728. Outside
// those ranges, including numbers too large for an int, the jump makes nothing, yet its closing
// tag is still coded.
TEST_F(TextMarkupTest, PageNumbersOutsideTwoBytesMakeNoLink) {
  struct Case {
    std::string Source, Coded;
  } cases[] = {
      {"<jump page=17729>", Bytes({1, 5}) + EncodeNumber(MaxCodedNumber)},
      {"<jump page=17730>", ""},
      {"<jump page=-31999>", Bytes({1, 5}) + EncodeNumber(0)},
      {"<jump page=-32000>", ""},
      {"<jump page=17728 type=relative>", Bytes({1, 7}) + EncodeNumber(MaxCodedNumber)},
      {"<jump page=17729 type=relative>", ""},
      {"<jump page=-32000 type=relative>", Bytes({1, 7}) + EncodeNumber(0)},
      {"<jump page=-32001 type=relative>", ""},
      {"<jump page=2147483647>", ""},
      {"<jump page=99999999999>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Coded(c.Source + "x</jump>"), c.Coded + "x" + Bytes({1, 6})) << c.Source;
}

// An address is stored the way the coded string would show it: entities decoded, line ends and
// tabs removed, raw control bytes dropped. An address left empty makes no link. Addresses of up to
// MaxCodedNumber bytes are kept, and one byte more makes nothing.
TEST_F(TextMarkupTest, AddressesAreCodedAsTheyStandInTheCodedString) {
  struct Case {
    std::string Source, Coded;
  } cases[] = {
      {"<jump href=\"a?x=1&amp;y=2\">", Link(TControlCode::FileLink, "a?x=1&y=2")},
      {"<jump href=\"&amp;amp;\">", Link(TControlCode::FileLink, "&amp;")},
      {"<jump href=\"http://a&LT;b\">", Link(TControlCode::WebLink, "http://a<b")},
      {"<jump href=\"a\r\nb\tc\">", Link(TControlCode::FileLink, "abc")},
      {"<jump href=\"" + Bytes({1, 1}) + "\">", ""},
      {"<jump href=" + std::string(MaxCodedNumber, 'f') + ">",
       Link(TControlCode::FileLink, std::string(MaxCodedNumber, 'f'))},
      {"<jump href=" + std::string(MaxCodedNumber + 1, 'f') + ">", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Coded(c.Source), c.Coded) << c.Source.substr(0, 40);
}

// A quote at the very start opens, and a bold tag that is never closed leaves bold on to the end
// with no closing code added.
TEST_F(TextMarkupTest, EmptyAndUnclosedSources) {
  EXPECT_EQ(Coded(""), "");
  EXPECT_EQ(Coded("\"abc"), Bytes({147, 'a', 'b', 'c'}));
  EXPECT_EQ(Coded("<b>bold to the end"), Bytes({1, 1}) + "bold to the end");
  Markup.SetText("");
  EXPECT_TRUE(Markup.Tags.empty());
}

// Positions past 65535 must be kept whole. The first tag starts at 70000, the second ends 8 bytes
// later at 70008, and the last starts at 140008.
TEST_F(TextMarkupTest, TextsLongerThan64KiBKeepTheirPositions) {
  const std::string head(70000, 'a');
  Markup.SetText(head + "<b>x</b>" + head + "<i>");
  ASSERT_EQ(Markup.Tags.size(), 3u);
  EXPECT_EQ(Markup.Tags[0].Start, 70000);
  EXPECT_EQ(Markup.Tags[1].Finish, 70008);
  EXPECT_EQ(Markup.Tags[2].Start, 140008);
  EXPECT_EQ(Coded(Markup.Text), head + Bytes({1, 1, 'x', 1, 2}) + head + Bytes({1, 3}));
}

// Renumbering of page jumps.
class PageJumpTest : public TextMarkupTest {
 protected:
  // The source after ShiftPages; every tag is then found at its place.
  std::string Shift(const std::string& Source, int Delta, int AtPage) {
    Markup.SetText(Source);
    Markup.ShiftPages(Delta, AtPage, Context);
    ExpectTagsInPlace();
    return Markup.Text;
  }
  std::string Swap(const std::string& Source, const TMultiSwap& Swaps) {
    Markup.SetText(Source);
    Markup.SwapPages(Swaps);
    ExpectTagsInPlace();
    return Markup.Text;
  }
  // After a rewrite every recorded tag must start with "<" and end with ">". Parsing the new text
  // again must give the same table, which shows the tags were kept in step with the edits.
  void ExpectTagsInPlace() {
    for (const TTag& t : Markup.Tags) {
      EXPECT_EQ(Markup.Text[t.Start], '<');
      EXPECT_EQ(Markup.Text[t.Finish - 1], '>');
    }
    const TTagTable tags = Markup.Tags;
    Markup.SetText(Markup.Text);
    EXPECT_EQ(Markup.Tags, tags);
  }
};

TEST_F(PageJumpTest, AnInsertedPageMovesTheJumpsAtAndAfterIt) {
  // With the insert at index 1 the new page is number 2. Absolute jumps to 2 or later move up by
  // one, while page 1 and relative jumps stay. A rewritten tag writes its type value in quotes and
  // keeps its other attributes as they stood.
  Context.Masters = {false, false, false};  // after the insertion at index 1
  EXPECT_EQ(Shift("see <jump page=2 type=absolute>two</jump>, <jump page=1>one</jump>, "
                  "<jump page=3 type=relative>r</jump> <jump page=2 note=\"a b\" x>", 1, 1),
            "see <jump page=3 type=\"absolute\">two</jump>, <jump page=1>one</jump>, "
            "<jump page=3 type=relative>r</jump> <jump page=3 note=\"a b\" x>");
}

TEST_F(PageJumpTest, ARemovedPageTakesItsJumpsLeavingTheLinkText) {
  // Removing index 1 removes page 2. Its jump tags go but the link text stays, and page 3 becomes
  // 2.
  Context.Masters = {false, false, false};  // before the removal of index 1
  EXPECT_EQ(Shift("a <jump page=2>two</jump> b <jump page=3>three</jump> <jump page=1>one</jump>", -1, 1),
            "a two b <jump page=2>three</jump> <jump page=1>one</jump>");
  // The clamp comes first: a jump to a removed page 1 goes to the new page 1.
  EXPECT_EQ(Shift("<jump page=1>one</jump>", -1, 0), "<jump page=1>one</jump>");
}

TEST_F(PageJumpTest, JumpsToTheLastPageStayAsTheyAre) {
  Context.Masters = {false, false};
  // Page 0 stands for the last page, so no shift or reordering changes it.
  for (int delta : {1, -1}) EXPECT_EQ(Shift("<jump page=0>end</jump>", delta, 0), "<jump page=0>end</jump>");
  EXPECT_EQ(Swap("<jump page=0>end</jump>", {{1, 2}, {2, 1}}), "<jump page=0>end</jump>");
}

TEST_F(PageJumpTest, AJumpToAPageNotMadeYetKeepsItsNumber) {
  const struct {
    const char* What;
    std::vector<bool> Masters;  // after an insertion, before a removal
    int Delta, AtPage;
    const char* Source;
    const char* Shifted;
  } Cases[] = {
      {"a page added at the end", {false, false}, 1, 1, "<jump page=3>3</jump> <jump page=5>5</jump>",
       "<jump page=3>3</jump> <jump page=5>5</jump>"},
      {"a page added in front", {false, false}, 1, 0, "<jump page=1>1</jump> <jump page=3>3</jump>",
       "<jump page=2>1</jump> <jump page=3>3</jump>"},
      {"the page made at last", {false, false, false}, 1, 2, "<jump page=3>3</jump> <jump page=4>4</jump>",
       "<jump page=3>3</jump> <jump page=4>4</jump>"},
      {"behind a master page", {true, false, false, false}, 1, 1, "<jump page=9>x</jump> <jump page=2>y</jump>",
       "<jump page=9>x</jump> <jump page=3>y</jump>"},
      {"the last page removed", {false, false, false}, -1, 2, "<jump page=7>x</jump> <jump page=3>y</jump>",
       "<jump page=7>x</jump> y"},
      {"a page in front removed", {false, false, false}, -1, 0, "<jump page=7>x</jump> <jump page=3>y</jump>",
       "<jump page=7>x</jump> <jump page=2>y</jump>"},
  };
  // A jump beyond the pages counted in Masters keeps its number, while jumps within them move as
  // usual. In the master case index 0 is a master, so index 1 is page 1; page 2 then becomes 3
  // while page 9 stays.
  for (const auto& C : Cases) {
    Context.Masters = C.Masters;
    EXPECT_EQ(Shift(C.Source, C.Delta, C.AtPage), C.Shifted) << C.What;
  }
}

TEST_F(PageJumpTest, LeavesTextAloneWhenNothingChanges) {
  Context.Masters = {false, false};
  const std::string source = "<jump page=x>a</jump> <jump page=1>b</jump> <jump page=2 type=relative>";
  Markup.SetText(source);
  Markup.LinksDirty = false;
  // Jumps that are invalid, lie before the insertion or are relative leave both the text and
  // LinksDirty untouched. A shift at an index beyond Masters changes nothing at all.
  Markup.ShiftPages(1, 1, Context);
  EXPECT_EQ(Markup.Text, source);
  EXPECT_FALSE(Markup.LinksDirty);
  Markup.ShiftPages(1, 5, Context);  // no such page
  EXPECT_EQ(Markup.Text, source);
  // SwapPages rewrites the absolute jump to page 1 and so marks links out of date.
  Markup.SwapPages({{1, 2}});
  EXPECT_TRUE(Markup.LinksDirty);  // the absolute jump is written again
}

TEST_F(PageJumpTest, ReorderingMapsOldNumbersToNewOnes) {
  // Each pair maps an old page number to a new one. The result sends old 2 to 1 by its first pair,
  // not to 3, and page 3, having no pair of its own, stays. Relative and invalid jumps are
  // untouched, and a rewritten tag comes back with a lower-case name.
  EXPECT_EQ(Swap("<jump page=1>a</jump><JUMP page=2 type=absolute>b</jump><jump page=3>c</jump>"
                 "<jump page=-1 type=relative>r</jump><jump page=q>q</jump>",
                 {{1, 2}, {2, 1}, {2, 3}}),
            "<jump page=2>a</jump><jump page=1 type=\"absolute\">b</jump><jump page=3>c</jump>"
            "<jump page=-1 type=relative>r</jump><jump page=q>q</jump>");
}

}  // namespace
}  // namespace ornivel
