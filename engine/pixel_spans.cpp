// The crossings of a polygon's edges with rows of pixel centres.
#include "pixel_spans.h"

#include <utility>

namespace ornivel {

// The last point joins the first to close the polygon; each edge covers the rows from its lower to
// just below its higher end, so a vertex continuing up or down is counted once.
TPolygonEdges::TPolygonEdges(std::span<const TPoint> Points) {
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TPoint& P = Points[i];
    const TPoint& Q = Points[(i + 1) % Points.size()];
    if (P.Y == Q.Y) continue;  // a level edge crosses no row
    Edges.push_back({double(P.X), double(P.Y), double(Q.X) - P.X, double(Q.Y) - P.Y, double(std::min(P.Y, Q.Y)),
                     double(std::max(P.Y, Q.Y))});
  }
}

// Row 3, for example, is tested at its centre 3.5.
std::size_t TPolygonEdges::Crossings(std::int32_t Y, double* Out) const {
  const double YC = Y + 0.5;
  std::size_t N = 0;
  for (const TPolygonEdge& E : Edges)
    if (E.Crosses(YC)) Out[N++] = E.CrossingAt(YC);
  SortCrossings(Out, N);
  return N;
}

void SortManyCrossings(double* Out, std::size_t N) {
  // More than four crossings go to std::sort, fewer are sorted in place by insertion.
  if (N > 4) {
    std::sort(Out, Out + N);
    return;
  }
  for (std::size_t i = 1; i < N; ++i)
    for (std::size_t k = i; k > 0 && Out[k] < Out[k - 1]; --k) std::swap(Out[k], Out[k - 1]);
}

}  // namespace ornivel
