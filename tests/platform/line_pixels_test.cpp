// Guides, lines and curves painted on the Qt drawing surface, checked by
// their pixels: a guide's dash gaps, a line's last pixel left out, a curve
// through its middle, and outlines that leave the screen as they found it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bezier.h"
#include "guide.h"
#include "line.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"

namespace ornivel {
namespace {

constexpr TColor Blue = RGB(0, 0, 0xFF);

// One pixel per point, the page origin at pixel (0, 0).
class LinePixels : public ::testing::Test {
 protected:
  TOrnivelCanvas Area;
  TQtCanvas Screen{120, 70};

  LinePixels() {
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 1000;
  }
  // Row Y from X = 0 to Width - 1: '#' black, 'b' blue, '.' white, '?' else.
  std::string Row(std::int32_t Y, std::int32_t Width) const {
    std::string S;
    for (std::int32_t X = 0; X < Width; ++X) {
      const TColor C = Screen.Pixel(X, Y);
      S += C == clBlack ? '#' : C == Blue ? 'b' : C == clWhite ? '.' : '?';
    }
    return S;
  }
};

TEST_F(LinePixels, DashedGuideLeavesGaps) {
  Area.PageWidth = 40;
  TPDFGuide Guide(0, 5, 0, 0);
  Guide.Draw(Area);
  EXPECT_EQ(Row(5, 44), "bbbb....bbbb....bbbb....bbbb....bbbb........");
  EXPECT_EQ(Row(4, 44), std::string(44, '.'));
  // Its drag outline inverts the same pixels, and a second one restores them.
  const QImage Before = Screen.Image().copy();
  Guide.DrawOutline(Area, 0, 0, 0, 0);
  EXPECT_EQ(Screen.Pixel(1, 5), RGB(0xFF, 0xFF, 0));
  EXPECT_EQ(Screen.Pixel(5, 5), clWhite);
  Guide.DrawOutline(Area, 0, 0, 0, 0);
  EXPECT_EQ(Screen.Image(), Before);
}

TEST_F(LinePixels, LineLeavesOutItsLastPixel) {
  TPDFLine Line(0, 2, 10, 2);
  Line.Draw(Area);
  EXPECT_EQ(Row(2, 12), "##########..");
  // The thinnest pen (width 0) as well, and the same going the other way.
  TPDFLine Back(10, 6, 0, 6);
  Back.LineWidth = 0.5;
  Back.Draw(Area);
  EXPECT_EQ(Row(6, 12), ".##########.");
}

TEST_F(LinePixels, CurvePassesThroughItsMiddle) {
  // From (10, 10) to (110, 60) with the control points 50 beyond the ends:
  // the point half-way along is (60, 35).
  TPDFBezier Curve(10, 10, 110, 60);
  Curve.Draw(Area);
  EXPECT_EQ(Screen.Pixel(60, 35), clBlack);
  EXPECT_EQ(Screen.Pixel(10, 10), clBlack);
  EXPECT_EQ(Screen.Pixel(60, 30), clWhite);
  EXPECT_EQ(Screen.Pixel(60, 40), clWhite);
  // The drag outline drawn twice leaves the screen as it was.
  const QImage Before = Screen.Image().copy();
  Curve.DrawOutline(Area, 20, 10, 110, 60);
  EXPECT_NE(Screen.Image(), Before);
  Curve.DrawOutline(Area, 20, 10, 110, 60);
  EXPECT_EQ(Screen.Image(), Before);
}

}  // namespace
}  // namespace ornivel
