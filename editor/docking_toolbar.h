// The main window's tool bar: one size while docked at an edge of the
// window, another while floating, each remembered when the bar changes.
// Floating, its buttons stand in rows across the floating size.
#pragma once

#include <QRect>
#include <QToolBar>
#include <vector>

class QToolButton;

namespace ornivel {

// The edge a docked bar keeps to; alNone while floating.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight };

// The edge nearest to Rect (in the site's coordinates) within a site of
// Site's size: left, then top, right and bottom, each only when strictly
// nearer; ties keep the earlier edge.
TAlign ChooseDockEdge(QSize Site, const QRect& Rect);

class TDockingToolbar : public QToolBar {
 public:
  explicit TDockingToolbar(const QString& Title, QWidget* Parent = nullptr);

  int DockedWidth = 24;
  int DockedHeight = 24;
  int UndockedWidth = 200;
  int UndockedHeight = 100;
  TAlign Align = TAlign::alTop;  // kept while floating

  // Docks into Site at Rect (site coordinates) when the site has a caption,
  // else becomes a floating window; the sizes swap accordingly. A site that
  // is the main window holding the bar takes it at the chosen edge.
  void Dock(QWidget* Site, const QRect& Rect);
  // Remembers the floating size and takes the docked one.
  void AdjustOnDock();
  // Remembers the docked size and takes the floating one.
  void AdjustOnUndock();

  // While floating: the rows of buttons, one per command of the bar, and
  // "»" with the commands the floating height has no room for.
  QWidget* Rows = nullptr;
  std::vector<QToolButton*> RowButtons;
  QToolButton* More = nullptr;

 protected:
  // Qt's drag of the floating bar, which looks for a tool bar area only
  // between the window's menu bar and status bar: over either bar the drag
  // goes on as over the edge of the area next to it.
  bool event(QEvent* E) override;

 private:
  // The pointer at Global as the drag takes it (global too).
  QPoint DragPoint(QPoint Global) const;
  // The user floated the bar or dropped it back onto the window.
  void TopLevelChanged(bool Floating);
  // TopLevelChanged once Qt has settled the change (and the drag is over).
  void Settle(bool Floating);
  bool Docking = false;
  // Lays the bar's commands out in rows (floating) or in its own one row.
  void WrapButtons(bool Wrap);
  QAction* RowsItem = nullptr;
  std::vector<QAction*> Wrapped;  // the commands the rows stand for
};

}  // namespace ornivel
