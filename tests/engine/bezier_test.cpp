// The Bézier curve: its control points when made, moved and stored (always
// within the record's range), hit test, drawing calls, PDF and SVG text.
#include "bezier.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "errors.h"
#include "gradient.h"
#include "object_test_area.h"
#include "record.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using spine_test::Bytes;
using TPoints = std::array<std::int32_t, 8>;  // X1, Y1, X2, Y2, C1X, C1Y, C2X, C2Y

// Packs the eight coordinates in TPoints order, so one EXPECT_EQ compares them all and prints
// every value on a mismatch.
TPoints PointsOf(const TPDFBezier& B) { return {B.X1, B.Y1, B.X2, B.Y2, B.C1X, B.C1Y, B.C2X, B.C2Y}; }

class Bezier : public testing::Test, public test::TTestArea {
 protected:
  TPDFBezier Curve{100, 100, 200, 150};
  void SetUp() override { Curve.SetCanvas(&Area); }
};

TEST_F(Bezier, Defaults) {
  // The constructor puts each control point 50 off its end point on both axes: C1 is (100-50,
  // 100-50) = (50,50) and C2 is (200+50, 150+50) = (250,200).
  EXPECT_EQ(PointsOf(Curve), (TPoints{100, 100, 200, 150, 50, 50, 250, 200}));
  EXPECT_EQ(Curve.Colour, clBlack);
  EXPECT_EQ(Curve.LineWidth, 1.0);
  EXPECT_TRUE(Curve.DashPattern.empty());
  EXPECT_EQ(Curve.HelpContext, 1503);
  EXPECT_EQ(Curve.TypeID(), 4);
  std::unique_ptr<TPDFBezier> Given = TPDFBezier::CreateWithControls(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(PointsOf(*Given), (TPoints{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Given->HelpContext, 1503);
}

TEST_F(Bezier, GoldenOutput) {
  const std::string S = Curve.SaveToString();
  ASSERT_EQ(S.size(), 58u);
  // The record is 58 bytes and ends with the four control coordinates, two bytes each, from offset
  // 50.
  EXPECT_EQ(S.substr(50), Bytes({0x32, 0x02, 0x32, 0x02, 0xFA, 0x02, 0xC8, 0x02}));
  // The PDF path mirrors each y as 324 minus y, so 100 becomes 224 and 200 becomes 124. It gives
  // the start, both controls, then the end.
  EXPECT_EQ(Curve.GetPDF(Area), "[] 0 d\n1 w\n0 0 0 RG\n100 224 m 50 274 250 124 200 174 c S\n");
  EXPECT_EQ(Curve.GetSVG(Area),
            "<path stroke=\"#000000\" fill=\"none\" stroke-width=\"1\" d=\"M100 100C50 50 250 200 200 150\"/>\n");
}

TEST_F(Bezier, DashedInPDFAndSVG) {
  Curve.DashPattern = DashTable[2];
  Curve.LineWidth = 2;
  Curve.Colour = RGB(0, 0x80, 0);
  // The dash is scaled by the line width: DashTable[2] holds {4}, written at width 2 as 8. The
  // green 0x80 of 255 is written as 0.502.
  EXPECT_EQ(Curve.GetPDF(Area), "[8 ] 0 d\n2 w\n0 0.502 0 RG\n100 224 m 50 274 250 124 200 174 c S\n");
  EXPECT_EQ(Curve.GetSVG(Area),
            "<path stroke=\"#008000\" fill=\"none\" stroke-dasharray=\"8\" stroke-width=\"2\" d=\"M100 100C50 50 "
            "250 200 200 150\"/>\n");
}

TEST_F(Bezier, RecordRoundTripAndEarlyEnd) {
  // -512 and 65023 are the values the whole-curve drags below reach at Min and Max, so the record
  // must carry them unchanged.
  Curve.C1X = -512;
  Curve.C2Y = 65023;
  Curve.Colour = RGB(3, 2, 1);
  const std::string S = Curve.SaveToString();
  TPDFBezier Copy(0, 0, 100, 100);
  // LoadFromString reads one record, replaces all of the target's points and returns the bytes
  // after it.
  EXPECT_EQ(Copy.LoadFromString(S + "rest"), "rest");
  EXPECT_EQ(PointsOf(Copy), (TPoints{100, 100, 200, 150, -512, 50, 250, 65023}));
  EXPECT_EQ(Copy.Colour, RGB(3, 2, 1));
  // The control points have no reserved bytes after them to spare.
  EXPECT_THROW(Copy.LoadFromString(S.substr(0, 57)), ERangeError);
  // Cut at offset 50, the record stops just where the control points start.
  EXPECT_THROW(Copy.LoadFromString(S.substr(0, 50)), ERangeError);
}

TEST_F(Bezier, HitTest) {
  struct TCase {
    std::int32_t X, Y;
    std::uint8_t Mask;
  } const Cases[] = {
      {52, 48, 12}, {250, 203, 3}, {150, 125, 15}, {150, 300, 0}, {101, 99, 10},
      {199, 152, 5}, {100, 157, 15}, {100, 158, 0}, {40, 40, 0},
  };
  // The masks match the bit pairs MoveHandles reads: 10 grabs the first end, 5 the second end, 12
  // the first control and 3 the second control. 15, found midway between the ends, moves the whole
  // curve; (100,158) is one pixel past (100,157), where the curve is still hit.
  for (const TCase& C : Cases) EXPECT_EQ(Curve.HitTest(C.X, C.Y), C.Mask) << C.X << "," << C.Y;
  // A control point on an end point is grabbed first.
  std::unique_ptr<TPDFBezier> Flat = TPDFBezier::CreateWithControls(0, 0, 100, 100, 0, 0, 100, 100);
  EXPECT_EQ(Flat->HitTest(0, 0), 12);
  EXPECT_EQ(Flat->HitTest(100, 100), 3);
}

TEST_F(Bezier, MoveHandlesReadsTheMaskInPairs) {
  const struct TCase {
    std::uint8_t Mask;
    TPoints Points;
  } Cases[] = {
      {10, {110, 105, 200, 150, 50, 50, 250, 200}},  {5, {100, 100, 210, 155, 50, 50, 250, 200}},
      {12, {100, 100, 200, 150, 60, 55, 250, 200}},  {3, {100, 100, 200, 150, 50, 50, 260, 205}},
      {15, {110, 105, 210, 155, 60, 55, 260, 205}},  {14, {110, 105, 200, 150, 60, 55, 250, 200}},
      {9, {100, 100, 200, 150, 50, 50, 250, 200}},   {6, {100, 100, 200, 150, 50, 50, 250, 200}},
      {0, {100, 100, 200, 150, 50, 50, 250, 200}},
  };
  for (const TCase& C : Cases) {
    TPDFBezier B(100, 100, 200, 150);
    // A point moves only when both of its bits are set: 8 and 2 for the first end, 4 and 1 for the
    // second, 8 and 4 for the first control, 2 and 1 for the second. So 14 moves the first end and
    // first control, while 9 and 6 move nothing.
    B.MoveHandles(C.Mask, 10, 5);
    EXPECT_EQ(PointsOf(B), C.Points) << int(C.Mask);
  }
}

TEST_F(Bezier, MoveHandlesRefitsNoGradient) {
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->End.X = 1;
  Curve.SetGradient(std::move(G));
  // The check expects the gradient's X1 at 100, not at the moved end point's 110.
  Curve.MoveHandles(hmAll, 10, 0);
  EXPECT_EQ(Curve.Gradient->X1, 100);
}

// A curve made or dragged at the edges of the record's range keeps its
// control points inside it, so that the document can still be saved.
TEST_F(Bezier, ControlPointsStayWithinTheRecord) {
  constexpr std::int32_t Min = MinRecordCoord, Max = MaxRecordCoord;
  constexpr std::int32_t Low = std::numeric_limits<std::int32_t>::min(), High = std::numeric_limits<std::int32_t>::max();
  std::vector<std::pair<std::unique_ptr<TPDFBezier>, TPoints>> Made;
  // -500 less 50 falls below Min, so C1 is held at Min while C2 is (100+50, 100+50); the end
  // points are kept as given, so the third curve keeps the int32 extremes.
  Made.emplace_back(std::make_unique<TPDFBezier>(-500, -480, 100, 100), TPoints{-500, -480, 100, 100, Min, Min, 150, 150});
  Made.emplace_back(std::make_unique<TPDFBezier>(0, 0, 65000, 64990), TPoints{0, 0, 65000, 64990, -50, -50, Max, Max});
  Made.emplace_back(std::make_unique<TPDFBezier>(Low, Low, High, High), TPoints{Low, Low, High, High, Min, Min, Max, Max});
  Made.emplace_back(TPDFBezier::CreateWithControls(0, 0, 10, 10, -1000, 70000, Low, High),
                    TPoints{0, 0, 10, 10, Min, Max, Min, Max});
  for (auto& [B, Points] : Made) EXPECT_EQ(PointsOf(*B), Points);
  // The third curve is left out: only its control points are held within the range, not its end
  // points.
  for (std::size_t i : {0, 1, 3}) EXPECT_NO_THROW(Made[i].first->SaveToString()) << i;

  struct TDrag {
    std::uint8_t Mask;
    std::int32_t DX, DY;
    TPoints Points;
  } const Drags[] = {
      {12, -1000, -1000, {100, 100, 200, 150, Min, Min, 250, 200}},
      {3, 70000, 70000, {100, 100, 200, 150, 50, 50, Max, Max}},
      {10, High, Low, {Max, Min, 200, 150, 50, 50, 250, 200}},
      // The whole curve: one delta per axis, limited by the point nearest the edge.
      {15, -1000, 0, {-462, 100, -362, 150, Min, 50, -312, 200}},
      {15, 0, 70000, {100, 64923, 200, 64973, 50, 64873, 250, Max}},
  };
  for (const TDrag& D : Drags) {
    TPDFBezier B(100, 100, 200, 150);
    // A dragged end point is clamped too: mask 10 with High and Low puts the first end at (Max,
    // Min). With mask 15 the x delta of -1000 shrinks to -562, which takes C1X from 50 to Min at
    // -512, so X1 ends at 100-562 = -462. On y, +70000 becomes 64823, which takes C2Y from 200 to
    // 65023.
    B.MoveHandles(D.Mask, D.DX, D.DY);
    EXPECT_EQ(PointsOf(B), D.Points) << int(D.Mask) << " " << D.DX << " " << D.DY;
    EXPECT_NO_THROW(B.SaveToString());
  }
}

TEST_F(Bezier, NormaliseSnapsTheEndsOnlyAndNeverSwaps) {
  Area.SnapToGrid = true;
  Area.GridSize = 10;
  std::unique_ptr<TPDFBezier> B = TPDFBezier::CreateWithControls(103, 101, 47, 152, 13, 17, 999, 1);
  B->SetCanvas(&Area);
  // Only the end points snap to the grid of 10 (103 to 100, 47 to 50, 152 to 150). The first end
  // stays first although its x is larger, and the controls keep even 999 and 1.
  B->Normalise();
  EXPECT_EQ(PointsOf(*B), (TPoints{100, 100, 50, 150, 13, 17, 999, 1}));
}

TEST_F(Bezier, DrawsSolidThroughItsFourPoints) {
  const std::vector<std::string> Solid = {
      "PolyBezier((100,100),(50,50),(250,200),(200,150)) pen=000000/1/solid/copy"};
  // The screen draw is one PolyBezier through the start, first control, second control and end,
  // with a clear brush so nothing is filled.
  EXPECT_EQ(Painted([&] { Curve.Draw(Area); }), Solid);
  EXPECT_EQ(Screen.Brush.Style, TBrushStyle::bsClear);
  Curve.DashPattern = DashTable[4];
  // Screen drawing ignores the dash pattern: with DashTable[4] the pen is still solid.
  EXPECT_EQ(Painted([&] { Curve.Draw(Area); }), Solid);
  Area.ZoomX = Area.ZoomY = 2000;
  Curve.LineWidth = 2.6;
  Curve.Colour = RGB(0, 0, 0xFF);
  // At zoom 2000 every coordinate doubles and the width 2.6 becomes 5. The pen text shows
  // RGB(0,0,0xFF) as FF0000, blue first.
  EXPECT_EQ(Painted([&] { Curve.Draw(Area); }),
            (std::vector<std::string>{"PolyBezier((200,200),(100,100),(500,400),(400,300)) pen=FF0000/5/solid/copy"}));
}

TEST_F(Bezier, OutlineHandlesAndSelection) {
  // The outline runs between the given ends, (0,0) and (10,10), through the curve's own controls,
  // with a dotted pen in not mode.
  EXPECT_EQ(Painted([&] { Curve.DrawOutline(Area, 0, 0, 10, 10); }),
            (std::vector<std::string>{"PolyBezier((0,0),(50,50),(250,200),(10,10)) pen=000000/1/dot/not"}));
  EXPECT_EQ(Screen.Brush.Style, TBrushStyle::bsClear);
  const std::string Style = " pen=000000/1/solid/copy brush=FFFF00/solid";
  // Each handle is an 8 by 8 square centred on its point: the given ends first, then the first and
  // second control.
  EXPECT_EQ(Painted([&] { Curve.DrawHandles(Area, 0, 0, 10, 10); }), (std::vector<std::string>{
                                                                        "Rectangle(-4,-4,4,4)" + Style,
                                                                        "Rectangle(6,6,14,14)" + Style,
                                                                        "Rectangle(46,46,54,54)" + Style,
                                                                        "Rectangle(246,196,254,204)" + Style,
                                                                    }));
  // Selected: the four handles at its own points, no outline.
  EXPECT_EQ(Painted([&] { Curve.DrawSelected(Area); }), (std::vector<std::string>{
                                                            "Rectangle(96,96,104,104)" + Style,
                                                            "Rectangle(196,146,204,154)" + Style,
                                                            "Rectangle(46,46,54,54)" + Style,
                                                            "Rectangle(246,196,254,204)" + Style,
                                                        }));
}

TEST_F(Bezier, CloneAndAssignGeometryKeepTheControlPoints) {
  Curve.C1X = 7;
  Curve.Colour = RGB(5, 5, 5);
  Curve.DashPattern = {2};
  std::unique_ptr<TPDFObject> C = Curve.Clone();
  auto& B = dynamic_cast<TPDFBezier&>(*C);
  EXPECT_EQ(PointsOf(B), (TPoints{100, 100, 200, 150, 7, 50, 250, 200}));
  EXPECT_EQ(B.Colour, RGB(5, 5, 5));
  EXPECT_EQ(B.DashPattern, TDashPattern{2});
  EXPECT_EQ(B.HelpContext, 1503);
}

}  // namespace
}  // namespace ornivel
