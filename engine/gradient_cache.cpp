// The kept screen bitmap of a gradient.
#include "gradient_cache.h"

#include <stdexcept>

#include "ornivel_canvas.h"

namespace ornivel {

const TBitmap& TGradientBitmapCache::Bitmap(TOrnivelCanvas& Canvas, const TPDFObject& Obj) {
  const TGradientPicture Wanted = ObjectGradientPicture(Canvas, Obj);
  const std::type_index WantedMaker = typeid(*Canvas.SecondCanvas);
  if (!Kept || !(Wanted == Shown) || WantedMaker != Maker) {
    Kept.reset();  // a failed render keeps nothing stale
    Kept = RenderGradientBitmap(*Canvas.SecondCanvas, Wanted);
    Shown = Wanted;
    Maker = WantedMaker;
  }
  return *Kept;
}

}  // namespace ornivel
