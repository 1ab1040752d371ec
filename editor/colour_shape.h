// A swatch that shows one colour: a rectangle in its brush colour with a
// black outline.
#pragma once

#include <QWidget>

#include "types.h"

namespace ornivel {

class TColourShape : public QWidget {
  Q_OBJECT

 public:
  explicit TColourShape(QWidget* Parent = nullptr, TColor Brush = clWhite);

  TColor BrushColour() const { return Brush; }
  void SetBrushColour(TColor Colour);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TColor Brush;
};

// The Qt colour of a TColor (red in its lowest byte).
QColor QtColour(TColor Colour);

}  // namespace ornivel
