// The benchmarks' page content: shadowed boxes with gradients, laid out as a
// grid of 20 x 10 overlapping boxes, axial and radial in turn.
#pragma once

#include <cstdint>
#include <memory>

#include "gradient.h"
#include "rectangle.h"

namespace ornivel {

// Box i (0 ... 199) of the grid.
inline std::unique_ptr<TPDFRectangle> GradientBox(std::int32_t i) {
  const std::int32_t X = 8 + (i % 20) * 20, Y = 8 + (i / 20) * 30;
  auto R = std::make_unique<TPDFRectangle>(X, Y, X + 36, Y + 40);
  R->Shadow = true;
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  if (i % 2) {
    G->Kind = gkRadial;
    G->Start.X = G->Start.Y = G->End.X = G->End.Y = 0.5;
    G->End.Radius = 0.5;
  } else {
    G->End.X = 1;
    G->End.Y = 1;
  }
  R->SetGradient(std::move(G));
  return R;
}

}  // namespace ornivel
