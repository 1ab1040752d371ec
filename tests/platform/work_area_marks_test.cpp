// A change of the selection alone repaints the marks over the kept page, not
// the whole page: the control shows exactly what a full paint shows, and the
// part of the screen repainted is where the old and the new marks lie.
#include <gtest/gtest.h>

#include <QRegion>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bezier.h"
#include "gradient.h"
#include "line.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "rectangle.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

// 480 x 360 pixels: one pixel per point, page origin at pixel (24, 18).
class SelectionRepaint : public ::testing::Test {
 protected:
  TWorkAreaWidget Widget;
  TOrnivelCanvas& Area = Widget.WorkArea();
  int FullPaints = 0;
  std::vector<QRegion> Repainted;

  SelectionRepaint() {
    Widget.resize(480, 360);
    Widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Widget));
    Area.DoubleBuffered = true;
    Area.SnapToGrid = false;
    // Boxes with shadows and gradients, a line and a curve whose control
    // points lie outside its box.
    for (std::int32_t i = 0; i < 12; ++i) {
      auto R = std::make_unique<TPDFRectangle>(10 + 35 * i, 20 + 10 * (i % 4), 60 + 35 * i, 90 + 10 * (i % 4));
      R->Shadow = true;
      R->FillColour = RGB(20 * i, 200 - 10 * i, 90);
      if (i % 3 == 0) {
        auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
        G->End.X = 1;
        R->SetGradient(std::move(G));
      }
      Area.Add(std::move(R));
    }
    Area.Add(std::make_unique<TPDFLine>(30, 200, 200, 260));
    Area.Add(std::make_unique<TPDFBezier>(250, 200, 400, 280, 260, 130, 430, 320));
    Clear();
    Area.Repaint();
    Area.OnPaint = [this](TOrnivelCanvas&) { ++FullPaints; };
    auto Host = Area.RepaintRectsHook;
    Area.RepaintRectsHook = [this, Host](const std::vector<TRect>& Rects) {
      QRegion R;
      for (const TRect& X : Rects) R += QRect(X.Left, X.Top, X.Width(), X.Height());
      Repainted.push_back(R);
      Host(Rects);
    };
  }
  void Clear() {
    for (std::int32_t Index : TPDFSelection(Area.Selection)) Area.RemoveFromSelection(Index);
  }
  static QPoint At(std::int32_t X, std::int32_t Y) { return {X + 24, Y + 18}; }
  QImage Front() const { return Widget.FrontBuffer().copy(); }
  QImage Screen() { return Widget.grab().toImage().convertToFormat(Widget.FrontBuffer().format()); }

  // Runs a change of the selection; the front buffer then equals a full
  // paint's, every changed pixel lies in the repainted region, and no full
  // paint ran. The repainted region, for more checks.
  QRegion Check(const std::string& Name, const std::function<void()>& Change) {
    SCOPED_TRACE(Name);
    const QImage Before = Front();
    FullPaints = 0;
    Repainted.clear();
    Change();
    EXPECT_EQ(FullPaints, 0);
    EXPECT_EQ(Repainted.size(), 1u);
    QRegion Region;
    for (const QRegion& R : Repainted) Region += R;
    const QImage After = Front();
    for (int y = 0; y < After.height(); ++y)
      for (int x = 0; x < After.width(); ++x)
        if (After.pixel(x, y) != Before.pixel(x, y) && !Region.contains(QPoint(x, y))) {
          ADD_FAILURE() << "pixel " << x << ", " << y << " changed outside the repainted region";
          return Region;
        }
    EXPECT_TRUE(Screen() == After);
    const TPDFSelection Selected = Area.Selection;
    Area.Repaint();
    EXPECT_TRUE(Front() == After) << "a full paint gives other pixels";
    EXPECT_EQ(Area.Selection, Selected);
    return Region;
  }
  static bool Covers(const QRegion& R, const QRect& Box) { return (QRegion(Box) - R).isEmpty(); }
};

TEST_F(SelectionRepaint, ClicksAndSelectAllRepaintOnlyTheMarks) {
  const QRegion Click = Check("a click on a box", [&] { QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(30, 50)); });
  ASSERT_EQ(Area.Selection, TPDFSelection{0});
  // Its marks, corners included, and not the whole control.
  EXPECT_TRUE(Covers(Click, QRect(At(10, 20) - QPoint(4, 4), At(60, 90) + QPoint(4, 4))));
  EXPECT_FALSE(Covers(Click, Widget.rect()));

  const QRegion Other = Check("a click on the curve's end", [&] {
    QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(400, 280));
  });
  ASSERT_EQ(Area.Selection, TPDFSelection{13});
  // The old marks go, the curve's control point handles come.
  EXPECT_TRUE(Covers(Other, QRect(At(10, 20) - QPoint(4, 4), At(60, 90) + QPoint(4, 4))));
  EXPECT_TRUE(Covers(Other, QRect(At(430, 320) - QPoint(4, 4), QSize(9, 9))));

  Check("shift-click adds the line", [&] {
    QTest::mouseClick(&Widget, Qt::LeftButton, Qt::ShiftModifier, At(115, 230));
  });
  ASSERT_EQ(Area.Selection.size(), 2u);
  Check("every object", [&] {
    for (std::int32_t i = 0; i < 14; ++i)
      if (!Area.IsSelected(i)) Area.AddToSelection(i);
    Area.RepaintSelection();
  });
  Check("a click on the empty page", [&] { QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(200, 320)); });
  EXPECT_TRUE(Area.Selection.empty());
  Area.ShowHighlight = false;
  Check("handles only", [&] { QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(30, 50)); });
}

TEST_F(SelectionRepaint, TheBandsReleaseRepaintsTheMarksAndRemovesTheBand) {
  QTest::mousePress(&Widget, Qt::LeftButton, {}, At(5, 5));
  QTest::mouseMove(&Widget, At(120, 110));
  QTest::mouseMove(&Widget, At(130, 120));
  const QImage WithBand = Front();
  ASSERT_TRUE(Area.OutlineShown);
  ASSERT_EQ(Area.Selection.size(), 2u);
  FullPaints = 0;
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, At(130, 120));
  EXPECT_EQ(FullPaints, 0);
  EXPECT_FALSE(Area.OutlineShown);
  const QImage After = Front();
  EXPECT_FALSE(After == WithBand);
  EXPECT_TRUE(Screen() == After);
  Area.Repaint();
  EXPECT_TRUE(Front() == After);
}

// Whatever changed besides the selection gets a full paint.
TEST_F(SelectionRepaint, AChangedPageIsPaintedWhole) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  } Cases[] = {
      {"a box moved without a repaint", [&] { Area.Pages[0].Objects[1]->X1 += 30; }},
      {"the background dropped", [&] { Area.ClearStatic(); }},
      {"another page", [&] {
         Area.AddPage(1, true, false);
         Area.SetPage(0);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Clear();
    Area.Repaint();
    C.Change();
    FullPaints = 0;
    Repainted.clear();
    QTest::mouseClick(&Widget, Qt::LeftButton, {}, At(30, 50));
    EXPECT_EQ(FullPaints, 1);
    EXPECT_TRUE(Repainted.empty());
    const QImage After = Front();
    Area.Repaint();
    EXPECT_TRUE(Front() == After);
  }
}

}  // namespace
}  // namespace ornivel
