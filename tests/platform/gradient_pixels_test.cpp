// The gradient rasteriser and the rectangle by their pixels on the Qt
// drawing surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gradient.h"
#include "gradient_raster.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "rectangle.h"

namespace ornivel {
namespace {

constexpr TColor Red = RGB(0xFF, 0, 0), Yellow = RGB(0xFF, 0xFF, 0), Blue = RGB(0, 0, 0xFF);

std::unique_ptr<TBitmap> Render(std::int32_t Kind, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                std::int32_t Y2, bool E0, bool E1, double R0 = 0, double R1 = 0) {
  TQtCanvas Maker(1, 1);
  return RenderGradientBitmap(Maker, Kind, X1, Y1, X2, Y2, 100, 50, R0, R1, Red, Yellow, E0, E1);
}

// The columns x0 ... x1 - 1 of row 25 as one character each: 'k' the key
// colour, 'r' red, 'y' yellow, '-' anything between.
std::string Row(const TBitmap& B, std::int32_t Y = 25) {
  std::string S;
  for (std::int32_t X = 0; X < B.Width(); ++X) {
    const TColor C = B.Pixel(X, Y);
    S += C == GradientKeyColour ? 'k' : C == Red ? 'r' : C == Yellow ? 'y' : '-';
  }
  return S;
}

TEST(GradientPixels, NothingPaintedLeavesEveryPixelTransparent) {
  for (std::int32_t Kind : {gkAxial, gkNone}) {
    const auto B = Render(Kind, 10, 10, Kind == gkNone ? 90 : 10, 10, true, true);
    EXPECT_EQ(Row(*B), std::string(100, 'k'));
    EXPECT_EQ(Row(*B, 0), std::string(100, 'k'));
  }
  EXPECT_EQ(Row(*Render(gkSolid, 0, 0, 1, 0, false, false)), std::string(100, 'r'));
}

TEST(GradientPixels, AxialWithoutAndWithExtensions) {
  const std::string Plain = Row(*Render(gkAxial, 10, 0, 90, 0, false, false));
  EXPECT_EQ(Plain.substr(0, 10), std::string(10, 'k'));
  EXPECT_EQ(Plain[10], 'r');
  EXPECT_EQ(Plain.substr(11, 79), std::string(79, '-'));
  EXPECT_EQ(Plain.substr(90), std::string(10, 'k'));

  const std::string Extended = Row(*Render(gkAxial, 10, 0, 90, 0, true, true));
  EXPECT_EQ(Extended.substr(0, 11), std::string(11, 'r'));
  EXPECT_EQ(Extended.substr(11, 79), std::string(79, '-'));
  EXPECT_EQ(Extended.substr(90), std::string(10, 'y'));
}

TEST(GradientPixels, AxialColoursRunFromStartToEnd) {
  const auto B = Render(gkAxial, 0, 0, 100, 0, false, false);
  EXPECT_EQ(B->Pixel(0, 0), Red);
  EXPECT_EQ(B->Pixel(50, 49), RGB(0xFF, 127, 0));  // strip 50 of 100
  EXPECT_EQ(B->Pixel(99, 25), RGB(0xFF, 252, 0));
}

TEST(GradientPixels, VerticalAxialPaintsHorizontalStrips) {
  const auto B = Render(gkAxial, 0, 10, 0, 40, true, true);
  for (std::int32_t Y : {0, 9, 10, 25, 39, 40, 49}) {
    SCOPED_TRACE(Y);
    const TColor Left = B->Pixel(0, Y);
    EXPECT_NE(Left, GradientKeyColour);
    for (std::int32_t X = 1; X < 100; ++X) ASSERT_EQ(B->Pixel(X, Y), Left);
  }
  EXPECT_EQ(B->Pixel(0, 0), Red);
  EXPECT_EQ(B->Pixel(0, 49), Yellow);
}

TEST(GradientPixels, RadialGrowsFromTheStartColour) {
  // Radius from 0 to 40 along an axis of 40 pixels, no extensions: the
  // last disc (yellowish, round the end point) covers the earlier ones.
  const auto B = Render(gkRadial, 30, 25, 70, 25, false, false, 0.0, 0.4);
  EXPECT_EQ(B->Pixel(0, 0), GradientKeyColour);
  EXPECT_EQ(B->Pixel(99, 0), GradientKeyColour);
  const TColor Centre = B->Pixel(70, 25);
  EXPECT_EQ(RedOf(Centre), 0xFF);
  EXPECT_GT(GreenOf(Centre), 240);
  // The end's extension goes on growing in yellow until the centre leaves
  // the bitmap; behind the start the radius is negative and nothing shows.
  const auto E = Render(gkRadial, 30, 25, 70, 25, true, true, 0.0, 0.4);
  EXPECT_EQ(E->Pixel(99, 0), Yellow);
  EXPECT_EQ(E->Pixel(0, 25), GradientKeyColour);
}

TEST(GradientPixels, KeyPixelsShowWhatLiesBelow) {
  TQtCanvas Page(100, 50);
  Page.Brush = {Blue, TBrushStyle::bsSolid};
  Page.FillRect({0, 0, 100, 50});
  Page.Draw(0, 0, *Render(gkAxial, 10, 0, 90, 0, false, false));
  EXPECT_EQ(Page.Pixel(5, 25), Blue);
  EXPECT_EQ(Page.Pixel(10, 25), Red);
  EXPECT_EQ(Page.Pixel(95, 25), Blue);
}

TEST(GradientPixels, RectangleWithGradientOutlineAndShadow) {
  TQtCanvas Screen(140, 80);
  TOrnivelCanvas Area;
  Area.SecondCanvas = &Screen;
  Area.ZoomX = Area.ZoomY = 1000;
  TPDFRectangle Box(10, 10, 110, 60);
  Box.Shadow = true;
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Start.Y = 0.5;
  G->End.X = 1;
  G->End.Y = 0.5;
  Box.SetGradient(std::move(G));
  Box.Draw(Area);
  EXPECT_EQ(Screen.Pixel(5, 5), clWhite);            // outside
  EXPECT_EQ(Screen.Pixel(10, 30), clBlack);          // left edge
  // The gradient's bitmap is one pixel larger than the box; its strips
  // run over 101 columns.
  EXPECT_EQ(Screen.Pixel(11, 30), RGB(0xFF, 2, 0));
  EXPECT_EQ(Screen.Pixel(109, 30), RGB(0xFF, 249, 0));
  EXPECT_EQ(Screen.Pixel(112, 62), RGB(0x80, 0x80, 0x80));  // shadow
}

}  // namespace
}  // namespace ornivel
