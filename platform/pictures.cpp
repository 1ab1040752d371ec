#include "pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QtGlobal>
#include <limits>
#include <utility>

#include "cp1252.h"
#include "filestuf.h"
#include "jpeg_reader.h"
#include "metafile_loader.h"
#include "qt_canvas.h"

namespace ornivel {

namespace {

std::uint32_t LE32(const std::string& Data, std::size_t At) {
  if (Data.size() < At + 4) return 0;
  std::uint32_t V = 0;
  for (int i = 3; i >= 0; --i) V = (V << 8) | std::uint8_t(Data[At + std::size_t(i)]);
  return V;
}

// Qt's bitmap reader takes a file that ends inside its pixels and shows the
// rest blank; such a file is damaged. The pixels of an uncompressed bitmap
// fill whole rows of 32-bit words, those of a compressed one the header's
// image size. The reader takes any header length below the info header's as
// the core header's, so a length that no bitmap has is damage too.
bool BitmapIsComplete(const std::string& Data) {
  constexpr std::size_t FileHeader = 14, CoreHeader = 12, InfoHeader = 40;
  if (Data.size() < FileHeader + CoreHeader) return false;
  auto LE16 = [&Data](std::size_t At) { return std::uint32_t(std::uint8_t(Data[At]) | (std::uint8_t(Data[At + 1]) << 8)); };
  const std::uint32_t HeaderSize = LE32(Data, FileHeader);
  if (!IsBitmapHeaderSize(HeaderSize)) return false;
  const bool Core = HeaderSize == CoreHeader;
  if (!Core && Data.size() < FileHeader + InfoHeader) return false;
  // The core header's sizes are 16 bits wide and its pixels never compressed.
  const std::int64_t Width = Core ? LE16(18) : std::int32_t(LE32(Data, 18));
  const std::int64_t Height = Core ? LE16(20) : std::int32_t(LE32(Data, 22));
  const std::uint32_t Bits = Core ? LE16(24) : LE16(28), Compression = Core ? 0 : LE32(Data, 30);
  const std::int64_t Room = std::int64_t(Data.size()) - std::int64_t(LE32(Data, 10));
  if (Compression != 0 && Compression != 3) return Room >= std::int64_t(LE32(Data, 34));
  // A row is below 2^45 bytes and there are at most 2^31 rows: their product
  // is compared by division, as it may not fit 64 bits.
  if (Width <= 0) return true;  // left to the reader
  const std::int64_t Row = (Width * Bits + 31) / 32 * 4, Rows = Height < 0 ? -Height : Height;
  return Room >= 0 && (Rows == 0 || Row <= Room / Rows);
}

// The pixels the image readers may allocate for one picture.
std::int64_t AllocationLimit() {
  const std::int64_t Megabytes = QImageReader::allocationLimit();
  return Megabytes > 0 ? Megabytes * 1024 * 1024 : std::numeric_limits<std::int64_t>::max();
}

class TQtPicture : public TPicture {
 public:
  QImage Pixels;  // Format_ARGB32

  void StretchDrawOn(TBitmap& Target) const override {
    if (Target.Width() <= 0 || Target.Height() <= 0) return;
    const QImage Source = Pixels.size() == QSize(Target.Width(), Target.Height())
                              ? Pixels
                              : Pixels.scaled(Target.Width(), Target.Height(), Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation);
    if (auto* Qt = dynamic_cast<TQtBitmap*>(&Target); Qt && Qt->Image().format() == QImage::Format_ARGB32) {
      QPainter Painter(&Qt->Image());
      Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      Painter.drawImage(0, 0, Source);
      return;
    }
    // Any other bitmap: blended pixel by pixel.
    for (int Y = 0; Y < Source.height(); ++Y) {
      const auto* Line = reinterpret_cast<const QRgb*>(Source.constScanLine(Y));
      for (int X = 0; X < Source.width(); ++X) {
        const QRgb P = Line[X];
        const int A = qAlpha(P);
        if (A == 0) continue;
        const TColor Below = Target.Pixel(X, Y);
        auto Mix = [A](int Over, int Under) { return std::uint8_t((Over * A + Under * (255 - A) + 127) / 255); };
        Target.SetPixel(X, Y, RGB(Mix(qRed(P), RedOf(Below)), Mix(qGreen(P), GreenOf(Below)),
                                  Mix(qBlue(P), BlueOf(Below))));
      }
    }
  }
};

TPictureNotifier& Notifier() {
  static TPictureNotifier Told;
  return Told;
}

// A file refused for what it would cost, rather than for damage, says why
// in Qt's log and to the notifier.
void LogRefusal(const std::string& FileName, const std::string& Failure) {
  if (Failure.empty()) return;
  const std::string Line = "The picture " + FileName + " is not shown: " + Failure + ".";
  qWarning("%s", qUtf8Printable(Cp1252ToQString(Line)));
  if (Notifier()) Notifier()(Line);
}

std::unique_ptr<TPicture> FromJpeg(const std::string& FileName, const std::string& Data) {
  TJpegPicture Jpeg;
  if (!DecodeJpeg(Data, AllocationLimit(), Jpeg)) {
    LogRefusal(FileName, Jpeg.Failure);
    return nullptr;
  }
  auto Picture = std::make_unique<TQtPicture>();
  Picture->Kind = TPictureKind::pkJPEG;
  Picture->Width = Jpeg.Pixels.width();
  Picture->Height = Jpeg.Pixels.height();
  Picture->Components = Jpeg.Components;
  Picture->Pixels = std::move(Jpeg.Pixels);
  return Picture;
}

bool AnyTransparent(const QImage& Image) {
  if (!Image.hasAlphaChannel()) return false;
  for (int Y = 0; Y < Image.height(); ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
    for (int X = 0; X < Image.width(); ++X)
      if (qAlpha(Line[X]) != 255) return true;
  }
  return false;
}

std::unique_ptr<TPicture> FromMetafile(const std::string& FileName, const std::string& Data) {
  TMetafilePicture Metafile;
  if (!RenderMetafile(Data, AllocationLimit(), Metafile)) {
    LogRefusal(FileName, Metafile.Failure);
    return nullptr;
  }
  auto Picture = std::make_unique<TQtPicture>();
  Picture->Kind = TPictureKind::pkMetafile;
  Picture->Width = Metafile.Width;
  Picture->Height = Metafile.Height;
  Picture->HasTransparency = AnyTransparent(Metafile.Pixels);
  Picture->Pixels = std::move(Metafile.Pixels);
  return Picture;
}

std::unique_ptr<TPicture> FromImageReader(const std::string& Data) {
  QByteArray Bytes = QByteArray::fromRawData(Data.data(), qsizetype(Data.size()));
  QBuffer Buffer(&Bytes);
  if (!Buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader Reader(&Buffer);
  Reader.setDecideFormatFromContent(true);
  Reader.setAutoTransform(false);
  const QByteArray Format = Reader.format();
  QImage Image;
  // Raster pictures only: an SVG is a drawing, whose cost its size does not
  // bound (one element may repeat others any number of times), and no kind
  // of picture the program shows.
  if (Format.isEmpty() || Format == "jpeg" || Format == "jpg" || Format == "svg" || Format == "svgz") return nullptr;
  if (Format == "bmp" && !BitmapIsComplete(Data)) return nullptr;
  if (!Reader.read(&Image) || Image.isNull()) return nullptr;
  auto Picture = std::make_unique<TQtPicture>();
  Picture->Kind = Format == "ico" || Format == "cur" ? TPictureKind::pkIcon : TPictureKind::pkBitmap;
  Picture->Pixels = Image.convertToFormat(QImage::Format_ARGB32);
  if (Picture->Pixels.isNull()) return nullptr;
  Picture->Width = Picture->Pixels.width();
  Picture->Height = Picture->Pixels.height();
  Picture->HasTransparency = AnyTransparent(Picture->Pixels);
  // The reader shows a plain bitmap's fourth bytes as nothing, as a bitmap
  // is drawn; browsers take them for opacity.
  Picture->SeeThroughInBrowsers =
      Picture->HasTransparency || (Format == "bmp" && LE32(Data, 14) != 12 && (LE32(Data, 28) & 0xFFFF) == 32);
  return Picture;
}

}  // namespace

std::unique_ptr<TPicture> LoadPlatformPicture(const std::string& FileName) {
  const std::string Data = ReadPictureFile(FileName);
  if (Data.empty()) return nullptr;
  if (IsMetafile(Data)) return FromMetafile(FileName, Data);
  if (LooksLikeJpeg(Data)) return FromJpeg(FileName, Data);
  return FromImageReader(Data);
}

void SetPictureNotifier(TPictureNotifier Told) { Notifier() = std::move(Told); }

bool ProbePlatformPicture(const std::string& FileName, TPictureHeader& Header) {
  // Only a JPEG's header says all that its loading gives.
  const std::string Data = ReadPictureFile(FileName);
  if (Data.empty() || IsMetafile(Data) || !LooksLikeJpeg(Data)) return false;
  TJpegPicture Jpeg;
  if (!ReadJpegHeader(Data, AllocationLimit(), Jpeg)) return false;
  Header = TPictureHeader{TPictureKind::pkJPEG, Jpeg.Width, Jpeg.Height, Jpeg.Components};
  return true;
}

void InstallPlatformPictures() {
  BitmapMaker = &NewQtBitmap;
  PictureLoader = &LoadPlatformPicture;
  PictureProber = &ProbePlatformPicture;
}

}  // namespace ornivel
