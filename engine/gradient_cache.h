// The screen bitmap of one gradient, kept from one paint to the next and
// made again only when something it shows has changed.
#pragma once

#include <memory>
#include <typeindex>

#include "canvas.h"
#include "gradient_raster.h"

namespace ornivel {

class TOrnivelCanvas;
class TPDFObject;

class TGradientBitmapCache {
 public:
  // Obj's gradient as RenderObjectGradient draws it on Canvas now: the kept
  // bitmap while the kind, points, radii, colours, extensions, the box at
  // the present zoom and offset, and the kind of canvas are what they were
  // when it was made, a new one otherwise. Valid until the next call.
  const TBitmap& Bitmap(TOrnivelCanvas& Canvas, const TPDFObject& Obj);

 private:
  TGradientPicture Shown{};
  std::type_index Maker = typeid(void);
  std::unique_ptr<TBitmap> Kept;
};

}  // namespace ornivel
