// Windows metafiles written byte by byte, for the picture tests and the
// fuzzing seeds: rectangles filled with solid colours and a line of text, as
// a placeable or plain WMF or as an EMF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "types.h"

namespace ornivel::test {

struct TMetafileFill {
  TRect Box;  // logical units
  TColor Colour;
};

struct TMetafileDrawing {
  // The picture's extent in logical units: screen pixels (96 per inch) in
  // an EMF, twips (1440 per inch) in a plain WMF, what a placeable WMF says.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<TMetafileFill> Fills;  // drawn in order, without outlines
  std::string Text;                  // drawn in black at (1, 1) when not empty
  // The EMF's text holds the font's glyph numbers rather than characters,
  // as word processors write it.
  bool GlyphNumbers = false;
  // A bitmap of one bit a pixel, black and white checks with a black top
  // left corner, stretched over BitmapBox when its size is not 0.
  std::uint32_t BitmapWidth = 0;
  std::uint32_t BitmapHeight = 0;
  TRect BitmapBox{};
};

// The bitmap's header, two colours (black, white) and rows, bottom up.
std::string CheckedBitmap(std::uint32_t Width, std::uint32_t Height);

// The placeable header's frame is (0, 0, Width, Height) at UnitsPerInch.
std::string PlaceableWmf(const TMetafileDrawing& Drawing, std::uint16_t UnitsPerInch = 96);
std::string PlainWmf(const TMetafileDrawing& Drawing, std::uint16_t Version = 0x0300);
// Its frame is Width by Height screen pixels in hundredths of a millimetre.
std::string Emf(const TMetafileDrawing& Drawing);

}  // namespace ornivel::test
