// The radial rasteriser against the rule it follows, worked out plainly for
// each pixel: over a table of circles, sizes, offsets, radii, extensions and
// colours, and a sweep of generated ones, every pixel of the bitmap is the
// rule's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gradient.h"
#include "gradient_raster.h"
#include "recording_canvas.h"

namespace ornivel {
namespace {

// The colour of pixel (X, Y): the largest t whose circle (centre
// (X1, Y1) + t (X2 - X1, Y2 - Y1), radius r0 + t (r1 - r0) not below 0)
// passes through the pixel's centre, within the ends unless they are
// extended; the start colour up to t = 0, the end colour from t = 1, each
// channel start + trunc(t (end - start)) between; the key colour where no
// circle passes.
TColor RulePixel(const TGradientPicture& P, std::int32_t X, std::int32_t Y) {
  const double r0 = std::trunc(P.Width * P.StartRadius), r1 = std::trunc(P.Width * P.EndRadius);
  const double dx = double(P.X2) - P.X1, dy = double(P.Y2) - P.Y1, dr = r1 - r0;
  const double qx = X + 0.5 - P.X1, qy = Y + 0.5 - P.Y1;
  const double a = dx * dx + dy * dy - dr * dr;
  const double b = qx * dx + qy * dy + r0 * dr, c = qx * qx + qy * qy - r0 * r0;
  const auto Takes = [&](double t) {
    return r0 + t * dr >= 0 && (t >= 0 || P.StartExtend) && (t <= 1 || P.EndExtend);
  };
  std::optional<double> t;
  if (std::fabs(a) <= 1e-9 * (dx * dx + dy * dy + dr * dr)) {
    if (b != 0 && Takes(c / (2 * b))) t = c / (2 * b);
  } else if (b * b - a * c >= 0) {
    const double Root = std::sqrt(b * b - a * c);
    const double Plus = (b + Root) / a, Minus = (b - Root) / a;
    if (Takes(std::max(Plus, Minus)))
      t = std::max(Plus, Minus);
    else if (Takes(std::min(Plus, Minus)))
      t = std::min(Plus, Minus);
  }
  if (!t) return GradientKeyColour;
  if (*t <= 0) return P.StartColour;
  if (*t >= 1) return P.EndColour;
  const auto Channel = [&](int Start, int End) { return std::uint8_t(Start + int(std::trunc(*t * (End - Start)))); };
  return (P.StartColour & 0xFF000000u) | RGB(Channel(RedOf(P.StartColour), RedOf(P.EndColour)),
                                             Channel(GreenOf(P.StartColour), GreenOf(P.EndColour)),
                                             Channel(BlueOf(P.StartColour), BlueOf(P.EndColour)));
}

struct TCircles {
  std::int32_t X1, Y1, X2, Y2, W, H;
  double R0, R1;
};

// Concentric and offset circles, start inside and outside the end, equal
// radii (the linear case), the start circle beyond the bitmap, large and
// one-pixel bitmaps, a cone that opens both ways, radii below zero.
const TCircles Table[] = {
    {18, 20, 19, 21, 37, 41, 0, 0.5},   {50, 40, 50, 41, 100, 80, 0, 0.5},  {10, 10, 60, 30, 80, 50, 0.05, 0.4},
    {60, 30, 10, 10, 80, 50, 0.4, 0.05}, {20, 20, 60, 25, 90, 50, 0.1, 0.1}, {-40, 10, 30, 20, 70, 40, 0.2, 0.6},
    {5, 5, 90, 70, 100, 80, 0.5, 0.02},  {0, 0, 1, 1, 1, 1, 0, 1},          {3, 2, 4, 2, 7, 5, 0.3, 0},
    {30, 40, 31, 40, 61, 80, 0.25, -0.1}, {100, 50, 20, 60, 300, 120, 0.02, 1.5},
    {200, 100, 210, 104, 400, 200, 0, 0.3}, {1, 1, 1000, 3, 90, 60, 0.01, 0.02}};

// The table, then circles placed by a fixed sequence over narrow bitmaps of
// every width from 1 to 9 and some wider ones (odd widths too: the
// rasteriser takes two columns at a time), radii from below 0 to above 1.
std::vector<TCircles> Cases() {
  std::vector<TCircles> All(std::begin(Table), std::end(Table));
  std::uint32_t Seed = 12345;
  const auto Next = [&Seed](std::int32_t N) {
    Seed = Seed * 1103515245u + 12345u;
    return std::int32_t((Seed >> 16) % std::uint32_t(N));
  };
  for (std::int32_t i = 0; i < 72; ++i) {
    const std::int32_t W = 1 + i % 9 + (i % 4 == 3 ? 40 + Next(30) : 0), H = 1 + Next(40);
    TCircles C{Next(3 * W) - W, Next(3 * H) - H, Next(3 * W) - W, Next(3 * H) - H,
               W,               H,               (Next(130) - 30) / 100.0, (Next(170) - 30) / 100.0};
    if (C.X1 == C.X2 && C.Y1 == C.Y2) ++C.X2;  // without an axis nothing is painted
    All.push_back(C);
  }
  return All;
}

const TColor Pairs[][2] = {{RGB(0xFF, 0, 0), RGB(0xFF, 0xFF, 0)},
                           {RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0)},
                           {RGB(0x12, 0x80, 0xF0), RGB(0xF0, 0x81, 0x12)},
                           {0x80000005, RGB(0x20, 0x30, 0x40)}};

TEST(GradientRadial, EveryPixelFollowsTheRule) {
  TRecordingCanvas Maker;
  std::size_t Turn = 0;
  for (const TCircles& C : Cases())
    for (int Ends = 0; Ends < 4; ++Ends) {
      const TColor* Colours = Pairs[Turn++ % std::size(Pairs)];
      const TGradientPicture P{gkRadial, C.X1, C.Y1, C.X2,       C.Y2,       C.W,      C.H,
                               C.R0,     C.R1, Colours[0], Colours[1], bool(Ends & 1), bool(Ends & 2)};
      const auto B = RenderGradientBitmap(Maker, P);
      for (std::int32_t Y = 0; Y < C.H; ++Y)
        for (std::int32_t X = 0; X < C.W; ++X) {
          const TColor Want = RulePixel(P, X, Y);
          if (B->Pixel(X, Y) == Want) continue;
          std::ostringstream S;
          S << "circles (" << C.X1 << ", " << C.Y1 << ") to (" << C.X2 << ", " << C.Y2 << "), " << C.W << " x "
            << C.H << ", radii " << C.R0 << " to " << C.R1 << ", ends " << Ends << ": pixel (" << X << ", " << Y
            << ") is " << std::hex << B->Pixel(X, Y) << ", the rule gives " << Want;
          FAIL() << S.str();
        }
    }
}

}  // namespace
}  // namespace ornivel
