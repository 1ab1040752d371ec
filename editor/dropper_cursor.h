// The dropper tool's cursor: an eye dropper drawn in code, its hot spot at
// the tip.
#pragma once

#include <QCursor>
#include <QPoint>

namespace ornivel {

// Where the tip is on the cursor's picture.
inline constexpr QPoint DropperHotSpot{1, 30};

QCursor DropperCursor();

}  // namespace ornivel
