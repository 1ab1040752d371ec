// Pictures that show one file share one rendering: the file is loaded once
// and its pixels are read once by each export however many pictures show
// it, their image objects and copies staying what each would write alone;
// a file that changed renders anew. A program that keeps no pixels holds
// those of one picture at a time, and writes the same exports.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "constants.h"
#include "filestuf.h"
#include "image.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "picture_files.h"
#include "picture_loader.h"
#include "pictures.h"
#include "qt_canvas.h"
#include "restore.h"
#include "svg_writer.h"

namespace ornivel {
namespace {

constexpr TColor Red = RGB(255, 0, 0), Green = RGB(0, 255, 0);

// A Qt bitmap that counts the pixels read from it, and the pixels of all
// such bitmaps alive (and the most there were).
class TCountedBitmap : public TQtBitmap {
 public:
  TCountedBitmap(std::int32_t Width, std::int32_t Height) : TQtBitmap(Width, Height) { Count(Width, Height); }
  ~TCountedBitmap() override { Live -= std::int64_t(Width()) * Height(); }
  static inline std::int64_t Reads = 0, Live = 0, Peak = 0;
  TColor Pixel(std::int32_t X, std::int32_t Y) const override {
    ++Reads;
    return TQtBitmap::Pixel(X, Y);
  }
  void SetSize(std::int32_t Width, std::int32_t Height) override {
    Live -= std::int64_t(this->Width()) * this->Height();
    TQtBitmap::SetSize(Width, Height);
    Count(Width, Height);
  }

 private:
  static void Count(std::int32_t Width, std::int32_t Height) {
    Live += std::int64_t(Width) * Height;
    Peak = std::max(Peak, Live);
  }
};

class SharedPictures : public test::TPictureTest {
 protected:
  static inline int Loads = 0;
  TOrnivelCanvas Area;
  static constexpr int W = 40, H = 10, Shown = 4;

  SharedPictures() {
    Loads = 0;
    BitmapMaker = [](std::int32_t Width, std::int32_t Height) -> std::unique_ptr<TBitmap> {
      return std::make_unique<TCountedBitmap>(Width, Height);
    };
    PictureLoader = [](const std::string& File) {
      ++Loads;
      return LoadPlatformPicture(File);
    };
  }
  ~SharedPictures() override { DocumentInfo = TDocumentInfo{}; }

  std::string Bmp(const std::string& Name, TColor Colour) {
    test::WriteImage(Folder / Name, test::MakeImage(W, H, [Colour](int X, int) { return X < 20 ? Colour : clBlack; }),
                     "BMP");
    return Folder / Name;
  }
  // Shown pictures of File, every one keyed alike.
  void ShowMany(const std::string& File) {
    for (int i = 0; i < Shown; ++i) {
      auto& P = static_cast<TPDFImage&>(Area.Add(TPDFImage::CreateImage(10 * i, 5 * i, File)));
      P.Transparent = true;
      P.SetTransparentColour(clBlack);
    }
  }
  TPDFImage& Picture(std::size_t i) { return static_cast<TPDFImage&>(*Area.Pages[0].Objects.at(i)); }
};

// A file written just now (as every file of these tests is) is loaded twice
// at most: for the first picture, and once more for the next, whose reading
// of its bytes the later ones then share; a changed file is loaded anew.
TEST_F(SharedPictures, AFileIsLoadedAtMostTwiceAndAChangedFileAnew) {
  const std::string File = Bmp("logo.bmp", Red);
  ShowMany(File);
  EXPECT_EQ(Loads, 2);
  for (int i = 1; i < Shown; ++i) {
    ASSERT_TRUE(Picture(i).Loaded);
    EXPECT_EQ(Picture(i).Bitmap.get(), Picture(1).Bitmap.get());
  }
  Bmp("logo.bmp", Green);
  auto& Changed = static_cast<TPDFImage&>(Area.Add(TPDFImage::CreateImage(0, 0, File)));
  EXPECT_EQ(Loads, 3);
  EXPECT_EQ(Changed.Bitmap->Pixel(0, 0) & 0xFFFFFF, Green);
  EXPECT_EQ(Picture(0).Bitmap->Pixel(0, 0) & 0xFFFFFF, Red);
  // An old picture reloaded shows the file as it is now.
  Picture(0).SetFileName("");
  Picture(0).SetFileName(File);
  EXPECT_EQ(Picture(0).Bitmap->Pixel(0, 0) & 0xFFFFFF, Green);
}

// A damaged file is tried twice at most: every picture of it shows the
// placeholder.
TEST_F(SharedPictures, ADamagedFileIsTriedAtMostTwice) {
  const std::string File = Bmp("logo.bmp", Red);
  const std::string Bytes = ReadFileToString(File);
  test::WriteBytes(File, Bytes.substr(0, Bytes.size() - 7));
  ShowMany(File);
  EXPECT_EQ(Loads, 2);
  for (int i = 0; i < Shown; ++i) {
    EXPECT_FALSE(Picture(i).Loaded);
    ASSERT_TRUE(Picture(i).Bitmap);
    EXPECT_EQ(Picture(i).Bitmap->Width(), 0);
    EXPECT_EQ(Picture(i).X2 - Picture(i).X1, PlaceholderSize);
  }
  // Mended, it loads.
  test::WriteBytes(File, Bytes);
  Picture(0).SetFileName("");
  Picture(0).SetFileName(File);
  EXPECT_TRUE(Picture(0).Loaded);
}

// The PDF's image objects and the SVG's PNG copies: each picture still has
// its own, with the bytes it would write alone, but the pixels of each
// rendering are read once (the samples and the PNG of one picture read each
// pixel once; the file, written just now, has two renderings).
TEST_F(SharedPictures, EachExportReadsThePixelsOnce) {
  ShowMany(Bmp("logo.bmp", Red));
  // What one picture alone writes.
  TOrnivelCanvas One;
  auto& Alone = static_cast<TPDFImage&>(One.Add(TPDFImage::CreateImage(0, 0, Picture(0).FileName())));
  Alone.Transparent = true;
  Alone.SetTransparentColour(clBlack);
  const TResources AloneCopy = Alone.GetSVGResources();
  ASSERT_EQ(AloneCopy.size(), 1u);

  for (bool Compressed : {false, true}) {
    SCOPED_TRACE(Compressed);
    Area.Compressed = Compressed;
    TCountedBitmap::Reads = 0;
    const std::string PDF = Area.GeneratePDF();
    EXPECT_LE(TCountedBitmap::Reads, 2 * W * H);
    ASSERT_TRUE(test::ReadersAccept(PDF));
    const TPDFResources AloneImage = Alone.GetPDFResources(7);
    ASSERT_EQ(AloneImage.size(), 1u);
    const auto Objects = test::ObjectTexts(PDF);
    std::set<std::int32_t> Numbers;
    for (int i = 0; i < Shown; ++i) {
      Numbers.insert(Picture(i).XObjectNum);
      EXPECT_EQ(Objects.at(Picture(i).XObjectNum),
                std::to_string(Picture(i).XObjectNum) + " 0 obj\n" + AloneImage[0].Content + "\nendobj");
    }
    EXPECT_EQ(Numbers.size(), std::size_t(Shown));
  }

  TCountedBitmap::Reads = 0;
  TSVGOutput Drawing;
  Area.GenerateSVG(Drawing);
  EXPECT_LE(TCountedBitmap::Reads, 2 * W * H);
  ASSERT_EQ(Drawing.Resources.size(), std::size_t(Shown));
  for (const TResource& R : Drawing.Resources) {
    EXPECT_EQ(R.FileName, "logo.png");
    EXPECT_EQ(R.Value, AloneCopy[0].Value);
  }
}

// Distinct pictures, some drawn with a key (so that the SVG gets PNGs of
// their pixels), loaded and exported by a program that keeps no pixels, and
// read from their records as such a program reads a document, which reads
// nothing of a picture's file before it is exported: never more than one
// picture's pixels are alive, and the exports are those of pictures that
// hold theirs.
TEST_F(SharedPictures, AProgramThatKeepsNoPixelsHoldsOnePictureAtATime) {
  const TColor Colours[] = {Red, Green, RGB(0, 0, 255), RGB(200, 100, 0), RGB(90, 90, 90)};
  auto Add = [this, &Colours](TOrnivelCanvas& On) {
    for (std::size_t i = 0; i < std::size(Colours); ++i) {
      auto& P = static_cast<TPDFImage&>(On.Add(TPDFImage::CreateImage(
          std::int32_t(10 * i), 0, Bmp("p" + std::to_string(i) + ".bmp", Colours[i]))));
      P.Transparent = i % 2 == 0;
      P.SetTransparentColour(clBlack);
    }
  };
  auto Exports = [](TOrnivelCanvas& On) {
    On.Compressed = true;
    DocumentInfo = TDocumentInfo{};
    std::string Out = On.GeneratePDF();
    TSVGOutput Drawing;
    On.GenerateSVG(Drawing);
    for (const TResource& R : Drawing.Resources) Out += "\n" + R.FileName + "\n" + R.Value;
    Out += Drawing.Text;
    // Without the times of making.
    for (const char* Stamp : {"/CreationDate (", " date=\""})
      if (const auto At = Out.find(Stamp); At != std::string::npos) Out.erase(At, Out.find('\n', At) - At);
    return Out;
  };
  Add(Area);
  const std::string Held = Exports(Area);
  const TRestore KeepPixels(PicturePixelsKept);
  PicturePixelsKept = false;
  for (const bool FromRecords : {false, true}) {
    SCOPED_TRACE(FromRecords);
    TOrnivelCanvas Alone;
    const std::int64_t Before = TCountedBitmap::Live;
    TCountedBitmap::Peak = Before;
    if (FromRecords) {
      const TDeferredPictureLoads Deferred(true);
      Loads = 0;
      for (const auto& O : Area.Pages[0].Objects) {
        auto P = std::make_unique<TPDFImage>(0, 0, 0, 0);
        P->LoadFromString(O->SaveToString());
        Alone.Add(std::move(P));
      }
      EXPECT_EQ(Loads, 0);
    } else {
      Add(Alone);
    }
    EXPECT_EQ(Exports(Alone), Held);
    EXPECT_LE(TCountedBitmap::Peak - Before, std::int64_t(W) * H);
  }
}

}  // namespace
}  // namespace ornivel
