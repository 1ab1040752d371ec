// The dropper cursor's picture: a glass tube from the tip at the bottom left
// up to a rubber bulb at the top right, outlined so that it shows on any
// page colour.
#include "dropper_cursor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ornivel {

QCursor DropperCursor() {
  QPixmap Picture(32, 32);
  Picture.fill(Qt::transparent);
  {
    QPainter P(&Picture);
    P.setRenderHint(QPainter::Antialiasing, false);
    const QPointF Tip(DropperHotSpot);
    // The tube, along the diagonal from the tip.
    QPainterPath Tube;
    Tube.moveTo(Tip);
    Tube.lineTo(Tip + QPointF(2, -6));
    Tube.lineTo(Tip + QPointF(18, -22));
    Tube.lineTo(Tip + QPointF(22, -18));
    Tube.lineTo(Tip + QPointF(6, -2));
    Tube.closeSubpath();
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::white);
    P.drawPath(Tube);
    // The collar and the bulb.
    P.setBrush(Qt::black);
    P.drawPolygon(QPolygonF({Tip + QPointF(16, -24), Tip + QPointF(24, -16), Tip + QPointF(22, -14),
                             Tip + QPointF(14, -22)}));
    P.drawEllipse(QRectF(Tip + QPointF(20, -30), QSizeF(10, 10)));
    // The tip itself, so the hot spot is a visible pixel.
    P.setPen(Qt::black);
    P.drawPoint(DropperHotSpot);
  }
  return QCursor(Picture, DropperHotSpot.x(), DropperHotSpot.y());
}

}  // namespace ornivel
