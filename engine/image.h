// The picture object: a picture file rendered once into a bitmap of its own
// size, drawn stretched into the object's box, optionally with a colour key
// within a tolerance. Its file can travel inside the document through the
// program-wide resource store. In PDF it is an image object (a JPEG file
// unchanged, any other picture as 1-bit, grey or RGB samples); in SVG an
// image element naming a copy of the file written beside the SVG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "canvas.h"
#include "pdf_object.h"
#include "types.h"

namespace ornivel {

// The key colour that an icon's transparent pixels get.
constexpr TColor IconKeyColour = 0xFF80FF;

// The size of the box a picture that did not load gets from CreateImage.
constexpr std::int32_t PlaceholderSize = 32;

struct TPictureRendering;

// Whether a picture holds its bitmap from its loading on (the default, for
// the screen). Cleared, as by a program that only exports, a picture holds
// none: its bitmap is made when an export needs it and goes once the export
// has written it, so that an export holds one picture's pixels at a time.
extern bool PicturePixelsKept;

// While one lives, a JPEG picture that loads reads its file's header alone
// and makes its bitmap when first shown or exported; only then is it told
// whether the rest of the file loads (FinishLoading), so that opening a
// document of many pictures renders only those it shows. Wholly, a picture
// of any kind reads nothing of its file until then, its box staying the one
// it has meanwhile: for a program that only exports what it reads.
class TDeferredPictureLoads {
 public:
  explicit TDeferredPictureLoads(bool Wholly = false);
  ~TDeferredPictureLoads();
  TDeferredPictureLoads(const TDeferredPictureLoads&) = delete;
  TDeferredPictureLoads& operator=(const TDeferredPictureLoads&) = delete;

 private:
  bool Wholly_;
};

class TPDFImage : public TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 5

  // The virtual constructor: CreateImage at (X1, Y1) without a file; X2 and
  // Y2 are not used.
  TPDFImage(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // A picture of FileName with its top-left corner at (X, Y), in its own
  // size; a picture that does not load gets a 32-by-32 box.
  TPDFImage(std::int32_t X, std::int32_t Y, const std::string& FileName);
  static std::unique_ptr<TPDFImage> CreateImage(std::int32_t X, std::int32_t Y, const std::string& FileName);
  // Gives up its share of a stored file without removing the store's entry.
  ~TPDFImage() override;

  bool IsJPEG = false;
  bool PreserveAspect = true;  // the height follows the width
  bool IsMonochrome = false;   // every pixel is black or white
  bool IsGreyscale = false;    // every pixel is grey (JPEG: a greyscale file)
  bool IsCMYK = false;         // a JPEG of four components
  bool IsMetafile = false;     // a Windows metafile, rendered at ten times its size
  // A browser shown the file would show some of its pixels see-through,
  // which the bitmap shows solid (over white, or an icon's key, or without
  // the fourth bytes of a bitmap of 32 bits a pixel).
  bool IsSeeThrough = false;
  bool Loaded = false;         // the last load succeeded
  // The picture's own size in pixels as its loader gives it (a metafile's,
  // not its rendering's); 0 by 0 when the last load failed.
  std::int32_t NaturalWidth = 0;
  std::int32_t NaturalHeight = 0;
  // PDF object number of the image in the current export; 0: none.
  std::int32_t XObjectNum = 0;
  bool Transparent = false;  // drawn and exported with the colour key
  // The picture at its own size (metafiles at ten times it); absent until
  // the first load, 0 by 0 after a failed one, and absent while a picture
  // that loaded holds no pixels (see PicturePixelsKept and
  // TDeferredPictureLoads). Pictures showing the same bytes of one file
  // share it.
  std::shared_ptr<const TBitmap> Bitmap;
  // The cached copy of Bitmap for colour-key drawing; absent when stale.
  std::unique_ptr<TBitmap> TransparentBitmap;
  // The picture as the last paint showed it: scaled to the part of its box
  // on the canvas, drawn unscaled while the box, the canvas and the bitmap
  // drawn stay what they were; absent when stale.
  std::unique_ptr<TBitmap> ScaledBitmap;

  const std::string& FileName() const { return FileName_; }
  bool StoreInFile() const { return StoreInFile_; }
  TColor TransparentColour() const { return TransparentColour_; }
  std::uint8_t Tolerance() const { return Tolerance_; }

  // A new name reloads the picture (a failure leaves a picture that did not
  // load under the new name). A stored picture gives up its share of the old
  // file's store entry; the entry goes only when no other picture stores it.
  void SetFileName(const std::string& Name);
  // Setting it stores the file, unless the store already holds it: only a
  // picture that loaded is read into the store. Clearing it gives up this
  // picture's share of the entry as SetFileName does.
  void SetStoreInFile(bool Value);
  void SetTransparentColour(TColor Value);
  void SetTolerance(std::uint8_t Value);
  // Ends a load that read only its file's header: the bitmap is made (and
  // held when Keep and PicturePixelsKept), and a file that does not load
  // after all leaves a picture that did not load, in the box it has. Nothing
  // for any other picture.
  void FinishLoading(bool Keep = false);

  // The samples of the PDF image: the JPEG file's bytes (empty when it
  // cannot be read), else 1 bit per pixel (1 white; rows start on a byte),
  // one grey byte (the red value) or red, green and blue per pixel.
  std::string GetImageData();

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }

  // The base move, then the aspect rule: the height follows the width.
  void MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) override;
  // Snap, order the corners, then the aspect rule.
  void Normalise() override;
  // The bitmap (or its colour-keyed copy) stretched into the box; without a
  // loaded picture a frame in the current brush colour with inverted
  // diagonals.
  void Draw(TOrnivelCanvas& Canvas) override;
  // The unit image square scaled to the box, when this export wrote the image.
  std::string GetPDF(TOrnivelCanvas& Canvas) override;
  // The image element naming the file's copy beside the SVG.
  std::string GetSVG(TOrnivelCanvas& Canvas) override;
  // The image object, numbered FirstNumber; none (and XObjectNum 0) when the
  // picture did not load or has no samples.
  TPDFResources GetPDFResources(std::int32_t FirstNumber) override;
  // The file to write beside the SVG under the name the image element uses.
  TResources GetSVGResources() override;
  // The file's store entry while the picture keeps it in the document.
  std::vector<std::string> StoredResources() const override;
  // Only onto a picture: the base attributes, the aspect and store flags, the
  // file (reloaded even when the name is equal) and the colour key.
  void AssignAttributes(TPDFObject& Dest) const override;
  // Only onto a picture.
  TPDFObject* AssignGeometry(TPDFObject& Dest) const override;
  // The base record, then the file name (ERangeError above 255 bytes), key
  // colour, tolerance, flags and 11 reserved bytes.
  std::string SaveToString() override;
  std::string_view LoadFromString(std::string_view S) override;

  // The name of the file's copy beside an SVG: the name's last part (after
  // "/", "\" or ":"), "picture" when that is empty, "." or "..", numbered
  // ("logo~2.png") when another file of the work area already has it, or,
  // while the work area writes an SVG to a known path, when a file of that
  // name lies beside it that does not hold Bytes, the copy's bytes (any
  // file, when they are not given). A copy that is a PNG (SVGCopyIsPNG)
  // takes the extension ".png".
  std::string SVGFileName(const std::string* Bytes = nullptr) const;
  // Whether the copy beside an SVG is a PNG of the rendered bitmap rather
  // than the file: for a metafile, which no browser shows, for a picture
  // drawn with its colour key, whose key pixels the PNG leaves transparent,
  // and for a file with see-through pixels, which browsers would show
  // through where the screen and the PDF show the bitmap solid.
  bool SVGCopyIsPNG() const;

 private:
  // Renders FileName_ into Bitmap and keeps the store's entry in step.
  void LoadImage();
  // FinishLoading: the bitmap made for it, if one was, for the caller to
  // hold while it needs it.
  std::shared_ptr<const TBitmap> Finish();
  // Takes what the rendering says of the picture.
  void Describe(const TPictureRendering& R);
  // What a load that failed leaves.
  void NotLoaded(const std::shared_ptr<const TPictureRendering>& Failed);
  // The bitmap: the one held, else one made for the caller to hold while it
  // needs it; null when the picture did not load or cannot be made again.
  std::shared_ptr<const TBitmap> Pixels();
  // After the bitmap was made: a picture whose file did not load after all
  // becomes one that did not load; otherwise what the load waited for is
  // taken and the aspect rule applies.
  void Settled();
  // Whether the aspect rule still to apply would change the box.
  bool AspectWouldChange() const;
  // The bitmap's size, held or not; 0 by 0 when the picture did not load.
  std::int32_t PixelWidth() const;
  std::int32_t PixelHeight() const;
  void BuildTransparentBitmap(const TBitmap& From);
  // The colour key applies in the exports: drawn with it (a CMYK JPEG's key
  // masks the colours the screen shows of its inks).
  bool KeyApplies() const;
  // The image object alone, numbered FirstNumber.
  TPDFResources ImageResources(std::int32_t FirstNumber);
  // Where the current export keeps the copy of Kind ('P' the PDF image
  // object, 'S' the SVG's PNG) that every picture showing this rendering
  // alike makes; empty until the first makes it. Null when no other picture
  // shares the rendering or no export runs.
  std::string* SharedCopy(char Kind);
  // Drops the copies made from Bitmap (the keyed and the scaled one).
  void DropCopies();
  // Draws From stretched over R through ScaledBitmap.
  void DrawScaledCopy(TCanvas& C, const TRect& R, const TBitmap& From);
  // This picture's share of the store entry of FileName_: taking a share
  // counts it, giving it up removes the entry when it was the last share
  // (Release: keep the entry even then).
  void TakeShare();
  void GiveUpShare(bool Release);

  // What ScaledBitmap was made for.
  struct TScaledFor {
    TRect Box;
    std::int32_t CanvasWidth = 0, CanvasHeight = 0;
    const void* Canvas = nullptr;
    const TBitmap* From = nullptr;
    bool Keyed = false;
    TColor Key = 0;
    friend bool operator==(const TScaledFor&, const TScaledFor&) = default;
  } ScaledFor;
  // What the last load rendered, when it loaded.
  std::shared_ptr<const TPictureRendering> Rendering_;
  // The load read the header alone or nothing: what it did not learn, and
  // the aspect rule, wait for it to finish.
  bool LoadPending_ = false;
  std::string FileName_;
  bool StoreInFile_ = false;
  std::uint8_t Tolerance_ = 0;
  TColor TransparentColour_ = 0;
};

}  // namespace ornivel
