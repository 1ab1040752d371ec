// Pictures in SVG: the image element that names the file's copy, the file
// entry that carries the file's bytes unchanged, and the copies' names: the
// name's last part after any separator, never empty, "." or "..", and never
// the name of another file of the same work area; PNG copies of the bitmap
// where a browser would not show the file as the screen does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <cstdio>
#include <vector>

#include "filestuf.h"
#include "image.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "picture_files.h"
#include "resource_manager.h"
#include "svg_check.h"

namespace ornivel {
namespace {

using test::MakeImage;
using test::SvgDocument;
using test::XmllintAccepts;

TColor Colours(int X, int Y) { return RGB(std::uint8_t(X * 25), std::uint8_t(Y * 40), 200); }

class PictureSVG : public test::TPictureTest {
 protected:
  TOrnivelCanvas Area;
  std::string Bytes;

  std::string Bmp(const std::string& Name, int W = 8, int H = 4) {
    test::WriteImage(Folder / Name, MakeImage(W, H, Colours), "BMP");
    Bytes = ReadFileToString(Folder / Name);
    return Folder / Name;
  }
  TPDFImage& Add(std::int32_t X, std::int32_t Y, const std::string& File) {
    return static_cast<TPDFImage&>(Area.Add(TPDFImage::CreateImage(X, Y, File)));
  }
  // A picture whose file exists only as a store entry of that name.
  TPDFImage& AddStored(const std::string& Name) {
    ResourceManager->Add(Name, ReadFileToString(Bmp("source.bmp")));
    return Add(0, 0, Name);
  }
};

TEST_F(PictureSVG, ElementAndFileEntry) {
  // The name in code page 1252 bytes, as documents hold it.
  const std::string Odd = test::WriteBytes(Folder / "R&D <1> \xE9t\xE9.bmp", ReadFileToString(Bmp("plain.bmp")));
  TPDFImage& P = Add(10, 20, Odd);
  const std::string Element = P.GetSVG(Area);
  // The reference is the name in UTF-8, percent-encoded; the picture is
  // stretched into its box, its pixels shown as blocks as on screen by
  // SVG 1.1's value and by CSS's.
  EXPECT_EQ(Element,
            "<image xlink:href=\"R%26D%20%3C1%3E%20%C3%A9t%C3%A9.bmp\" x=\"10\" y=\"20\" width=\"8\" height=\"4\" "
            "preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\"/>\n");
  EXPECT_TRUE(XmllintAccepts(SvgDocument(Element)));
  const TResources Files = P.GetSVGResources();
  ASSERT_EQ(Files.size(), 1u);
  EXPECT_EQ(Files[0].Name, "");
  EXPECT_EQ(Files[0].FileName, "R&D <1> \xE9t\xE9.bmp");
  EXPECT_EQ(Files[0].Value, Bytes);
}

TEST_F(PictureSVG, AStoredPictureGivesTheStoredBytes) {
  TPDFImage& P = Add(0, 0, Bmp("kept.bmp"));
  P.SetStoreInFile(true);
  ASSERT_EQ(std::remove((Folder / "kept.bmp").c_str()), 0);
  const TResources Files = P.GetSVGResources();
  ASSERT_EQ(Files.size(), 1u);
  EXPECT_EQ(Files[0].FileName, "kept.bmp");
  EXPECT_EQ(Files[0].Value, Bytes);
}

TEST_F(PictureSVG, APictureThatDidNotLoadWritesNothing) {
  TPDFImage& P = Add(0, 0, Folder / "missing.bmp");
  EXPECT_EQ(P.GetSVG(Area), "");
  EXPECT_TRUE(P.GetSVGResources().empty());
}

TEST_F(PictureSVG, NamesOfTheCopies) {
  ASSERT_EQ(::mkdir((Folder / "a").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((Folder / "b").c_str(), 0700), 0);
  struct TCase {
    TPDFImage* Picture;
    const char* Name;
  } const Cases[] = {
      {&AddStored("C:\\Pics\\logo.bmp"), "logo.bmp"},
      {&AddStored("D:photo.bmp"), "photo.bmp"},
      {&Add(0, 0, Bmp("a/logo.bmp")), "logo~2.bmp"},  // another file of that name
      {&Add(0, 0, Folder / "a/logo.bmp"), "logo~2.bmp"},  // the same file
      {&Add(0, 0, Bmp("b/logo.bmp")), "logo~3.bmp"},
      {&AddStored("pictures/"), "picture"},
      {&AddStored("pictures/.."), "picture~2"},
      {&AddStored("pictures/."), "picture~3"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Picture->FileName());
    ASSERT_TRUE(C.Picture->Loaded);
    const TResources Files = C.Picture->GetSVGResources();
    ASSERT_EQ(Files.size(), 1u);
    EXPECT_EQ(Files[0].FileName, C.Name);
    EXPECT_EQ(C.Picture->GetSVG(Area), std::string("<image xlink:href=\"") + C.Name +
                                           "\" x=\"0\" y=\"0\" width=\"8\" height=\"4\" preserveAspectRatio=\"none\" "
                                           "image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\"/>\n");
  }
  // An emptied list starts the names afresh, as at the start of an export.
  Area.SVGFileNames.clear();
  EXPECT_EQ(Cases[4].Picture->SVGFileName(), "logo.bmp");
  // A picture outside a work area has only its bare name.
  EXPECT_EQ(TPDFImage(0, 0, Folder / "a/logo.bmp").SVGFileName(), "logo.bmp");
}

// Many files of one bare name are numbered in turn, each name found in a
// few steps rather than by trying every name given before it.
TEST_F(PictureSVG, ManyFilesOfOneNameAreNumberedInTurn) {
  const std::string Source = ReadFileToString(Bmp("source.bmp"));
  // "logo~2.bmp" is a file's own name, given first: the numbering steps past it.
  ResourceManager->Add("logo~2.bmp", Source);
  Add(0, 0, "logo~2.bmp");
  constexpr int Count = 300;
  for (int i = 0; i < Count; ++i) {
    const std::string Name = "folder" + std::to_string(i) + "/logo.bmp";
    ResourceManager->Add(Name, Source);
    Add(0, 0, Name);
  }
  TSVGOutput Out;
  Area.GenerateSVG(Out, Folder / "out.svg");
  ASSERT_EQ(Out.Resources.size(), std::size_t(Count + 1));
  EXPECT_EQ(Out.Resources[0].FileName, "logo~2.bmp");
  EXPECT_EQ(Out.Resources[1].FileName, "logo.bmp");
  for (int i = 1; i < Count; ++i)
    EXPECT_EQ(Out.Resources[std::size_t(i + 1)].FileName, "logo~" + std::to_string(i + 2) + ".bmp");
  EXPECT_LE(Area.SVGNameIndex.Work, std::uint64_t(4 * (Count + 1)));
}

// A keyed picture's copy is a PNG of its own name beside the file's copy;
// each key gives a copy of its own, the same key shares one.
TEST_F(PictureSVG, KeyedCopiesAreNamedPNGs) {
  const std::string File = Bmp("logo.bmp");
  TPDFImage& Plain = Add(0, 0, File);
  auto Keyed = [&](TColor Key) -> TPDFImage& {
    TPDFImage& P = Add(0, 0, File);
    P.Transparent = true;
    P.SetTransparentColour(Key);
    return P;
  };
  TPDFImage& Red = Keyed(RGB(255, 0, 0));
  TPDFImage& Blue = Keyed(RGB(0, 0, 255));
  TPDFImage& RedAgain = Keyed(RGB(255, 0, 0));
  EXPECT_FALSE(Plain.SVGCopyIsPNG());
  EXPECT_TRUE(Red.SVGCopyIsPNG());
  EXPECT_EQ(Plain.SVGFileName(), "logo.bmp");
  EXPECT_EQ(Red.SVGFileName(), "logo.png");
  EXPECT_EQ(Blue.SVGFileName(), "logo~2.png");
  EXPECT_EQ(RedAgain.SVGFileName(), "logo.png");
  const TResources Files = Red.GetSVGResources();
  ASSERT_EQ(Files.size(), 1u);
  EXPECT_EQ(Files[0].FileName, "logo.png");
  EXPECT_EQ(Files[0].Value.substr(1, 3), "PNG");
  EXPECT_EQ(Plain.GetSVGResources()[0].Value, Bytes);
}

std::string LE(std::uint64_t V, int Bytes) {
  std::string S;
  for (int i = 0; i < Bytes; ++i) S += char((V >> (8 * i)) & 0xFF);
  return S;
}

// A bitmap of 4 by 2 pixels at 32 bits, its left half red with a fourth byte
// of 0x40, its right half blue with 0xFF; the header given, ending in its
// compression.
std::string Bitmap32(const std::string& Header) {
  std::string Pixels;
  for (int i = 0; i < 8; ++i) Pixels += i % 4 < 2 ? std::string("\x00\x00\xFF\x40", 4) : std::string("\xFF\x00\x00\xFF", 4);
  std::string H = Header + LE(32, 4) + LE(2835, 4) + LE(2835, 4) + LE(0, 4) + LE(0, 4);
  if (LE(108, 4) == Header.substr(0, 4))  // masks of red, green, blue and opacity, and no colour space
    H += LE(0x00FF0000, 4) + LE(0xFF00, 4) + LE(0xFF, 4) + LE(0xFF000000u, 4) + std::string(52, '\0');
  return "BM" + LE(14 + H.size() + Pixels.size(), 4) + LE(0, 4) + LE(14 + H.size(), 4) + H + Pixels;
}

// The copy beside the SVG shows in a browser what the screen shows: pictures
// whose file a browser would show see-through (a plain bitmap of 32 bits,
// whose fourth bytes the screen does not show; a bitmap and a PNG with
// transparent pixels, which the screen lays over white) and a keyed CMYK
// JPEG are PNG copies of the bitmap, solid but for the key.
TEST_F(PictureSVG, CopiesShowWhatTheScreenShows) {
  const std::string Size = LE(4, 4) + LE(2, 4) + LE(1, 2) + LE(32, 2);
  QImage HalfClear(4, 2, QImage::Format_ARGB32);
  HalfClear.fill(qRgba(0, 0, 255, 255));
  HalfClear.setPixel(0, 0, qRgba(255, 0, 0, 0));
  HalfClear.setPixel(1, 1, qRgba(255, 0, 0, 100));
  test::WriteImage(Folder / "clear.png", HalfClear, "PNG");
  test::WriteJpeg(Folder / "inks.jpg", 4, 2, 4, [](int X, int) { return X < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
  const struct {
    const char* What;
    std::string File;
    bool Keyed;
  } Cases[] = {
      {"plain 32-bit bitmap", test::WriteBytes(Folder / "plain.bmp", Bitmap32(LE(40, 4) + Size + LE(0, 4))), false},
      {"32-bit bitmap with opacity", test::WriteBytes(Folder / "alpha.bmp", Bitmap32(LE(108, 4) + Size + LE(3, 4))), false},
      {"PNG with transparent pixels", Folder / "clear.png", false},
      {"keyed CMYK JPEG", Folder / "inks.jpg", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TPDFImage& P = Add(0, 0, C.File);
    ASSERT_TRUE(P.Loaded);
    P.Transparent = C.Keyed;
    P.SetTransparentColour(RGB(255, 0, 0));
    P.SetTolerance(60);
    const TResources Files = P.GetSVGResources();
    ASSERT_EQ(Files.size(), 1u);
    EXPECT_EQ(Files[0].FileName.substr(Files[0].FileName.size() - 4), ".png");
    const QImage Copy = QImage::fromData(QByteArray(Files[0].Value.data(), qsizetype(Files[0].Value.size())), "PNG");
    ASSERT_EQ(Copy.size(), QSize(4, 2));
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < 4; ++X) {
        const TColor Shown = P.Bitmap->Pixel(X, Y) & 0xFFFFFF;
        const QRgb Pixel = Copy.pixel(X, Y);
        EXPECT_EQ(qAlpha(Pixel), C.Keyed && X < 2 ? 0 : 255) << X << "," << Y;
        EXPECT_EQ(test::ColourText(RGB(qRed(Pixel), qGreen(Pixel), qBlue(Pixel))), test::ColourText(Shown)) << X << "," << Y;
      }
  }
}

TEST_F(PictureSVG, EachExportNamesItsCopiesAfresh) {
  ASSERT_EQ(::mkdir((Folder / "a").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((Folder / "b").c_str(), 0700), 0);
  Add(0, 0, Bmp("a/logo.bmp"));
  TSVGOutput Out;
  Area.GenerateSVG(Out);
  // The next document shows another file of the same name.
  Area.RemoveObject(0, 0);
  Add(0, 0, Bmp("b/logo.bmp"));
  Area.GenerateSVG(Out);
  ASSERT_EQ(Out.Resources.size(), 1u);
  EXPECT_EQ(Out.Resources[0].FileName, "logo.bmp");
  EXPECT_NE(Out.Text.find("xlink:href=\"logo.bmp\""), std::string::npos);
}

}  // namespace
}  // namespace ornivel
