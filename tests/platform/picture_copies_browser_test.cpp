// Pictures of the SVG in Chromium and Firefox against the PDF drawn by
// Poppler: copies whose names browsers find, stretched into their boxes,
// keyed pictures as PNG copies with the key transparent, metafiles as PNG
// copies of their bitmaps, small pictures stretched over large boxes shown
// as blocks as on screen, and links attached to pictures in both outputs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "annotation.h"
#include "browser_check.h"
#include "filestuf.h"
#include "image.h"
#include "metafile_writer.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "picture_files.h"
#include "picture_loader.h"
#include "qt_canvas.h"
#include "rectangle.h"

namespace ornivel {
namespace {

using test::TBrowser;
using test::TRenderedPage;

constexpr TColor Sky = RGB(200, 225, 255), Magenta = RGB(255, 0, 255), Green = RGB(0, 160, 0);

class PictureCopiesInBrowser : public test::TInEveryBrowser<test::TPictureTest> {
 protected:
  PictureCopiesInBrowser() {
    DocumentInfo = TDocumentInfo{};
    Area.FullScreen = true;
    auto Back = std::make_unique<TPDFRectangle>(0, 0, 432, 324);
    Back->FillColour = Sky;
    Back->Outline = false;
    Area.Add(std::move(Back));
  }
  ~PictureCopiesInBrowser() override { DocumentInfo = TDocumentInfo{}; }

  TPDFImage& Add(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& File) {
    auto P = TPDFImage::CreateImage(X1, Y1, File);
    P->PreserveAspect = false;
    P->X2 = X2;
    P->Y2 = Y2;
    return static_cast<TPDFImage&>(Area.Add(std::move(P)));
  }
  // The export in the browser and Poppler's drawing of the PDF, one pixel
  // per point.
  bool Show(TRenderedPage& Shot, TRenderedPage& PDFPage) {
    TSVGOutput Out;
    Area.GenerateSVG(Out);
    Resources = Out.Resources;
    const std::string PDF = Area.GeneratePDF();
    EXPECT_TRUE(test::ReadersAccept(PDF));
    PDFPage = test::RenderPage(PDF);
    const ::testing::AssertionResult Opened = Browser.OpenSVG(Out, SVGFolder);
    EXPECT_TRUE(Opened);
    if (!Opened) return false;
    Shot = Browser.Screenshot();
    EXPECT_EQ(Browser.ConsoleErrors(), "");
    return true;
  }
  // Each (x, y, colour) is what both show there.
  static void BothShow(const TRenderedPage& Shot, const TRenderedPage& PDF,
                       std::initializer_list<std::tuple<int, int, TColor>> Expected) {
    for (auto [X, Y, C] : Expected) {
      EXPECT_TRUE(Shot.Near(X, Y, C)) << "SVG " << X << "," << Y << ": " << test::ColourText(Shot.Pixel(X, Y));
      EXPECT_TRUE(PDF.Near(X, Y, C)) << "PDF " << X << "," << Y << ": " << test::ColourText(PDF.Pixel(X, Y));
    }
  }

  TOrnivelCanvas Area;
  TResources Resources;
  test::TTempFolder SVGFolder;
};

// Names with "#", "?", "%", blanks and a letter beyond ASCII: the copy is
// found, and a picture fills its box, stretched as in PDF.
TEST_P(PictureCopiesInBrowser, OddNamesShowStretchedIntoTheirBoxes) {
  auto Halves = [](int X, int) { return X < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255); };
  test::WriteImage(Folder / "halves.bmp", test::MakeImage(8, 2, Halves), "BMP");
  // Names in code page 1252 bytes, as documents hold them.
  const std::string Names[] = {"odd #1?%.bmp", "two  blanks.bmp", "caf\xE9.bmp"};
  for (std::size_t i = 0; i < std::size(Names); ++i) {
    test::WriteBytes(Folder / Names[i], ReadFileToString(Folder / "halves.bmp"));
    // 8 by 2 pixels stretched to 120 by 80 points: no letterbox.
    Add(20 + 130 * std::int32_t(i), 20, 140 + 130 * std::int32_t(i), 100, Folder / Names[i]);
  }
  TRenderedPage Shot, PDF;
  ASSERT_TRUE(Show(Shot, PDF));
  for (int i = 0; i < 3; ++i)
    BothShow(Shot, PDF, {{25 + 130 * i, 25, RGB(255, 0, 0)}, {135 + 130 * i, 95, RGB(0, 0, 255)}, {25 + 130 * i, 105, Sky}});
}

// A keyed picture's copy is a PNG whose key pixels (within the tolerance)
// are transparent, as the PDF's mask hides them; a grey JPEG keeps the
// greys that the key's other channels do not match, as the screen does.
TEST_P(PictureCopiesInBrowser, KeyedPicturesHideWhatThePDFHides) {
  auto Keyed = [](int X, int) { return X < 2 ? RGB(250, 5, 250) : X < 4 ? RGB(240, 0, 255) : Green; };
  test::WriteImage(Folder / "keyed.bmp", test::MakeImage(8, 2, Keyed), "BMP");
  TPDFImage& K = Add(20, 20, 180, 100, Folder / "keyed.bmp");
  K.Transparent = true;
  K.SetTransparentColour(Magenta);
  K.SetTolerance(8);
  test::WriteJpeg(Folder / "grey.jpg", 8, 2, 1, [](int X, int) { return X < 4 ? RGB(200, 200, 200) : RGB(60, 60, 60); });
  TPDFImage& G = Add(220, 20, 380, 100, Folder / "grey.jpg");
  ASSERT_TRUE(G.IsJPEG && G.IsGreyscale);
  G.Transparent = true;
  G.SetTransparentColour(RGB(200, 100, 100));  // no grey is within 10 of it
  G.SetTolerance(10);
  TRenderedPage Shot, PDF;
  ASSERT_TRUE(Show(Shot, PDF));
  BothShow(Shot, PDF,
           {{30, 60, Sky}, {70, 60, RGB(240, 0, 255)}, {150, 60, Green}, {230, 60, RGB(200, 200, 200)},
            {370, 60, RGB(60, 60, 60)}});
  ASSERT_EQ(Resources.size(), 2u);
  EXPECT_EQ(Resources[0].FileName, "keyed.png");
  EXPECT_EQ(Resources[0].Value.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(Resources[1].FileName, "grey.png");
}

// The loader's metafile: a red picture of 3 by 2 units.
class TRedMetafile : public TPicture {
 public:
  TRedMetafile() {
    Kind = TPictureKind::pkMetafile;
    Width = 3;
    Height = 2;
  }
  void StretchDrawOn(TBitmap& Target) const override {
    for (std::int32_t Y = 0; Y < Target.Height(); ++Y)
      for (std::int32_t X = 0; X < Target.Width(); ++X) Target.SetPixel(X, Y, X < Target.Width() / 2 ? RGB(255, 0, 0) : Green);
  }
};

// No browser shows a metafile: its copy is a PNG of its rendered bitmap,
// named as the other copies are.
TEST_P(PictureCopiesInBrowser, AMetafileIsShownThroughAPNGCopy) {
  const TPictureLoader Platform = PictureLoader;
  PictureLoader = [](const std::string& Name) -> std::unique_ptr<TPicture> {
    if (Name.size() > 4 && Name.substr(Name.size() - 4) == ".wmf") return std::make_unique<TRedMetafile>();
    return nullptr;
  };
  TPDFImage& M = Add(20, 20, 320, 220, "C:\\Drawings\\chart.wmf");
  TPDFImage& Again = Add(340, 20, 400, 60, "other\\chart.wmf");
  PictureLoader = Platform;
  ASSERT_TRUE(M.Loaded && M.IsMetafile);
  EXPECT_EQ(M.Bitmap->Width(), 30);
  TRenderedPage Shot, PDF;
  ASSERT_TRUE(Show(Shot, PDF));
  BothShow(Shot, PDF, {{40, 100, RGB(255, 0, 0)}, {300, 100, Green}, {100, 250, Sky}, {345, 25, RGB(255, 0, 0)}});
  ASSERT_EQ(Resources.size(), 2u);
  EXPECT_EQ(Resources[0].FileName, "chart.png");
  EXPECT_EQ(Resources[1].FileName, "chart~2.png");
  EXPECT_NE(Again.GetSVG(Area).find("xlink:href=\"chart~2.png\""), std::string::npos);
}

// Real metafiles through the platform's loader: a WMF and an EMF of two
// colours show those colours in the browser, as in the PDF.
TEST_P(PictureCopiesInBrowser, WindowsMetafilesShowTheirColours) {
  const test::TMetafileDrawing Halves{40, 20, {{{0, 0, 20, 20}, RGB(255, 0, 0)}, {{20, 0, 40, 20}, RGB(0, 0, 255)}}, ""};
  test::WriteBytes(Folder / "halves.wmf", test::PlaceableWmf(Halves));
  test::WriteBytes(Folder / "halves.emf", test::Emf(Halves));
  TPDFImage& W = Add(20, 20, 200, 120, Folder / "halves.wmf");
  TPDFImage& E = Add(220, 20, 400, 120, Folder / "halves.emf");
  ASSERT_TRUE(W.Loaded && W.IsMetafile);
  ASSERT_TRUE(E.Loaded && E.IsMetafile);
  TRenderedPage Shot, PDF;
  ASSERT_TRUE(Show(Shot, PDF));
  for (int X0 : {20, 220})
    BothShow(Shot, PDF, {{X0 + 40, 70, RGB(255, 0, 0)}, {X0 + 140, 70, RGB(0, 0, 255)}, {X0 + 90, 150, Sky}});
  ASSERT_EQ(Resources.size(), 2u);
  EXPECT_EQ(Resources[0].FileName, "halves.png");
  EXPECT_EQ(Resources[1].FileName, "halves~2.png");
}

// A bitmap of 8 by 6 pixels of Bits each (1, 4 or 8, through a palette of
// colours by index, or 24), rows bottom up.
std::string SmallBitmap(int Bits, const std::function<int(int X, int Y)>& Index, const std::vector<TColor>& Palette) {
  auto LE = [](std::uint32_t V, int Bytes) {
    std::string S;
    for (int i = 0; i < Bytes; ++i) S += char((V >> (8 * i)) & 0xFF);
    return S;
  };
  const std::uint32_t Colours = Bits == 24 ? 0 : 1u << Bits, Row = (8 * std::uint32_t(Bits) + 31) / 32 * 4;
  std::string Table, Rows;
  for (std::uint32_t i = 0; i < Colours; ++i) {
    const TColor C = Palette[i % Palette.size()];
    Table += std::string{char(BlueOf(C)), char(GreenOf(C)), char(RedOf(C)), '\0'};
  }
  for (int Y = 5; Y >= 0; --Y) {
    std::string Line(Row, '\0');
    for (int X = 0; X < 8; ++X) {
      const int I = Index(X, Y);
      if (Bits == 24) {
        const TColor C = Palette[std::size_t(I)];
        Line[std::size_t(3 * X)] = char(BlueOf(C));
        Line[std::size_t(3 * X + 1)] = char(GreenOf(C));
        Line[std::size_t(3 * X + 2)] = char(RedOf(C));
      } else {
        const int Bit = X * Bits;
        Line[std::size_t(Bit / 8)] = char(Line[std::size_t(Bit / 8)] | I << (8 - Bits - Bit % 8));
      }
    }
    Rows += Line;
  }
  const std::uint32_t Offset = 54 + 4 * Colours;
  return "BM" + LE(Offset + std::uint32_t(Rows.size()), 4) + LE(0, 4) + LE(Offset, 4) + LE(40, 4) + LE(8, 4) + LE(6, 4) +
         LE(1, 2) + LE(std::uint32_t(Bits), 2) + LE(0, 4) + LE(std::uint32_t(Rows.size()), 4) + LE(2835, 4) +
         LE(2835, 4) + LE(Colours, 4) + LE(0, 4) + Table + Rows;
}

// Small pictures stretched over large boxes show their pixels as blocks, as
// the screen shows them: bitmaps of 1, 4, 8 and 24 bits and a JPEG, eight
// by six pixels over 120 by 90 points, agree with the screen's drawing.
TEST_P(PictureCopiesInBrowser, StretchedPicturesShowTheirPixelsAsTheScreenDoes) {
  const std::vector<TColor> Palette = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(230, 30, 30),  RGB(30, 60, 220),
                                       RGB(20, 160, 60), RGB(250, 220, 40),  RGB(128, 128, 128), RGB(200, 90, 200)};
  auto Checks = [](int X, int Y) { return (X + Y) % 2; };
  auto Mixed = [](int X, int Y) { return (X * 3 + Y * 5) % 8; };
  test::WriteJpeg(Folder / "blocks.jpg", 8, 6, 3, [&](int X, int Y) { return Palette[std::size_t(Mixed(X, Y))]; });
  const std::string Files[] = {
      test::WriteBytes(Folder / "one.bmp", SmallBitmap(1, Checks, Palette)),
      test::WriteBytes(Folder / "four.bmp", SmallBitmap(4, Mixed, Palette)),
      test::WriteBytes(Folder / "eight.bmp", SmallBitmap(8, Mixed, Palette)),
      test::WriteBytes(Folder / "full.bmp", SmallBitmap(24, Mixed, Palette)),
      Folder / "blocks.jpg",
  };
  std::vector<TPDFImage*> Pictures;
  for (std::size_t i = 0; i < std::size(Files); ++i) {
    const std::int32_t X = 20 + 140 * std::int32_t(i % 3), Y = 20 + 150 * std::int32_t(i / 3);
    Pictures.push_back(&Add(X, Y, X + 120, Y + 90, Files[i]));
    ASSERT_TRUE(Pictures.back()->Loaded) << Files[i];
  }
  TRenderedPage Shot, PDF;
  ASSERT_TRUE(Show(Shot, PDF));
  TOrnivelCanvas View;
  TQtCanvas Screen(432, 324);
  View.SecondCanvas = &Screen;
  View.ZoomX = View.ZoomY = 1000;
  for (TPDFImage* P : Pictures) {
    SCOPED_TRACE(P->FileName());
    P->Draw(View);
    int Agreeing = 0, All = 0;
    for (std::int32_t Y = P->Y1 + 1; Y < P->Y2 - 1; ++Y)
      for (std::int32_t X = P->X1 + 1; X < P->X2 - 1; ++X, ++All) Agreeing += Shot.Near(X, Y, Screen.Pixel(X, Y));
    EXPECT_GE(Agreeing * 100, All * 99) << Agreeing << " of " << All;
  }
}

// A link attached to a picture is in the PDF and the SVG.
TEST_P(PictureCopiesInBrowser, APicturesLinkIsInBothOutputs) {
  test::WriteImage(Folder / "plain.bmp", test::MakeImage(4, 4, [](int, int) { return Green; }), "BMP");
  TPDFImage& P = Add(50, 50, 150, 150, Folder / "plain.bmp");
  auto Link = std::make_unique<TPDFAnnot>(60, 60, 140, 140);
  Link->Target.Page = 1;
  P.AddAnnot(std::move(Link));
  Area.AddPage(1, false, false);
  const test::TPageLinks Links = test::PageLinks(Area.GeneratePDF(), 1);
  ASSERT_EQ(Links.size(), 1u);
  EXPECT_EQ(Links[0].Area, (TRect{60, 60, 140, 140}));
  TRenderedPage Shot, PDF;
  ASSERT_TRUE(Show(Shot, PDF));
  Browser.Click(100, 100);
  EXPECT_FALSE(Browser.Reloaded());
  EXPECT_EQ(Browser.Evaluate("_p"), "1");
}

ORNIVEL_IN_EVERY_BROWSER(PictureCopiesInBrowser);

}  // namespace
}  // namespace ornivel
