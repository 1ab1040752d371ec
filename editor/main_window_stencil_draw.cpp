// The stencil list's drawing: the cell grid, the raised, sunken and erased
// frames, the armed look, the wrapped captions, and the hot tracking of the
// item under the mouse.
#include <QPainter>

#include "cp1252.h"
#include "main_window.h"
#include "stencil_icons.h"
#include "stencil_list.h"
#include "wrapped_text.h"

namespace ornivel {

namespace {

// Where an item's icon stands within its cell.
QPoint IconOffset() { return {(TStencilList::CellSize().width() - 32) / 2, 4}; }

}  // namespace

void TForm1::MeasureStencilCells() {
  // The grid is fixed, so both pitches are its cell; a row may hold items 1
  // and 2 alike.
  const QSize Cell = Stencil->gridSize();
  StencilPitchX = Cell.width();
  StencilPitchY = Cell.height();
  const QPoint Origin = Stencil->count() > 0 ? StencilItemPos(0) : IconOffset();
  StencilOriginX = Origin.x();
  StencilOriginY = Origin.y();
}

QPoint TForm1::StencilItemPos(std::int32_t Index) const {
  // The list's item rectangles are already scrolled.
  return Stencil->visualItemRect(Stencil->item(Index)).topLeft() + IconOffset();
}

QRect TForm1::StencilCell(std::int32_t Index) const {
  const QPoint P = StencilItemPos(Index);
  return {P.x() - StencilOriginX, P.y() - StencilOriginY, StencilPitchX, StencilPitchY};
}

void TForm1::StencilCustomDrawItem(QPainter& Canvas, QListWidgetItem& Item, bool Selected) {
  const std::int32_t Index = Stencil->row(&Item);
  const QPalette& Colours = palette();
  const QColor Face = Colours.color(QPalette::Button), Highlight = Colours.color(QPalette::Light),
               Shadow = Colours.color(QPalette::Dark), Text = Colours.color(QPalette::ButtonText);
  const QRect Cell = StencilCell(Index);
  std::int32_t D = 0;
  std::optional<std::pair<QColor, QColor>> Frame;
  QColor Brush = Face;
  if (Selected) {
    Frame = {Shadow, Highlight};
    if (StencilLatched) {
      D = 1;
      Brush = QColor(0xE0, 0xE0, 0xE0);
    }
  } else if (Index == HotStencil) {
    Frame = {Highlight, Shadow};
    D = -1;
  }
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  if (Frame) {
    Canvas.fillRect(Cell, Brush);
    // Within the cell, so that repainting the cell alone erases it again.
    const QPoint LB(Cell.left(), Cell.bottom()), LT(Cell.topLeft()), RT(Cell.right(), Cell.top()),
        RB(Cell.bottomRight());
    Canvas.setPen(QPen(Frame->first, 1));
    const QPoint First[] = {LB, LT, RT};
    Canvas.drawPolyline(First, 3);
    Canvas.setPen(QPen(Frame->second, 1));
    const QPoint Second[] = {LB, RB, RT};
    Canvas.drawPolyline(Second, 3);
  }
  const QPoint At = StencilItemPos(Index);
  const QPixmap Icon = StencilImage(Stencils[std::size_t(Index)].Icon);
  if (!Icon.isNull()) Canvas.drawPixmap(At.x() + D, At.y() + D, Icon);
  Canvas.setPen(Text);
  Canvas.setFont(Stencil->font());
  // The label below the icon, as wide as the cell less a margin.
  const QRect Label(Cell.left() + 2 + D, At.y() + 34 + D, StencilPitchX - 4, StencilPitchY - (At.y() - Cell.top()) - 34);
  DrawWrappedText(Canvas, Label, Stencils[std::size_t(Index)].Name);
}

// Hot tracking. The frames are drawn by the items' painting; these ask for
// the cells concerned to be painted again.

void TForm1::DrawStencilHotFrame(std::int32_t Index) {
  if (Index >= 0 && Index < Stencil->count()) Stencil->viewport()->update(StencilCell(Index));
  if (StencilLatched && !Stencil->selectedItems().isEmpty())
    Stencil->viewport()->update(StencilCell(Stencil->row(Stencil->selectedItems().front())));
}

void TForm1::ClearStencilHotFrame(std::int32_t Index) { DrawStencilHotFrame(Index); }

void TForm1::StencilMouseMove(QPoint At) {
  const QListWidgetItem* Item = Stencil->itemAt(At);
  if (Item && !Item->isSelected()) {
    const std::int32_t Index = Stencil->row(Item);
    if (Index == HotStencil) return;
    ClearStencilHotFrame(HotStencil);
    HotStencil = Index;
    DrawStencilHotFrame(HotStencil);
  } else {
    ClearStencilHotFrame(HotStencil);
    HotStencil = -1;
  }
}

void TForm1::StencilClick() {
  ClearStencilHotFrame(HotStencil);
  HotStencil = -1;
}

void TForm1::StencilExit() { StencilClick(); }

}  // namespace ornivel
