// The gradient rasteriser and the rectangle by their pixels on the Qt
// drawing surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gradient.h"
#include "gradient_raster.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "qt_canvas.h"
#include "rectangle.h"

namespace ornivel {
namespace {

constexpr TColor Red = RGB(0xFF, 0, 0), Yellow = RGB(0xFF, 0xFF, 0), Blue = RGB(0, 0, 0xFF);

std::unique_ptr<TBitmap> Render(std::int32_t Kind, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                std::int32_t Y2, bool E0, bool E1, double R0 = 0, double R1 = 0) {
  TQtCanvas Maker(1, 1);
  return RenderGradientBitmap(Maker, Kind, X1, Y1, X2, Y2, 100, 50, R0, R1, Red, Yellow, E0, E1);
}

// The columns x0 ... x1 - 1 of row 25 as one character each: 'k' the key
// colour, 'r' red, 'y' yellow, '-' anything between.
std::string Row(const TBitmap& B, std::int32_t Y = 25) {
  std::string S;
  for (std::int32_t X = 0; X < B.Width(); ++X) {
    const TColor C = B.Pixel(X, Y);
    S += C == GradientKeyColour ? 'k' : C == Red ? 'r' : C == Yellow ? 'y' : '-';
  }
  return S;
}

TEST(GradientPixels, NothingPaintedLeavesEveryPixelTransparent) {
  for (std::int32_t Kind : {gkAxial, gkNone}) {
    const auto B = Render(Kind, 10, 10, Kind == gkNone ? 90 : 10, 10, true, true);
    EXPECT_EQ(Row(*B), std::string(100, 'k'));
    EXPECT_EQ(Row(*B, 0), std::string(100, 'k'));
  }
  EXPECT_EQ(Row(*Render(gkSolid, 0, 0, 1, 0, false, false)), std::string(100, 'r'));
}

TEST(GradientPixels, AxialWithoutAndWithExtensions) {
  const std::string Plain = Row(*Render(gkAxial, 10, 0, 90, 0, false, false));
  EXPECT_EQ(Plain.substr(0, 10), std::string(10, 'k'));
  EXPECT_EQ(Plain[10], 'r');
  EXPECT_EQ(Plain.substr(11, 79), std::string(79, '-'));
  EXPECT_EQ(Plain.substr(90), std::string(10, 'k'));

  const std::string Extended = Row(*Render(gkAxial, 10, 0, 90, 0, true, true));
  EXPECT_EQ(Extended.substr(0, 11), std::string(11, 'r'));
  EXPECT_EQ(Extended.substr(11, 79), std::string(79, '-'));
  EXPECT_EQ(Extended.substr(90), std::string(10, 'y'));
}

TEST(GradientPixels, AxialColoursRunFromStartToEnd) {
  const auto B = Render(gkAxial, 0, 0, 100, 0, false, false);
  EXPECT_EQ(B->Pixel(0, 0), Red);
  EXPECT_EQ(B->Pixel(50, 49), RGB(0xFF, 127, 0));  // strip 50 of 100
  EXPECT_EQ(B->Pixel(99, 25), RGB(0xFF, 252, 0));
}

TEST(GradientPixels, VerticalAxialPaintsHorizontalStrips) {
  const auto B = Render(gkAxial, 0, 10, 0, 40, true, true);
  for (std::int32_t Y : {0, 9, 10, 25, 39, 40, 49}) {
    SCOPED_TRACE(Y);
    const TColor Left = B->Pixel(0, Y);
    EXPECT_NE(Left, GradientKeyColour);
    for (std::int32_t X = 1; X < 100; ++X) ASSERT_EQ(B->Pixel(X, Y), Left);
  }
  EXPECT_EQ(B->Pixel(0, 0), Red);
  EXPECT_EQ(B->Pixel(0, 49), Yellow);
}

// Each pixel shows the circle through its centre, as a PDF radial shading:
// not the flat end colour of the largest disc over all the others.
TEST(GradientPixels, RadialPixelsShowTheirCircle) {
  // Radius from 0 to 40 along an axis of 40 pixels, no extensions: the
  // end point's pixel lies on the circle halfway.
  const auto B = Render(gkRadial, 30, 25, 70, 25, false, false, 0.0, 0.4);
  EXPECT_EQ(B->Pixel(0, 0), GradientKeyColour);
  EXPECT_GT(GreenOf(B->Pixel(99, 0)), 240);  // near the end circle
  const TColor Centre = B->Pixel(70, 25);
  EXPECT_EQ(RedOf(Centre), 0xFF);
  EXPECT_NEAR(GreenOf(Centre), 129, 2);
  // Behind the start the radius is negative and nothing shows, even with
  // the start extended.
  const auto E = Render(gkRadial, 30, 25, 70, 25, true, true, 0.0, 0.4);
  EXPECT_EQ(E->Pixel(0, 25), GradientKeyColour);
  EXPECT_EQ(E->Pixel(70, 25), Centre);
  // Concentric circles from radius 0 to 40: the colour grows smoothly
  // with the distance from the centre, one step for each pixel.
  const auto C = Render(gkRadial, 50, 25, 51, 25, false, false, 0.0, 0.4);
  for (std::int32_t X = 52; X < 88; ++X) {
    EXPECT_GT(GreenOf(C->Pixel(X + 1, 25)), GreenOf(C->Pixel(X, 25))) << X;
    EXPECT_LT(GreenOf(C->Pixel(X + 1, 25)), GreenOf(C->Pixel(X, 25)) + 12) << X;
  }
  EXPECT_EQ(C->Pixel(95, 25), GradientKeyColour);
}

// The screen's radial gradients against Poppler's drawing of the PDF's
// shading of the same box, one pixel per point: concentric from the centre,
// a ring without extensions, and moving circles with and without them.
TEST(GradientPixels, RadialScreenAgreesWithThePDF) {
  struct {
    const char* Name;
    double X1, Y1, X2, Y2, R0, R1;
    bool E0, E1;
  } const Cases[] = {
      {"concentric from the centre", 0.5, 0.5, 0.5, 0.5, 0, 0.5, true, true},
      {"ring without extensions", 0.5, 0.5, 0.5, 0.5, 0.1, 0.4, false, false},
      {"moving, extended", 0.3, 0.4, 0.6, 0.5, 0.05, 0.35, true, true},
      {"moving, not extended", 0.3, 0.4, 0.6, 0.5, 0.05, 0.35, false, false},
      {"nested, not extended", 0.4, 0.45, 0.5, 0.5, 0.05, 0.45, false, false},
  };
  DocumentInfo = TDocumentInfo{};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOrnivelCanvas Area;
    auto Owned = std::make_unique<TPDFRectangle>(36, 27, 396, 297);
    Owned->Outline = false;
    auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    G->Kind = gkRadial;
    G->Start = {C.E0, Blue, C.X1, C.Y1, C.R0, 0};
    G->End = {C.E1, Yellow, C.X2, C.Y2, C.R1, 0};
    Owned->SetGradient(std::move(G));
    TPDFRectangle& Box = static_cast<TPDFRectangle&>(Area.Add(std::move(Owned)));
    const test::TRenderedPage PDF = test::RenderPage(Area.GeneratePDF());
    ASSERT_EQ(PDF.Width, 432);
    TQtCanvas Screen(432, 324);
    Screen.Brush = {clWhite, TBrushStyle::bsSolid};
    Screen.FillRect({0, 0, 432, 324});
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 1000;
    Box.Draw(Area);
    std::int64_t Near = 0, All = 0;
    for (std::int32_t Y = 28; Y < 296; ++Y)
      for (std::int32_t X = 37; X < 395; ++X, ++All) Near += PDF.Near(X, Y, Screen.Pixel(X, Y) & 0xFFFFFF);
    // The screen does not smooth the edges of circles that end unextended.
    EXPECT_GE(double(Near) / double(All), 0.98);
    Area.SecondCanvas = nullptr;
  }
}

TEST(GradientPixels, KeyPixelsShowWhatLiesBelow) {
  TQtCanvas Page(100, 50);
  Page.Brush = {Blue, TBrushStyle::bsSolid};
  Page.FillRect({0, 0, 100, 50});
  Page.Draw(0, 0, *Render(gkAxial, 10, 0, 90, 0, false, false));
  EXPECT_EQ(Page.Pixel(5, 25), Blue);
  EXPECT_EQ(Page.Pixel(10, 25), Red);
  EXPECT_EQ(Page.Pixel(95, 25), Blue);
}

TEST(GradientPixels, RectangleWithGradientOutlineAndShadow) {
  TQtCanvas Screen(140, 80);
  TOrnivelCanvas Area;
  Area.SecondCanvas = &Screen;
  Area.ZoomX = Area.ZoomY = 1000;
  TPDFRectangle Box(10, 10, 110, 60);
  Box.Shadow = true;
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Start.Y = 0.5;
  G->End.X = 1;
  G->End.Y = 0.5;
  Box.SetGradient(std::move(G));
  Box.Draw(Area);
  EXPECT_EQ(Screen.Pixel(5, 5), clWhite);            // outside
  EXPECT_EQ(Screen.Pixel(10, 30), clBlack);          // left edge
  // The gradient's bitmap is one pixel larger than the box; its strips
  // run over 101 columns.
  EXPECT_EQ(Screen.Pixel(11, 30), RGB(0xFF, 2, 0));
  EXPECT_EQ(Screen.Pixel(109, 30), RGB(0xFF, 249, 0));
  EXPECT_EQ(Screen.Pixel(112, 62), RGB(0x80, 0x80, 0x80));  // shadow
}

}  // namespace
}  // namespace ornivel
