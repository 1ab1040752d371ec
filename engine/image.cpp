// The picture object: construction, loading, the store's bookkeeping,
// geometry, copying and the record.
#include "image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "errors.h"
#include "filestuf.h"
#include "flags.h"
#include "lookup_table.h"
#include "picture_loader.h"
#include "record.h"

namespace ornivel {

namespace {

TResourceManager* Store() { return ResourceManager.get(); }

// The file that holds the picture: the store's copy, or the name itself.
std::string PictureFile(const std::string& Name) {
  TResourceManager* S = Store();
  return S ? S->GetFileName(Name) : Name;
}

// A picture file as the system describes it: identity, size and times. A
// file unchanged in these since well before a rendering was made of it
// still holds what was rendered; within a tick or two of the clock (two
// seconds on some file systems) a rewrite may leave them as they were, so a
// checksum of the bytes decides then.
struct TFileStamp {
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t Modified = 0, Changed = 0;  // nanoseconds since 1970
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

constexpr std::int64_t ClockTicks = std::int64_t(2) * 1000000000;

std::int64_t Nanoseconds(const timespec& T) { return std::int64_t(T.tv_sec) * 1000000000 + T.tv_nsec; }

// The stamp of a regular, non-empty file of at most MaxPictureFile bytes,
// the files ReadPictureFile reads; none for any other.
std::optional<TFileStamp> StampOf(const std::string& File) {
  struct stat St;
  if (::stat(File.c_str(), &St) != 0 || !S_ISREG(St.st_mode) || St.st_size <= 0 ||
      std::uint64_t(St.st_size) > MaxPictureFile)
    return std::nullopt;
  return TFileStamp{std::uint64_t(St.st_dev), std::uint64_t(St.st_ino), std::uint64_t(St.st_size),
                    Nanoseconds(St.st_mtim), Nanoseconds(St.st_ctim)};
}

std::int64_t Now() {
  timespec T{};
  ::clock_gettime(CLOCK_REALTIME, &T);
  return Nanoseconds(T);
}

// The checksum of the file's bytes, read a block at a time; none when it
// cannot be read whole.
std::optional<std::uint32_t> ChecksumOf(const std::string& File) {
  // Not blocking: opening a pipe for reading would wait for its writer.
  const int Fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return std::nullopt;
  std::uint32_t Crc = std::uint32_t(crc32(0, nullptr, 0));
  std::uint64_t Size = 0;
  std::array<char, 64 * 1024> Block;
  while (Size <= MaxPictureFile) {
    const std::size_t N = ReadFull(Fd, Block.data(), Block.size());
    if (N == 0) break;
    Size += N;
    Crc = std::uint32_t(crc32(Crc, reinterpret_cast<const Bytef*>(Block.data()), uInt(N)));
  }
  ::close(Fd);
  if (Size == 0 || Size > MaxPictureFile) return std::nullopt;
  return Crc;
}

// What one picture file renders to: its bitmap and what the exports need to
// know of it. Every picture object that shows the same bytes of the same
// file through the same loader shares one, so that a document showing one
// file many times renders and holds it once; it lives while one of them
// shows it.
struct TPictureRendering {
  TFileStamp Stamp;  // of the file before it was rendered
  std::int64_t StampedAt = 0;  // the clock then
  std::optional<std::uint32_t> Checksum;  // of its bytes then, where they were read
  TPictureLoader Loader = nullptr;
  // False for a file that did not load, whose Bitmap (if any) has no pixels:
  // the same bytes fail again, and are not tried again.
  bool Loaded = false;
  std::unique_ptr<TBitmap> Bitmap;
  bool IsJPEG = false, IsMetafile = false, IsCMYK = false, IsGreyscale = false, IsMonochrome = false;
  bool IconKeyed = false;  // an icon with transparent pixels, filled with the icon key colour
  // A browser would show some of the file's pixels see-through, which the
  // bitmap shows solid.
  bool SeeThrough = false;
  std::int32_t NaturalWidth = 0, NaturalHeight = 0;
};

// The renderings alive, by the file they were made of.
std::unordered_map<std::string, std::weak_ptr<const TPictureRendering>>& Renderings() {
  static std::unordered_map<std::string, std::weak_ptr<const TPictureRendering>> Known;
  return Known;
}

// File rendered afresh: EInOutError or ERangeError when it does not load.
std::shared_ptr<TPictureRendering> NewRendering(const std::string& File) {
  auto R = std::make_shared<TPictureRendering>();
  R->Bitmap = NewBitmap(0, 0);
  TBitmap& Bitmap = *R->Bitmap;
  const std::unique_ptr<TPicture> Picture = LoadPicture(File);
  const std::int64_t Scale = Picture->Kind == TPictureKind::pkMetafile ? 10 : 1;
  const std::int64_t W = std::int64_t(Picture->Width) * Scale, H = std::int64_t(Picture->Height) * Scale;
  if (W <= 0 || H <= 0 || W > std::numeric_limits<std::int32_t>::max() || H > std::numeric_limits<std::int32_t>::max()) throw ERangeError("Picture size out of range");
  Bitmap.SetSize(std::int32_t(W), std::int32_t(H));
  if (Picture->Kind == TPictureKind::pkIcon && Picture->HasTransparency) {
    TCanvas& C = Bitmap.Canvas();
    C.Brush = TBrush{IconKeyColour, TBrushStyle::bsSolid};
    R->IconKeyed = true;
    C.FillRect({0, 0, Bitmap.Width(), Bitmap.Height()});
  }
  Picture->StretchDrawOn(Bitmap);
  R->SeeThrough = Picture->SeeThroughInBrowsers;
  R->IsJPEG = Picture->Kind == TPictureKind::pkJPEG;
  R->IsMetafile = Picture->Kind == TPictureKind::pkMetafile;
  R->NaturalWidth = Picture->Width;
  R->NaturalHeight = Picture->Height;
  R->IsCMYK = R->IsJPEG && Picture->Components == 4;
  if (R->IsJPEG) {
    R->IsGreyscale = Picture->Components == 1;
    R->IsMonochrome = false;
  } else {
    R->IsMonochrome = true;
    R->IsGreyscale = true;
    // A pixel that is not grey ends the scan: it clears both flags.
    for (std::int32_t Y = 0; Y < Bitmap.Height() && R->IsGreyscale; ++Y) {
      for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
        const TColor C = Bitmap.Pixel(X, Y) & 0xFFFFFF;
        if (RedOf(C) != GreenOf(C) || GreenOf(C) != BlueOf(C)) {
          R->IsMonochrome = R->IsGreyscale = false;
          break;
        }
        if (C != clBlack && C != clWhite) R->IsMonochrome = false;
      }
    }
  }
  R->Loaded = true;
  return R;
}

// The rendering of File as it is now: the one alive when the file still
// holds the bytes it was made of, else a new one, which for a file that
// does not load is one that did not load. A file that cannot be read is
// left to the loader and shares nothing. Only a file shown again while its
// rendering lives is read beyond what the loader reads, and only when it
// was written within a few ticks of that rendering.
std::shared_ptr<const TPictureRendering> RenderPicture(const std::string& File) {
  const std::int64_t At = Now();
  const std::optional<TFileStamp> Stamp = StampOf(File);
  if (!Stamp) return NewRendering(File);
  auto& Known = Renderings();
  std::optional<std::uint32_t> Checksum;
  if (const auto It = Known.find(File); It != Known.end())
    if (auto R = It->second.lock(); R && R->Loader == PictureLoader && R->Stamp == *Stamp) {
      if (std::max(Stamp->Modified, Stamp->Changed) < R->StampedAt - ClockTicks) return R;
      Checksum = ChecksumOf(File);
      if (Checksum && R->Checksum == Checksum) return R;
    }
  std::shared_ptr<TPictureRendering> R;
  try {
    R = NewRendering(File);
  } catch (const std::exception&) {
    R = std::make_shared<TPictureRendering>();
    try {
      R->Bitmap = NewBitmap(0, 0);
    } catch (const std::exception&) {
    }
  }
  R->Stamp = *Stamp;
  R->StampedAt = At;
  R->Checksum = Checksum;
  R->Loader = PictureLoader;
  // The entries of renderings no longer shown go now and then, so that the
  // map stays within a few times the renderings alive.
  static std::size_t SweepAt = 64;
  if (Known.size() >= SweepAt) {
    std::erase_if(Known, [](const auto& Entry) { return Entry.second.expired(); });
    SweepAt = std::max<std::size_t>(64, 2 * Known.size());
  }
  Known[File] = R;
  return R;
}

}  // namespace

const TPDFObjectClass TPDFImage::ClassInfo{"TPDFImage", &TPDFObject::ClassInfo, 5, &CreateInstance<TPDFImage>};

TPDFImage::TPDFImage(std::int32_t AX1, std::int32_t AY1, std::int32_t, std::int32_t) : TPDFImage(AX1, AY1, "") {}

TPDFImage::TPDFImage(std::int32_t X, std::int32_t Y, const std::string& Name) : TPDFObject(X, Y, X, Y) {
  HelpContext = 1505;
  SetFileName(Name);
  X1 = X;
  Y1 = Y;
  if (Loaded) {
    X2 = ClampRecordCoord(std::int64_t(X1) + Bitmap->Width());
    Y2 = ClampRecordCoord(std::int64_t(Y1) + Bitmap->Height());
  } else {
    X2 = ClampRecordCoord(std::int64_t(X) + PlaceholderSize);
    Y2 = ClampRecordCoord(std::int64_t(Y) + PlaceholderSize);
  }
}

std::unique_ptr<TPDFImage> TPDFImage::CreateImage(std::int32_t X, std::int32_t Y, const std::string& Name) {
  return std::make_unique<TPDFImage>(X, Y, Name);
}

TPDFImage::~TPDFImage() {
  if (StoreInFile_) GiveUpShare(true);
  DropCopies();
  Bitmap.reset();
}

// The store's bookkeeping

// Pictures of one file (on pages, on the clipboard, in stencils, dialog
// clones) share one store entry, which stays while any of them stores it.
void TPDFImage::TakeShare() { TakeStoreShare(FileName_); }

void TPDFImage::GiveUpShare(bool Release) { GiveUpStoreShare(FileName_, Release); }

void TPDFImage::SetStoreInFile(bool Value) {
  if (Value == StoreInFile_) return;
  StoreInFile_ = Value;
  if (!Value) {
    GiveUpShare(false);
    return;
  }
  TakeShare();
  // An entry the store already holds (say, of a picture this platform does
  // not load) is the document's copy and stays as it is.
  TResourceManager* S = Store();
  if (!S || !Loaded || S->IndexOf(FileName_) >= 0) return;
  const std::string Data = ReadPictureFile(FileName_);
  if (!Data.empty()) S->Add(FileName_, Data);
}

std::vector<std::string> TPDFImage::StoredResources() const {
  if (!StoreInFile_) return {};
  return {FileName_};
}

void TPDFImage::SetFileName(const std::string& Name) {
  if (Name == FileName_) return;
  if (StoreInFile_) {
    GiveUpShare(false);
    FileName_ = Name;
    TakeShare();
  } else {
    FileName_ = Name;
  }
  LoadImage();
}

void TPDFImage::SetTransparentColour(TColor Value) {
  TransparentColour_ = Value;
  DropCopies();
}

void TPDFImage::SetTolerance(std::uint8_t Value) {
  Tolerance_ = Value;
  DropCopies();
}

void TPDFImage::DropCopies() {
  TransparentBitmap.reset();
  ScaledBitmap.reset();
}

// Loading

void TPDFImage::LoadImage() {
  DropCopies();
  std::shared_ptr<const TPictureRendering> Failed;  // kept while this picture shows it
  try {
    const std::shared_ptr<const TPictureRendering> R = RenderPicture(PictureFile(FileName_));
    if (!R->Loaded) {
      Failed = R;
      throw EInOutError("The picture did not load");
    }
    if (TResourceManager* S = Store()) {
      if (StoreInFile_ && S->IndexOf(FileName_) < 0) {
        const std::string Data = ReadPictureFile(FileName_);
        if (!Data.empty()) S->Add(FileName_, Data);
      } else if (S->IndexOf(FileName_) >= 0) {
        // The document's copy stays; the picture only learns that it is stored.
        SetStoreInFile(true);
      }
    }
    Bitmap = std::shared_ptr<const TBitmap>(R, R->Bitmap.get());
    if (R->IconKeyed) {
      Transparent = true;
      SetTransparentColour(IconKeyColour);
    }
    IsJPEG = R->IsJPEG;
    IsMetafile = R->IsMetafile;
    IsSeeThrough = R->SeeThrough;
    NaturalWidth = R->NaturalWidth;
    NaturalHeight = R->NaturalHeight;
    IsCMYK = R->IsCMYK;
    IsGreyscale = R->IsGreyscale;
    IsMonochrome = R->IsMonochrome;
    MoveHandles(0, 0, 0);
    Loaded = true;
  } catch (const std::exception&) {
    IsJPEG = false;
    IsMetafile = false;
    IsSeeThrough = false;
    NaturalWidth = NaturalHeight = 0;
    IsCMYK = false;
    // No pixels; none at all where no bitmap can be made.
    if (Failed) {
      Bitmap = Failed->Bitmap ? std::shared_ptr<const TBitmap>(Failed, Failed->Bitmap.get()) : nullptr;
    } else {
      try {
        Bitmap = NewBitmap(0, 0);
      } catch (const std::exception&) {
        Bitmap.reset();
      }
    }
    Loaded = false;
  }
}

// Geometry

void TPDFImage::MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) {
  TPDFObject::MoveHandles(Mask, DX, DY);
  if (PreserveAspect && Bitmap && Bitmap->Width() > 0) {
    // In 64 bits: a large picture's product leaves 32 bits.
    Y2 = ClampRecordCoord(std::int64_t(Y1) + std::int64_t(Bitmap->Height()) * (std::int64_t(X2) - X1) / Bitmap->Width());
    RefitGradient();
  }
}

void TPDFImage::Normalise() {
  TPDFObject::Normalise();
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  MoveHandles(0, 0, 0);
}

// Copying

void TPDFImage::AssignAttributes(TPDFObject& Dest) const {
  auto* D = dynamic_cast<TPDFImage*>(&Dest);
  if (!D) return;
  TPDFObject::AssignAttributes(Dest);
  D->PreserveAspect = PreserveAspect;
  D->SetStoreInFile(StoreInFile_);
  if (D->FileName_ != FileName_)
    D->SetFileName(FileName_);
  else
    D->LoadImage();  // an equal name reloads, its store entry untouched
  D->SetTransparentColour(TransparentColour_);
  D->Transparent = Transparent;
  D->SetTolerance(Tolerance_);
}

TPDFObject* TPDFImage::AssignGeometry(TPDFObject& Dest) const {
  if (!dynamic_cast<TPDFImage*>(&Dest)) return &Dest;
  return TPDFObject::AssignGeometry(Dest);
}

// The record

std::string TPDFImage::SaveToString() {
  if (FileName_.size() > 255)
    throw ERangeError("The picture's file name is longer than 255 bytes: " + FileName_);
  std::string S = TPDFObject::SaveToString();
  TRecordWriter W(S);
  W.Byte(std::int64_t(FileName_.size()));
  W.Bytes(FileName_);
  W.Colour(TransparentColour_);
  W.Byte(Tolerance_);
  W.Byte(BoolsToByte({PreserveAspect, StoreInFile_, Transparent}));
  W.Zeros(11);
  return S;
}

std::string_view TPDFImage::LoadFromString(std::string_view S) {
  TRecordReader R(TPDFObject::LoadFromString(S));
  const std::uint8_t N = R.Byte();
  const std::string Name(R.Bytes(N));
  const TColor Key = R.Colour();  // red, green, blue; the fourth byte zero
  const std::uint8_t Tol = R.Byte();
  const TFlags Flags = ByteToBools(R.Byte());
  R.Skip(11);
  // The aspect flag first: loading applies the aspect rule, which must not
  // reshape a box whose picture was stored without it.
  PreserveAspect = Flags[0];
  SetFileName(Name);
  SetTransparentColour(Key);
  SetTolerance(Tol);
  if (!Flags[1] && StoreInFile_) {
    // Loading the file found it in the store, but this record's picture does
    // not store it: the entry is the document's (another picture, read
    // later, may store it) and stays.
    GiveUpShare(true);
    StoreInFile_ = false;
  } else {
    SetStoreInFile(Flags[1]);
  }
  Transparent = Flags[2];
  return R.Rest();
}

}  // namespace ornivel
