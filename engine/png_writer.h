// The PNG writer: a bitmap as an 8-bit RGBA PNG file, for the picture copies
// beside an SVG that no browser could show from the original file.
#pragma once

#include <functional>
#include <string>

#include "canvas.h"

namespace ornivel {

// The bytes of a PNG of Bitmap's pixels, each wholly transparent where Clear
// (given the pixel's colour without its fourth byte) says so, else opaque.
// An empty Clear keeps every pixel.
std::string EncodePNG(const TBitmap& Bitmap, const std::function<bool(TColor)>& Clear = {});

}  // namespace ornivel
