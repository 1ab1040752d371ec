/*
 * Checks conversion between RGB and a hue, saturation, brightness model in which every component
 * runs 0 to 255, against fixed tables. Hue runs round a circle with green at 85 and blue at 170;
 * red is produced from both 0 and 255. Full colour sits at brightness 127 or 128, with 255 giving
 * white and 0 black. The round trip loses a step.
 */
#include "colour.h"

#include <gtest/gtest.h>

#include <tuple>

namespace ornivel::test {
namespace {

using T3 = std::tuple<int, int, int>;

T3 Rgb(TColor C) { return {RedOf(C), GreenOf(C), BlueOf(C)}; }
T3 Hsb(THsb V) { return {HueOf(V), SaturationOf(V), BrightnessOf(V)}; }

TEST(ColourConversion, HsbToRgb) {
  const struct {
    T3 In, Out;
  } Cases[] = {
      {{0, 255, 100}, {200, 0, 0}},   {{85, 255, 128}, {1, 255, 1}},   {{0, 255, 128}, {255, 1, 1}},
      {{0, 0, 128}, {128, 128, 128}}, {{255, 255, 127}, {254, 0, 0}},  {{170, 255, 127}, {0, 0, 254}},
      {{42, 255, 127}, {254, 251, 0}}, {{213, 255, 127}, {254, 0, 251}},
  };
  for (const auto& C : Cases) {
    const auto [h, s, b] = C.In;
    EXPECT_EQ(Rgb(HsbToRgb(HSB(h, s, b))), C.Out) << h << " " << s << " " << b;
  }
  // Every seventeenth hue is tried: brightness 255 gives white and brightness 0 gives black,
  // whatever the saturation.
  for (int h = 0; h < 256; h += 17) {
    EXPECT_EQ(HsbToRgb(HSB(h, 200, 255)), RGB(255, 255, 255)) << h;
    EXPECT_EQ(HsbToRgb(HSB(h, 200, 0)), RGB(0, 0, 0)) << h;
  }
}

TEST(ColourConversion, RgbToHsb) {
  const struct {
    T3 In, Out;
  } Cases[] = {
      {{255, 0, 0}, {255, 255, 127}}, {{0, 255, 0}, {85, 255, 127}},   {{255, 255, 0}, {42, 255, 127}},
      {{128, 128, 128}, {0, 0, 128}}, {{10, 20, 30}, {148, 235, 20}},  {{255, 255, 255}, {0, 0, 255}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& C : Cases) {
    const auto [r, g, b] = C.In;
    EXPECT_EQ(Hsb(RgbToHsb(RGB(r, g, b))), C.Out) << r << " " << g << " " << b;
  }
}

TEST(ColourConversion, FourthBytePassesThroughAndRedComesBackOneStepLower) {
  // The top byte lies outside the three components and must come through unchanged in both
  // directions.
  EXPECT_EQ(HsbToRgb(HSB(0, 255, 100) | 0xAB000000) >> 24, 0xABu);
  EXPECT_EQ(RgbToHsb(RGB(10, 20, 30) | 0x5C000000) >> 24, 0x5Cu);
  // Red goes to HSB 255, 255, 127, and brightness 127 maps back to 254.
  EXPECT_EQ(HsbToRgb(RgbToHsb(RGB(255, 0, 0))), RGB(254, 0, 0));
}

}  // namespace
}  // namespace ornivel::test
