/*
 * Checks the Qt canvas and bitmap pixel by pixel. It covers where rectangles, lines, ellipses,
 * polygons and Bézier curves put their edges, and how dotted, wide and inverting pens behave. It
 * also covers how bitmaps are drawn with a key colour, stretched, copied and resized, and where
 * text lands and how wide it measures. Picture turns an area into rows of characters, so most
 * expectations read as small drawings.
 */
#include "qt_canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "recording_canvas.h"

namespace ornivel {
namespace {

// TColor keeps red in its low byte and blue in its third, the reverse of Qt's 0xRRGGBB order. Key
// sets only the top byte, so it is neither black nor any colour Picture names.
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Key = 0xFF000000;

// The pixels of a canvas area as text rows: '.' white, '#' black, 'r' red,
// 'b' blue, '?' anything else.
std::vector<std::string> Picture(const TQtCanvas& Canvas, int Width, int Height) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < Height; ++Y) {
    std::string Row;
    for (int X = 0; X < Width; ++X) {
      // Any value outside the four named colours becomes '?', including Key with its top byte;
      // this is how the tests see unexpected pixels.
      switch (Canvas.Pixel(X, Y)) {
        case clWhite:
          Row += '.';
          break;
        case clBlack:
          Row += '#';
          break;
        case Red:
          Row += 'r';
          break;
        case Blue:
          Row += 'b';
          break;
        default:
          Row += '?';
      }
    }
    Rows.push_back(Row);
  }
  return Rows;
}

using TRows = std::vector<std::string>;

class QtCanvas : public testing::Test {
 protected:
  TQtCanvas Canvas{12, 12};

  void PenAndBrush(TPenStyle PenStyle, TBrushStyle BrushStyle) {
    Canvas.Pen = {clBlack, 1, PenStyle, TPenMode::pmCopy};
    Canvas.Brush = {Red, BrushStyle};
  }

  // A background where every pixel differs from its neighbours, so that any
  // change shows.
  void Scribble() {
    for (int Y = 0; Y < Canvas.Height(); ++Y) {
      for (int X = 0; X < Canvas.Width(); ++X) {
        // Red and green step by 20 per pixel and reach at most 220 on a 12 by 12 canvas, so no two
        // pixels match and none wraps.
        Canvas.Image().setPixel(X, Y,
                                ColorToPixel(RGB(std::uint8_t(X * 20), std::uint8_t(Y * 20), 77)));
      }
    }
  }
};

TEST_F(QtCanvas, RectangleLeavesOutRightAndBottomEdge) {
  struct TCase {
    TPenStyle Pen;
    TBrushStyle Brush;
    TRows Expected;
  };
  // The box (1, 1, 5, 5) covers columns and rows 1 to 4. The dotted outline alternates going
  // clockwise from the top-left: (1, 1) on, (2, 1) off, (3, 1) on, (4, 1) off, (4, 2) on, and so
  // on round to (1, 2) off.
  const TCase Cases[] = {
      {TPenStyle::psSolid,
       TBrushStyle::bsSolid,
       {"......", ".####.", ".#rr#.", ".#rr#.", ".####.", "......"}},
      {TPenStyle::psClear,
       TBrushStyle::bsSolid,
       {"......", ".rrrr.", ".rrrr.", ".rrrr.", ".rrrr.", "......"}},
      {TPenStyle::psSolid,
       TBrushStyle::bsClear,
       {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}},
      {TPenStyle::psDot,
       TBrushStyle::bsClear,
       {"......", ".#.#..", "....#.", ".#....", "..#.#.", "......"}},
  };
  for (const TCase& Case : Cases) {
    TQtCanvas Fresh(6, 6);
    Fresh.Pen = {clBlack, 1, Case.Pen, TPenMode::pmCopy};
    Fresh.Brush = {Red, Case.Brush};
    Fresh.Rectangle(1, 1, 5, 5);
    EXPECT_EQ(Picture(Fresh, 6, 6), Case.Expected) << int(Case.Pen) << '/' << int(Case.Brush);
  }
}

TEST_F(QtCanvas, RectangleWithReversedCornersDrawsTheSameBox) {
  PenAndBrush(TPenStyle::psSolid, TBrushStyle::bsSolid);
  Canvas.Rectangle(5, 5, 1, 1);
  TQtCanvas Ordered(12, 12);
  Ordered.Pen = Canvas.Pen;
  Ordered.Brush = Canvas.Brush;
  Ordered.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(Picture(Canvas, 12, 12), Picture(Ordered, 12, 12));
}

TEST_F(QtCanvas, HandleOfEightByEightPixels) {
  // A selection handle: (x - 4, y - 4) to (x + 4, y + 4) around (5, 5).
  Canvas.Pen = {clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  Canvas.Brush = {Blue, TBrushStyle::bsSolid};
  // The box's right and bottom edges are left out, so 1 to 9 gives eight pixels across, rows and
  // columns 1 to 8.
  Canvas.Rectangle(1, 1, 9, 9);
  const TRows Expected = {"..........", ".########.", ".#bbbbbb#.", ".#bbbbbb#.", ".#bbbbbb#.",
                          ".#bbbbbb#.", ".#bbbbbb#.", ".#bbbbbb#.", ".########.", ".........."};
  EXPECT_EQ(Picture(Canvas, 10, 10), Expected);
}

TEST_F(QtCanvas, FillRectAndFrameRectUseOnlyTheBrush) {
  // The wide blue inverting pen must have no effect. FillRect covers columns 1 to 3 and rows 1 to
  // 2, and FrameRect draws a one-pixel brush border on columns 5 to 8 and rows 1 to 4.
  Canvas.Pen = {Blue, 3, TPenStyle::psSolid, TPenMode::pmNot};
  Canvas.Brush = {Red, TBrushStyle::bsSolid};
  Canvas.FillRect({1, 1, 4, 3});
  Canvas.FrameRect({5, 1, 9, 5});
  const TRows Expected = {"..........", ".rrr.rrrr.", ".rrr.r..r.",
                          ".....r..r.", ".....rrrr.", ".........."};
  EXPECT_EQ(Picture(Canvas, 10, 6), Expected);
}

TEST_F(QtCanvas, HollowBrushAndEmptyRectsDrawNothing) {
  const TRows Blank(8, std::string(8, '.'));
  Canvas.Brush = {Red, TBrushStyle::bsClear};
  Canvas.FillRect({1, 1, 6, 6});
  Canvas.FrameRect({1, 1, 6, 6});
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  // From FillRect and FrameRect, reversed and zero-width rectangles draw nothing; Rectangle
  // instead puts reversed corners in order. A zero-width Rectangle with no pen leaves nothing
  // either.
  Canvas.FillRect({6, 6, 1, 1});
  Canvas.FillRect({2, 2, 2, 7});
  Canvas.FrameRect({6, 1, 1, 6});
  Canvas.Pen.Style = TPenStyle::psClear;
  Canvas.Rectangle(3, 3, 3, 6);
  EXPECT_EQ(Picture(Canvas, 8, 8), Blank);
}

TEST_F(QtCanvas, PolylineLeavesOutItsLastPixel) {
  struct TCase {
    std::vector<TPoint> Points;
    TRows Expected;
  };
  // Each line stops one pixel short of its last point whichever way it runs. A bend keeps its
  // corner pixel because the next segment starts there, and a line from a point to itself draws
  // nothing.
  const TCase Cases[] = {
      {{{0, 0}, {4, 0}}, {"####.", ".....", ".....", ".....", "....."}},
      {{{4, 0}, {0, 0}}, {".####", ".....", ".....", ".....", "....."}},
      {{{1, 0}, {1, 4}}, {".#...", ".#...", ".#...", ".#...", "....."}},
      {{{0, 0}, {4, 4}}, {"#....", ".#...", "..#..", "...#.", "....."}},
      {{{0, 0}, {3, 0}, {3, 3}}, {"####.", "...#.", "...#.", ".....", "....."}},
      {{{2, 2}, {2, 2}}, {".....", ".....", ".....", ".....", "....."}},
  };
  for (const TCase& Case : Cases) {
    TQtCanvas Fresh(5, 5);
    Fresh.Polyline(Case.Points);
    EXPECT_EQ(Picture(Fresh, 5, 5), Case.Expected) << Case.Points.back().X;
  }
}

TEST_F(QtCanvas, PenWidthZeroDrawsOnePixel) {
  // Width 0 draws as a one-pixel line, with the same end pixel left out.
  Canvas.Pen.Width = 0;
  const std::vector<TPoint> Line = {{0, 1}, {4, 1}};
  Canvas.Polyline(Line);
  EXPECT_EQ(Picture(Canvas, 5, 3), (TRows{".....", "####.", "....."}));
}

TEST_F(QtCanvas, DottedPenRunsOnAcrossSegments) {
  Canvas.Pen.Style = TPenStyle::psDot;
  const std::vector<TPoint> Line = {{0, 0}, {3, 0}, {3, 4}};
  Canvas.Polyline(Line);
  // The dots do not restart at the corner. (3, 0) stays blank because (2, 0) was a dot; then (3,
  // 1) and (3, 3) are dots, and (3, 4) is left out as the end.
  EXPECT_EQ(Picture(Canvas, 5, 5), (TRows{"#.#..", "...#.", ".....", "...#.", "....."}));
}

TEST_F(QtCanvas, WideDottedPenDrawsSolid) {
  Canvas.Pen = {clBlack, 3, TPenStyle::psDot, TPenMode::pmCopy};
  const std::vector<TPoint> Line = {{2, 3}, {9, 3}};
  Canvas.Polyline(Line);
  // At width 3 the line is solid over rows 2 to 4 and reaches its end point at x = 9. Rows 1 and 5
  // stay white, so the stroke is exactly three pixels thick.
  for (int X = 2; X <= 9; ++X) {
    for (int Y = 2; Y <= 4; ++Y) EXPECT_EQ(Canvas.Pixel(X, Y), clBlack) << X << ',' << Y;
  }
  EXPECT_EQ(Canvas.Pixel(5, 1), clWhite);
  EXPECT_EQ(Canvas.Pixel(5, 5), clWhite);
}

// Every figure drawn twice in invert mode leaves the surface exactly as it
// was, and drawn once it changes it.
TEST_F(QtCanvas, InvertModeIsReversible) {
  const std::vector<TPoint> Zigzag = {{1, 1}, {10, 3}, {2, 9}, {10, 10}};
  const std::vector<TPoint> Curve = {{1, 10}, {1, 1}, {10, 1}, {10, 10}};
  // Several figures change the brush style or pen width inside their lambda, which is why pen and
  // brush are set again before each drawing.
  const std::vector<std::pair<const char*, std::function<void(TCanvas&)>>> Figures = {
      {"dotted rectangle", [](TCanvas& C) { C.Rectangle(1, 2, 10, 9); }},
      {"filled rectangle",
       [](TCanvas& C) {
         C.Brush.Style = TBrushStyle::bsSolid;
         C.Rectangle(1, 2, 10, 9);
       }},
      {"polyline", [&](TCanvas& C) { C.Polyline(Zigzag); }},
      {"bezier", [&](TCanvas& C) { C.PolyBezier(Curve); }},
      {"filled polygon",
       [&](TCanvas& C) {
         C.Brush.Style = TBrushStyle::bsSolid;
         C.Polygon(Zigzag);
       }},
      {"filled ellipse",
       [](TCanvas& C) {
         C.Brush.Style = TBrushStyle::bsSolid;
         C.Ellipse(1, 1, 11, 8);
       }},
      {"wide line",
       [&](TCanvas& C) {
         C.Pen.Width = 3;
         C.Polyline(Zigzag);
       }},
  };
  for (const auto& [Name, Draw] : Figures) {
    Scribble();
    const QImage Before = Canvas.Image().copy();
    Canvas.Pen = {clBlack, 1, TPenStyle::psDot, TPenMode::pmNot};
    Canvas.Brush = {Red, TBrushStyle::bsClear};
    Draw(Canvas);
    EXPECT_NE(Canvas.Image(), Before) << Name;
    Canvas.Pen = {clBlack, 1, TPenStyle::psDot, TPenMode::pmNot};
    Canvas.Brush = {Red, TBrushStyle::bsClear};
    Draw(Canvas);
    EXPECT_EQ(Canvas.Image(), Before) << Name;
  }
}

TEST_F(QtCanvas, InvertModeInvertsTheDotsAndLeavesTheGaps) {
  Scribble();
  const TColor Dot = Canvas.Pixel(1, 2);
  const TColor Gap = Canvas.Pixel(2, 2);
  Canvas.Pen = {Red, 1, TPenStyle::psDot, TPenMode::pmNot};
  Canvas.Brush.Style = TBrushStyle::bsClear;
  Canvas.Rectangle(1, 2, 10, 9);
  // The pen is red, yet the dot is the old colour with all three colour bytes flipped, so pmNot
  // ignores the pen colour. (1, 2) is the rectangle's first dot and (2, 2) its first gap.
  EXPECT_EQ(Canvas.Pixel(1, 2), Dot ^ 0xFFFFFF);
  EXPECT_EQ(Canvas.Pixel(2, 2), Gap);
}

TEST_F(QtCanvas, EllipseLiesInsideItsBox) {
  PenAndBrush(TPenStyle::psSolid, TBrushStyle::bsSolid);
  Canvas.Ellipse(1, 2, 11, 9);
  int Left = 99, Top = 99, Right = -1, Bottom = -1;
  for (int Y = 0; Y < 12; ++Y) {
    for (int X = 0; X < 12; ++X) {
      if (Canvas.Pixel(X, Y) == clWhite) continue;
      Left = std::min(Left, X);
      Top = std::min(Top, Y);
      Right = std::max(Right, X);
      Bottom = std::max(Bottom, Y);
    }
  }
  EXPECT_EQ(Left, 1);
  EXPECT_EQ(Top, 2);
  // The box (1, 2, 11, 9) leaves out its right and bottom edges, so the ellipse reaches columns 1
  // to 10 and rows 2 to 8.
  EXPECT_EQ(Right, 10);
  EXPECT_EQ(Bottom, 8);
  EXPECT_EQ(Canvas.Pixel(5, 5), Red);      // inside: the brush
  EXPECT_EQ(Canvas.Pixel(1, 5), clBlack);  // on the edge: the pen
  EXPECT_EQ(Canvas.Pixel(1, 2), clWhite);  // the box's corner is outside
}

TEST_F(QtCanvas, EllipseWithoutPenIsFilledToItsEdge) {
  PenAndBrush(TPenStyle::psClear, TBrushStyle::bsSolid);
  Canvas.Ellipse(1, 2, 11, 9);
  // Without a pen the fill still reaches columns 1 and 10, but not column 11 or row 9: the same
  // bounds as with a pen.
  EXPECT_EQ(Canvas.Pixel(1, 5), Red);
  EXPECT_EQ(Canvas.Pixel(10, 5), Red);
  EXPECT_EQ(Canvas.Pixel(11, 5), clWhite);
  EXPECT_EQ(Canvas.Pixel(5, 9), clWhite);
}

TEST_F(QtCanvas, PolygonFillAndOutline) {
  const std::vector<TPoint> Square = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  struct TCase {
    TPenStyle Pen;
    TRows Expected;
  };
  // The outline runs through the corner points; the fill alone stops short
  // of the right and bottom edge.
  const TCase Cases[] = {
      {TPenStyle::psSolid,
       {".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}},
      {TPenStyle::psClear,
       {".......", ".rrrr..", ".rrrr..", ".rrrr..", ".rrrr..", ".......", "......."}},
  };
  for (const TCase& Case : Cases) {
    TQtCanvas Fresh(7, 7);
    Fresh.Pen.Style = Case.Pen;
    Fresh.Brush = {Red, TBrushStyle::bsSolid};
    Fresh.Polygon(Square);
    EXPECT_EQ(Picture(Fresh, 7, 7), Case.Expected) << int(Case.Pen);
  }
}

TEST_F(QtCanvas, PolyBezierFollowsTheCurveAndLeavesOutTheEnd) {
  const std::vector<TPoint> Straight = {{0, 1}, {2, 1}, {4, 1}, {6, 1}};
  Canvas.PolyBezier(Straight);
  // The four points on row 1 make a straight curve from x 0 to 6: pixels 0 to 5 are set and the
  // end point 6 is left out.
  EXPECT_EQ(Picture(Canvas, 7, 3), (TRows{".......", "######.", "......."}));

  TQtCanvas Bent(12, 12);
  const std::vector<TPoint> Arch = {{1, 10}, {1, 1}, {10, 1}, {10, 10}};
  Bent.PolyBezier(Arch);
  EXPECT_EQ(Bent.Pixel(1, 10), clBlack);
  EXPECT_EQ(Bent.Pixel(10, 10), clWhite);
  // At t = 0.5 the x of the curve is (1 + 3 + 30 + 10) / 8 = 5.5, so the top of the arch falls in
  // column 5.
  EXPECT_EQ(Bent.Pixel(5, 3), clBlack);  // the top of the arch, at y = 10 - 0.75 * 9
  EXPECT_EQ(Bent.Pixel(5, 1), clWhite);  // the control points are not reached
}

TEST_F(QtCanvas, PolyBezierWithAnIncompleteCurveDrawsNothing) {
  // Five points are one curve plus a leftover point, and three points are not even one curve.
  // Either count makes the whole call draw nothing, even the complete first curve.
  const std::vector<TPoint> Five = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}};
  Canvas.PolyBezier(Five);
  Canvas.PolyBezier(std::span(Five).first(3));
  EXPECT_EQ(Picture(Canvas, 10, 1), TRows{".........."});
}

TEST_F(QtCanvas, FiguresFarOutsideAreClipped) {
  // Endpoints near the int limits still give the whole visible part of row 3.
  const std::vector<TPoint> Long = {{-2000000000, 3}, {2000000000, 3}};
  Canvas.Polyline(Long);
  for (int X = 0; X < 12; ++X) EXPECT_EQ(Canvas.Pixel(X, 3), clBlack);
  Canvas.Brush = {Red, TBrushStyle::bsSolid};
  Canvas.Rectangle(-1000000, 5, 1000000, 7);
  // The box reaches past both sides and covers only rows 5 and 6. Both rows are its top and bottom
  // pen edges, with no row left for the brush.
  EXPECT_EQ(Canvas.Pixel(0, 5), clBlack);
  EXPECT_EQ(Canvas.Pixel(11, 6), clBlack);
}

// The pixels Qt's own fill of a wide pen's stroke sets on an image of the
// canvas's size: round ends and joins, centred on the pixel centres.
QImage QtStroke(QSize Size, const std::vector<TPoint>& Points, int Width) {
  QImage Image(Size, QImage::Format_ARGB32);
  Image.fill(0xFFFFFFFF);
  QPainterPath Path;
  // Adding 0.5 puts each point at its pixel's centre. With antialiasing off and Source
  // composition, every covered pixel becomes plain opaque black over the white fill.
  Path.moveTo(Points[0].X + 0.5, Points[0].Y + 0.5);
  for (std::size_t i = 1; i < Points.size(); ++i) Path.lineTo(Points[i].X + 0.5, Points[i].Y + 0.5);
  QPainterPathStroker Stroker;
  Stroker.setWidth(Width);
  Stroker.setCapStyle(Qt::RoundCap);
  Stroker.setJoinStyle(Qt::RoundJoin);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.fillPath(Stroker.createStroke(Path), QColor(Qt::black));
  return Image;
}

// Wide pens draw their pixels from a cache of earlier strokes: the first
// drawing, every later one, and one after other figures or on a surface of
// another size set exactly the pixels of Qt's own fill.
TEST(QtCanvasWidePens, SetThePixelsOfTheStrokesFillEveryTime) {
  const struct {
    const char* What;
    std::vector<TPoint> Points;
    int Width;
  } Cases[] = {
      {"level", {{3, 10}, {50, 10}}, 3},
      {"steep", {{20, 2}, {23, 45}}, 6},
      {"slanting, even width", {{2, 40}, {61, 5}}, 4},
      {"one point", {{30, 30}, {30, 30}}, 9},
      {"short dash", {{10, 20}, {11, 21}}, 3},
      {"zigzag", {{1, 1}, {40, 12}, {5, 30}, {60, 44}}, 5},
      {"half outside", {{-30, -20}, {20, 25}, {90, 25}}, 7},
      {"far outside", {{-2000000000, 12}, {2000000000, 13}}, 3},
  };
  // The second size swaps width and height, so each case is drawn again on a new canvas of another
  // shape. Round 1 repeats every stroke after all the others.
  const QSize Sizes[] = {{64, 48}, {48, 64}};
  for (const QSize Size : Sizes) {
    TQtCanvas Canvas(Size.width(), Size.height());
    Canvas.Pen = {clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    for (int Round = 0; Round < 2; ++Round) {
      for (const auto& C : Cases) {
        Canvas.Brush = {clWhite, TBrushStyle::bsSolid};
        Canvas.FillRect({0, 0, Size.width(), Size.height()});
        Canvas.Pen.Width = C.Width;
        Canvas.Polyline(C.Points);
        EXPECT_TRUE(Canvas.Image() == QtStroke(Size, C.Points, C.Width))
            << C.What << ", round " << Round << ", " << Size.width() << " x " << Size.height();
      }
    }
  }
}

class QtCanvasBitmaps : public QtCanvas {
 protected:
  // 2 by 2: black, key / key, blue.
  TQtBitmap Sprite{2, 2};

  void SetUp() override {
    Sprite.SetPixel(0, 0, clBlack);
    Sprite.SetPixel(1, 0, Key);
    Sprite.SetPixel(0, 1, Key);
    Sprite.SetPixel(1, 1, Blue);
    Sprite.TransparentColor = Key;
    // The background is filled red, so key pixels left out show as 'r' and white parts of a drawn
    // bitmap show as '.'.
    Canvas.Brush = {Red, TBrushStyle::bsSolid};
    Canvas.FillRect({0, 0, 12, 12});
  }
};

TEST_F(QtCanvasBitmaps, DrawLeavesOutTheKeyColour) {
  Sprite.Transparent = true;
  Canvas.Draw(1, 1, Sprite);
  // The sprite placed at (1, 1) covers (1, 1) to (2, 2): its black and blue pixels show, and its
  // two key pixels leave the red.
  EXPECT_EQ(Picture(Canvas, 4, 4), (TRows{"rrrr", "r#rr", "rrbr", "rrrr"}));
}

TEST_F(QtCanvasBitmaps, DrawWithoutTransparencyCopiesEveryPixel) {
  Canvas.Draw(1, 1, Sprite);
  EXPECT_EQ(Canvas.Pixel(2, 1), Key);
  EXPECT_EQ(Canvas.Pixel(1, 2), Key);
  EXPECT_EQ(Canvas.Pixel(2, 2), Blue);
}

TEST_F(QtCanvasBitmaps, StretchDrawScalesAndLeavesOutTheKeyColour) {
  Sprite.Transparent = true;
  Canvas.StretchDraw({1, 1, 5, 5}, Sprite);
  // The box (1, 1, 5, 5) is four by four, so each sprite pixel becomes a 2 by 2 block: black at
  // columns and rows 1 to 2, blue at 3 to 4.
  EXPECT_EQ(Picture(Canvas, 6, 6),
            (TRows{"rrrrrr", "r##rrr", "r##rrr", "rrrbbr", "rrrbbr", "rrrrrr"}));
  Canvas.StretchDraw({8, 8, 6, 6}, Sprite);  // reversed: nothing
  EXPECT_EQ(Canvas.Pixel(7, 7), Red);
}

TEST_F(QtCanvasBitmaps, KeyComparesAllFourBytes) {
  // Plain black is not the key $FF000000, and a key of plain black does not
  // hide the key pixels.
  Sprite.Transparent = true;
  Sprite.TransparentColor = clBlack;
  Canvas.Draw(1, 1, Sprite);
  // Black at (1, 1) is now hidden and shows red. The two key pixels are drawn and, matching no
  // named colour, show as '?'.
  EXPECT_EQ(Picture(Canvas, 4, 4), (TRows{"rrrr", "rr?r", "r?br", "rrrr"}));
}

TEST_F(QtCanvasBitmaps, DrawReadsAnyBitmapThroughItsPixels) {
  // Only the first two columns are set. The third comes through as white over the red, so Draw
  // copies every pixel the 3 by 2 bitmap reports.
  TRecordingBitmap Other(3, 2);
  for (int Y = 0; Y < 2; ++Y) {
    for (int X = 0; X < 2; ++X) Other.SetPixel(X, Y, Blue);
  }
  Canvas.Draw(0, 0, Other);
  EXPECT_EQ(Picture(Canvas, 4, 3), (TRows{"bb.r", "bb.r", "rrrr"}));
}

TEST_F(QtCanvasBitmaps, CreateBitmapMakesAWhiteQtBitmap) {
  std::unique_ptr<TBitmap> Made = Canvas.CreateBitmap(3, 2);
  ASSERT_NE(dynamic_cast<TQtBitmap*>(Made.get()), nullptr);
  EXPECT_EQ(Made->Width(), 3);
  EXPECT_EQ(Made->Height(), 2);
  EXPECT_EQ(Made->Pixel(2, 1), clWhite);
}

TEST_F(QtCanvasBitmaps, CopyToTakesTheSourceArea) {
  Canvas.Brush = {Blue, TBrushStyle::bsSolid};
  Canvas.FillRect({10, 10, 12, 12});
  TQtBitmap Copy(4, 4);
  // The area (9, 9, 13, 13) reaches one pixel past the 12 by 12 canvas on the right and bottom.
  // Within the canvas, red from SetUp sits at 9 and blue at 10 to 11.
  Canvas.CopyTo(Copy, {9, 9, 13, 13});
  // Pixels from outside the canvas leave the bitmap white.
  const TColor Expected[4][4] = {{Red, Red, Red, clWhite},
                                 {Red, Blue, Blue, clWhite},
                                 {Red, Blue, Blue, clWhite},
                                 {clWhite, clWhite, clWhite, clWhite}};
  for (int Y = 0; Y < 4; ++Y) {
    for (int X = 0; X < 4; ++X) EXPECT_EQ(Copy.Pixel(X, Y), Expected[Y][X]) << X << ',' << Y;
  }
}

TEST(QtBitmap, SizeAndPixelRange) {
  TQtBitmap Bitmap(3, 2);
  EXPECT_EQ(Bitmap.Pixel(2, 1), clWhite);
  // Pixel and SetPixel accept only 0 to Width - 1 and 0 to Height - 1, and throw ERangeError
  // outside that range.
  EXPECT_THROW(Bitmap.Pixel(3, 0), ERangeError);
  EXPECT_THROW(Bitmap.Pixel(0, -1), ERangeError);
  EXPECT_THROW(Bitmap.SetPixel(0, 2, clBlack), ERangeError);
  Bitmap.SetPixel(1, 1, clBlack);
  // SetSize clears to white: the black pixel set at (1, 1) is gone, and the canvas follows the new
  // size.
  Bitmap.SetSize(5, 4);
  EXPECT_EQ(Bitmap.Width(), 5);
  EXPECT_EQ(Bitmap.Height(), 4);
  EXPECT_EQ(Bitmap.Pixel(1, 1), clWhite);
  EXPECT_EQ(Bitmap.Canvas().Width(), 5);
  Bitmap.SetSize(0, 0);
  EXPECT_EQ(Bitmap.Width(), 0);
  Bitmap.Canvas().FillRect({0, 0, 5, 5});  // nothing to draw on, no harm
  EXPECT_THROW(Bitmap.SetSize(-1, 4), ERangeError);
}

TEST(QtBitmap, ResizingWithinItsMemoryKeepsItAndLeavesCopiesAlone) {
  TQtBitmap Bitmap(40, 30);
  // Memory is the address of the 40 by 30 buffer; each later size of up to 1200 pixels must reuse
  // it.
  const uchar* const Memory = Bitmap.Image().constBits();
  for (const auto& [W, H] : {std::pair{40, 25}, {30, 30}, {40, 30}}) {
    Bitmap.Canvas().Brush = {Red, TBrushStyle::bsSolid};
    Bitmap.Canvas().FillRect({0, 0, 40, 30});
    Bitmap.SetSize(W, H);
    EXPECT_EQ(Bitmap.Image().constBits(), Memory) << W << 'x' << H;
    EXPECT_EQ(Bitmap.Width(), W);
    // Rows are packed at four bytes per pixel of the new width, not spaced by the old width of 40.
    // The red fill before each resize shows that resizing turns every pixel white.
    EXPECT_EQ(Bitmap.Image().bytesPerLine(), 4 * W);
    EXPECT_EQ(Bitmap.Pixel(W - 1, H - 1), clWhite);
  }
  // A copy of the picture keeps its pixels through a resize and a fill.
  Bitmap.Canvas().FillRect({0, 0, 40, 30});
  // Copying a QImage shares its pixels, so the resize and black fill that follow must leave Copy
  // red at both corners.
  const QImage Copy = Bitmap.Image();
  Bitmap.SetSize(40, 28);
  Bitmap.Canvas().Brush = {clBlack, TBrushStyle::bsSolid};
  Bitmap.Canvas().FillRect({0, 0, 40, 28});
  EXPECT_EQ(Copy.pixel(39, 29), ColorToPixel(Red));
  EXPECT_EQ(Copy.pixel(0, 0), ColorToPixel(Red));
  EXPECT_EQ(Bitmap.Pixel(0, 0), clBlack);
  // Far smaller and far larger sizes are served too.
  for (const auto& [W, H] : {std::pair{3, 2}, {90, 70}}) {
    Bitmap.SetSize(W, H);
    EXPECT_EQ(Bitmap.Height(), H);
    EXPECT_EQ(Bitmap.Pixel(W - 1, H - 1), clWhite);
  }
}

TEST(QtBitmap, CanvasStateSurvivesResize) {
  TQtBitmap Bitmap(2, 2);
  Bitmap.Canvas().Brush = {Red, TBrushStyle::bsSolid};
  // The brush set before SetSize is still red afterwards, so resizing keeps the canvas's brush.
  Bitmap.SetSize(3, 3);
  Bitmap.Canvas().FillRect({0, 0, 3, 3});
  EXPECT_EQ(Bitmap.Pixel(2, 2), Red);
}

TEST(QtBitmap, ColourValuesRoundTrip) {
  TQtBitmap Bitmap(1, 1);
  // The values include Key and one with 0x80 in the top byte, so all four bytes must survive both
  // SetPixel and a brush fill.
  for (TColor Color : {TColor(0), clWhite, Key, TColor(0x00123456), TColor(0x80123456)}) {
    Bitmap.SetPixel(0, 0, Color);
    EXPECT_EQ(Bitmap.Pixel(0, 0), Color);
    // Through the painter too, for the fills.
    Bitmap.Canvas().Brush = {Color, TBrushStyle::bsSolid};
    Bitmap.Canvas().FillRect({0, 0, 1, 1});
    EXPECT_EQ(Bitmap.Pixel(0, 0), Color) << std::hex << Color;
  }
}

TEST(QtBitmap, MakerForTheEngine) {
  BitmapMaker = nullptr;
  // With no maker installed, NewBitmap throws std::logic_error. The maker is set back to null at
  // the end, so later tests start without it.
  EXPECT_THROW(NewBitmap(2, 2), std::logic_error);
  BitmapMaker = NewQtBitmap;
  const auto Bitmap = NewBitmap(4, 3);
  EXPECT_NE(dynamic_cast<TQtBitmap*>(Bitmap.get()), nullptr);
  EXPECT_EQ(Bitmap->Width(), 4);
  BitmapMaker = nullptr;
}

TEST(QtCanvasOverImage, DrawsIntoTheGivenImageOfAnyFormat) {
  QImage Front(6, 6, QImage::Format_RGB32);
  Front.fill(Qt::white);
  // The canvas draws into Front itself, a Format_RGB32 image owned by the caller. FillRect (1, 1,
  // 3, 3) sets columns and rows 1 to 2, so (3, 3) stays white.
  TQtCanvas Canvas(Front);
  Canvas.Brush = {Red, TBrushStyle::bsSolid};
  Canvas.FillRect({1, 1, 3, 3});
  EXPECT_EQ(Front.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(Front.pixel(3, 3), qRgb(255, 255, 255));

  // The owner replaces the image, as a window does when it is resized.
  Front = QImage(9, 4, QImage::Format_RGB32);
  Front.fill(Qt::black);
  // After the assignment the canvas reports 9 by 4, so it reads whatever image Front holds now
  // rather than the one it was made with.
  EXPECT_EQ(Canvas.Width(), 9);
  EXPECT_EQ(Canvas.Height(), 4);
  Canvas.FillRect({8, 3, 9, 4});
  EXPECT_EQ(Front.pixel(8, 3), qRgb(255, 0, 0));
  EXPECT_EQ(Canvas.Pixel(7, 3), clBlack);
}

class QtCanvasText : public testing::Test {
 protected:
  TQtCanvas Canvas{120, 60};

  // The box of the pixels that are not white; empty when there are none.
  QRect Ink() const {
    QRect Box;
    for (int Y = 0; Y < Canvas.Height(); ++Y) {
      for (int X = 0; X < Canvas.Width(); ++X) {
        if (Canvas.Pixel(X, Y) != clWhite) Box |= QRect(X, Y, 1, 1);
      }
    }
    return Box;
  }
};

TEST_F(QtCanvasText, TextLiesInItsCellBelowTheGivenTop) {
  struct TCase {
    const char* Face;
    const char* Text;
  };
  // "\xC9" is E acute, which reaches to the top of the cell in every face;
  // "g" reaches below the baseline.
  const TCase Cases[] = {{"Arial", "\xC9g"},
                         {"Times New Roman", "\xC9g"},
                         {"Courier New", "\xC9g"},
                         {"Symbol", "\x44\x67"},
                         {"Wingdings", "\x48\x6C"}};
  // Each face gets a cleared canvas and red text at font height -24, and the bounds below are
  // stated relative to the measured height.
  for (const TCase& Case : Cases) {
    Canvas.Brush = {clWhite, TBrushStyle::bsSolid};
    Canvas.FillRect({0, 0, 120, 60});
    Canvas.Font = {Case.Face, -24, false, false, false, Red};
    const int Height = Canvas.TextHeight(Case.Text);
    const int Width = Canvas.TextWidth(Case.Text);
    // 24 points at 96 pixels per inch, as near as whole-pixel ems come.
    EXPECT_NEAR(Height, 32, 1) << Case.Face;
    Canvas.TextOut(10, 20, Case.Text);
    const QRect Box = Ink();
    ASSERT_FALSE(Box.isEmpty()) << Case.Face;
    // The ink must start at or below the given top, within the top third of the cell, and end
    // above the cell's bottom. It may start one pixel left of X and end up to an eighth of the
    // height past the measured width.
    EXPECT_GE(Box.top(), 20) << Case.Face;
    EXPECT_LT(Box.top(), 20 + Height / 3) << Case.Face;
    EXPECT_LT(Box.bottom(), 20 + Height) << Case.Face;
    EXPECT_GE(Box.left(), 9) << Case.Face;
    EXPECT_LE(Box.right(), 10 + Width + Height / 8) << Case.Face;  // a little overhang
  }
}

TEST_F(QtCanvasText, TextHasNoBackground) {
  Canvas.Brush = {Blue, TBrushStyle::bsSolid};
  // A blue solid brush is set before TextOut. No pixel may turn blue, and the cell's top-left
  // pixel (0, 0) must stay white.
  Canvas.Font = {"Arial", 12, false, false, false, clBlack};
  Canvas.TextOut(0, 0, "Il");
  EXPECT_EQ(Canvas.Pixel(0, 0), clWhite);
  for (int Y = 0; Y < Canvas.Height(); ++Y) {
    for (int X = 0; X < Canvas.Width(); ++X) ASSERT_NE(Canvas.Pixel(X, Y), Blue);
  }
}

TEST_F(QtCanvasText, TextWidthAndHeight) {
  Canvas.Font = {"Courier New", 15, false, false, false, clBlack};
  // 15 points are a 20-pixel em; Courier's characters are 0.6 em wide.
  EXPECT_EQ(Canvas.TextWidth("abcde"), 5 * Canvas.TextWidth("a"));
  EXPECT_EQ(Canvas.TextWidth("a"), 12);
  EXPECT_EQ(Canvas.TextWidth(""), 0);
  EXPECT_GE(Canvas.TextHeight("a"), 20);
  Canvas.Font.Name = "Arial";
  EXPECT_LT(Canvas.TextWidth("iiii"), Canvas.TextWidth("WWWW"));
  // Code page 1252 bytes are drawn as their characters: the euro sign has a
  // width, the code without a glyph in Symbol has none.
  EXPECT_GT(Canvas.TextWidth("\x80"), 0);
  Canvas.Font.Name = "Symbol";
  EXPECT_EQ(Canvas.TextWidth("\x7F"), 0);
}

}  // namespace
}  // namespace ornivel
