// Pictures of the SVG in Chromium and Firefox against the PDF drawn by
// Poppler: copies whose names browsers find, stretched into their boxes,
// keyed pictures as PNG copies with the key transparent, metafiles as PNG
// copies of their bitmaps, and links attached to pictures in both outputs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "annotation.h"
#include "browser_check.h"
#include "filestuf.h"
#include "image.h"
#include "metafile_writer.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "picture_files.h"
#include "picture_loader.h"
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
