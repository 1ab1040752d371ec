// The box of a slide: an axis-aligned rectangle with an optional outline, an
// optional fill (a plain colour or the attached gradient) and an optional
// drop shadow. The link annotation derives from it and inherits its fields,
// its record extension and its PDF path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_object.h"
#include "types.h"

namespace ornivel {

// The shadow offsets a rectangle's record holds, in points.
constexpr std::int32_t MinShadowOffset = -128;
constexpr std::int32_t MaxShadowOffset = 127;

class TPDFRectangle : public TPDFNormalised {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 1

  // Outlined in black, filled in white, no shadow, help topic 1504.
  TPDFRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  bool Outline = true;
  bool Filled = true;  // with the gradient when one is attached, else FillColour
  bool Shadow = false;
  TColor LineColour = clBlack;
  TColor FillColour = clWhite;
  TColor ShadowColour = RGB(0x80, 0x80, 0x80);
  std::int32_t ShadowX = 4;  // points to the right; MinShadowOffset ... MaxShadowOffset
  std::int32_t ShadowY = 3;  // points downwards; likewise

  // Sets both shadow offsets, each limited to what the record holds.
  void SetShadowOffset(std::int64_t DX, std::int64_t DY);

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }

  // Shadow, fill (colour or gradient bitmap), then the four dashed edges.
  void Draw(TOrnivelCanvas& Canvas) override;
  // The shadow, the line style, the colours and the painting line; the
  // gradient is painted as its shading clipped to the box.
  std::string GetPDF(TOrnivelCanvas& Canvas) override;
  // The shadow element (always filled) and the box element, which fills
  // with the gradient whenever one is attached.
  std::string GetSVG(TOrnivelCanvas& Canvas) override;
  void AppendSVG(TOrnivelCanvas& Canvas, std::string& Out) override;
  // Only onto a rectangle (a link annotation counts): the base attributes,
  // then the outline, fill and shadow settings.
  void AssignAttributes(TPDFObject& Dest) const override;
  // The base record, then 26 bytes of flags, colours and shadow offsets;
  // ERangeError for a shadow offset outside the record's range.
  std::string SaveToString() override;
  std::string_view LoadFromString(std::string_view S) override;

  // The box as a PDF rectangle path: "x y width height re".
  virtual std::string GetPDFRect(TOrnivelCanvas& Canvas);

 private:
  // Filled with the gradient's shading: a fitted gradient with a direction.
  bool Shaded() const;
  // The plain colour that fills the box when it is filled without shading:
  // its own colour, or what its degenerate gradient paints, if anything.
  std::optional<TColor> PlainFill() const;
};

}  // namespace ornivel
