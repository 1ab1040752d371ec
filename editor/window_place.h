// A window's place fitted to a screen's free area, its frame counted.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ornivel {

// The place of a window whose frame's top-left corner is to stand at At and
// whose inside is Size, moved and shrunk so that the whole framed window
// lies in Area where it can (never below Minimum): the frame's top-left
// corner and the inside's size.
QRect FitFramedWindow(const QRect& Area, QSize Minimum, QPoint At, QSize Size, const QMargins& Frame);

}  // namespace ornivel
