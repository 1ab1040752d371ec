// Guides, lines and curves edited with the mouse in the work area: what a
// press grabs decides what the drag moves.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bezier.h"
#include "guide.h"
#include "line.h"
#include "ornivel_canvas.h"
#include "recording_canvas.h"

namespace ornivel {
namespace {

// A 480 x 360 control shows the default page at one pixel per point with
// the page's origin at pixel (24, 18).
class LineEditing : public ::testing::Test {
 protected:
  TOrnivelCanvas Area;
  TRecordingCanvas Control{480, 360};
  static constexpr std::int32_t OX = 24, OY = 18;

  LineEditing() {
    Area.Width = 480;
    Area.Height = 360;
    Area.ControlCanvas = &Control;
    Area.RepaintHook = [this] { Area.Paint(); };
    Area.Paint();
  }
  template <class T>
  T& Put(std::unique_ptr<T> Obj) {
    T& O = static_cast<T&>(Area.Add(std::move(Obj)));
    Area.Selection.clear();
    return O;
  }
  // Presses at From, drags to To and releases there (page points).
  void Drag(TPoint From, TPoint To) {
    Area.MouseDown(TMouseButton::mbLeft, ssLeft, From.X + OX, From.Y + OY);
    Area.MouseMove(ssLeft, (From.X + To.X) / 2 + OX, (From.Y + To.Y) / 2 + OY);
    Area.MouseMove(ssLeft, To.X + OX, To.Y + OY);
    Area.MouseUp(TMouseButton::mbLeft, 0, To.X + OX, To.Y + OY);
  }
};

TEST_F(LineEditing, DragsEachPointOfACurve) {
  TPDFBezier& C = Put(std::make_unique<TPDFBezier>(100, 100, 200, 150));
  using TPoints = std::array<std::int32_t, 8>;
  const struct TCase {
    TPoint From, To;
    TPoints After;
  } Cases[] = {
      {{50, 50}, {60, 40}, {100, 100, 200, 150, 60, 40, 250, 200}},    // first control point
      {{250, 200}, {240, 210}, {100, 100, 200, 150, 60, 40, 240, 210}},  // second control point
      {{100, 100}, {90, 110}, {90, 110, 200, 150, 60, 40, 240, 210}},    // start point
      {{200, 150}, {210, 160}, {90, 110, 210, 160, 60, 40, 240, 210}},   // end point
      {{150, 130}, {160, 140}, {100, 120, 220, 170, 70, 50, 250, 220}},  // the whole curve
  };
  for (const TCase& K : Cases) {
    Drag(K.From, K.To);
    EXPECT_EQ((TPoints{C.X1, C.Y1, C.X2, C.Y2, C.C1X, C.C1Y, C.C2X, C.C2Y}), K.After)
        << K.From.X << "," << K.From.Y;
  }
}

TEST_F(LineEditing, DragsALineAndAGuide) {
  TPDFLine& L = Put(std::make_unique<TPDFLine>(100, 100, 200, 150));
  Drag({200, 150}, {220, 140});
  EXPECT_EQ((std::array{L.X1, L.Y1, L.X2, L.Y2}), (std::array{100, 100, 220, 140}));
  Area.Selection.clear();
  // A guide is grabbed far along the page and moves across it only.
  TPDFGuide& G = Put(std::make_unique<TPDFGuide>(0, 300, 0, 0));
  Drag({400, 301}, {10, 280});
  EXPECT_EQ(G.X1, 0);
  EXPECT_EQ(G.Y1, 279);
  EXPECT_EQ(G.Y2, 65536 - 21);
}

TEST_F(LineEditing, SelectedGuideLooksTheSame) {
  Put(std::make_unique<TPDFGuide>(0, 100, 0, 0));
  TPDFGuide& V = Put(std::make_unique<TPDFGuide>(60, 0, 0, 0));
  V.SetOrientation(1);
  for (bool Highlight : {true, false}) {
    Area.ShowHighlight = Highlight;
    Control.Clear();
    Area.Paint();
    const std::vector<std::string> Plain = Control.Lines();
    Area.Selection = {0, 1};
    Control.Clear();
    Area.Paint();
    EXPECT_EQ(Control.Lines(), Plain);
    Area.Selection.clear();
  }
}

}  // namespace
}  // namespace ornivel
