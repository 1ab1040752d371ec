#include "work_area_widget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QResizeEvent>
#include <cmath>
#include <map>
#include <optional>

namespace ornivel {

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      return std::nullopt;
  }
}

TShiftState ShiftOf(const QMouseEvent& Event) {
  TShiftState S = 0;
  const Qt::KeyboardModifiers M = Event.modifiers();
  if (M & Qt::ShiftModifier) S |= ssShift;
  if (M & Qt::AltModifier) S |= ssAlt;
  if (M & Qt::ControlModifier) S |= ssCtrl;
  const Qt::MouseButtons B = Event.buttons();
  if (B & Qt::LeftButton) S |= ssLeft;
  if (B & Qt::RightButton) S |= ssRight;
  if (B & Qt::MiddleButton) S |= ssMiddle;
  return S;
}

// The control pixel under the pointer.
QPoint PixelOf(const QMouseEvent& Event) {
  const QPointF P = Event.position();
  return {int(std::floor(P.x())), int(std::floor(P.y()))};
}

std::map<int, QCursor>& ScreenCursors() {
  static std::map<int, QCursor> Table;
  return Table;
}

}  // namespace

void TWorkAreaWidget::RegisterScreenCursor(int Number, const QCursor& Cursor) { ScreenCursors()[Number] = Cursor; }

// The tool setter only changes the number: it is shown at the next repaint,
// mouse event or entry of the pointer.
void TWorkAreaWidget::ShowCursor() {
  const auto Found = ScreenCursors().find(Area.Cursor);
  if (Area.Cursor == crDefault || Found == ScreenCursors().end())
    unsetCursor();
  else
    setCursor(Found->second);
}

void TWorkAreaWidget::enterEvent(QEnterEvent* Event) {
  ShowCursor();
  QWidget::enterEvent(Event);
}

void TWorkAreaWidget::dragEnterEvent(QDragEnterEvent* Event) { Event->acceptProposedAction(); }

void TWorkAreaWidget::dragMoveEvent(QDragMoveEvent* Event) { Event->acceptProposedAction(); }

void TWorkAreaWidget::dropEvent(QDropEvent* Event) {
  Event->acceptProposedAction();
  const QPoint P = Event->position().toPoint();
  if (OnDragDrop && Event->mimeData()) OnDragDrop(*Event->mimeData(), P.x(), P.y());
}

TWorkAreaWidget::TWorkAreaWidget(QWidget* Parent) : QWidget(Parent) {
  setAcceptDrops(true);
  // The work area paints every pixel of the control itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Area.ControlCanvas = &FrontCanvas;
  Area.RepaintHook = [this] { DrawNow(); };
  Area.RepaintRectsHook = [this](const std::vector<TRect>& Rects) { ShowRects(Rects); };
}

void TWorkAreaWidget::PaintFront() {
  ShowCursor();
  Area.ControlCanvas = &FrontCanvas;
  FrontStale = false;
  Area.Paint();
}

void TWorkAreaWidget::DrawNow() {
  PaintFront();
  repaint();
}

void TWorkAreaWidget::ShowRects(const std::vector<TRect>& Rects) {
  ShowCursor();
  // The work area drew the whole buffer: one that was stale is not now.
  if (FrontStale) {
    FrontStale = false;
    repaint();
    return;
  }
  QRegion Changed;
  for (const TRect& R : Rects) Changed += QRect(R.Left, R.Top, R.Width(), R.Height());
  if (!Changed.isEmpty()) repaint(Changed);
}

void TWorkAreaWidget::paintEvent(QPaintEvent* Event) {
  // The buffer already holds what the control shows, drag outlines
  // included; it is painted anew only after a resize.
  if (FrontStale) PaintFront();
  QPainter Painter(this);
  Painter.drawImage(Event->rect(), Front.Image(), Event->rect());
}

void TWorkAreaWidget::hideEvent(QHideEvent* Event) {
  FrontStale = true;
  QWidget::hideEvent(Event);
}

void TWorkAreaWidget::resizeEvent(QResizeEvent* Event) {
  const QSize S = Event->size();
  Front.SetSizeToOverwrite(S.width(), S.height());
  Front.Image().fill(ColorToPixel(Area.Color));
  Area.Width = S.width();
  Area.Height = S.height();
  FrontStale = true;
  Area.Resize();
}

void TWorkAreaWidget::mousePressEvent(QMouseEvent* Event) {
  const std::optional<TMouseButton> B = ButtonOf(Event->button());
  if (!B) return QWidget::mousePressEvent(Event);
  const QPoint P = PixelOf(*Event);
  Area.MouseDown(*B, ShiftOf(*Event), P.x(), P.y());
  ShowCursor();
}

void TWorkAreaWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
  const std::optional<TMouseButton> B = ButtonOf(Event->button());
  if (!B) return QWidget::mouseDoubleClickEvent(Event);
  // As the desktop platform does it: the left button's double click first,
  // then the second press (which the work area skips after a double click).
  if (*B == TMouseButton::mbLeft) Area.DblClick();
  const QPoint P = PixelOf(*Event);
  Area.MouseDown(*B, TShiftState(ShiftOf(*Event) | ssDouble), P.x(), P.y());
}

void TWorkAreaWidget::mouseMoveEvent(QMouseEvent* Event) {
  // While a button is down Qt keeps sending moves outside the control.
  const QPoint P = PixelOf(*Event);
  Area.MouseMove(ShiftOf(*Event), P.x(), P.y());
  // The outlines and the band went into the front buffer: show it.
  update();
}

void TWorkAreaWidget::mouseReleaseEvent(QMouseEvent* Event) {
  const std::optional<TMouseButton> B = ButtonOf(Event->button());
  if (!B) return QWidget::mouseReleaseEvent(Event);
  const QPoint P = PixelOf(*Event);
  Area.MouseUp(*B, ShiftOf(*Event), P.x(), P.y());
}

}  // namespace ornivel
