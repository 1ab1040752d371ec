// Picture files made to hurt the loader: a bitmap header whose pixel size
// does not fit 64 bits or whose length no bitmap has, a cut core bitmap, an
// SVG drawing, paths that are not regular files, a file above the picture
// ceiling and a progressive JPEG of too many scans. Each leaves a
// picture that did not load, at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "filestuf.h"
#include "image.h"
#include "lookup_table.h"
#include "picture_files.h"
#include "qt_warnings.h"
#include "picture_loader.h"

namespace ornivel {
namespace {

std::string LE(std::uint64_t V, int Bytes) {
  std::string S;
  for (int i = 0; i < Bytes; ++i) S += char((V >> (8 * i)) & 0xFF);
  return S;
}

// A bitmap file header and an information header, without pixels.
std::string BitmapHeader(std::int32_t Width, std::int32_t Height, std::uint16_t Bits, std::uint32_t Compression) {
  return "BM" + LE(54, 4) + LE(0, 4) + LE(54, 4) + LE(40, 4) + LE(std::uint32_t(Width), 4) +
         LE(std::uint32_t(Height), 4) + LE(1, 2) + LE(Bits, 2) + LE(Compression, 4) + LE(0, 4) + std::string(16, '\0');
}

class HostilePicture : public test::TPictureTest {};

// Each scan is a pass over the whole picture: a hundred load, one more is
// refused with its reason in the log.
TEST_F(HostilePicture, AProgressiveJpegOfTooManyScansIsRefusedWithAReason) {
  test::TQtWarnings Warnings;
  const auto Loads = [this](int Scans) {
    TPDFImage P(0, 0, test::WriteBytes(Folder / ("scans" + std::to_string(Scans) + ".jpg"), test::ProgressiveJpeg(Scans)));
    return P.Loaded && P.IsJPEG && P.Bitmap->Width() == 16;
  };
  EXPECT_TRUE(Loads(100));
  EXPECT_EQ(Warnings.Text().find("not shown"), std::string::npos) << Warnings.Text();
  EXPECT_FALSE(Loads(101));
  EXPECT_NE(Warnings.Text().find("scans101.jpg is not shown: it holds more than 100 scans."), std::string::npos)
      << Warnings.Text();
}

TEST_F(HostilePicture, BitmapHeadersWhosePixelSizeOverflowDoNotLoad) {
  const struct {
    const char* What;
    std::string Bytes;
  } Cases[] = {
      {"widest, tallest, 65535 bits", BitmapHeader(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 0)},
      {"widest, most negative height, bit fields", BitmapHeader(0x7FFFFFFF, -0x7FFFFFFF - 1, 0xFFFF, 3)},
      {"one pixel wide, tallest, 32 bits", BitmapHeader(1, 0x7FFFFFFF, 32, 0)},
  };
  for (const auto& C : Cases) {
    ASSERT_EQ(C.Bytes.size(), 54u) << C.What;
    const std::string Path = test::WriteBytes(Folder / "hostile.bmp", C.Bytes);
    TPDFImage P(0, 0, Path);
    EXPECT_FALSE(P.Loaded) << C.What;
  }
}

// Qt's reader takes any header length below the info header's for the core
// header's: a length that no bitmap header has is refused, whatever the
// bytes after it give, and a core bitmap is refused when its rows do not fit.
TEST_F(HostilePicture, BitmapHeaderLengthsOfNoBitmapAndCutCoreBitmapsDoNotLoad) {
  // Read as a core header: 2 by 2 pixels, one plane, 24 bits; the pixels
  // (two rows of 8 bytes) follow at 54 either way.
  const std::string AsCore = LE(2, 2) + LE(2, 2) + LE(1, 2) + LE(24, 2);
  const auto Bitmap = [&AsCore](std::uint32_t Length) {
    return "BM" + LE(70, 4) + LE(0, 4) + LE(54, 4) + LE(Length, 4) + AsCore + std::string(28, '\0') + std::string(16, '\x40');
  };
  for (const std::uint32_t Length : {0u, 1u, 11u, 13u, 39u, 41u, 100u, 0x10000u}) {
    TPDFImage P(0, 0, test::WriteBytes(Folder / "length.bmp", Bitmap(Length)));
    EXPECT_FALSE(P.Loaded) << Length;
  }
  // A real core bitmap: its pixels right after the 12 bytes of its header.
  const std::string Core = "BM" + LE(42, 4) + LE(0, 4) + LE(26, 4) + LE(12, 4) + AsCore + std::string(16, '\x40');
  {
    TPDFImage Whole(0, 0, test::WriteBytes(Folder / "core.bmp", Core));
    ASSERT_TRUE(Whole.Loaded);
    EXPECT_EQ(Whole.Bitmap->Width(), 2);
    EXPECT_EQ(Whole.Bitmap->Pixel(1, 1), RGB(0x40, 0x40, 0x40));
  }
  TPDFImage Cut(0, 0, test::WriteBytes(Folder / "cut.bmp", Core.substr(0, Core.size() - 4)));
  EXPECT_FALSE(Cut.Loaded);
}

// An SVG is a drawing that may repeat its parts at no cost to its size: ten
// uses of a group of ten uses of ten rectangles over the whole picture, in a
// kilobyte, are a thousand rectangles to paint. No SVG is read as a picture.
TEST_F(HostilePicture, SvgDrawingsAreNotRead) {
  std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                    "width=\"200\" height=\"200\"><defs><g id=\"a\">";
  for (int i = 0; i < 10; ++i) Svg += "<rect width=\"200\" height=\"200\" fill=\"#f00\"/>";
  Svg += "</g><g id=\"b\">";
  for (int i = 0; i < 10; ++i) Svg += "<use xlink:href=\"#a\"/>";
  Svg += "</g></defs>";
  for (int i = 0; i < 10; ++i) Svg += "<use xlink:href=\"#b\"/>";
  Svg += "</svg>\n";
  for (const char* Name : {"drawing.svg", "drawing.bmp"}) {
    TPDFImage P(0, 0, test::WriteBytes(Folder / Name, Svg));
    EXPECT_FALSE(P.Loaded) << Name;
  }
}

TEST_F(HostilePicture, OnlyRegularFilesWithinTheCeilingAreRead) {
  const std::string Fifo = Folder / "pipe.bmp";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // A good bitmap made larger than the ceiling (sparse: nothing reaches the
  // disk); the reader would take it, as its pixels come first.
  const std::string Large = Folder / "large.bmp";
  test::WriteImage(Large, test::MakeImage(4, 4, [](int, int) { return clBlack; }), "BMP");
  {
    TPDFImage Fits(0, 0, Large);
    ASSERT_TRUE(Fits.Loaded);
  }
  ASSERT_EQ(::truncate(Large.c_str(), off_t(MaxPictureFile + 1)), 0);
  for (const std::string& Path : {std::string("/dev/zero"), Fifo, Large, std::string(Folder.Path())}) {
    TPDFImage P(0, 0, Path);
    EXPECT_FALSE(P.Loaded) << Path;
    P.SetStoreInFile(true);
    EXPECT_EQ(ResourceManager->IndexOf(Path), -1) << Path;
    EXPECT_TRUE(ReadPictureFile(Path).empty()) << Path;
  }
  // The ceiling itself is read.
  const std::string Small = test::WriteBytes(Folder / "small.bin", "12345");
  EXPECT_EQ(ReadRegularFile(Small, 5), "12345");
  EXPECT_EQ(ReadRegularFile(Small, 4), "");
}

}  // namespace
}  // namespace ornivel
