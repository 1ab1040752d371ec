#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gradient.h"
#include "ornivel_canvas.h"
#include "rectangle.h"

namespace ornivel {
namespace {

// A box from (0, 0) to (100, 50) on a page 324 high carrying a gradient
// from Start (0, 0.5) to End (1, 0.5), red to yellow, both extended.
class GradientOutput : public testing::Test {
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

TEST_F(GradientOutput, GoldenAxialShading) {
  EXPECT_EQ((TRect{G->X1, G->Y1, G->X2, G->Y2}), (TRect{0, 25, 100, 25}));
  const TPDFResources Res = Box.GetPDFResources(12);
  ASSERT_EQ(Res.size(), 1u);
  EXPECT_EQ(Res[0].Name, "Shading");
  EXPECT_TRUE(Res[0].Named);
  EXPECT_EQ(Res[0].Content,
            "<</ShadingType 2\n/ColorSpace /DeviceRGB\n/Extend [true true]\n/Coords [0 299 100 299]\n"
            "/Function << /FunctionType 2 /Domain [0 1]\n/C0 [1 0 0] /C1 [1 1 0] /N 1 >>\n>>");
  EXPECT_EQ(G->ShadingNum, 12);
}

TEST_F(GradientOutput, GoldenRadialShading) {
  MakeRadial();
  const TPDFResources Res = G->GetPDFResources(3);
  ASSERT_EQ(Res.size(), 1u);
  EXPECT_EQ(Res[0].Content,
            "<</ShadingType 3\n/ColorSpace /DeviceRGB\n/Extend [true false]\n/Coords [25 299 50 75 299 10]\n"
            "/Function << /FunctionType 2 /Domain [0 1]\n/C0 [0 0 1] /C1 [0 1 0] /N 1 >>\n>>");
}

TEST_F(GradientOutput, GoldenLinearDefinition) {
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

TEST_F(GradientOutput, GoldenRadialDefinition) {
  // The PDF shading's circles: the end circle is the gradient's circle, the
  // start circle its focal circle; the start colour at the start.
  MakeRadial();
  const std::string Clear = "stop-color=\"#000000\" stop-opacity=\"0\"/>\n";
  const std::string Stops = "<stop offset=\"0\" stop-color=\"#0000FF\"/>\n<stop offset=\"1\" stop-color=\"#00FF00\"/>\n";
  const std::string Circles = "cx=\"75\" cy=\"25\" r=\"10\" fx=\"25\" fy=\"25\" fr=\"50\" gradientUnits=\"userSpaceOnUse\">\n";
  const std::string Reversed = "cx=\"25\" cy=\"25\" r=\"50\" fx=\"75\" fy=\"25\" fr=\"10\" gradientUnits=\"userSpaceOnUse\">\n";
  struct {
    bool E0, E1;
    TResources Expected;
  } const Cases[] = {
      {true, true, {{"Grad7", "<radialGradient id=\"Grad7\" " + Circles + Stops + "</radialGradient>\n", ""}}},
      // An end not extended is left unpainted by a transparent stop.
      {false, true,
       {{"Grad7", "<radialGradient id=\"Grad7\" " + Circles + "<stop offset=\"0\" " + Clear + Stops + "</radialGradient>\n",
         ""}}},
      // Without the end's extension the circles also run back from the end
      // to the start beneath, for the points whose largest circle lies
      // beyond the end.
      {true, false,
       {{"Grad7", "<radialGradient id=\"Grad7\" " + Circles + Stops + "<stop offset=\"1\" " + Clear + "</radialGradient>\n",
         ""},
        {"Grad7r",
         "<radialGradient id=\"Grad7r\" " + Reversed + "<stop offset=\"0\" " + Clear +
             "<stop offset=\"0\" stop-color=\"#00FF00\"/>\n<stop offset=\"1\" stop-color=\"#0000FF\"/>\n"
             "</radialGradient>\n",
         ""}}},
  };
  for (const auto& C : Cases) {
    G->Start.Extend = C.E0;
    G->End.Extend = C.E1;
    EXPECT_EQ(G->GetSVGResources(), C.Expected) << C.E0 << C.E1;
    EXPECT_EQ(G->SVGUnderFill(), C.E1 ? "" : "url(#Grad7r)");
  }
}

}  // namespace
}  // namespace ornivel
