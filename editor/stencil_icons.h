// The nine 32 x 32 pictures of the stencil list: 0 text, 1 line, 2 curve,
// 3 rectangle, 4 polygon, 5 group, 6 image, 7 guideline, 8 active region.
#pragma once

#include <QPixmap>

namespace ornivel {

inline constexpr int StencilImageCount = 9;

// The picture of Index; a null pixmap for an index outside the nine.
QPixmap StencilImage(int Index);

}  // namespace ornivel
