// The drawing surface over a QImage, keeping the desktop platform's drawing
// rules that the engine relies on (see canvas.h):
//  - Rectangle(0, 0, 8, 8) covers the pixels 0 ... 7; a one-pixel pen lies on
//    the outer ring of those pixels and the brush fills the rest.
//  - One-pixel lines leave out their last point; wider pens (round ends and
//    joins) are centred on the line and draw solid.
//  - pmNot inverts each pixel of one figure once (red, green and blue; the
//    fourth byte stays), brush fills of Rectangle, Ellipse and Polygon
//    included; FillRect, FrameRect, text and bitmaps always copy.
//  - Dotted pens set the first, third, fifth ... pixel of each figure and
//    leave the gaps untouched.
//  - Polygon and ellipse fills take the pixels whose centres lie inside the
//    shape, polygons by the alternate (even-odd) rule.
//  - FillRect, FrameRect and the fills of the shapes draw nothing with a
//    hollow brush; an empty or reversed TRect draws nothing.
// Antialiasing is off for every figure; text is drawn by the screen fonts
// (screen_fonts.h), a single character from its glyph map (glyph_maps.h)
// where that gives Qt's own pixels.
//
// Pixels keep the whole 32-bit colour: the image is Format_ARGB32 with
// alpha = 255 - the colour's fourth byte, so the usual colours are opaque and
// the rasteriser's key colour $FF000000 is transparent black.
#pragma once

#include <QFont>
#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "glyph_maps.h"
#include "screen_fonts.h"
#include "stroke_cache.h"
#include "stroke_workers.h"

namespace ornivel {

// The image word that holds a colour, and back.
QRgb ColorToPixel(TColor Color);
TColor PixelToColor(QRgb Pixel);

class TQtCanvas : public TCanvas {
 public:
  // A canvas of its own over a new white image.
  TQtCanvas(std::int32_t Width, std::int32_t Height);
  // A canvas over Target, which must outlive it. Target may be replaced by a
  // new image (for instance when a window resizes) between calls; an image of
  // another format is converted to Format_ARGB32 at the next call.
  explicit TQtCanvas(QImage& Target);
  TQtCanvas(const TQtCanvas&) = delete;
  TQtCanvas& operator=(const TQtCanvas&) = delete;
  // Figures not yet written are written first (or dropped if that fails).
  ~TQtCanvas() override;

  QImage& Image();
  const QImage& Image() const;
  // Reading a pixel outside the image raises ERangeError.
  TColor Pixel(std::int32_t X, std::int32_t Y) const;

  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  void FillRect(const TRect& R) override;
  void FrameRect(const TRect& R) override;
  void Polyline(std::span<const TPoint> Points) override;
  void Segments(std::span<const TPoint> Ends) override;
  // Draws nothing unless it has a start point and three points per curve.
  void PolyBezier(std::span<const TPoint> Points) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) override;
  std::int32_t TextWidth(const std::string& Text) override;
  // The character cell height (ascent + descent) of the font.
  std::int32_t TextHeight(const std::string& Text) override;
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) override;
  // Nearest-pixel scaling; an empty or reversed R draws nothing.
  void StretchDraw(const TRect& R, const TBitmap& Bitmap) override;
  // A TQtBitmap.
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) const override;
  // Pixels of Source outside this canvas leave Dest as it was; Dest keeps its
  // size and gets what fits.
  void CopyTo(TBitmap& Dest, const TRect& Source) const override;
  std::int32_t Width() const override;
  std::int32_t Height() const override;
  // Kept drawings hold text and FillRect calls until EndKept, which draws
  // them and keeps the pixels of the rows they may touch: each text's
  // character cell joined with its ink. Any other drawing call, and CopyTo,
  // first draws what is held and keeps nothing.
  bool RedrawKept(const std::string& Key) override;
  void BeginKept(const std::string& Key) override;
  void EndKept(bool Keep) override;
  // Between these, wide pens' figures not kept from earlier paints are
  // worked out on other threads, and written when EndFigures, a call that
  // draws something else, or one that reads the image comes.
  void BeginFigures() override;
  void EndFigures() override;

  // Every text call drawn by Qt's text layout, none from the glyph maps: the
  // pixels the maps must give.
  bool TextThroughQt = false;

 private:
  struct TTextFont {
    TFont For;
    QFont Font;
    TGlyphEncoding Encoding;
  };

  // A call held by a kept drawing: text at (Area.Left, Area.Top), or a fill
  // of Area; the font or brush in force then.
  struct THeldCall {
    bool Text = false;
    TRect Area;
    std::string Chars;
    std::size_t FontIndex = 0;
    TBrush Brush;
  };

  QImage& Target();
  // The glyph maps of F's face, size and style.
  TFontGlyphs& GlyphsOf(const TFont& F);
  void DrawText(QImage& Image, std::int32_t X, std::int32_t Y, const std::string& Text);
  void FillPixels(QImage& Image, const TRect& R, TColor Color);
  void FillRing(QImage& Image, const TRect& R, TColor Color);
  // Draws the held calls and stops holding.
  void DrawHeld();
  const TTextFont& TextFont();
  void DrawScaled(const TBitmap& Bitmap, const TRect& Dest);
  // A wide pen in copy mode whose colour QPainter would write unchanged:
  // its figures' pixels come from the stroke cache.
  bool CachesWidePen(const QImage& Image) const;
  // Draws what the wide pen covers along the points (Separate: the
  // segments Points[0] to Points[1], Points[2] to Points[3] ...), at once or
  // among the pending figures.
  void DrawWidePen(std::span<const TPoint> Points, bool Separate);
  // Writes the pending figures in their order.
  void WritePending();
  static void WriteRuns(QImage& Image, const TCoveredRuns& Runs, QRgb Pixel);

  std::unique_ptr<QImage> OwnImage;
  QImage* TargetImage;
  std::optional<TTextFont> CachedFont;
  bool Holding = false;
  std::string HeldKey;
  std::vector<THeldCall> Held;
  std::vector<TFont> HeldFonts;
  // A wide pen's figure drawn between BeginFigures and EndFigures and not
  // yet written: its pixels are in the stroke cache (no job) or come from
  // Job.
  struct TPendingFigure {
    TStrokeKey Key;
    QRgb Pixel = 0;
    std::shared_ptr<TStrokeJob> Job;
  };
  int FigureDepth = 0;
  std::vector<TPendingFigure> Pending;
  std::size_t PendingPoints = 0;
  std::shared_ptr<TFontGlyphs> Glyphs;  // of the last font asked for,
  TFont GlyphsFont;                     // which is this
  std::optional<TGlyphColour> Ink;      // of the last glyph map drawn
};

// A bitmap over a QImage of its own, drawn on through a TQtCanvas. Its
// pixels live in memory it keeps across size changes that fit in it, so
// that a buffer resized with its window takes no new pages.
class TQtBitmap : public TBitmap {
 public:
  // Negative sizes raise ERangeError.
  explicit TQtBitmap(std::int32_t Width = 0, std::int32_t Height = 0);
  TQtBitmap(const TQtBitmap&) = delete;
  TQtBitmap& operator=(const TQtBitmap&) = delete;

  // The picture with whatever its canvas still has pending written.
  QImage& Image() { return BitmapCanvas.Image(); }
  const QImage& Image() const { return BitmapCanvas.Image(); }

  std::int32_t Width() const override;
  std::int32_t Height() const override;
  void SetSize(std::int32_t Width, std::int32_t Height) override;
  void SetSizeToOverwrite(std::int32_t Width, std::int32_t Height) override;
  TCanvas& Canvas() override { return BitmapCanvas; }
  TColor Pixel(std::int32_t X, std::int32_t Y) const override;
  void SetPixel(std::int32_t X, std::int32_t Y, TColor Color) override;
  void SetRow(std::int32_t Y, std::span<const TColor> Row) override;

 private:
  struct TPixels;
  // Picture as Width by Height pixels in Pixels, white unless Fill is false.
  void Place(std::int32_t Width, std::int32_t Height, bool Fill = true);
  // The picture's hold on Pixels, let go of when its last copy goes.
  static void Release(void* Hold);

  std::shared_ptr<TPixels> Pixels;
  QImage Picture;
  TQtCanvas BitmapCanvas{Picture};
};

// The bitmap maker (canvas.h) that the program installs at start-up.
std::unique_ptr<TBitmap> NewQtBitmap(std::int32_t Width, std::int32_t Height);

}  // namespace ornivel
