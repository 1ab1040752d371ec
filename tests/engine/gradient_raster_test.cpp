// The step rule of the gradient rasteriser, shown by the calls of the
// reference rasteriser (one canvas fill per step), and the bitmap of an
// object's gradient.
#include "gradient_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "errors.h"
#include "gradient.h"
#include "gradient_reference.h"
#include "ornivel_canvas.h"
#include "recording_canvas.h"

namespace ornivel {
namespace {

constexpr TColor Red = RGB(0xFF, 0, 0), Yellow = RGB(0xFF, 0xFF, 0), Blue = RGB(0, 0, 0xFF);

struct TRendered {
  std::unique_ptr<TBitmap> Bitmap;
  std::vector<std::string> Lines;
};

TRendered Render(std::int32_t Kind, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                 std::int32_t W, std::int32_t H, bool E0 = false, bool E1 = false, double R0 = 0, double R1 = 0,
                 TColor C0 = Red, TColor C1 = Yellow) {
  TRecordingCanvas Maker;
  TRendered R;
  R.Bitmap = ReferenceGradientBitmap(Maker, Kind, X1, Y1, X2, Y2, W, H, R0, R1, C0, C1, E0, E1);
  R.Lines = static_cast<TRecordingBitmap&>(*R.Bitmap).Recording().Lines();
  return R;
}

std::size_t CountOf(const std::vector<std::string>& Lines, const std::string& Prefix) {
  return std::size_t(std::count_if(Lines.begin(), Lines.end(),
                                   [&](const std::string& L) { return L.rfind(Prefix, 0) == 0; }));
}

const std::string KeyFill100x50 = "FillRect(0,0,100,50) brush=FF000000/solid";

TEST(GradientReference, TransparentWhenNothingIsPainted) {
  struct TCase {
    const char* Name;
    std::int32_t Kind, X2, Y2;
  } Cases[] = {
      // The points coincide: nothing painted, but the bitmap is cleared.
      {"coinciding points, axial", gkAxial, 10, 10},
      {"coinciding points, solid", gkSolid, 10, 10},
      {"kind none", gkNone, 90, 10},
      {"unknown kind", 7, 90, 10},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRendered R = Render(C.Kind, 10, 10, C.X2, C.Y2, 100, 50);
    EXPECT_EQ(R.Bitmap->Width(), 100);
    EXPECT_EQ(R.Bitmap->Height(), 50);
    EXPECT_TRUE(R.Bitmap->Transparent);
    EXPECT_EQ(R.Bitmap->TransparentColor, GradientKeyColour);
    EXPECT_EQ(R.Lines, std::vector<std::string>{KeyFill100x50});
  }
}

TEST(GradientReference, EmptySizesPaintNothing) {
  for (auto [W, H] : {std::pair{0, 50}, {100, 0}, {-5, 50}, {100, -1}}) {
    TRendered R = Render(gkAxial, 0, 0, 10, 0, W, H);
    EXPECT_EQ(R.Bitmap->Width(), std::max(W, 0));
    EXPECT_EQ(R.Bitmap->Height(), std::max(H, 0));
    EXPECT_TRUE(R.Lines.empty());
  }
}

TEST(GradientReference, SolidFillsWithTheStartColour) {
  TRendered R = Render(gkSolid, 0, 0, 10, 0, 100, 50);
  EXPECT_EQ(R.Lines, (std::vector<std::string>{KeyFill100x50, "FillRect(0,0,100,50) brush=0000FF/solid"}));
}

TEST(GradientReference, AxialStripsReachToTheEndLine) {
  TRendered R = Render(gkAxial, 10, 0, 90, 0, 100, 50);
  ASSERT_EQ(R.Lines.size(), 81u);  // the key fill and one strip per column
  EXPECT_EQ(R.Lines[1], "Polygon((10,50),(10,0),(90,0),(90,50)) pen=000000/1/clear/copy brush=0000FF/solid");
  // Strip 40 of 80 is half-way: green Trunc(0.5 * 255).
  EXPECT_EQ(R.Lines[41], "Polygon((50,50),(50,0),(90,0),(90,50)) pen=000000/1/clear/copy brush=007FFF/solid");
  EXPECT_EQ(R.Lines[80], "Polygon((89,50),(89,0),(90,0),(90,50)) pen=000000/1/clear/copy brush=00FBFF/solid");
}

TEST(GradientReference, AxialExtensionsFillBeyondBothEnds) {
  TRendered R = Render(gkAxial, 10, 0, 90, 0, 100, 50, true, true);
  ASSERT_EQ(R.Lines.size(), 83u);
  EXPECT_EQ(R.Lines[81], "Polygon((90,50),(90,0),(100,0),(100,50)) pen=000000/1/clear/copy brush=00FFFF/solid");
  EXPECT_EQ(R.Lines[82], "Polygon((10,50),(10,0),(0,0),(0,50)) pen=000000/1/clear/copy brush=0000FF/solid");
}

TEST(GradientReference, AxialBackwardsSwapsEndsColoursAndExtensions) {
  // From (90, 0) to (10, 0), start extended only: the same strips as the
  // forward gradient from yellow to red, extended at its end.
  TRendered R = Render(gkAxial, 90, 0, 10, 0, 100, 50, true, false);
  ASSERT_EQ(R.Lines.size(), 82u);
  EXPECT_EQ(R.Lines[1], "Polygon((10,50),(10,0),(90,0),(90,50)) pen=000000/1/clear/copy brush=00FFFF/solid");
  EXPECT_EQ(R.Lines[81], "Polygon((90,50),(90,0),(100,0),(100,50)) pen=000000/1/clear/copy brush=0000FF/solid");
}

TEST(GradientReference, VerticalAxialIsDrawnMirroredInHorizontalStrips) {
  TRendered R = Render(gkAxial, 0, 10, 0, 40, 100, 50, false, true);
  ASSERT_EQ(R.Lines.size(), 32u);
  EXPECT_EQ(R.Lines[1], "Polygon((100,10),(0,10),(0,40),(100,40)) pen=000000/1/clear/copy brush=0000FF/solid");
  EXPECT_EQ(R.Lines[31], "Polygon((100,40),(0,40),(0,50),(100,50)) pen=000000/1/clear/copy brush=00FFFF/solid");
}

TEST(GradientReference, SlantedAxialFollowsThePerpendicularLines) {
  // m = 0.5: the line through (x0, y0) meets the top at x0 + y0 / 2 and the
  // bottom at x0 + (y0 - 20) / 2.
  TRendered R = Render(gkAxial, 0, 0, 20, 10, 40, 20);
  ASSERT_EQ(R.Lines.size(), 21u);
  EXPECT_EQ(R.Lines[1], "Polygon((-10,20),(0,0),(25,0),(15,20)) pen=000000/1/clear/copy brush=0000FF/solid");
  EXPECT_EQ(R.Lines[3], "Polygon((-7,20),(2,0),(25,0),(15,20)) pen=000000/1/clear/copy brush=0019FF/solid");
}

TEST(GradientReference, AxialCoordinatesBeyond32BitsAreRangeErrors) {
  EXPECT_THROW(Render(gkAxial, 2000000000, 2000000000, 2000000010, 2000000010, 100, 50), ERangeError);
}

// One disc per step of the axis; the step depends on the axis direction.
TEST(GradientReference, RadialStepRule) {
  struct TCase {
    std::int32_t DX, DY;
    std::size_t Discs;  // s = 0, step, 2 step ... below the axis length
  } Cases[] = {
      {100, 0, 334},    // step 0.3
      {100, 100, 142},  // step 1.0 (length 141.4)
      {60, 10, 203},    // step 0.3 (length 60.8)
      {60, 20, 64},     // step 1.0 (length 63.2)
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.DX) + "," + std::to_string(C.DY));
    TRendered R = Render(gkRadial, 50, 50, 50 + C.DX, 50 + C.DY, 200, 200, false, false, 0.05, 0.05);
    EXPECT_EQ(CountOf(R.Lines, "Ellipse("), C.Discs);
  }
}

TEST(GradientReference, RadialDiscsGrowFromStartToEnd) {
  // Radius from 0 to 20 (fractions of the width 100), axis of length 10.
  TRendered R = Render(gkRadial, 20, 25, 30, 25, 100, 50, false, false, 0.0, 0.2);
  ASSERT_GE(R.Lines.size(), 2u);
  // s = 0 has radius 0 and is left out; s = 0.3 is the first disc.
  EXPECT_EQ(R.Lines[1], "Ellipse(19,24,20,25) pen=000000/1/clear/copy brush=0007FF/solid");
  EXPECT_EQ(R.Lines.back(), "Ellipse(9,5,48,44) pen=000000/1/clear/copy brush=00FCFF/solid");
}

TEST(GradientReference, RadialExtensionsRunUntilTheCentreLeavesTheBitmap) {
  TRendered R = Render(gkRadial, 40, 25, 60, 25, 100, 50, true, true, 0.1, 0.1);
  // Start extension: from where the centre leaves through the left edge.
  EXPECT_EQ(R.Lines[1], "Ellipse(-10,15,10,35) pen=000000/1/clear/copy brush=0000FF/solid");
  // End extension: the last disc's centre is still on the bitmap (x <= 100).
  EXPECT_EQ(R.Lines.back(), "Ellipse(90,15,110,35) pen=000000/1/clear/copy brush=00FFFF/solid");
}

TEST(GradientReference, RadialAxisLongerThan32BitSquares) {
  // dx * dx leaves 32 bits; the length is formed in 64 bits.
  TRendered R = Render(gkRadial, 0, 25, 50000, 25, 100, 50, false, false, 0.1, 0.1);
  ASSERT_GE(R.Lines.size(), 2u);
  EXPECT_EQ(R.Lines[1], "Ellipse(-10,15,10,35) pen=000000/1/clear/copy brush=0000FF/solid");
}

TEST(GradientReference, RadialRoundsAreBoundedByThePixelsTheyCanChange) {
  // Points two thousand million pixels apart, both ends extended: the discs
  // (radius 10) are painted only while they can reach the 100 by 50 bitmap.
  struct TCase {
    const char* Name;
    std::int32_t X1, X2;
    const char* First;  // the first disc, at the left edge
    const char* Last;   // the last one painted
    bool Extend = true;
  } Cases[] = {
      // No disc beyond x = 112 can reach the bitmap: the loop ends there,
      // far before the end point.
      {"end far ahead", 0, 2000000000, "Ellipse(-10,15,10,35) pen=000000/1/clear/copy brush=0000FF/solid",
       "Ellipse(101,15,121,35) pen=000000/1/clear/copy brush=0000FF/solid"},
      // The rounds far behind the bitmap are passed over; the discs on it
      // are nearly at the end colour, and the end's extension ends when the
      // centre leaves the bitmap.
      {"start far behind", -2000000000, 50, "Ellipse(-10,15,10,35) pen=000000/1/clear/copy brush=00FEFF/solid",
       "Ellipse(90,15,110,35) pen=000000/1/clear/copy brush=00FFFF/solid"},
      // Without extensions the discs start at the start point, two thousand
      // million pixels off: the rounds up to the bitmap are passed over.
      {"start far behind, no extension", -2000000000, 50,
       "Ellipse(-22,15,-2,35) pen=000000/1/clear/copy brush=00FEFF/solid",
       "Ellipse(39,15,59,35) pen=000000/1/clear/copy brush=00FEFF/solid", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRendered R = Render(gkRadial, C.X1, 25, C.X2, 25, 100, 50, C.Extend, C.Extend, 0.1, 0.1);
    ASSERT_GE(R.Lines.size(), 2u);
    EXPECT_EQ(R.Lines[1], C.First);
    EXPECT_EQ(R.Lines.back(), C.Last);
  }
}

TEST(RenderObjectGradient, BitmapOfTheObjectsScreenSize) {
  TOrnivelCanvas Area;
  TRecordingCanvas Screen;
  Area.SecondCanvas = &Screen;
  Area.ZoomX = Area.ZoomY = 2000;
  Area.OffsetX = Area.OffsetY = 5;
  TPDFGradient::TBaseDefaults Base;
  auto G = std::make_unique<TPDFGradient>(Base, 0, 0, 0, 0);
  G->Kind = gkAxial;
  G->Start = {false, Blue, 0.0, 0.5, 0.0, 0};
  G->End = {false, Red, 1.0, 0.5, 0.0, 0};
  TPDFObject Box(10, 20, 110, 70);
  Box.SetGradient(std::move(G));
  std::unique_ptr<TBitmap> B = RenderObjectGradient(Area, Box);
  // Screen size of 100 by 50 points at zoom 2, plus one pixel.
  EXPECT_EQ(B->Width(), 201);
  EXPECT_EQ(B->Height(), 101);
  EXPECT_TRUE(B->Transparent);
  EXPECT_EQ(B->TransparentColor, GradientKeyColour);
  // From (0, 50) to (201, 51): 201 strips from blue to red; on the top row
  // strip i takes column i.
  EXPECT_EQ(B->Pixel(0, 0), Blue);
  EXPECT_EQ(B->Pixel(100, 0), RGB(0x7E, 0, 0x80));
  EXPECT_EQ(B->Pixel(200, 0), RGB(0xFD, 0, 0x01));
  EXPECT_EQ(ObjectGradientPicture(Area, Box),
            (TGradientPicture{gkAxial, 0, 50, 201, 51, 201, 101, 0.0, 0.0, Blue, Red, false, false}));
}

}  // namespace
}  // namespace ornivel
