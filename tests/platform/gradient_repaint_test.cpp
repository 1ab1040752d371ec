// The work area keeps each gradient's screen bitmap between paints: after
// any change that alters how a gradient looks (each of its fields, the box,
// the zoom, the page size, undo and redo of each), the repaint shows on the
// Qt drawing surface exactly what a fresh work area paints.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gradient.h"
#include "ornivel_canvas.h"
#include "qt_canvas.h"
#include "rectangle.h"

namespace ornivel {
namespace {

// A work area on a screen of its own, painting double-buffered as the
// editor does.
struct TView {
  TQtCanvas Screen;
  TOrnivelCanvas Area;

  TView(std::int32_t Width, std::int32_t Height, std::int32_t PageWidth) : Screen(Width, Height) {
    Area.Width = Width;
    Area.Height = Height;
    Area.PageWidth = PageWidth;
    Area.ControlCanvas = &Screen;
    Area.DoubleBuffered = true;
    Area.Undoable = true;
  }
};

class GradientRepaint : public ::testing::Test {
 protected:
  TView Shown{300, 200, 432};
  TPDFRectangle* Box = nullptr;

  GradientRepaint() {
    BitmapMaker = &NewQtBitmap;
    auto R = std::make_unique<TPDFRectangle>(40, 30, 200, 150);
    R->Shadow = true;
    auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    G->Start = {false, RGB(0xFF, 0, 0), 0.1, 0.2, 0.05, 0};
    G->End = {true, RGB(0, 0x40, 0xFF), 0.8, 0.9, 0.4, 0};
    R->SetGradient(std::move(G));
    Box = static_cast<TPDFRectangle*>(&Shown.Area.Add(std::move(R)));
    Stored();
    Shown.Area.Selection.clear();
    Shown.Area.Paint();
  }
  TPDFGradient& Grad() { return *Box->Gradient; }
  // The state as the record keeps it (fractions to the record's precision),
  // which is what undo and redo bring back.
  void Stored() { Box->LoadFromString(Box->SaveToString()); }

  // What a new work area of the same size, page and object paints.
  QImage Fresh() {
    TView New(Shown.Area.Width, Shown.Area.Height, Shown.Area.PageWidth);
    New.Area.PageHeight = Shown.Area.PageHeight;
    New.Area.Add(Box->Clone());
    New.Area.Selection.clear();
    New.Area.Paint();
    return New.Screen.Image().copy(0, 0, Shown.Area.Width, Shown.Area.Height);
  }
  QImage Repainted() {
    Shown.Area.Selection.clear();
    Shown.Area.Paint();
    return Shown.Screen.Image().copy(0, 0, Shown.Area.Width, Shown.Area.Height);
  }
};

struct TChange {
  const char* Name;
  std::function<void(TPDFRectangle&, TPDFGradient&)> Make;
  bool Shows = true;  // the screen changes
};

const TChange Changes[] = {
    {"kind", [](TPDFRectangle&, TPDFGradient& G) { G.Kind = gkRadial; }},
    {"start x", [](TPDFRectangle&, TPDFGradient& G) { G.Start.X = 0.3; }},
    {"start y", [](TPDFRectangle&, TPDFGradient& G) { G.Start.Y = 0.6; }},
    {"end x", [](TPDFRectangle&, TPDFGradient& G) { G.End.X = 0.5; }},
    {"end y", [](TPDFRectangle&, TPDFGradient& G) { G.End.Y = 0.1; }},
    {"start colour", [](TPDFRectangle&, TPDFGradient& G) { G.Start.Colour = RGB(0, 0x80, 0); }},
    {"end colour", [](TPDFRectangle&, TPDFGradient& G) { G.End.Colour = RGB(0xFF, 0xFF, 0xFF); }},
    {"start extension", [](TPDFRectangle&, TPDFGradient& G) { G.Start.Extend = true; }},
    {"end extension", [](TPDFRectangle&, TPDFGradient& G) { G.End.Extend = false; }},
    {"start radius",
     [](TPDFRectangle&, TPDFGradient& G) {
       G.Kind = gkRadial;
       G.Start.Radius = 0.2;
     }},
    {"end radius",
     [](TPDFRectangle&, TPDFGradient& G) {
       G.Kind = gkRadial;
       G.End.Radius = 0.7;
     }},
    {"box moved by a pixel's fraction",
     [](TPDFRectangle& R, TPDFGradient&) {
       R.X1 += 1;
       R.X2 += 1;
     },
     false},
    {"box moved", [](TPDFRectangle& R, TPDFGradient&) { R.SetBounds({60, 50, 220, 170}); }},
    {"box resized", [](TPDFRectangle& R, TPDFGradient&) { R.SetBounds({40, 30, 120, 190}); }},
};

TEST_F(GradientRepaint, EachChangeRepaintsAsAFreshPaint) {
  for (const TChange& C : Changes) {
    SCOPED_TRACE(C.Name);
    const QImage Before = Repainted();
    ASSERT_EQ(Before, Fresh());
    Shown.Area.Selection = {0};
    Shown.Area.StartUndo();
    C.Make(*Box, Grad());
    Stored();
    Shown.Area.EndUndo();
    const QImage After = Repainted();
    if (C.Shows) {
      EXPECT_NE(After, Before);
    }
    EXPECT_EQ(After, Fresh());

    Shown.Area.Undo();
    EXPECT_EQ(Repainted(), Before);
    EXPECT_EQ(Repainted(), Fresh());
    Shown.Area.Redo();
    EXPECT_EQ(Repainted(), After);
    EXPECT_EQ(Repainted(), Fresh());
  }
}

// Changes in place, without a new gradient object.
TEST_F(GradientRepaint, ChangesOfTheSameGradientObject) {
  TPDFGradient* const Same = &Grad();
  for (const TChange& C : Changes) {
    SCOPED_TRACE(C.Name);
    const QImage Before = Repainted();
    C.Make(*Box, Grad());
    ASSERT_EQ(&Grad(), Same);
    const QImage After = Repainted();
    if (C.Shows) {
      EXPECT_NE(After, Before);
    }
    EXPECT_EQ(After, Fresh());
  }
}

TEST_F(GradientRepaint, ZoomAndPageSizeRepaintAsAFreshPaint) {
  struct TView {
    const char* Name;
    std::int32_t Width, Height, PageWidth;
  } const Views[] = {
      {"smaller window", 260, 180, 432},
      {"one pixel narrower", 259, 180, 432},
      {"wider page", 259, 180, 500},
      {"as at first", 300, 200, 432},
  };
  for (const TView& V : Views) {
    SCOPED_TRACE(V.Name);
    const QImage Before = Repainted();
    Shown.Area.Width = V.Width;
    Shown.Area.Height = V.Height;
    Shown.Area.PageWidth = V.PageWidth;
    Shown.Area.Resize();
    const QImage After = Repainted();
    EXPECT_NE(After, Before);
    EXPECT_EQ(After, Fresh());
  }
}

TEST_F(GradientRepaint, AnUnchangedRepaintLooksTheSame) {
  const QImage First = Repainted();
  EXPECT_EQ(Repainted(), First);
  EXPECT_EQ(First, Fresh());
}

}  // namespace
}  // namespace ornivel
