// Pictures in PDF: the image objects of every kind of picture as pdfimages
// lists them, JPEG files embedded unchanged (but a keyed CMYK one), the
// colour-key masks, the choice between compressed and raw samples, the
// placement on the page, and what pdftoppm shows of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "constants.h"
#include "filestuf.h"
#include "image.h"
#include "metafile_writer.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "picture_files.h"
#include "qt_canvas.h"

namespace ornivel {
namespace {

using test::MakeImage;
using test::ObjectTexts;
using test::ReadersAccept;
using test::RenderPage;
using test::StreamOf;
using test::WriteBytes;
using test::WriteImage;
using test::WriteJpeg;

constexpr TColor Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255), Key = IconKeyColour;

// Left half key colour (or Left), right half green.
TColor Halves(int X, int) { return X < 20 ? Key : Green; }
TColor RedGreen(int X, int) { return X < 20 ? Red : Green; }
TColor GreyHalves(int X, int) { return X < 20 ? RGB(0x80, 0x80, 0x80) : RGB(0x20, 0x20, 0x20); }
TColor Stripes(int X, int) { return X % 2 ? clWhite : clBlack; }

// The strongest channel is the same in both colours and stands out from
// the others by a wide margin in both.
bool SameHue(TColor A, TColor B) {
  auto Strongest = [](TColor C) {
    const int V[] = {RedOf(C), GreenOf(C), BlueOf(C)};
    const int I = int(std::max_element(V, V + 3) - V);
    for (int J = 0; J < 3; ++J)
      if (J != I && V[I] - V[J] < 80) return -1;
    return I;
  };
  return Strongest(A) >= 0 && Strongest(A) == Strongest(B);
}

class PicturePDF : public test::TPictureTest {
 protected:
  TOrnivelCanvas Area;
  PicturePDF() { DocumentInfo.Background = Blue; }
  ~PicturePDF() override { DocumentInfo = TDocumentInfo{}; }

  TPDFImage& Add(std::int32_t X, std::int32_t Y, const std::string& File) {
    return static_cast<TPDFImage&>(Area.Add(TPDFImage::CreateImage(X, Y, File)));
  }
  std::string Bmp(const std::string& Name, int W, int H, TColor (*Colour)(int, int)) {
    WriteImage(Folder / Name, MakeImage(W, H, Colour), "BMP");
    return Folder / Name;
  }
  // The image objects of PDF by object number.
  static std::map<std::int32_t, std::string> Images(const std::string& PDF) {
    std::map<std::int32_t, std::string> Found;
    for (const auto& [Number, Text] : ObjectTexts(PDF))
      if (Text.find("/Subtype /Image") != std::string::npos) Found[Number] = Text;
    return Found;
  }
};

// pdfimages -list: one row per image, by object number.
struct TListed {
  std::string Width, Height, Colour, Components, Bits, Encoding;
};
std::map<std::int32_t, TListed> ListImages(const std::string& PDF) {
  const test::TToolRun Run = test::RunOnPDF(PDF, "pdfimages -list {}");
  EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
  std::map<std::int32_t, TListed> Rows;
  std::istringstream In(Run.Output);
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream Fields(Line);
    std::vector<std::string> F;
    for (std::string W; Fields >> W;) F.push_back(W);
    // page num type width height color comp bpc enc interp object ID ...
    if (F.size() < 12 || F[0] == "page" || F[0].find('-') != std::string::npos) continue;
    Rows[std::atoi(F[10].c_str())] = {F[3], F[4], F[5], F[6], F[7], F[8]};
  }
  return Rows;
}

// A page pixel and the colour it shows (within 24 a channel).
struct TProbe {
  std::int32_t X, Y;
  TColor Colour;
  const char* What;
};
void ExpectColours(const test::TRenderedPage& Page, std::initializer_list<TProbe> Probes) {
  for (const TProbe& P : Probes)
    EXPECT_TRUE(Page.Near(P.X, P.Y, P.Colour, 24)) << P.What << ": " << test::ColourText(Page.Pixel(P.X, P.Y));
}

TEST_F(PicturePDF, EveryKindOfPictureAsItsImage) {
  const std::string RgbJpeg = WriteJpeg(Folder / "rgb.jpg", 40, 30, 3, RedGreen);
  const std::string GreyJpeg = WriteJpeg(Folder / "grey.jpg", 40, 30, 1, GreyHalves);
  const std::string CmykJpeg = WriteJpeg(Folder / "cmyk.jpg", 40, 30, 4, RedGreen);
  TPDFImage& Rgb = Add(10, 10, Bmp("rgb.bmp", 40, 30, Halves));
  Rgb.Transparent = true;
  Rgb.SetTransparentColour(Key);
  TPDFImage& Grey = Add(60, 10, Bmp("grey.bmp", 40, 30, GreyHalves));
  Grey.Transparent = true;
  Grey.SetTransparentColour(RGB(0x80, 0x80, 0x80));
  Grey.SetTolerance(16);
  TPDFImage& Mono = Add(110, 10, Bmp("mono.bmp", 10, 30, Stripes));
  TPDFImage& RgbJ = Add(10, 60, Folder / "rgb.jpg");
  TPDFImage& GreyJ = Add(60, 60, Folder / "grey.jpg");
  TPDFImage& Cmyk = Add(110, 60, Folder / "cmyk.jpg");
  for (bool Compressed : {false, true}) {
    SCOPED_TRACE(Compressed);
    Area.Compressed = Compressed;
    const std::string PDF = Area.GeneratePDF();
    ASSERT_TRUE(ReadersAccept(PDF));
    const auto Listed = ListImages(PDF);
    struct TWant {
      std::int32_t Object;
      TListed Row;
      std::string Mask;
    } const Wants[] = {
        {Rgb.XObjectNum, {"40", "30", "rgb", "3", "8", "image"}, "/Mask [255 255 128 128 255 255]\n"},
        {Grey.XObjectNum, {"40", "30", "gray", "1", "8", "image"}, "/Mask [112 144]\n"},
        {Mono.XObjectNum, {"10", "30", "gray", "1", "1", "image"}, ""},
        {RgbJ.XObjectNum, {"40", "30", "rgb", "3", "8", "jpeg"}, ""},
        {GreyJ.XObjectNum, {"40", "30", "gray", "1", "8", "jpeg"}, ""},
        {Cmyk.XObjectNum, {"40", "30", "cmyk", "4", "8", "jpeg"}, ""},
    };
    const auto Objects = Images(PDF);
    ASSERT_EQ(Objects.size(), 6u);
    for (const TWant& W : Wants) {
      SCOPED_TRACE(W.Object);
      ASSERT_TRUE(Listed.count(W.Object));
      const TListed& L = Listed.at(W.Object);
      EXPECT_EQ(L.Width, W.Row.Width);
      EXPECT_EQ(L.Height, W.Row.Height);
      EXPECT_EQ(L.Colour, W.Row.Colour);
      EXPECT_EQ(L.Components, W.Row.Components);
      EXPECT_EQ(L.Bits, W.Row.Bits);
      EXPECT_EQ(L.Encoding, W.Row.Encoding);
      const std::string& Text = Objects.at(W.Object);
      EXPECT_EQ(Text.find("/Mask") != std::string::npos, !W.Mask.empty()) << Text.substr(0, 200);
      if (!W.Mask.empty()) {
        EXPECT_NE(Text.find(W.Mask), std::string::npos) << Text.substr(0, 200);
      }
    }
    // The JPEG files' bytes are their streams.
    EXPECT_EQ(StreamOf(Objects.at(RgbJ.XObjectNum)), RgbJpeg);
    EXPECT_EQ(StreamOf(Objects.at(GreyJ.XObjectNum)), GreyJpeg);
    EXPECT_EQ(StreamOf(Objects.at(Cmyk.XObjectNum)), CmykJpeg);
    // 10 pixels of black and white: 2 bytes a row, the last 6 bits 0.
    std::string Rows;
    for (int i = 0; i < 30; ++i) Rows += "\x55\x40";
    EXPECT_EQ(Mono.GetImageData(), Rows);
  }
}

TEST_F(PicturePDF, PdftoppmShowsThePicturesInPlaceAndTheBackgroundThroughTheKey) {
  TPDFImage& Keyed = Add(20, 20, Bmp("keyed.bmp", 40, 40, Halves));
  Keyed.Transparent = true;
  Keyed.SetTransparentColour(Key);
  WriteJpeg(Folder / "rgb.jpg", 40, 40, 3, RedGreen);
  WriteJpeg(Folder / "cmyk.jpg", 40, 40, 4, RedGreen);
  Add(100, 20, Folder / "rgb.jpg");
  TPDFImage& Cmyk = Add(180, 20, Folder / "cmyk.jpg");
  TPDFImage& Grey = Add(260, 20, Bmp("grey.bmp", 40, 40, GreyHalves));
  Grey.MoveHandles(hmX2, 40, 0);  // stretched to 80 x 80
  const std::string PDF = Area.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  const test::TRenderedPage Page = RenderPage(PDF);
  ExpectColours(Page, {
                          {10, 10, Blue, "background"},
                          {30, 40, Blue, "key pixels"},
                          {50, 40, Green, "keyed picture"},
                          {110, 40, Red, "JPEG, left"},
                          {130, 40, Green, "JPEG, right"},
                          {280, 90, RGB(0x80, 0x80, 0x80), "grey, left"},
                          {320, 90, RGB(0x20, 0x20, 0x20), "grey, right"},
                          {320, 110, Blue, "below the grey picture"},
                      });

  // The CMYK picture: Poppler turns inks into light by its own model of
  // printing inks, so it shows the screen's colours, not their exact values.
  TOrnivelCanvas View;
  TQtCanvas Screen(432, 324);
  View.SecondCanvas = &Screen;
  View.ZoomX = View.ZoomY = 1000;
  Cmyk.Draw(View);
  EXPECT_EQ(Screen.Pixel(190, 40), Red);
  EXPECT_EQ(Screen.Pixel(210, 40), Green);
  for (std::int32_t X : {190, 210})
    EXPECT_TRUE(SameHue(Page.Pixel(X, 40), Screen.Pixel(X, 40))) << X << ": " << test::ColourText(Page.Pixel(X, 40));
}

// A keyed CMYK JPEG hides in the PDF what the screen hides of the colours it
// shows of the inks: its image is those colours, masked by the key.
TEST_F(PicturePDF, AKeyedCmykJpegHidesWhatTheScreenHides) {
  WriteJpeg(Folder / "cmyk.jpg", 40, 40, 4, RedGreen);
  TPDFImage& Cmyk = Add(20, 20, Folder / "cmyk.jpg");
  Cmyk.Transparent = true;
  Cmyk.SetTransparentColour(Red);
  Cmyk.SetTolerance(40);
  const std::string PDF = Area.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  const test::TRenderedPage Page = RenderPage(PDF);
  TOrnivelCanvas View;
  TQtCanvas Screen(432, 324);
  Screen.Image().fill(Qt::blue);
  View.SecondCanvas = &Screen;
  View.ZoomX = View.ZoomY = 1000;
  Cmyk.Draw(View);
  for (std::int32_t X : {25, 35, 45, 55}) {
    EXPECT_EQ(test::ColourText(Screen.Pixel(X, 40)), test::ColourText(X < 40 ? Blue : Screen.Pixel(X, 40)));
    EXPECT_TRUE(Page.Near(X, 40, Screen.Pixel(X, 40), 8)) << X << ": " << test::ColourText(Page.Pixel(X, 40));
  }
  const auto Listed = ListImages(PDF);
  ASSERT_EQ(Listed.count(Cmyk.XObjectNum), 1u);
  EXPECT_EQ(Listed.at(Cmyk.XObjectNum).Colour, "rgb");
}

TEST_F(PicturePDF, PageContentPlacesTheUnitSquare) {
  TPDFImage& P = Add(20, 30, Bmp("a.bmp", 40, 10, GreyHalves));
  P.XObjectNum = 0;
  EXPECT_EQ(P.GetPDF(Area), "");  // no image written in this export
  P.XObjectNum = 12;
  EXPECT_EQ(P.GetPDF(Area), "q 40 0 0 10 20 284 cm\n/XObject12 Do Q\n");
  const std::string PDF = Area.GeneratePDF();
  EXPECT_NE(PDF.find("/XObject <</XObject" + std::to_string(P.XObjectNum) + " " + std::to_string(P.XObjectNum) +
                     " 0 R >>"),
            std::string::npos);
}

TEST_F(PicturePDF, AJpegWhoseFileVanishedExportsNothing) {
  WriteJpeg(Folder / "gone.jpg", 8, 8, 3, RedGreen);
  TPDFImage& P = Add(0, 0, Folder / "gone.jpg");
  ASSERT_TRUE(P.Loaded);
  ASSERT_EQ(std::remove((Folder / "gone.jpg").c_str()), 0);
  const std::string PDF = Area.GeneratePDF();
  EXPECT_TRUE(ReadersAccept(PDF));
  EXPECT_EQ(P.XObjectNum, 0);
  EXPECT_TRUE(Images(PDF).empty());
  EXPECT_EQ(PDF.find(" Do Q"), std::string::npos);
  EXPECT_TRUE(P.GetSVGResources().empty());
}

// Samples that zlib cannot shrink by more than 20 bytes' worth stay raw.
TEST_F(PicturePDF, RawSamplesWhenCompressionDoesNotPay) {
  std::mt19937 Random(7);
  // Deflate's stored blocks cost 5 bytes each: on 270,000 bytes of noise
  // they cost more than the filter's name saves.
  const QImage Noise = MakeImage(300, 300, [&](int, int) { return TColor(Random() & 0xFFFFFF); });
  WriteImage(Folder / "noise.bmp", Noise, "BMP");
  TPDFImage& Raw = Add(0, 0, Folder / "noise.bmp");
  TPDFImage& Packed = Add(0, 0, Bmp("flat.bmp", 200, 200, GreyHalves));
  const std::string PDF = Area.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  const auto Objects = Images(PDF);
  const std::string& R = Objects.at(Raw.XObjectNum);
  EXPECT_EQ(R.find("/Filter"), std::string::npos);
  EXPECT_EQ(StreamOf(R), Raw.GetImageData());
  const std::string& C = Objects.at(Packed.XObjectNum);
  EXPECT_NE(C.find("/Filter /FlateDecode /Length "), std::string::npos);
  EXPECT_EQ(test::Inflate(StreamOf(C)), Packed.GetImageData());
}

// The mask of black-and-white samples names the sample values (0 black, 1
// white) whose colour lies within the tolerance of the key.
TEST_F(PicturePDF, MaskOfBlackAndWhiteSamples) {
  TPDFImage& P = Add(0, 0, Bmp("bw.bmp", 10, 4, Stripes));
  ASSERT_TRUE(P.IsMonochrome);
  P.Transparent = true;
  struct TCase {
    TColor Key;
    std::uint8_t Tolerance;
    const char* Mask;
  } const Cases[] = {
      {clBlack, 0, "/Mask [0 0]\n"},
      {clWhite, 0, "/Mask [1 1]\n"},
      {RGB(0x80, 0x80, 0x80), 127, "/Mask [1 1]\n"},
      {RGB(0x80, 0x80, 0x80), 128, "/Mask [0 1]\n"},
      {Red, 0, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(test::ColourText(C.Key) + " " + std::to_string(C.Tolerance));
    P.SetTransparentColour(C.Key);
    P.SetTolerance(C.Tolerance);
    const std::string PDF = Area.GeneratePDF();
    ASSERT_TRUE(ReadersAccept(PDF));
    const std::string Text = Images(PDF).at(P.XObjectNum);
    if (C.Mask)
      EXPECT_NE(Text.find(C.Mask), std::string::npos) << Text.substr(0, 160);
    else
      EXPECT_EQ(Text.find("/Mask"), std::string::npos) << Text.substr(0, 160);
  }
  // With the white samples masked the page's blue shows through them.
  P.SetTransparentColour(clWhite);
  P.SetTolerance(0);
  P.MoveHandles(hmX2, 30, 0);  // 40 x 16: each sample 4 points wide
  const test::TRenderedPage Page = RenderPage(Area.GeneratePDF());
  EXPECT_TRUE(Page.Near(2, 8, clBlack, 24)) << test::ColourText(Page.Pixel(2, 8));
  EXPECT_TRUE(Page.Near(6, 8, Blue, 24)) << test::ColourText(Page.Pixel(6, 8));
}

// A WMF and an EMF of a red and a green half: samples at ten times their
// size, their colours on the page, and the background through the key.
TEST_F(PicturePDF, MetafilesAsSamplesAtTenTimesTheirSize) {
  const test::TMetafileDrawing Drawing{30, 20, {{{0, 0, 15, 20}, Red}, {{15, 0, 30, 20}, Green}}, ""};
  TPDFImage& Wmf = Add(20, 20, WriteBytes(Folder / "halves.wmf", test::PlaceableWmf(Drawing)));
  TPDFImage& Emf = Add(20, 120, WriteBytes(Folder / "halves.emf", test::Emf(Drawing)));
  TPDFImage& Keyed = Add(20, 220, Folder / "halves.wmf");
  Keyed.Transparent = true;
  Keyed.SetTransparentColour(Red);
  Keyed.SetTolerance(8);
  for (TPDFImage* P : {&Wmf, &Emf, &Keyed}) {
    ASSERT_TRUE(P->Loaded);
    P->MoveHandles(hmX2, -240, 0);  // 60 x 40 points
  }
  const std::string PDF = Area.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  const auto Listed = ListImages(PDF);
  const auto Objects = Images(PDF);
  for (TPDFImage* P : {&Wmf, &Emf, &Keyed}) {
    SCOPED_TRACE(P->FileName());
    ASSERT_TRUE(Listed.count(P->XObjectNum));
    const TListed& L = Listed.at(P->XObjectNum);
    EXPECT_EQ(L.Width, "300");
    EXPECT_EQ(L.Height, "200");
    EXPECT_EQ(L.Colour, "rgb");
    EXPECT_EQ(L.Encoding, "image");
    EXPECT_EQ(Objects.at(P->XObjectNum).find("/Mask [247 255 0 8 0 8]\n") != std::string::npos, P == &Keyed);
  }
  ExpectColours(RenderPage(PDF), {
                                     {30, 40, Red, "WMF, left"},
                                     {70, 40, Green, "WMF, right"},
                                     {30, 140, Red, "EMF, left"},
                                     {70, 140, Green, "EMF, right"},
                                     {30, 240, Blue, "keyed, left"},
                                     {70, 240, Green, "keyed, right"},
                                     {100, 40, Blue, "beside the WMF"},
                                 });
}

}  // namespace
}  // namespace ornivel
