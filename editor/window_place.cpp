/*
 * Fits a framed window inside a screen area by first shrinking the inside size toward the area,
 * but never below Minimum, and then moving the frame's corner so that the framed window fits.
 */
#include "window_place.h"

#include <algorithm>

namespace ornivel {

QRect FitFramedWindow(const QRect& Area, QSize Minimum, QPoint At, QSize Size, const QMargins& Frame) {
  const int FrameWidth = Frame.left() + Frame.right(), FrameHeight = Frame.top() + Frame.bottom();
  const int Width = std::clamp(Size.width(), Minimum.width(), std::max(Area.width() - FrameWidth, Minimum.width()));
  const int Height =
      std::clamp(Size.height(), Minimum.height(), std::max(Area.height() - FrameHeight, Minimum.height()));
  // Size is settled first because the corner's limits depend on it. Example: Area 0 to 800 wide,
  // frames 10 wide, Width 500 and At.x 400 give a limit of 800 - 500 - 10 = 290, so Left is 290. A
  // window still wider than Area sticks to Area's left edge.
  const int Left = std::clamp(At.x(), Area.left(), std::max(Area.left(), Area.left() + Area.width() - Width - FrameWidth));
  const int Top = std::clamp(At.y(), Area.top(), std::max(Area.top(), Area.top() + Area.height() - Height - FrameHeight));
  return QRect(Left, Top, Width, Height);
}

}  // namespace ornivel
