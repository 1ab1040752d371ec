// The guide line: a dashed horizontal or vertical construction line across
// the whole page, shown in the work area only and never written to PDF or SVG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf_object.h"
#include "types.h"

namespace ornivel {

// The Y2 a guide of each orientation carries; a horizontal guide's does not
// fit the record, which stores its low bits and restores it on load.
constexpr std::int32_t HorizontalGuideY2 = 65536;
constexpr std::int32_t VerticalGuideY2 = 1;

class TPDFGuide : public TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 6

  // Horizontal, blue, width 1, the "Dashed" pattern, help topic 1506.
  TPDFGuide(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  std::uint8_t Orientation = 0;  // 0 horizontal (the line y = Y1), 1 vertical (x = X1)
  TColor Colour = RGB(0, 0, 0xFF);  // blue

  // Sets the orientation; 0 also sets Y2 to HorizontalGuideY2, 1 to
  // VerticalGuideY2, any other value leaves Y2. The gradient is refitted.
  void SetOrientation(std::uint8_t O);
  // The page-wide dashed line in the guide's colour, one pixel wide, with the
  // pen mode the caller chose.
  void DrawGuideLine(TOrnivelCanvas& Canvas);

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
  std::uint8_t FreeCoords() const override { return hmY2; }

  // A guide looks the same selected: no outline, no handles.
  void DrawSelected(TOrnivelCanvas&) override {}
  // The guide line inverted at the guide's own position; the box passed is
  // not used, since a dragged guide is moved itself.
  void DrawOutline(TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  void DrawHandles(TOrnivelCanvas&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void Draw(TOrnivelCanvas& Canvas) override;
  // Grabbed anywhere along the page: 9 (Y1 and Y2) within 4 units of a
  // horizontal guide, 6 (X1 and X2) of a vertical one, else 0.
  std::uint8_t HitTest(std::int32_t X, std::int32_t Y) const override;
  std::string GetPDF(TOrnivelCanvas&) override { return {}; }
  // Only onto a guide: the base attributes, then the colour.
  void AssignAttributes(TPDFObject& Dest) const override;
  // The base geometry, then the orientation (which resets Dest's Y2).
  TPDFObject* AssignGeometry(TPDFObject& Dest) const override;
  // The base record, then 20 bytes: colour, orientation, 16 reserved. An
  // orientation byte other than 0 and 1 leaves the orientation as it was,
  // its Y2 restored all the same, so that the record settles at once.
  std::string SaveToString() override;
  std::string_view LoadFromString(std::string_view S) override;
};

}  // namespace ornivel
