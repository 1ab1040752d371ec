#include "qt_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "errors.h"
#include "kept_drawings.h"
#include "pixel_spans.h"
#include "wide_pen.h"

namespace ornivel {

QRgb ColorToPixel(TColor Color) {
  return (QRgb(255 - (Color >> 24)) << 24) | (QRgb(RedOf(Color)) << 16) |
         (QRgb(GreenOf(Color)) << 8) | QRgb(BlueOf(Color));
}

TColor PixelToColor(QRgb Pixel) {
  return (TColor(255 - qAlpha(Pixel)) << 24) |
         RGB(std::uint8_t(qRed(Pixel)), std::uint8_t(qGreen(Pixel)), std::uint8_t(qBlue(Pixel)));
}

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb RgbBits = 0x00FFFFFF;

QImage NewImage(std::int32_t Width, std::int32_t Height) {
  if (Width < 0 || Height < 0) throw ERangeError("Bitmap size out of range");
  if (Width == 0 || Height == 0) return QImage();
  QImage Image(Width, Height, QImage::Format_ARGB32);
  if (Image.isNull()) throw std::bad_alloc();
  Image.fill(White);
  return Image;
}

QRgb ReadPixel(const QImage& Image, int X, int Y) {
  if (Image.format() == QImage::Format_ARGB32) {
    return reinterpret_cast<const QRgb*>(Image.constScanLine(Y))[X];
  }
  return Image.pixel(X, Y);
}

// QPainter writes a colour unchanged only when it is opaque or wholly
// transparent black (its premultiplied form loses nothing then).
bool PaintsExactly(QRgb Pixel) { return qAlpha(Pixel) == 255 || Pixel == 0; }

void PreparePainter(QPainter& Painter) {
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.setPen(Qt::NoPen);
}

// One part of a figure: single pixels (one-pixel lines) and a filled area
// (fills, wide pens).
struct TPart {
  std::vector<QPoint> Pixels;
  QPainterPath Area;
  bool HasArea = false;
  QRgb Pixel = 0;
  bool Distinct = false;  // no pixel stands twice in Pixels

  void SetArea(QPainterPath Path) {
    Area = std::move(Path);
    HasArea = true;
  }
  bool Empty() const { return Pixels.empty() && !HasArea; }
};

// The pixels of an area within Box, row by row, as a plain coverage list.
std::vector<std::uint8_t> Coverage(const QPainterPath& Area, const QRect& Box) {
  QImage Mask(Box.size(), QImage::Format_ARGB32_Premultiplied);
  Mask.fill(0);
  {
    QPainter Painter(&Mask);
    PreparePainter(Painter);
    Painter.translate(-Box.left(), -Box.top());
    Painter.fillPath(Area, QColor(Qt::white));
  }
  std::vector<std::uint8_t> Cells(std::size_t(Box.width()) * std::size_t(Box.height()));
  for (int Y = 0; Y < Box.height(); ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
    for (int X = 0; X < Box.width(); ++X) {
      Cells[std::size_t(Y) * std::size_t(Box.width()) + std::size_t(X)] = qAlpha(Line[X]) != 0;
    }
  }
  return Cells;
}

QRect AreaBox(const QPainterPath& Area, const QRect& Clip) {
  return Area.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).intersected(Clip);
}

// Visits the pixels of an area that lie on Clip.
template <class TVisit>
void ForEachCovered(const QPainterPath& Area, const QRect& Clip, TVisit&& Visit) {
  const QRect Box = AreaBox(Area, Clip);
  if (Box.isEmpty()) return;
  const auto Cells = Coverage(Area, Box);
  for (int Y = 0; Y < Box.height(); ++Y) {
    for (int X = 0; X < Box.width(); ++X) {
      if (Cells[std::size_t(Y) * std::size_t(Box.width()) + std::size_t(X)] != 0) {
        Visit(Box.left() + X, Box.top() + Y);
      }
    }
  }
}

void WritePixel(QImage& Image, int X, int Y, QRgb Pixel, bool Invert) {
  auto& Word = reinterpret_cast<QRgb*>(Image.scanLine(Y))[X];
  Word = Invert ? Word ^ RgbBits : Pixel;
}

// The image's words, found once for many pixels (each scan line looked up
// on its own would ask the image whether it is shared every time).
class TPixelWords {
 public:
  explicit TPixelWords(QImage& Image)
      : Bits(reinterpret_cast<QRgb*>(Image.bits())), Stride(std::size_t(Image.bytesPerLine()) / sizeof(QRgb)) {}
  QRgb& At(int X, int Y) const { return Bits[std::size_t(Y) * Stride + std::size_t(X)]; }

 private:
  QRgb* Bits;
  std::size_t Stride;
};

void CopyPart(QImage& Image, const TPart& Part) {
  if (Part.HasArea) {
    if (PaintsExactly(Part.Pixel)) {
      QPainter Painter(&Image);
      PreparePainter(Painter);
      Painter.fillPath(Part.Area, QColor::fromRgba(Part.Pixel));
    } else {
      ForEachCovered(Part.Area, Image.rect(),
                     [&](int X, int Y) { WritePixel(Image, X, Y, Part.Pixel, false); });
    }
  }
  if (Part.Pixels.empty()) return;
  const TPixelWords Words(Image);
  for (const QPoint& P : Part.Pixels) Words.At(P.x(), P.y()) = Part.Pixel;
}

// Inverts every pixel that either part covers, each once.
void InvertParts(QImage& Image, const TPart& Brush, const TPart& Pen) {
  if (!Brush.HasArea && !Pen.HasArea) {
    if (Brush.Pixels.empty() && Pen.Distinct) {
      const TPixelWords Words(Image);
      for (const QPoint& P : Pen.Pixels) Words.At(P.x(), P.y()) ^= RgbBits;
      return;
    }
    // Single pixels only (outlines): each distinct one, without a grid over
    // the whole box.
    std::vector<QPoint> All(Brush.Pixels);
    All.insert(All.end(), Pen.Pixels.begin(), Pen.Pixels.end());
    auto Before = [](const QPoint& A, const QPoint& B) { return A.y() != B.y() ? A.y() < B.y() : A.x() < B.x(); };
    std::sort(All.begin(), All.end(), Before);
    All.erase(std::unique(All.begin(), All.end()), All.end());
    const TPixelWords Words(Image);
    for (const QPoint& P : All) Words.At(P.x(), P.y()) ^= RgbBits;
    return;
  }
  QRect Box;
  for (const TPart* Part : {&Brush, &Pen}) {
    if (Part->HasArea) Box |= AreaBox(Part->Area, Image.rect());
    for (const QPoint& P : Part->Pixels) Box |= QRect(P, QSize(1, 1));
  }
  if (Box.isEmpty()) return;
  std::vector<std::uint8_t> Cells(std::size_t(Box.width()) * std::size_t(Box.height()));
  auto Cell = [&](int X, int Y) -> std::uint8_t& {
    return Cells[std::size_t(Y - Box.top()) * std::size_t(Box.width()) +
                 std::size_t(X - Box.left())];
  };
  for (const TPart* Part : {&Brush, &Pen}) {
    if (Part->HasArea)
      ForEachCovered(Part->Area, Image.rect(), [&](int X, int Y) { Cell(X, Y) = 1; });
    for (const QPoint& P : Part->Pixels) Cell(P.x(), P.y()) = 1;
  }
  for (int Y = Box.top(); Y <= Box.bottom(); ++Y) {
    for (int X = Box.left(); X <= Box.right(); ++X) {
      if (Cell(X, Y) != 0) WritePixel(Image, X, Y, 0, true);
    }
  }
}

void Render(QImage& Image, const TPart& Brush, const TPart& Pen, bool Invert) {
  if (Image.isNull() || (Brush.Empty() && Pen.Empty())) return;
  if (Invert) {
    InvertParts(Image, Brush, Pen);
  } else {
    CopyPart(Image, Brush);
    CopyPart(Image, Pen);
  }
}

// Solid fills in copy mode are scan-converted here rather than by QPainter:
// a pixel belongs to an area when its centre does, and writing the words
// directly keeps every 32-bit colour exact. It also keeps the many small
// fills of the gradient rasteriser in this thread (QPainter hands each
// larger fill to a thread pool, which costs more than the fill itself).

// Fills the pixels of row Y whose centres lie in [XA, XB).
void FillRowSpan(QImage& Image, int Y, double XA, double XB, QRgb Pixel) {
  const TPixelSpan Span = CentreSpan(XA, XB, Image.width());
  if (Span.Empty()) return;
  auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
  std::fill(Line + Span.First, Line + Span.End, Pixel);
}

// The ellipse inscribed in R (not empty).
void FillEllipseArea(QImage& Image, const TRect& R, QRgb Pixel) {
  const TEllipseRows Rows(R);
  const int Top = std::max(R.Top, 0), Bottom = std::min(R.Bottom, Image.height());
  double XA, XB;
  for (int Y = Top; Y < Bottom; ++Y)
    if (Rows.Crossings(Y, XA, XB)) FillRowSpan(Image, Y, XA, XB, Pixel);
}

// A closed polygon through the points, even-odd rule.
void FillPolygonArea(QImage& Image, std::span<const TPoint> Points, QRgb Pixel) {
  std::int64_t MinY = Points[0].Y, MaxY = Points[0].Y;
  for (const TPoint& P : Points) {
    MinY = std::min<std::int64_t>(MinY, P.Y);
    MaxY = std::max<std::int64_t>(MaxY, P.Y);
  }
  const int Top = int(std::max<std::int64_t>(MinY, 0));
  const int Bottom = int(std::min<std::int64_t>(MaxY + 1, Image.height()));
  const TPolygonEdges Edges(Points);
  std::vector<double> Crossings(Edges.Count());
  for (int Y = Top; Y < Bottom; ++Y) {
    const std::size_t N = Edges.Crossings(Y, Crossings.data());
    for (std::size_t k = 0; k + 1 < N; k += 2) FillRowSpan(Image, Y, Crossings[k], Crossings[k + 1], Pixel);
  }
}

// The pixels of a one-pixel line from A to B without B, on the pixels of
// Clip. Phase counts the pixels of the figure so far, so that a dotted pen
// runs on across its segments.
void AddLine(std::vector<QPoint>& Out, TPoint A, TPoint B, std::int64_t& Phase, bool Dotted,
             const QRect& Clip) {
  const std::int64_t DX = std::int64_t(B.X) - A.X;
  const std::int64_t DY = std::int64_t(B.Y) - A.Y;
  const bool XMajor = std::llabs(DX) >= std::llabs(DY);
  const std::int64_t Steps = XMajor ? std::llabs(DX) : std::llabs(DY);
  if (Steps == 0) return;
  const std::int64_t Minor = XMajor ? std::llabs(DY) : std::llabs(DX);
  const int MajorSign = (XMajor ? DX : DY) > 0 ? 1 : -1;
  const int MinorSign = (XMajor ? DY : DX) >= 0 ? 1 : -1;
  const std::int64_t MajorStart = XMajor ? A.X : A.Y;
  const std::int64_t MinorStart = XMajor ? A.Y : A.X;
  const std::int64_t MajorLow = XMajor ? Clip.left() : Clip.top();
  const std::int64_t MajorHigh = XMajor ? Clip.right() : Clip.bottom();
  const std::int64_t MinorLow = XMajor ? Clip.top() : Clip.left();
  const std::int64_t MinorHigh = XMajor ? Clip.bottom() : Clip.right();

  // Only the steps whose major coordinate lies on the clip are visited.
  std::int64_t First = MajorSign > 0 ? MajorLow - MajorStart : MajorStart - MajorHigh;
  std::int64_t Last = MajorSign > 0 ? MajorHigh - MajorStart : MajorStart - MajorLow;
  First = std::max<std::int64_t>(First, 0);
  Last = std::min<std::int64_t>(Last, Steps - 1);
  for (std::int64_t T = First; T <= Last; ++T) {
    if (Dotted && (Phase + T) % 2 != 0) continue;
    const std::int64_t M = MajorStart + MajorSign * T;
    const std::int64_t N = MinorStart + MinorSign * ((2 * T * Minor + Steps) / (2 * Steps));
    if (N < MinorLow || N > MinorHigh) continue;
    Out.emplace_back(int(XMajor ? M : N), int(XMajor ? N : M));
  }
  Phase += Steps;
}

QPointF PixelCentre(TPoint P) { return QPointF(P.X + 0.5, P.Y + 0.5); }

TRect Ordered(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

QRectF AreaOf(const TRect& R) {
  return QRectF(R.Left, R.Top, double(R.Right) - R.Left, double(R.Bottom) - R.Top);
}

// The outer ring of the pixels of R (not empty), as one figure from the
// top-left corner clockwise.
void AddRing(std::vector<QPoint>& Out, const TRect& R, bool Dotted, const QRect& Clip) {
  if (R.Width() == 1 || R.Height() == 1) {
    // A ring one pixel thin is the row or column itself.
    const QRect Visible =
        Clip.intersected(QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)));
    for (int Y = Visible.top(); Y <= Visible.bottom(); ++Y) {
      for (int X = Visible.left(); X <= Visible.right(); ++X) {
        const std::int64_t Index = std::int64_t(X) - R.Left + Y - R.Top;
        if (!Dotted || Index % 2 == 0) Out.emplace_back(X, Y);
      }
    }
    return;
  }
  const TPoint Corners[] = {{R.Left, R.Top},
                            {R.Right - 1, R.Top},
                            {R.Right - 1, R.Bottom - 1},
                            {R.Left, R.Bottom - 1},
                            {R.Left, R.Top}};
  std::int64_t Phase = 0;
  for (int i = 0; i < 4; ++i) AddLine(Out, Corners[i], Corners[i + 1], Phase, Dotted, Clip);
}

// The quotients Start / Divisor, (Start + Step) / Divisor, ... one by one
// (Start >= 0, Step >= 0, Divisor > 0), by carrying the remainder.
class TScaleStep {
 public:
  TScaleStep(std::int64_t Start, std::int64_t Step, std::int64_t By)
      : Quotient(Start / By), Remainder(Start % By), Whole(Step / By), Part(Step % By), Divisor(By) {}
  int Next() {
    const int Result = int(Quotient);
    Quotient += Whole;
    Remainder += Part;
    if (Remainder >= Divisor) {
      Remainder -= Divisor;
      ++Quotient;
    }
    return Result;
  }

 private:
  std::int64_t Quotient, Remainder, Whole, Part, Divisor;
};

// A point on a cubic Bézier curve.
QPointF BezierPoint(const QPointF (&C)[4], double T) {
  const double S = 1 - T;
  return S * S * S * C[0] + 3 * S * S * T * C[1] + 3 * S * T * T * C[2] + T * T * T * C[3];
}

// The curves as a polyline of whole pixels, fine enough that no step spans
// more than a few pixels.
std::vector<TPoint> FlattenBeziers(std::span<const TPoint> Points) {
  std::vector<TPoint> Result{Points[0]};
  for (std::size_t First = 0; First + 3 < Points.size(); First += 3) {
    const QPointF C[4] = {QPointF(Points[First].X, Points[First].Y),
                          QPointF(Points[First + 1].X, Points[First + 1].Y),
                          QPointF(Points[First + 2].X, Points[First + 2].Y),
                          QPointF(Points[First + 3].X, Points[First + 3].Y)};
    double Length = 0;
    for (int i = 0; i < 3; ++i) {
      Length += std::abs(C[i + 1].x() - C[i].x()) + std::abs(C[i + 1].y() - C[i].y());
    }
    const int Steps = int(std::clamp(Length / 4, 1.0, 4096.0));
    for (int i = 1; i <= Steps; ++i) {
      const QPointF P = i == Steps ? C[3] : BezierPoint(C, double(i) / Steps);
      const TPoint Q{std::int32_t(std::lround(P.x())), std::int32_t(std::lround(P.y()))};
      if (!(Q == Result.back())) Result.push_back(Q);
    }
  }
  return Result;
}

// The kept drawings of every surface of a thread, in one store: a surface
// made anew for a new window size finds the store's memory in place, and a
// drawing is written back only onto a surface of its own size. Its 96 MiB
// hold a page full of overlapping text boxes at two zooms, so that zooming
// back and forth writes both back rather than each evicting the other.
TKeptDrawings& Kept() {
  static thread_local TKeptDrawings Store(std::size_t(24) << 20);
  return Store;
}

// The glyph maps of every surface of a thread, so that a surface made anew
// for a new window size finds the characters it draws.
TGlyphStore& GlyphStore() {
  static thread_local TGlyphStore Store;
  return Store;
}

// Fonts that differ in colour alone draw the same glyphs.
bool SameFace(const TFont& A, const TFont& B) {
  return A.Size == B.Size && A.Bold == B.Bold && A.Italic == B.Italic && A.Underline == B.Underline && A.Name == B.Name;
}

// The wide pens' pixels, shared by every surface of a thread in the same
// way: a figure is found again on a new surface of the size it was kept for.
TStrokeCache& Strokes() {
  static thread_local TStrokeCache Cache;
  return Cache;
}

}  // namespace

TQtCanvas::TQtCanvas(std::int32_t Width, std::int32_t Height)
    : OwnImage(std::make_unique<QImage>(NewImage(Width, Height))), TargetImage(OwnImage.get()) {}

TQtCanvas::TQtCanvas(QImage& Target) : TargetImage(&Target) {}

TQtCanvas::~TQtCanvas() {
  try {
    WritePending();
  } catch (...) {
    // A figure that could not be worked out is left out.
  }
}

QImage& TQtCanvas::Image() {
  WritePending();
  return *TargetImage;
}
const QImage& TQtCanvas::Image() const {
  const_cast<TQtCanvas*>(this)->WritePending();
  return *TargetImage;
}

QImage& TQtCanvas::Target() {
  WritePending();
  QImage& Image = *TargetImage;
  if (!Image.isNull() && Image.format() != QImage::Format_ARGB32) {
    Image = Image.convertToFormat(QImage::Format_ARGB32);
  }
  return Image;
}

TColor TQtCanvas::Pixel(std::int32_t X, std::int32_t Y) const {
  const_cast<TQtCanvas*>(this)->WritePending();
  if (!TargetImage->rect().contains(X, Y)) throw ERangeError("Pixel out of range");
  return PixelToColor(ReadPixel(*TargetImage, X, Y));
}

std::int32_t TQtCanvas::Width() const { return TargetImage->width(); }
std::int32_t TQtCanvas::Height() const { return TargetImage->height(); }

void TQtCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  DrawHeld();
  QImage& Image = Target();
  const TRect R = Ordered(X1, Y1, X2, Y2);
  if (R.Width() == 0 || R.Height() == 0) return;
  TPart Fill, Outline;
  Fill.Pixel = ColorToPixel(Brush.Color);
  Outline.Pixel = ColorToPixel(Pen.Color);
  TRect Inside = R;
  // A solid one-pixel outline in copy mode is its ring of pixels, written
  // straight in after the fill.
  const bool PlainRing = Pen.Style == TPenStyle::psSolid && Pen.Width <= 1 && Pen.Mode != TPenMode::pmNot;
  if (PlainRing) {
    Inside = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  } else if (Pen.Style != TPenStyle::psClear && Pen.Width <= 1) {
    AddRing(Outline.Pixels, R, Pen.Style == TPenStyle::psDot, Image.rect());
    Outline.Distinct = true;  // a ring meets no pixel twice
    Inside = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  } else if (Pen.Style != TPenStyle::psClear) {
    QPainterPath Frame;
    Frame.addRect(QRectF(PixelCentre({R.Left, R.Top}), PixelCentre({R.Right - 1, R.Bottom - 1})));
    Outline.SetArea(WidePenOutline(Frame, Pen.Width));
  }
  if (Brush.Style == TBrushStyle::bsSolid && Inside.Width() > 0 && Inside.Height() > 0) {
    if (Pen.Mode == TPenMode::pmNot) {
      QPainterPath Area;
      Area.addRect(AreaOf(Inside));
      Fill.SetArea(Area);
    } else {
      // The pixels whose centres the rectangle covers, written before the
      // outline as the figure's fill goes: what a painter would fill, without
      // one made for each of many small rectangles (the selection handles).
      FillPixels(Image, Inside, Brush.Color);
    }
  }
  if (PlainRing) {
    FillRing(Image, R, Pen.Color);
    return;
  }
  Render(Image, Fill, Outline, Pen.Mode == TPenMode::pmNot);
}

void TQtCanvas::FillRing(QImage& Image, const TRect& R, TColor Color) {
  // The outer pixels of R: its top and bottom rows and, between them, its
  // first and last columns; a ring one pixel thin is all of R.
  if (R.Height() <= 2 || R.Width() <= 2) {
    FillPixels(Image, R, Color);
    return;
  }
  FillPixels(Image, {R.Left, R.Top, R.Right, R.Top + 1}, Color);
  FillPixels(Image, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, Color);
  FillPixels(Image, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, Color);
  FillPixels(Image, {R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}, Color);
}

void TQtCanvas::FillRect(const TRect& R) {
  if (Brush.Style == TBrushStyle::bsClear || R.Width() <= 0 || R.Height() <= 0) return;
  if (Holding) {
    Held.push_back({false, R, {}, 0, Brush});
    return;
  }
  FillPixels(Target(), R, Brush.Color);
}

void TQtCanvas::FillPixels(QImage& Image, const TRect& R, TColor Color) {
  // The pixels Left ... Right - 1 of the rows Top ... Bottom - 1, written
  // directly (as the centre rule gives them).
  const int Left = int(std::clamp<std::int64_t>(R.Left, 0, Image.width()));
  const int Right = int(std::clamp<std::int64_t>(R.Right, 0, Image.width()));
  const int Top = int(std::clamp<std::int64_t>(R.Top, 0, Image.height()));
  const int Bottom = int(std::clamp<std::int64_t>(R.Bottom, 0, Image.height()));
  if (Left >= Right || Top >= Bottom) return;
  const QRgb Pixel = ColorToPixel(Color);
  const TPixelWords Words(Image);
  for (int Y = Top; Y < Bottom; ++Y) std::fill(&Words.At(Left, Y), &Words.At(Left, Y) + (Right - Left), Pixel);
}

void TQtCanvas::FrameRect(const TRect& R) {
  DrawHeld();
  if (Brush.Style == TBrushStyle::bsClear || R.Width() <= 0 || R.Height() <= 0) return;
  QImage& Image = Target();
  TPart Frame, None;
  Frame.Pixel = ColorToPixel(Brush.Color);
  AddRing(Frame.Pixels, R, false, Image.rect());
  Render(Image, Frame, None, false);
}

void TQtCanvas::Polyline(std::span<const TPoint> Points) {
  DrawHeld();
  if (Pen.Style == TPenStyle::psClear || Points.size() < 2) return;
  if (CachesWidePen(*TargetImage)) {
    DrawWidePen(Points, false);
    return;
  }
  QImage& Image = Target();
  TPart None, Line;
  Line.Pixel = ColorToPixel(Pen.Color);
  if (Pen.Width <= 1) {
    std::int64_t Phase = 0;
    for (std::size_t i = 1; i < Points.size(); ++i) {
      AddLine(Line.Pixels, Points[i - 1], Points[i], Phase, Pen.Style == TPenStyle::psDot,
              Image.rect());
    }
  } else {
    Line.SetArea(WidePenOutline(PathThroughCentres(Points, false), Pen.Width));
  }
  Render(Image, None, Line, Pen.Mode == TPenMode::pmNot);
}

void TQtCanvas::Segments(std::span<const TPoint> Ends) {
  DrawHeld();
  if (Pen.Style == TPenStyle::psClear || Ends.size() < 2) return;
  if (!CachesWidePen(*TargetImage)) {
    TCanvas::Segments(Ends);
    return;
  }
  DrawWidePen(Ends.first(Ends.size() / 2 * 2), true);
}

bool TQtCanvas::CachesWidePen(const QImage& Image) const {
  return Pen.Width > 1 && Pen.Mode == TPenMode::pmCopy && PaintsExactly(ColorToPixel(Pen.Color)) && !Image.isNull();
}

void TQtCanvas::WriteRuns(QImage& Image, const TCoveredRuns& Runs, QRgb Pixel) {
  auto* Bits = reinterpret_cast<QRgb*>(Image.bits());
  const std::size_t Stride = std::size_t(Image.bytesPerLine()) / sizeof(QRgb);
  for (const TCoveredRun& Run : Runs) {
    QRgb* Row = Bits + std::size_t(Run.Y) * Stride;
    std::fill(Row + Run.First, Row + Run.End, Pixel);
  }
}

void TQtCanvas::DrawWidePen(std::span<const TPoint> Points, bool Separate) {
  const QSize Size = TargetImage->size();
  TStrokeKey Key{Size.width(), Size.height(), Pen.Width, Separate, std::vector<TPoint>(Points.begin(), Points.end())};
  const QRgb Pixel = ColorToPixel(Pen.Color);
  const TCoveredRuns* Kept = Strokes().Find(Key);
  if (Kept != nullptr && Pending.empty()) {
    WriteRuns(Target(), *Kept, Pixel);
    return;
  }
  if (FigureDepth == 0) {
    QImage& Image = Target();
    WriteRuns(Image, Strokes().Keep(std::move(Key), WidePenRuns(Size, Pen.Width, Points, Separate)), Pixel);
    return;
  }
  // Pending figures hold their points and runs until written: a page of
  // very many is written in parts.
  constexpr std::size_t MostFigures = 1024, MostPoints = std::size_t(1) << 18;
  if (Pending.size() >= MostFigures || PendingPoints + Points.size() > MostPoints) WritePending();
  std::shared_ptr<TStrokeJob> Job;
  if (Kept == nullptr) {
    Job = std::make_shared<TStrokeJob>();
    Job->Surface = Size;
    Job->PenWidth = Pen.Width;
    Job->Separate = Separate;
    Job->Points = Key.Points;
    StartStrokeJob(Job);
  }
  PendingPoints += Points.size();
  Pending.push_back({std::move(Key), Pixel, std::move(Job)});
}

void TQtCanvas::WritePending() {
  if (Pending.empty()) return;
  std::vector<TPendingFigure> Figures = std::move(Pending);
  Pending.clear();
  PendingPoints = 0;
  QImage& Image = Target();
  for (TPendingFigure& Figure : Figures) {
    const TStrokeKey& Key = Figure.Key;
    // A figure drawn on an image that has been replaced by one of another
    // size since is left out.
    if (Key.SurfaceWidth != Image.width() || Key.SurfaceHeight != Image.height()) continue;
    const TCoveredRuns* Runs = nullptr;
    if (Figure.Job) {
      FinishStrokeJob(*Figure.Job);
      Runs = &Strokes().Keep(std::move(Figure.Key), std::move(Figure.Job->Runs));
    } else if ((Runs = Strokes().Find(Key)) == nullptr) {
      // Gone from the cache meanwhile.
      TCoveredRuns Found = WidePenRuns(Image.size(), Key.PenWidth, Key.Points, Key.Separate);
      Runs = &Strokes().Keep(std::move(Figure.Key), std::move(Found));
    }
    WriteRuns(Image, *Runs, Figure.Pixel);
  }
}

void TQtCanvas::BeginFigures() { ++FigureDepth; }

void TQtCanvas::EndFigures() {
  if (FigureDepth > 0 && --FigureDepth == 0) WritePending();
}

void TQtCanvas::PolyBezier(std::span<const TPoint> Points) {
  DrawHeld();
  if (Points.size() < 4 || (Points.size() - 1) % 3 != 0) return;
  const std::vector<TPoint> Flat = FlattenBeziers(Points);
  if (Flat.size() >= 2) {
    Polyline(Flat);
  }
}

void TQtCanvas::Polygon(std::span<const TPoint> Points) {
  DrawHeld();
  if (Points.size() < 2) return;
  QImage& Image = Target();
  TPart Fill, Outline;
  Fill.Pixel = ColorToPixel(Brush.Color);
  Outline.Pixel = ColorToPixel(Pen.Color);
  const bool Invert = Pen.Mode == TPenMode::pmNot;
  if (Brush.Style == TBrushStyle::bsSolid && !Invert && !Image.isNull()) {
    FillPolygonArea(Image, Points, Fill.Pixel);
  } else if (Brush.Style == TBrushStyle::bsSolid) {
    QPainterPath Area;
    QPolygonF Corners;
    for (const TPoint& P : Points) Corners << QPointF(P.X, P.Y);
    Area.addPolygon(Corners);
    Area.closeSubpath();
    Area.setFillRule(Qt::OddEvenFill);
    Fill.SetArea(Area);
  }
  if (Pen.Style != TPenStyle::psClear) {
    if (Pen.Width <= 1) {
      std::int64_t Phase = 0;
      for (std::size_t i = 0; i < Points.size(); ++i) {
        AddLine(Outline.Pixels, Points[i], Points[(i + 1) % Points.size()], Phase,
                Pen.Style == TPenStyle::psDot, Image.rect());
      }
    } else {
      Outline.SetArea(WidePenOutline(PathThroughCentres(Points, true), Pen.Width));
    }
  }
  Render(Image, Fill, Outline, Invert);
}

void TQtCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  DrawHeld();
  QImage& Image = Target();
  const TRect R = Ordered(X1, Y1, X2, Y2);
  if (Image.isNull() || R.Width() == 0 || R.Height() == 0) return;
  QPainterPath Inside;
  Inside.addEllipse(AreaOf(R));
  TPart Fill, Outline;
  Fill.Pixel = ColorToPixel(Brush.Color);
  Outline.Pixel = ColorToPixel(Pen.Color);
  const bool Filled = Brush.Style == TBrushStyle::bsSolid;
  if (Pen.Style != TPenStyle::psClear && Pen.Width <= 1) {
    // The outline is the outer ring of the ellipse's own pixels, so it stays
    // inside the box; the dots of a dotted outline alternate like a
    // chessboard.
    const QRect Box = AreaBox(Inside, Image.rect().adjusted(-1, -1, 1, 1));
    if (Box.isEmpty()) return;
    const auto Cells = Coverage(Inside, Box);
    auto In = [&](int X, int Y) {
      return Box.contains(X, Y) && Cells[std::size_t(Y - Box.top()) * std::size_t(Box.width()) +
                                         std::size_t(X - Box.left())] != 0;
    };
    const QRect Clip = Box.intersected(Image.rect());
    for (int Y = Clip.top(); Y <= Clip.bottom(); ++Y) {
      for (int X = Clip.left(); X <= Clip.right(); ++X) {
        if (!In(X, Y)) continue;
        const bool Edge = !In(X - 1, Y) || !In(X + 1, Y) || !In(X, Y - 1) || !In(X, Y + 1);
        if (!Edge) {
          if (Filled) Fill.Pixels.emplace_back(X, Y);
        } else if (Pen.Style == TPenStyle::psSolid || (X + Y) % 2 == 0) {
          Outline.Pixels.emplace_back(X, Y);
        }
      }
    }
  } else {
    if (Filled && Pen.Mode == TPenMode::pmCopy) {
      FillEllipseArea(Image, R, Fill.Pixel);
    } else if (Filled) {
      Fill.SetArea(Inside);
    }
    if (Pen.Style != TPenStyle::psClear) {
      QPainterPath Centre;
      Centre.addEllipse(
          QRectF(PixelCentre({R.Left, R.Top}), PixelCentre({R.Right - 1, R.Bottom - 1})));
      Outline.SetArea(WidePenOutline(Centre, Pen.Width));
    }
  }
  Render(Image, Fill, Outline, Pen.Mode == TPenMode::pmNot);
}

const TQtCanvas::TTextFont& TQtCanvas::TextFont() {
  if (!CachedFont || !(CachedFont->For == Font)) {
    CachedFont = TTextFont{Font, MakeScreenFont(Font), ScreenFaceFor(Font.Name).Encoding};
  }
  return *CachedFont;
}

void TQtCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  if (Text.empty()) return;
  if (Holding) {
    if (HeldFonts.empty() || !(HeldFonts.back() == Font)) HeldFonts.push_back(Font);
    Held.push_back({true, {X, Y, X, Y}, Text, HeldFonts.size() - 1, {}});
    return;
  }
  DrawText(Target(), X, Y, Text);
}

void TQtCanvas::DrawText(QImage& Image, std::int32_t X, std::int32_t Y, const std::string& Text) {
  if (Image.isNull()) return;
  const QRgb Colour = qRgb(RedOf(Font.Color), GreenOf(Font.Color), BlueOf(Font.Color));
  if (Text.size() == 1 && !TextThroughQt) {
    // Text boxes draw one character at a time: its map, when it has one.
    TFontGlyphs& Face = GlyphsOf(Font);
    const TGlyphMap& Map = Face.Of(std::uint8_t(Text[0]));
    if (!Ink || Ink->Colour != Colour) Ink.emplace(Colour);
    if (Map.Direct && WriteGlyph(Image, Map, X, Y, *Ink)) return;
    DrawTextThroughQt(Image, X, Y, Face.Font(), Face.Ascent(), ScreenText(Text, Face.Font(), Face.Encoding()), Colour);
    return;
  }
  const TTextFont& Face = TextFont();
  DrawTextThroughQt(Image, X, Y, Face.Font, QFontMetrics(Face.Font).ascent(), ScreenText(Text, Face.Font, Face.Encoding),
                    Colour);
}

bool TQtCanvas::RedrawKept(const std::string& Key) {
  if (Holding) return false;
  QImage& Image = Target();
  const TKeptDrawing* Drawing = Kept().Match(Key, Image);
  if (Drawing == nullptr) return false;
  Kept().Write(Image, *Drawing);
  Font = Drawing->EndFont;
  Brush = Drawing->EndBrush;
  return true;
}

void TQtCanvas::BeginKept(const std::string& Key) {
  DrawHeld();
  Holding = true;
  HeldKey = Key;
}

void TQtCanvas::EndKept(bool Keep) {
  if (!Holding) return;
  QImage& Image = Target();
  if (!Keep || Image.isNull()) {
    DrawHeld();
    return;
  }
  // Each call's box: a fill's own rectangle; a text's character cell joined
  // with its ink, a little wider for the smoothing of its edges.
  std::vector<QRect> Boxes;
  Boxes.reserve(Held.size());
  const TFont Current = Font;
  for (const THeldCall& Call : Held) {
    if (!Call.Text) {
      Boxes.emplace_back(QPoint(Call.Area.Left, Call.Area.Top), QPoint(Call.Area.Right - 1, Call.Area.Bottom - 1));
      continue;
    }
    QRect Box;
    if (Call.Chars.size() == 1) {
      Box = GlyphsOf(HeldFonts[Call.FontIndex]).Of(std::uint8_t(Call.Chars[0])).Box;
    } else {
      Font = HeldFonts[Call.FontIndex];
      const TTextFont& Face = TextFont();
      Box = TextCallBox(Face.Font, ScreenText(Call.Chars, Face.Font, Face.Encoding));
    }
    Boxes.push_back(Box.translated(Call.Area.Left, Call.Area.Top));
  }
  Font = Current;

  // The rows the boxes cross, each from the leftmost to the rightmost box
  // on it, within the image.
  const QRect Surface = Image.rect();
  int Top = Surface.bottom() + 1, Bottom = Surface.top() - 1;
  for (const QRect& Box : Boxes) {
    const QRect In = Box.intersected(Surface);
    if (In.isEmpty()) continue;
    Top = std::min(Top, In.top());
    Bottom = std::max(Bottom, In.bottom());
  }
  TCoveredRuns Runs;
  if (Top <= Bottom) {
    std::vector<std::pair<int, int>> Rows(std::size_t(Bottom - Top + 1), {Surface.right() + 1, Surface.left() - 1});
    for (const QRect& Box : Boxes) {
      const QRect In = Box.intersected(Surface);
      if (In.isEmpty()) continue;
      for (int Y = In.top(); Y <= In.bottom(); ++Y) {
        auto& [Left, Right] = Rows[std::size_t(Y - Top)];
        Left = std::min(Left, In.left());
        Right = std::max(Right, In.right());
      }
    }
    for (int Y = Top; Y <= Bottom; ++Y) {
      const auto [Left, Right] = Rows[std::size_t(Y - Top)];
      if (Left <= Right) Runs.push_back({Y, Left, Right + 1});
    }
  }
  // The boxes hold the ink, so what lies outside the runs stays as it was.
  TKeptDrawing* Drawing = Kept().Place(HeldKey, std::move(Runs), Image.width(), Image.height());
  if (Drawing != nullptr) Drawing->Read(Image, Kept().Before(*Drawing));
  DrawHeld();
  if (Drawing == nullptr) return;
  Drawing->Read(Image, Kept().After(*Drawing));
  Drawing->EndFont = Font;
  Drawing->EndBrush = Brush;
}

TFontGlyphs& TQtCanvas::GlyphsOf(const TFont& F) {
  if (!Glyphs || !SameFace(GlyphsFont, F)) {
    Glyphs = GlyphStore().For(F);
    GlyphsFont = F;
  }
  return *Glyphs;
}

void TQtCanvas::DrawHeld() {
  if (!Holding) return;
  Holding = false;
  HeldKey.clear();
  const TFont Current = Font;
  QImage& Image = Target();
  for (const THeldCall& Call : Held) {
    if (!Call.Text) {
      FillPixels(Image, Call.Area, Call.Brush.Color);
      continue;
    }
    Font = HeldFonts[Call.FontIndex];
    DrawText(Image, Call.Area.Left, Call.Area.Top, Call.Chars);
  }
  Font = Current;
  Held.clear();
  HeldFonts.clear();
}

std::int32_t TQtCanvas::TextWidth(const std::string& Text) {
  const TTextFont& Face = TextFont();
  return QFontMetrics(Face.Font).horizontalAdvance(ScreenText(Text, Face.Font, Face.Encoding));
}

std::int32_t TQtCanvas::TextHeight(const std::string&) {
  const QFontMetrics Metrics(TextFont().Font);
  return Metrics.ascent() + Metrics.descent();
}

void TQtCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) {
  DrawHeld();
  DrawScaled(Bitmap, {X, Y, X + Bitmap.Width(), Y + Bitmap.Height()});
}

void TQtCanvas::StretchDraw(const TRect& R, const TBitmap& Bitmap) {
  DrawHeld();
  DrawScaled(Bitmap, R);
}

void TQtCanvas::DrawScaled(const TBitmap& Bitmap, const TRect& R) {
  QImage& Image = Target();
  const std::int64_t SourceWidth = Bitmap.Width();
  const std::int64_t SourceHeight = Bitmap.Height();
  if (Image.isNull() || SourceWidth <= 0 || SourceHeight <= 0 || R.Width() <= 0 ||
      R.Height() <= 0) {
    return;
  }
  const auto* QtSource = dynamic_cast<const TQtBitmap*>(&Bitmap);
  auto Source = [&](int X, int Y) {
    return QtSource != nullptr ? ReadPixel(QtSource->Image(), X, Y)
                               : ColorToPixel(Bitmap.Pixel(X, Y));
  };
  const QRect Clip =
      Image.rect().intersected(QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)));
  const QRgb Key = ColorToPixel(Bitmap.TransparentColor);
  if (Clip.isEmpty()) return;
  // Unscaled from an image of the same format, row by row.
  if (QtSource != nullptr && QtSource->Image().format() == QImage::Format_ARGB32 &&
      R.Width() == SourceWidth && R.Height() == SourceHeight) {
    const QImage& From = QtSource->Image();
    for (int Y = Clip.top(); Y <= Clip.bottom(); ++Y) {
      const auto* In = reinterpret_cast<const QRgb*>(From.constScanLine(Y - R.Top)) + (Clip.left() - R.Left);
      auto* Out = reinterpret_cast<QRgb*>(Image.scanLine(Y)) + Clip.left();
      if (!Bitmap.Transparent) {
        std::copy(In, In + Clip.width(), Out);
      } else {
        for (int X = 0; X < Clip.width(); ++X)
          if (In[X] != Key) Out[X] = In[X];
      }
    }
    return;
  }
  // Nearest pixels: the source column of each column of the clip, and the
  // source row of each row, stepped on from the first without dividing.
  std::vector<int> Columns(std::size_t(Clip.width()));
  TScaleStep Column((std::int64_t(Clip.left()) - R.Left) * SourceWidth, SourceWidth, R.Width());
  for (int& C : Columns) C = Column.Next();
  TScaleStep Row((std::int64_t(Clip.top()) - R.Top) * SourceHeight, SourceHeight, R.Height());
  const bool Direct = QtSource != nullptr && QtSource->Image().format() == QImage::Format_ARGB32;
  for (int Y = Clip.top(); Y <= Clip.bottom(); ++Y) {
    const int SourceY = Row.Next();
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y)) + Clip.left();
    if (Direct) {
      const auto* In = reinterpret_cast<const QRgb*>(QtSource->Image().constScanLine(SourceY));
      if (!Bitmap.Transparent) {
        for (std::size_t X = 0; X < Columns.size(); ++X) Line[X] = In[Columns[X]];
      } else {
        for (std::size_t X = 0; X < Columns.size(); ++X)
          if (In[Columns[X]] != Key) Line[X] = In[Columns[X]];
      }
      continue;
    }
    for (std::size_t X = 0; X < Columns.size(); ++X) {
      const QRgb Pixel = Source(Columns[X], SourceY);
      if (!Bitmap.Transparent || Pixel != Key) Line[X] = Pixel;
    }
  }
}

std::unique_ptr<TBitmap> TQtCanvas::CreateBitmap(std::int32_t Width, std::int32_t Height) const {
  return std::make_unique<TQtBitmap>(Width, Height);
}

void TQtCanvas::CopyTo(TBitmap& Dest, const TRect& Source) const {
  // What a kept drawing holds is on the surface before it is read.
  const_cast<TQtCanvas*>(this)->DrawHeld();
  const QImage& Image = *TargetImage;
  const QRect Area = Image.rect()
                         .intersected(QRect(QPoint(Source.Left, Source.Top),
                                            QPoint(Source.Right - 1, Source.Bottom - 1)))
                         .intersected(QRect(Source.Left, Source.Top, Dest.Width(), Dest.Height()));
  if (Source.Width() <= 0 || Source.Height() <= 0 || Area.isEmpty()) return;
  auto* QtDest = dynamic_cast<TQtBitmap*>(&Dest);
  if (QtDest != nullptr && QtDest->Image().format() == QImage::Format_ARGB32 &&
      Image.format() == QImage::Format_ARGB32) {
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
      const auto* In = reinterpret_cast<const QRgb*>(Image.constScanLine(Y)) + Area.left();
      auto* Out = reinterpret_cast<QRgb*>(QtDest->Image().scanLine(Y - Source.Top)) + (Area.left() - Source.Left);
      std::copy(In, In + Area.width(), Out);
    }
    return;
  }
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
    for (int X = Area.left(); X <= Area.right(); ++X) {
      const QRgb Pixel = ReadPixel(Image, X, Y);
      if (QtDest != nullptr && QtDest->Image().format() == QImage::Format_ARGB32) {
        reinterpret_cast<QRgb*>(QtDest->Image().scanLine(Y - Source.Top))[X - Source.Left] = Pixel;
      } else {
        Dest.SetPixel(X - Source.Left, Y - Source.Top, PixelToColor(Pixel));
      }
    }
  }
}

struct TQtBitmap::TPixels {
  explicit TPixels(std::size_t Count) : Words(new QRgb[Count]), Count(Count) {}
  std::unique_ptr<QRgb[]> Words;
  std::size_t Count;
};

TQtBitmap::TQtBitmap(std::int32_t Width, std::int32_t Height) { Place(Width, Height); }

void TQtBitmap::Release(void* Hold) { delete static_cast<std::shared_ptr<TPixels>*>(Hold); }

void TQtBitmap::Place(std::int32_t Width, std::int32_t Height, bool Fill) {
  if (Width < 0 || Height < 0) throw ERangeError("Bitmap size out of range");
  // The old picture goes first: unless a copy of it lives on, its pixels
  // are free again.
  Picture = QImage();
  if (Width == 0 || Height == 0) {
    Pixels.reset();
    return;
  }
  const std::size_t Count = std::size_t(Width) * std::size_t(Height);
  // The memory of an earlier size serves while at most half of it lies
  // unused, which bounds what a shrunk bitmap holds.
  if (!Pixels || Pixels.use_count() > 1 || Pixels->Count < Count || Pixels->Count / 2 > Count) {
    // A bitmap that outgrows its memory (a window being made larger step by
    // step) takes room for a quarter more, so that the next steps find their
    // memory in place, not new pages to be faulted in at each.
    const bool Grows = Pixels && Pixels->Count < Count;
    Pixels.reset();
    Pixels = std::make_shared<TPixels>(Grows ? Count + Count / 4 : Count);
  }
  auto Hold = std::make_unique<std::shared_ptr<TPixels>>(Pixels);
  Picture = QImage(reinterpret_cast<uchar*>(Pixels->Words.get()), Width, Height, qsizetype(Width) * 4,
                   QImage::Format_ARGB32, &Release, Hold.get());
  if (Picture.isNull()) {
    Hold.reset();
    Pixels.reset();
    throw std::bad_alloc();
  }
  Hold.release();
  if (Fill) Picture.fill(White);
}

std::int32_t TQtBitmap::Width() const { return Picture.width(); }
std::int32_t TQtBitmap::Height() const { return Picture.height(); }

void TQtBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
  BitmapCanvas.Image();  // what was drawn goes with the old picture
  Place(Width, Height);
}

void TQtBitmap::SetSizeToOverwrite(std::int32_t Width, std::int32_t Height) {
  BitmapCanvas.Image();
  Place(Width, Height, false);
}

TColor TQtBitmap::Pixel(std::int32_t X, std::int32_t Y) const {
  if (!Picture.rect().contains(X, Y)) throw ERangeError("Pixel out of range");
  return PixelToColor(ReadPixel(Image(), X, Y));
}

void TQtBitmap::SetPixel(std::int32_t X, std::int32_t Y, TColor Color) {
  if (!Picture.rect().contains(X, Y)) throw ERangeError("Pixel out of range");
  BitmapCanvas.Image();
  if (Picture.format() != QImage::Format_ARGB32) {
    Picture = Picture.convertToFormat(QImage::Format_ARGB32);
  }
  reinterpret_cast<QRgb*>(Picture.scanLine(Y))[X] = ColorToPixel(Color);
}

void TQtBitmap::SetRow(std::int32_t Y, std::span<const TColor> Row) {
  if (Y < 0 || Y >= Picture.height() || Row.size() > std::size_t(Picture.width()))
    throw ERangeError("Pixel out of range");
  BitmapCanvas.Image();
  if (Picture.format() != QImage::Format_ARGB32) {
    Picture = Picture.convertToFormat(QImage::Format_ARGB32);
  }
  auto* Line = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
  std::transform(Row.begin(), Row.end(), Line, [](TColor C) { return ColorToPixel(C); });
}

std::unique_ptr<TBitmap> NewQtBitmap(std::int32_t Width, std::int32_t Height) {
  return std::make_unique<TQtBitmap>(Width, Height);
}

}  // namespace ornivel
