// The text box as an object: defaults, copying, its record and its page
// references.
#include "text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "errors.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "recording_canvas.h"

namespace ornivel {
namespace {

class TextObject : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
};

// Every stored field away from its default.
void Customise(TPDFText& T) {
  // SetText also fills Tags from the markup, so the two bold tags here become part of what
  // ExpectSameFields compares.
  T.SetText("Some <b>bold</b> words");
  T.Wrap = false;
  T.Bulleted = true;
  T.SmartQuotes = false;
  T.UnderlineLinks = false;
  T.BlockOut = true;
  T.FontIndex = 2;
  T.Size = 10500;
  T.Style = fsBold | fsItalic | fsUnderline;
  T.LineSpacing = 13000;
  T.Alignment = taCentre;
  T.TextColour = RGB(1, 2, 3);
  T.LinkColour = RGB(4, 5, 6);
  T.BackgroundColour = RGB(7, 8, 9);
}

// Compares only the formatting and text fields; TabStops, LinksDirty and the geometry are checked
// separately where a test needs them.
void ExpectSameFields(const TPDFText& A, const TPDFText& B) {
  EXPECT_EQ(A.Text, B.Text);
  EXPECT_EQ(A.Tags, B.Tags);
  EXPECT_EQ(A.Wrap, B.Wrap);
  EXPECT_EQ(A.Bulleted, B.Bulleted);
  EXPECT_EQ(A.SmartQuotes, B.SmartQuotes);
  EXPECT_EQ(A.UnderlineLinks, B.UnderlineLinks);
  EXPECT_EQ(A.BlockOut, B.BlockOut);
  EXPECT_EQ(A.FontIndex, B.FontIndex);
  EXPECT_EQ(A.Size, B.Size);
  EXPECT_EQ(A.Style, B.Style);
  EXPECT_EQ(A.LineSpacing, B.LineSpacing);
  EXPECT_EQ(A.Alignment, B.Alignment);
  EXPECT_EQ(A.TextColour, B.TextColour);
  EXPECT_EQ(A.LinkColour, B.LinkColour);
  EXPECT_EQ(A.BackgroundColour, B.BackgroundColour);
}

// A new text box with no text or font given takes these defaults.
TEST_F(TextObject, Defaults) {
  TPDFText T(0, 0, 100, 50);
  EXPECT_EQ(T.Text, "New Text String");
  EXPECT_EQ(T.FontIndex, 0);
  EXPECT_EQ(T.Size, 12000);
  EXPECT_EQ(T.Style, 0);
  EXPECT_EQ(T.LineSpacing, 14400);
  EXPECT_TRUE(T.Wrap);
  EXPECT_TRUE(T.SmartQuotes);
  EXPECT_TRUE(T.UnderlineLinks);
  EXPECT_FALSE(T.Bulleted);
  EXPECT_FALSE(T.BlockOut);
  EXPECT_EQ(T.Alignment, taLeft);
  EXPECT_EQ(T.TextColour, clBlack);
  EXPECT_EQ(T.LinkColour, 0xFF0000u);
  EXPECT_EQ(T.BackgroundColour, clWhite);
  EXPECT_EQ(T.TabStops, DefaultTabRack);
  EXPECT_TRUE(T.LinksDirty);
  EXPECT_EQ(T.HelpContext, 1501);
  EXPECT_EQ(T.TypeID(), 3);
  TPDFNormalised Base(0, 0, 100, 50);
  // The default record is longer than the base object's record by a fixed amount, so any added or
  // dropped field shows up as a size change.
  EXPECT_EQ(T.SaveToString().size(), Base.SaveToString().size() + 28 + 15);
}

TEST_F(TextObject, LineSpacingFollowsTheSizeInWholeHundreds) {
  // Line spacing is 1.2 times the size, kept in whole hundreds: 10500 gives 12600 exactly, while
  // 7777 gives 9332.4, which is stored as 9300.
  for (auto [Size, Spacing] : {std::pair{10500, 12600}, {7777, 9300}, {12000, 14400}, {72000, 86400}}) {
    TPDFText T(0, 0, 10, 10, "x", TTextFont{1, Size, fsBold});
    EXPECT_EQ(T.LineSpacing, Spacing) << Size;
    EXPECT_EQ(T.FontIndex, 1);
    EXPECT_EQ(T.Style, fsBold);
  }
}

TEST_F(TextObject, RecordRoundTrip) {
  TPDFText T(10, 20, 300, 150);
  Customise(T);
  const std::string S = T.SaveToString() + "rest";
  // LinksDirty is cleared first so the test can see that loading sets it again.
  TPDFText Copy(0, 0, 0, 0);
  Copy.LinksDirty = false;
  // LoadFromString consumes its own record and returns the bytes after it unchanged, so records
  // can be read one after another.
  EXPECT_EQ(Copy.LoadFromString(S), "rest");
  ExpectSameFields(T, Copy);
  EXPECT_TRUE(Copy.LinksDirty);
  // X2 comes from the base part of the record, so the copy gets the saved geometry as well as the
  // text fields.
  EXPECT_EQ(Copy.X2, 300);
}

TEST_F(TextObject, RecordExtensionLayout) {
  TPDFText T(0, 0, 100, 50, "Hi", TTextFont{1, 12000, fsUnderline});
  T.Alignment = taCentre;
  T.TextColour = RGB(0x11, 0x22, 0x33);
  const std::string Base = TPDFNormalised(0, 0, 100, 50).SaveToString();
  const std::string S = T.SaveToString();
  // The text part of this record is 30 bytes: the 20 given bytes followed by 10 zero bytes.
  ASSERT_EQ(S.size(), Base.size() + 30);
  const std::string E = S.substr(Base.size());
  const std::string Expected = std::string("\x71\x11\x22\x33\x01\xE0\x2E\x40\x38\x02\x00Hi"
                                           "C\x00\x00\xFF\xFF\xFF\xFF",
                                           20) +
                               std::string(10, '\0');
  EXPECT_EQ(E, Expected);
}

TEST_F(TextObject, LargeSizesKeepTheirHighBitsInTheReservedBytes) {
  TPDFText T(0, 0, 100, 50, "Hi", TTextFont{0, 72000, 0});
  ASSERT_EQ(T.LineSpacing, 86400);
  const std::string S = T.SaveToString();
  // The record ends in 10 reserved bytes; the first four hold the high halves of the size and the
  // line spacing.
  const std::size_t Reserved = S.size() - 10;
  EXPECT_EQ(S.substr(Reserved, 4), std::string("\x01\x00\x01\x00", 4));
  TPDFText Copy(0, 0, 0, 0);
  Copy.LoadFromString(S);
  EXPECT_EQ(Copy.Size, 72000);
  EXPECT_EQ(Copy.LineSpacing, 86400);
  // An older record that ends before the high halves reads them as zero.
  TPDFText Old(0, 0, 0, 0);
  // Cutting the record at the reserved bytes drops those high halves. 72000 is 65536 + 6464, so
  // only 6464 is read back, while the text before the cut still loads.
  Old.LoadFromString(S.substr(0, Reserved));
  EXPECT_EQ(Old.Size, 72000 - 65536);
  EXPECT_EQ(Old.LineSpacing, 86400 - 65536);
  EXPECT_EQ(Old.Text, "Hi");
}

TEST_F(TextObject, AlignmentLetters) {
  TPDFText T(0, 0, 100, 50);
  const std::string Base = TPDFNormalised(0, 0, 100, 50).SaveToString();
  // The alignment letter follows 11 bytes of fixed fields and then the text itself, so its offset
  // grows with the text length.
  const std::size_t At = Base.size() + 11 + T.Text.size();
  for (auto [Value, Letter] : {std::pair{taLeft, 'L'}, {taRight, 'R'}, {taCentre, 'C'}}) {
    T.Alignment = Value;
    std::string S = T.SaveToString();
    EXPECT_EQ(S[At], Letter);
    // Another byte keeps the alignment the object had.
    S[At] = 'X';
    TPDFText Copy(0, 0, 0, 0);
    Copy.Alignment = taRight;
    // An unknown letter is not an error on load: the copy keeps the taRight it already had.
    Copy.LoadFromString(S);
    EXPECT_EQ(Copy.Alignment, taRight);
  }
  // Only the three listed alignments have letters; saving any other value throws.
  T.Alignment = 3;
  EXPECT_THROW(T.SaveToString(), ERangeError);
}

TEST_F(TextObject, ShortRecordsAndOverlongTextsAreRangeErrors) {
  TPDFText T(0, 0, 100, 50);
  const std::string S = T.SaveToString();
  const std::string Base = TPDFNormalised(0, 0, 100, 50).SaveToString();
  // Cut inside the fields up to the colours: each a range error.
  for (std::size_t Cut : {Base.size(), Base.size() + 5, Base.size() + 11 + 3, S.size() - 11}) {
    TPDFText Copy(0, 0, 0, 0);
    EXPECT_THROW(Copy.LoadFromString(S.substr(0, Cut)), ERangeError) << Cut;
  }
  // The text can be at most 65535 bytes long: one byte more throws on save, and exactly 65535
  // survives the round trip.
  T.SetText(std::string(65536, 'x'));
  EXPECT_THROW(T.SaveToString(), ERangeError);
  T.SetText(std::string(65535, 'x'));
  TPDFText Copy(0, 0, 0, 0);
  Copy.LoadFromString(T.SaveToString());
  EXPECT_EQ(Copy.Text.size(), 65535u);
}

TEST_F(TextObject, RegisteredUnderCodeThreeAfterTheRectangle) {
  TLookupTableManager M;
  AddBuiltInClasses(M);
  // In the order of the type codes: after the rectangle and the line.
  ASSERT_GE(M.Table.size(), 3u);
  // Table index 2 holds the class with type code 3, so codes and table positions are one apart.
  EXPECT_EQ(M.Table[2].Class, &TPDFText::ClassInfo);
  EXPECT_EQ(M.FindClass(3), &TPDFText::ClassInfo);
  TPDFText T(5, 6, 200, 100);
  Customise(T);
  const TStringRep Rep = M.SaveObject(T);
  EXPECT_EQ(Rep.Code, 3);
  const std::unique_ptr<TPDFObject> Back = M.CreateObject(3, Rep.Data);
  ASSERT_TRUE(Back);
  ExpectSameFields(T, static_cast<TPDFText&>(*Back));
}

TEST_F(TextObject, AssignAttributesCopiesTheFormatOnly) {
  TPDFText Source(0, 0, 100, 50);
  Customise(Source);
  TPDFText Dest(0, 0, 100, 50, "Keep me", TTextFont{});
  Dest.LinksDirty = false;
  // AssignAttributes copies the format but leaves Dest's text and tags alone, so the text is set
  // by hand before the full comparison.
  Source.AssignAttributes(Dest);
  EXPECT_EQ(Dest.Text, "Keep me");
  Dest.SetText(Source.Text);
  ExpectSameFields(Source, Dest);
  // Its old link areas no longer lie on the links.
  Dest.LinksDirty = false;
  Source.AssignAttributes(Dest);
  EXPECT_TRUE(Dest.LinksDirty);
  // Onto another class: nothing at all.
  TPDFRectangle Box(0, 0, 10, 10);
  // The rectangle's LineWidth stays 0 even though the source has one set, which shows that nothing
  // is copied across classes.
  Source.LineWidth = 3;
  Source.AssignAttributes(Box);
  EXPECT_EQ(Box.LineWidth, 0);
}

TEST_F(TextObject, GeometryCarriesTheText) {
  TPDFText Source(1, 2, 3, 4, "moved <b>text</b>", TTextFont{});
  Source.Locked = true;
  TPDFText Dest(0, 0, 0, 0);
  Dest.LinksDirty = false;
  // AssignGeometry returns its argument and carries the position, the lock, the text and its
  // parsed tags, and it marks the links for rebuilding.
  EXPECT_EQ(Source.AssignGeometry(Dest), &Dest);
  EXPECT_EQ(Dest.X2, 3);
  EXPECT_TRUE(Dest.Locked);
  EXPECT_EQ(Dest.Text, "moved <b>text</b>");
  EXPECT_EQ(Dest.Tags.size(), 2u);
  EXPECT_TRUE(Dest.LinksDirty);
  // The clone has both.
  Customise(Source);
  const std::unique_ptr<TPDFObject> Clone = Source.Clone();
  ExpectSameFields(Source, static_cast<TPDFText&>(*Clone));
}

TEST_F(TextObject, MovingTheEdgesMarksTheLinks) {
  TPDFText T(0, 0, 100, 50);
  T.LinksDirty = false;
  T.MoveHandles(hmX2, 10, 0);
  EXPECT_EQ(T.X2, 110);
  EXPECT_TRUE(T.LinksDirty);
}

TEST_F(TextObject, DrawSelectedDrawsOnlyTheHandles) {
  TOrnivelCanvas Area;
  TRecordingCanvas Screen;
  Area.SecondCanvas = &Screen;
  Area.ZoomX = Area.ZoomY = 1000;
  TPDFText T(10, 10, 100, 50);
  T.DrawSelected(Area);
  ASSERT_EQ(Screen.Calls().size(), 4u);
  for (const TCanvasCall& C : Screen.Calls()) EXPECT_EQ(C.Name, "Rectangle");
  // At zoom 1000 the first handle is a square centred on the top-left corner (10, 10), reaching 4
  // pixels each way.
  EXPECT_EQ(Screen.Calls()[0].Args, (std::vector<std::int32_t>{6, 6, 14, 14}));
}

TEST_F(TextObject, FontIndexOutsideTheTableUsesFaceZeroAndIsKept) {
  TPDFText T(0, 0, 100, 50);
  // An index outside the font table draws with face 0, but the stored index is kept and saved
  // unchanged.
  T.FontIndex = 200;
  EXPECT_EQ(T.UsedFontIndex(), 0);
  EXPECT_EQ(&T.UsedFont(), &FontTable[0]);
  TPDFText Copy(0, 0, 0, 0);
  Copy.LoadFromString(T.SaveToString());
  EXPECT_EQ(Copy.FontIndex, 200);
  T.FontIndex = -1;
  EXPECT_EQ(T.UsedFontIndex(), 0);
  T.FontIndex = 3;
  EXPECT_EQ(T.UsedFontIndex(), 3);
}

TEST_F(TextObject, PageJumpsFollowInsertedAndReorderedPages) {
  TOrnivelCanvas Area;
  Area.SetPageCount(4);
  TPDFText& T = static_cast<TPDFText&>(Area.Add(std::make_unique<TPDFText>(0, 0, 100, 50)));
  T.SetText("go <jump page=2>there</jump> or <jump page=1 type=relative>on</jump>");
  T.LinksDirty = false;
  // The absolute jump to page 2 becomes page 3, while the relative jump keeps its value.
  T.ShiftPages(+1, 1);
  EXPECT_EQ(T.Text, "go <jump page=3>there</jump> or <jump page=1 type=relative>on</jump>");
  EXPECT_TRUE(T.LinksDirty);
  // The swap list maps page 3 to 1, so the shifted jump now points at page 1.
  T.SwapPages({{3, 1}, {1, 3}});
  EXPECT_EQ(T.Text, "go <jump page=1>there</jump> or <jump page=1 type=relative>on</jump>");
  // Outside a work area the jumps stay.
  TPDFText Alone(0, 0, 100, 50, "<jump page=2>x</jump>", TTextFont{});
  // A text that is not inside a work area leaves its jumps unchanged.
  Alone.ShiftPages(+1, 0);
  EXPECT_EQ(Alone.Text, "<jump page=2>x</jump>");
}

}  // namespace
}  // namespace ornivel
