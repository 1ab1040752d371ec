// The gradient rasteriser as it first was, kept to check the present one
// against: one canvas fill per step, each painted over the earlier ones.
#include "gradient_reference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "errors.h"
#include "gradient.h"
#include "gradient_raster.h"

namespace ornivel {

namespace {

// Whole pixels of a real coordinate, cut toward zero or rounded up; a result
// outside 32 bits is a range error.
std::int32_t CheckedInt(double V) {
  if (!(V >= double(std::numeric_limits<std::int32_t>::min()) &&
        V < double(std::numeric_limits<std::int32_t>::max()) + 1.0))
    throw ERangeError();
  return std::int32_t(V);
}
std::int32_t Trunc(double V) { return CheckedInt(std::trunc(V)); }
std::int32_t Ceil(double V) { return CheckedInt(std::ceil(V)); }

// The length of the axis. The squares are summed in 64 bits, which hold them
// for differences below 2^31; beyond that (points far outside any bitmap) the
// exact sum no longer matters and it is formed in floating point.
double AxisLength(std::int64_t dx, std::int64_t dy) {
  constexpr std::int64_t Exact = std::int64_t(1) << 31;
  if (std::llabs(dx) < Exact && std::llabs(dy) < Exact) return std::sqrt(double(dx * dx + dy * dy));
  return std::hypot(double(dx), double(dy));
}

constexpr TColor FourthByte(TColor C) { return C & 0xFF000000u; }

std::array<int, 3> Channels(TColor C) { return {RedOf(C), GreenOf(C), BlueOf(C)}; }

// C0's fourth byte with the three channels given.
TColor Compose(TColor C0, const std::array<int, 3>& Ch) {
  return FourthByte(C0) | RGB(std::uint8_t(Ch[0]), std::uint8_t(Ch[1]), std::uint8_t(Ch[2]));
}

void FillPolygon(TCanvas& C, bool Mirrored, std::array<TPoint, 4> Points) {
  if (Mirrored)
    for (TPoint& P : Points) std::swap(P.X, P.Y);
  C.Polygon(Points);
}

struct TAxis {
  std::int32_t X1, Y1, X2, Y2, W, H;
  TColor C0, C1;
  bool E0, E1;
};

// One polygon per pixel column of the main axis, each reaching to the end
// line, so that strip i keeps colour i once the next one has painted over
// the rest; the ends are extended by one polygon each.
void RenderAxial(TCanvas& C, TAxis A) {
  std::int64_t dx = std::int64_t(A.X2) - A.X1, dy = std::int64_t(A.Y2) - A.Y1;
  const bool Steep = std::llabs(dy) > std::llabs(dx);
  if (Steep) {
    std::swap(A.W, A.H);
    std::swap(dx, dy);
    std::swap(A.X1, A.Y1);
    std::swap(A.X2, A.Y2);
  }
  if (dx < 0) {
    std::swap(A.X1, A.X2);
    std::swap(A.Y1, A.Y2);
    std::swap(A.C0, A.C1);
    std::swap(A.E0, A.E1);
    dx = -dx;
    dy = -dy;
  }
  const double m = double(dy) / double(dx);
  const double H = A.H;
  const std::int32_t xt2 = Ceil(A.X2 + m * A.Y2), xb2 = Ceil(A.X2 + m * (A.Y2 - H));
  const auto C0 = Channels(A.C0), C1 = Channels(A.C1);
  for (std::int64_t i = 0; i < dx; ++i) {
    const double y = A.Y1 + double(i) * m;
    const std::int32_t xt = Trunc(A.X1 + double(i) + m * y);
    const std::int32_t xb = Trunc(A.X1 + double(i) + m * (y - H));
    std::array<int, 3> Ch;
    for (int k = 0; k < 3; ++k)
      Ch[k] = Trunc(double(i) / double(dx) * C1[k] + double(dx - i) / double(dx) * C0[k]);
    C.Brush.Color = Compose(A.C0, Ch);
    FillPolygon(C, Steep, {TPoint{xb, A.H}, {xt, 0}, {xt2, 0}, {xb2, A.H}});
  }
  if (A.E1) {
    const std::int32_t xr = std::max({A.W, xt2, xb2});
    C.Brush.Color = A.C1;
    FillPolygon(C, Steep, {TPoint{xb2, A.H}, {xt2, 0}, {xr, 0}, {xr, A.H}});
  }
  if (A.E0) {
    const std::int32_t xt1 = Ceil(A.X1 + m * A.Y1), xb1 = Ceil(A.X1 + m * (A.Y1 - H));
    const std::int32_t xl = std::min({0, xt1, xb1});
    C.Brush.Color = A.C0;
    FillPolygon(C, Steep, {TPoint{xb1, A.H}, {xt1, 0}, {xl, 0}, {xl, A.H}});
  }
}

// The part of the axis, as an interval of s, where a disc can reach the
// bitmap: its centre (X1 + dx s / L, Y1 + dy s / L) lies within its radius
// r0 + (r1 - r0) s / L of the bitmap's box, with a margin of two pixels for
// the truncations. Each condition is linear in s, so their meet is one
// interval (possibly empty or unbounded).
struct TInterval {
  double Lo = -std::numeric_limits<double>::infinity();
  double Hi = std::numeric_limits<double>::infinity();
  // Meets the interval with { s : a + b s >= 0 }.
  void Require(double a, double b) {
    if (b > 0)
      Lo = std::max(Lo, -a / b);
    else if (b < 0)
      Hi = std::min(Hi, -a / b);
    else if (a < 0)
      Lo = std::numeric_limits<double>::infinity();
  }
};

struct TDiscs {
  std::int32_t X1, Y1, W, H;
  double dx, dy, L, r0, r1;
  TColor C0, C1;
  bool E0, E1;
};

TInterval ReachOfDiscs(const TDiscs& D) {
  constexpr double Margin = 2.0;
  const double rb = (D.r1 - D.r0) / D.L;  // radius growth per unit of s
  const double cxb = D.dx / D.L, cyb = D.dy / D.L;
  TInterval I;
  I.Require(D.X1 + D.r0 + Margin, cxb + rb);       // right of the disc >= 0
  I.Require(D.W + Margin - D.X1 + D.r0, rb - cxb);  // left of the disc <= W
  I.Require(D.Y1 + D.r0 + Margin, cyb + rb);
  I.Require(D.H + Margin - D.Y1 + D.r0, rb - cyb);
  return I;
}

// Discs of growing s, each painted over the earlier ones. Rounds whose disc
// cannot reach the bitmap change no pixel: they are passed over without
// counting through them one by one, so the number of rounds is bounded by
// the pixels the discs can change, however far off the points lie.
void RenderRadial(TCanvas& C, const TDiscs& D) {
  const double dx = D.dx, dy = D.dy, L = D.L;
  double s0 = 0.0;
  if (D.E0) {
    // The position behind the start at which the moving centre first
    // leaves the bitmap through one of its edges.
    s0 = -1000.0;
    if (dx != 0) {
      s0 = -double(D.X1) * L / dx;
      if (D.X1 * s0 > 0) s0 = (double(D.W) - D.X1) * L / dx;
    }
    double sy = -1000.0;
    if (dy != 0) {
      sy = -L * D.Y1 / dy;
      if (D.Y1 * sy > 0) sy = (double(D.H) - D.Y1) * L / dy;
    }
    s0 = std::max(s0, sy);
  }
  double step = std::fabs(dx / 50.0);
  if (std::fabs(dy / 10.0) < step) step = std::fabs(dy / 100.0);
  step = std::clamp(step, 0.3, 1.0);

  const TInterval Reach = ReachOfDiscs(D);
  const auto C0 = Channels(D.C0), C1 = Channels(D.C1);
  double s = s0 - step;
  for (;;) {
    double Next = s + step;
    // Pass over rounds before the discs reach the bitmap, but not beyond
    // the end of the axis, where the rules that end the loop take over.
    const double Target = std::min(Reach.Lo, L);
    if (Next < Target - step) Next = s + std::floor((Target - s) / step - 1.0) * step;
    if (!(Next > s) || Next > Reach.Hi) return;  // no later disc changes a pixel
    s = Next;
    const double r = s / L * (D.r1 - D.r0) + D.r0;
    if (s < 0 && !D.E0) continue;
    if (!D.E1 && s >= L) return;
    TColor Colour;
    if (s <= 0)
      Colour = D.C0;
    else if (s >= L)
      Colour = D.C1;
    else {
      std::array<int, 3> Ch;
      for (int k = 0; k < 3; ++k) Ch[k] = C0[k] + Trunc(s / L * (C1[k] - C0[k]));
      Colour = Compose(D.C0, Ch);
    }
    const std::int32_t cx = Trunc(dx * s / L + D.X1), cy = Trunc(dy * s / L + D.Y1);
    if (s > L && (cx < 0 || cx > D.W || cy < 0 || cy > D.H)) return;
    if (r <= 0) continue;
    C.Brush.Color = Colour;
    C.Ellipse(Trunc(cx - r), Trunc(cy - r), Trunc(cx + r), Trunc(cy + r));
  }
}

}  // namespace

std::unique_ptr<TBitmap> ReferenceGradientBitmap(const TCanvas& Maker, std::int32_t Kind, std::int32_t X1,
                                                 std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                                 std::int32_t Width, std::int32_t Height, double StartRadius,
                                                 double EndRadius, TColor StartColour, TColor EndColour,
                                                 bool StartExtend, bool EndExtend) {
  const std::int32_t W = std::max(Width, 0), H = std::max(Height, 0);
  const double r0 = Trunc(W * StartRadius), r1 = Trunc(W * EndRadius);
  std::unique_ptr<TBitmap> B = Maker.CreateBitmap(W, H);
  if (W == 0 || H == 0) return B;

  B->TransparentColor = GradientKeyColour;
  B->Transparent = true;
  TCanvas& C = B->Canvas();
  C.Pen.Style = TPenStyle::psClear;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = GradientKeyColour;
  C.FillRect(TRect{0, 0, W, H});
  if (X1 == X2 && Y1 == Y2) return B;  // no axis: wholly transparent

  switch (Kind) {
    case gkSolid:
      C.Brush.Color = StartColour;
      C.FillRect(TRect{0, 0, W, H});
      break;
    case gkAxial:
      RenderAxial(C, TAxis{X1, Y1, X2, Y2, W, H, StartColour, EndColour, StartExtend, EndExtend});
      break;
    case gkRadial: {
      const std::int64_t dx = std::int64_t(X2) - X1, dy = std::int64_t(Y2) - Y1;
      RenderRadial(C, TDiscs{X1, Y1, W, H, double(dx), double(dy), AxisLength(dx, dy), r0, r1, StartColour,
                             EndColour, StartExtend, EndExtend});
      break;
    }
    default:
      break;  // gkNone and unknown kinds stay wholly transparent
  }
  return B;
}

}  // namespace ornivel
