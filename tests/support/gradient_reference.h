// The gradient rasteriser as it first was: every step of the gradient one
// polygon or disc drawn on the bitmap's canvas over the earlier ones. The
// present rasteriser must give the same pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas.h"

namespace ornivel {

// The arguments and the result are those of RenderGradientBitmap.
std::unique_ptr<TBitmap> ReferenceGradientBitmap(const TCanvas& Maker, std::int32_t Kind, std::int32_t X1,
                                                 std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                                 std::int32_t Width, std::int32_t Height, double StartRadius,
                                                 double EndRadius, TColor StartColour, TColor EndColour,
                                                 bool StartExtend, bool EndExtend);

}  // namespace ornivel
