#include "rectangle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "errors.h"
#include "gradient.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "recording_canvas.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using spine_test::Bytes;

// The base record of a box from (0, 0) to (100, 50) without dashes,
// annotations or gradient: 31 bytes.
const std::string DefaultBase = Bytes({0, 0x00, 0x02, 0x00, 0x02, 0x32, 0x02, 0x64, 0x02, 0, 0, 0, 0, 0, 0}) +
                                std::string(14, '\0') + Bytes({0, 0});
const std::string DefaultExtension =
    Bytes({0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x84, 0x83}) + std::string(14, '\0');

// A gradient across the box: Start (0, 0.5), End (1, 0.5), red to yellow.
std::unique_ptr<TPDFGradient> AcrossGradient() {
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Start.X = 0;
  G->Start.Y = 0.5;
  G->End.X = 1;
  G->End.Y = 0.5;
  return G;
}

// Every rectangle attribute away from its default, and the check of it.
void Customise(TPDFRectangle& R) {
  R.Outline = false;
  R.Shadow = true;
  R.LineColour = RGB(1, 2, 3);
  R.FillColour = RGB(4, 5, 6);
  R.ShadowColour = RGB(7, 8, 9);
  R.ShadowX = -128;
  R.ShadowY = 127;
  R.LineWidth = 3;
  R.SetGradient(AcrossGradient());
}
void ExpectCustomised(const TPDFRectangle& R) {
  EXPECT_FALSE(R.Outline);
  EXPECT_TRUE(R.Filled);
  EXPECT_TRUE(R.Shadow);
  EXPECT_EQ(R.LineColour, RGB(1, 2, 3));
  EXPECT_EQ(R.FillColour, RGB(4, 5, 6));
  EXPECT_EQ(R.ShadowColour, RGB(7, 8, 9));
  EXPECT_EQ(R.ShadowX, -128);
  EXPECT_EQ(R.ShadowY, 127);
  EXPECT_EQ(R.LineWidth, 3);
  ASSERT_TRUE(R.Gradient);
  EXPECT_EQ(R.Gradient->End.X, 1.0);
}

// A class derived from the rectangle, as the link annotation is.
class TDerivedRect : public TPDFRectangle {
 public:
  static const TPDFObjectClass ClassInfo;
  using TPDFRectangle::TPDFRectangle;
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
};
const TPDFObjectClass TDerivedRect::ClassInfo{"TDerivedRect", &TPDFRectangle::ClassInfo, 200,
                                              &CreateInstance<TDerivedRect>};

// A rectangle on a work area that paints on a recording canvas of the page's
// size at one pixel per point, on a page 324 high.
class Rectangle : public testing::Test {
 protected:
  TOrnivelCanvas Area;
  TRecordingCanvas Screen{432, 324};
  TPDFRectangle Box{0, 0, 100, 50};

  void SetUp() override {
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 1000;
    Box.SetCanvas(&Area);
  }
  std::vector<std::string> Painted() {
    Screen.Clear();
    Box.Draw(Area);
    return Screen.Lines();
  }
  // The last line of the PDF text.
  std::string PaintingLine() {
    const std::string S = Box.GetPDF(Area);
    const std::size_t From = S.rfind('\n', S.size() - 2);
    return From == std::string::npos ? S : S.substr(From + 1);
  }
};

TEST_F(Rectangle, Defaults) {
  EXPECT_TRUE(Box.Outline);
  EXPECT_TRUE(Box.Filled);
  EXPECT_FALSE(Box.Shadow);
  EXPECT_EQ(Box.LineColour, clBlack);
  EXPECT_EQ(Box.FillColour, clWhite);
  EXPECT_EQ(Box.ShadowColour, RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Box.ShadowX, 4);
  EXPECT_EQ(Box.ShadowY, 3);
  EXPECT_EQ(Box.LineWidth, 0.0);
  EXPECT_EQ(Box.HelpContext, 1504);
  EXPECT_EQ(Box.TypeID(), 1);
}

TEST_F(Rectangle, DefaultRecord) {
  const std::string S = Box.SaveToString();
  EXPECT_EQ(S.size(), 57u);
  EXPECT_EQ(S, DefaultBase + DefaultExtension);
}

TEST_F(Rectangle, RecordRoundTrip) {
  Customise(Box);
  const std::string S = Box.SaveToString() + "rest";
  TPDFRectangle Copy(0, 0, 0, 0);
  EXPECT_EQ(Copy.LoadFromString(S), "rest");
  ExpectCustomised(Copy);
  EXPECT_EQ(Copy.Gradient->X2, 100);  // fitted to the box read
}

TEST_F(Rectangle, RecordEdges) {
  // Only the final reserved bytes missing: still loads.
  TPDFRectangle Copy(0, 0, 0, 0);
  const std::string Full = DefaultBase + DefaultExtension;
  Copy.LoadFromString(Full.substr(0, Full.size() - 14));
  EXPECT_EQ(Copy.ShadowY, 3);
  // Ending inside the shadow offsets: a range error.
  EXPECT_THROW(Copy.LoadFromString(Full.substr(0, Full.size() - 15)), ERangeError);
}

TEST_F(Rectangle, ShadowOffsetsStayWithinTheRecord) {
  Box.SetShadowOffset(500, -70000);
  EXPECT_EQ(Box.ShadowX, 127);
  EXPECT_EQ(Box.ShadowY, -128);
  Box.SetShadowOffset(-5, 6);
  EXPECT_EQ(Box.ShadowX, -5);
  EXPECT_EQ(Box.ShadowY, 6);
  // Set directly beyond the byte: the writer refuses instead of wrapping.
  for (auto [X, Y] : {std::pair{128, 0}, {0, -129}}) {
    Box.ShadowX = X;
    Box.ShadowY = Y;
    EXPECT_THROW(Box.SaveToString(), ERangeError);
  }
}

TEST_F(Rectangle, RegisteredFirstUnderCodeOne) {
  TLookupTableManager M;
  AddBuiltInClasses(M);
  ASSERT_FALSE(M.Table.empty());
  EXPECT_EQ(M.Table[0].Class, &TPDFRectangle::ClassInfo);
  EXPECT_EQ(M.Table[0].Code, 1);
  Box.Shadow = true;
  const TStringRep Rep = M.SaveObject(Box);
  EXPECT_EQ(Rep.Code, 1);
  std::unique_ptr<TPDFObject> Back = M.CreateObject(1, Rep.Data);
  ASSERT_TRUE(Back);
  EXPECT_TRUE(static_cast<TPDFRectangle&>(*Back).Shadow);
}

TEST_F(Rectangle, GoldenPDF) {
  // The page's white background already set the fill colour.
  Area.SetGraphicsState("rg", TPDFObject::ColorToPDF(clWhite));
  EXPECT_EQ(Box.GetPDF(Area), "[] 0 d\n0 w\n0 0 0 RG\n0 274 100 50 re B\n");
  // A second identical box writes only its path.
  EXPECT_EQ(Box.GetPDF(Area), "0 274 100 50 re B\n");
}

TEST_F(Rectangle, PDFRectPath) {
  TPDFRectangle R(10, 20, 110, 70);
  EXPECT_EQ(R.GetPDFRect(Area), "10 254 100 50 re");
}

TEST_F(Rectangle, PDFClosesAnOpenTextObject) {
  Area.BeginText();
  EXPECT_EQ(Box.GetPDF(Area).substr(0, 3), "ET ");
}

TEST_F(Rectangle, PDFPaintingLineByOutlineFillAndGradient) {
  const std::string P = "0 274 100 50 re";
  // The clip: the box, then the box with a corner halfway down its right edge.
  const std::string Clip = "q " + P + " W n 0 324 m 100 324 l 100 299 l 100 274 l 0 274 l h W n";
  struct TCase {
    bool Outline, Filled, Gradient;
    std::string Line;
  } Cases[] = {
      {true, true, false, P + " B\n"},
      {true, false, false, P + " S\n"},
      {false, true, false, P + " F\n"},
      {false, false, false, P + " n\n"},
      {true, true, true, Clip + " /Shading12 sh Q " + P + " S\n"},
      {true, false, true, P + " S\n"},
      {false, true, true, Clip + " /Shading12 sh Q\n"},
      {false, false, true, P + " n\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Outline) + std::to_string(C.Filled) + std::to_string(C.Gradient));
    Box.Outline = C.Outline;
    Box.Filled = C.Filled;
    Box.SetGradient(C.Gradient ? AcrossGradient() : nullptr);
    if (C.Gradient) Box.GetPDFResources(12);
    Area.GraphicsState.clear();
    EXPECT_EQ(PaintingLine(), C.Line);
  }
}

TEST_F(Rectangle, PDFColoursByOutlineFillAndGradient) {
  Box.LineColour = RGB(0xFF, 0, 0);
  Box.FillColour = RGB(0, 0, 0xFF);
  Box.Filled = false;
  EXPECT_EQ(Box.GetPDF(Area), "[] 0 d\n0 w\n1 0 0 RG\n0 274 100 50 re S\n");
  Area.GraphicsState.clear();
  Box.Outline = false;
  Box.Filled = true;
  EXPECT_EQ(Box.GetPDF(Area), "[] 0 d\n0 w\n0 0 1 rg\n0 274 100 50 re F\n");
  // With a gradient the fill colour is not set.
  Area.GraphicsState.clear();
  Box.SetGradient(AcrossGradient());
  Box.GetPDFResources(9);
  EXPECT_EQ(Box.GetPDF(Area),
            "[] 0 d\n0 w\nq 0 274 100 50 re W n 0 324 m 100 324 l 100 299 l 100 274 l 0 274 l h W n /Shading9 sh Q\n");
}

TEST_F(Rectangle, PDFShadowUsesTheBoxsOwnLineStyle) {
  Box.Shadow = true;
  Box.LineWidth = 2;
  // Filled: a filled shadow in the fill colour operator.
  EXPECT_EQ(Box.GetPDF(Area),
            "[] 0 d\n2 w\n0.502 0.502 0.502 rg\n4 271 100 50 re F\n0 0 0 RG\n1 1 1 rg\n0 274 100 50 re B\n");
  // Unfilled: stroked in the box's own width (5), not in the 2 the previous
  // object left, as the SVG strokes it.
  Box.Filled = false;
  Box.LineWidth = 5;
  EXPECT_EQ(Box.GetPDF(Area), "5 w\n0.502 0.502 0.502 RG\n4 271 100 50 re S\n0 0 0 RG\n0 274 100 50 re S\n");
}

TEST_F(Rectangle, GoldenSVG) {
  EXPECT_EQ(Box.GetSVG(Area),
            "<rect stroke=\"#000000\" fill=\"#FFFFFF\" class=\"hair\" stroke-width=\"1\" stroke-linecap=\"butt\" "
            "vector-effect=\"non-scaling-stroke\" shape-rendering=\"crispEdges\" x=\"0\" y=\"0\" width=\"100\" "
            "height=\"50\"/>\n");
}

TEST_F(Rectangle, SVGFillsWithTheGradientEvenWhenNotFilled) {
  Box.SetID(7);
  Box.SetGradient(AcrossGradient());
  Box.Filled = false;
  Box.Outline = false;
  Box.LineWidth = 1;
  EXPECT_EQ(Box.GetSVG(Area),
            "<rect stroke=\"none\" fill=\"url(#Grad7)\" stroke-width=\"1\" x=\"0\" y=\"0\" width=\"100\" "
            "height=\"50\"/>\n");
  Box.SetGradient(nullptr);
  EXPECT_EQ(Box.GetSVG(Area),
            "<rect stroke=\"none\" fill=\"none\" stroke-width=\"1\" x=\"0\" y=\"0\" width=\"100\" "
            "height=\"50\"/>\n");
}

// As in PDF and on screen: a filled box's shadow is filled, an unfilled
// box's is only its outline.
TEST_F(Rectangle, SVGShadowIsFilledOrStrokedAsTheBox) {
  Box.Shadow = true;
  Box.Filled = false;
  Box.ShadowX = -6;
  Box.DashPattern = {4, 4};
  Box.LineWidth = 1.5;
  const std::string Style = "stroke-dasharray=\"6,6\" stroke-width=\"1.5\" ";
  const std::string At = "x=\"-6\" y=\"3\" width=\"100\" height=\"50\"/>\n";
  const std::string Own = "x=\"0\" y=\"0\" width=\"100\" height=\"50\"/>\n";
  EXPECT_EQ(Box.GetSVG(Area), "<rect stroke=\"#808080\" fill=\"none\" " + Style + At +
                                  "<rect stroke=\"#000000\" fill=\"none\" " + Style + Own);
  Box.Filled = true;
  EXPECT_EQ(Box.GetSVG(Area), "<rect stroke=\"none\" fill=\"#808080\" " + Style + At +
                                  "<rect stroke=\"#000000\" fill=\"#FFFFFF\" " + Style + Own);
}

// What Draw paints, by outline, fill, gradient and shadow.
TEST_F(Rectangle, PaintTable) {
  const std::string Shadow = "FillRect(4,3,105,54) brush=808080/solid";
  const std::string ShadowFrame = "FrameRect(4,3,104,53) brush=808080/solid";
  const std::string Fill = "FillRect(0,0,100,50) brush=FFFFFF/solid";
  const std::string Bitmap = "Draw(0,0) bitmap=101x51 key=FF000000";
  const std::vector<std::string> Edges = {
      "Polyline((0,0),(100,0)) pen=000000/0/solid/copy",
      "Polyline((0,50),(0,0)) pen=000000/0/solid/copy",
      "Polyline((100,50),(0,50)) pen=000000/0/solid/copy",
      "Polyline((100,0),(100,50)) pen=000000/0/solid/copy",
  };
  struct TCase {
    bool Outline, Filled, Gradient, Shadow;
    std::vector<std::string> Lines;
  } Cases[] = {
      {true, true, false, false, {Fill}},
      {true, true, true, false, {Bitmap}},
      {true, false, false, false, {}},
      {true, false, true, false, {}},
      {false, true, false, false, {Fill}},
      {false, true, true, false, {Bitmap}},
      {false, false, false, false, {}},
      {false, false, true, false, {}},
      {true, true, false, true, {Shadow, Fill}},
      {true, false, false, true, {ShadowFrame}},
  };
  for (TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Outline) + std::to_string(C.Filled) + std::to_string(C.Gradient) +
                 std::to_string(C.Shadow));
    Box.Outline = C.Outline;
    Box.Filled = C.Filled;
    Box.Shadow = C.Shadow;
    Box.SetGradient(C.Gradient ? AcrossGradient() : nullptr);
    if (C.Outline) C.Lines.insert(C.Lines.end(), Edges.begin(), Edges.end());
    EXPECT_EQ(Painted(), C.Lines);
  }
}

TEST_F(Rectangle, DrawScalesThePenAndRefitsTheGradient) {
  Area.ZoomX = Area.ZoomY = 2000;
  Box.LineWidth = 2.5;
  Box.SetGradient(AcrossGradient());
  Box.X2 = 200;  // moved without a refit
  const auto Lines = Painted();
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_EQ(Lines[0], "Draw(0,0) bitmap=401x101 key=FF000000");
  EXPECT_EQ(Lines[1], "Polyline((0,0),(400,0)) pen=000000/5/solid/copy");
  EXPECT_EQ(Box.Gradient->X2, 200);
}

TEST_F(Rectangle, DrawsDashedEdgesEachFromTheStartOfThePattern) {
  Box.Filled = false;
  Box.DashPattern = {30, 30};
  Box.LineWidth = 1;
  const auto Lines = Painted();
  // Top edge: dashes at 0 and 60; left edge (50 long): one dash from the bottom.
  ASSERT_EQ(Lines.size(), 2u + 1u + 2u + 1u);
  EXPECT_EQ(Lines[0], "Polyline((0,0),(30,0)) pen=000000/1/solid/copy");
  EXPECT_EQ(Lines[1], "Polyline((60,0),(90,0)) pen=000000/1/solid/copy");
  EXPECT_EQ(Lines[2], "Polyline((0,50),(0,20)) pen=000000/1/solid/copy");
}

TEST_F(Rectangle, AssignAttributes) {
  Customise(Box);
  // A derived class (as the link annotation) takes everything.
  TDerivedRect Derived(0, 0, 10, 10);
  Box.AssignAttributes(Derived);
  ExpectCustomised(Derived);
  EXPECT_EQ(Derived.Gradient->X2, 10);  // fitted to its new owner
  // Onto an object of another class nothing at all is copied.
  TPDFGradient Other(0, 0, 0, 0);
  Box.AssignAttributes(Other);
  EXPECT_EQ(Other.LineWidth, 0.0);
  EXPECT_FALSE(Other.Gradient);
}

TEST_F(Rectangle, CloneKeepsEverything) {
  Customise(Box);
  std::unique_ptr<TPDFObject> C = Box.Clone();
  auto& R = dynamic_cast<TPDFRectangle&>(*C);
  ExpectCustomised(R);
  EXPECT_EQ(R.X2, 100);
  EXPECT_EQ(R.HelpContext, 1504);
}

}  // namespace
}  // namespace ornivel
