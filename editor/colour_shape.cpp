// The colour swatch.
#include "colour_shape.h"

#include <QPainter>

namespace ornivel {

// Takes the red, green and blue bytes apart from the TColor and builds an opaque QColor from them.
QColor QtColour(TColor Colour) { return QColor(RedOf(Colour), GreenOf(Colour), BlueOf(Colour)); }

TColourShape::TColourShape(QWidget* Parent, TColor B) : QWidget(Parent), Brush(B) {}

void TColourShape::SetBrushColour(TColor Colour) {
  // An unchanged colour does not trigger a repaint.
  if (Colour == Brush) return;
  Brush = Colour;
  update();
}

void TColourShape::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setPen(Qt::black);
  P.setBrush(QtColour(Brush));
  // Shrinking the rectangle by one pixel keeps the right and bottom edges of the outline inside
  // the widget.
  P.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace ornivel
