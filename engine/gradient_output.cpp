// The gradient as a PDF shading object and as an SVG gradient definition.
#include <stdexcept>
#include <string>

#include "gradient.h"
#include "ornivel_canvas.h"
#include "text_append.h"

namespace ornivel {

namespace {

std::string Int(std::int64_t V) { return std::to_string(V); }

}  // namespace

TPDFResources TPDFGradient::GetPDFResources(std::int32_t FirstNumber) {
  if (!Canvas) throw std::logic_error("The gradient belongs to no work area");
  // A gradient without direction is painted as a plain fill: no shading.
  if (Degenerate()) {
    ShadingNum = 0;
    return {};
  }
  ShadingNum = FirstNumber;
  const TRect P = ObjToPDFRect(*Canvas, X1, Y1, X2, Y2);
  TPDFResource R;
  R.Name = "Shading";
  R.Named = true;
  std::string& S = R.Content;
  S.reserve(240);
  Put(S, "<</ShadingType ", Kind, "\n/ColorSpace /DeviceRGB\n/Extend [", Start.Extend ? "true " : "false ",
      End.Extend ? "true]\n" : "false]\n", "/Coords [", P.Left, " ", P.Top, " ");
  if (Kind == gkRadial)
    Put(S, Start.RadiusPx, " ", P.Right, " ", P.Bottom, " ", End.RadiusPx, "]\n");
  else
    Put(S, P.Right, " ", P.Bottom, "]\n");
  Put(S, "/Function << /FunctionType 2 /Domain [0 1]\n/C0 [", ColorToPDF(Start.Colour), "] /C1 [",
      ColorToPDF(End.Colour), "] /N 1 >>\n>>");
  return {R};
}

namespace {

// An SVG gradient definition: the geometry that PutGeometry appends, then
// the stops from colour From to To, each end unpainted beyond it unless
// extended.
template <class TPutGeometry>
std::string SVGGradient(const char* Tag, const std::string& Name, TPutGeometry&& PutGeometry, TColor From, TColor To,
                        bool ExtendFrom, bool ExtendTo) {
  // SVG pads beyond both ends; an end that the PDF does not extend is left
  // unpainted by a transparent stop at that end, which the padding repeats.
  const char* const Clear = "stop-color=\"#000000\" stop-opacity=\"0\"/>\n";
  std::string S;
  S.reserve(420);
  Put(S, "<", Tag, " id=\"", Name, "\" ");
  PutGeometry(S);
  S += "gradientUnits=\"userSpaceOnUse\">\n";
  if (!ExtendFrom) Put(S, "<stop offset=\"0\" ", Clear);
  S += "<stop offset=\"0\" stop-color=\"";
  TPDFObject::AppendColorSVG(S, From);
  S += "\"/>\n<stop offset=\"1\" stop-color=\"";
  TPDFObject::AppendColorSVG(S, To);
  S += "\"/>\n";
  if (!ExtendTo) Put(S, "<stop offset=\"1\" ", Clear);
  Put(S, "</", Tag, ">\n");
  return S;
}

// Radial geometry: the gradient's circle (cx, cy, r) and its focal circle
// (SVG 2's fx, fy, fr).
auto Circles(std::int32_t X, std::int32_t Y, std::int32_t R, std::int32_t FX, std::int32_t FY, std::int32_t FR) {
  return [=](std::string& S) {
    Put(S, "cx=\"", X, "\" cy=\"", Y, "\" r=\"", R, "\" fx=\"", FX, "\" fy=\"", FY, "\" fr=\"", FR, "\" ");
  };
}

}  // namespace

TResources TPDFGradient::GetSVGResources() {
  if (Degenerate()) return {};  // painted as a plain fill
  std::string Name = "Grad";
  AppendInt(Name, ID);
  TResource R;
  R.Name = Name;
  if (Kind != gkRadial) {
    R.Value = SVGGradient(
        "linearGradient", Name,
        [this](std::string& S) { Put(S, "x1=\"", X1, "\" y1=\"", Y1, "\" x2=\"", X2, "\" y2=\"", Y2, "\" "); },
        Start.Colour, End.Colour, Start.Extend, End.Extend);
    return {R};
  }
  // The PDF shading's two circles: the end circle is the gradient's
  // circle, the start circle its focal one.
  R.Value = SVGGradient("radialGradient", Name, Circles(X2, Y2, End.RadiusPx, X1, Y1, Start.RadiusPx), Start.Colour,
                        End.Colour, Start.Extend, End.Extend);
  TResources Res{R};
  if (!End.Extend)
    Res.push_back({Name + "r",
                   SVGGradient("radialGradient", Name + "r", Circles(X1, Y1, Start.RadiusPx, X2, Y2, End.RadiusPx),
                               End.Colour, Start.Colour, false, Start.Extend),
                   ""});
  return Res;
}

std::string TPDFGradient::SVGUnderFill() const {
  if (Kind != gkRadial || End.Extend || Degenerate()) return std::string();
  return "url(#Grad" + Int(ID) + "r)";
}

}  // namespace ornivel
