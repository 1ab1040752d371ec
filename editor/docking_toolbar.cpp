#include "docking_toolbar.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "restore.h"

namespace ornivel {

TAlign ChooseDockEdge(QSize Site, const QRect& Rect) {
  // Distances to the edges; QRect's right() is the last pixel inside.
  const int Right = Rect.x() + Rect.width(), Bottom = Rect.y() + Rect.height();
  int D = Rect.left();
  TAlign Choice = TAlign::alLeft;
  if (Rect.top() < D) {
    D = Rect.top();
    Choice = TAlign::alTop;
  }
  if (Site.width() - Right < D) {
    D = Site.width() - Right;
    Choice = TAlign::alRight;
  }
  if (Site.height() - Bottom < D) Choice = TAlign::alBottom;
  return Choice;
}

TDockingToolbar::TDockingToolbar(const QString& Title, QWidget* Parent) : QToolBar(Title, Parent) {
  // Queued: Qt gives the bar its docked size and place after telling of the
  // change, which would undo a size set at once.
  connect(this, &QToolBar::topLevelChanged, this, [this](bool Floating) { Settle(Floating); }, Qt::QueuedConnection);
}

void TDockingToolbar::AdjustOnDock() {
  UndockedHeight = height();
  UndockedWidth = width();
  WrapButtons(false);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(DockedWidth, DockedHeight);
}

void TDockingToolbar::AdjustOnUndock() {
  DockedHeight = height();
  DockedWidth = width();
  // Held at that size while floating: Qt sizes a floating bar to one row of
  // all its buttons once a drag ends.
  setFixedSize(UndockedWidth, UndockedHeight);
  WrapButtons(true);
}

void TDockingToolbar::WrapButtons(bool Wrap) {
  // Qt's bar holds one row only, the rest behind its extension button:
  // floating, its own buttons make way for rows of buttons of the same
  // commands.
  if (Rows) {
    removeAction(RowsItem);
    Rows->deleteLater();
    Rows = nullptr;
    RowsItem = nullptr;
    RowButtons.clear();
    More = nullptr;
    // Back in their own row, in their order. (Hidden, they would be
    // disabled too.)
    for (QAction* A : Wrapped) addAction(A);
    Wrapped.clear();
  }
  if (!Wrap) return;
  for (QAction* A : actions()) Wrapped.push_back(A);
  Rows = new QWidget(this);
  Rows->setObjectName("ToolbarRows");
  Rows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* Column = new QVBoxLayout(Rows);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  // The room the bar's layout gives its one item: within its margins and
  // beside the handle.
  const QMargins Frame = contentsMargins() + layout()->contentsMargins();
  const int Handle = isMovable() ? style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, this) : 0;
  const bool Across = orientation() == Qt::Horizontal;
  const int Width = std::max(1, UndockedWidth - Frame.left() - Frame.right() - (Across ? Handle : 0));
  const int Height = std::max(1, UndockedHeight - Frame.top() - Frame.bottom() - (Across ? 0 : Handle));
  const int Gap = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, this);
  QHBoxLayout* Row = nullptr;
  int RowWidth = 0, Used = 0, RowHeight = 0;
  std::vector<QAction*> Left;  // no room for them
  std::vector<QHBoxLayout*> AllRows;
  for (QAction* A : Wrapped) {
    if (!A->isVisible()) continue;
    if (!Left.empty() || A->isSeparator()) {
      if (!A->isSeparator()) Left.push_back(A);
      else if (Row && RowWidth > 0) {
        RowWidth += Gap;
        Row->addSpacing(Gap);
      }
      continue;
    }
    auto* B = new QToolButton(Rows);
    B->setDefaultAction(A);
    B->setToolButtonStyle(toolButtonStyle());
    B->setAutoRaise(true);
    const QSize Hint = B->sizeHint();
    if (!Row || RowWidth + Hint.width() > Width) {
      if (Row && Used + RowHeight + Hint.height() > Height) {
        delete B;
        Left.push_back(A);
        continue;
      }
      Used += RowHeight;
      Row = new QHBoxLayout;
      Row->setSpacing(0);
      Column->addLayout(Row);
      AllRows.push_back(Row);
      RowWidth = 0;
      RowHeight = 0;
    }
    Row->addWidget(B);
    RowButtons.push_back(B);
    RowWidth += Hint.width();
    RowHeight = std::max(RowHeight, Hint.height());
  }
  if (!Left.empty() && Row) {
    // The commands without room, in a menu at the end of the last row.
    More = new QToolButton(Rows);
    More->setObjectName("ToolbarMore");
    More->setText(QString::fromUtf8("»"));
    More->setAutoRaise(true);
    More->setPopupMode(QToolButton::InstantPopup);
    if (RowWidth + More->sizeHint().width() > Width && !RowButtons.empty()) {
      Left.insert(Left.begin(), RowButtons.back()->defaultAction());
      delete RowButtons.back();
      RowButtons.pop_back();
    }
    auto* Menu = new QMenu(More);
    for (QAction* A : Left) Menu->addAction(A->text(), A, &QAction::trigger);
    connect(Menu, &QMenu::aboutToShow, Menu, [Menu, Left] {
      const QList<QAction*> Items = Menu->actions();
      for (std::size_t i = 0; i < Left.size() && i < std::size_t(Items.size()); ++i) {
        QAction* Item = Items[qsizetype(i)];
        Item->setEnabled(Left[i]->isEnabled());
        Item->setCheckable(Left[i]->isCheckable());
        Item->setChecked(Left[i]->isChecked());
      }
    });
    More->setMenu(Menu);
    Row->addWidget(More);
  }
  // Each row from the left, the rows from the top.
  for (QHBoxLayout* R : AllRows) R->addStretch(1);
  Column->addStretch(1);
  for (QAction* A : Wrapped) removeAction(A);
  RowsItem = addWidget(Rows);
}

void TDockingToolbar::Dock(QWidget* Site, const QRect& Rect) {
  TAlign Choice = Align;
  auto* Owner = qobject_cast<QMainWindow*>(parentWidget());
  if (Site && !Site->windowTitle().isEmpty()) {
    AdjustOnDock();
    Choice = ChooseDockEdge(Site->size(), Rect);
    if (Owner && Site == Owner) {
      const Qt::ToolBarArea Areas[] = {Qt::TopToolBarArea, Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                       Qt::LeftToolBarArea, Qt::RightToolBarArea};
      Owner->addToolBar(Areas[int(Choice)], this);
      show();
    }
  } else {
    // A window of its own above the main window, then the floating size.
    if (Owner && Owner->toolBarArea(this) != Qt::NoToolBarArea && !isWindow()) {
      Owner->removeToolBar(this);
      setParent(Owner, Qt::Tool);
    }
    AdjustOnUndock();
    show();
  }
  Align = Choice;
}

QPoint TDockingToolbar::DragPoint(QPoint Global) const {
  auto* Owner = qobject_cast<QMainWindow*>(parentWidget());
  if (!Owner) return Global;
  QPoint At = Owner->mapFromGlobal(Global);
  if (!Owner->rect().contains(At)) return Global;
  const QWidget* Menu = Owner->menuWidget();
  const auto* Status = Owner->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (Status && Status->isVisible() && At.y() >= Status->y()) At.setY(Status->y() - 1);
  else if (Menu && Menu->isVisible() && At.y() <= Menu->geometry().bottom()) At.setY(Menu->geometry().bottom() + 1);
  else return Global;
  return Owner->mapToGlobal(At);
}

bool TDockingToolbar::event(QEvent* E) {
  // While Qt drags the floating bar, the bar holds the pointer.
  if (E->type() == QEvent::MouseMove && isWindow() && mouseGrabber() == this) {
    auto* Move = static_cast<QMouseEvent*>(E);
    const QPoint At = Move->globalPosition().toPoint(), Shift = DragPoint(At) - At;
    if (!Shift.isNull()) {
      QMouseEvent Moved(QEvent::MouseMove, Move->position() + Shift, Move->scenePosition() + Shift,
                        Move->globalPosition() + Shift, Move->button(), Move->buttons(), Move->modifiers(),
                        Move->pointingDevice());
      Moved.setTimestamp(Move->timestamp());
      const bool Done = QToolBar::event(&Moved);
      E->setAccepted(Moved.isAccepted());
      // The bar itself goes on under the pointer.
      if (isWindow()) move(pos() - Shift);
      return Done;
    }
  }
  return QToolBar::event(E);
}

void TDockingToolbar::Settle(bool Floating) {
  if (Floating != isFloating()) return;
  // A bar Qt plugged into an area while the drag goes on is moved to its
  // edge once the button is up: Qt's drag still holds it until then.
  if (!Floating && QGuiApplication::mouseButtons() != Qt::NoButton) {
    QTimer::singleShot(20, this, [this] { Settle(false); });
    return;
  }
  TopLevelChanged(Floating);
}

void TDockingToolbar::TopLevelChanged(bool Floating) {
  if (Docking) return;
  Docking = true;
  const TRestore<bool> Guard(Docking, false);
  if (Floating) {
    Dock(nullptr, geometry());
    return;
  }
  auto* Window = qobject_cast<QMainWindow*>(parentWidget());
  if (!Window) return;
  // Where the drag let the bar go: the pointer, in the window's
  // coordinates. The bar's own place is already Qt's docked one, at the
  // left of its area, which would always be nearest to the left edge.
  Dock(Window, QRect(Window->mapFromGlobal(QCursor::pos()), QSize(1, 1)));
}

}  // namespace ornivel
