// The straight line: a segment from a start point (X1, Y1) to an end point
// (X2, Y2) with a colour, a width and a dash pattern. The Bézier curve
// derives from it and inherits its colour, record, hit test and marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf_object.h"
#include "types.h"

namespace ornivel {

class TPDFLine : public TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 2

  // Black, width 1, solid, help topic 1502. The points keep their order.
  TPDFLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  TColor Colour = clBlack;

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }

  // The two end-point handles, no outline.
  void DrawSelected(TOrnivelCanvas& Canvas) override;
  // An inverted dotted segment between the points passed.
  void DrawOutline(TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  // Handles at the two points passed.
  void DrawHandles(TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  // The dashed segment, its pen as wide as the zoomed line width.
  void Draw(TOrnivelCanvas& Canvas) override;
  // 10 near the start point, 5 near the end point, 15 within the segment's
  // bounding box and a margin just under 8 units, else 0.
  std::uint8_t HitTest(std::int32_t X, std::int32_t Y) const override;
  // The line style, the stroke colour and "x1 y1 m x2 y2 l S".
  std::string GetPDF(TOrnivelCanvas& Canvas) override;
  // One <line> element, in page units.
  std::string GetSVG(TOrnivelCanvas& Canvas) override;
  // Only onto a line (a curve counts): the base attributes, then the colour.
  void AssignAttributes(TPDFObject& Dest) const override;
  // The base record, then 19 bytes: colour, 16 reserved.
  std::string SaveToString() override;
  std::string_view LoadFromString(std::string_view S) override;

 protected:
  // The pen of Draw: solid, copy, the colour, the zoomed width.
  void SetDrawPen(TOrnivelCanvas& Canvas) const;
  // The pen and brush of DrawOutline: inverting, dotted, the zoomed width,
  // hollow.
  void SetOutlinePen(TOrnivelCanvas& Canvas) const;
  // The line style and stroke colour that GetPDF writes before the path.
  std::string PDFStrokeStyle(TOrnivelCanvas& Canvas) const;
  // The attributes up to the geometry of the SVG element: stroke, fill and
  // the line style.
  std::string SVGStrokeStyle() const;
  // A dashed line of width 0 along the polyline Points as an SVG path of
  // its dashes (SVGHairDashes) in the line's colour; empty for any other.
  std::string SVGHairDashPath(const std::vector<std::pair<double, double>>& Points) const;
};

}  // namespace ornivel
