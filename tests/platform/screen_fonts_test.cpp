#include "screen_fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <set>

namespace ornivel {
namespace {

// The family a font resolves to, without the foundry that Qt adds when two
// font files share a family name.
QString ResolvedFamily(const QFont& Font) {
  QString Family = QFontInfo(Font).family();
  if (const qsizetype Bracket = Family.indexOf(" ["); Bracket >= 0) Family.truncate(Bracket);
  return Family;
}

struct TFaceCase {
  const char* Face;
  const char* Family;
  TGlyphEncoding Encoding;
};

const TFaceCase FaceCases[] = {
    {"Arial", "Liberation Sans", TGlyphEncoding::Cp1252},
    {"Times New Roman", "Liberation Serif", TGlyphEncoding::Cp1252},
    {"Courier New", "Liberation Mono", TGlyphEncoding::Cp1252},
    {"Symbol", "Standard Symbols PS", TGlyphEncoding::Symbol},
    {"Wingdings", "D050000L", TGlyphEncoding::Dingbats},
};

TEST(ScreenFonts, BuiltInFacesMapToInstalledFonts) {
  for (const TFaceCase& Case : FaceCases) {
    const TScreenFace Face = ScreenFaceFor(Case.Face);
    EXPECT_EQ(Face.Family, QString(Case.Family)) << Case.Face;
    EXPECT_EQ(Face.Encoding, Case.Encoding) << Case.Face;
    for (bool Bold : {false, true}) {
      const QFont Font = MakeScreenFont({Case.Face, 12, Bold, !Bold, false, clBlack});
      EXPECT_EQ(ResolvedFamily(Font), QString(Case.Family)) << Case.Face << " bold " << Bold;
    }
  }
}

TEST(ScreenFonts, OtherFacesAreTakenAsFamilies) {
  const TScreenFace Face = ScreenFaceFor("DejaVu Sans");
  EXPECT_EQ(Face.Family, QString("DejaVu Sans"));
  EXPECT_EQ(Face.Encoding, TGlyphEncoding::Cp1252);
  // Face names are code page 1252 and matched exactly.
  EXPECT_EQ(ScreenFaceFor("Caf\xE9").Family, QString::fromUtf16(u"Caf\u00E9"));
  EXPECT_EQ(ScreenFaceFor("arial").Family, QString("arial"));
}

TEST(ScreenFonts, PositiveSizeIsTheEmInPoints) {
  struct TCase {
    std::int32_t Size;
    int Pixels;
  };
  // 96 pixels per inch, rounded half up: 10 pt = 13.33 px, 11 pt = 14.67 px.
  const TCase Cases[] = {{12, 16}, {9, 12}, {10, 13}, {11, 15}, {72, 96}, {0, 1}};
  for (const TCase& Case : Cases) {
    EXPECT_EQ(MakeScreenFont({"Arial", Case.Size, false, false, false, clBlack}).pixelSize(),
              Case.Pixels)
        << Case.Size;
  }
}

TEST(ScreenFonts, NegativeSizeIsTheCellHeightInPoints) {
  for (const TFaceCase& Case : FaceCases) {
    for (std::int32_t Size : {-9, -12, -30}) {
      const QFont Font = MakeScreenFont({Case.Face, Size, false, false, false, clBlack});
      const QFontMetrics Metrics(Font);
      const int Cell = -Size * 96 / 72;
      EXPECT_NEAR(Metrics.ascent() + Metrics.descent(), Cell, 1) << Case.Face << ' ' << Size;
    }
  }
}

TEST(ScreenFonts, StyleIsCarried) {
  const QFont Font = MakeScreenFont({"Times New Roman", 10, true, true, true, clBlack});
  EXPECT_TRUE(Font.bold());
  EXPECT_TRUE(Font.italic());
  EXPECT_TRUE(Font.underline());
  EXPECT_TRUE(QFontInfo(Font).bold());
  EXPECT_TRUE(QFontInfo(Font).italic());
}

TEST(ScreenFonts, EncodingTablesHoldTheFontsCharacters) {
  struct TCase {
    const std::array<char16_t, 256>& Table;
    unsigned char Code;
    char16_t Char;
  };
  const TCase Cases[] = {
      {SymbolEncoding, 0x20, u' '},     {SymbolEncoding, 0x41, 0x0391},  // Alpha
      {SymbolEncoding, 0x44, 0x0394},   {SymbolEncoding, 0x57, 0x03A9},  // Delta, Omega
      {SymbolEncoding, 0x61, 0x03B1},   {SymbolEncoding, 0x6D, 0x03BC},  // alpha, mu
      {SymbolEncoding, 0x22, 0x2200},   {SymbolEncoding, 0xB4, 0x00D7},  // forall, times
      {SymbolEncoding, 0xA0, 0x20AC},   {SymbolEncoding, 0xB7, 0x2022},  // euro, bullet
      {SymbolEncoding, 0x7F, 0},        {SymbolEncoding, 0x41 - 0x30, 0},
      {DingbatsEncoding, 0x21, 0x2701}, {DingbatsEncoding, 0x48, 0x2605},  // star
      {DingbatsEncoding, 0x6C, 0x25CF}, {DingbatsEncoding, 0xA8, 0x2663},  // circle, club
      {DingbatsEncoding, 0xAC, 0x2460}, {DingbatsEncoding, 0xFE, 0x27BE},
      {DingbatsEncoding, 0x7F, 0},      {DingbatsEncoding, 0xF0, 0},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(Case.Table[Case.Code], Case.Char) << int(Case.Code);
}

// Every code with a glyph turns into one character that the resolved font
// draws, each with a glyph of its own; codes without a glyph are left out.
// The URW fonts are installed twice: as OpenType files whose character map
// takes the byte codes as characters, and as Type 1 files (foundry "urw")
// with a Unicode map; both are checked where both are there.
TEST(ScreenFonts, SymbolAndDingbatsCodesReachTheirGlyphs) {
  for (const TFaceCase& Case : {FaceCases[3], FaceCases[4]}) {
    for (const QString Foundry : {"", " [urw]"}) {
      QFont Font = MakeScreenFont({Case.Face, 20, false, false, false, clBlack});
      Font.setFamily(Font.family() + Foundry);
      SCOPED_TRACE(Font.family().toStdString());
      const QRawFont Raw = QRawFont::fromFont(Font);
      ASSERT_TRUE(Raw.isValid()) << Case.Face;
      const auto& Table =
          Case.Encoding == TGlyphEncoding::Symbol ? SymbolEncoding : DingbatsEncoding;
      std::set<quint32> Glyphs;
      int Codes = 0;
      for (int Code = 0; Code < 256; ++Code) {
        const QString Text = ScreenText(std::string(1, char(Code)), Font, Case.Encoding);
        if (Table[Code] == 0) {
          EXPECT_TRUE(Text.isEmpty()) << Case.Face << ' ' << Code;
          continue;
        }
        ++Codes;
        ASSERT_EQ(Text.size(), 1) << Case.Face << ' ' << Code;
        EXPECT_TRUE(Raw.supportsCharacter(Text[0])) << Case.Face << ' ' << Code;
        const QList<quint32> Indexes = Raw.glyphIndexesForString(Text);
        ASSERT_EQ(Indexes.size(), 1);
        EXPECT_NE(Indexes[0], 0u) << Case.Face << ' ' << Code;
        EXPECT_TRUE(Glyphs.insert(Indexes[0]).second) << Case.Face << " shares a glyph: " << Code;
      }
      EXPECT_GT(Codes, 180) << Case.Face;
    }
  }
}

TEST(ScreenFonts, TextOfTheOtherFacesIsCodePage1252) {
  const QFont Font = MakeScreenFont({"Arial", 10, false, false, false, clBlack});
  EXPECT_EQ(ScreenText("\x80 \x93x\x94", Font, TGlyphEncoding::Cp1252),
            QString::fromUtf16(u"\u20AC \u201Cx\u201D"));
}

}  // namespace
}  // namespace ornivel
