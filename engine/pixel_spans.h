// The centre rule of solid fills, row by row: a pixel belongs to a filled
// polygon or ellipse when its centre lies inside. The screen canvas fills by
// these rows, and the gradient rasteriser composes its bitmaps from them, so
// both give the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "types.h"

namespace ornivel {

// The pixels First ... End - 1 of one row.
struct TPixelSpan {
  std::int32_t First = 0;
  std::int32_t End = 0;
  bool Empty() const { return First >= End; }
};

// The pixels of a row Width wide whose centres lie in [XA, XB).
inline TPixelSpan CentreSpan(double XA, double XB, std::int32_t Width) {
  const double First = std::ceil(XA - 0.5), End = std::ceil(XB - 0.5);
  return {std::int32_t(std::clamp(First, 0.0, double(Width))), std::int32_t(std::clamp(End, 0.0, double(Width)))};
}

// The ellipse inscribed in a box (not empty), row by row.
class TEllipseRows {
 public:
  explicit TEllipseRows(const TRect& R)
      : CX((double(R.Left) + R.Right) / 2), CY((double(R.Top) + R.Bottom) / 2), A((double(R.Right) - R.Left) / 2),
        B((double(R.Bottom) - R.Top) / 2) {}

  // The centres of row Y inside the ellipse lie in [XA, XB); false when no
  // centre of the row can.
  bool Crossings(std::int32_t Y, double& XA, double& XB) const {
    const double DY = (Y + 0.5 - CY) / B;
    const double T = 1 - DY * DY;
    if (T <= 0) return false;
    const double Half = A * std::sqrt(T);
    XA = CX - Half;
    XB = CX + Half;
    return true;
  }

 private:
  double CX, CY, A, B;
};

// One edge of a polygon that is not level.
struct TPolygonEdge {
  double X, Y;    // the start point
  double DX, DY;  // to the end point
  double Y0, Y1;  // the rows' centres it crosses lie in [Y0, Y1)
  friend bool operator==(const TPolygonEdge&, const TPolygonEdge&) = default;

  bool Crosses(double YC) const { return YC >= Y0 && YC < Y1; }
  // Where it crosses the line Y = YC (a plumb edge at its X, as the
  // product with DX = 0 gives it).
  double CrossingAt(double YC) const { return DX == 0 ? X : X + (YC - Y) * DX / DY; }
};

// The edges of a closed polygon that cross rows of pixel centres.
class TPolygonEdges {
 public:
  explicit TPolygonEdges(std::span<const TPoint> Points);

  // Where the edges cross the line through the centres of row Y, sorted: by
  // the alternate rule the centres between crossings 0 and 1, 2 and 3 ...
  // lie inside. Out must hold one place per edge (Count()); returns the
  // number of crossings.
  std::size_t Crossings(std::int32_t Y, double* Out) const;
  std::size_t Count() const { return Edges.size(); }
  const std::vector<TPolygonEdge>& List() const { return Edges; }

 private:
  std::vector<TPolygonEdge> Edges;
};

// Sorts the N crossings of one row.
void SortManyCrossings(double* Out, std::size_t N);
inline void SortCrossings(double* Out, std::size_t N) {
  if (N == 2) {
    if (Out[1] < Out[0]) std::swap(Out[0], Out[1]);
  } else if (N > 2) {
    SortManyCrossings(Out, N);
  }
}

}  // namespace ornivel
