// The gradient preview control: painting through the platform canvas and
// dragging of the end points.
#include "gradient_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <limits>

#include "gradient_raster.h"

namespace ornivel {

namespace {

constexpr TColor Aqua = 0xFFFF00;
// Half the side of a handle square, in pixels; it is also how far from a handle a press may land
// and still grab it.
constexpr int HandleReach = 4;

// The fractions the gradient's record can hold: a point dragged far out
// keeps its place beyond the box, but no further than the document can save.
constexpr double LowestFraction = -200000.0 / 65536.0;
constexpr double HighestFraction = (0xFFFFFF - 200000.0) / 65536.0;

// A fraction beyond either bound is pinned to that bound, while the pixel point keeps its unpinned
// place until the next Fit.
double StoredFraction(double V) { return std::clamp(V, LowestFraction, HighestFraction); }

// The drag arithmetic runs in 64 bits, and the result is pinned to the int32 range, so handle
// coordinates never wrap around.
std::int32_t ClampToInt(std::int64_t V) {
  return std::int32_t(std::clamp<std::int64_t>(V, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()));
}

// A strict square test: with a reach of 4, a handle at (10,10) is hit for X and Y from 7 to 13.
bool Hits(std::int32_t PX, std::int32_t PY, int X, int Y) {
  return std::int64_t(PX) - HandleReach < X && X < std::int64_t(PX) + HandleReach &&
         std::int64_t(PY) - HandleReach < Y && Y < std::int64_t(PY) + HandleReach;
}

}  // namespace

std::unique_ptr<TPDFGradient> CloneGradient(const TPDFGradient& G) {
  // Clone returns the base type, and the result is cast back to TPDFGradient for the caller.
  return std::unique_ptr<TPDFGradient>(static_cast<TPDFGradient*>(G.Clone().release()));
}

TGradientPreview::TGradientPreview(QWidget* Parent) : QWidget(Parent) {
  // The control paints its whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TGradientPreview::~TGradientPreview() = default;

void TGradientPreview::SetGradient(std::unique_ptr<TPDFGradient> G) {
  Held = std::move(G);
  // This runs only while both sides are still -1, so later gradients keep the first one's box
  // whatever the control's size is then.
  if (BoxHeight == -1 && BoxWidth == -1) {
    BoxHeight = height();
    BoxWidth = width();
  }
}

void TGradientPreview::Fit() {
  // The box starts at 0,0 and not at BoxLeft/BoxTop, so the pixel points are relative to the box
  // corner where the bitmap is drawn.
  TPDFObject Box(0, 0, BoxWidth, BoxHeight);
  Held->FitTo(Box);
}

void TGradientPreview::Paint() {
  // The picture is remade only when the size changes; a zero-sized control gives a null image, and
  // nothing is painted then.
  if (Buffer.size() != size()) Buffer = QImage(size(), QImage::Format_ARGB32);
  if (Buffer.isNull()) return;
  TCanvas& C = BufferCanvas;
  const int W = width(), H = height();
  C.Pen = TPen{clBlack, 1, TPenStyle::psClear};
  C.Brush = TBrush{Background, TBrushStyle::bsSolid};
  C.FillRect({0, 0, W, H});
  C.Brush.Color = ObjectCol;
  C.FillRect({BoxLeft, BoxTop, BoxLeft + BoxWidth, BoxTop + BoxHeight});
  if (Held) {
    // Fit runs first, so the pixel points match the current fractions and box before rendering.
    Fit();
    const TPDFGradient& G = *Held;
    const auto Bitmap = RenderGradientBitmap(
        C, DefinedPicture(G, TGradientPicture{G.Kind, G.X1, G.Y1, G.X2, G.Y2, W, H, G.Start.Radius, G.End.Radius,
                                              G.Start.Colour, G.End.Colour, G.Start.Extend, G.End.Extend}));
    C.Draw(BoxLeft, BoxTop, *Bitmap);
  }
  C.Pen = TPen{clBlack, 1, TPenStyle::psSolid};
  C.Brush.Style = TBrushStyle::bsClear;
  C.Rectangle(BoxLeft, BoxTop, BoxLeft + BoxWidth, BoxTop + BoxHeight);
  C.Rectangle(0, 0, W, H);
  // The handles and the axis line are drawn over the frames, only while editing is allowed.
  if (Editable && Held) {
    const TPDFGradient& G = *Held;
    C.Brush = TBrush{Aqua, TBrushStyle::bsSolid};
    for (const auto& [X, Y] : {std::pair{G.X1, G.Y1}, std::pair{G.X2, G.Y2}})
      C.Rectangle(X - HandleReach, Y - HandleReach, X + HandleReach, Y + HandleReach);
    const std::array<TPoint, 2> Axis{TPoint{G.X1, G.Y1}, TPoint{G.X2, G.Y2}};
    C.Polyline(Axis);
  }
}

void TGradientPreview::paintEvent(QPaintEvent*) {
  Paint();
  // Paint redraws the whole picture on each event and then copies it; the opaque attribute spares
  // Qt from clearing the widget first.
  QPainter(this).drawImage(0, 0, Buffer);
}

void TGradientPreview::mousePressEvent(QMouseEvent* Event) {
  QWidget::mousePressEvent(Event);
  // A box without area has no fractions to drag to.
  if (!Editable || !Held || Event->button() != Qt::LeftButton || BoxWidth < 1 || BoxHeight < 1) return;
  const int X = Event->position().toPoint().x(), Y = Event->position().toPoint().y();
  // Fit runs before the hit test, so the handles are found where the last paint drew them.
  Fit();
  // When both handles lie under the press, the start point wins.
  if (Hits(Held->X1, Held->Y1, X, Y)) {
    DragHandle = 1;
    DragStartX = Held->X1;
    DragStartY = Held->Y1;
  } else if (Hits(Held->X2, Held->Y2, X, Y)) {
    DragHandle = 2;
    DragStartX = Held->X2;
    DragStartY = Held->Y2;
  }
  // The origin is set even when no handle is hit; DragHandle then stays 0, so move and release
  // ignore the press.
  DragOriginX = X;
  DragOriginY = Y;
}

void TGradientPreview::DragTo(int X, int Y) {
  // Example: a handle at (40,20) pressed with the mouse at (42,21) and released at (52,31) lands
  // at (50,30).
  const std::int32_t PX = ClampToInt(std::int64_t(DragStartX) + X - DragOriginX);
  const std::int32_t PY = ClampToInt(std::int64_t(DragStartY) + Y - DragOriginY);
  TGradientStop& Stop = DragHandle == 1 ? Held->Start : Held->End;
  (DragHandle == 1 ? Held->X1 : Held->X2) = PX;
  (DragHandle == 1 ? Held->Y1 : Held->Y2) = PY;
  // Example: with a box 200 pixels wide, a PX of 50 gives the fraction 0.25.
  Stop.X = StoredFraction(double(PX) / BoxWidth);
  Stop.Y = StoredFraction(double(PY) / BoxHeight);
}

void TGradientPreview::mouseMoveEvent(QMouseEvent* Event) {
  QWidget::mouseMoveEvent(Event);
  // The point moves only with FullDrag on; without it, the point jumps once, on release.
  if (!Editable || !Held || !FullDrag || DragHandle == 0) return;
  DragTo(Event->position().toPoint().x(), Event->position().toPoint().y());
  if (OnChanging) OnChanging(*this);
  update();
}

void TGradientPreview::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  // Release finishes the drag even without FullDrag, and it clears DragHandle before OnChange
  // runs, so the handler sees no drag in progress.
  if (!Editable || !Held || Event->button() != Qt::LeftButton || DragHandle == 0) return;
  DragTo(Event->position().toPoint().x(), Event->position().toPoint().y());
  DragHandle = 0;
  if (OnChange) OnChange(*this);
  update();
}

}  // namespace ornivel
