// The text box: a slide object holding a markup source in one face of the
// font table, at one size, line spacing, alignment and colour, optionally
// wrapped, bulleted and blocked out, whose links become attached link areas
// when it is painted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "constants.h"
#include "pdf_object.h"
#include "text_layout.h"
#include "types.h"

namespace ornivel {

// A text's font as one value.
struct TTextFont {
  std::int32_t FontIndex = 0;
  std::int32_t Size = 12000;  // thousandths of a point
  TFontStyles Style = 0;
  friend bool operator==(const TTextFont&, const TTextFont&) = default;
};

// Alignment values.
constexpr std::uint8_t taLeft = 0;
constexpr std::uint8_t taRight = 1;
constexpr std::uint8_t taCentre = 2;

// The line spacing that goes with a size: (Size * 12 div 1000) * 100.
constexpr std::int32_t DefaultLineSpacing(std::int32_t Size) {
  return std::int32_t(std::int64_t(Size) * 12 / 1000 * 100);
}

class TPDFText : public TPDFNormalised, public TTextLayout {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 3

  // "New Text String" in face 0 at 12 points.
  TPDFText(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  TPDFText(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& Text,
           const TTextFont& Font);

  bool Bulleted = false;
  bool UnderlineLinks = true;
  bool BlockOut = false;  // a BackgroundColour rectangle behind each line
  std::int32_t LineSpacing = DefaultLineSpacing(12000);  // thousandths of a point
  std::uint8_t Alignment = taLeft;
  TColor TextColour = clBlack;
  TColor LinkColour = RGB(0, 0, 0xFF);
  TColor BackgroundColour = clWhite;

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }

  // The face that laying out, drawing and writing use: entry FontIndex of
  // the font table, or entry 0 when FontIndex names none (FontIndex itself
  // is kept, so that the object saves as it was loaded).
  std::int32_t UsedFontIndex() const;
  const TFontFace& UsedFont() const { return FontTable[std::size_t(UsedFontIndex())]; }

  // The base move, then the link areas are out of date.
  void MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) override;

  // Paints the text on the work area's SecondCanvas at the standard fonts'
  // advance widths and, when the links are out of date, makes the link areas
  // afresh from the markup's links (text_paint.cpp).
  void Draw(TOrnivelCanvas& Target) override;
  // The four corner handles, no outline.
  void DrawSelected(TOrnivelCanvas& Target) override;

  // Text output (text_output.cpp). During an export what a text writes is
  // taken from the export's room for text (TOrnivelCanvas::TakeExportText).
  enum class TOutputMode { PDF, SVG };
  std::string WriteContent(TOrnivelCanvas& Area, TOutputMode Mode);
  std::string GetPDF(TOrnivelCanvas& Area) override { return WriteContent(Area, TOutputMode::PDF); }
  std::string GetSVG(TOrnivelCanvas& Area) override { return WriteContent(Area, TOutputMode::SVG); }
  // The start tag of a span for a style: <tspan font-weight="bold"
  // font-style="italic">, each attribute only when the style holds it.
  static std::string SVGStyleSpan(TFontStyles Style);

  // Only onto a text: the base attributes, then colours, switches, font,
  // size, line spacing and alignment; Dest's link areas are out of date.
  void AssignAttributes(TPDFObject& Dest) const override;
  // The base geometry, then the text (onto a text object).
  TPDFObject* AssignGeometry(TPDFObject& Dest) const override;

  // The base record, then 28 bytes plus the text. ERangeError for a text of
  // more than 65535 bytes, a font index above 255 or an alignment that is
  // none of the three.
  std::string SaveToString() override;
  std::string_view LoadFromString(std::string_view S) override;

  // The attached link areas, then the page jumps of the markup.
  void ShiftPages(std::int32_t Delta, std::int32_t AtPage) override;
  void SwapPages(const TMultiSwap& Swaps) override;

  // The lines of the laid-out coded string: the markup coded, broken at the
  // box width, split at every line end (13, 10 or 13 10).
  std::vector<std::string> LayoutLines(const TOrnivelCanvas& Area);
  // The same for a string already coded for the work area.
  std::vector<std::string> LayoutCodedLines(const std::string& Coded) const;
  // Splits S at every 13, 10 and 13 10; a final line end makes no empty line.
  static std::vector<std::string> SplitLines(const std::string& S);
};

}  // namespace ornivel
