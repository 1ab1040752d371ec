// Fuzzing the metafile loader: the input is a whole WMF or EMF file, drawn
// under the picture ceiling the picture loader gives it. A GUI application
// (offscreen) lets the drawings' text reach Qt's fonts. The seeds' drawing
// in each form must load at its size, so that a loader refusing everything
// does not pass.
#include <QImageReader>
#include <string>

#include "fuzz_entry.h"
#include "metafile_loader.h"
#include "offscreen_application.h"
#include "seed_pictures.h"

ORNIVEL_FUZZ_ENTRY(metafile) {
  using namespace ornivel;
  fuzz::StartOffscreenApplication();
  // What Qt's image readers may allocate for one picture, as for every picture.
  static const std::int64_t Ceiling = std::int64_t(QImageReader::allocationLimit()) << 20;
  static const bool SeedsLoad = [] {
    const test::TMetafileDrawing Drawing = fuzz::SeedDrawing();
    for (const std::string& Seed : {test::Emf(Drawing), test::PlainWmf(fuzz::SeedDrawing(fuzz::PlainWmfTwipsPerPixel)),
                                     test::PlaceableWmf(Drawing)}) {
      TMetafilePicture Picture;
      if (!RenderMetafile(Seed, Ceiling, Picture) || Picture.Width != Drawing.Width ||
          Picture.Height != Drawing.Height || Picture.Pixels.width() != 10 * Drawing.Width)
        return false;
    }
    return true;
  }();
  if (!SeedsLoad) __builtin_trap();
  TMetafilePicture Picture;
  RenderMetafile(std::string(reinterpret_cast<const char*>(Data), Size), Ceiling, Picture);
}
