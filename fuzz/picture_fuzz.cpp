// Fuzzing the platform's picture loader with bitmap and JPEG files (and
// whatever else its readers take): the input is the file; a picture that
// loads is drawn into a bitmap of its size, as a picture object does. The
// seeds' own bitmap and JPEG must load with their size, so that a loader
// refusing everything does not pass.
#include <memory>
#include <string>

#include "fuzz_entry.h"
#include "fuzz_folder.h"
#include "pictures.h"
#include "qt_canvas.h"
#include "seed_pictures.h"

ORNIVEL_FUZZ_ENTRY(picture) {
  using namespace ornivel;
  static const fuzz::TFuzzFolder Folder("ornivel-fuzz-picture");
  const std::string File = Folder.Path + "picture";
  static const bool SeedsLoad = [&] {
    for (const char* Format : {"BMP", "JPG"}) {
      if (!fuzz::PutFile(File, fuzz::SeedPictureBytes(Format))) return false;
      const std::unique_ptr<TPicture> Seed = LoadPlatformPicture(File);
      if (!Seed || Seed->Width != fuzz::SeedPictureWidth || Seed->Height != fuzz::SeedPictureHeight) return false;
    }
    return true;
  }();
  if (!SeedsLoad) __builtin_trap();
  if (!fuzz::PutFile(File, std::string_view(reinterpret_cast<const char*>(Data), Size))) return;
  const std::unique_ptr<TPicture> Picture = LoadPlatformPicture(File);
  if (!Picture || Picture->Width <= 0 || Picture->Height <= 0) return;
  // Small pictures only: the drawing's cost grows with the area, not the file.
  if (std::int64_t(Picture->Width) * Picture->Height > 1 << 16) return;
  const std::unique_ptr<TBitmap> Target = NewQtBitmap(Picture->Width, Picture->Height);
  Picture->StretchDrawOn(*Target);
}
