// The stencil list's pictures, drawn once on first use.
#include "stencil_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace ornivel {

namespace {

// Draws icon Index on a transparent 32 by 32 image with a 2-pixel black pen; an index without a
// case gives an empty transparent image.
QImage Draw(int Index) {
  QImage P(32, 32, QImage::Format_ARGB32_Premultiplied);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing, true);
  const QPen Ink(QColor(0, 0, 0), 2);
  G.setPen(Ink);
  switch (Index) {
    case 0: {  // text: a large letter over two lines of writing
      QFont F("Serif");
      F.setPixelSize(22);
      F.setBold(true);
      G.setFont(F);
      // The letter sits in the top 24 rows, which leaves rows 26 and 29 for the two grey lines.
      G.drawText(QRect(0, 0, 32, 24), Qt::AlignCenter, "A");
      G.setPen(QPen(QColor(90, 90, 90), 1));
      G.drawLine(4, 26, 28, 26);
      G.drawLine(4, 29, 20, 29);
      break;
    }
    case 1:  // line
      G.drawLine(4, 27, 28, 5);
      break;
    case 2: {  // curve with its control points
      QPainterPath Path(QPointF(4, 27));
      // The control points lie above and below the middle, making an S-shaped curve between the
      // same ends as the line icon.
      Path.cubicTo(QPointF(16, 0), QPointF(16, 32), QPointF(28, 5));
      G.drawPath(Path);
      G.setPen(QPen(QColor(0, 0, 160), 1));
      // The small squares are centred on the curve's ends at (4,27) and (28,5).
      G.drawRect(2, 25, 4, 4);
      G.drawRect(26, 3, 4, 4);
      break;
    }
    case 3:  // rectangle
      G.setBrush(QColor(150, 190, 240));
      G.drawRect(5, 8, 22, 16);
      break;
    case 4: {  // polygon
      G.setBrush(QColor(240, 200, 120));
      const std::array<QPointF, 5> Corners{QPointF(16, 3), QPointF(29, 13), QPointF(24, 28), QPointF(8, 28),
                                           QPointF(3, 13)};
      G.drawPolygon(Corners.data(), int(Corners.size()));
      break;
    }
    case 5:  // group: two shapes in a dashed frame
      G.setPen(QPen(QColor(0, 0, 0), 1, Qt::DashLine));
      G.drawRect(2, 2, 28, 28);
      // The solid pen is put back so the two shapes are outlined like the other icons.
      G.setPen(Ink);
      G.setBrush(QColor(150, 190, 240));
      G.drawRect(6, 7, 12, 10);
      G.setBrush(QColor(240, 200, 120));
      G.drawEllipse(13, 14, 13, 12);
      break;
    case 6:  // image: a framed landscape
      G.setBrush(QColor(200, 230, 255));
      G.drawRect(3, 5, 26, 22);
      // The hill and the sun are filled without outlines.
      G.setPen(Qt::NoPen);
      G.setBrush(QColor(60, 150, 60));
      {
        const std::array<QPointF, 4> Hill{QPointF(4, 26), QPointF(13, 14), QPointF(21, 22), QPointF(28, 26)};
        G.drawPolygon(Hill.data(), int(Hill.size()));
      }
      G.setBrush(QColor(250, 200, 0));
      G.drawEllipse(20, 8, 6, 6);
      break;
    case 7:  // guideline: crossing dotted lines
      // Antialiasing is turned off so the one-pixel dotted lines fall on whole pixels rather than
      // blurring over two.
      G.setRenderHint(QPainter::Antialiasing, false);
      G.setPen(QPen(QColor(0, 0, 255), 1, Qt::DotLine));
      G.drawLine(0, 16, 31, 16);
      G.drawLine(16, 0, 16, 31);
      break;
    case 8:  // active region: a link over a hatched area
      G.setPen(QPen(QColor(0, 0, 200), 1, Qt::DashLine));
      G.setBrush(QBrush(QColor(0, 0, 200, 60), Qt::BDiagPattern));
      G.drawRect(3, 6, 26, 20);
      G.setPen(QPen(QColor(0, 0, 200), 2));
      // Arc angles are in sixteenths of a degree: this arc covers 90 to 270 degrees (a left half)
      // and the next covers -90 to 90 (a right half); with the line between them they form two
      // chain links.
      G.drawArc(8, 12, 10, 8, 90 * 16, 180 * 16);
      G.drawArc(14, 12, 10, 8, -90 * 16, 180 * 16);
      G.drawLine(13, 16, 19, 16);
      break;
    default:
      break;
  }
  // The painter is ended before the image is returned, so no painter stays open on it.
  G.end();
  return P;
}

}  // namespace

QPixmap StencilImage(int Index) {
  // An index out of range gives a null pixmap.
  if (Index < 0 || Index >= StencilImageCount) return {};
  // Images, unlike pixmaps, may outlive the application object.
  static std::array<QImage, StencilImageCount> Images;
  // Each image is drawn on its first request and kept; later calls only convert it.
  if (Images[std::size_t(Index)].isNull()) Images[std::size_t(Index)] = Draw(Index);
  return QPixmap::fromImage(Images[std::size_t(Index)]);
}

}  // namespace ornivel
