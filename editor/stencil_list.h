// The stencil list control: an icon view on a fixed grid of two cells per
// row whose items the main window draws itself, with hot tracking by mouse
// movement, a drag of the selected stencil that carries it under a MIME
// type of the program's own, and the list's press, click, double click and
// leaving reported as plain calls.
#pragma once

#include <QListWidget>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

namespace ornivel {

// The payload of a drag from the stencil list: the stencil's index.
inline constexpr const char* StencilMimeType = "application/x-ornivel-stencil";

class TStencilList : public QListWidget {
 public:
  explicit TStencilList(QWidget* Parent = nullptr);

  // The cell every item takes: two cells fill a row of the list.
  static QSize CellSize();

  // The drag's data for the selected stencil.
  std::unique_ptr<QMimeData> DragData() const;
  // Runs a drag from the list: OnStartDrag, the drag itself through
  // RunDrag, then OnEndDrag.
  void BeginDrag();
  // Carries out the drag; the default is Qt's drag. Tests deliver the data
  // to a drop target themselves.
  std::function<void(std::unique_ptr<QMimeData> Data)> RunDrag;

  // Painting one item; the painter is clipped to the list's viewport.
  std::function<void(QPainter& Painter, QListWidgetItem& Item, bool Selected)> OnCustomDrawItem;
  std::function<void()> OnStartDrag, OnEndDrag, OnClick, OnDblClick, OnExit;
  std::function<void(Qt::MouseButton Button, QPoint At)> OnMouseDown;
  std::function<void(QPoint At)> OnMouseMove;

 protected:
  void startDrag(Qt::DropActions Supported) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
};

}  // namespace ornivel
