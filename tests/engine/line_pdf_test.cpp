// Lines, curves and guides in a written PDF: every reader takes the file,
// and the page drawn by Poppler shows each line where it should be.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "bezier.h"
#include "constants.h"
#include "guide.h"
#include "line.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"

namespace ornivel {
namespace {

using test::ReadersAccept;
using test::RenderPage;

class LinePDF : public ::testing::Test {
 protected:
  void SetUp() override { DocumentInfo = TDocumentInfo(); }
  void TearDown() override { DocumentInfo = TDocumentInfo(); }

  template <class T>
  T& Add(std::unique_ptr<T> Obj, double Width) {
    Obj->LineWidth = Width;
    return static_cast<T&>(W.Add(std::move(Obj)));
  }

  TOrnivelCanvas W;
};

TEST_F(LinePDF, LinesAndCurvesShowWhereTheyShould) {
  Add(std::make_unique<TPDFLine>(10, 20, 110, 70), 3);
  Add(std::make_unique<TPDFBezier>(100, 100, 200, 150), 3).Colour = RGB(0, 0, 0xFF);
  // A dashed curve shaped as a straight line, its control points at the
  // thirds, so its dashes of 4 x 4 = 16 points fall at even steps; the round
  // caps of the page add 2 points at each end of a dash.
  auto& Dashed = Add(TPDFBezier::CreateWithControls(50, 250, 350, 250, 150, 250, 250, 250), 4);
  Dashed.DashPattern = DashTable[2];
  // A guide across the page writes nothing.
  Add(std::make_unique<TPDFGuide>(0, 300, 0, 0), 1);
  for (bool Compressed : {false, true}) {
    SCOPED_TRACE(Compressed ? "compressed" : "plain");
    W.Compressed = Compressed;
    const std::string PDF = W.GeneratePDF();
    ASSERT_TRUE(ReadersAccept(PDF));
    const test::TRenderedPage P = RenderPage(PDF);
    const std::tuple<int, int, TColor, const char*> Expected[] = {
        {60, 45, clBlack, "line, middle"},
        {12, 21, clBlack, "line, start"},
        {60, 60, clWhite, "beside the line"},
        {150, 125, RGB(0, 0, 0xFF), "curve, middle"},
        {150, 110, clWhite, "above the curve"},
        {150, 140, clWhite, "below the curve"},
        {58, 250, clBlack, "first dash"},
        {74, 250, clWhite, "first gap"},
        {90, 250, clBlack, "second dash"},
        {106, 250, clWhite, "second gap"},
        {200, 300, clWhite, "guide"},
    };
    for (auto [X, Y, C, What] : Expected)
      EXPECT_TRUE(P.Near(X, Y, C, 40)) << What << ": " << X << "," << Y << " is " << test::ColourText(P.Pixel(X, Y));
  }
}

}  // namespace
}  // namespace ornivel
