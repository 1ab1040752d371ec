// The picture object in the exports: its samples and image object for PDF,
// its image element and the file written beside an SVG.
#include "image.h"

#include <algorithm>
#include <functional>

#include "errors.h"
#include "filestuf.h"
#include "flags.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "picture_loader.h"
#include "png_writer.h"
#include "svg_writer.h"
#include "text_append.h"
#include "uri_text.h"
#include "zlib2.h"

namespace ornivel {

namespace {

std::string Int(std::int64_t V) { return std::to_string(V); }

// The file that holds the picture now: the store's copy, or the name itself;
// empty when the store cannot write its copy.
std::string CurrentFile(const std::string& Name) {
  if (!ResourceManager) return Name;
  try {
    return ResourceManager->GetFileName(Name);
  } catch (const EInOutError&) {
    return std::string();
  }
}

// The key ranges of one channel.
std::string KeyRange(std::uint8_t Channel, std::uint8_t Tolerance) {
  return Int(std::max(Channel - Tolerance, 0)) + " " + Int(std::min(Channel + Tolerance, 255));
}

bool WithinTolerance(TColor Key, TColor Colour, std::uint8_t Tolerance) {
  auto Near = [Tolerance](int A, int B) { return (A > B ? A - B : B - A) <= Tolerance; };
  return Near(RedOf(Key), RedOf(Colour)) && Near(GreenOf(Key), GreenOf(Colour)) && Near(BlueOf(Key), BlueOf(Colour));
}

// The grey levels the screen hides: a grey v is hidden when each of the
// key's channels lies within the tolerance of v. Empty when none is.
std::string GreyKeyRange(TColor Key, std::uint8_t Tolerance) {
  const int Lo = std::max({int(RedOf(Key)), int(GreenOf(Key)), int(BlueOf(Key))}) - Tolerance;
  const int Hi = std::min({int(RedOf(Key)), int(GreenOf(Key)), int(BlueOf(Key))}) + Tolerance;
  if (Lo > Hi) return std::string();
  return Int(std::max(Lo, 0)) + " " + Int(std::min(Hi, 255));
}

// The JPEG file is the PDF image as it is: not for a keyed CMYK one, whose
// key the screen applies to the colours it shows, which the samples hold.
bool EmbedsFile(const TPDFImage& P) { return P.IsJPEG && !(P.IsCMYK && P.Transparent); }

}  // namespace

std::string TPDFImage::GetImageData() {
  if (EmbedsFile(*this)) {
    const std::string File = CurrentFile(FileName_);
    return File.empty() ? std::string() : ReadPictureFile(File);
  }
  // Held only while the samples are made, unless the picture holds it.
  const std::shared_ptr<const TBitmap> Source = Pixels();
  if (!Source) return std::string();
  const std::int32_t W = Source->Width(), H = Source->Height();
  std::string Data;
  if (IsMonochrome) {
    const std::size_t RowBytes = (std::size_t(W) + 7) / 8;
    Data.assign(RowBytes * std::size_t(H), '\0');
    for (std::int32_t Y = 0; Y < H; ++Y) {
      char* Row = Data.data() + RowBytes * std::size_t(Y);
      for (std::int32_t X = 0; X < W; ++X)
        if ((Source->Pixel(X, Y) & 0xFFFFFF) == clWhite) Row[X / 8] = char(Row[X / 8] | (0x80 >> (X % 8)));
    }
    return Data;
  }
  const std::size_t Samples = IsGreyscale ? 1 : 3;
  Data.resize(std::size_t(W) * std::size_t(H) * Samples);
  char* Out = Data.data();
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      const TColor C = Source->Pixel(X, Y);
      *Out++ = char(RedOf(C));
      if (!IsGreyscale) {
        *Out++ = char(GreenOf(C));
        *Out++ = char(BlueOf(C));
      }
    }
  }
  return Data;
}

std::string* TPDFImage::SharedCopy(char Kind) {
  // Only a rendering that other pictures show too is worth keeping.
  if (!Canvas || !Canvas->PictureCopies || Rendering_.use_count() < 2) return nullptr;
  std::string Key(1, Kind);
  Put(Key, std::uintptr_t(Rendering_.get()), " ", std::int64_t(TransparentColour_), " ", std::int64_t(Tolerance_), " ",
      std::int64_t(BoolsToByte({Transparent, IsJPEG, IsMonochrome, IsGreyscale, IsCMYK, IsMetafile})), " ", FileName_);
  return &(*Canvas->PictureCopies)[Key];
}

TPDFResources TPDFImage::ImageResources(std::int32_t FirstNumber) {
  XObjectNum = 0;
  // A bitmap made to finish the load serves the samples too.
  const std::shared_ptr<const TBitmap> Made = Finish();
  if (!Loaded) return {};
  // Pictures that show one rendering alike write the same image object.
  std::string* Copy = SharedCopy('P');
  if (Copy && !Copy->empty()) {
    XObjectNum = FirstNumber;
    return {TPDFResource{"XObject", *Copy, true}};
  }
  const std::string Samples = GetImageData();
  if (Samples.empty()) return {};
  XObjectNum = FirstNumber;
  std::string C = "<</Type /XObject /Subtype /Image\n/Width " + Int(PixelWidth()) + " /Height " +
                  Int(PixelHeight()) + "\n";
  std::string Mask;
  const std::uint8_t T = Tolerance_;
  const TColor Key = TransparentColour_;
  if (IsMonochrome) {
    C += "/BitsPerComponent 1 /ColorSpace /DeviceGray\n";
    // The samples are 0 (black) and 1 (white): each value whose colour lies
    // within the tolerance of the key is masked.
    const bool Black = WithinTolerance(Key, clBlack, T), White = WithinTolerance(Key, clWhite, T);
    if (Black || White) Mask = Int(Black ? 0 : 1) + " " + Int(White ? 1 : 0);
  } else if (IsGreyscale) {
    C += "/BitsPerComponent 8 /ColorSpace /DeviceGray\n";
    Mask = GreyKeyRange(Key, T);
  } else if (IsCMYK && !Transparent) {
    // Adobe's CMYK JPEGs hold inverted inks.
    C += "/BitsPerComponent 8 /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]\n";
  } else {
    C += "/BitsPerComponent 8 /ColorSpace /DeviceRGB\n";
    Mask = KeyRange(RedOf(Key), T) + " " + KeyRange(GreenOf(Key), T) + " " + KeyRange(BlueOf(Key), T);
  }
  if (Transparent && !Mask.empty()) C += "/Mask [" + Mask + "]\n";
  std::string Stream;
  if (EmbedsFile(*this)) {
    C += "/Filter /DCTDecode ";
    Stream = Samples;
  } else {
    std::string Packed = CompressString(Samples);
    if (Packed.size() < Samples.size() + 21) {
      C += "/Filter /FlateDecode ";
      Stream = std::move(Packed);
    } else {
      Stream = Samples;
    }
  }
  C += "/Length " + Int(std::int64_t(Stream.size())) + ">>\n" + "stream\n" + Stream + "\nendstream";
  if (Copy) *Copy = C;
  return {TPDFResource{"XObject", std::move(C), true}};
}

TPDFResources TPDFImage::GetPDFResources(std::int32_t FirstNumber) {
  // The attached links follow the image, whether or not it is written.
  TPDFResources Res = ImageResources(FirstNumber);
  AddAnnotPDFResources(Res, FirstNumber);
  return Res;
}

std::string TPDFImage::GetPDF(TOrnivelCanvas& Canvas) {
  std::string S = Canvas.EndText();
  if (Loaded && !FileName_.empty() && XObjectNum != 0) {
    S += "q " + Int(std::int64_t(X2) - X1) + " 0 0 " + Int(std::int64_t(Y2) - Y1) + " " + Int(X1) + " " +
         Int(std::int64_t(Canvas.PageHeight) - Y2) + " cm\n" + "/XObject" + Int(XObjectNum) + " Do Q\n";
  }
  return S;
}

bool TPDFImage::KeyApplies() const { return Transparent; }

bool TPDFImage::SVGCopyIsPNG() const { return Loaded && (IsMetafile || IsSeeThrough || KeyApplies()); }

std::string TPDFImage::SVGFileName(const std::string* Bytes) const {
  const auto Part = FileName_.find_last_of("\\:/");
  std::string Bare = Part == std::string::npos ? FileName_ : FileName_.substr(Part + 1);
  if (Bare.empty() || Bare == "." || Bare == "..") Bare = "picture";
  // Copies of one file that differ (the file, its PNG without a key, one
  // PNG per key) are told apart by the name they are given under.
  std::string Source = FileName_;
  if (SVGCopyIsPNG()) {
    const auto Dot = Bare.rfind('.');
    if (Dot != std::string::npos && Dot > 0) Bare.erase(Dot);
    Bare += ".png";
    Source += '\0';
    if (KeyApplies()) Source += Int(TransparentColour_ & 0xFFFFFF) + " " + Int(Tolerance_);
  }
  if (!Canvas) return Bare;
  TResources& Given = Canvas->SVGFileNames;
  // Looked up, not searched: a document may show many files, and many of
  // one bare name.
  TOrnivelCanvas::TSVGNameIndex& Index = Canvas->SVGNameIndex;
  if (Index.Indexed > Given.size()) Index = {};
  for (; Index.Indexed < Given.size(); ++Index.Indexed) {
    Index.BySource.try_emplace(Given[Index.Indexed].Name, Index.Indexed);
    Index.Names.insert(Given[Index.Indexed].FileName);
  }
  if (const auto It = Index.BySource.find(Source); It != Index.BySource.end()) return Given[It->second].FileName;
  const std::string& Target = Canvas->SVGTargetPath;
  auto Taken = [&Index, &Target, Bytes](const std::string& N) {
    ++Index.Work;
    return Index.Names.count(N) > 0 || (!Target.empty() && !FreeBesideSVG(Target, N, Bytes));
  };
  std::string Name = Bare;
  if (Taken(Name)) {
    // The numbers whose names are given are taken whatever the folder
    // holds: the search goes on from the first that is not.
    std::int32_t& First = Index.FirstFree.try_emplace(Bare, 2).first->second;
    while (Taken(Name = TResourceManager::NumberedName(Bare, First)) && Index.Names.count(Name) > 0) ++First;
    for (std::int32_t n = First + 1; Taken(Name); ++n) Name = TResourceManager::NumberedName(Bare, n);
  }
  Given.push_back({Source, "", Name});
  return Name;
}

std::string TPDFImage::GetSVG(TOrnivelCanvas&) {
  FinishLoading();
  if (FileName_.empty() || !Loaded) return std::string();
  // Stretched into the box as in PDF and on screen, its pixels shown as
  // blocks as the screen shows them: SVG 1.1's value for readers of it, and
  // CSS's, which Chromium needs, for browsers, which take it over the other.
  return "<image xlink:href=\"" + URIPathSegment(SVGFileName()) + "\" " + "x=\"" + Int(X1) + "\" y=\"" + Int(Y1) +
         "\" width=\"" + Int(std::int64_t(X2) - X1) + "\" height=\"" + Int(std::int64_t(Y2) - Y1) +
         "\" preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\"/>\n";
}

TResources TPDFImage::GetSVGResources() {
  const std::shared_ptr<const TBitmap> Made = Finish();
  if (!Loaded) return {};
  if (SVGCopyIsPNG()) {
    std::function<bool(TColor)> Clear;
    if (KeyApplies())
      Clear = [Key = TransparentColour_, T = Tolerance_](TColor C) { return WithinTolerance(Key, C, T); };
    std::string* Copy = SharedCopy('S');
    std::string PNG;
    if (Copy && !Copy->empty()) {
      PNG = *Copy;
    } else {
      const std::shared_ptr<const TBitmap> Source = Pixels();
      if (!Source) return {};
      PNG = EncodePNG(*Source, Clear);
      if (Copy) *Copy = PNG;
    }
    std::string Name = SVGFileName(&PNG);
    return {TResource{"", std::move(PNG), std::move(Name)}};
  }
  const std::string File = CurrentFile(FileName_);
  if (File.empty()) return {};
  std::string Data = ReadPictureFile(File);
  if (Data.empty()) return {};
  std::string Name = SVGFileName(&Data);
  return {TResource{"", std::move(Data), std::move(Name)}};
}

}  // namespace ornivel
