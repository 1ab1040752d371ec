// Wide pens' pixels against Qt's own stroke and fill of each figure: random
// lines, dashed lines, polylines and curves of every direction and width, on
// and across the edges of the surface, drawn one by one and worked out
// together between BeginFigures and EndFigures.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qt_canvas.h"

namespace ornivel {
namespace {

struct TFigure {
  std::vector<TPoint> Points;
  int Width = 2;
  bool Separate = false;  // dashes: each pair of points a segment of its own
  TColor Color = 0;
};

// What Qt itself sets for a figure: the stroke of each segment (dashes) or
// of the whole polyline, round ends and joins through the pixel centres,
// filled without smoothing on an image of the canvas's size.
void QtDraw(QImage& Image, const TFigure& F) {
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.setPen(Qt::NoPen);
  QPainterPathStroker Stroker;
  Stroker.setWidth(F.Width);
  Stroker.setCapStyle(Qt::RoundCap);
  Stroker.setJoinStyle(Qt::RoundJoin);
  const auto Fill = [&](std::size_t First, std::size_t Count) {
    QPainterPath Path;
    Path.moveTo(F.Points[First].X + 0.5, F.Points[First].Y + 0.5);
    for (std::size_t i = First + 1; i < First + Count; ++i) Path.lineTo(F.Points[i].X + 0.5, F.Points[i].Y + 0.5);
    Painter.fillPath(Stroker.createStroke(Path), QColor::fromRgba(ColorToPixel(F.Color)));
  };
  if (F.Separate) {
    for (std::size_t i = 0; i + 1 < F.Points.size(); i += 2) Fill(i, 2);
  } else {
    Fill(0, F.Points.size());
  }
}

void CanvasDraw(TQtCanvas& Canvas, const TFigure& F) {
  Canvas.Pen = {F.Color, F.Width, TPenStyle::psSolid, TPenMode::pmCopy};
  if (F.Separate) {
    Canvas.Segments(F.Points);
  } else {
    Canvas.Polyline(F.Points);
  }
}

class TFigureMaker {
 public:
  TFigureMaker(unsigned Seed, int Width, int Height) : Random(Seed), Width(Width), Height(Height) {}

  TFigure Next() {
    TFigure F;
    F.Width = Between(2, 12);
    F.Color = RGB(std::uint8_t(Between(0, 255)), std::uint8_t(Between(0, 255)), std::uint8_t(Between(0, 200)));
    switch (Between(0, 3)) {
      case 0:
        F.Points = {Anywhere(), Anywhere()};
        break;
      case 1:
        F.Points = Dashes(Anywhere(), Anywhere());
        F.Separate = true;
        break;
      case 2:
        for (int i = Between(3, 9); i > 0; --i) F.Points.push_back(Anywhere());
        break;
      default:
        F.Points = Curve();
    }
    return F;
  }

 private:
  int Between(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); }
  // Mostly on the surface, some way past its edges too.
  TPoint Anywhere() { return {Between(-30, Width + 30), Between(-30, Height + 30)}; }

  // The dashes of a dashed line as the work area makes them: whole-pixel
  // ends of equal lengths along the line, so that many share a shape.
  std::vector<TPoint> Dashes(TPoint A, TPoint B) {
    const double DX = double(B.X) - A.X, DY = double(B.Y) - A.Y, L = std::hypot(DX, DY);
    const double On = Between(1, 8), Off = Between(2, 14);
    const auto At = [&](double Pos) {
      return TPoint{A.X + std::int32_t(std::trunc(Pos / L * DX)), A.Y + std::int32_t(std::trunc(Pos / L * DY))};
    };
    std::vector<TPoint> Ends;
    for (double Pos = 0; Pos < L; Pos += On + Off) {
      Ends.push_back(At(Pos));
      Ends.push_back(Pos + On > L ? B : At(Pos + On));
    }
    if (Ends.empty()) Ends = {A, A};
    return Ends;
  }

  // A cubic curve as whole pixels a few apart, as curves are drawn.
  std::vector<TPoint> Curve() {
    const TPoint C[4] = {Anywhere(), Anywhere(), Anywhere(), Anywhere()};
    std::vector<TPoint> Points{C[0]};
    const int Steps = Between(8, 120);
    for (int i = 1; i <= Steps; ++i) {
      const double T = double(i) / Steps, S = 1 - T;
      const double X = S * S * S * C[0].X + 3 * S * S * T * C[1].X + 3 * S * T * T * C[2].X + T * T * T * C[3].X;
      const double Y = S * S * S * C[0].Y + 3 * S * S * T * C[1].Y + 3 * S * T * T * C[2].Y + T * T * T * C[3].Y;
      const TPoint P{std::int32_t(std::lround(X)), std::int32_t(std::lround(Y))};
      if (!(P == Points.back())) Points.push_back(P);
    }
    if (Points.size() < 2) Points.push_back(C[3]);
    return Points;
  }

  std::mt19937 Random;
  int Width, Height;
};

std::string Describe(const TFigure& F) {
  std::string S = (F.Separate ? "dashes" : "polyline") + std::string(" width ") + std::to_string(F.Width) + ":";
  for (std::size_t i = 0; i < F.Points.size() && i < 12; ++i) {
    S += " (" + std::to_string(F.Points[i].X) + "," + std::to_string(F.Points[i].Y) + ")";
  }
  return F.Points.size() > 12 ? S + " ..." : S;
}

// The first pixel where the images differ, as text.
std::string FirstDifference(const QImage& Got, const QImage& Want) {
  for (int Y = 0; Y < Want.height(); ++Y) {
    for (int X = 0; X < Want.width(); ++X) {
      if (Got.pixel(X, Y) != Want.pixel(X, Y)) return "(" + std::to_string(X) + ", " + std::to_string(Y) + ")";
    }
  }
  return "none";
}

// Surfaces whose coordinates cross several powers of two, small and large.
TEST(WidePens, EveryFigureSetsThePixelsOfQtsOwnStrokeAndFill) {
  const struct {
    int Width, Height;
    bool Together;  // between BeginFigures and EndFigures
    int Rounds;
  } Cases[] = {{97, 61, false, 150}, {97, 61, true, 150}, {1100, 620, false, 12}, {1100, 620, true, 12}};
  for (const auto& C : Cases) {
    TFigureMaker Maker(unsigned(C.Width * 7 + C.Together), C.Width, C.Height);
    TQtCanvas Canvas(C.Width, C.Height);
    QImage Want(C.Width, C.Height, QImage::Format_ARGB32);
    for (int Round = 0; Round < C.Rounds; ++Round) {
      Canvas.Brush = {clWhite, TBrushStyle::bsSolid};
      Canvas.FillRect({0, 0, C.Width, C.Height});
      Want.fill(0xFFFFFFFF);
      // Few enough figures that each shows, many enough that later ones
      // cover parts of earlier ones.
      std::vector<TFigure> Figures;
      for (int i = 0; i < 16; ++i) Figures.push_back(Maker.Next());
      if (C.Together) Canvas.BeginFigures();
      for (const TFigure& F : Figures) {
        CanvasDraw(Canvas, F);
        QtDraw(Want, F);
        if (!C.Together && Canvas.Image() != Want) {
          ADD_FAILURE() << C.Width << " x " << C.Height << ", round " << Round << ", " << Describe(F)
                        << ", first difference at " << FirstDifference(Canvas.Image(), Want);
          return;
        }
      }
      if (C.Together) Canvas.EndFigures();
      ASSERT_TRUE(Canvas.Image() == Want) << C.Width << " x " << C.Height << ", round " << Round
                                          << ", first difference at " << FirstDifference(Canvas.Image(), Want);
    }
  }
}

// A dash of one shape at every place along a long row and column, across
// powers of two, where its pixels may be moved and where they may not.
TEST(WidePens, DashesOfOneShapeAtEveryPlace) {
  const QSize Size(1100, 600);
  for (const int Width : {2, 3, 5, 8, 11}) {
    for (const TPoint Step : {TPoint{2, 1}, TPoint{1, 0}, TPoint{0, 3}, TPoint{-3, 2}, TPoint{4, 4}}) {
      TFigure F;
      F.Width = Width;
      F.Separate = true;
      for (std::int32_t X = -12; X < Size.width() + 12; X += 3) {
        const TPoint A{X, 200 + X % 37};
        F.Points.push_back(A);
        F.Points.push_back({A.X + Step.X, A.Y + Step.Y});
      }
      for (std::int32_t Y = -12; Y < Size.height() + 12; Y += 3) {
        const TPoint A{500 + Y % 41, Y};
        F.Points.push_back(A);
        F.Points.push_back({A.X + Step.X, A.Y + Step.Y});
      }
      for (const bool Together : {false, true}) {
        TQtCanvas Canvas(Size.width(), Size.height());
        QImage Want(Size, QImage::Format_ARGB32);
        Want.fill(0xFFFFFFFF);
        if (Together) Canvas.BeginFigures();
        CanvasDraw(Canvas, F);
        if (Together) Canvas.EndFigures();
        QtDraw(Want, F);
        EXPECT_TRUE(Canvas.Image() == Want) << "width " << Width << ", step (" << Step.X << ", " << Step.Y
                                            << "), first difference at " << FirstDifference(Canvas.Image(), Want);
      }
    }
  }
}

// Figures that turn back on themselves, repeat a point or shrink to one:
// the pen's pixels still those of Qt's stroke of the path through them.
TEST(WidePens, FiguresThatRepeatOrRetraceTheirPoints) {
  const struct {
    const char* Name;
    std::vector<TPoint> Points;
    bool Separate;
  } Cases[] = {
      {"a point twice", {{20, 20}, {20, 20}}, false},
      {"a point three times", {{20, 20}, {20, 20}, {20, 20}}, false},
      {"repeated points along the way", {{5, 5}, {5, 5}, {30, 12}, {30, 12}, {30, 12}, {60, 40}, {60, 40}}, false},
      {"there and back", {{10, 30}, {70, 32}, {10, 30}}, false},
      {"there, back and there again", {{10, 30}, {70, 10}, {10, 30}, {70, 10}}, false},
      {"in one line", {{4, 4}, {14, 9}, {24, 14}, {34, 19}, {44, 24}}, false},
      {"a closed loop", {{20, 10}, {60, 10}, {60, 50}, {20, 50}, {20, 10}}, false},
      {"dashes of no length", {{10, 10}, {10, 10}, {30, 20}, {30, 20}, {50, 30}, {52, 31}}, true},
      {"a dash there and back", {{10, 40}, {60, 40}, {60, 40}, {10, 40}}, true},
  };
  for (const auto& C : Cases) {
    for (const int Width : {2, 3, 6, 11}) {
      TFigure F;
      F.Points = C.Points;
      F.Width = Width;
      F.Separate = C.Separate;
      TQtCanvas Canvas(97, 61);
      QImage Want(97, 61, QImage::Format_ARGB32);
      Want.fill(0xFFFFFFFF);
      CanvasDraw(Canvas, F);
      QtDraw(Want, F);
      EXPECT_TRUE(Canvas.Image() == Want) << C.Name << ", width " << Width << ", first difference at "
                                          << FirstDifference(Canvas.Image(), Want);
    }
  }
}

// Pending figures are written before anything else is drawn or read, in
// the order drawn.
TEST(WidePens, PendingFiguresComeBeforeLaterDrawingAndReading) {
  TQtCanvas Canvas(40, 30);
  Canvas.BeginFigures();
  Canvas.Pen = {clBlack, 5, TPenStyle::psSolid, TPenMode::pmCopy};
  const std::vector<TPoint> Line = {{2, 10}, {37, 12}};
  Canvas.Polyline(Line);
  EXPECT_EQ(Canvas.Pixel(20, 11), clBlack);
  Canvas.Pen.Color = 0x0000FF;
  const std::vector<TPoint> Cross = {{20, 1}, {20, 28}};
  Canvas.Polyline(Cross);
  Canvas.Brush = {0xFF0000, TBrushStyle::bsSolid};
  Canvas.FillRect({0, 0, 4, 4});  // after the line before it in the same batch
  Canvas.Pen.Color = clBlack;
  Canvas.Polyline(Line);
  Canvas.EndFigures();
  EXPECT_EQ(Canvas.Pixel(20, 11), clBlack);
  EXPECT_EQ(Canvas.Pixel(20, 25), TColor(0x0000FF));
  EXPECT_EQ(Canvas.Pixel(1, 1), TColor(0xFF0000));
}

// A bitmap read or resized while its canvas has figures pending.
TEST(WidePens, PendingFiguresOfABitmapComeBeforeItIsReadOrResized) {
  TQtBitmap Bitmap(30, 20);
  const std::vector<TPoint> Line = {{2, 10}, {27, 10}};
  TCanvas& Canvas = Bitmap.Canvas();
  Canvas.Pen = {clBlack, 4, TPenStyle::psSolid, TPenMode::pmCopy};
  Canvas.BeginFigures();
  Canvas.Polyline(Line);
  EXPECT_EQ(Bitmap.Pixel(15, 10), clBlack);
  Canvas.Polyline(std::vector<TPoint>{{15, 1}, {15, 18}});
  EXPECT_EQ(Bitmap.Image().pixel(15, 3), ColorToPixel(clBlack));
  Canvas.Polyline(Line);
  Bitmap.SetSize(30, 20);
  Canvas.EndFigures();
  EXPECT_EQ(Bitmap.Pixel(15, 10), clWhite);
}

}  // namespace
}  // namespace ornivel
