// The paint device that counts what a drawing would cost, and its engine,
// which paints nothing: it places the box of each thing drawn by the
// painter's transform, widens it by the pen, clips it to the device and adds
// it up.
#include "paint_cost.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QTextItem>
#include <algorithm>
#include <limits>

#include "canvas.h"

namespace ornivel {

class TPaintCostEngine : public QPaintEngine {
 public:
  TPaintCostEngine(int Width, int Height) : QPaintEngine(AllFeatures), Device(0, 0, Width, Height) {}

  std::int64_t Elements = 0;
  double Pixels = 0;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return User; }

  void drawPath(const QPainterPath& Path) override { Add(Path.controlPointRect(), true); }
  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override {
    if (Count > 0) Add(QPolygonF(QList<QPointF>(Points, Points + Count)).boundingRect(), true);
  }
  void drawRects(const QRectF* Rects, int Count) override {
    for (int i = 0; i < Count; ++i) Add(Rects[i].normalized(), true);
  }
  void drawLines(const QLineF* Lines, int Count) override {
    for (int i = 0; i < Count; ++i) Add(QRectF(Lines[i].p1(), Lines[i].p2()).normalized(), true);
  }
  void drawEllipse(const QRectF& Rect) override { Add(Rect.normalized(), true); }
  void drawPoints(const QPointF* Points, int Count) override {
    for (int i = 0; i < Count; ++i) Add(QRectF(Points[i], Points[i]), true);
  }
  void drawTextItem(const QPointF& At, const QTextItem& Text) override {
    Add(QRectF(At.x(), At.y() - Text.ascent(), Text.width(), Text.ascent() + Text.descent()), false);
  }
  void drawPixmap(const QRectF& Rect, const QPixmap&, const QRectF&) override { Add(Rect.normalized(), false); }
  void drawTiledPixmap(const QRectF& Rect, const QPixmap&, const QPointF&) override { Add(Rect.normalized(), false); }
  void drawImage(const QRectF& Rect, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    Add(Rect.normalized(), false);
  }

 private:
  // Box in the painter's coordinates; Stroked: a shape, which the brush
  // fills and the pen draws round.
  void Add(QRectF Box, bool Stroked) {
    ++Elements;
    const bool Pen = state->pen().style() != Qt::NoPen;
    if (Stroked && !Pen && state->brush().style() == Qt::NoBrush) return;  // paints nothing
    double Widen = 1;  // a pixel each way for smoothed edges
    if (Stroked && Pen) {
      const QPen& Pen = state->pen();
      // A mitred corner reaches past half the width, up to the mitre limit.
      const double Half = Pen.widthF() / 2 * (Pen.joinStyle() == Qt::MiterJoin ? std::max(1.0, Pen.miterLimit()) : 1);
      if (Pen.isCosmetic() || Pen.widthF() == 0)
        Widen += std::max(Half, 0.5);
      else
        Box.adjust(-Half, -Half, Half, Half);
    }
    const QRectF Placed = state->transform().mapRect(Box).adjusted(-Widen, -Widen, Widen, Widen) & Device;
    if (Placed.isValid()) Pixels += Placed.width() * Placed.height();
  }

  QRectF Device;
};

TPaintCost::TPaintCost(int Width, int Height)
    : Width_(Width), Height_(Height), Engine(std::make_unique<TPaintCostEngine>(Width, Height)) {}

TPaintCost::~TPaintCost() = default;

std::int64_t TPaintCost::Elements() const { return Engine->Elements; }

double TPaintCost::Pixels() const { return Engine->Pixels; }

QPaintEngine* TPaintCost::paintEngine() const { return Engine.get(); }

int TPaintCost::metric(PaintDeviceMetric Metric) const {
  switch (Metric) {
    case PdmWidth:
      return Width_;
    case PdmHeight:
      return Height_;
    case PdmWidthMM:
      return int(std::int64_t(Width_) * 254 / (10 * ScreenPixelsPerInch));
    case PdmHeightMM:
      return int(std::int64_t(Height_) * 254 / (10 * ScreenPixelsPerInch));
    case PdmNumColors:
      return std::numeric_limits<int>::max();
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return ScreenPixelsPerInch;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(devicePixelRatioFScale());
    default:
      return QPaintDevice::metric(Metric);
  }
}

}  // namespace ornivel
