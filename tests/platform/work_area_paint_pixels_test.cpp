// One painted page on the Qt drawing surface, checked by its pixels: the
// control colour, the page with its outline and shadow, an object with its
// shadow and selection marks, the cache and the off-screen buffer, and drag
// outlines that leave the screen as they found it.
#include <gtest/gtest.h>

#include <memory>

#include "constants.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "rectangle.h"

namespace ornivel {
namespace {

constexpr TColor Grey = RGB(0x80, 0x80, 0x80), Red = RGB(0xFF, 0, 0), Aqua = RGB(0, 0xFF, 0xFF);
constexpr TColor Cream = RGB(0xFF, 0xFF, 0xE0), Around = RGB(0xF0, 0xF0, 0xF0);

// The worked example's view: 446 x 286 pixels, zoom 794, page origin at
// pixel (50, 14), page's far corner at (393, 271).
class WorkAreaPixels : public ::testing::Test {
 protected:
  TOrnivelCanvas Area;
  TQtCanvas Screen{446, 286};
  TPDFRectangle* Box = nullptr;

  WorkAreaPixels() {
    DocumentInfo.Background = Cream;
    Area.Width = 446;
    Area.Height = 286;
    Area.ControlCanvas = &Screen;
    Area.RepaintHook = [this] { Area.Paint(); };
    auto R = std::make_unique<TPDFRectangle>(100, 100, 200, 150);
    R->FillColour = Red;
    R->Shadow = true;
    Box = static_cast<TPDFRectangle*>(&Area.Add(std::move(R)));  // selected
  }
  ~WorkAreaPixels() override { DocumentInfo = TDocumentInfo{}; }
};

TEST_F(WorkAreaPixels, PageObjectAndMarks) {
  Area.Paint();
  struct TProbe {
    std::int32_t X, Y;
    TColor Colour;
    const char* What;
  } const Probes[] = {
      {0, 0, Around, "around the page"},
      {49, 100, Around, "left of the page"},
      {50, 14, clBlack, "page outline, top left"},
      {393, 100, clBlack, "page outline, right"},
      {392, 100, Cream, "page"},
      {395, 100, Grey, "page shadow, right"},
      {60, 272, Grey, "page shadow, below"},
      {51, 273, Around, "left of the shadow"},
      {170, 113, Red, "object fill"},
      {211, 120, Grey, "object shadow"},
      {130, 120, clBlack, "object outline, left"},
      {129, 92, Aqua, "handle, top left"},
      {210, 134, Aqua, "handle, bottom right"},
  };
  for (const TProbe& P : Probes) EXPECT_EQ(Screen.Pixel(P.X, P.Y), P.Colour) << P.What;
  // The highlight is a dotted inverted ring: along the top edge every
  // other pixel of the black outline turns white.
  EXPECT_NE(Screen.Pixel(150, 93), Screen.Pixel(151, 93));
  EXPECT_TRUE(Screen.Pixel(150, 93) == clWhite || Screen.Pixel(151, 93) == clWhite);
}

TEST_F(WorkAreaPixels, CachedAndDoubleBufferedPaintsLookTheSame) {
  Area.Paint();
  const QImage First = Screen.Image().copy();
  ASSERT_NE(Area.StaticImage, nullptr);
  Screen.Image().fill(Qt::black);
  Area.Paint();  // background from the cache
  EXPECT_EQ(Screen.Image(), First);
  Area.DoubleBuffered = true;
  Area.ClearStatic();
  Screen.Image().fill(Qt::black);
  Area.Paint();
  EXPECT_EQ(Screen.Image(), First);
}

TEST_F(WorkAreaPixels, ADragBackToItsStartLeavesNoOutlineBehind) {
  Area.ShowHighlight = false;
  Area.Paint();
  const QImage Before = Screen.Image().copy();
  Area.MouseDown(TMouseButton::mbLeft, ssLeft, 170, 113);
  Area.MouseMove(ssLeft, 190, 113);
  EXPECT_NE(Screen.Image(), Before);
  Area.MouseMove(ssLeft, 170, 113);
  Area.MouseMove(ssLeft, 180, 130);
  Area.MouseMove(ssLeft, 170, 113);
  Area.MouseUp(TMouseButton::mbLeft, 0, 170, 113);
  EXPECT_EQ(Screen.Image(), Before);
  EXPECT_EQ(Box->X1, 100);
}

TEST_F(WorkAreaPixels, TheRubberBandGoesWithTheRelease) {
  Area.Selection.clear();
  Area.Paint();
  const QImage Before = Screen.Image().copy();
  Area.MouseDown(TMouseButton::mbLeft, ssLeft, 300, 200);
  Area.MouseMove(ssLeft, 320, 230);
  EXPECT_NE(Screen.Image(), Before);
  Area.MouseMove(ssLeft, 300, 200);
  Area.MouseUp(TMouseButton::mbLeft, 0, 300, 200);
  EXPECT_EQ(Screen.Image(), Before);
}

}  // namespace
}  // namespace ornivel
