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

}  // namespace

// What a rendering says of its picture.
struct TPictureDescription {
  std::int32_t Width = 0, Height = 0;  // of the bitmap
  bool IsJPEG = false, IsMetafile = false, IsCMYK = false, IsGreyscale = false, IsMonochrome = false;
  bool IconKeyed = false;  // an icon with transparent pixels, filled with the icon key colour
  // A browser would show some of the file's pixels see-through, which the
  // bitmap shows solid.
  bool SeeThrough = false;
  std::int32_t NaturalWidth = 0, NaturalHeight = 0;
};

// What one picture file renders to: what the exports and the screen need to
// know of it, and its bitmap while a picture or an export holds it. Every
// picture object that shows the same bytes of the same file through the
// same loader shares one, so that a document showing one file many times
// renders and holds it once; it lives while one of them shows it.
struct TPictureRendering {
  TFileStamp Stamp;  // of the file before it was rendered
  std::int64_t StampedAt = 0;  // the clock then
  std::optional<std::uint32_t> Checksum;  // of its bytes then, where they were read
  TPictureLoader Loader = nullptr;
  std::string File;  // what it was made of
  // False for a file that did not load: the same bytes fail again, and are
  // not tried again. Empty, its bitmap without pixels, kept for them.
  bool Loaded = false;
  std::shared_ptr<const TBitmap> Empty;
  // The bitmap while anything holds it; made again from the file when
  // nothing does and the file is as it was.
  mutable std::weak_ptr<const TBitmap> Pixels;
  // Only the file's header was read, or nothing of it (Unknown): the first
  // making of the bitmap tells whether the file loads, and for an unknown
  // one all that is described below. Failed: it did not load.
  mutable bool HeaderOnly = false;
  mutable bool Unknown = false;
  mutable bool Failed = false;
  mutable TPictureDescription Description;

  // The bitmap, made when nothing holds it; null when it cannot be made as
  // it was (the file changed or does not load).
  std::shared_ptr<const TBitmap> Bitmap() const;
};

bool PicturePixelsKept = true;

namespace {

std::int32_t DeferredLoads = 0, WhollyDeferredLoads = 0;

// The renderings alive, by the file they were made of.
std::unordered_map<std::string, std::weak_ptr<const TPictureRendering>>& Renderings() {
  static std::unordered_map<std::string, std::weak_ptr<const TPictureRendering>> Known;
  return Known;
}

// File rendered afresh into a new bitmap, described in R: EInOutError or
// ERangeError when it does not load. Without Classify the pixels of a
// picture that is not a JPEG are not scanned for its colours: its file is
// one whose colours are known.
std::shared_ptr<const TBitmap> Render(const std::string& File, TPictureRendering& R, bool Classify = true) {
  TPictureDescription& D = R.Description;
  std::shared_ptr<TBitmap> Made = NewBitmap(0, 0);
  TBitmap& Bitmap = *Made;
  const std::unique_ptr<TPicture> Picture = LoadPicture(File);
  const std::int64_t Scale = Picture->Kind == TPictureKind::pkMetafile ? 10 : 1;
  const std::int64_t W = std::int64_t(Picture->Width) * Scale, H = std::int64_t(Picture->Height) * Scale;
  if (W <= 0 || H <= 0 || W > std::numeric_limits<std::int32_t>::max() || H > std::numeric_limits<std::int32_t>::max()) throw ERangeError("Picture size out of range");
  Bitmap.SetSize(std::int32_t(W), std::int32_t(H));
  D.Width = std::int32_t(W);
  D.Height = std::int32_t(H);
  if (Picture->Kind == TPictureKind::pkIcon && Picture->HasTransparency) {
    TCanvas& C = Bitmap.Canvas();
    C.Brush = TBrush{IconKeyColour, TBrushStyle::bsSolid};
    D.IconKeyed = true;
    C.FillRect({0, 0, Bitmap.Width(), Bitmap.Height()});
  }
  Picture->StretchDrawOn(Bitmap);
  D.SeeThrough = Picture->SeeThroughInBrowsers;
  D.IsJPEG = Picture->Kind == TPictureKind::pkJPEG;
  D.IsMetafile = Picture->Kind == TPictureKind::pkMetafile;
  D.NaturalWidth = Picture->Width;
  D.NaturalHeight = Picture->Height;
  D.IsCMYK = D.IsJPEG && Picture->Components == 4;
  if (D.IsJPEG) {
    D.IsGreyscale = Picture->Components == 1;
    D.IsMonochrome = false;
  } else if (Classify) {
    D.IsMonochrome = true;
    D.IsGreyscale = true;
    // A pixel that is not grey ends the scan: it clears both flags.
    for (std::int32_t Y = 0; Y < Bitmap.Height() && D.IsGreyscale; ++Y) {
      for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
        const TColor C = Bitmap.Pixel(X, Y) & 0xFFFFFF;
        if (RedOf(C) != GreenOf(C) || GreenOf(C) != BlueOf(C)) {
          D.IsMonochrome = D.IsGreyscale = false;
          break;
        }
        if (C != clBlack && C != clWhite) D.IsMonochrome = false;
      }
    }
  }
  R.Loaded = true;
  R.Pixels = Made;
  return Made;
}

// What the header of a JPEG file says its rendering is, with no bitmap yet;
// false when the file is not one the prober can tell, or no prober is
// installed.
bool RenderHeader(const std::string& File, TPictureRendering& R) {
  TPictureHeader Header;
  if (!PictureProber || !PictureProber(File, Header) || Header.Kind != TPictureKind::pkJPEG || Header.Width <= 0 ||
      Header.Height <= 0)
    return false;
  TPictureDescription& D = R.Description;
  D.Width = D.NaturalWidth = Header.Width;
  D.Height = D.NaturalHeight = Header.Height;
  D.IsJPEG = true;
  D.IsCMYK = Header.Components == 4;
  D.IsGreyscale = Header.Components == 1;
  R.HeaderOnly = R.Loaded = true;
  return true;
}

// The rendering of File as it is now: the one alive when the file still
// holds the bytes it was made of, else a new one, which for a file that
// does not load is one that did not load. A file that cannot be read is
// left to the loader and shares nothing. Only a file shown again while its
// rendering lives is read beyond what the loader reads, and only when it
// was written within a few ticks of that rendering. While loads are
// deferred a JPEG file's header alone is read. Made holds a bitmap made
// here.
std::shared_ptr<const TPictureRendering> RenderPicture(const std::string& File, std::shared_ptr<const TBitmap>& Made) {
  const std::int64_t At = Now();
  const std::optional<TFileStamp> Stamp = StampOf(File);
  auto R = std::make_shared<TPictureRendering>();
  R->File = File;
  R->Loader = PictureLoader;
  if (!Stamp) {
    Made = Render(File, *R);
    return R;
  }
  auto& Known = Renderings();
  std::optional<std::uint32_t> Checksum;
  if (const auto It = Known.find(File); It != Known.end())
    if (auto Alive = It->second.lock(); Alive && Alive->Loader == PictureLoader && Alive->Stamp == *Stamp) {
      if (std::max(Stamp->Modified, Stamp->Changed) < Alive->StampedAt - ClockTicks) return Alive;
      Checksum = ChecksumOf(File);
      if (Checksum && Alive->Checksum == Checksum) return Alive;
    }
  try {
    if (WhollyDeferredLoads > 0)
      R->Unknown = R->HeaderOnly = R->Loaded = true;
    else if (DeferredLoads == 0 || !RenderHeader(File, *R))
      Made = Render(File, *R);
  } catch (const std::exception&) {
    R = std::make_shared<TPictureRendering>();
    R->File = File;
    R->Loader = PictureLoader;
    try {
      R->Empty = NewBitmap(0, 0);
    } catch (const std::exception&) {
    }
  }
  R->Stamp = *Stamp;
  R->StampedAt = At;
  R->Checksum = Checksum;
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

std::shared_ptr<const TBitmap> TPictureRendering::Bitmap() const {
  if (!Loaded || Failed) return nullptr;
  if (auto Held = Pixels.lock()) return Held;
  // A file whose colours were scanned must be as it was; one whose header
  // alone was read is read as it is now, and must be of the kind and size
  // read.
  const std::optional<TFileStamp> Current = StampOf(File);
  TPictureRendering Again;
  std::shared_ptr<const TBitmap> Made;
  if (Current && (HeaderOnly || *Current == Stamp) && PictureLoader == Loader) {
    try {
      Made = Render(File, Again, Unknown);
    } catch (const std::exception&) {
      Made.reset();
    }
  }
  if (Made && Unknown) {
    Description = Again.Description;
    Unknown = false;
  }
  // Made again, the bitmap must be of the kind and size described (the
  // colours of an unchanged file, scanned before, are those it had).
  const TPictureDescription& Was = Description;
  const TPictureDescription& Now = Again.Description;
  if (Made && Now.Width == Was.Width && Now.Height == Was.Height && Now.IsJPEG == Was.IsJPEG &&
      Now.IsCMYK == Was.IsCMYK && (!Was.IsJPEG || Now.IsGreyscale == Was.IsGreyscale) &&
      Now.IsMetafile == Was.IsMetafile && Now.IconKeyed == Was.IconKeyed) {
    HeaderOnly = false;
    Pixels = Made;
    return Made;
  }
  // A file whose header alone was read does not load after all.
  if (HeaderOnly) {
    HeaderOnly = Unknown = false;
    Failed = true;
  }
  return nullptr;
}

TDeferredPictureLoads::TDeferredPictureLoads(bool Wholly) : Wholly_(Wholly) {
  ++DeferredLoads;
  if (Wholly_) ++WhollyDeferredLoads;
}

TDeferredPictureLoads::~TDeferredPictureLoads() {
  --DeferredLoads;
  if (Wholly_) --WhollyDeferredLoads;
}

const TPDFObjectClass TPDFImage::ClassInfo{"TPDFImage", &TPDFObject::ClassInfo, 5, &CreateInstance<TPDFImage>};

TPDFImage::TPDFImage(std::int32_t AX1, std::int32_t AY1, std::int32_t, std::int32_t) : TPDFImage(AX1, AY1, "") {}

TPDFImage::TPDFImage(std::int32_t X, std::int32_t Y, const std::string& Name) : TPDFObject(X, Y, X, Y) {
  HelpContext = 1505;
  SetFileName(Name);
  X1 = X;
  Y1 = Y;
  if (Loaded) {
    X2 = ClampRecordCoord(std::int64_t(X1) + PixelWidth());
    Y2 = ClampRecordCoord(std::int64_t(Y1) + PixelHeight());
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
    std::shared_ptr<const TBitmap> Made;
    const std::shared_ptr<const TPictureRendering> R = RenderPicture(PictureFile(FileName_), Made);
    // A rendering of a header alone (another picture's, loaded while loads
    // were deferred) is finished here unless they still are; a picture that
    // holds its bitmap gets one.
    if (R->Loaded && !R->Failed && !Made && (R->HeaderOnly ? DeferredLoads == 0 : PicturePixelsKept))
      Made = R->Bitmap();
    if (!R->Loaded || R->Failed || (!Made && !R->HeaderOnly && PicturePixelsKept)) {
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
    Rendering_ = R;
    Bitmap = PicturePixelsKept ? std::move(Made) : nullptr;
    if (R->Description.IconKeyed) {
      Transparent = true;
      SetTransparentColour(IconKeyColour);
    }
    Describe(*R);
    Loaded = true;
    // The aspect rule waits for a load of the header alone to finish, which
    // decides whether the picture loads (and of a load of nothing, what it
    // is); a document's box mostly follows it already.
    LoadPending_ = R->HeaderOnly;
    if (!LoadPending_) MoveHandles(0, 0, 0);
  } catch (const std::exception&) {
    NotLoaded(Failed);
  }
}

void TPDFImage::NotLoaded(const std::shared_ptr<const TPictureRendering>& Failed) {
  DropCopies();
  IsJPEG = false;
  IsMetafile = false;
  IsSeeThrough = false;
  NaturalWidth = NaturalHeight = 0;
  IsCMYK = false;
  Rendering_.reset();
  LoadPending_ = false;
  // No pixels; none at all where no bitmap can be made. A rendering that
  // did not load lives while a picture shows it, so that its file is not
  // tried again meanwhile.
  if (Failed && Failed->Empty) {
    Bitmap = std::shared_ptr<const TBitmap>(Failed, Failed->Empty.get());
  } else {
    try {
      Bitmap = NewBitmap(0, 0);
    } catch (const std::exception&) {
      Bitmap.reset();
    }
  }
  Loaded = false;
}

void TPDFImage::FinishLoading(bool Keep) {
  std::shared_ptr<const TBitmap> Made = Finish();
  if (Keep && PicturePixelsKept && Made && Loaded) Bitmap = std::move(Made);
}

std::shared_ptr<const TBitmap> TPDFImage::Finish() {
  if (!Loaded || !Rendering_) return nullptr;
  std::shared_ptr<const TBitmap> Made;
  if (Rendering_->HeaderOnly) Made = Rendering_->Bitmap();
  Settled();
  return Made;
}

void TPDFImage::Settled() {
  if (Rendering_ && Rendering_->Failed) {
    NotLoaded(nullptr);
  } else if (LoadPending_ && Rendering_ && !Rendering_->HeaderOnly) {
    LoadPending_ = false;
    // What a load of nothing learns now (an icon's key aside: a picture
    // read from a record has the key the record gives).
    Describe(*Rendering_);
    MoveHandles(0, 0, 0);
  }
}

void TPDFImage::Describe(const TPictureRendering& R) {
  const TPictureDescription& D = R.Description;
  IsJPEG = D.IsJPEG;
  IsMetafile = D.IsMetafile;
  IsSeeThrough = D.SeeThrough;
  NaturalWidth = D.NaturalWidth;
  NaturalHeight = D.NaturalHeight;
  IsCMYK = D.IsCMYK;
  IsGreyscale = D.IsGreyscale;
  IsMonochrome = D.IsMonochrome;
}

std::shared_ptr<const TBitmap> TPDFImage::Pixels() {
  if (Bitmap || !Loaded || !Rendering_) return Bitmap;
  std::shared_ptr<const TBitmap> Made = Rendering_->Bitmap();
  Settled();
  return Made;
}

bool TPDFImage::AspectWouldChange() const {
  if (!LoadPending_ || !PreserveAspect) return false;
  if (Rendering_ && Rendering_->Unknown) return true;
  if (PixelWidth() <= 0) return false;
  return Y2 != ClampRecordCoord(std::int64_t(Y1) + std::int64_t(PixelHeight()) * (std::int64_t(X2) - X1) / PixelWidth());
}

std::int32_t TPDFImage::PixelWidth() const {
  if (Bitmap) return Bitmap->Width();
  return Loaded && Rendering_ ? Rendering_->Description.Width : 0;
}

std::int32_t TPDFImage::PixelHeight() const {
  if (Bitmap) return Bitmap->Height();
  return Loaded && Rendering_ ? Rendering_->Description.Height : 0;
}

// Geometry

void TPDFImage::MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) {
  TPDFObject::MoveHandles(Mask, DX, DY);
  if (PreserveAspect && PixelWidth() > 0) {
    // In 64 bits: a large picture's product leaves 32 bits.
    Y2 = ClampRecordCoord(std::int64_t(Y1) + std::int64_t(PixelHeight()) * (std::int64_t(X2) - X1) / PixelWidth());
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
  // The box saved is the one the loaded picture has.
  if (AspectWouldChange()) FinishLoading();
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
