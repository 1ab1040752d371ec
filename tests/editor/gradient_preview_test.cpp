/*
 * Drives the gradient preview control with synthetic mouse events and checks how it maps pixels to
 * gradient fractions and when it reports changes. The fixture gives a 200 by 100 editable control
 * whose OnChange and OnChanging callbacks only count calls. Give sets a gradient whose start and
 * end fall on pixels (20, 50) and (100, 50), and Drag presses, moves once to the midpoint and
 * releases. Fractions are of the object box, which the first gradient fixes from the control's
 * size at that moment, so later resizes leave the mapping alone.
 */
#include "gradient_preview.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "qt_canvas.h"

namespace ornivel::test {
namespace {

void Mouse(QWidget& W, QEvent::Type Type, int X, int Y, Qt::MouseButton Button = Qt::LeftButton) {
  const QPointF P(X, Y);
  // A release lists no held buttons, while a move lists Button as held but as no triggering
  // button, so the preview sees a drag in progress.
  const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
  QMouseEvent E(Type, P, W.mapToGlobal(P), Type == QEvent::MouseMove ? Qt::NoButton : Button, Held, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &E);
}

// An axial red-to-yellow gradient from (StartX, StartY) to (EndX, EndY).
std::unique_ptr<TPDFGradient> Axial(double StartX, double StartY, double EndX, double EndY) {
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Start.X = StartX;
  G->Start.Y = StartY;
  G->End.X = EndX;
  G->End.Y = EndY;
  return G;
}

class GradientPreview : public testing::Test {
 protected:
  TGradientPreview Preview;
  int Changes = 0, Changings = 0;

  void SetUp() override {
    Preview.resize(200, 100);
    Preview.Editable = true;
    Preview.OnChange = [this](TGradientPreview&) { ++Changes; };
    Preview.OnChanging = [this](TGradientPreview&) { ++Changings; };
  }
  // Start at pixel (20, 50), end at (100, 50).
  void Give() { Preview.SetGradient(Axial(0.1, 0.5, 0.5, 0.5)); }
  // Without FullDrag the single midpoint move changes nothing, so only the press and release
  // positions decide the outcome.
  void Drag(int FromX, int FromY, int ToX, int ToY) {
    Mouse(Preview, QEvent::MouseButtonPress, FromX, FromY);
    Mouse(Preview, QEvent::MouseMove, (FromX + ToX) / 2, (FromY + ToY) / 2);
    Mouse(Preview, QEvent::MouseButtonRelease, ToX, ToY);
  }
  const TGradientStop& Start() { return Preview.Gradient()->Start; }
  const TGradientStop& End() { return Preview.Gradient()->End; }
};

TEST_F(GradientPreview, ObjectBoxIsFixedByTheFirstGradient) {
  EXPECT_EQ(Preview.ObjectWidth(), -1);
  EXPECT_EQ(Preview.ObjectHeight(), -1);
  Preview.resize(198, 88);
  Give();
  // The second gradient, given at 300 by 120, leaves the box at the first one's size.
  Preview.resize(300, 120);
  Give();
  EXPECT_EQ(Preview.ObjectWidth(), 198);
  EXPECT_EQ(Preview.ObjectHeight(), 88);
}

TEST_F(GradientPreview, PressMustLieWithinThreePixelsOfAPoint) {
  Give();
  const struct {
    int X, Y;
    double StartX, StartY;
  } Cases[] = {
      {23, 50, 0.2, 0.6},  // 3 to the right of the start point: a drag
      {17, 53, 0.2, 0.6},  // 3 left and 3 down
      {24, 50, 0.1, 0.5},  // 4 away: nothing
      {20, 46, 0.1, 0.5},
  };
  // Each case drags by (20, 10), which is 0.1 of the 200 by 100 box on both axes, so a taken press
  // moves the start from (0.1, 0.5) to (0.2, 0.6). The 3-left-3-down case is 4.24 pixels away in a
  // straight line yet counts, so the limit holds per axis.
  for (const auto& C : Cases) {
    Preview.SetGradient(Axial(0.1, 0.5, 0.5, 0.5));
    Changes = 0;
    Drag(C.X, C.Y, C.X + 20, C.Y + 10);
    EXPECT_DOUBLE_EQ(Start().X, C.StartX) << C.X << "," << C.Y;
    EXPECT_DOUBLE_EQ(Start().Y, C.StartY) << C.X << "," << C.Y;
    EXPECT_EQ(Changes, C.StartX == 0.2 ? 1 : 0);
  }
}

TEST_F(GradientPreview, PressOnBothPointsDragsTheStart) {
  // Pixel 101 lies within three pixels of both points; the start wins and moves by 20/200 = 0.1.
  Preview.SetGradient(Axial(0.5, 0.5, 0.51, 0.5));  // pixels 100 and 102
  Drag(101, 50, 121, 50);
  EXPECT_DOUBLE_EQ(Start().X, 0.6);
  EXPECT_DOUBLE_EQ(End().X, 0.51);
}

TEST_F(GradientPreview, EndPointDraggedTwentyPixelsRight) {
  Give();
  Drag(100, 50, 120, 50);
  EXPECT_DOUBLE_EQ(End().X, 0.6);
  EXPECT_DOUBLE_EQ(End().Y, 0.5);
  EXPECT_DOUBLE_EQ(Start().X, 0.1);
}

TEST_F(GradientPreview, WithoutFullDragOnlyTheReleaseMovesThePoint) {
  Give();
  Mouse(Preview, QEvent::MouseButtonPress, 100, 50);
  // Without FullDrag the move neither shifts the point nor calls OnChanging.
  Mouse(Preview, QEvent::MouseMove, 110, 50);
  EXPECT_DOUBLE_EQ(End().X, 0.5);
  EXPECT_EQ(Changings, 0);
  Mouse(Preview, QEvent::MouseButtonRelease, 120, 50);
  EXPECT_DOUBLE_EQ(End().X, 0.6);
  EXPECT_EQ(Changes, 1);

  Preview.FullDrag = true;
  Mouse(Preview, QEvent::MouseButtonPress, 120, 50);
  Mouse(Preview, QEvent::MouseMove, 130, 50);
  // 10 pixels are 0.05 of the 200-pixel box width, so 0.6 + 0.05.
  EXPECT_DOUBLE_EQ(End().X, 0.65);
  EXPECT_EQ(Changings, 1);
  Mouse(Preview, QEvent::MouseButtonRelease, 140, 50);
  EXPECT_DOUBLE_EQ(End().X, 0.7);
  EXPECT_EQ(Changes, 2);
}

TEST_F(GradientPreview, NothingDragsWhenNotEditableOrWithTheRightButton) {
  Give();
  Mouse(Preview, QEvent::MouseButtonPress, 100, 50, Qt::RightButton);
  Mouse(Preview, QEvent::MouseButtonRelease, 120, 50, Qt::RightButton);
  Preview.Editable = false;
  Drag(100, 50, 120, 50);
  EXPECT_DOUBLE_EQ(End().X, 0.5);
  EXPECT_EQ(Changes, 0);
}

TEST_F(GradientPreview, FractionsAreOfTheObjectBoxNotOfTheResizedControl) {
  Give();
  Preview.resize(400, 200);
  // The box stays 200 by 100 from Give, so the (20, 10) drag adds 0.1 to both fractions; measured
  // against the 400 by 200 control it would add 0.05.
  Drag(100, 50, 120, 60);
  EXPECT_DOUBLE_EQ(End().X, 0.6);
  EXPECT_DOUBLE_EQ(End().Y, 0.6);
}

TEST_F(GradientPreview, BoxWithoutAreaStartsNoDrag) {
  // The box is fixed at 0 by 0 here and the later resize does not enlarge it; the press at (0, 0)
  // must not start a drag.
  Preview.resize(0, 0);
  Give();
  Preview.resize(200, 100);
  Drag(0, 0, 20, 20);
  EXPECT_EQ(Changes, 0);
  EXPECT_DOUBLE_EQ(Start().X, 0.1);
}

TEST_F(GradientPreview, PointDraggedFarOutKeepsItsFractionWithinWhatCanBeSaved) {
  Give();
  // From the end at pixel (100, 50), moves of 600 and -300 pixels are 3 and -3 box units, giving
  // (3.5, -2.5).
  Drag(100, 50, 700, -250);
  EXPECT_DOUBLE_EQ(End().X, 3.5);  // beyond the box: not clamped to it
  EXPECT_DOUBLE_EQ(End().Y, -2.5);
  // The press lands on the end, now at pixel (700, -250), and the release lies 1999300 pixels,
  // 9996.5 box widths, to the right; the checks ask only that the fraction passes 250 and that
  // saving does not throw.
  Drag(700, -250, 2000000, 50);
  EXPECT_GT(End().X, 250.0);
  EXPECT_NO_THROW(Preview.Gradient()->SaveToString());
}

TEST_F(GradientPreview, PaintsBackgroundBoxGradientFramesAndHandles) {
  Preview.resize(100, 50);
  const QImage& P = Preview.Picture();
  // Colours are compared as PixelToColor values with the top byte masked off.
  auto At = [&](int X, int Y) { return PixelToColor(P.pixel(X, Y)) & 0xFFFFFF; };
  // Before any gradient the control paints a grey fill inside a black frame.
  Preview.Paint();  // no gradient, no box yet
  EXPECT_EQ(At(50, 25), 0x808080u);
  EXPECT_EQ(At(0, 0), clBlack);
  Give();  // the box is the whole control
  // Give fixed the box at 100 by 50, so after this resize the box's right frame at x 99 stands 20
  // pixels inside the control's at x 119.
  Preview.resize(120, 60);
  Preview.Paint();
  ASSERT_EQ(P.size(), QSize(120, 60));
  EXPECT_EQ(At(0, 0), clBlack);     // frame of the control
  EXPECT_EQ(At(119, 30), clBlack);
  EXPECT_EQ(At(99, 20), clBlack);   // frame of the box
  EXPECT_EQ(At(3, 10), RGB(255, 0, 0));      // start colour extended
  EXPECT_EQ(At(80, 10), RGB(255, 255, 0));   // end colour extended
  EXPECT_EQ(At(8, 23), 0xFFFF00u);           // start handle, aqua
  EXPECT_EQ(At(30, 25), clBlack);            // the axis line
  // Handles are drawn only while editable: without them, (8, 23) shows the red start colour.
  Preview.Editable = false;
  Preview.Paint();
  EXPECT_EQ(PixelToColor(Preview.Picture().pixel(8, 23)) & 0xFFFFFF, RGB(255, 0, 0));
}

}  // namespace
}  // namespace ornivel::test
