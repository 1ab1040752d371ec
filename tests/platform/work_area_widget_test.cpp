// The work-area widget driven by QTest under the offscreen platform: resize,
// immediate repaints into the front buffer, clicks, drags, drops outside
// and double clicks.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "constants.h"
#include "ornivel_canvas.h"
#include "plain_canvas.h"
#include "qt_canvas.h"
#include "rectangle.h"
#include "text.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

constexpr TColor Red = RGB(0xFF, 0, 0), Blue = RGB(0, 0, 0xFF);

// 480 x 360 pixels: one pixel per point, page origin at pixel (24, 18).
class WorkAreaWidget : public ::testing::Test {
 protected:
  TWorkAreaWidget Widget;
  TOrnivelCanvas& Area = Widget.WorkArea();
  std::vector<std::string> Events;

  WorkAreaWidget() {
    Widget.resize(480, 360);
    Widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Widget));
    Area.OnObjectChanged = [this](TOrnivelCanvas&, TPDFObject& O) { Events.push_back("changed " + std::to_string(O.ID)); };
    Area.OnDropOutside = [this](TOrnivelCanvas&, std::int32_t X, std::int32_t Y) {
      Events.push_back("drop " + std::to_string(X) + " " + std::to_string(Y));
    };
    Area.OnDblClick = [this](TOrnivelCanvas&) { Events.push_back("dblclick"); };
  }

  TPDFRectangle& Put(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TColor Fill) {
    auto R = std::make_unique<TPDFRectangle>(X1, Y1, X2, Y2);
    R->FillColour = Fill;
    return static_cast<TPDFRectangle&>(Area.Add(std::move(R)));
  }
  static QPoint At(std::int32_t X, std::int32_t Y) { return {X + 24, Y + 18}; }
  TColor Front(QPoint P) const { return PixelToColor(Widget.FrontBuffer().pixel(P)); }
};

TEST_F(WorkAreaWidget, ResizeSetsTheSizeAndDropsTheCache) {
  EXPECT_EQ(Area.Width, 480);
  EXPECT_EQ(Area.Height, 360);
  Widget.DrawNow();
  EXPECT_EQ(Area.ZoomX, 1000);
  ASSERT_NE(Area.StaticImage, nullptr);
  Widget.resize(300, 200);
  EXPECT_EQ(Area.Width, 300);
  EXPECT_EQ(Area.StaticImage, nullptr);
  Widget.repaint();  // a paint at the new size
  EXPECT_EQ(Widget.FrontBuffer().size(), QSize(300, 200));
  EXPECT_NE(Area.StaticImage, nullptr);
  EXPECT_EQ(Area.ZoomX, 555);
}

TEST_F(WorkAreaWidget, AResizeThatFitsKeepsTheFrontBuffersMemory) {
  Put(100, 100, 200, 150, Red);
  Widget.DrawNow();
  const uchar* const Memory = Widget.FrontBuffer().constBits();
  Widget.resize(470, 340);
  EXPECT_EQ(Widget.FrontBuffer().constBits(), Memory);
  Widget.repaint();
  EXPECT_EQ(Widget.FrontBuffer().size(), QSize(470, 340));
  // The page at the new zoom, its box included.
  EXPECT_EQ(Area.ZoomX, 944);
  const TPoint Inside = Area.ScreenPoint({150, 125});
  EXPECT_EQ(Front({Inside.X, Inside.Y}), Red);
}


// A window made larger step by step: after the first step past the old
// size the next steps find the memory of every bitmap of the paint in
// place, and each shows the page at its own zoom.
TEST_F(WorkAreaWidget, GrowingByStepsKeepsTheBitmapsMemory) {
  Area.DoubleBuffered = true;  // as the editor has it
  Put(100, 100, 200, 150, Red);
  Widget.DrawNow();
  const auto Memory = [this] {
    const auto Bits = [](const std::unique_ptr<TBitmap>& B) {
      return static_cast<const void*>(dynamic_cast<TQtBitmap&>(*B).Image().constBits());
    };
    return std::vector<const void*>{Widget.FrontBuffer().constBits(), Bits(Area.PaintBuffer),
                                    Bits(Area.StaticImage), Bits(Area.ContentImage)};
  };
  QSize Size = Widget.size();
  std::vector<const void*> First;
  for (int Step = 0; Step < 4; ++Step) {
    Size += QSize(8, 6);
    Widget.resize(Size);
    Widget.repaint();
    ASSERT_EQ(Widget.FrontBuffer().size(), Size);
    if (Step == 0) First = Memory();
    EXPECT_EQ(Memory(), First) << "step " << Step;
    const TPoint Inside = Area.ScreenPoint({150, 125});
    EXPECT_EQ(Front({Inside.X, Inside.Y}), Red) << "step " << Step;
  }
}
TEST_F(WorkAreaWidget, OperationsRepaintTheFrontBufferAtOnce) {
  TPDFRectangle& Box = Put(100, 100, 200, 150, Red);
  EXPECT_EQ(Front(At(150, 125)), Red);
  Box.FillColour = Blue;
  Area.MoveSelection(1, 0);
  EXPECT_EQ(Front(At(150, 125)), Blue);
  // The paint event shows the buffer as it is.
  const QImage Shown = Widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(PixelToColor(Shown.pixel(At(150, 125))), Blue);
  EXPECT_EQ(Shown, Widget.FrontBuffer());
}

TEST_F(WorkAreaWidget, ClickSelectsAndADragMovesWithOutlinesOnTheWay) {
  TPDFRectangle& A = Put(100, 100, 200, 150, Red);
  Put(250, 100, 300, 150, Blue);
  QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(150, 125));
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  const QImage Before = Widget.FrontBuffer().copy();
  QTest::mousePress(&Widget, Qt::LeftButton, {}, At(150, 125));
  QTest::mouseMove(&Widget, At(170, 135));
  EXPECT_NE(Widget.FrontBuffer(), Before);  // the outline, drawn straight away
  EXPECT_EQ(A.X1, 120);
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, At(170, 135));
  EXPECT_EQ(Events, std::vector<std::string>{"changed 0"});
  EXPECT_EQ((TRect{A.X1, A.Y1, A.X2, A.Y2}), (TRect{120, 110, 220, 160}));
  EXPECT_EQ(Area.DragHandles, 0);
}

// Text boxes are kept from paint to paint: with a box dragged by the mouse
// beneath two of them, the page shows what a surface that keeps nothing
// draws.
TEST_F(WorkAreaWidget, TextOverADraggedBoxShowsWhatAFreshDrawingShows) {
  BuildFontTable();
  TPDFRectangle& Box = Put(40, 30, 200, 150, Blue);
  const auto AddText = [this](std::int32_t X, std::int32_t Y, const char* S) {
    auto T = std::make_unique<TPDFText>(X, Y, X + 200, Y + 100, S, TTextFont{1, 16000, fsItalic});
    T->TextColour = Red;
    Area.Add(std::move(T));
  };
  AddText(60, 50, "<b>kept</b> lines over a blue box, <u>underlined</u> in part");
  AddText(200, 160, "and more lines that the box comes to lie under");
  Widget.DrawNow();
  QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(45, 35));
  ASSERT_EQ(Area.Selection, TPDFSelection{0});
  QTest::mousePress(&Widget, Qt::LeftButton, {}, At(45, 35));
  for (int Step = 1; Step <= 5; ++Step) QTest::mouseMove(&Widget, At(45 + 20 * Step, 35 + 16 * Step));
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, At(145, 115));
  ASSERT_EQ(Box.X1, 140);
  ASSERT_EQ(Box.Y1, 110);
  Area.Selection.clear();
  Widget.DrawNow();
  const QImage Shown = Widget.FrontBuffer().copy();

  TPlainCanvas Plain(480, 360);
  TCanvas* Control = Area.ControlCanvas;
  const bool Buffered = Area.DoubleBuffered;
  Area.ControlCanvas = &Plain;
  Area.DoubleBuffered = false;
  Area.Paint();
  Area.ControlCanvas = Control;
  Area.DoubleBuffered = Buffered;
  EXPECT_TRUE(Shown == Plain.Image());
}

TEST_F(WorkAreaWidget, ShiftClickAddsToTheSelection) {
  Put(100, 100, 200, 150, Red);
  Put(250, 100, 300, 150, Blue);
  QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(150, 125));
  QTest::mouseClick(&Widget, Qt::LeftButton, Qt::ShiftModifier, At(270, 125));
  EXPECT_EQ(Area.Selection, (TPDFSelection{0, 1}));
}

TEST_F(WorkAreaWidget, ReleasingOutsideTheControlDropsOutside) {
  TPDFRectangle& A = Put(100, 100, 200, 150, Red);
  QTest::mousePress(&Widget, Qt::LeftButton, {}, At(150, 125));
  QTest::mouseMove(&Widget, At(170, 125));
  QTest::mouseMove(&Widget, QPoint(-10, 50));  // moves outside keep coming
  EXPECT_EQ(A.X1, 100);
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, QPoint(-10, 50));
  EXPECT_EQ(Events, (std::vector<std::string>{"drop -10 50", "changed 0"}));
  EXPECT_EQ(A.X1, 100);
}

TEST_F(WorkAreaWidget, DoubleClickDoesNotSwallowTheNextClick) {
  Put(100, 100, 200, 150, Red);
  Put(250, 100, 300, 150, Blue);
  // What Qt delivers for a double click: press, release, double click,
  // release.
  QTest::mousePress(&Widget, Qt::LeftButton, {}, At(150, 125));
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, At(150, 125));
  QTest::mouseDClick(&Widget, Qt::LeftButton, {}, At(150, 125));
  QTest::mouseMove(&Widget, At(160, 125));
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, At(160, 125));
  EXPECT_EQ(Events, std::vector<std::string>{"dblclick"});  // and no drag
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  EXPECT_FALSE(Area.IgnoreMouseDown);
  QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(270, 125));
  EXPECT_EQ(Area.Selection, TPDFSelection{1});
}

TEST_F(WorkAreaWidget, ShowsTheToolsScreenCursor) {
  TWorkAreaWidget::RegisterScreenCursor(crDropper, QCursor(Qt::CrossCursor));
  Put(100, 100, 200, 150, Red);  // selected: the tool change repaints
  Area.SetTool(TTool::tDropper);
  EXPECT_EQ(Widget.cursor().shape(), Qt::CrossCursor);
  Area.SetTool(TTool::tSelect);  // nothing selected: no repaint
  QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(300, 300));
  EXPECT_EQ(Widget.cursor().shape(), Qt::ArrowCursor);
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(Watched, Event);
  }
};

TEST_F(WorkAreaWidget, OutlinesDrawnDuringADragReachTheScreen) {
  Put(100, 100, 200, 150, Red);
  Put(250, 100, 300, 150, Blue);
  QTest::mousePress(&Widget, Qt::LeftButton, {}, At(150, 125));
  QCoreApplication::processEvents();
  TPaintCounter Counter;
  Widget.installEventFilter(&Counter);
  QTest::mouseMove(&Widget, At(170, 135));  // a drag outline
  QCoreApplication::processEvents();
  EXPECT_GT(Counter.Paints, 0);
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, At(170, 135));
  QTest::mousePress(&Widget, Qt::LeftButton, {}, At(20, 20));
  QCoreApplication::processEvents();
  Counter.Paints = 0;
  QTest::mouseMove(&Widget, At(40, 40));  // a rubber band that selects nothing
  QCoreApplication::processEvents();
  EXPECT_GT(Counter.Paints, 0);
  Widget.removeEventFilter(&Counter);
}

}  // namespace
}  // namespace ornivel
