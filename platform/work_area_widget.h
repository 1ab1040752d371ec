// The control that hosts a work area: it keeps a front-buffer image that the
// work area paints into (its own canvas, on which the drag outlines and the
// rubber band are drawn straight away) and that every paint event copies to
// the screen, and it hands Qt's mouse and resize events to the work area as
// plain calls and its drops to the owner.
#pragma once

#include <QCursor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class QMimeData;

#include "ornivel_canvas.h"
#include "qt_canvas.h"

namespace ornivel {

class TWorkAreaWidget : public QWidget {
 public:
  explicit TWorkAreaWidget(QWidget* Parent = nullptr);
  TWorkAreaWidget(const TWorkAreaWidget&) = delete;
  TWorkAreaWidget& operator=(const TWorkAreaWidget&) = delete;

  TOrnivelCanvas& WorkArea() { return Area; }
  // What the screen shows of the control.
  const QImage& FrontBuffer() const { return Front.Image(); }

  // The work area's immediate repaint: paints it into the front buffer, then
  // shows the buffer at once.
  void DrawNow();

  // The program's screen cursors by number (the editor registers its
  // dropper cursor as crDropper); the control shows the work area's Cursor
  // from this table, the default cursor for a number not in it.
  static void RegisterScreenCursor(int Number, const QCursor& Cursor);

  // Drops onto the control: every drag is accepted, and the drop's data and
  // point (in the control's pixels) are handed on.
  std::function<void(const QMimeData& Data, std::int32_t X, std::int32_t Y)> OnDragDrop;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  // Qt reports a double click as press, release, double click, release; the
  // double click is the second press.
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  // What was painted into the buffer while the control was hidden may not be
  // what the work area holds once it is shown: it is painted anew then,
  // unless a repaint came first.
  void hideEvent(QHideEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void PaintFront();
  // The work area's repaint of the parts whose pixels changed.
  void ShowRects(const std::vector<TRect>& Rects);
  void ShowCursor();

  TOrnivelCanvas Area;
  // Its pixels stay in place across the resizes that fit in them.
  TQtBitmap Front;
  TCanvas& FrontCanvas = Front.Canvas();
  bool FrontStale = true;  // the buffer may not show the work area as it is
};

}  // namespace ornivel
