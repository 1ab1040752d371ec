// Characters written from the glyph maps give, pixel for pixel, what Qt's
// own text drawing gives: every character of every screen face in several
// sizes and styles, over varied and over partly transparent pixels, cut by
// the surface's edges, on a first and on a later draw; and the maps' memory
// stays within its budget.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "constants.h"
#include "glyph_maps.h"
#include "ornivel_canvas.h"
#include "plain_canvas.h"
#include "qt_canvas.h"
#include "text.h"

namespace ornivel {
namespace {

constexpr std::int32_t Width = 400, Height = 300;

// Opaque pixels of many colours; every Transparent-th one (0 for none)
// transparent black instead, as the rasteriser's key colour leaves them.
void Vary(QImage& Image, std::uint32_t Seed, int Transparent) {
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) {
      Seed = Seed * 1103515245 + 12345;
      const bool Clear = Transparent != 0 && (X + 7 * Y) % Transparent == 0;
      Image.setPixel(X, Y, Clear ? 0 : (0xFF000000 | (Seed >> 8)));
    }
  }
}

struct TFace {
  const char* Name;
  const char* FontName;
  bool Bold, Italic, Underline;
  bool FromMaps = true;  // false: Qt smooths this font's edges another way
};
void PrintTo(const TFace& Face, std::ostream* Out) { *Out << Face.Name; }

const TFace Faces[] = {
    {"Sans", "Arial", false, false, false},
    {"SansBoldUnderlined", "Arial", true, false, true},
    {"SerifItalic", "Times New Roman", false, true, false},
    {"SerifBoldItalicUnderlined", "Times New Roman", true, true, true},
    {"Mono", "Courier New", false, false, false},
    {"Symbol", "Symbol", false, false, false, false},
    {"Dingbats", "Wingdings", false, false, true},
};

class GlyphMaps : public ::testing::TestWithParam<TFace> {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  // Every code from 32 on at each size in both surfaces, one character per
  // call as text boxes draw them, the pen stepping on so that characters
  // overlap and run off every edge.
  void WriteAll(int Transparent) {
    for (TQtCanvas* C : {&Maps, &Qt}) {
      Vary(C->Image(), 99, Transparent);
      C->Font.Name = GetParam().FontName;
      C->Font.Bold = GetParam().Bold;
      C->Font.Italic = GetParam().Italic;
      C->Font.Underline = GetParam().Underline;
      int X = -6, Y = -5;
      for (const std::int32_t Size : {-1, 5, -9, 14, 31}) {
        C->Font.Size = Size;
        for (int Code = 32; Code < 256; ++Code) {
          C->Font.Color = RGB(std::uint8_t(Code * 37), std::uint8_t(Code * 11 + Size), std::uint8_t(255 - Code));
          C->TextOut(X, Y, std::string(1, char(Code)));
          X += 7 + Code % 5;
          if (X > Width) {
            X = -9 + Code % 4;
            Y += 11 + Code % 3;
          }
        }
      }
      C->TextOut(Width - 30, Height - 8, "a call of several characters");
    }
  }
  bool Same() const { return Maps.Image() == Qt.Image(); }

  TQtCanvas Maps{Width, Height};
  TQtCanvas Qt{Width, Height};

  void SetUp() override { Qt.TextThroughQt = true; }
};

TEST_P(GlyphMaps, EveryCharacterGivesQtsPixels) {
  // Most characters are written from their maps, not drawn by Qt.
  TGlyphStore Store;
  TFont Font{GetParam().FontName, 14, GetParam().Bold, GetParam().Italic, GetParam().Underline};
  const std::shared_ptr<TFontGlyphs> Glyphs = Store.For(Font);
  int Direct = 0;
  for (int Code = 32; Code < 256; ++Code) Direct += Glyphs->Of(std::uint8_t(Code)).Direct;
  if (GetParam().FromMaps) {
    EXPECT_GT(Direct, 200) << Direct;
  }

  WriteAll(0);
  EXPECT_TRUE(Same()) << "first draws";
  WriteAll(0);
  EXPECT_TRUE(Same()) << "from the maps";
  WriteAll(23);
  EXPECT_TRUE(Same()) << "over transparent pixels";
}

INSTANTIATE_TEST_SUITE_P(Faces, GlyphMaps, ::testing::ValuesIn(Faces),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A page of text boxes in the work area, as the editor paints it, through
// the maps and through Qt alike at three zooms, the kept drawings cold and
// then written back.
TEST(GlyphMapPage, TextBoxesGiveQtsPixels) {
  BuildFontTable();
  TOrnivelCanvas Area;
  Area.SetPageCount(3);
  const char* Texts[] = {
      "<b>bold</b> <i>italic</i> <u>under</u> <jump page=2>a jump</jump> then<tab>tabbed \x93quoted\x94 \xC5ngstr\xF6m",
      "slide shows deliver their message through short lines of text that break at the edge of the box",
      "abgdpq \xA5\xB3\xC5 123",
  };
  std::vector<TPDFObject*> Boxes;
  for (int i = 0; i < 12; ++i) {
    auto T = std::make_unique<TPDFText>(5 + (i % 3) * 70, 4 + (i / 3) * 40, 70 + (i % 3) * 70, 40 + (i / 3) * 40,
                                        Texts[i % 3], TTextFont{i % 4, 6000 + 1500 * i, TFontStyles(i % 2 ? fsItalic : 0)});
    T->TextColour = RGB(std::uint8_t(20 * i), 0x30, std::uint8_t(200 - 9 * i));
    T->BlockOut = i % 5 == 0;
    T->BackgroundColour = RGB(0xFF, 0xF0, 0x80);
    Boxes.push_back(&Area.Add(std::move(T)));
  }
  // The reference keeps nothing: the store of kept drawings is the thread's,
  // and would hand it the other surface's pixels.
  TQtCanvas Maps{640, 420};
  TPlainCanvas Qt{640, 420};
  Qt.TextThroughQt = true;
  for (const std::int32_t Zoom : {1000, 1450, 2210}) {
    for (int Paint = 0; Paint < 2; ++Paint) {
      for (TQtCanvas* C : {&Maps, static_cast<TQtCanvas*>(&Qt)}) {
        Vary(C->Image(), 5, 0);
        Area.ZoomX = Area.ZoomY = Zoom;
        Area.SecondCanvas = C;
        for (TPDFObject* Box : Boxes) Box->Draw(Area);
      }
      EXPECT_TRUE(Maps.Image() == Qt.Image()) << "zoom " << Zoom << ", paint " << Paint;
    }
  }
}

// Past its budget the store gives its fonts up; a font still drawn with
// keeps its maps.
TEST(GlyphStore, GivesFontsUpPastItsBudget) {
  TGlyphStore Store(16 << 10);
  TFont Font;
  Font.Size = 40;
  const std::shared_ptr<TFontGlyphs> First = Store.For(Font);
  const TGlyphMap& A = First->Of('A');
  ASSERT_TRUE(A.Direct);
  EXPECT_FALSE(A.Coverage.empty());
  for (int Code = 'B'; Code <= 'Z'; ++Code) First->Of(std::uint8_t(Code));
  ASSERT_GT(First->Bytes(), std::size_t(16) << 10);
  EXPECT_EQ(Store.For(Font), First) << "found again";
  Font.Size = 41;
  Store.For(Font);
  EXPECT_EQ(Store.Count(), 1u);
  EXPECT_FALSE(A.Coverage.empty()) << "kept by its user";
  Font.Size = 40;
  EXPECT_NE(Store.For(Font), First) << "made anew";
}

}  // namespace
}  // namespace ornivel
