// The text box drawn by the Qt drawing surface with the screen fonts,
// checked by its pixels: the glyphs, the block-out behind them, the bullet
// beside the first line, and a box reaching far beyond the surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "constants.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "text.h"

namespace ornivel {
namespace {

constexpr TColor Red = RGB(0xFF, 0, 0), Yellow = RGB(0xFF, 0xFF, 0);

class TextPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  TextPixels() {
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 1000;
    T = static_cast<TPDFText*>(&Area.Add(std::make_unique<TPDFText>(60, 20, 360, 120, "MMMM", TTextFont{0, 24000, 0})));
    T->TextColour = Red;
  }
  // Pixels of colour C in the rectangle, right and bottom edge left out.
  int Count(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TColor C) const {
    int N = 0;
    for (std::int32_t y = Y1; y < Y2; ++y)
      for (std::int32_t x = X1; x < X2; ++x) N += Screen.Pixel(x, y) == C;
    return N;
  }

  TOrnivelCanvas Area;
  TQtCanvas Screen{400, 200};
  TPDFText* T = nullptr;
};

TEST_F(TextPixels, GlyphsInTheTextColourWithinTheirAdvances) {
  T->Draw(Area);
  // Four M of 19.992 points each, from the top of the box down one size.
  EXPECT_GT(Count(60, 20, 140, 44, Red), 200);
  EXPECT_EQ(Count(0, 0, 400, 200, Red), Count(58, 18, 144, 50, Red));
  EXPECT_EQ(Screen.Pixel(200, 30), clWhite);
}

TEST_F(TextPixels, BlockOutBehindEachLine) {
  T->BlockOut = true;
  T->BackgroundColour = Yellow;
  T->SetText("MMMM\nMM");
  T->Draw(Area);
  // A third of the size left of the text, the whole pitch of both lines.
  EXPECT_EQ(Screen.Pixel(53, 21), Yellow);
  EXPECT_EQ(Screen.Pixel(51, 21), clWhite);
  EXPECT_EQ(Screen.Pixel(106, 76), Yellow);  // second line's pitch, right of its text
  EXPECT_EQ(Screen.Pixel(112, 76), clWhite);
  EXPECT_GT(Count(60, 20, 140, 44, Red), 200);  // the glyphs over it
}

TEST_F(TextPixels, BulletLeftOfTheBox) {
  T->Bulleted = true;
  T->Draw(Area);
  EXPECT_GT(Count(30, 20, 60, 44, Red), 10);
}

// A surface that the text box takes to reach everywhere to the right and
// below, and that keeps no drawings: on it every character is drawn.
class TEverywhere : public TQtCanvas {
 public:
  using TQtCanvas::TQtCanvas;
  std::int32_t Width() const override { return 1 << 30; }
  std::int32_t Height() const override { return 1 << 30; }
  bool RedrawKept(const std::string&) override { return false; }
  void BeginKept(const std::string&) override {}
  void EndKept(bool) override {}
};

// A box whose text runs far beyond the surface, above, to the right and
// below it, paints the pixels that drawing every character would.
TEST_F(TextPixels, BoxReachingFarBeyondTheSurfacePaintsWhatAllItsCharactersWould) {
  std::string Long;
  for (int i = 0; i < 60; ++i) Long += "Wide MW <b>bold</b> <jump page=1>link</jump> jg <i>italic fj</i> ";
  const TRect Boxes[] = {{20, -300, 2000, 400}, {100, 50, 900, 600}, {0, -1000, 330, 600}, {390, -40, 800, 300}};
  // The reference is drawn this many points lower, so that the lines
  // above the surface lie on it too.
  constexpr std::int32_t Above = 1100;
  for (const TRect& Box : Boxes) {
    SCOPED_TRACE(std::to_string(Box.Left) + "," + std::to_string(Box.Top));
    T->SetBounds(Box);
    T->SetText(Long);
    T->Size = 40000;
    T->LineSpacing = DefaultLineSpacing(40000);
    Screen.Brush = TBrush{};
    Screen.FillRect({0, 0, 400, 200});
    Area.SecondCanvas = &Screen;
    T->Draw(Area);

    TEverywhere All(400, 200 + Above);
    All.Brush = TBrush{};
    All.FillRect({0, 0, 400, 200 + Above});
    Area.SecondCanvas = &All;
    Area.OffsetY = -Above;
    T->Draw(Area);
    Area.OffsetY = 0;
    Area.SecondCanvas = &Screen;
    EXPECT_EQ(Screen.Image(), All.Image().copy(0, Above, 400, 200));
    EXPECT_GT(Count(0, 0, 400, 200, Red), 200);
  }
}

}  // namespace
}  // namespace ornivel
