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

TResources TPDFGradient::GetSVGResources() {
  const std::string Name = "Grad" + Int(ID);
  const bool Radial = Kind == gkRadial;
  const std::string Tag = Radial ? "radialGradient" : "linearGradient";
  std::string Geometry;
  TColor First = Start.Colour, Second = End.Colour;
  if (Radial) {
    // The end point is the focal point, the circle runs round the start.
    Geometry = "cx=\"" + Int(X1) + "\" cy=\"" + Int(Y1) + "\" fx=\"" + Int(X2) + "\" fy=\"" + Int(Y2) + "\" r=\"" +
               Int(Start.RadiusPx) + "\" ";
    First = End.Colour;
    Second = Start.Colour;
  } else {
    Geometry = "x1=\"" + Int(X1) + "\" y1=\"" + Int(Y1) + "\" x2=\"" + Int(X2) + "\" y2=\"" + Int(Y2) + "\" ";
  }
  TResource R;
  R.Name = Name;
  R.Value = "<" + Tag + " id=\"" + Name + "\" " + Geometry + "gradientUnits=\"userSpaceOnUse\">\n" +
            "<stop offset=\"0\" stop-color=\"" + ColorToSVG(First) + "\"/>\n" + "<stop offset=\"1\" stop-color=\"" +
            ColorToSVG(Second) + "\"/>\n" + "</" + Tag + ">\n";
  return {R};
}

}  // namespace ornivel
