// The pixels a wide pen covers: Qt's stroke of the figure (round ends and
// joins, centred on the pixel centres) filled without smoothing.
#pragma once

#include <QPainterPath>
#include <QSize>
#include <cstdint>
#include <span>

#include "stroke_cache.h"
#include "types.h"

namespace ornivel {

// The figure through the centres of the pixels of Points.
QPainterPath PathThroughCentres(std::span<const TPoint> Points, bool Closed);
// The outline a pen of Width pixels draws along Path.
QPainterPath WidePenOutline(const QPainterPath& Path, int Width);

// The runs of pixels a pen of PenWidth covers along Points (Separate: the
// segments Points[0] to Points[1], Points[2] to Points[3] ...) on a surface
// of the given size (in no particular order; the runs of overlapping dashes
// may overlap). Safe to call on any thread: each thread fills a mask of its
// own.
TCoveredRuns WidePenRuns(QSize Surface, std::int32_t PenWidth, std::span<const TPoint> Points, bool Separate);

}  // namespace ornivel
