// A canvas that draws nothing and records every drawing call with the pen,
// brush and font it was made with, so that tests can check what was painted,
// in which order and with which arguments, without a display.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace ornivel {

struct TCanvasCall {
  std::string Name;                // "Rectangle", "TextOut", ...
  std::vector<std::int32_t> Args;  // the numbers, in the order of the call
  std::vector<TPoint> Points;      // Polyline, PolyBezier, Polygon
  std::string Text;                // TextOut
  TPen Pen;
  TBrush Brush;
  TFont Font;
  // Draw and StretchDraw: the bitmap drawn.
  std::int32_t BitmapWidth = 0;
  std::int32_t BitmapHeight = 0;
  bool Transparent = false;
  TColor TransparentColor = 0;

  // One line naming the call, its arguments and the state that the call uses:
  //   Rectangle(1,2,3,4) pen=000000/1/solid/copy brush=FFFFFF/solid
  //   FillRect(0,0,8,8) brush=FF0000/solid
  //   Polyline((0,0),(5,5)) pen=0000FF/1/dot/not
  //   TextOut(10,20,"Hi") font=Arial/-12/BIU/000000
  //   Draw(5,6) bitmap=20x10 key=FF000000
  //   StretchDraw(0,0,40,20) bitmap=20x10
  //   CopyTo(0,0,8,8)
  // Colours are six hexadecimal digits, blue first as in TColor, or eight
  // when the fourth byte is set; bold, italic and underline show as B, I, U
  // ("-" for none).
  std::string ToString() const;
};

std::string PenToString(const TPen& Pen);
std::string BrushToString(const TBrush& Brush);
std::string FontToString(const TFont& Font);

class TRecordingCanvas : public TCanvas {
 public:
  explicit TRecordingCanvas(std::int32_t Width = 0, std::int32_t Height = 0);

  // Text measure for tests: CharWidth pixels per byte, CellHeight pixels high.
  std::int32_t CharWidth = 8;
  std::int32_t CellHeight = 16;

  const std::vector<TCanvasCall>& Calls() const { return Log; }
  // The calls' text forms, one per call.
  std::vector<std::string> Lines() const;
  void Clear() { Log.clear(); }
  // What a bitmap's resize does to its canvas: new size, same state and log.
  void SetSize(std::int32_t Width, std::int32_t Height) {
    CanvasWidth = Width;
    CanvasHeight = Height;
  }

  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  void FillRect(const TRect& R) override;
  void FrameRect(const TRect& R) override;
  void Polyline(std::span<const TPoint> Points) override;
  void PolyBezier(std::span<const TPoint> Points) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) override;
  // Not recorded: measuring draws nothing.
  std::int32_t TextWidth(const std::string& Text) override;
  std::int32_t TextHeight(const std::string& Text) override;
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) override;
  void StretchDraw(const TRect& R, const TBitmap& Bitmap) override;
  // A TRecordingBitmap of that size; not recorded.
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) const override;
  // Recorded; Dest is left as it is.
  void CopyTo(TBitmap& Dest, const TRect& Source) const override;
  std::int32_t Width() const override { return CanvasWidth; }
  std::int32_t Height() const override { return CanvasHeight; }

 private:
  TCanvasCall& Record(std::string Name, std::vector<std::int32_t> Args) const;
  void RecordBitmap(std::string Name, std::vector<std::int32_t> Args, const TBitmap& Bitmap);

  std::int32_t CanvasWidth;
  std::int32_t CanvasHeight;
  mutable std::vector<TCanvasCall> Log;
};

// A bitmap whose canvas records (it is a TRecordingCanvas of the bitmap's
// size) and whose pixels are a plain array, white when made or resized, that
// only SetPixel changes: drawing on its canvas does not.
class TRecordingBitmap : public TBitmap {
 public:
  // Negative sizes raise ERangeError.
  explicit TRecordingBitmap(std::int32_t Width = 0, std::int32_t Height = 0);

  std::int32_t Width() const override { return BitmapWidth; }
  std::int32_t Height() const override { return BitmapHeight; }
  void SetSize(std::int32_t Width, std::int32_t Height) override;
  TCanvas& Canvas() override { return Recorder; }
  TRecordingCanvas& Recording() { return Recorder; }
  TColor Pixel(std::int32_t X, std::int32_t Y) const override;
  void SetPixel(std::int32_t X, std::int32_t Y, TColor Color) override;

 private:
  std::size_t IndexOf(std::int32_t X, std::int32_t Y) const;

  std::int32_t BitmapWidth = 0;
  std::int32_t BitmapHeight = 0;
  std::vector<TColor> Pixels;
  TRecordingCanvas Recorder;
};

// A bitmap maker (canvas.h) for tests.
std::unique_ptr<TBitmap> NewRecordingBitmap(std::int32_t Width, std::int32_t Height);

}  // namespace ornivel
