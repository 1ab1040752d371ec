// The pixels of wide pens, read back from Qt's fill of their strokes.
#include "wide_pen.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace ornivel {

QPainterPath PathThroughCentres(std::span<const TPoint> Points, bool Closed) {
  QPainterPath Path;
  Path.reserve(int(std::min<std::size_t>(Points.size(), 1 << 20)) + 1);
  Path.moveTo(Points[0].X + 0.5, Points[0].Y + 0.5);
  for (std::size_t i = 1; i < Points.size(); ++i) Path.lineTo(Points[i].X + 0.5, Points[i].Y + 0.5);
  if (Closed) Path.closeSubpath();
  return Path;
}

QPainterPath WidePenOutline(const QPainterPath& Path, int Width) {
  QPainterPathStroker Stroker;
  Stroker.setWidth(Width);
  Stroker.setCapStyle(Qt::RoundCap);
  Stroker.setJoinStyle(Qt::RoundJoin);
  return Stroker.createStroke(Path);
}

namespace {

// The rows of a figure's box, each with the stretch of it to read.
struct TStretch {
  int Row;  // from the top of the box
  int From, To;
};

// Whole pixels of a coordinate already brought within the surface's reach.
int Below(double X) {
  const int I = int(X);
  return I - (double(I) > X);
}
int Above(double X) {
  const int I = int(X);
  return I + (double(I) < X);
}

void PrepareMaskPainter(QPainter& Painter) {
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.setPen(Qt::NoPen);
}

// This thread's clear mask of the surface's size. The strokes are filled on
// it as they would be on the surface itself (same size, no shift); their
// pixels are read back and cleared again. It is premultiplied, which Qt
// fills span by span on the calling thread. Its memory stays from one
// surface size to the next (a window being resized), clear as it was left.
QImage& MaskOf(QSize Surface) {
  struct TMask {
    std::unique_ptr<QRgb, decltype(&std::free)> Pixels{nullptr, &std::free};
    std::size_t Count = 0;
    QImage Image;
  };
  static thread_local TMask Mask;
  if (Mask.Image.size() != Surface) {
    Mask.Image = QImage();
    // Rows of whole pairs of pixels, so that a row is read two at a time.
    const std::size_t Stride = (std::size_t(std::max(Surface.width(), 0)) + 1) / 2 * 2;
    const std::size_t Count = Stride * std::size_t(std::max(Surface.height(), 0));
    if (Count > Mask.Count) {
      Mask.Pixels.reset();
      Mask.Count = 0;
      // Fresh pages are clear without being written.
      Mask.Pixels.reset(static_cast<QRgb*>(std::calloc(Count, sizeof(QRgb))));
      if (!Mask.Pixels) throw std::bad_alloc();
      Mask.Count = Count;
    }
    Mask.Image = QImage(reinterpret_cast<uchar*>(Mask.Pixels.get()), Surface.width(), Surface.height(),
                        qsizetype(Stride * sizeof(QRgb)), QImage::Format_ARGB32_Premultiplied);
    if (Mask.Image.isNull()) throw std::bad_alloc();
  }
  return Mask.Image;
}

// The first pixel from X to To (inclusive) of Line that is (Set) or is not
// (!Set) covered, or To + 1; two at a time over the stretches of one kind.
template <bool Set>
int NextPixel(const QRgb* Line, int X, int To) {
  if (X <= To && (X & 1) != 0) {
    if ((Line[X] != 0) == Set) return X;
    ++X;
  }
  while (X + 1 <= To) {
    std::uint64_t Pair;
    std::memcpy(&Pair, Line + X, sizeof Pair);
    if (Set ? Pair != 0 : (Pair & 0xFFFFFFFFULL) == 0 || (Pair >> 32) == 0) break;
    X += 2;
  }
  while (X <= To && (Line[X] != 0) != Set) ++X;
  return X;
}

// Fills the figures on the mask and moves their pixels into Runs. Only the
// part of each row near the points is read: a stroke lies within half the
// pen of its points.
void CoverFigures(QImage& Mask, std::int32_t PenWidth, std::span<const TPoint> Points, bool Separate,
                  TCoveredRuns& Runs) {
  // The box of the points widened by Reach, on the surface: a stroke lies
  // within half the pen of its points (its round parts a little more).
  const double Reach = PenWidth / 2.0 + PenWidth / 64.0 + 2;
  QRect Box;
  {
    const auto [Left, Right] = std::minmax_element(Points.begin(), Points.end(), [](TPoint P, TPoint Q) { return P.X < Q.X; });
    const auto [Top, Bottom] = std::minmax_element(Points.begin(), Points.end(), [](TPoint P, TPoint Q) { return P.Y < Q.Y; });
    const std::int64_t Pad = std::int64_t(std::ceil(Reach));
    const auto Within = [](std::int64_t V, std::int64_t Low, std::int64_t High) { return int(std::clamp(V, Low, High)); };
    Box = QRect(QPoint(Within(Left->X - Pad, 0, Mask.width()), Within(Top->Y - Pad, 0, Mask.height())),
                QPoint(Within(Right->X + Pad, -1, Mask.width() - 1), Within(Bottom->Y + Pad, -1, Mask.height() - 1)));
  }
  if (Box.isEmpty()) return;
  {
    QPainter Painter(&Mask);
    PrepareMaskPainter(Painter);
    // Qt's own stroke of the pen, straight into the fill: the outline and
    // its fill of WidePenOutline without the figures in between.
    const QPen Pen(QBrush(Qt::white), PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    std::vector<QPointF> Centres;
    const auto Fill = [&](std::span<const TPoint> Figure) {
      // The points as a path takes them: a point again is no segment.
      Centres.clear();
      for (const TPoint& P : Figure) {
        const QPointF Centre(P.X + 0.5, P.Y + 0.5);
        if (Centres.empty() || Centres.back() != Centre) Centres.push_back(Centre);
      }
      // (Longer polylines Qt takes through a path of its own.)
      if (Centres.size() < 2 || Centres.size() > 0xFFFF) {
        Painter.setPen(Qt::NoPen);
        Painter.fillPath(WidePenOutline(PathThroughCentres(Figure, false), PenWidth), QColor(Qt::white));
        return;
      }
      Painter.setPen(Pen);
      Painter.drawPolyline(Centres.data(), int(Centres.size()));
    };
    if (Separate) {
      for (std::size_t i = 0; i + 1 < Points.size(); i += 2) Fill(Points.subspan(i, 2));
    } else {
      Fill(Points);
    }
  }
  const double BoxLeft = Box.left(), BoxRight = Box.right(), BoxTop = Box.top(), BoxBottom = Box.bottom();
  // Each segment (a lone point as one of no length) widened by Reach gives
  // each row it crosses a stretch to read; a figure that comes back across a
  // row reads only near itself, not the width between.
  const std::size_t Rows = std::size_t(Box.height());
  std::vector<TStretch> Found;
  // The last stretch found on each row: the next segment's stretch on that
  // row mostly overlaps it and joins it.
  std::vector<std::size_t> LastOnRow(Rows, std::size_t(-1));
  const auto Widen = [&](TPoint From, TPoint To) {
    const double AX = From.X + 0.5, AY = From.Y + 0.5, BX = To.X + 0.5, BY = To.Y + 0.5;
    const int First = Below(std::clamp(std::min(AY, BY) - Reach, BoxTop, BoxBottom + 1));
    const int Last = Above(std::clamp(std::max(AY, BY) + Reach, BoxTop - 1, BoxBottom));
    const bool Short = std::abs(BY - AY) <= 2 * Reach;
    for (int Y = First; Y <= Last; ++Y) {
      double XA = std::min(AX, BX), XB = std::max(AX, BX);
      if (!Short) {
        // The part of the segment within Reach of the row's centre line.
        const double Centre = Y + 0.5;
        const double T0 = std::clamp((Centre - Reach - AY) / (BY - AY), 0.0, 1.0);
        const double T1 = std::clamp((Centre + Reach - AY) / (BY - AY), 0.0, 1.0);
        const double X0 = AX + T0 * (BX - AX), X1 = AX + T1 * (BX - AX);
        XA = std::min(X0, X1);
        XB = std::max(X0, X1);
      }
      const int Left = Below(std::clamp(XA - Reach, BoxLeft, BoxRight + 1));
      const int Right = Above(std::clamp(XB + Reach, BoxLeft - 1, BoxRight));
      if (Left > Right) continue;
      const std::size_t Row = std::size_t(Y - Box.top());
      std::size_t& Previous = LastOnRow[Row];
      if (Previous != std::size_t(-1) && Left <= Found[Previous].To + 1 && Right + 1 >= Found[Previous].From) {
        Found[Previous].From = std::min(Found[Previous].From, Left);
        Found[Previous].To = std::max(Found[Previous].To, Right);
      } else {
        Previous = Found.size();
        Found.push_back({int(Row), Left, Right});
      }
    }
  };
  const std::size_t Step = Separate ? 2 : 1;
  for (std::size_t i = 0; i < Points.size(); i += Step) Widen(Points[i], Points[i + 1 < Points.size() ? i + 1 : i]);
  // Row by row (counted into place), each row's stretches by their start;
  // those that overlap or touch are read as one, so that a run is never cut
  // in two.
  std::vector<std::size_t> RowStart(Rows + 1, 0);
  for (const TStretch& S : Found) ++RowStart[std::size_t(S.Row) + 1];
  for (std::size_t R = 0; R < Rows; ++R) RowStart[R + 1] += RowStart[R];
  std::vector<TStretch> Sorted(Found.size());
  {
    std::vector<std::size_t> Next(RowStart.begin(), RowStart.end() - 1);
    for (const TStretch& S : Found) Sorted[Next[std::size_t(S.Row)]++] = S;
  }
  for (std::size_t R = 0; R < Rows; ++R) {
    const auto Begin = Sorted.begin() + std::ptrdiff_t(RowStart[R]), End = Sorted.begin() + std::ptrdiff_t(RowStart[R + 1]);
    if (End - Begin > 1) {
      std::sort(Begin, End, [](const TStretch& P, const TStretch& Q) { return P.From < Q.From; });
    }
  }
  auto* const Bits = reinterpret_cast<QRgb*>(Mask.bits());
  const std::size_t Stride = std::size_t(Mask.bytesPerLine()) / sizeof(QRgb);
  for (std::size_t i = 0; i < Sorted.size();) {
    const int Row = Sorted[i].Row, From = Sorted[i].From;
    int To = Sorted[i].To;
    for (++i; i < Sorted.size() && Sorted[i].Row == Row && Sorted[i].From <= To + 1; ++i) To = std::max(To, Sorted[i].To);
    const int Y = Box.top() + Row;
    QRgb* const Line = Bits + std::size_t(Y) * Stride;
    for (int X = NextPixel<true>(Line, From, To); X <= To; X = NextPixel<true>(Line, X, To)) {
      const int Start = X;
      X = NextPixel<false>(Line, X, To);
      Runs.push_back({Y, Start, X});
    }
    std::fill(Line + From, Line + To + 1, QRgb(0));
  }
}

// A dash by its shape: the fill of a figure moved by whole pixels is the
// fill moved, as long as no edge of the surface cuts it and each of its
// coordinates stays within the same power of two (where a double's steps
// are the same, so every sum Qt forms is the same sum moved).
struct TDashShape {
  std::int32_t SurfaceWidth, SurfaceHeight, PenWidth, DX, DY, ScaleX, ScaleY;
  friend bool operator==(const TDashShape&, const TDashShape&) = default;
};

struct TDashShapeHash {
  std::size_t operator()(const TDashShape& S) const {
    std::uint64_t H = 0;
    for (const std::int32_t V : {S.SurfaceWidth, S.SurfaceHeight, S.PenWidth, S.DX, S.DY, S.ScaleX, S.ScaleY}) {
      H = (H ^ std::uint32_t(V)) * 0x100000001B3ULL;
    }
    return std::size_t(H ^ (H >> 29));
  }
};

// The shape of the dash From to To, or false where its pixels are filled
// where it lies.
bool ShapeOf(TPoint From, TPoint To, std::int32_t PenWidth, QSize Surface, TDashShape& Shape) {
  // Farther than the stroke and its curves' control points reach.
  const double Margin = double(PenWidth) + 2;
  const double Left = std::min(From.X, To.X) + 0.5 - Margin, Right = std::max(From.X, To.X) + 0.5 + Margin;
  const double Top = std::min(From.Y, To.Y) + 0.5 - Margin, Bottom = std::max(From.Y, To.Y) + 0.5 + Margin;
  if (Left < 2 || Top < 2 || Right > Surface.width() - 2 || Bottom > Surface.height() - 2) return false;
  const int ScaleX = std::ilogb(Left), ScaleY = std::ilogb(Top);
  if (std::ilogb(Right) != ScaleX || std::ilogb(Bottom) != ScaleY) return false;
  Shape = {Surface.width(), Surface.height(), PenWidth, To.X - From.X, To.Y - From.Y, ScaleX, ScaleY};
  return true;
}

// The pixels of each dash shape met on this thread, from the dash's start.
class TDashShapes {
 public:
  const TCoveredRuns& RunsOf(const TDashShape& Shape, QImage& Mask, TPoint From, TPoint To) {
    if (const auto It = Shapes.find(Shape); It != Shapes.end()) return It->second;
    if (Items >= MostItems) {
      Shapes.clear();
      Items = 0;
    }
    TCoveredRuns Runs;
    const TPoint Dash[] = {From, To};
    CoverFigures(Mask, Shape.PenWidth, Dash, false, Runs);
    for (TCoveredRun& Run : Runs) {
      Run.Y -= From.Y;
      Run.First -= From.X;
      Run.End -= From.X;
    }
    Items += Runs.size() + 4;
    return Shapes.emplace(Shape, std::move(Runs)).first->second;
  }

 private:
  // About the runs of a few thousand small dashes.
  static constexpr std::size_t MostItems = std::size_t(1) << 16;
  std::unordered_map<TDashShape, TCoveredRuns, TDashShapeHash> Shapes;
  std::size_t Items = 0;
};

}  // namespace

TCoveredRuns WidePenRuns(QSize Surface, std::int32_t PenWidth, std::span<const TPoint> Points, bool Separate) {
  QImage& Mask = MaskOf(Surface);
  TCoveredRuns Runs;
  if (!Separate) {
    CoverFigures(Mask, PenWidth, Points, false, Runs);
    return Runs;
  }
  // The dashes of a dashed line mostly share a few shapes: each shape is
  // filled once and its pixels moved to each dash of it.
  static thread_local TDashShapes Shapes;
  std::vector<TPoint> Elsewhere;
  for (std::size_t i = 0; i + 1 < Points.size(); i += 2) {
    const TPoint From = Points[i], To = Points[i + 1];
    TDashShape Shape;
    if (!ShapeOf(From, To, PenWidth, Surface, Shape)) {
      Elsewhere.push_back(From);
      Elsewhere.push_back(To);
      continue;
    }
    for (const TCoveredRun& Run : Shapes.RunsOf(Shape, Mask, From, To)) {
      Runs.push_back({Run.Y + From.Y, Run.First + From.X, Run.End + From.X});
    }
  }
  if (!Elsewhere.empty()) CoverFigures(Mask, PenWidth, Elsewhere, true, Runs);
  return Runs;
}

}  // namespace ornivel
