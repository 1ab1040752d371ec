/*
 * Builds the product's red-on-black look: labels in red Arial, and a picture filled with a
 * diagonal dark-red-to-black gradient inside a one-pixel red border, with an optional bold caption
 * centred on it.
 */
#include "product_art.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace ornivel {

QLabel* ProductLabel(QWidget* Parent, int PixelSize, bool Heading) {
  auto* L = new QLabel(Parent);
  QFont F("Arial");
  F.setPixelSize(PixelSize);
  F.setBold(Heading);
  F.setItalic(Heading);
  L->setFont(F);
  QPalette P = L->palette();
  P.setColor(QPalette::WindowText, Qt::red);
  L->setPalette(P);
  return L;
}

QPixmap ProductPicture(int Width, int Height, const QString& Caption) {
  QPixmap Picture(Width, Height);
  QPainter Painter(&Picture);
  QLinearGradient Fill(0, 0, Width, Height);
  Fill.setColorAt(0, QColor(0x80, 0, 0));
  Fill.setColorAt(1, Qt::black);
  Painter.fillRect(Picture.rect(), Fill);
  Painter.setPen(Qt::red);
  // A one-pixel outline covers one pixel more in width and height than its rectangle, so shrinking
  // by one keeps all four sides on the picture.
  Painter.drawRect(Picture.rect().adjusted(0, 0, -1, -1));
  if (!Caption.isEmpty()) {
    QFont F("Arial");
    // Half the picture's height, never below 8 pixels: at 30 high the caption is 15 pixels tall,
    // at 10 high it is 8.
    F.setPixelSize(std::max(8, Height / 2));
    F.setBold(true);
    Painter.setFont(F);
    Painter.drawText(Picture.rect(), Qt::AlignCenter, Caption);
  }
  return Picture;
}

}  // namespace ornivel
