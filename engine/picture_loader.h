// The seam through which picture objects load picture files, beside the
// bitmap maker (canvas.h): the platform layer installs a loader that reads a
// file into a picture of its own size and says what kind of picture it is;
// the engine then renders it into one of its bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "canvas.h"
#include "errors.h"
#include "filestuf.h"

namespace ornivel {

enum class TPictureKind : std::uint8_t {
  pkBitmap,    // any raster picture that is neither an icon nor a JPEG
  pkIcon,
  pkMetafile,  // rendered at ten times its size
  pkJPEG,      // its file can be embedded in PDF unchanged
};

// A loaded picture, held only while it is rendered.
class TPicture {
 public:
  virtual ~TPicture() = default;

  TPictureKind Kind = TPictureKind::pkBitmap;
  std::int32_t Width = 0;   // pixels
  std::int32_t Height = 0;
  // Some pixels are wholly or partly transparent.
  bool HasTransparency = false;
  // A browser shown the file itself would show some of its pixels
  // see-through where the picture is solid or laid over what lies below it
  // here: a file with transparent pixels, or a bitmap of 32 bits a pixel,
  // whose fourth bytes browsers take for opacity.
  bool SeeThroughInBrowsers = false;
  // JPEG: 1 greyscale, 3 colour, 4 CMYK (stored inverted, as Adobe writes
  // it); 0 for the other kinds.
  std::int32_t Components = 0;

  // The picture stretched over the whole of Target; where it is transparent,
  // Target's pixels show through.
  virtual void StretchDrawOn(TBitmap& Target) const = 0;
};

// The largest picture file read, as large as the pixels an image reader may
// allocate by default; larger files, and anything but a regular file, are
// refused unread.
inline constexpr std::uint64_t MaxPictureFile = std::uint64_t(256) << 20;

// The bytes of a picture file within that ceiling; empty when refused.
inline std::string ReadPictureFile(const std::string& FileName) { return ReadRegularFile(FileName, MaxPictureFile); }

// Null when the file is missing, unreadable, damaged or of a kind the loader
// does not read.
using TPictureLoader = std::unique_ptr<TPicture> (*)(const std::string& FileName);
inline TPictureLoader PictureLoader = nullptr;

// What a picture file's header tells without decoding its pixels.
struct TPictureHeader {
  TPictureKind Kind = TPictureKind::pkBitmap;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Components = 0;  // as TPicture's
};

// False when the file's header cannot be read or the prober cannot tell
// from it alone what loading the picture gives; true promises that the
// loader gives a picture of this kind and size unless the rest of the file
// is damaged.
using TPictureProber = bool (*)(const std::string& FileName, TPictureHeader& Header);
inline TPictureProber PictureProber = nullptr;

// The loaded picture; EInOutError when the loader gives none, and a
// programming error (std::logic_error) when no loader is installed.
inline std::unique_ptr<TPicture> LoadPicture(const std::string& FileName) {
  if (PictureLoader == nullptr) throw std::logic_error("No picture loader installed");
  std::unique_ptr<TPicture> Picture = PictureLoader(FileName);
  if (!Picture) throw EInOutError("Cannot load the picture " + FileName);
  return Picture;
}

}  // namespace ornivel
