// The gradient preview control: shows a gradient filling an object box and,
// when editable, lets the user drag the gradient's two end points, writing
// the new positions into the gradient as fractions of the box.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "gradient.h"
#include "qt_canvas.h"

namespace ornivel {

class TGradientPreview : public QWidget {
  Q_OBJECT

 public:
  explicit TGradientPreview(QWidget* Parent = nullptr);
  ~TGradientPreview() override;
  TGradientPreview(const TGradientPreview&) = delete;
  TGradientPreview& operator=(const TGradientPreview&) = delete;

  // The gradient shown, owned by the control; null for none.
  TPDFGradient* Gradient() const { return Held.get(); }
  // Frees the gradient held and keeps G. The first assignment fixes the
  // object box to the control's size at that moment, for good.
  void SetGradient(std::unique_ptr<TPDFGradient> G);

  TColor Background = 0x808080;  // outside the object box
  TColor ObjectCol = clWhite;    // the object box under the gradient
  bool Editable = false;         // handles shown, end points draggable
  bool FullDrag = false;         // the point follows the mouse, not only the release

  // A drag ended.
  std::function<void(TGradientPreview& Sender)> OnChange;
  // The mouse moved during a drag with FullDrag on.
  std::function<void(TGradientPreview& Sender)> OnChanging;

  // The object box: width and height are -1 until the first gradient.
  int ObjectLeft() const { return BoxLeft; }
  int ObjectTop() const { return BoxTop; }
  int ObjectWidth() const { return BoxWidth; }
  int ObjectHeight() const { return BoxHeight; }

  // Draws the control into its picture; each paint event copies the
  // picture to the screen.
  void Paint();
  const QImage& Picture() const { return Buffer; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  // Sets the gradient's pixel points and radii from its fractions on the box.
  void Fit();
  // Moves the dragged point by the mouse's way since the press.
  void DragTo(int X, int Y);

  std::unique_ptr<TPDFGradient> Held;
  int BoxTop = 0, BoxLeft = 0, BoxHeight = -1, BoxWidth = -1;
  int DragHandle = 0;  // 0 none, 1 the start point, 2 the end point
  int DragOriginX = 0, DragOriginY = 0;
  int DragStartX = 0, DragStartY = 0;
  QImage Buffer;
  TQtCanvas BufferCanvas{Buffer};
};

// A new gradient with G's kind, stops and points.
std::unique_ptr<TPDFGradient> CloneGradient(const TPDFGradient& G);

}  // namespace ornivel
