// The gradient rasteriser and the rectangle by their pixels on the Qt
// drawing surface, a part of a picture against the whole of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "gradient.h"
#include "gradient_bitmaps.h"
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

// Each pixel of a part is the whole picture's pixel there, for the kinds,
// axes and extensions, and parts inside, across the edges, of one column,
// empty or beside the picture.
TEST(GradientPixels, APartHoldsThePixelsOfTheWholePicture) {
  constexpr std::int32_t W = 300, H = 200;
  const struct {
    const char* Name;
    std::int32_t Kind, X1, Y1, X2, Y2;
    bool E0, E1;
    double R0 = 0, R1 = 0;
  } Pictures[] = {
      {"axial, shallow", gkAxial, 20, 30, 270, 110, false, false},
      {"axial, steep, extended", gkAxial, 140, 10, 90, 180, true, true},
      {"axial, backwards, end extended", gkAxial, 290, 150, 15, 60, false, true},
      {"axial, start extended", gkAxial, 60, 100, 240, 100, true, false},
      {"axial, upwards", gkAxial, 150, 190, 150, 5, true, true},
      {"solid", gkSolid, 0, 0, 1, 0, false, false},
      {"radial, moving, extended", gkRadial, 100, 80, 190, 120, true, true, 0.05, 0.35},
      {"radial, ring", gkRadial, 150, 100, 151, 100, false, false, 0.1, 0.3},
  };
  const TRect Parts[] = {{37, 11, 151, 190}, {-50, -20, 40, 30}, {250, 150, 400, 400}, {299, 0, 300, 200},
                         {0, 0, 300, 200},   {121, 7, 122, 8},   {10, 10, 10, 50},    {500, 500, 600, 600}};
  const TQtCanvas Maker(1, 1);
  for (const auto& P : Pictures) {
    TGradientPicture Picture{P.Kind, P.X1, P.Y1, P.X2, P.Y2, W, H, P.R0, P.R1, Red, Blue, P.E0, P.E1};
    const auto Whole = RenderGradientBitmap(Maker, Picture);
    for (const TRect& Part : Parts) {
      SCOPED_TRACE(std::string(P.Name) + " in " + std::to_string(Part.Left) + "," + std::to_string(Part.Top));
      Picture.Shown = Part;
      const auto B = RenderGradientBitmap(Maker, Picture);
      const std::int32_t Left = std::clamp(Part.Left, 0, W), Top = std::clamp(Part.Top, 0, H);
      const std::int32_t PW = std::max(std::clamp(Part.Right, 0, W) - Left, 0);
      const std::int32_t PH = std::max(std::clamp(Part.Bottom, 0, H) - Top, 0);
      if (PW == 0 || PH == 0) {
        EXPECT_EQ(std::int64_t(B->Width()) * B->Height(), 0);
        continue;
      }
      ASSERT_EQ(B->Width(), PW);
      ASSERT_EQ(B->Height(), PH);
      std::int32_t Wrong = 0;
      for (std::int32_t Y = 0; Y < B->Height(); ++Y)
        for (std::int32_t X = 0; X < B->Width(); ++X) Wrong += B->Pixel(X, Y) != Whole->Pixel(Left + X, Top + Y);
      EXPECT_EQ(Wrong, 0);
    }
  }
}

// A gradient box far larger than the screen, as a small page at its zoom
// gives, renders a bitmap no larger than the screen and paints the pixels
// that its whole bitmap would.
TEST(GradientPixels, BoxFarLargerThanTheScreenPaintsWhatItsWholeBitmapWould) {
  constexpr std::int32_t W = 200, H = 150;
  const struct {
    TRect Box;  // points, at 5 pixels a point
    bool Radial;
  } Cases[] = {
      {{-30, -20, 150, 100}, false},  // over every edge
      {{-30, -20, 150, 100}, true},
      {{25, -60, 45, 200}, false},   // steep, over the top and bottom
      {{-100, 10, 20, 25}, true},    // over the left edge only
      {{30, 20, 600, 400}, false},   // over the right and bottom edges
      {{5, 5, 30, 20}, true},        // on the screen
  };
  const TQtCanvas Maker(1, 1);
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Box.Left) + "," + std::to_string(C.Box.Top) + (C.Radial ? " radial" : " axial"));
    TQtCanvas Screen(W, H);
    TOrnivelCanvas Area;
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 5000;
    TPDFRectangle Box(C.Box.Left, C.Box.Top, C.Box.Right, C.Box.Bottom);
    Box.Outline = false;
    auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    G->Kind = C.Radial ? gkRadial : gkAxial;
    G->Start = {true, Red, 0.2, 0.1, 0.05, 0};
    G->End = {true, Yellow, 0.7, 0.9, 0.4, 0};
    Box.SetGradient(std::move(G));
    ScreenGradientBitmaps().Clear();
    Box.Draw(Area);
    EXPECT_LE(ScreenGradientBitmaps().Bytes(), std::size_t(W) * H * 4 + 1024);

    TQtCanvas Reference(W, H);
    const auto Whole = RenderGradientBitmap(Maker, ObjectGradientPicture(Area, Box));
    const TPoint At = TPDFObject::ObjToScreenPos(Area, Box.X1, Box.Y1);
    Reference.Draw(At.X, At.Y, *Whole);
    EXPECT_EQ(Screen.Image(), Reference.Image());
    Area.SecondCanvas = nullptr;
  }
  ScreenGradientBitmaps().Clear();
}

// A box no larger than the screen is rendered whole wherever it lies, even
// partly off the screen, so that one bitmap serves as it moves.
TEST(GradientPixels, BoxNoLargerThanTheScreenIsRenderedWholeWhereverItLies) {
  TQtCanvas Screen(200, 150);
  TOrnivelCanvas Area;
  Area.SecondCanvas = &Screen;
  Area.ZoomX = Area.ZoomY = 1000;
  TPDFRectangle Box(0, 0, 120, 90);
  Box.SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  Box.Gradient->End.X = 1;
  ScreenGradientBitmaps().Clear();
  for (const TPoint At : {TPoint{-60, 10}, {150, 100}, {30, -80}, {20, 20}}) {
    Box.SetBounds({At.X, At.Y, At.X + 120, At.Y + 90});
    Box.Draw(Area);
  }
  EXPECT_EQ(ScreenGradientBitmaps().Count(), 1u);
  EXPECT_GE(ScreenGradientBitmaps().Bytes(), std::size_t(121) * 91 * 4);
  Area.SecondCanvas = nullptr;
  ScreenGradientBitmaps().Clear();
}

}  // namespace
}  // namespace ornivel
