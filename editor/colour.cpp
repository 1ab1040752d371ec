// The hue/saturation/brightness conversions.
#include "colour.h"

#include <algorithm>
#include <cmath>

namespace ornivel {

namespace {

// Sector is a sixth of 255, the width of each hue sector; Middle is half of 255, the brightness at
// which the pure hue shows and the grey that full desaturation moves toward.
constexpr double Sector = 42.5;
constexpr double Middle = 127.5;

// Clamps to 0..255 and drops the fraction, so 252.9 gives 252 and -3 gives 0.
std::uint32_t ToByte(double V) {
  if (V > 255) V = 255;
  if (V < 0) V = 0;
  return std::uint32_t(std::trunc(V));
}

}  // namespace

TColor HsbToRgb(THsb Value) {
  const int H = HueOf(Value);
  const double S = SaturationOf(Value);
  const double B = BrightnessOf(Value);
  double r = 0, g = 0, b = 0;
  // Each branch has one channel at full and one rising or falling across a sector: hue 0..42
  // raises green, 213..255 lowers blue toward red, 43..85 lowers red, 86..127 raises blue,
  // 128..170 lowers green, 171..212 raises red. Hue 21 gives 255, 126, 0.
  if (H >= 213 || H <= 42) {
    r = 255;
    if (H >= 213)
      b = (255 - H) / Sector * 255;
    else
      g = H / Sector * 255;
  } else if (H <= 127) {
    g = 255;
    if (H <= 85)
      r = (85 - H) / Sector * 255;
    else
      b = (H - 85) / Sector * 255;
  } else {
    b = 255;
    if (H <= 170)
      g = (170 - H) / Sector * 255;
    else
      r = (H - 170) / Sector * 255;
  }
  // Blends each channel toward 127.5 by (255 - S) / 255, so saturation 0 turns every channel into
  // 127.5 and saturation 255 leaves the pure hue.
  for (double* c : {&r, &g, &b}) *c = ((255 - S) * Middle + S * *c) / 255;
  // Above the middle, channels move toward 255 (brightness 255 gives white); at or below it they
  // scale toward 0. With saturation 0 and brightness 100, each channel becomes 100.
  if (B > Middle) {
    const double t = (B - Middle) / Middle;
    for (double* c : {&r, &g, &b}) *c = (255 - *c) * t + *c;
  } else {
    const double t = B / Middle;
    for (double* c : {&r, &g, &b}) *c = *c * t;
  }
  return ToByte(r) | (ToByte(g) << 8) | (ToByte(b) << 16) | (Value & 0xFF000000);
}

THsb RgbToHsb(TColor Colour) {
  const int R = RedOf(Colour), G = GreenOf(Colour), B = BlueOf(Colour);
  int Max = R, Min = R;
  for (int V : {G, B}) {
    if (Max < V)
      Max = V;
    else if (Min > V)
      Min = V;
  }
  const double L = (Min + Max) / 2.0;
  double H = 0, S = 0;
  if (Max != Min) {
    S = std::max((Max - Middle) * 2, (Middle - Min) * 2);
    // Stretches each channel so that Min becomes 0 and Max becomes 255, which puts the pure hue's
    // shape into R1, G1 and B1. For 200, 150, 100 this gives 255, 127, 0, so hue is 127 / 255 *
    // 42.5, truncated to 21; S = max(145, 55) = 145 and L = 150.
    auto Norm = [&](int X) { return int(std::trunc(double(X - Min) * 255 / (Max - Min))); };
    const int R1 = Norm(R), G1 = Norm(G), B1 = Norm(B);
    if (R1 == 255)
      H = G1 == 0 ? 255 - B1 / 255.0 * Sector : G1 / 255.0 * Sector;
    else if (G1 == 255)
      H = R1 == 0 ? B1 / 255.0 * Sector + 85 : 85 - R1 / 255.0 * Sector;
    else
      H = R1 == 0 ? 170 - G1 / 255.0 * Sector : R1 / 255.0 * Sector + 170;
  }
  return ToByte(H) | (ToByte(S) << 8) | (ToByte(L) << 16) | (Colour & 0xFF000000);
}

}  // namespace ornivel
