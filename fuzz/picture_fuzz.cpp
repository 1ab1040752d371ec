// Fuzzing the platform's picture loader with bitmap and JPEG files (and
// whatever else its readers take): the input is the file; a picture that
// loads is drawn into a bitmap of its size, as a picture object does.
#include <memory>
#include <string>

#include "fuzz_entry.h"
#include "fuzz_folder.h"
#include "pictures.h"
#include "qt_canvas.h"

ORNIVEL_FUZZ_ENTRY(picture) {
  using namespace ornivel;
  static const fuzz::TFuzzFolder Folder("ornivel-fuzz-picture");
  const std::string File = Folder.Path + "picture";
  if (!fuzz::PutFile(File, std::string_view(reinterpret_cast<const char*>(Data), Size))) return;
  const std::unique_ptr<TPicture> Picture = LoadPlatformPicture(File);
  if (!Picture || Picture->Width <= 0 || Picture->Height <= 0) return;
  // Small pictures only: the drawing's cost grows with the area, not the file.
  if (std::int64_t(Picture->Width) * Picture->Height > 1 << 16) return;
  const std::unique_ptr<TBitmap> Target = NewQtBitmap(Picture->Width, Picture->Height);
  Picture->StretchDrawOn(*Target);
}
