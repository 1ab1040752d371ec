// The drawing surface that slide objects and the work area paint on. The
// engine draws only through this interface; the platform layer supplies a Qt
// implementation and the tests a recording one.
//
// The drawing rules are those of the desktop platform the program was made
// for, and the object code relies on them:
//  - Rectangle and FillRect leave out the right and bottom edge: a rectangle
//    from (0, 0) to (8, 8) covers the pixels 0 ... 7 in each direction.
//  - Polyline leaves out its last point's pixel.
//  - With the pen mode pmNot every pixel the pen draws inverts the pixel below,
//    so drawing the same figure twice restores the surface.
//  - A dotted pen (psDot) of width 0 or 1 sets every other pixel along the
//    figure; a wider one draws solid.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "types.h"

namespace ornivel {

enum class TPenStyle : std::uint8_t { psSolid, psDot, psClear };
enum class TPenMode : std::uint8_t { pmCopy, pmNot };
enum class TBrushStyle : std::uint8_t { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  std::int32_t Width = 1;  // pixels; 0 draws the thinnest line, as 1
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

// Screen pixels per inch that font sizes in points are converted with.
constexpr int ScreenPixelsPerInch = 96;

struct TFont {
  std::string Name = "Arial";  // a face name of the font table
  // Positive: the em height in points. Negative: minus the character cell
  // height in points, which the platform turns into
  // -Size * ScreenPixelsPerInch / 72 pixels of cell height.
  std::int32_t Size = 10;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  TColor Color = clBlack;
  friend bool operator==(const TFont&, const TFont&) = default;
};

class TBitmap;

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Outline with the pen, filled with the brush (unless hollow); right and
  // bottom edge left out.
  virtual void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) = 0;
  // The brush alone over R, right and bottom edge left out.
  virtual void FillRect(const TRect& R) = 0;
  // A one-pixel frame just inside R in the brush colour.
  virtual void FrameRect(const TRect& R) = 0;
  // Straight segments through the points with the pen; the last point's pixel
  // is left out.
  virtual void Polyline(std::span<const TPoint> Points) = 0;
  // Straight segments from Ends[0] to Ends[1], Ends[2] to Ends[3] ..., each
  // drawn as a Polyline of its own: a dashed line's dashes in one call.
  virtual void Segments(std::span<const TPoint> Ends) {
    for (std::size_t i = 0; i + 1 < Ends.size(); i += 2) Polyline(Ends.subspan(i, 2));
  }
  // Cubic Bézier curves: a start point, then three points (two control points
  // and an end point) for each curve.
  virtual void PolyBezier(std::span<const TPoint> Points) = 0;
  // A closed polygon filled with the brush and outlined with the pen.
  virtual void Polygon(std::span<const TPoint> Points) = 0;
  // The ellipse inside the box, filled with the brush and outlined with the pen.
  virtual void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) = 0;
  // Code page 1252 text with the top of its character cell at (X, Y), in the
  // font colour and without background.
  virtual void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) = 0;
  virtual std::int32_t TextWidth(const std::string& Text) = 0;
  virtual std::int32_t TextHeight(const std::string& Text) = 0;
  // A bitmap with its top-left corner at (X, Y); a transparent bitmap leaves
  // out the pixels of its key colour.
  virtual void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) = 0;
  // A bitmap stretched over R, key colour honoured as in Draw.
  virtual void StretchDraw(const TRect& R, const TBitmap& Bitmap) = 0;
  // A new bitmap of the given size that can be drawn on this surface.
  virtual std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) const = 0;
  // Copies the pixels of Source within this surface into Dest at (0, 0).
  virtual void CopyTo(TBitmap& Dest, const TRect& Source) const = 0;
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;

  // Drawings whose pixels a surface may keep. A caller whose drawing depends
  // only on Key and on the pixels beneath it asks RedrawKept first: true
  // means the pixels of an earlier drawing of Key over the same pixels were
  // written again, and the caller draws nothing. Otherwise it draws between
  // BeginKept and EndKept; EndKept(false), as after a failure, keeps nothing.
  // A surface that keeps nothing (the default) draws every call at once.
  virtual bool RedrawKept(const std::string& Key) {
    (void)Key;
    return false;
  }
  virtual void BeginKept(const std::string& Key) { (void)Key; }
  virtual void EndKept(bool Keep) { (void)Keep; }

  // Figures drawn between BeginFigures and EndFigures may be worked out
  // together, on other threads; each is in place, in the order drawn, by
  // EndFigures, and before any other drawing or reading of the surface.
  virtual void BeginFigures() {}
  virtual void EndFigures() {}
};

// An off-screen picture with a canvas of its own.
class TBitmap {
 public:
  virtual ~TBitmap() = default;

  // When set, pixels of TransparentColor are left out wherever the bitmap is
  // drawn.
  bool Transparent = false;
  TColor TransparentColor = 0;

  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  // Changing the size keeps no content: a new or resized bitmap is white.
  virtual void SetSize(std::int32_t Width, std::int32_t Height) = 0;
  // The same for a bitmap whose every pixel is drawn next (a paint buffer
  // filled whole at once): what it holds until then is left as it comes.
  virtual void SetSizeToOverwrite(std::int32_t Width, std::int32_t Height) { SetSize(Width, Height); }
  virtual TCanvas& Canvas() = 0;
  // Reading or setting a pixel outside the bitmap raises ERangeError.
  virtual TColor Pixel(std::int32_t X, std::int32_t Y) const = 0;
  virtual void SetPixel(std::int32_t X, std::int32_t Y, TColor Color) = 0;
  // Sets the pixels of row Y from the left edge to the colours of Row; a
  // row outside the bitmap or longer than it raises ERangeError.
  virtual void SetRow(std::int32_t Y, std::span<const TColor> Row) {
    for (std::size_t X = 0; X < Row.size(); ++X) SetPixel(std::int32_t(X), Y, Row[X]);
  }
};

// Gives Bitmap the size Width by Height for a copy of From's pixels from
// (0, 0): white only where the copy will not cover it.
inline void SizeForCopy(TBitmap& Bitmap, const TCanvas& From, std::int32_t Width, std::int32_t Height) {
  if (Bitmap.Width() == Width && Bitmap.Height() == Height) return;
  if (From.Width() >= Width && From.Height() >= Height)
    Bitmap.SetSizeToOverwrite(Width, Height);
  else
    Bitmap.SetSize(Width, Height);
}

// Makes the bitmaps of routines that have no canvas at hand, such as the
// gradient rasteriser and the picture objects. The platform layer (or a test)
// installs its maker before the engine draws; NewBitmap fails without one.
using TBitmapMaker = std::unique_ptr<TBitmap> (*)(std::int32_t Width, std::int32_t Height);
inline TBitmapMaker BitmapMaker = nullptr;

inline std::unique_ptr<TBitmap> NewBitmap(std::int32_t Width, std::int32_t Height) {
  if (BitmapMaker == nullptr) throw std::logic_error("No bitmap maker installed");
  return BitmapMaker(Width, Height);
}

}  // namespace ornivel
