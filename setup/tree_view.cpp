// The folder tree's tree view.
#include "tree_view.h"

#include "restore.h"

namespace ornivel {

// One column with no header, single selection and no in-place editing.
TTreeView::TTreeView(QWidget* Parent) : QTreeWidget(Parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Current, QTreeWidgetItem*) {
            // A null current item, as when the tree is cleared, is not passed on.
            if (Current && OnChange) OnChange(this, Current);
          });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Node) {
    if (!Quiet_ && OnExpanding) OnExpanding(this, Node);
  });
}

void TTreeView::Expand(QTreeWidgetItem* Node) {
  // OnExpanding runs before the node opens, so its handler can load the children first; Quiet_
  // then keeps the itemExpanded signal from calling it again.
  if (OnExpanding) OnExpanding(this, Node);
  TRestore quiet(Quiet_);
  Quiet_ = true;
  Node->setExpanded(true);
}

void TTreeView::Select(QTreeWidgetItem* Node) {
  {
    TRestore quiet(Quiet_);
    Quiet_ = true;
    for (QTreeWidgetItem* p = Node->parent(); p; p = p->parent()) p->setExpanded(true);
  }
  // The ancestors are opened quietly before selecting, so OnChange fires with the node already
  // visible.
  setCurrentItem(Node);
  scrollToItem(Node);
}

}  // namespace ornivel
