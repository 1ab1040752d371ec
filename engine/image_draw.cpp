// The picture object on the work area: the bitmap stretched into the box,
// through a cached colour-keyed copy when the picture is transparent, or the
// placeholder of a picture that did not load.
#include "image.h"

#include <cstdlib>
#include <stdexcept>

#include "ornivel_canvas.h"

namespace ornivel {

void TPDFImage::Draw(TOrnivelCanvas& Canvas) {
  if (!Canvas.SecondCanvas) throw std::logic_error("The work area has no canvas to draw on");
  TCanvas& C = *Canvas.SecondCanvas;
  const TRect R = ObjToScreenRect(Canvas, X1, Y1, X2, Y2);
  if (FileName_.empty() || !Loaded || !Bitmap) {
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
    C.StretchDraw(R, *Bitmap);
    return;
  }
  if (!TransparentBitmap) BuildTransparentBitmap();
  C.StretchDraw(R, *TransparentBitmap);
}

void TPDFImage::BuildTransparentBitmap() {
  const std::int32_t W = Bitmap->Width(), H = Bitmap->Height();
  std::unique_ptr<TBitmap> Copy = NewBitmap(W, H);
  Copy->Canvas().Draw(0, 0, *Bitmap);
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
