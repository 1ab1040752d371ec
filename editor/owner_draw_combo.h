// A fixed-list combo box whose items, in the list and in the closed box, are
// drawn by its owner on the platform canvas (over an image the size of the
// item) with the brush and font colour of the item's state already set.
#pragma once

#include <QComboBox>
#include <functional>

#include "canvas.h"

namespace ornivel {

class TOwnerDrawCombo : public QComboBox {
  Q_OBJECT

 public:
  TOwnerDrawCombo(QWidget* Parent, int ItemHeight);

  // Draws item Index into Rect of Canvas.
  std::function<void(TCanvas& Canvas, int Index, const TRect& Rect)> OnDrawItem;

  int ItemHeight() const { return Height; }
  // Draws item Index as the list shows it into an image of Width by the
  // item height.
  QImage DrawItem(int Index, int Width, bool Selected) const;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  int Height;
};

}  // namespace ornivel
