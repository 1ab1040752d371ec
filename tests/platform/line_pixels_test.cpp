// Guides, lines and curves painted on the Qt drawing surface, checked by
// their pixels: a guide's dash gaps, a line's last pixel left out, a curve
// through its middle, outlines that leave the screen as they found it, and
// dashed lines reaching far beyond the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bezier.h"
#include "guide.h"
#include "line.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "recording_canvas.h"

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

// Every dash of a segment, counted from its start along its whole length.
std::vector<TPoint> EveryDash(const TRect& S, const TDashPattern& Pattern, double LineWidth) {
  const double DX = double(S.Right) - S.Left, DY = double(S.Bottom) - S.Top, L = std::sqrt(DX * DX + DY * DY);
  const auto At = [&](double Pos) {
    return TPoint{S.Left + std::int32_t(std::trunc(Pos / L * DX)), S.Top + std::int32_t(std::trunc(Pos / L * DY))};
  };
  std::vector<TPoint> Dashes;
  double Pos = 0;
  for (std::size_t i = 0; Pos < L; ++i) {
    const double Seg = std::max(1.0, Pattern[i % Pattern.size()] * LineWidth);
    const TPoint From = At(Pos);
    const TPoint To = Pos + Seg > L ? TPoint{S.Right, S.Bottom} : At(Pos + Seg);
    Pos += Seg;
    if (i % 2 == 0) Dashes.insert(Dashes.end(), {From, To});
  }
  return Dashes;
}

// A dashed line far longer than the screen paints the pixels that all its
// dashes would, while only the few near the screen are made.
TEST_F(LinePixels, DashedLineReachingFarBeyondTheScreenPaintsWhatAllItsDashesWould) {
  const struct {
    TRect Segment;
    TDashPattern Pattern;
    double LineWidth;
    std::int32_t Pen;
    bool Shows = true;
  } Cases[] = {
      {{-100000, 20, 100000, 20}, {1}, 0, 1},                     // dotted, both ways off
      {{-100001, -50000, 100003, 50030}, {4, 4, 1, 4}, 1.5, 3},  // sloped, dash dot
      {{60, 100000, 60, -80000}, {4}, 0.75, 1},  // an odd count: dash and gap change places
      {{-50000, 35, 100, 35}, {3, 2}, 0.3, 2},   // lengths no sum keeps exactly
      {{10, 10, 200000, 60}, {2, 1}, 2, 1},      // from the screen far away
      {{-50000, -4, 50000, -4}, {3}, 1, 9},      // its centre off, its pen's edge on
      {{-50000, -50, 50000, -50}, {3}, 1, 9, false},  // nowhere near
  };
  TQtCanvas Blank(120, 70);
  Blank.FillRect({0, 0, 120, 70});
  for (const auto& C : Cases) {
    TPDFLine Line(0, 0, 0, 0);
    Line.LineWidth = C.LineWidth;
    Screen.Brush = TBrush{};
    Screen.FillRect({0, 0, 120, 70});
    Screen.Pen = TPen{Blue, C.Pen};
    Line.DrawDashedLine(Area, C.Segment, C.Pattern);
    TQtCanvas All(120, 70);
    All.Brush = TBrush{};
    All.FillRect({0, 0, 120, 70});
    All.Pen = Screen.Pen;
    All.Segments(EveryDash(C.Segment, C.Pattern, C.LineWidth));
    EXPECT_EQ(Screen.Image(), All.Image()) << C.Segment.Left << "," << C.Segment.Top;
    EXPECT_EQ(Screen.Image() != Blank.Image(), C.Shows) << C.Segment.Left << "," << C.Segment.Top;

    TOrnivelCanvas Counted;
    TRecordingCanvas Calls(120, 70);
    Calls.Pen = Screen.Pen;
    Counted.SecondCanvas = &Calls;
    Line.DrawDashedLine(Counted, C.Segment, C.Pattern);
    EXPECT_LT(Calls.Calls().size(), 200u) << C.Segment.Left << "," << C.Segment.Top;
  }
}

}  // namespace
}  // namespace ornivel
