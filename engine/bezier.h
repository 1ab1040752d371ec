// The Bézier curve: one cubic segment from the start point (X1, Y1) through
// the control points C1 and C2 to the end point (X2, Y2). It keeps the
// straight line's colour, width, dash pattern, attribute copying and record,
// and adds the control points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "line.h"

namespace ornivel {

class TPDFBezier : public TPDFLine {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 4

  // A curve whose control points lie 50 units beyond each end:
  // C1 = (X1 - 50, Y1 - 50), C2 = (X2 + 50, Y2 + 50).
  TPDFBezier(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // A curve with the control points given. Control points beyond the
  // record's range are brought to its edge, so that the curve can be saved.
  TPDFBezier(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int64_t C1X, std::int64_t C1Y,
             std::int64_t C2X, std::int64_t C2Y);
  static std::unique_ptr<TPDFBezier> CreateWithControls(std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                                        std::int32_t Y2, std::int32_t C1X, std::int32_t C1Y,
                                                        std::int32_t C2X, std::int32_t C2Y);

  std::int32_t C1X = 0;
  std::int32_t C1Y = 0;
  std::int32_t C2X = 0;
  std::int32_t C2Y = 0;

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }

  // The mask's bits read in pairs: Y1 and X1 move the start point, Y2 and X2
  // the end point, Y1 and X2 the first control point, Y2 and X1 the second
  // (10, 5, 12, 3; 15 all four). Each axis's delta is limited so that no
  // moved point leaves the record's range; no gradient is refitted.
  void MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) override;
  // The points the mask moves (see MoveHandles), control points among them.
  TMovedCoords MovedCoords(std::uint8_t Mask) const override;
  // The inverted dotted curve from the points passed through the object's
  // own control points.
  void DrawOutline(TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  // The line's two handles at the points passed, then one at each control point.
  void DrawHandles(TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  // Always solid on screen: the dash pattern is for PDF and SVG.
  void Draw(TOrnivelCanvas& Canvas) override;
  // 12 near the first control point, 3 near the second, else the line's.
  std::uint8_t HitTest(std::int32_t X, std::int32_t Y) const override;
  // The line style, the stroke colour and "x1 y1 m c1x c1y c2x c2y x2 y2 c S".
  std::string GetPDF(TOrnivelCanvas& Canvas) override;
  // One stroked <path> element, in page units.
  std::string GetSVG(TOrnivelCanvas& Canvas) override;
  // The base geometry, then the control points (onto a curve).
  TPDFObject* AssignGeometry(TPDFObject& Dest) const override;
  // The line's record, then the four control-point coordinates.
  std::string SaveToString() override;
  std::string_view LoadFromString(std::string_view S) override;

 private:
  // The four points in drawing order, as screen pixels, with the end points
  // given.
  void Curve(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2);
};

}  // namespace ornivel
