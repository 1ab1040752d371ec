// The two-stop gradient fill: attached to an object as its fill, or the
// page background. Its ends are fractions of the owner's box; FitTo derives
// its points (X1, Y1 start, X2, Y2 end) and pixel radii in page units.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_object.h"
#include "types.h"

namespace ornivel {

struct TGradientStop {
  bool Extend = false;    // the end colour continues beyond this end
  TColor Colour = clBlack;
  double X = 0.0;         // fraction of the owner's width, 0 = left edge
  double Y = 0.0;         // fraction of the owner's height, 0 = top
  double Radius = 0.0;    // fraction of the owner's width (radial kind)
  std::int32_t RadiusPx = 0;  // points, derived by FitTo
  friend bool operator==(const TGradientStop&, const TGradientStop&) = default;
};

// Gradient kinds, equal to the PDF shading types written.
constexpr std::int32_t gkSolid = 0;   // the start colour everywhere (screen only)
constexpr std::int32_t gkNone = 1;    // paints nothing (screen only)
constexpr std::int32_t gkAxial = 2;
constexpr std::int32_t gkRadial = 3;

class TPDFGradient : public TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 7

  // The gradient's own constructor: axial, red to yellow, both ends
  // extended, all fractions and radii 0.
  TPDFGradient(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // The virtual constructor of the class (what Clone and the registry use):
  // the base defaults, kind 0, both colours black, no extension.
  struct TBaseDefaults {};
  TPDFGradient(TBaseDefaults, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  std::int32_t Kind = gkSolid;
  std::int32_t ShadingNum = 0;  // PDF object number of its shading in the current export
  TGradientStop Start;
  TGradientStop End;

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }

  // Recomputes the points and pixel radii from Owner's box; ERangeError for
  // a result outside 32 bits.
  void FitTo(const TPDFObject& Owner);

  // Fitted, the gradient has no direction: an axial one's two points
  // coincide, a radial one's two circles coincide or both have radius 0.
  // Readers take such a shading each their own way, so it is never written
  // as one: it paints PlainFill over the whole box instead.
  bool Degenerate() const;
  // What a degenerate gradient paints everywhere: the end colour when the
  // end is extended, else the start colour when the start is, else nothing.
  std::optional<TColor> PlainFill() const;

  // Only onto a gradient: the base attributes, both stops and the kind.
  void AssignAttributes(TPDFObject& Dest) const override;
  // The points are derived from the owner's box, so the record keeps them
  // only as their low 16 bits.
  std::uint8_t FreeCoords() const override { return hmAll; }
  // Refuses (ERangeError) a kind outside 0 ... 3 and radii or positions
  // that the 24-bit stop fields cannot hold.
  std::string SaveToString() override;
  // Fails (ERangeError) for a kind outside 0 ... 3.
  std::string_view LoadFromString(std::string_view S) override;
  // One "Shading" entry: an axial or radial shading between the points on
  // the own work area's PDF page, with an exponential function from the
  // start to the end colour. Sets ShadingNum to FirstNumber. Nothing (and
  // ShadingNum 0) for a degenerate gradient.
  TPDFResources GetPDFResources(std::int32_t FirstNumber) override;
  // The definition named "Grad" + ID: a linear or radial SVG gradient in
  // page units, the PDF shading's circles and extends; for a radial one
  // whose end is not extended also "Grad" + ID + "r", the fill to paint
  // beneath it (SVGUnderFill). Nothing for a degenerate gradient.
  TResources GetSVGResources() override;
  // The fill to paint beneath the gradient's own, or empty. A browser
  // takes each point's largest circle and then leaves it unpainted when
  // that circle lies beyond the end; the PDF takes the largest circle up
  // to the end. Beneath, the same circles from the end to the start give
  // the point's other circle, which is the PDF's there.
  std::string SVGUnderFill() const;
};

}  // namespace ornivel
