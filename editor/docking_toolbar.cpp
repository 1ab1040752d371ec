#include "docking_toolbar.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>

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
