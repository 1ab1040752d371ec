// The picture object on the work area: the bitmap stretched into the box,
// through a cached colour-keyed copy when the picture is transparent and a
// cached copy at the size shown, or the placeholder of a picture that did
// not load.
#include "image.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "ornivel_canvas.h"

namespace ornivel {

void TPDFImage::Draw(TOrnivelCanvas& Canvas) {
  if (!Canvas.SecondCanvas) throw std::logic_error("The work area has no canvas to draw on");
  TCanvas& C = *Canvas.SecondCanvas;
  const TRect R = ObjToScreenRect(Canvas, X1, Y1, X2, Y2);
  // A picture shown holds its bitmap, as it always does for the screen.
  FinishLoading(true);
  std::shared_ptr<const TBitmap> Shown = Pixels();
  if (PicturePixelsKept && Loaded) Bitmap = Shown;
  if (FileName_.empty() || !Loaded || !Shown) {
    C.FrameRect(R);
    C.Pen = TPen{clBlack, 1, TPenStyle::psSolid, TPenMode::pmNot};
    const TPoint Down[] = {{R.Left, R.Top}, {R.Right, R.Bottom}};
    const TPoint Up[] = {{R.Left, R.Bottom}, {R.Right, R.Top}};
    C.Polyline(Down);
    C.Polyline(Up);
    return;
  }
  C.Brush.Style = TBrushStyle::bsSolid;
  if (!Transparent) {
    DrawScaledCopy(C, R, *Shown);
    return;
  }
  if (!TransparentBitmap) BuildTransparentBitmap(*Shown);
  DrawScaledCopy(C, R, *TransparentBitmap);
}

void TPDFImage::DrawScaledCopy(TCanvas& C, const TRect& R, const TBitmap& From) {
  // Only the part of the box on the canvas is kept.
  const TRect Shown{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, C.Width()),
                    std::min(R.Bottom, C.Height())};
  if (Shown.Width() <= 0 || Shown.Height() <= 0 || From.Width() <= 0 || From.Height() <= 0) {
    C.StretchDraw(R, From);
    return;
  }
  const TScaledFor Wanted{R, C.Width(), C.Height(), &C, &From, From.Transparent, From.TransparentColor};
  if (!ScaledBitmap || !(ScaledFor == Wanted)) {
    ScaledBitmap.reset();  // a failed scaling keeps nothing stale
    std::unique_ptr<TBitmap> Copy = C.CreateBitmap(Shown.Width(), Shown.Height());
    TCanvas& On = Copy->Canvas();
    if (From.Transparent) {
      // Where the stretched bitmap leaves its key out, the copy holds the key
      // itself, so that drawing the copy leaves the same pixels out.
      On.Brush = TBrush{From.TransparentColor, TBrushStyle::bsSolid};
      On.FillRect({0, 0, Shown.Width(), Shown.Height()});
    }
    On.StretchDraw({R.Left - Shown.Left, R.Top - Shown.Top, R.Right - Shown.Left, R.Bottom - Shown.Top}, From);
    Copy->Transparent = From.Transparent;
    Copy->TransparentColor = From.TransparentColor;
    ScaledBitmap = std::move(Copy);
    ScaledFor = Wanted;
  }
  C.Draw(Shown.Left, Shown.Top, *ScaledBitmap);
}

void TPDFImage::BuildTransparentBitmap(const TBitmap& From) {
  const std::int32_t W = From.Width(), H = From.Height();
  std::unique_ptr<TBitmap> Copy = NewBitmap(W, H);
  Copy->Canvas().Draw(0, 0, From);
  Copy->Transparent = true;
  Copy->TransparentColor = TransparentColour_;
  if (Tolerance_ > 0) {
    // Every pixel near the key becomes the key itself, so that the bitmap's
    // own transparency hides it.
    const int T = Tolerance_;
    const TColor Key = TransparentColour_;
    auto Near = [T](int A, int B) { return std::abs(A - B) <= T; };
    for (std::int32_t Y = 0; Y < H; ++Y) {
      for (std::int32_t X = 0; X < W; ++X) {
        const TColor P = Copy->Pixel(X, Y);
        if (P != Key && Near(RedOf(P), RedOf(Key)) && Near(GreenOf(P), GreenOf(Key)) && Near(BlueOf(P), BlueOf(Key)))
          Copy->SetPixel(X, Y, Key);
      }
    }
  }
  TransparentBitmap = std::move(Copy);
}

}  // namespace ornivel
