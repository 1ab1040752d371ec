// Gradients without a direction (the two points of an axial one together, a
// radial one's circles equal or both of radius 0) paint one defined plain
// fill, or nothing, alike in Poppler, MuPDF, Chromium, Firefox and on the
// screen; a radial one with one centre and two radii is a true shading.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "browser_check.h"
#include "gradient.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "qt_canvas.h"
#include "rectangle.h"
#include "temp_folder.h"

namespace ornivel {
namespace {

using test::TBrowser;
using test::TPageReader;
using test::TRenderedPage;

constexpr TColor Blue = RGB(0, 0, 255), Red = RGB(255, 0, 0), Sky = RGB(200, 225, 255), Yellow = RGB(255, 255, 0);

struct TForm {
  const char* Name;
  std::int32_t Kind;
  double X1, Y1, X2, Y2, R0, R1;
};

// Each degenerate form, in the box it is attached to.
const TForm Forms[] = {
    {"axial with one point", gkAxial, 0.3, 0.6, 0.3, 0.6, 0, 0},
    {"axial at the corner, as made", gkAxial, 0, 0, 0, 0, 0, 0},
    {"radial, both radii 0, two centres", gkRadial, 0.2, 0.2, 0.8, 0.7, 0, 0},
    {"radial, both radii 0, one centre", gkRadial, 0.5, 0.5, 0.5, 0.5, 0, 0},
    {"radial, equal circles", gkRadial, 0.5, 0.5, 0.5, 0.5, 0.3, 0.3},
};

std::unique_ptr<TPDFGradient> Gradient(const TForm& F, bool E0, bool E1) {
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Kind = F.Kind;
  G->Start = {E0, Blue, F.X1, F.Y1, F.R0, 0};
  G->End = {E1, Red, F.X2, F.Y2, F.R1, 0};
  return G;
}

class DegenerateGradientsInBrowser : public test::TInEveryBrowser<::testing::Test> {
 protected:
  DegenerateGradientsInBrowser() : Screen(600, 500) {
    BitmapMaker = &NewQtBitmap;
    DocumentInfo = TDocumentInfo{};
    Area.FullScreen = true;
    Area.ShowOutlines = false;
    Area.Width = 600;
    Area.Height = 500;
    Area.ControlCanvas = &Screen;
    // The sky shows where a gradient paints nothing.
    auto Back = std::make_unique<TPDFRectangle>(0, 0, 432, 324);
    Back->FillColour = Sky;
    Back->Outline = false;
    Area.Add(std::move(Back));
  }
  ~DegenerateGradientsInBrowser() override { DocumentInfo = TDocumentInfo{}; }

  TPDFRectangle& Box() {
    auto R = std::make_unique<TPDFRectangle>(100, 80, 300, 240);
    R->Outline = false;
    return static_cast<TPDFRectangle&>(Area.Add(std::move(R)));
  }

  struct TSeen {
    TPoint At;  // page point
    TColor Colour;
  };
  // The PDF in both readers, the SVG in the browser and the screen all show
  // each colour at its page point.
  void ShowEverywhere(std::initializer_list<TSeen> Points) {
    const std::string PDF = Area.GeneratePDF();
    EXPECT_TRUE(test::ReadersAccept(PDF));
    EXPECT_EQ(PDF.find("/ShadingType"), std::string::npos) << "a shading without direction is written";
    TSVGOutput Out;
    Area.GenerateSVG(Out);
    EXPECT_EQ(Out.Text.find("Gradient"), std::string::npos) << "an SVG gradient without direction is written";
    const TRenderedPage Poppler = test::RenderPage(PDF), MuPDF = test::RenderPage(PDF, 1, TPageReader::MuPDF);
    ASSERT_TRUE(Browser.OpenSVG(Out, Folder));
    const TRenderedPage Shot = Browser.Screenshot();
    Area.Selection.clear();
    Area.Paint();
    for (const auto& [P, Expected] : Points) {
      SCOPED_TRACE(testing::Message() << "at " << P.X << "," << P.Y);
      EXPECT_TRUE(Poppler.Near(P.X, P.Y, Expected)) << "Poppler " << test::ColourText(Poppler.Pixel(P.X, P.Y));
      EXPECT_TRUE(MuPDF.Near(P.X, P.Y, Expected)) << "MuPDF " << test::ColourText(MuPDF.Pixel(P.X, P.Y));
      EXPECT_TRUE(Shot.Near(P.X, P.Y, Expected)) << Browser.Name() << " " << test::ColourText(Shot.Pixel(P.X, P.Y));
      const TPoint S = TPDFObject::ObjToScreenPos(Area, P.X, P.Y);
      const QRgb Pixel = Screen.Image().pixel(S.X, S.Y);
      EXPECT_EQ(RGB(std::uint8_t(qRed(Pixel)), std::uint8_t(qGreen(Pixel)), std::uint8_t(qBlue(Pixel))), Expected)
          << "screen";
    }
  }

  TQtCanvas Screen;
  TOrnivelCanvas Area;
  test::TTempFolder Folder;
};

// The end colour where the end is extended, else the start colour where the
// start is, else nothing: over the whole box, and nowhere beside it.
TEST_P(DegenerateGradientsInBrowser, EveryFormPaintsOnePlainFill) {
  const struct {
    bool E0, E1;
    TColor Shown;
  } Extends[] = {{true, true, Red}, {false, true, Red}, {true, false, Blue}, {false, false, Sky}};
  for (const TForm& F : Forms)
    for (const auto& E : Extends) {
      SCOPED_TRACE(testing::Message() << F.Name << ", extends " << E.E0 << E.E1);
      while (Area.Pages[0].Objects.size() > 1) Area.RemoveObject(0, 1);
      Box().SetGradient(Gradient(F, E.E0, E.E1));
      ShowEverywhere({{{102, 82}, E.Shown},
                      {{200, 160}, E.Shown},
                      {{298, 238}, E.Shown},
                      {{130, 230}, E.Shown},
                      {{95, 75}, Sky},
                      {{305, 245}, Sky}});
    }
}

// The page's background gradient as made (every fraction and radius 0,
// both ends extended) is its end colour all over the page.
TEST_P(DegenerateGradientsInBrowser, TheBackgroundAsMadeIsItsEndColour) {
  Area.RemoveObject(0, 0);
  TPDFGradient Made(0, 0, 0, 0);
  DocumentInfo.BackgroundGradient = &Made;
  DocumentInfo.UseGradient = true;
  ShowEverywhere({{{2, 2}, Yellow}, {{216, 162}, Yellow}, {{430, 322}, Yellow}});
  DocumentInfo.BackgroundGradient = nullptr;
}

// One centre with a radius that shrinks from start to end is no degenerate
// form: the circles differ, and the PDF's shading and the SVG agree.
TEST_P(DegenerateGradientsInBrowser, OneCentreWithTwoRadiiIsAShading) {
  Box().SetGradient(Gradient({"shrinking", gkRadial, 0.5, 0.5, 0.5, 0.5, 0.4, 0.1}, true, true));
  const std::string PDF = Area.GeneratePDF();
  EXPECT_NE(PDF.find("/ShadingType 3"), std::string::npos);
  const TRenderedPage P = test::RenderPage(PDF);
  TSVGOutput Out;
  Area.GenerateSVG(Out);
  ASSERT_TRUE(Browser.OpenSVG(Out, Folder));
  const TRenderedPage S = Browser.Screenshot();
  ASSERT_EQ(S.Width, P.Width);
  std::int64_t Near = 0;
  for (std::int32_t Y = 80; Y < 240; ++Y)
    for (std::int32_t X = 100; X < 300; ++X) Near += P.Near(X, Y, S.Pixel(X, Y));
  EXPECT_GE(double(Near) / (200.0 * 160.0), 0.99);
  // The small end circle in the end colour, the start's colour outside the
  // large start circle.
  EXPECT_TRUE(P.Near(200, 160, Red)) << test::ColourText(P.Pixel(200, 160));
  EXPECT_TRUE(P.Near(102, 82, Blue)) << test::ColourText(P.Pixel(102, 82));
}

ORNIVEL_IN_EVERY_BROWSER(DegenerateGradientsInBrowser);

}  // namespace
}  // namespace ornivel
