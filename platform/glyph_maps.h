// The coverage of single characters in a screen font, taken once from what
// Qt draws, so that later draws of the same character write its pixels
// directly with the blending Qt's raster engine gives text on ARGB32 images.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas.h"
#include "screen_fonts.h"

namespace ornivel {

// One character of one font, relative to the top left of its text call.
struct TGlyphMap {
  // The character cell joined with the ink, a little wider for the
  // smoothing of its edges: the pixels a drawing of it may touch.
  QRect Box;
  // Whether Coverage gives the pixels; otherwise the character is drawn
  // through Qt each time (subpixel smoothing, a blending of another kind,
  // ink beyond the box).
  bool Direct = false;
  QRect Area;                          // of the coverage, empty for no ink
  std::vector<std::uint8_t> Coverage;  // row by row over Area, 0 ... 255
  // Of each row of Area, the columns from its first covered pixel to its
  // last (First == End for none).
  struct TRowSpan {
    std::int32_t First = 0, End = 0;
  };
  std::vector<TRowSpan> Rows;
};

// A text colour (opaque) with its share at every coverage.
struct TGlyphColour {
  explicit TGlyphColour(QRgb Colour);
  QRgb Colour;
  std::array<QRgb, 256> Share;
};

// The characters of one screen font (colour aside), found as they are
// drawn.
class TFontGlyphs {
 public:
  explicit TFontGlyphs(const TFont& Font);
  const QFont& Font() const { return ScreenFont; }
  TGlyphEncoding Encoding() const { return GlyphEncoding; }
  int Ascent() const { return FontAscent; }
  const TGlyphMap& Of(std::uint8_t Code);
  // The memory the maps take.
  std::size_t Bytes() const { return MapBytes; }

 private:
  QFont ScreenFont;
  TGlyphEncoding GlyphEncoding;
  int FontAscent;
  std::size_t MapBytes = 0;
  std::array<std::unique_ptr<TGlyphMap>, 256> Maps;
};

// The fonts of one thread, up to a budget of map memory; past it the fonts
// are given up (those still in use live on with their users).
class TGlyphStore {
 public:
  explicit TGlyphStore(std::size_t Budget = std::size_t(24) << 20) : Budget(Budget) {}
  std::shared_ptr<TFontGlyphs> For(const TFont& Font);
  std::size_t Count() const { return Fonts.size(); }

 private:
  std::size_t Budget;
  std::unordered_map<std::string, std::shared_ptr<TFontGlyphs>> Fonts;
};

// The box a text call of these characters may touch, relative to its top
// left: the character cell joined with the ink, two pixels wider all round.
QRect TextCallBox(const QFont& Font, const QString& Chars);

// The text call as Qt draws it: the characters of Text in Font at the pen
// (X, Y + ascent), in an opaque Colour.
void DrawTextThroughQt(QImage& Image, int X, int Y, const QFont& Font, int Ascent, const QString& Text, QRgb Colour);

// Writes the character drawn at (X, Y) in Colour, as Qt would;
// false, writing nothing, when a pixel it covers is not opaque.
bool WriteGlyph(QImage& Image, const TGlyphMap& Map, int X, int Y, const TGlyphColour& Colour);

}  // namespace ornivel
