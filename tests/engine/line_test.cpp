// The straight line: record, hit test, drawing calls, PDF and SVG text and
// attribute copying, and the class order of the registry.
#include "line.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bezier.h"
#include "errors.h"
#include "gradient.h"
#include "lookup_table.h"
#include "object_test_area.h"
#include "rectangle.h"
#include "spine_test_objects.h"
#include "svg_check.h"

namespace ornivel {
namespace {

using spine_test::Bytes;

// The line from (10, 20) to (110, 70) with its defaults: 50 bytes.
const std::string GoldenRecord = Bytes({0x00, 0x14, 0x02, 0x0A, 0x02, 0x46, 0x02, 0x6E, 0x02, 0x00, 0x00, 0x00,
                                        0x01, 0x00, 0x00}) +
                                 std::string(14, '\0') + Bytes({0x00, 0x00}) + Bytes({0, 0, 0}) +
                                 std::string(16, '\0');

// The fixture links Segment to Area, so its drawing calls, PDF and SVG use that area's zoom, page
// and remembered graphics state.
class Line : public testing::Test, public test::TTestArea {
 protected:
  TPDFLine Segment{10, 20, 110, 70};
  void SetUp() override { Segment.SetCanvas(&Area); }
};

TEST_F(Line, Defaults) {
  EXPECT_EQ(Segment.Colour, clBlack);
  EXPECT_EQ(Segment.LineWidth, 1.0);
  EXPECT_TRUE(Segment.DashPattern.empty());
  EXPECT_EQ(Segment.HelpContext, 1502);
  EXPECT_EQ(Segment.TypeID(), 2);
  // The points keep their order.
  TPDFLine Back(110, 70, 10, 20);
  // Normalise leaves a line's end points in their given order instead of sorting them, because the
  // order decides which end is the start.
  Back.Normalise();
  EXPECT_EQ((std::array{Back.X1, Back.Y1, Back.X2, Back.Y2}), (std::array{110, 70, 10, 20}));
}

// The record layout is a 31-byte base part, 3 colour bytes and 16 reserved bytes, 50 bytes in all.
TEST_F(Line, GoldenRecord) {
  const std::string S = Segment.SaveToString();
  EXPECT_EQ(S.size(), 50u);
  EXPECT_EQ(S, GoldenRecord);
}

// Copy starts with other coordinates, so each field that matches proves it was read. The "rest"
// suffix proves LoadFromString stops exactly at the record's end.
TEST_F(Line, RecordRoundTrip) {
  Segment.Colour = RGB(1, 2, 3);
  Segment.LineWidth = 2.5;
  Segment.DashPattern = {4, 4, 1, 4};
  const std::string S = Segment.SaveToString() + "rest";
  TPDFLine Copy(0, 0, 100, 100);
  EXPECT_EQ(Copy.LoadFromString(S), "rest");
  EXPECT_EQ(Copy.Colour, RGB(1, 2, 3));
  EXPECT_EQ(Copy.LineWidth, 2.5);
  EXPECT_EQ(Copy.DashPattern, (TDashPattern{4, 4, 1, 4}));
  EXPECT_EQ((std::array{Copy.X1, Copy.Y1, Copy.X2, Copy.Y2}), (std::array{10, 20, 110, 70}));
}

// A cut at 34 bytes drops only the reserved bytes. A cut at 33 falls inside the 3 colour bytes,
// and a cut at 4 falls inside the coordinates; both of those raise ERangeError.
TEST_F(Line, RecordThatEndsEarly) {
  TPDFLine Copy(0, 0, 100, 100);
  // Without its reserved bytes the record still loads.
  EXPECT_NO_THROW(Copy.LoadFromString(GoldenRecord.substr(0, 34)));
  // Inside the colour, or inside the coordinates: a range error.
  EXPECT_THROW(Copy.LoadFromString(GoldenRecord.substr(0, 33)), ERangeError);
  EXPECT_THROW(Copy.LoadFromString(GoldenRecord.substr(0, 4)), ERangeError);
}

// The masks name the grabbed handles: 10 is the start point, 5 is the end point and 15 is the
// whole line. A point 7 outside the box's edge (50,-7 or -7,50) still hits, while one 8 outside
// misses.
TEST_F(Line, HitTest) {
  TPDFLine Diagonal(0, 0, 100, 100);
  struct TCase {
    std::int32_t X, Y;
    std::uint8_t Mask;
  } const Cases[] = {
      {2, 3, 10},     {-3, -3, 10},  {4, 0, 15},    {98, 103, 5},   {50, 0, 15}, {50, -7, 15},
      {50, -8, 0},    {-7, 50, 15},  {-8, 50, 0},   {107, 107, 0},  {103, 104, 15},
      {50, 50, 15},   {200, 50, 0},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Diagonal.HitTest(C.X, C.Y), C.Mask) << C.X << "," << C.Y;
  // The same for the line drawn the other way, but with the ends exchanged.
  TPDFLine Back(100, 100, 0, 0);
  // With the ends swapped, a press near (0,0) now grabs the end point (5) and a press near
  // (100,100) grabs the start point (10).
  EXPECT_EQ(Back.HitTest(2, 3), 5);
  EXPECT_EQ(Back.HitTest(98, 103), 10);
  EXPECT_EQ(Back.HitTest(50, -7), 15);
  EXPECT_EQ(Back.HitTest(50, -8), 0);
}

TEST_F(Line, MoveHandlesMovesTheEnds) {
  struct TCase {
    std::uint8_t Mask;
    std::array<std::int32_t, 4> Points;
  } const Cases[] = {
      {10, {15, 22, 110, 70}},
      {5, {10, 20, 115, 72}},
      {15, {15, 22, 115, 72}},
  };
  // Mask 10 moves only X1,Y1, mask 5 moves only X2,Y2 and mask 15 moves both by the same (5, 2).
  for (const TCase& C : Cases) {
    TPDFLine L(10, 20, 110, 70);
    L.MoveHandles(C.Mask, 5, 2);
    EXPECT_EQ((std::array{L.X1, L.Y1, L.X2, L.Y2}), C.Points) << int(C.Mask);
  }
}

TEST_F(Line, GoldenPDF) {
  // PDF y runs upward, so y 20 becomes 304 and y 70 becomes 254. The first call also writes the
  // dash, width and colour state, which Area then remembers.
  EXPECT_EQ(Segment.GetPDF(Area), "[] 0 d\n1 w\n0 0 0 RG\n10 304 m 110 254 l S\n");
  // A second identical line writes only its path.
  EXPECT_EQ(Segment.GetPDF(Area), "10 304 m 110 254 l S\n");
  Area.BeginText();
  // While a text object is open, the line first closes it with ET, because PDF path operators are
  // not allowed inside a text object.
  EXPECT_EQ(Segment.GetPDF(Area).substr(0, 3), "ET ");
}

TEST_F(Line, PDFWithDashesWidthAndColour) {
  Segment.DashPattern = DashTable[5];
  Segment.LineWidth = 2;
  Segment.Colour = RGB(0xFF, 0, 0);
  // The dash lengths are the table entry times the line width, and the colour components are
  // written divided by 255, so 0xFF gives 1.
  EXPECT_EQ(Segment.GetPDF(Area), "[8 8 2 8 ] 0 d\n2 w\n1 0 0 RG\n10 304 m 110 254 l S\n");
}

TEST_F(Line, GoldenSVG) {
  EXPECT_EQ(Segment.GetSVG(Area),
            "<line stroke=\"#000000\" fill=\"none\" stroke-width=\"1\" x1=\"10\" y1=\"20\" x2=\"110\" y2=\"70\"/>\n");
  Segment.DashPattern = DashTable[4];
  Segment.LineWidth = 1.5;
  Segment.Colour = RGB(0xFF, 0, 0x80);
  // DashTable[4] at width 1.5 becomes "1.5,6", again the entry scaled by the width.
  EXPECT_EQ(Segment.GetSVG(Area),
            "<line stroke=\"#FF0080\" fill=\"none\" stroke-dasharray=\"1.5,6\" stroke-width=\"1.5\" x1=\"10\" "
            "y1=\"20\" x2=\"110\" y2=\"70\"/>\n");
}

TEST_F(Line, SVGIsOnlyItsOwnElement) {
  spine_test::TAnnotFactoryScope Factory;
  Segment.AddAnnot(spine_test::Annot(0, 1));
  // An attached annotation adds nothing to the SVG, which stays one line starting with the line
  // element.
  EXPECT_EQ(Segment.GetSVG(Area).find("<line"), 0u);
  EXPECT_EQ(Segment.GetSVG(Area).find('\n'), Segment.GetSVG(Area).size() - 1);
}

TEST_F(Line, DrawsTheDashedSegmentWithTheZoomedPen) {
  EXPECT_EQ(Painted([&] { Segment.Draw(Area); }),
            (std::vector<std::string>{"Polyline((10,20),(110,70)) pen=000000/1/solid/copy"}));
  // Zoom 2.5 with width 1.5: a pen of Trunc(3750) div 1000 = 3 pixels;
  // dashes of 30 x 1.5 = 45 pixels, not zoomed, along a horizontal line.
  TPDFLine Flat(0, 10, 40, 10);
  Flat.Colour = RGB(0, 0, 0xFF);
  Flat.LineWidth = 1.5;
  Flat.DashPattern = {30};
  Area.ZoomX = Area.ZoomY = 2500;
  // Flat runs from pixel 0 to 100 at y 25. After a 45-pixel dash and a 45-pixel gap, the next dash
  // starts at 90 and is cut off at the line's end, 100.
  EXPECT_EQ(Painted([&] { Flat.Draw(Area); }), (std::vector<std::string>{
                                                   "Polyline((0,25),(45,25)) pen=FF0000/3/solid/copy",
                                                   "Polyline((90,25),(100,25)) pen=FF0000/3/solid/copy",
                                               }));
}

TEST_F(Line, OutlineHandlesAndSelection) {
  Area.ZoomX = Area.ZoomY = 2000;
  Segment.LineWidth = 1.5;
  // At zoom 2 the ends (10,20) and (110,70) fall on pixels (20,40) and (220,140), and each handle
  // is an 8-pixel square around its point.
  const std::vector<std::string> Handles = {
      "Rectangle(16,36,24,44) pen=000000/1/solid/copy brush=FFFF00/solid",
      "Rectangle(216,136,224,144) pen=000000/1/solid/copy brush=FFFF00/solid",
  };
  EXPECT_EQ(Painted([&] { Segment.DrawSelected(Area); }), Handles);
  EXPECT_EQ(Painted([&] { Segment.DrawHandles(Area, 10, 20, 110, 70); }), Handles);
  // The outline runs between the points passed, inverted and dotted.
  EXPECT_EQ(Painted([&] { Segment.DrawOutline(Area, 0, 0, 50, 5); }),
            (std::vector<std::string>{"Polyline((0,0),(100,10)) pen=000000/3/dot/not"}));
  // The dotted outline leaves the brush clear, so later shapes drawn on Screen are not filled.
  EXPECT_EQ(Screen.Brush.Style, TBrushStyle::bsClear);
}

TEST_F(Line, AssignAttributesBetweenLinesAndCurves) {
  auto Gradient = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  Gradient->End.X = 1;
  Segment.SetGradient(std::move(Gradient));
  Segment.Colour = RGB(9, 8, 7);
  Segment.LineWidth = 4;
  Segment.DashPattern = {2};
  TPDFBezier Curve(0, 0, 10, 10);
  // Colour, width, dashes and the gradient all pass from the line to the curve, while the curve's
  // control point keeps its own value.
  Segment.AssignAttributes(Curve);
  EXPECT_EQ(Curve.Colour, RGB(9, 8, 7));
  EXPECT_EQ(Curve.LineWidth, 4);
  EXPECT_EQ(Curve.DashPattern, TDashPattern{2});
  ASSERT_TRUE(Curve.Gradient);
  EXPECT_EQ(Curve.C1X, -50);  // geometry untouched
  // And back: the curve uses the line's operation.
  Curve.Colour = RGB(1, 1, 1);
  Curve.LineWidth = 0.5;
  Curve.AssignAttributes(Segment);
  EXPECT_EQ(Segment.Colour, RGB(1, 1, 1));
  EXPECT_EQ(Segment.LineWidth, 0.5);
  // A rectangle gives a line nothing and takes nothing from one.
  TPDFRectangle Box(0, 0, 10, 10);
  // Attributes pass only between lines and curves, so a rectangle and a line leave each other
  // unchanged.
  Box.AssignAttributes(Segment);
  Box.AssignAttributes(Curve);
  EXPECT_EQ(Segment.LineWidth, 0.5);
  EXPECT_EQ(Curve.LineWidth, 0.5);
  Segment.AssignAttributes(Box);
  EXPECT_EQ(Box.LineWidth, 0.0);
  EXPECT_FALSE(Box.Gradient);
}

TEST_F(Line, CloneKeepsEverything) {
  Segment.Colour = RGB(4, 5, 6);
  Segment.DashPattern = {1, 4};
  std::unique_ptr<TPDFObject> C = Segment.Clone();
  auto& L = dynamic_cast<TPDFLine&>(*C);
  EXPECT_EQ(L.Colour, RGB(4, 5, 6));
  EXPECT_EQ(L.DashPattern, (TDashPattern{1, 4}));
  EXPECT_EQ((std::array{L.X1, L.Y1, L.X2, L.Y2}), (std::array{10, 20, 110, 70}));
  // IsSameClass is one-way: a line accepts a curve as its own class, but a curve does not accept a
  // line.
  EXPECT_TRUE(Segment.IsSameClass(TPDFBezier(0, 0, 1, 1)));
  EXPECT_FALSE(TPDFBezier(0, 0, 1, 1).IsSameClass(Segment));
}

// A dashed hairline far longer than any page writes the dashes near the
// page only, in the phase they have there.
TEST_F(Line, AHairlineReachingFarBeyondThePageWritesItsDashesNearItOnly) {
  TPDFLine Far(-2000000000, 10, 2000000000, 10);
  Far.DashPattern = DashTable[3];
  Far.LineWidth = 0;
  const std::string SVG = Far.GetSVG(Area);
  // The line is 4,000,000,000 points long, yet its SVG stays under 4 MiB because dashes are
  // written only near the page.
  EXPECT_LT(SVG.size(), std::size_t(4) << 20);
  // Dashes of 2 at a period of 4 start at -4, 0 and 4, and no dash starts at -2, so the dash phase
  // carries through to the page.
  for (const char* Dash : {"M-4 10L-2 10", "M0 10L2 10", "M4 10L6 10"})
    EXPECT_NE(SVG.find(Dash), std::string::npos) << Dash;
  EXPECT_EQ(SVG.find("M-2 10"), std::string::npos);
}

TEST_F(Line, SVGFragmentsPassXmllint) {
  TPDFBezier Curve(100, 100, 200, 150);
  Curve.DashPattern = DashTable[5];
  Curve.LineWidth = 0;
  Curve.Colour = RGB(0x12, 0xAB, 0xEF);
  Segment.DashPattern = DashTable[4];
  Segment.LineWidth = 2.25;
  // The mix covers a dashed hairline, a coloured dashed curve, a line with negative coordinates
  // and a default curve, all wrapped into one SVG document for the check.
  TPDFLine Back(-512, 65023, 0, -7);
  const std::string Body = Segment.GetSVG(Area) + Curve.GetSVG(Area) + Back.GetSVG(Area) +
                           TPDFBezier(0, 0, 10, 10).GetSVG(Area);
  EXPECT_TRUE(test::XmllintAccepts(test::SvgDocument(Body))) << Body;
}

// Every built-in class joins in the order of the type codes.
TEST(BuiltInClasses, JoinInTheOrderOfTheirCodes) {
  TLookupTableManager M;
  AddBuiltInClasses(M);
  // Codes must rise strictly, since lookups rely on the table being ordered by code.
  for (std::size_t i = 1; i < M.Table.size(); ++i) EXPECT_LT(M.Table[i - 1].Code, M.Table[i].Code);
  const std::pair<std::int32_t, const TPDFObjectClass*> Ours[] = {
      {2, &TPDFLine::ClassInfo}, {4, &TPDFBezier::ClassInfo}};
  for (auto [Code, Class] : Ours) {
    EXPECT_EQ(M.FindClass(Code), Class) << Code;
    // The object is saved, recreated from its code and saved again; equal bytes show that its
    // record survives a full trip through the registry.
    std::unique_ptr<TPDFObject> Obj = Class->Create(1, 2, 3, 4);
    const TStringRep Rep = M.SaveObject(*Obj);
    EXPECT_EQ(Rep.Code, Code);
    std::unique_ptr<TPDFObject> Back = M.CreateObject(Rep.Code, Rep.Data);
    ASSERT_TRUE(Back);
    EXPECT_EQ(&Back->GetClass(), Class);
    EXPECT_EQ(Back->SaveToString(), Rep.Data);
  }
}

}  // namespace
}  // namespace ornivel
