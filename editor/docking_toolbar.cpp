#include "docking_toolbar.h"

#include <QMainWindow>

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
  connect(this, &QToolBar::topLevelChanged, this, [this](bool Floating) { TopLevelChanged(Floating); });
}

void TDockingToolbar::AdjustOnDock() {
  UndockedHeight = height();
  UndockedWidth = width();
  resize(DockedWidth, DockedHeight);
}

void TDockingToolbar::AdjustOnUndock() {
  DockedHeight = height();
  DockedWidth = width();
  resize(UndockedWidth, UndockedHeight);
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
  // Where the platform dropped the bar, in the window's coordinates.
  QRect Rect = geometry();
  Rect.moveTopLeft(mapTo(Window, QPoint(0, 0)));
  Dock(Window, Rect);
}

}  // namespace ornivel
