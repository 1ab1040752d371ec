// A raised panel of one fixed colour that the user clicks to choose it; the
// bevel goes down while the mouse button is held on it.
#pragma once

#include <QFrame>
#include <functional>

#include "types.h"

namespace ornivel {

class TColourPanel : public QFrame {
  Q_OBJECT

 public:
  TColourPanel(QWidget* Parent, TColor Colour);

  TColor Colour() const { return PanelColour; }
  bool Lowered() const { return frameShadow() == QFrame::Sunken; }

  std::function<void(TColourPanel& Sender)> OnClick;
  std::function<void(TColourPanel& Sender)> OnMouseDown;
  std::function<void(TColourPanel& Sender)> OnMouseUp;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TColor PanelColour;
};

}  // namespace ornivel
