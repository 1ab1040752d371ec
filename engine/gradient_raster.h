// The gradient rasteriser: paints a two-stop gradient into a new bitmap for
// the screen (rectangle fills, the page background, the gradient preview).
// It trades exactness for speed: one strip per pixel column of the main axis
// for axial gradients, one disc per step of 0.3 to 1 pixel for radial ones,
// each strip or disc of one colour and painted over the earlier ones.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "canvas.h"
#include "types.h"

namespace ornivel {

class TOrnivelCanvas;
class TPDFGradient;
class TPDFObject;

// The colour that marks the pixels a rendered gradient leaves uncovered: the
// platform's value for system colour number 0, which no colour of a gradient
// stop can take (stop colours have a zero fourth byte).
constexpr TColor GradientKeyColour = 0xFF000000;

// The part of a gradient picture that stands for all of it.
constexpr TRect WholePicture{0, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};

// Everything a rendered gradient bitmap depends on (see RenderGradientBitmap).
struct TGradientPicture {
  std::int32_t Kind;
  std::int32_t X1, Y1, X2, Y2;
  std::int32_t Width, Height;
  double StartRadius, EndRadius;
  TColor StartColour, EndColour;
  bool StartExtend, EndExtend;
  // The pixels of the Width by Height picture that the bitmap holds: those
  // inside Shown, the bitmap's top-left pixel being Shown's (or the
  // picture's) top-left one.
  TRect Shown = WholePicture;
  friend bool operator==(const TGradientPicture&, const TGradientPicture&) = default;
};

// A new bitmap, made by Maker, holding the part Shown of the Width by Height
// picture of the gradient of Kind (gkSolid, gkNone, gkAxial or gkRadial;
// any other paints nothing) from (X1, Y1) to (X2, Y2) (pixel positions
// inside the picture); the radii are fractions of Width. Each pixel of the
// part is the one the whole picture has there, but only the part is worked
// out. Pixels the gradient does not cover carry GradientKeyColour and the
// bitmap is transparent for it; when the two points coincide nothing is
// painted and the whole bitmap is transparent. A size of zero or below, or
// a part outside the picture, gives an empty bitmap. Coordinates that leave
// 32 bits raise ERangeError.
std::unique_ptr<TBitmap> RenderGradientBitmap(const TCanvas& Maker, std::int32_t Kind, std::int32_t X1,
                                              std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                              std::int32_t Width, std::int32_t Height, double StartRadius,
                                              double EndRadius, TColor StartColour, TColor EndColour,
                                              bool StartExtend, bool EndExtend);
std::unique_ptr<TBitmap> RenderGradientBitmap(const TCanvas& Maker, const TGradientPicture& Picture);

// P as the screen draws it for the fitted gradient G: unchanged, or, when G
// is degenerate (TPDFGradient::Degenerate), its plain fill (kind solid in
// that colour) or nothing (kind none), as the exports paint it.
TGradientPicture DefinedPicture(const TPDFGradient& G, TGradientPicture P);

// What RenderObjectGradient draws for Obj at the work area's present zoom
// and offset, its gradient fitted to it.
TGradientPicture ObjectGradientPicture(TOrnivelCanvas& Canvas, const TPDFObject& Obj);

// The part of P that lands on Surface when its top-left pixel is drawn at
// At; WholePicture when all of it does, or when the whole is no larger than
// the surface, so that such a picture is the same however it lies there.
TRect ShownPart(const TGradientPicture& P, TPoint At, const TCanvas& Surface);

// A new bitmap of Obj's screen size on the work area (made by its
// SecondCanvas) holding Obj's attached gradient, as fitted to Obj; the
// caller owns it. An object without a gradient is a programming error.
std::unique_ptr<TBitmap> RenderObjectGradient(TOrnivelCanvas& Canvas, const TPDFObject& Obj);

}  // namespace ornivel
