// The gradient rasteriser gives, pixel for pixel on the Qt drawing surface,
// what the reference rasteriser's canvas fills give, over a table of
// gradients of every kind, size, direction and colour pair.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "errors.h"
#include "gradient.h"
#include "gradient_raster.h"
#include "gradient_reference.h"
#include "qt_canvas.h"

namespace ornivel {
namespace {

struct TShape {
  const char* Name;
  std::int32_t X1, Y1, X2, Y2, W, H;
};

// Boxes and axes: tiny and large, every direction, slanted both ways,
// points outside the box and far away, coincident points.
const TShape Shapes[] = {
    {"one pixel", 0, 0, 1, 1, 1, 1},
    {"two by one", 0, 0, 2, 0, 2, 1},
    {"one by three, downwards", 0, 0, 0, 3, 1, 3},
    {"small, diagonal", 1, 1, 6, 5, 7, 6},
    {"rightwards", 10, 0, 90, 0, 100, 50},
    {"leftwards", 90, 25, 10, 25, 100, 50},
    {"downwards", 0, 10, 0, 40, 100, 50},
    {"upwards", 30, 45, 30, 5, 100, 50},
    {"slanted down", 0, 0, 20, 10, 40, 20},
    {"slanted up", 5, 37, 61, 2, 64, 40},
    {"steep, leaning left", 40, 2, 31, 58, 48, 60},
    {"steep backwards", 3, 70, 19, 1, 30, 72},
    {"exact diagonal", 0, 0, 50, 50, 50, 50},
    {"one pixel of axis", 20, 20, 21, 21, 40, 40},
    {"points outside the box", -30, -10, 130, 70, 100, 60},
    {"both points left of the box", -80, 10, -20, 30, 60, 40},
    {"both points right of the box", 90, 10, 150, 12, 60, 40},
    {"points far apart", -4000, 17, 4000, 23, 120, 40},
    {"coincident points", 30, 20, 30, 20, 60, 40},
    {"large", 40, 30, 260, 170, 300, 200},
    {"large, reversed", 280, 190, 15, 12, 300, 200},
};

struct TColours {
  TColor Start, End;
};

// Both directions of each channel, equal ends, the extremes, and colours
// with a fourth byte (drawn as they are).
const TColours ColourPairs[] = {
    {RGB(0xFF, 0, 0), RGB(0xFF, 0xFF, 0)},
    {RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0)},
    {RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF)},
    {RGB(0x12, 0x80, 0xF0), RGB(0xF0, 0x80, 0x12)},
    {RGB(0x40, 0x40, 0x40), RGB(0x40, 0x40, 0x40)},
    {RGB(0, 0xFF, 0x01), RGB(0x01, 0, 0xFF)},
    {0x80000005, RGB(0x20, 0x30, 0x40)},
    {RGB(1, 2, 3), 0x02FEFDFC},
};

struct TRadii {
  double Start, End;
};

const TRadii RadiusPairs[] = {{0.0, 0.5}, {0.1, 0.1}, {0.6, 0.0}, {0.25, -0.1}, {0.02, 1.5}};

std::string Describe(const TBitmap& B, std::int32_t X, std::int32_t Y) {
  std::ostringstream S;
  S << std::hex << "(" << std::dec << X << ", " << Y << ") = " << std::hex << B.Pixel(X, Y);
  return S.str();
}

// Empty when the bitmaps agree in size, key and every pixel; else the first
// difference.
std::string Difference(const TBitmap& Want, const TBitmap& Got) {
  if (Want.Width() != Got.Width() || Want.Height() != Got.Height()) return "sizes differ";
  if (Want.Transparent != Got.Transparent || Want.TransparentColor != Got.TransparentColor) return "keys differ";
  for (std::int32_t Y = 0; Y < Want.Height(); ++Y)
    for (std::int32_t X = 0; X < Want.Width(); ++X)
      if (Want.Pixel(X, Y) != Got.Pixel(X, Y)) return "reference " + Describe(Want, X, Y) + ", got " + Describe(Got, X, Y);
  return {};
}

struct TCase {
  std::string Name;
  TGradientPicture Picture;
};

std::vector<TCase> Cases() {
  std::vector<TCase> List;
  std::size_t Turn = 0;
  // Radial gradients no longer paint the reference's discs: each pixel
  // shows its own circle, as the PDF's shading does (gradient_pixels_test).
  for (const TShape& S : Shapes)
    for (std::int32_t Kind : {gkAxial})
      for (int Ends = 0; Ends < 4; ++Ends) {
        const std::size_t Pair = Turn % std::size(ColourPairs);
        const TColours C = ColourPairs[Pair];
        const TRadii R = RadiusPairs[Turn % std::size(RadiusPairs)];
        ++Turn;
        const bool E0 = Ends & 1, E1 = Ends & 2;
        const char* Extended = E0 && E1 ? ", both ends extended" : E0 ? ", start extended" : E1 ? ", end extended" : "";
        List.push_back({std::string(S.Name) + (Kind == gkAxial ? ", axial" : ", radial") + Extended +
                            ", colour pair " + std::to_string(Pair),
                        TGradientPicture{Kind, S.X1, S.Y1, S.X2, S.Y2, S.W, S.H, R.Start, R.End, C.Start, C.End, E0,
                                         E1}});
      }
  // The kinds without an axis rule, and an empty box.
  for (std::int32_t Kind : {gkSolid, gkNone, 7})
    List.push_back({"kind " + std::to_string(Kind),
                    TGradientPicture{Kind, 0, 0, 10, 5, 30, 20, 0, 0, RGB(9, 8, 7), RGB(1, 2, 3), true, false}});
  List.push_back({"solid, coincident points",
                  TGradientPicture{gkSolid, 4, 4, 4, 4, 30, 20, 0, 0, RGB(9, 8, 7), RGB(1, 2, 3), true, true}});
  List.push_back({"no width", TGradientPicture{gkAxial, 0, 0, 10, 0, 0, 20, 0, 0, RGB(9, 8, 7), RGB(1, 2, 3), true, true}});
  return List;
}

std::unique_ptr<TBitmap> Reference(const TCanvas& Maker, const TGradientPicture& P) {
  return ReferenceGradientBitmap(Maker, P.Kind, P.X1, P.Y1, P.X2, P.Y2, P.Width, P.Height, P.StartRadius,
                                 P.EndRadius, P.StartColour, P.EndColour, P.StartExtend, P.EndExtend);
}

TEST(GradientAgainstReference, SamePixelsOverTheTable) {
  TQtCanvas Maker(1, 1);
  for (const TCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    const auto Want = Reference(Maker, C.Picture);
    const auto Got = RenderGradientBitmap(Maker, C.Picture);
    EXPECT_EQ(Difference(*Want, *Got), "");
  }
}

TEST(GradientAgainstReference, SameRangeErrors) {
  TQtCanvas Maker(1, 1);
  const TGradientPicture Far{gkAxial, 2000000000, 2000000000, 2000000010, 2000000010, 100, 50, 0, 0,
                             RGB(1, 2, 3), RGB(4, 5, 6), false, false};
  EXPECT_THROW(Reference(Maker, Far), ERangeError);
  EXPECT_THROW(RenderGradientBitmap(Maker, Far), ERangeError);
}

// A page-sized background, as the work area shows it at full screen.
TEST(GradientAgainstReference, ScreenSizedBackground) {
  TQtCanvas Maker(1, 1);
  for (std::int32_t Kind : {gkAxial}) {
    SCOPED_TRACE(Kind);
    const TGradientPicture P{Kind, 150, 80, 480, 350, 600, 400, 0.05, 0.4, RGB(0x10, 0x20, 0xC0),
                             RGB(0xF0, 0xE0, 0x30), true, Kind == gkAxial};
    EXPECT_EQ(Difference(*Reference(Maker, P), *RenderGradientBitmap(Maker, P)), "");
  }
}

}  // namespace
}  // namespace ornivel
