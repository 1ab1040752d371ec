/*
 * Checks the built-in font faces against fixed tables of PostScript names, encodings and glyph
 * widths. Each face is reached through Variant, which picks one of its four styles by index. The
 * tests cover which style names each face has, which codes have width zero, sample widths per
 * face, and the width of code 159. The last test builds FontTable and checks that it holds only
 * the built-in faces in the same order.
 */
#include <gtest/gtest.h>

#include <set>

#include "constants.h"

namespace ornivel {
namespace {

// Index 0 to 3 picks Regular, Bold, Italic, BoldItalic in that order; callers here keep to that
// range.
const TPostScriptFont& Variant(const TFontFace& Face, int Index) {
  const TPostScriptFont* variants[] = {&Face.Face.Regular, &Face.Face.Bold, &Face.Face.Italic,
                                       &Face.Face.BoldItalic};
  return *variants[Index];
}

TEST(BuiltInFonts, HoldsTheFiveFacesWithTheirPdfFonts) {
  struct TRow {
    const char* Name;
    const char* Variants[4];
    const char* Encoding;
  };
  // Rows follow the order of BuiltInFonts; an empty variant name marks a style the face lacks, so
  // Symbol and Wingdings have only a regular style and no encoding.
  const TRow rows[BuiltInFontCount] = {
      {"Arial",
       {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
       "WinAnsiEncoding"},
      {"Times New Roman",
       {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
       "WinAnsiEncoding"},
      {"Courier New",
       {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
       "WinAnsiEncoding"},
      {"Symbol", {"Symbol", "", "", ""}, ""},
      {"Wingdings", {"ZapfDingbats", "", "", ""}, ""},
  };
  for (int f = 0; f < BuiltInFontCount; ++f) {
    const TFontFace& face = BuiltInFonts[f];
    EXPECT_EQ(face.Name, rows[f].Name);
    EXPECT_EQ(face.Face.Encoding, rows[f].Encoding);
    for (int v = 0; v < 4; ++v) {
      const TPostScriptFont& font = Variant(face, v);
      EXPECT_EQ(font.FontName, rows[f].Variants[v]);
      // A missing style must carry default widths, so every width it reports equals a default
      // TWidths.
      if (font.FontName.empty()) {
        EXPECT_EQ(font.Widths, TWidths{}) << f << "/" << v;
      }
    }
  }
}

// Exactly these codes have width 0; every other code of an existing variant
// has a glyph with a width.
TEST(BuiltInFonts, HaveWidthZeroExactlyAtTheCodesWithoutGlyph) {
  // The three text faces share one set; the symbol set is 127 to 159 plus 240 and 255, the dingbat
  // set 142 to 160 plus 127, 240 and 255.
  const std::set<int> textCodes = {127, 128, 129, 141, 142, 143, 144, 157, 158, 160, 173};
  std::set<int> symbolCodes = {240, 255};
  for (int c = 127; c <= 159; ++c) symbolCodes.insert(c);
  std::set<int> dingbatCodes = {127, 240, 255};
  for (int c = 142; c <= 160; ++c) dingbatCodes.insert(c);
  const std::set<int>* zeroCodes[BuiltInFontCount] = {&textCodes, &textCodes, &textCodes,
                                                      &symbolCodes, &dingbatCodes};

  for (int f = 0; f < BuiltInFontCount; ++f) {
    for (int v = 0; v < 4; ++v) {
      const TPostScriptFont& font = Variant(BuiltInFonts[f], v);
      if (font.FontName.empty()) continue;
      // Codes below FirstWidthCode are not checked; the cast is exact because code never passes
      // 255.
      for (int code = FirstWidthCode; code <= 255; ++code) {
        const bool zero = font.Width(static_cast<std::uint8_t>(code)) == 0;
        EXPECT_EQ(zero, zeroCodes[f]->count(code) == 1) << font.FontName << " code " << code;
      }
    }
  }
}

TEST(BuiltInFonts, HaveTheStandardWidths) {
  struct TRow {
    int Code;
    int Helvetica, HelveticaBold, TimesRoman, TimesBold, Courier, Symbol, ZapfDingbats;
  };
  const TRow rows[] = {
      {32, 278, 278, 250, 250, 600, 250, 278},    {65, 667, 722, 722, 722, 600, 722, 692},
      {128, 0, 0, 0, 0, 0, 0, 390},               {149, 350, 350, 350, 350, 600, 0, 0},
      {151, 1000, 1000, 1000, 1000, 600, 0, 0},   {160, 0, 0, 0, 0, 0, 750, 0},
      // The capital Y with diaeresis, then the small one.
      {159, 667, 667, 722, 722, 600, 0, 0},       {255, 500, 556, 500, 500, 600, 0, 0},
  };
  // For example width(1, 0, 65) is Times regular at code 65, expected 722 by the second row.
  const auto width = [](int Face, int Variant_, int Code) {
    return Variant(BuiltInFonts[Face], Variant_).Width(static_cast<std::uint8_t>(Code));
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Code);
    EXPECT_EQ(width(0, 0, r.Code), r.Helvetica);
    EXPECT_EQ(width(0, 1, r.Code), r.HelveticaBold);
    EXPECT_EQ(width(1, 0, r.Code), r.TimesRoman);
    EXPECT_EQ(width(1, 1, r.Code), r.TimesBold);
    // One Courier column serves all four styles, e.g. 600 at code 65 and 0 at 128 and 160.
    for (int v = 0; v < 4; ++v) EXPECT_EQ(width(2, v, r.Code), r.Courier) << "Courier variant " << v;
    EXPECT_EQ(width(3, 0, r.Code), r.Symbol);
    EXPECT_EQ(width(4, 0, r.Code), r.ZapfDingbats);
  }
}

// Code 159 is the capital Y with diaeresis, as wide as Y in every variant.
TEST(BuiltInFonts, CapitalYWithDiaeresisIsAsWideAsY) {
  // Only the three text faces are checked, since Symbol and Wingdings have width 0 at 159.
  for (int f = 0; f < 3; ++f)
    for (int v = 0; v < 4; ++v) {
      const TPostScriptFont& font = Variant(BuiltInFonts[f], v);
      EXPECT_EQ(font.Width(159), font.Width('Y')) << font.FontName;
    }
}

TEST(FontTable, IsTheBuiltInFacesFollowedByTheEmptyExtraFonts) {
  // FontTable is read only after BuildFontTable; with ExtraFonts empty it holds just the
  // built-ins, so index 3 is Symbol, whose Bold name is empty.
  BuildFontTable();
  ASSERT_EQ(FontTable.size(), std::size_t{BuiltInFontCount});
  EXPECT_TRUE(ExtraFonts.empty());
  EXPECT_EQ(FontTable[1].Face.Regular.Width('A'), 722);
  EXPECT_EQ(FontTable[3].Face.Bold.FontName, "");
  EXPECT_EQ(FontTable[4].Name, "Wingdings");
}

}  // namespace
}  // namespace ornivel
