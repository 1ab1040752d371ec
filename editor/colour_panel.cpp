// The clickable colour panel.
#include "colour_panel.h"

#include <QMouseEvent>

#include "colour_shape.h"

namespace ornivel {

TColourPanel::TColourPanel(QWidget* Parent, TColor Colour) : QFrame(Parent), PanelColour(Colour) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
  QPalette P = palette();
  P.setColor(QPalette::Window, QtColour(Colour));
  setPalette(P);
}

void TColourPanel::mousePressEvent(QMouseEvent* Event) {
  QFrame::mousePressEvent(Event);
  if (Event->button() != Qt::LeftButton) return;
  if (OnMouseDown) OnMouseDown(*this);
}

void TColourPanel::mouseReleaseEvent(QMouseEvent* Event) {
  QFrame::mouseReleaseEvent(Event);
  if (Event->button() != Qt::LeftButton) return;
  if (OnMouseUp) OnMouseUp(*this);
  // A click is a press and a release over the panel.
  if (rect().contains(Event->position().toPoint()) && OnClick) OnClick(*this);
}

}  // namespace ornivel
