// What a drawing would cost to paint, found without painting it: a paint
// device whose engine adds up the box of each thing drawn on it, clipped to
// the device, and counts the things.
#pragma once

#include <QPaintDevice>
#include <cstdint>
#include <memory>

namespace ornivel {

class TPaintCostEngine;

class TPaintCost : public QPaintDevice {
 public:
  // A device of Width by Height pixels at the screen's resolution.
  TPaintCost(int Width, int Height);
  ~TPaintCost() override;

  // Each thing drawn so far: a path, a polygon, a line, a text, a picture.
  std::int64_t Elements() const;
  // The sum of their boxes in pixels, within the device: each box as the
  // transform places it, widened by the pen and a pixel for smoothed edges.
  double Pixels() const;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric Metric) const override;

 private:
  int Width_, Height_;
  std::unique_ptr<TPaintCostEngine> Engine;
};

}  // namespace ornivel
