#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "errors.h"
#include "gradient.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "test_bytes.h"

namespace ornivel {
namespace {

using test::Bytes;

// A box from (0, 0) to (100, 50) on a page 324 high carrying a gradient
// from Start (0, 0.5) to End (1, 0.5), red to yellow, both extended.
class Gradient : public testing::Test {
 protected:
  TOrnivelCanvas Area;
  TPDFRectangle Box{0, 0, 100, 50};
  TPDFGradient* G = nullptr;

  void SetUp() override {
    auto New = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    New->Start.Y = 0.5;
    New->End.X = 1;
    New->End.Y = 0.5;
    G = New.get();
    Box.SetCanvas(&Area);
    Box.SetID(7);
    Box.SetGradient(std::move(New));
  }
  void MakeRadial() {
    G->Kind = gkRadial;
    G->Start = {true, RGB(0, 0, 0xFF), 0.25, 0.5, 0.5, 0};
    G->End = {false, RGB(0, 0xFF, 0), 0.75, 0.5, 0.1, 0};
    G->FitTo(Box);
  }
};

TEST_F(Gradient, ConstructorsHaveDifferentDefaults) {
  TPDFGradient Own(0, 0, 0, 0);
  EXPECT_EQ(Own.Kind, gkAxial);
  EXPECT_EQ(Own.Start.Colour, RGB(0xFF, 0, 0));
  EXPECT_EQ(Own.End.Colour, RGB(0xFF, 0xFF, 0));
  EXPECT_TRUE(Own.Start.Extend && Own.End.Extend);
  // The class's virtual constructor, which cloning uses.
  std::unique_ptr<TPDFObject> Base = TPDFGradient::ClassInfo.Create(0, 0, 0, 0);
  auto& B = static_cast<TPDFGradient&>(*Base);
  EXPECT_EQ(B.Kind, gkSolid);
  EXPECT_EQ(B.Start.Colour, clBlack);
  EXPECT_EQ(B.End.Colour, clBlack);
  EXPECT_FALSE(B.Start.Extend || B.End.Extend);
}

TEST_F(Gradient, FitToTruncatesTheStartAndRoundsTheEndUp) {
  EXPECT_EQ((TRect{G->X1, G->Y1, G->X2, G->Y2}), (TRect{0, 25, 100, 25}));
  G->Start.X = 0.333;
  G->End.X = 0.333;
  G->FitTo(Box);
  EXPECT_EQ(G->X1, 33);
  EXPECT_EQ(G->X2, 34);
}

TEST_F(Gradient, GoldenAxialShading) {
  const TPDFResources Res = Box.GetPDFResources(12);
  ASSERT_EQ(Res.size(), 1u);
  EXPECT_EQ(Res[0].Name, "Shading");
  EXPECT_TRUE(Res[0].Named);
  EXPECT_EQ(Res[0].Content,
            "<</ShadingType 2\n/ColorSpace /DeviceRGB\n/Extend [true true]\n/Coords [0 299 100 299]\n"
            "/Function << /FunctionType 2 /Domain [0 1]\n/C0 [1 0 0] /C1 [1 1 0] /N 1 >>\n>>");
  EXPECT_EQ(G->ShadingNum, 12);
}

TEST_F(Gradient, GoldenRadialShading) {
  MakeRadial();
  const TPDFResources Res = G->GetPDFResources(3);
  ASSERT_EQ(Res.size(), 1u);
  EXPECT_EQ(Res[0].Content,
            "<</ShadingType 3\n/ColorSpace /DeviceRGB\n/Extend [true false]\n/Coords [25 299 50 75 299 10]\n"
            "/Function << /FunctionType 2 /Domain [0 1]\n/C0 [0 0 1] /C1 [0 1 0] /N 1 >>\n>>");
}

TEST_F(Gradient, GoldenLinearDefinition) {
  const TResources Res = Box.GetSVGResources();
  ASSERT_EQ(Res.size(), 1u);
  EXPECT_EQ(Res[0].Name, "Grad7");
  EXPECT_EQ(Res[0].FileName, "");
  EXPECT_EQ(Res[0].Value,
            "<linearGradient id=\"Grad7\" x1=\"0\" y1=\"25\" x2=\"100\" y2=\"25\" gradientUnits=\"userSpaceOnUse\">\n"
            "<stop offset=\"0\" stop-color=\"#FF0000\"/>\n"
            "<stop offset=\"1\" stop-color=\"#FFFF00\"/>\n"
            "</linearGradient>\n");
}

TEST_F(Gradient, GoldenRadialDefinition) {
  // The end point is the focal point and takes the end colour; the circle
  // round the start takes the start colour. The end radius is not written.
  MakeRadial();
  EXPECT_EQ(G->GetSVGResources()[0].Value,
            "<radialGradient id=\"Grad7\" cx=\"25\" cy=\"25\" fx=\"75\" fy=\"25\" r=\"50\" "
            "gradientUnits=\"userSpaceOnUse\">\n"
            "<stop offset=\"0\" stop-color=\"#00FF00\"/>\n"
            "<stop offset=\"1\" stop-color=\"#0000FF\"/>\n"
            "</radialGradient>\n");
}

TEST_F(Gradient, StopRecordsAreBigEndian24BitValues) {
  const std::string S = G->SaveToString();
  ASSERT_EQ(S.size(), 31u + 76u);
  const std::string Reserved(16, '\0');
  EXPECT_EQ(S.substr(31, 30),
            Bytes({0x01, 0x02, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x0D, 0x40, 0x03, 0x8D, 0x40}) + Reserved);
  EXPECT_EQ(S.substr(61, 30),
            Bytes({0x01, 0x02, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0D, 0x40, 0x03, 0x8D, 0x40}) + Reserved);
  EXPECT_EQ(S.substr(91), Reserved);
}

TEST_F(Gradient, RecordRefusesWhatTheFieldsCannotHold) {
  struct TCase {
    const char* Name;
    void (*Spoil)(TPDFGradient&);
  } Cases[] = {
      {"negative radius", [](TPDFGradient& G) { G.Start.Radius = -0.1; }},
      {"radius of 256", [](TPDFGradient& G) { G.End.Radius = 256; }},
      {"position below the bias", [](TPDFGradient& G) { G.Start.X = -3.1; }},
      {"position above 24 bits", [](TPDFGradient& G) { G.End.Y = 253; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPDFGradient Copy(0, 0, 0, 0);
    G->AssignAttributes(Copy);
    C.Spoil(Copy);
    EXPECT_THROW(Copy.SaveToString(), ERangeError);
  }
}

TEST_F(Gradient, RecordWithAnUnknownKindFailsToLoad) {
  std::string S = G->SaveToString();
  S[31 + 1] = S[61 + 1] = 4;
  TPDFGradient Back(0, 0, 0, 0);
  EXPECT_THROW(Back.LoadFromString(S), ERangeError);
  S[31 + 1] = S[61 + 1] = 3;
  Back.LoadFromString(S);
  EXPECT_EQ(Back.Kind, gkRadial);
}

}  // namespace
}  // namespace ornivel
