// The platform's picture services as a library of their own, which the
// export tool loads only when a document holds a picture: Qt's image readers
// and bitmaps stay out of the tool's start.
#include "picture_module.h"

#include "pictures.h"
#include "qt_canvas.h"

extern "C" __attribute__((visibility("default"))) void OrnivelPictureServices(ornivel::TPictureServices& Services) {
  Services.Loader = &ornivel::LoadPlatformPicture;
  Services.Maker = &ornivel::NewQtBitmap;
}
