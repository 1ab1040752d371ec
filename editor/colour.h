// The program's own hue/saturation/brightness model and its conversions to
// and from a TColor. Each channel is one byte: hue runs once round the colour
// circle in six sectors of 42.5, saturation 0 gives the grey of the
// brightness, and brightness acts as a lightness (0 black, 255 white, the
// pure hue at the middle).
#pragma once

#include <cstdint>

#include "types.h"

namespace ornivel {

// Packed HSB value: hue in byte 0, saturation in byte 1, brightness in
// byte 2; byte 3 passes through unchanged, in both directions.
using THsb = std::uint32_t;

constexpr THsb HSB(std::uint8_t Hue, std::uint8_t Saturation, std::uint8_t Brightness) {
  return THsb(Hue) | (THsb(Saturation) << 8) | (THsb(Brightness) << 16);
}
constexpr std::uint8_t HueOf(THsb V) { return std::uint8_t(V & 0xFF); }
constexpr std::uint8_t SaturationOf(THsb V) { return std::uint8_t((V >> 8) & 0xFF); }
constexpr std::uint8_t BrightnessOf(THsb V) { return std::uint8_t((V >> 16) & 0xFF); }

TColor HsbToRgb(THsb Value);
// Pure red gives hue 255, and a round trip may move a channel by a step or
// two (255, 0, 0 comes back as 254, 0, 0).
THsb RgbToHsb(TColor Colour);

}  // namespace ornivel
