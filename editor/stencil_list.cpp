// The stencil list control's behaviour as a Qt list view.
#include "stencil_list.h"

#include <QDrag>
#include <QMouseEvent>
#include <QPainter>

namespace ornivel {

namespace {

// Hands every item's painting to the list's owner.
class TStencilDelegate : public QStyledItemDelegate {
 public:
  explicit TStencilDelegate(TStencilList& AList) : QStyledItemDelegate(&AList), List(AList) {}
  // The delegate paints nothing itself, so with no OnCustomDrawItem the cell stays blank. Saving
  // and restoring the painter keeps the callback's pen, brush and font from reaching the next
  // item.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QListWidgetItem* Item = List.item(Index.row());
    if (!Item || !List.OnCustomDrawItem) return;
    Painter->save();
    List.OnCustomDrawItem(*Painter, *Item, (Option.state & QStyle::State_Selected) != 0);
    Painter->restore();
  }
  // Every item reports CellSize, the same as the grid size, so items fill the grid cell for cell.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return TStencilList::CellSize(); }

 private:
  TStencilList& List;
};

}  // namespace

TStencilList::TStencilList(QWidget* Parent) : QListWidget(Parent) {
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Fixed);
  setGridSize(CellSize());
  setSpacing(0);
  setUniformItemSizes(true);
  setIconSize(QSize(32, 32));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setMouseTracking(true);
  setItemDelegate(new TStencilDelegate(*this));
  // QDrag takes the released MIME data. exec returns only when the drag ends, so BeginDrag's
  // OnEndDrag runs after the drop.
  RunDrag = [this](std::unique_ptr<QMimeData> Data) {
    auto* Drag = new QDrag(this);
    Drag->setMimeData(Data.release());
    Drag->exec(Qt::CopyAction);
  };
}

QSize TStencilList::CellSize() { return {64, 72}; }

std::unique_ptr<QMimeData> TStencilList::DragData() const {
  auto Data = std::make_unique<QMimeData>();
  // The row as decimal text: row 3 gives the bytes "3".
  Data->setData(StencilMimeType, QByteArray::number(currentRow()));
  return Data;
}

void TStencilList::BeginDrag() {
  // With nothing selected there is no drag and no callbacks at all.
  if (selectedItems().isEmpty()) return;
  if (OnStartDrag) OnStartDrag();
  RunDrag(DragData());
  if (OnEndDrag) OnEndDrag();
}

// Qt's own drag start is routed through BeginDrag so that the callbacks and a replaced RunDrag
// apply. The offered actions are ignored, and the drag is always a copy.
void TStencilList::startDrag(Qt::DropActions) { BeginDrag(); }

void TStencilList::mousePressEvent(QMouseEvent* Event) {
  // A right press opens the pop-up on the selection as it stands.
  if (Event->button() != Qt::RightButton) QListWidget::mousePressEvent(Event);
  // Called after the base handler, so on a left press the selection already shows the item under
  // the mouse.
  if (OnMouseDown) OnMouseDown(Event->button(), Event->position().toPoint());
}

void TStencilList::mouseReleaseEvent(QMouseEvent* Event) {
  QListWidget::mouseReleaseEvent(Event);
  // Only a left release counts as a click, reported after Qt has handled the release.
  if (Event->button() == Qt::LeftButton && OnClick) OnClick();
}

void TStencilList::mouseDoubleClickEvent(QMouseEvent* Event) {
  QListWidget::mouseDoubleClickEvent(Event);
  if (Event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

void TStencilList::mouseMoveEvent(QMouseEvent* Event) {
  QListWidget::mouseMoveEvent(Event);
  if (OnMouseMove) OnMouseMove(Event->position().toPoint());
}

void TStencilList::leaveEvent(QEvent* Event) {
  QListWidget::leaveEvent(Event);
  // OnExit fires both here and on losing focus, so hot tracking is cleared either way, sometimes
  // twice in a row.
  if (OnExit) OnExit();
}

void TStencilList::focusOutEvent(QFocusEvent* Event) {
  QListWidget::focusOutEvent(Event);
  if (OnExit) OnExit();
}

}  // namespace ornivel
