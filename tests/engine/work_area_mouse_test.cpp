// Scripted mouse sequences on the work area: click and Shift-click
// selection, moving and resizing, the rubber band, the Ctrl constraint,
// drops outside the control, the dropper, double clicks, and what they leave
// on the screen and in the undo history.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bezier.h"
#include "ornivel_canvas.h"
#include "recording_canvas.h"
#include "rectangle.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using spine_test::TTestBox;
using spine_test::TTestCurve;
using spine_test::TTestLine;

// A line that counts its live instances, so that lost dropper picks show.
class TCountedLine : public TTestLine {
 public:
  static const TPDFObjectClass ClassInfo;
  static inline int Live = 0;
  TCountedLine(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
      : TTestLine(AX1, AY1, AX2, AY2) {
    ++Live;
  }
  ~TCountedLine() override { --Live; }
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
};
const TPDFObjectClass TCountedLine::ClassInfo{"TCountedLine", &TTestLine::ClassInfo, 204,
                                              &CreateInstance<TCountedLine>};

// A 480 x 360 control shows the default page at one pixel per point with
// the page's origin at pixel (24, 18). Repaints paint onto the recording
// control canvas, as the host widget does.
class WorkAreaMouse : public ::testing::Test {
 protected:
  TOrnivelCanvas Area;
  TRecordingCanvas Control{480, 360};
  std::vector<std::string> Events;

  static constexpr std::int32_t OX = 24, OY = 18;

  WorkAreaMouse() {
    Area.Width = 480;
    Area.Height = 360;
    Area.ControlCanvas = &Control;
    Area.ShowHighlight = false;  // marks without inverted outlines
    Area.RepaintHook = [this] {
      Events.push_back("repaint");
      Area.Paint();
    };
    Area.OnSelectionChanged = [this](TOrnivelCanvas& A) {
      std::string E = "sel";
      for (std::int32_t i : A.Selection) E += " " + std::to_string(i);
      Events.push_back(E);
    };
    Area.OnObjectChanged = [this](TOrnivelCanvas&, TPDFObject& O) { Events.push_back("changed " + std::to_string(O.ID)); };
    Area.OnDropOutside = [this](TOrnivelCanvas&, std::int32_t X, std::int32_t Y) {
      Events.push_back("drop " + std::to_string(X) + " " + std::to_string(Y));
    };
    Area.OnMouseDown = [this](TOrnivelCanvas&, TMouseButton B, TShiftState S, std::int32_t X, std::int32_t Y) {
      Events.push_back("down " + std::to_string(int(B)) + " " + std::to_string(int(S)) + " " + std::to_string(X) + " " +
                       std::to_string(Y));
    };
    Area.OnDblClick = [this](TOrnivelCanvas&) { Events.push_back("dblclick"); };
    Area.Paint();
    EXPECT_EQ(Area.ZoomX, 1000);
    EXPECT_EQ(Area.OffsetX, -OX);
    EXPECT_EQ(Area.OffsetY, -OY);
  }

  template <class T = TTestBox>
  T& Put(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    T& O = static_cast<T&>(Area.Add(std::make_unique<T>(X1, Y1, X2, Y2)));
    Area.Selection.clear();
    Events.clear();
    return O;
  }
  TPDFObject& Obj(std::size_t i) { return *Area.Pages[std::size_t(Area.Page)].Objects[i]; }
  static TRect Box(const TPDFObject& O) { return {O.X1, O.Y1, O.X2, O.Y2}; }

  // Mouse calls in page points.
  void Down(std::int32_t X, std::int32_t Y, TShiftState S = ssLeft, TMouseButton B = TMouseButton::mbLeft) {
    Area.MouseDown(B, S, X + OX, Y + OY);
  }
  void Move(std::int32_t X, std::int32_t Y, TShiftState S = ssLeft) { Area.MouseMove(S, X + OX, Y + OY); }
  void Up(std::int32_t X, std::int32_t Y, TMouseButton B = TMouseButton::mbLeft) {
    Area.MouseUp(B, 0, X + OX, Y + OY);
  }
  std::vector<std::string> Take() { return std::exchange(Events, {}); }

  // The inverted rectangles on the control now: a paint fills the whole
  // control first and so removes them; drawing one twice removes it.
  std::vector<std::string> OnScreen() const {
    std::map<std::string, int> Count;
    for (const TCanvasCall& C : Control.Calls()) {
      if (C.Name == "FillRect" && C.Args == std::vector<std::int32_t>{0, 0, 480, 360}) Count.clear();
      if (C.Name == "Rectangle" && C.Pen.Mode == TPenMode::pmNot) ++Count[C.ToString()];
    }
    std::vector<std::string> R;
    for (const auto& [Rect, N] : Count)
      if (N % 2) R.push_back(Rect.substr(0, Rect.find(' ')));
    return R;
  }
};

TEST_F(WorkAreaMouse, ClickSelectsAloneAndReleaseInPlaceLeavesTheBoxOffTheGrid) {
  Put(10, 10, 50, 50);
  Put(100, 100, 150, 150);
  Area.Selection = {1};
  Area.SnapToGrid = true;
  Area.GridSize = 8;
  Down(30, 30);
  EXPECT_EQ(Take(), (std::vector<std::string>{"sel", "sel 0", "down 0 8 54 48", "repaint"}));
  EXPECT_EQ(Area.DragHandles, hmAll);
  EXPECT_EQ(Area.DragIndex, 0);
  EXPECT_EQ(Area.GrabOffset, (TPoint{20, 20}));  // from the left and top edges
  Up(30, 30);
  EXPECT_EQ(Take(), std::vector<std::string>{});  // no change event, no repaint
  EXPECT_EQ(Box(Obj(0)), (TRect{10, 10, 50, 50}));  // a click moves nothing
  EXPECT_EQ(Area.DragHandles, 0);
}

TEST_F(WorkAreaMouse, ClickOnOneOfSeveralSelectedMovesThemAll) {
  Put(10, 10, 50, 50);
  Put(100, 100, 150, 150);
  Area.Selection = {1, 0};
  Down(120, 120);
  EXPECT_EQ(Area.Selection, (TPDFSelection{1, 0}));
  EXPECT_EQ(Area.DragIndex, 0);
  Move(130, 125);
  Move(140, 130);
  EXPECT_EQ(Box(Obj(0)), (TRect{30, 20, 70, 60}));  // live
  Up(140, 130);
  EXPECT_EQ(Box(Obj(0)), (TRect{30, 20, 70, 60}));
  EXPECT_EQ(Box(Obj(1)), (TRect{120, 110, 170, 160}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"down 0 8 144 138", "changed 1", "changed 0"}));
  EXPECT_TRUE(OnScreen().empty());
}

TEST_F(WorkAreaMouse, CornerGrabResizesWithTheGrabOffset) {
  Put(100, 100, 200, 150);
  Down(202, 151);  // near the bottom-right corner
  EXPECT_EQ(Area.DragHandles, hmX2 | hmY2);
  EXPECT_EQ(Area.GrabOffset, (TPoint{2, 1}));
  Move(252, 171);
  Up(252, 171);
  EXPECT_EQ(Box(Obj(0)), (TRect{100, 100, 250, 170}));
}

TEST_F(WorkAreaMouse, ShiftClickOnASelectedObjectDropsItAndStartsABandKeepingTheRest) {
  Put(10, 10, 50, 50);
  Put(100, 100, 150, 150);
  Put(200, 200, 250, 250);
  Area.Selection = {0, 1};
  Down(120, 120, ssLeft | ssShift);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  EXPECT_EQ(Area.DragHandles, hmBand);
  EXPECT_EQ(Area.DragIndex, 1);
  EXPECT_EQ(Area.LastDelta, (TPoint{120, 120}));
  // Shift-click on an unselected object adds it and also bands.
  Up(120, 120);
  Down(220, 220, ssLeft | ssShift);
  EXPECT_EQ(Area.Selection, (TPDFSelection{0, 2}));
  EXPECT_EQ(Area.DragHandles, hmBand);
}

TEST_F(WorkAreaMouse, ClickOnEmptyAreaEmptiesTheSelectionAndBandsOnlyWholeBoxes) {
  Put(10, 10, 50, 50);
  Put(100, 100, 150, 150);
  Area.Selection = {1};
  Down(5, 5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"sel", "down 0 8 29 23", "repaint"}));
  EXPECT_EQ(Area.DragHandles, hmBand);
  Move(50, 50);  // touches the first box's edge: not strictly inside
  EXPECT_TRUE(Area.Selection.empty());
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(29,23,74,68)"});
  Move(51, 51);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(29,23,75,69)"});
  Move(151, 151);
  EXPECT_EQ(Area.Selection, (TPDFSelection{0, 1}));
  Move(30, 30);  // shrinking the band drops its additions
  EXPECT_TRUE(Area.Selection.empty());
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(29,23,54,48)"});
  Take();
  Up(30, 30);
  EXPECT_EQ(Take(), std::vector<std::string>{"repaint"});  // which removes the band
  EXPECT_TRUE(OnScreen().empty());
  EXPECT_EQ(Area.DragHandles, 0);
}

TEST_F(WorkAreaMouse, BandMovedBackwardsIsOrderedAndAStillBandStaysShown) {
  Put(10, 10, 50, 50);
  Down(60, 60);
  Move(5, 5);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  Move(5, 5);  // the same corner again
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(29,23,84,78)"});
}

TEST_F(WorkAreaMouse, LockedObjectsAreSkippedByClicksButTakenByTheBand) {
  Put(10, 10, 100, 100);
  TPDFObject& Locked = Put(20, 20, 60, 60);
  Locked.Locked = true;
  Down(30, 30);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});  // the one below
  Up(30, 30);
  Down(15, 15, ssLeft | ssShift);  // Shift: the click removes 0 and bands
  EXPECT_TRUE(Area.Selection.empty());
  Move(70, 70);
  EXPECT_EQ(Area.Selection, TPDFSelection{1});
  Up(70, 70);
}

TEST_F(WorkAreaMouse, OtherButtonsSelectButDoNotDrag) {
  Put(10, 10, 50, 50);
  Down(30, 30, ssRight, TMouseButton::mbRight);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  EXPECT_EQ(Area.DragHandles, 0);
  Move(60, 60, ssRight);
  Up(60, 60, TMouseButton::mbRight);
  EXPECT_EQ(Box(Obj(0)), (TRect{10, 10, 50, 50}));
}

struct TCtrlCase {
  const char* Name;
  TPoint To;    // pointer, page points
  TPoint End;   // where the grabbed corner ends
};

TEST_F(WorkAreaMouse, CtrlKeepsALineHorizontalVerticalOrAtFortyFiveDegrees) {
  const TCtrlCase Cases[] = {
      {"1 : 3 is horizontal", {190, 130}, {190, 100}},
      {"1 : 1.5 is diagonal", {190, 160}, {160, 160}},
      {"3 : 1 is vertical", {130, 190}, {100, 190}},
      {"falling diagonal", {190, 40}, {160, 40}},
      {"backwards diagonal", {10, 160}, {40, 160}},
      {"straight up", {100, 30}, {100, 30}},
  };
  for (const TCtrlCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestLine& Line = Put<TTestLine>(100, 100, 200, 200);
    Area.Selection = {std::int32_t(Area.Pages[0].Objects.size()) - 1};
    Down(200, 200);
    ASSERT_EQ(Area.DragHandles, hmX2 | hmY2);
    Move(C.To.X, C.To.Y, ssLeft | ssCtrl);
    Up(C.To.X, C.To.Y);
    EXPECT_EQ((TPoint{Line.X2, Line.Y2}), C.End);
    EXPECT_EQ((TPoint{Line.X1, Line.Y1}), (TPoint{100, 100}));
    Line.Deleted = true;  // out of the next case's way
  }
}

TEST_F(WorkAreaMouse, CtrlLeavesMovesAndSeveralSelectedObjectsAlone) {
  TTestLine& A = Put<TTestLine>(100, 100, 200, 200);
  Down(150, 150);  // inside: a move
  Move(190, 160, ssLeft | ssCtrl);
  Up(190, 160);
  EXPECT_EQ(Box(A), (TRect{140, 110, 240, 210}));

  TTestLine& B = Put<TTestLine>(300, 100, 350, 150);
  Area.Selection = {0, 1};
  Down(240, 210);
  Move(280, 220, ssLeft | ssCtrl);
  Up(280, 220);
  EXPECT_EQ(Box(A), (TRect{140, 110, 280, 220}));
  EXPECT_EQ(Box(B), (TRect{300, 100, 390, 160}));
}

TEST_F(WorkAreaMouse, DragOffTheControlSnapsBackAndReleasingThereDropsOutside) {
  Put(10, 10, 50, 50);
  Put(100, 100, 150, 150);
  Area.Selection = {0, 1};
  Down(30, 30);
  Move(60, 40);
  Area.MouseMove(ssLeft, -10, 50);  // off the control
  EXPECT_EQ(Box(Obj(0)), (TRect{10, 10, 50, 50}));
  Area.MouseMove(ssLeft, 481, 50);
  EXPECT_EQ(Box(Obj(0)), (TRect{10, 10, 50, 50}));
  Area.MouseMove(ssLeft, 480, 360);  // the far edge still counts as inside
  EXPECT_EQ(Box(Obj(0)), (TRect{436, 322, 476, 362}));
  Area.MouseMove(ssLeft, 480, 361);
  Take();
  Area.MouseUp(TMouseButton::mbLeft, 0, 480, 361);
  EXPECT_EQ(Take(), (std::vector<std::string>{"drop 480 361", "changed 0", "changed 1"}));
  EXPECT_EQ(Box(Obj(0)), (TRect{10, 10, 50, 50}));
  EXPECT_EQ(Box(Obj(1)), (TRect{100, 100, 150, 150}));
  EXPECT_TRUE(OnScreen().empty());
}

// Near the edge of the coordinates a record holds, the drag stops for the
// whole selection at once, and coming back to the press point or leaving
// the control puts every box back exactly.
TEST_F(WorkAreaMouse, DragsNearTheRangeEdgeStopTogetherAndComeBackWhole) {
  TPDFObject& Edge = Put(-505, 100, 100, 150);
  Down(50, 120);
  Move(40, 120);
  EXPECT_EQ(Box(Edge), (TRect{-512, 100, 93, 150}));
  Move(50, 120);
  Take();
  Up(50, 120);
  EXPECT_EQ(Box(Edge), (TRect{-505, 100, 100, 150}));
  EXPECT_EQ(Take(), std::vector<std::string>{});  // nothing changed

  TPDFObject& Other = Put(200, 100, 300, 150);
  Area.Selection = {0, 1};
  Down(50, 120);
  Move(30, 120);
  EXPECT_EQ(Box(Edge), (TRect{-512, 100, 93, 150}));
  EXPECT_EQ(Box(Other), (TRect{193, 100, 293, 150}));  // by the same amount
  Area.MouseMove(ssLeft, -10, 50);                     // off the control
  Area.MouseUp(TMouseButton::mbLeft, 0, -10, 50);
  EXPECT_EQ(Box(Edge), (TRect{-505, 100, 100, 150}));
  EXPECT_EQ(Box(Other), (TRect{200, 100, 300, 150}));
}

TEST_F(WorkAreaMouse, HandleDragsNearTheRangeEdgeStopTogetherToo) {
  // A wide control shows page points from -784 on, so the corner can be
  // grabbed.
  Area.Width = 2000;
  Area.Paint();
  auto At = [this](std::int32_t X, std::int32_t Y) { return Area.ScreenPoint({X, Y}); };
  TPDFObject& Edge = Put(-505, 100, 100, 150);
  TPDFObject& Other = Put(200, 100, 300, 150);
  Area.Selection = {0, 1};
  Area.MouseDown(TMouseButton::mbLeft, ssLeft, At(-505, 100).X, At(-505, 100).Y);
  ASSERT_EQ(Area.DragHandles, hmX1 | hmY1);
  Area.MouseMove(ssLeft, At(-525, 90).X, At(-525, 90).Y);
  EXPECT_EQ(Box(Edge), (TRect{-512, 90, 100, 150}));
  EXPECT_EQ(Box(Other), (TRect{193, 90, 300, 150}));
  Area.MouseMove(ssLeft, At(-505, 100).X, At(-505, 100).Y);
  Take();
  Area.MouseUp(TMouseButton::mbLeft, 0, At(-505, 100).X, At(-505, 100).Y);
  EXPECT_EQ(Box(Edge), (TRect{-505, 100, 100, 150}));
  EXPECT_EQ(Box(Other), (TRect{200, 100, 300, 150}));
  EXPECT_EQ(Take(), std::vector<std::string>{});
}

// A curve's control points limit a drag as its ends do: the curve stops
// with the rest of the selection, only where a point would leave the range,
// and comes back whole.
TEST_F(WorkAreaMouse, ACurveNearTheRangeEdgeIsLimitedByItsControlPoints) {
  Area.Width = 2000;  // page points from -784 on, so a control point there can be grabbed
  Area.Paint();
  auto At = [this](std::int32_t X, std::int32_t Y) { return Area.ScreenPoint({X, Y}); };
  auto Press = [&](std::int32_t X, std::int32_t Y) { Area.MouseDown(TMouseButton::mbLeft, ssLeft, At(X, Y).X, At(X, Y).Y); };
  auto Drag = [&](std::int32_t X, std::int32_t Y) { Area.MouseMove(ssLeft, At(X, Y).X, At(X, Y).Y); };
  auto Release = [&](std::int32_t X, std::int32_t Y) { Area.MouseUp(TMouseButton::mbLeft, 0, At(X, Y).X, At(X, Y).Y); };
  auto PutCurve = [&](TRect Ends, TPoint C1, TPoint C2) -> TPDFBezier& {
    auto& C = static_cast<TPDFBezier&>(
        Area.Add(TPDFBezier::CreateWithControls(Ends.Left, Ends.Top, Ends.Right, Ends.Bottom, C1.X, C1.Y, C2.X, C2.Y)));
    Area.Selection.clear();
    Events.clear();
    return C;
  };
  auto Controls = [](const TPDFBezier& C) { return TRect{C.C1X, C.C1Y, C.C2X, C.C2Y}; };

  // The whole curve, alone and with a box: its first control point is at the edge.
  TPDFBezier& Curve = PutCurve({-462, 100, 100, 150}, {-512, 60}, {150, 190});
  TPDFObject& Other = Put(200, 100, 300, 150);
  for (const TPDFSelection& Selected : {TPDFSelection{0}, TPDFSelection{0, 1}}) {
    SCOPED_TRACE(Selected.size());
    Area.Selection = Selected;
    Press(50, 120);
    ASSERT_EQ(Area.DragHandles, hmAll);
    Drag(40, 120);
    EXPECT_EQ(Box(Curve), (TRect{-462, 100, 100, 150}));
    EXPECT_EQ(Box(Other), (TRect{200, 100, 300, 150}));
    Drag(50, 120);
    Take();
    Release(50, 120);
    EXPECT_EQ(Box(Curve), (TRect{-462, 100, 100, 150}));
    EXPECT_EQ(Controls(Curve), (TRect{-512, 60, 150, 190}));
    EXPECT_EQ(Box(Other), (TRect{200, 100, 300, 150}));
    EXPECT_EQ(Take(), std::vector<std::string>{});  // nothing changed
  }

  // A control point's own drag is limited by it alone, not by the far end.
  TPDFBezier& Wide = PutCurve({100, 200, 65020, 250}, {60, 260}, {65030 - 40, 300});
  Area.Selection = {2};
  Press(60, 260);
  ASSERT_EQ(Area.DragHandles, hmY1 | hmX2);
  Drag(160, 260);
  Release(160, 260);
  EXPECT_EQ(Controls(Wide), (TRect{160, 260, 64990, 300}));
  EXPECT_EQ(Box(Wide), (TRect{100, 200, 65020, 250}));

  // Dragged past the edge and back, it is where it was.
  TPDFBezier& Near = PutCurve({100, 300, 200, 350}, {-500, 320}, {250, 380});
  Area.Selection = {3};
  Press(-500, 320);
  ASSERT_EQ(Area.DragHandles, hmY1 | hmX2);
  Drag(-530, 320);
  EXPECT_EQ(Near.C1X, -512);
  Drag(-500, 320);
  Release(-500, 320);
  EXPECT_EQ(Controls(Near), (TRect{-500, 320, 250, 380}));
}

// Off the control a drag is back at its start, Ctrl held or not.
TEST_F(WorkAreaMouse, CtrlDoesNotMoveADragTakenOffTheControl) {
  TTestLine& Line = Put<TTestLine>(100, 100, 200, 200);
  Down(202, 201);
  ASSERT_EQ(Area.DragHandles, hmX2 | hmY2);
  Area.MouseMove(ssLeft | ssCtrl, -10, 50);
  EXPECT_EQ(Box(Line), (TRect{100, 100, 200, 200}));
  Take();
  Area.MouseUp(TMouseButton::mbLeft, 0, -10, 50);
  EXPECT_EQ(Take(), (std::vector<std::string>{"drop -10 50", "changed 0"}));
  EXPECT_EQ(Box(Line), (TRect{100, 100, 200, 200}));
}

// A line keeps its point order; the band takes it only when the ordered box
// lies inside.
TEST_F(WorkAreaMouse, TheBandTestsTheOrderedBoxOfAReversedLine) {
  Put<TTestLine>(200, 100, 100, 150);
  Down(90, 90);
  Move(160, 160);  // half the line outside the band
  EXPECT_TRUE(Area.Selection.empty());
  Move(210, 160);  // the whole line inside
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  Up(210, 160);
}

TEST_F(WorkAreaMouse, DropOutsideFiresForEveryTool) {
  Area.SetTool(TTool::tNone);
  Down(30, 30);
  Take();
  Area.MouseUp(TMouseButton::mbLeft, 0, -3, 10);
  EXPECT_EQ(Take(), std::vector<std::string>{"drop -3 10"});
}

TEST_F(WorkAreaMouse, AReleaseWithoutPositionStillEndsTheDrag) {
  Put(10, 10, 50, 50);
  Down(30, 30);
  Move(50, 30);
  Take();
  Area.MouseUp(TMouseButton::mbLeft, 0, -1, -1);
  EXPECT_EQ(Take(), std::vector<std::string>{"changed 0"});  // no drop outside
  EXPECT_EQ(Area.DragHandles, 0);
  EXPECT_TRUE(OnScreen().empty());
  Move(90, 30);  // a later move moves nothing
  EXPECT_EQ(Box(Obj(0)), (TRect{30, 10, 70, 50}));
}

TEST_F(WorkAreaMouse, OutlinesOnScreenAreTrackedThroughADragBackToItsStart) {
  Put(10, 10, 50, 50);
  Down(30, 30);
  EXPECT_TRUE(OnScreen().empty());
  Move(40, 30);
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(44,28,85,69)"});
  Move(30, 30);  // back at the start: the outline there is shown
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(34,28,75,69)"});
  Move(35, 40);  // and removed again by the next step
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(39,38,80,79)"});
  Move(30, 30);
  Up(30, 30);  // no change to report: the work area removes its outline
  EXPECT_TRUE(OnScreen().empty());
  EXPECT_EQ(Take(), (std::vector<std::string>{"sel 0", "down 0 8 54 48", "repaint"}));
}

TEST_F(WorkAreaMouse, ARepaintDuringADragTakesTheOutlinesWithIt) {
  Put(10, 10, 50, 50);
  Down(30, 30);
  Move(40, 30);
  Area.Repaint();
  EXPECT_FALSE(Area.OutlineShown);
  Move(50, 30);
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(54,28,95,69)"});
}

TEST_F(WorkAreaMouse, OutlinesAreDrawnOnTheGrid) {
  Put(10, 10, 50, 50);
  Area.SnapToGrid = true;
  Area.GridSize = 8;
  Down(30, 30);
  Move(33, 30);
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Rectangle(40,26,81,67)"});
  Up(33, 30);
  EXPECT_EQ(Box(Obj(0)), (TRect{16, 8, 56, 48}));
}

TEST_F(WorkAreaMouse, DoubleClickFiresOnceAndSwallowsOnlyTheNextPress) {
  Put(10, 10, 50, 50);
  Put(100, 100, 150, 150);
  // Press, release, double click, second press, release.
  Down(30, 30);
  Up(30, 30);
  Take();
  Area.DblClick();
  Down(120, 120, ssLeft | ssDouble);
  EXPECT_EQ(Take(), (std::vector<std::string>{"dblclick", "down 0 72 144 138"}));
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  EXPECT_EQ(Area.DragHandles, 0);
  Move(130, 130);
  Up(130, 130);
  EXPECT_EQ(Box(Obj(0)), (TRect{10, 10, 50, 50}));
  Down(120, 120);  // the next real click counts
  EXPECT_EQ(Area.Selection, TPDFSelection{1});
  EXPECT_FALSE(Area.IgnoreMouseDown);
}

TEST_F(WorkAreaMouse, NoneAndSpecialToolsOnlyReportThePress) {
  Put(10, 10, 50, 50);
  for (TTool T : {TTool::tNone, TTool::tSpecial}) {
    Area.SetTool(T);
    Take();
    Down(30, 30, ssLeft | ssCtrl);
    EXPECT_EQ(Take(), std::vector<std::string>{"down 0 12 54 48"});
    EXPECT_EQ(Area.DownPoint, (TPoint{30, 30}));
    EXPECT_TRUE(Area.Selection.empty());
    Move(60, 60);
    Up(60, 60);
    EXPECT_EQ(Box(Obj(0)), (TRect{10, 10, 50, 50}));
  }
}

TEST_F(WorkAreaMouse, WithoutRoomTheMouseDoesNothingButAReleaseEndsTheDrag) {
  Put(10, 10, 50, 50);
  Down(30, 30);
  Move(40, 30);
  Area.Width = 0;  // the control collapsed
  Take();
  Area.MouseMove(ssLeft, 100, 30);
  Area.MouseUp(TMouseButton::mbLeft, 0, 100, 30);
  EXPECT_EQ(Area.DragHandles, 0);
  Area.MouseDown(TMouseButton::mbLeft, ssLeft, 60, 40);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  EXPECT_EQ(Box(Obj(0)), (TRect{20, 10, 60, 50}));
}

class WorkAreaDropper : public WorkAreaMouse {
 protected:
  WorkAreaDropper() {
    Area.Undoable = true;
    Area.ClearUndo();
  }
  void Pick(std::int32_t X, std::int32_t Y) { Down(X, Y, ssRight, TMouseButton::mbRight); }
  void Apply(std::int32_t X, std::int32_t Y) { Down(X, Y); }
};

TEST_F(WorkAreaDropper, CopiesALinesAttributesOntoLinesAndCurvesOnly) {
  TTestLine& Source = Put<TTestLine>(10, 10, 100, 100);
  Source.LineWidth = 3;
  Source.DashPattern = {4, 4};
  TTestLine& Other = Put<TTestLine>(200, 10, 300, 100);
  TTestCurve& Curve = Put<TTestCurve>(10, 200, 100, 250);
  TPDFRectangle& Rect = Put<TPDFRectangle>(200, 200, 300, 250);
  Area.SetTool(TTool::tDropper);
  Area.ClearUndo();
  EXPECT_EQ(Area.Cursor, crDropper);
  Area.Selection = {3};
  Pick(50, 50);
  ASSERT_NE(Area.DropperSource, nullptr);
  EXPECT_EQ(Area.DropperSource->LineWidth, 3);

  Take();
  Apply(250, 225);  // a rectangle is not a line
  EXPECT_EQ(Rect.LineWidth, 0);
  EXPECT_FALSE(Area.UndoPossible());
  EXPECT_EQ(Take(), std::vector<std::string>{"down 0 8 274 243"});

  Apply(250, 50);
  EXPECT_EQ(Other.LineWidth, 3);
  EXPECT_EQ(Other.DashPattern, (TDashPattern{4, 4}));
  EXPECT_EQ(Area.UndoStack.Items.size(), 1u);
  EXPECT_EQ(Area.UndoStack.Items[0].Changes[0].Index, 1);
  EXPECT_EQ(Area.Selection, TPDFSelection{3});  // as it was, without events
  EXPECT_EQ(Take(), (std::vector<std::string>{"repaint", "down 0 8 274 68"}));

  Apply(50, 225);  // a curve is a line too
  EXPECT_EQ(Curve.LineWidth, 3);
  EXPECT_EQ(Area.UndoStack.Items.size(), 2u);
  // Geometry stays.
  EXPECT_EQ(Box(Curve), (TRect{10, 200, 100, 250}));
}

TEST_F(WorkAreaDropper, PicksAndAppliesLockedObjectsAndMissesReportNothing) {
  TPDFRectangle& A = Put<TPDFRectangle>(10, 10, 100, 100);
  A.FillColour = RGB(1, 2, 3);
  A.Locked = true;
  TPDFRectangle& B = Put<TPDFRectangle>(200, 10, 300, 100);
  B.Locked = true;
  Area.SetTool(TTool::tDropper);
  Take();
  Pick(50, 50);
  Apply(250, 50);
  EXPECT_EQ(B.FillColour, RGB(1, 2, 3));
  Take();
  Apply(400, 300);  // nothing there: not even OnMouseDown
  Pick(400, 300);
  EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(WorkAreaDropper, UndoAndRedoOfTheFormattingCopy) {
  TTestLine& Source = Put<TTestLine>(10, 10, 100, 100);
  Source.LineWidth = 5;
  TTestLine& Target = Put<TTestLine>(200, 10, 300, 100);
  Area.SetTool(TTool::tDropper);
  Pick(50, 50);
  Apply(250, 50);
  ASSERT_TRUE(Area.UndoPossible());
  Area.Undo();
  EXPECT_EQ(Target.LineWidth, 1);
  EXPECT_EQ(Area.Selection, TPDFSelection{1});
  Area.Redo();
  EXPECT_EQ(Target.LineWidth, 5);
}

TEST_F(WorkAreaDropper, MouseMovesAreNotRecorded) {
  Put(10, 10, 50, 50);
  Area.ClearUndo();
  Down(30, 30);
  Move(60, 60);
  Up(60, 60);
  EXPECT_FALSE(Area.UndoPossible());
  EXPECT_EQ(Box(Obj(0)), (TRect{40, 40, 80, 80}));
}

TEST(WorkAreaDropperSource, EveryPickIsFreed) {
  ASSERT_EQ(TCountedLine::Live, 0);
  {
    TOrnivelCanvas Area;
    Area.Width = 480;
    Area.Height = 360;
    Area.Add(std::make_unique<TCountedLine>(10, 10, 100, 100));
    Area.SetTool(TTool::tDropper);
    Area.Paint();  // no control canvas: no paint, the view stays at zoom 1
    Area.ZoomX = Area.ZoomY = 1000;
    for (int i = 0; i < 3; ++i) Area.MouseDown(TMouseButton::mbRight, ssRight, 50, 50);
    EXPECT_EQ(TCountedLine::Live, 2);  // the object and the last pick
  }
  EXPECT_EQ(TCountedLine::Live, 0);
}

// At a zoom other than 1000 a page point does not survive the round trip
// through a pixel: a drag taken off the control must still come back to the
// very point it started from.
TEST(WorkAreaMouseZoomed, DragOffTheControlSnapsBackToTheExactStart) {
  TOrnivelCanvas Area;
  TRecordingCanvas Control{446, 286};
  Area.Width = 446;
  Area.Height = 286;
  Area.ControlCanvas = &Control;
  Area.RepaintHook = [&Area] { Area.Paint(); };
  Area.Paint();
  ASSERT_EQ(Area.ZoomX, 794);
  TPDFObject& Box = Area.Add(std::make_unique<TTestBox>(40, 40, 200, 200));
  for (const std::int32_t X : {100, 101, 102, 103}) {
    Area.MouseDown(TMouseButton::mbLeft, ssLeft, X, 100);
    Area.MouseMove(ssLeft, X + 30, 120);
    Area.MouseMove(ssLeft, -5, 120);  // off the control
    EXPECT_EQ((TRect{Box.X1, Box.Y1, Box.X2, Box.Y2}), (TRect{40, 40, 200, 200})) << X;
    Area.MouseUp(TMouseButton::mbLeft, 0, -5, 120);
    EXPECT_EQ((TRect{Box.X1, Box.Y1, Box.X2, Box.Y2}), (TRect{40, 40, 200, 200})) << X;
  }
}

}  // namespace
}  // namespace ornivel
