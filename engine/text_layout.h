// Measuring and line breaking of a text object's coded string with the
// advance widths of the standard PDF fonts, so that lines break at the same
// places on screen, in PDF and in SVG.
#pragma once

#include <cstdint>
#include <string>

#include "constants.h"
#include "text_markup.h"

namespace ornivel {

// Measuring states: which variant of the face the widths come from.
constexpr std::uint8_t msRegular = 0;
constexpr std::uint8_t msBold = 1;
constexpr std::uint8_t msItalic = 2;
constexpr std::uint8_t msBoldItalic = 3;

// The state after a style code; other codes leave it. A code that repeats the
// state in force resets the other style (bold on while bold italic: bold).
std::uint8_t NextMeasureStyle(std::uint8_t State, std::uint8_t Code);

// The measuring state of a text's own style.
std::uint8_t MeasureStyleOf(TFontStyles Style);

// The variant that State names; the regular one where the face lacks it.
const TPostScriptFont& MeasureVariant(const TPostScriptFontFace& Face, std::uint8_t State);

// The measuring part of a text object, on top of its markup.
class TTextLayout : public TTextMarkup {
 public:
  std::int32_t FontIndex = 0;  // entry of FontTable
  std::int32_t Size = 12000;   // thousandths of a point
  TTabRack TabStops = DefaultTabRack;
  std::uint8_t MeasureStyle = msRegular;  // left by the last MeasureText
  bool Wrap = true;
  // Units measured since the last WrapText began: what wrapping costs, for
  // tests and profiles.
  mutable std::uint64_t WrapWork = 0;

  // The face of entry FontIndex of FontTable; a range error outside it.
  const TPostScriptFontFace& Face() const;

  // The advance of S in points when it starts X0 points from the line start.
  // Starts in MeasureStyle and leaves there the state reached.
  double MeasureText(const std::string& S, const TPostScriptFontFace& Face, double Size, double X0);

  // S broken into lines of at most Width points (the box's X2 - X1), each
  // ending with byte 10; S unchanged when Wrap is off. Measures with Face and
  // Size from the text's own style on, whatever MeasureStyle holds, and
  // leaves MeasureStyle alone.
  std::string WrapText(const std::string& S, int Width, const TPostScriptFontFace& Face) const;
  std::string WrapText(const std::string& S, int Width) const { return WrapText(S, Width, Face()); }

  // S without its leading and trailing blanks (32, 8, 10, 13); a line of
  // blanks only comes back unchanged. Code bytes and payloads are no blanks.
  static std::string TrimLine(const std::string& S);

  // Where a tab at Pos goes: the first stop right of Pos below 6000, else
  // 6000.
  double NextTabStop(double Pos) const;
};

}  // namespace ornivel
