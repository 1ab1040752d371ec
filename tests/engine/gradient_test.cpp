/*
 * Tests the gradient object: the defaults of its two constructors, the byte layout of its stop
 * records, the values the writer and reader accept, fitting the stop points to an owner's box, and
 * copying attributes. Each stop holds its X, Y and radius as fractions of the owner's box. FitTo
 * turns those fractions into the pixel fields X1, Y1, X2, Y2 and RadiusPx. An owner's record
 * therefore keeps only the fractions and fits the points again on load.
 */
#include "gradient.h"

#include <gtest/gtest.h>

#include "errors.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using namespace spine_test;


// The plain constructor starts as an axial gradient with two extended, coloured stops. The
// registry's Create gives a solid gradient with zeroed stops instead, so code that builds
// gradients through the class table must set kind and stops itself.
TEST(Gradient, TheTwoConstructorsHaveDifferentDefaults) {
  TPDFGradient Own(0, 0, 0, 0);
  EXPECT_EQ(Own.Kind, gkAxial);
  EXPECT_EQ(Own.Start, (TGradientStop{true, 0x0000FF, 0, 0, 0, 0}));
  EXPECT_EQ(Own.End, (TGradientStop{true, 0x00FFFF, 0, 0, 0, 0}));
  EXPECT_EQ(Own.TypeID(), 7);
  EXPECT_EQ(Own.HelpContext, -1);

  std::unique_ptr<TPDFObject> Virtual = TPDFGradient::ClassInfo.Create(0, 0, 0, 0);
  auto& G = dynamic_cast<TPDFGradient&>(*Virtual);
  EXPECT_EQ(G.Kind, gkSolid);
  EXPECT_EQ(G.Start, TGradientStop{});
  EXPECT_EQ(G.End, TGradientStop{});
}

// With these fractions the record is a 31-byte base part, then two 30-byte stop records (14 data
// bytes plus 16 reserved) for Start and End, then 16 more reserved bytes, 107 bytes in all.
TEST(Gradient, StopRecords) {
  TPDFGradient G(0, 0, 0, 0);
  G.Start.Y = 0.5;
  G.End.X = 1;
  G.End.Y = 0.5;
  const std::string Record = G.SaveToString();
  ASSERT_EQ(Record.size(), 31u + 76u);
  const std::string Reserved(16, '\0');
  EXPECT_EQ(Record.substr(31, 30),
            Bytes({0x01, 0x02, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x0D, 0x40, 0x03, 0x8D, 0x40}) + Reserved);
  EXPECT_EQ(Record.substr(61, 30),
            Bytes({0x01, 0x02, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0D, 0x40, 0x03, 0x8D, 0x40}) + Reserved);
  EXPECT_EQ(Record.substr(91), Reserved);
}

// The edge values -3.0, 252.5 and 0.5 come back exactly, while 0.333 and 255.99 only come back
// within 1/65536. The trailing "x" checks that LoadFromString returns just the bytes it did not
// read.
TEST(Gradient, RoundTrip) {
  TPDFGradient G(0, 0, 0, 0);
  G.Kind = gkRadial;
  G.Start = {false, RGB(1, 2, 3), -3.0, 252.5, 0.5, 0};
  G.End = {true, RGB(4, 5, 6), 0.333, -0.25, 255.99, 0};
  TPDFGradient Copy(0, 0, 0, 0);
  EXPECT_EQ(Copy.LoadFromString(G.SaveToString() + "x"), "x");
  EXPECT_EQ(Copy.Kind, gkRadial);
  EXPECT_EQ(Copy.Start.Colour, RGB(1, 2, 3));
  EXPECT_FALSE(Copy.Start.Extend);
  EXPECT_EQ(Copy.Start.X, -3.0);
  EXPECT_EQ(Copy.Start.Y, 252.5);
  EXPECT_EQ(Copy.Start.Radius, 0.5);
  EXPECT_NEAR(Copy.End.X, 0.333, 1 / 65536.0);
  EXPECT_EQ(Copy.End.Y, -0.25);
  EXPECT_NEAR(Copy.End.Radius, 255.99, 1 / 65536.0);
}

// The kind sits in the second byte of each stop record (offsets 32 and 62) and is patched in both.
// Kinds 0 to 3 load as they are; 4 and 255 raise ERangeError instead of leaving an unknown kind.
TEST(Gradient, KindOutsideTheKnownOnesFailsToLoad) {
  TPDFGradient G(0, 0, 0, 0);
  std::string Record = G.SaveToString();
  for (int Kind : {0, 1, 2, 3, 4, 255}) {
    Record[31 + 1] = char(Kind);
    Record[61 + 1] = char(Kind);
    TPDFGradient Copy(0, 0, 0, 0);
    if (Kind <= 3) {
      Copy.LoadFromString(Record);
      EXPECT_EQ(Copy.Kind, Kind);
    } else {
      EXPECT_THROW(Copy.LoadFromString(Record), ERangeError) << Kind;
    }
  }
}

// Each case breaks one rule of the stop fields: kind from 0 to 3, radius from 0 to below 256, X
// not below -3.0, Y not above 252.5, and no NaN. SaveToString raises ERangeError rather than
// writing such a record.
TEST(Gradient, WriterRefusesWhatTheStopFieldsCannotHold) {
  struct {
    const char* What;
    void (*Spoil)(TPDFGradient&);
  } const Cases[] = {
      {"kind 4", [](TPDFGradient& G) { G.Kind = 4; }},
      {"kind -1", [](TPDFGradient& G) { G.Kind = -1; }},
      {"negative radius", [](TPDFGradient& G) { G.Start.Radius = -0.001; }},
      {"radius 256", [](TPDFGradient& G) { G.End.Radius = 256; }},
      {"x below", [](TPDFGradient& G) { G.Start.X = -3.1; }},
      {"y above", [](TPDFGradient& G) { G.End.Y = 253; }},
      {"x NaN", [](TPDFGradient& G) { G.End.X = std::numeric_limits<double>::quiet_NaN(); }},
  };
  for (const auto& C : Cases) {
    TPDFGradient G(0, 0, 0, 0);
    C.Spoil(G);
    EXPECT_THROW(G.SaveToString(), ERangeError) << C.What;
  }
}

TEST(Gradient, PointsOutsideTheRecordRangeStillSave) {
  // The points derive from the owner's box and are fitted again on load.
  TTestBox Box(0, 0, 400, 300);
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->End.X = 200;
  Box.SetGradient(std::move(G));
  // An End.X of 200 times the box width of 400 gives X2 = 80000, far beyond the stop fields'
  // range, yet the owner's record still saves and loads it back.
  ASSERT_EQ(Box.Gradient->X2, 80000);
  TTestBox Copy(0, 0, 0, 0);
  Copy.LoadFromString(Box.SaveToString());
  EXPECT_EQ(Copy.Gradient->X2, 80000);
}

TEST(Gradient, FitTo) {
  TTestBox Owner(10, 20, 110, 70);
  TPDFGradient G(0, 0, 0, 0);
  G.Start = {true, 0, 0.333, 0.5, 0.25, 0};
  G.End = {true, 0, 0.333, -0.01, 0.019, 0};
  // The owner spans 10 to 110 by 20 to 70. An X fraction of 0.333 times width 100 is 33.3; the
  // start truncates to 33 while the end takes the ceiling 34. Y2 comes from -0.01 times 50, which
  // is -0.5, and its ceiling is 0.
  G.FitTo(Owner);
  EXPECT_EQ(G.X1, 10 + 33);  // truncation
  EXPECT_EQ(G.X2, 10 + 34);  // ceiling
  EXPECT_EQ(G.Y1, 20 + 25);
  EXPECT_EQ(G.Y2, 20 + 0);   // ceiling of -0.5
  EXPECT_EQ(G.Start.RadiusPx, 25);
  EXPECT_EQ(G.End.RadiusPx, 1);
  // A box 4,000,000,000 wide makes End.X 2 reach 8,000,000,000, past the 32-bit range, so FitTo
  // raises ERangeError instead of wrapping.
  TTestBox Huge(-2000000000, 0, 2000000000, 0);
  G.End.X = 2;
  EXPECT_THROW(G.FitTo(Huge), ERangeError);
}

// Kind, stops and line width are copied onto another gradient, but ShadingNum is not. A box that
// is not a gradient takes nothing, so its LineWidth stays 0.
TEST(Gradient, AssignAttributesOnlyOntoAGradient) {
  TPDFGradient G(0, 0, 0, 0);
  G.Kind = gkRadial;
  G.ShadingNum = 12;
  G.LineWidth = 4;
  G.End.RadiusPx = 9;
  TPDFGradient Dest(TPDFGradient::TBaseDefaults{}, 0, 0, 0, 0);
  G.AssignAttributes(Dest);
  EXPECT_EQ(Dest.Kind, gkRadial);
  EXPECT_EQ(Dest.Start, G.Start);
  EXPECT_EQ(Dest.End, G.End);
  EXPECT_EQ(Dest.LineWidth, 4);
  EXPECT_EQ(Dest.ShadingNum, 0);
  TTestBox Box(0, 0, 0, 0);
  G.AssignAttributes(Box);
  EXPECT_EQ(Box.LineWidth, 0);
}

}  // namespace
}  // namespace ornivel
