// Metafile pictures: placeable and plain WMF and EMF files load at ten times
// their own size with their colours, show them on screen (with the colour
// key), damaged or oversized ones leave the placeholder, drawings of many
// elements are drawn within the work budget (each counting the pixels it
// covers) or refused with a reason, text of either converter loads in one
// program, and drawings that LibreOffice writes (kept in the tests' data)
// load too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "filestuf.h"
#include "image.h"
#include "metafile_loader.h"
#include "metafile_writer.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "picture_files.h"
#include "qt_warnings.h"
#include "qt_canvas.h"

namespace ornivel {
namespace {

using test::TMetafileDrawing;
using test::WriteBytes;

constexpr TColor Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 255, 0);

// 30 by 20 units, the left half red, the right half blue.
TMetafileDrawing Halves(std::int32_t Unit = 1) {
  return {30 * Unit, 20 * Unit, {{{0, 0, 15 * Unit, 20 * Unit}, Red}, {{15 * Unit, 0, 30 * Unit, 20 * Unit}, Blue}}, ""};
}

// Each channel within Tolerance.
bool Near(TColor A, TColor B, int Tolerance = 24) {
  return std::abs(RedOf(A) - RedOf(B)) <= Tolerance && std::abs(GreenOf(A) - GreenOf(B)) <= Tolerance &&
         std::abs(BlueOf(A) - BlueOf(B)) <= Tolerance;
}

class Metafile : public test::TPictureTest {
 protected:
  struct TFile {
    const char* Name;
    std::string Bytes;
  };
  // The same drawing in every form the loader reads.
  const std::vector<TFile> Files = {
      {"placeable.wmf", test::PlaceableWmf(Halves())},
      {"twips.wmf", test::PlaceableWmf(Halves(15), 1440)},
      {"plain.wmf", test::PlainWmf(Halves(15))},  // twips
      {"drawing.emf", test::Emf(Halves())},
  };
};

TEST_F(Metafile, LoadsAtTenTimesItsOwnSizeWithItsColours) {
  for (const TFile& F : Files) {
    SCOPED_TRACE(F.Name);
    const auto P = TPDFImage::CreateImage(5, 6, WriteBytes(Folder / F.Name, F.Bytes));
    ASSERT_TRUE(P->Loaded);
    EXPECT_EQ(P->Bitmap->Width(), 300);
    EXPECT_EQ(P->Bitmap->Height(), 200);
    EXPECT_EQ((TRect{P->X1, P->Y1, P->X2, P->Y2}), (TRect{5, 6, 305, 206}));
    EXPECT_FALSE(P->IsJPEG);
    EXPECT_FALSE(P->IsGreyscale);
    for (auto [X, Y, Colour] : {std::tuple{40, 100, Red}, {130, 30, Red}, {170, 170, Blue}, {260, 100, Blue}})
      EXPECT_TRUE(Near(P->Bitmap->Pixel(X, Y), Colour)) << X << "," << Y << ": " << test::ColourText(P->Bitmap->Pixel(X, Y));
  }
}

// A drawing that covers only the top left quarter of its picture stays
// there; the rest of the bitmap is as nothing drew on it.
TEST_F(Metafile, ADrawingKeepsItsPlaceInThePicture) {
  const TMetafileDrawing Quarter{30, 20, {{{0, 0, 15, 10}, Red}}, ""};
  const TMetafileDrawing QuarterInTwips{450, 300, {{{0, 0, 225, 150}, Red}}, ""};
  const std::vector<TFile> Quarters = {
      {"placeable.wmf", test::PlaceableWmf(Quarter)},
      {"plain.wmf", test::PlainWmf(QuarterInTwips)},
      {"drawing.emf", test::Emf(Quarter)},
  };
  for (const TFile& F : Quarters) {
    SCOPED_TRACE(F.Name);
    const auto P = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / F.Name, F.Bytes));
    ASSERT_TRUE(P->Loaded);
    ASSERT_EQ(P->Bitmap->Width(), 300);
    for (auto [X, Y, Colour] : {std::tuple{60, 40, Red}, {200, 40, clWhite}, {60, 150, clWhite}, {250, 170, clWhite}})
      EXPECT_TRUE(Near(P->Bitmap->Pixel(X, Y), Colour)) << X << "," << Y << ": " << test::ColourText(P->Bitmap->Pixel(X, Y));
  }
}

// Colours off the named ones keep their exact values, as the records hold
// them, on screen and in the PDF.
TEST_F(Metafile, TheRecordsOwnColoursAreKept) {
  constexpr TColor Royal = RGB(0x30, 0x60, 0xC0), Gold = RGB(0xF0, 0xC0, 0x20), Crimson = RGB(0xC0, 0, 0);
  // Three bands over 30 by 20 pixels, in units of Unit pixels each.
  auto Three = [&](std::int32_t Unit) {
    return TMetafileDrawing{30 * Unit,
                            20 * Unit,
                            {{{0, 0, 10 * Unit, 20 * Unit}, Royal},
                             {{10 * Unit, 0, 20 * Unit, 20 * Unit}, Gold},
                             {{20 * Unit, 0, 30 * Unit, 20 * Unit}, Crimson}},
                            ""};
  };
  const std::vector<TFile> Forms = {
      {"placeable.wmf", test::PlaceableWmf(Three(1))},
      {"plain.wmf", test::PlainWmf(Three(15))},  // twips
      {"drawing.emf", test::Emf(Three(1))},
  };
  for (const TFile& F : Forms) {
    SCOPED_TRACE(F.Name);
    TOrnivelCanvas Area;
    auto& P = static_cast<TPDFImage&>(Area.Add(TPDFImage::CreateImage(0, 0, WriteBytes(Folder / F.Name, F.Bytes))));
    ASSERT_TRUE(P.Loaded);
    const std::string PDF = Area.GeneratePDF();
    EXPECT_TRUE(test::ReadersAccept(PDF));
    const test::TRenderedPage Page = test::RenderPage(PDF);
    for (auto [X, Colour] : {std::pair{50, Royal}, {150, Gold}, {250, Crimson}}) {
      EXPECT_EQ(test::ColourText(P.Bitmap->Pixel(X, 100)), test::ColourText(Colour));
      EXPECT_TRUE(Page.Near(X, 100, Colour, 1)) << test::ColourText(Page.Pixel(X, 100));
    }
  }
}

TEST_F(Metafile, ScreenShowsItsColoursAndHidesTheKey) {
  TOrnivelCanvas Area;
  TQtCanvas Screen(320, 220);
  Area.SecondCanvas = &Screen;
  Area.ZoomX = Area.ZoomY = 1000;
  for (const TFile& F : Files) {
    SCOPED_TRACE(F.Name);
    const auto P = TPDFImage::CreateImage(10, 10, WriteBytes(Folder / F.Name, F.Bytes));
    ASSERT_TRUE(P->Loaded);
    for (bool Keyed : {false, true}) {
      SCOPED_TRACE(Keyed);
      P->Transparent = Keyed;
      P->SetTransparentColour(Red);
      P->SetTolerance(Keyed ? 8 : 0);
      Screen.Image().fill(Qt::green);
      P->Draw(Area);
      EXPECT_EQ(Screen.Pixel(5, 5), Green);  // outside the picture
      EXPECT_TRUE(Near(Screen.Pixel(60, 110), Keyed ? Green : Red)) << test::ColourText(Screen.Pixel(60, 110));
      EXPECT_TRUE(Near(Screen.Pixel(250, 110), Blue)) << test::ColourText(Screen.Pixel(250, 110));
    }
  }
}

TEST_F(Metafile, TheSizeComesFromTheHeader) {
  std::int32_t W = 0, H = 0;
  const TMetafileDrawing Wide{640, 10, {{{0, 0, 640, 10}, Red}}, ""};
  // 640 by 10 twips: 42.67 by 0.67 pixels, rounded.
  ASSERT_TRUE(MetafileSize(test::PlaceableWmf(Wide, 1440), W, H));
  EXPECT_EQ(W, 43);
  EXPECT_EQ(H, 1);
  // A plain WMF's window extent is in twips too.
  ASSERT_TRUE(MetafileSize(test::PlainWmf(Wide), W, H));
  EXPECT_EQ(W, 43);
  EXPECT_EQ(H, 1);
  ASSERT_TRUE(MetafileSize(test::Emf(Wide), W, H));
  EXPECT_EQ(W, 640);
  EXPECT_EQ(H, 10);
}

// Text needs the fonts of the converters and of Qt: the drawings load, and
// dark text shows on the red half. Its bytes are code page 1252, with
// characters that XML escapes.
// Both versions of a plain WMF are metafiles, and their window extent of
// 1440 by 960 twips is a picture of 96 by 64 pixels, as with a placeable
// header of 1440 units per inch.
TEST_F(Metafile, PlainWmfsOfEitherVersionLoadAtTheirSizeInTwips) {
  const TMetafileDrawing Drawing = Halves(48);
  for (const std::uint16_t Version : {0x0100, 0x0300}) {
    SCOPED_TRACE(Version);
    const auto P = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / "plain.wmf", test::PlainWmf(Drawing, Version)));
    ASSERT_TRUE(P->Loaded);
    EXPECT_EQ(P->Bitmap->Width(), 960);
    EXPECT_EQ(P->Bitmap->Height(), 640);
    EXPECT_TRUE(Near(P->Bitmap->Pixel(200, 320), Red)) << test::ColourText(P->Bitmap->Pixel(200, 320));
    EXPECT_TRUE(Near(P->Bitmap->Pixel(760, 320), Blue)) << test::ColourText(P->Bitmap->Pixel(760, 320));
  }
  const auto Placeable = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / "placeable.wmf", test::PlaceableWmf(Drawing, 1440)));
  ASSERT_TRUE(Placeable->Loaded);
  EXPECT_EQ(Placeable->Bitmap->Width(), 960);
}

TEST_F(Metafile, DrawingsWithTextLoad) {
  TMetafileDrawing Large = Halves(4), Small = Halves();
  Large.Text = Small.Text = "Caf\xE9 R&D <b>\x01";
  const std::vector<TFile> Texts = {{"text.wmf", test::PlaceableWmf(Large, 384)}, {"text.emf", test::Emf(Small)}};
  for (const TFile& F : Texts) {
    SCOPED_TRACE(F.Name);
    const auto P = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / F.Name, F.Bytes));
    ASSERT_TRUE(P->Loaded);
    EXPECT_EQ(P->Bitmap->Width(), 300);
    EXPECT_TRUE(Near(P->Bitmap->Pixel(260, 150), Blue));
    int Dark = 0;
    for (std::int32_t Y = 0; Y < 200; ++Y)
      for (std::int32_t X = 0; X < 150; ++X)
        if (Near(P->Bitmap->Pixel(X, Y), clBlack, 90)) ++Dark;
    EXPECT_GT(Dark, 20) << Dark;
  }
}

// An EMF whose text holds glyph numbers has the converter look its font's
// file up through fontconfig, whose caches Qt holds once it drew a WMF's
// text with characters that its font lacks: both load, one after the
// other, in one program.
TEST_F(Metafile, TextOfGlyphNumbersLoadsAfterOtherText) {
  TMetafileDrawing Words = Halves(4), Glyphs = Halves();
  Words.Text = Glyphs.Text = "Slides \x81\x9D\x7F";
  Glyphs.GlyphNumbers = true;
  for (const TFile& F : {TFile{"text.wmf", test::PlaceableWmf(Words, 384)}, TFile{"glyphs.emf", test::Emf(Glyphs)},
                         TFile{"again.wmf", test::PlaceableWmf(Words, 384)}}) {
    SCOPED_TRACE(F.Name);
    const auto P = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / F.Name, F.Bytes));
    ASSERT_TRUE(P->Loaded);
    EXPECT_TRUE(Near(P->Bitmap->Pixel(260, 150), Blue));
  }
}

std::string Patched32(std::string S, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) S[At + std::size_t(i)] = char((V >> (8 * i)) & 0xFF);
  return S;
}

std::string Patched16(std::string S, std::size_t At, std::uint16_t V) {
  S[At] = char(V & 0xFF);
  S[At + 1] = char(V >> 8);
  return S;
}

TEST_F(Metafile, DamagedOrOversizedFilesLeaveThePlaceholder) {
  const std::string Wmf = test::PlaceableWmf(Halves()), Plain = test::PlainWmf(Halves(15)), Emf = test::Emf(Halves());
  // The first record after the EMF header (12 bytes, selecting the pen).
  constexpr std::size_t EmfRecord = 88;
  const std::vector<std::pair<const char*, std::string>> Cases = {
      {"cut.wmf", Wmf.substr(0, Wmf.size() / 2)},
      {"cut-plain.wmf", Plain.substr(0, Plain.size() - 6)},
      {"cut.emf", Emf.substr(0, Emf.size() - 20)},
      {"header-only.emf", Emf.substr(0, 88)},
      {"no-inch.wmf", Patched16(Wmf, 14, 0)},
      {"empty-frame.wmf", Patched16(Wmf, 10, 0)},
      // 32767 x 32767 pixels, and at ten times far beyond the ceiling.
      {"huge.wmf", Patched16(Patched16(Wmf, 10, 32767), 12, 32767)},
      {"huge.emf", Patched32(Patched32(Emf, 32, 0x7FFFFFFF), 36, 0x7FFFFFFF)},
      {"wide.emf", Patched32(Emf, 32, 2540 * 100000)},
      {"upside-down.emf", Patched32(Emf, 36, std::uint32_t(-500))},
      {"record-past-end.emf", Patched32(Emf, EmfRecord + 4, 0x10000)},
      {"record-too-short.emf", Patched32(Emf, EmfRecord + 4, 4)},
      {"no-window.wmf", Plain.substr(0, 18) + std::string("\x03\x00\x00\x00\x00\x00", 6)},
      {"noise.wmf", Wmf.substr(0, 40) + std::string(400, '\xA5')},
      {"noise.emf", Emf.substr(0, 88) + std::string(400, '\xA5')},
  };
  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    const auto P = TPDFImage::CreateImage(7, 9, WriteBytes(Folder / Name, Bytes));
    EXPECT_FALSE(P->Loaded);
    EXPECT_EQ(P->Bitmap->Width(), 0);
    EXPECT_EQ((TRect{P->X1, P->Y1, P->X2, P->Y2}), (TRect{7, 9, 39, 41}));
    EXPECT_TRUE(P->GetPDFResources(10).empty());
  }
}

// The picture ceiling, a quarter of it in pixels, applies at ten times.
TEST_F(Metafile, TheCeilingCountsTheBitmapAtTenTimes) {
  TMetafilePicture Picture;
  const std::string Wmf = test::PlaceableWmf(Halves());  // 300 x 200 at ten times
  EXPECT_FALSE(RenderMetafile(Wmf, 300 * 200 * 4 - 1, Picture));
  ASSERT_TRUE(RenderMetafile(Wmf, 300 * 200 * 4, Picture));
  EXPECT_EQ(Picture.Pixels.size(), QSize(300, 200));
}

// The budget counts the pixels of each drawing element's box within the
// bitmap, its edges included, with a fixed share for reading it (as it counts
// each record first): the two halves of a picture of 900 by 600 pixels fit
// it at about twice their size and are drawn there, at about their own size,
// and are refused when not even their own size fits.
TEST_F(Metafile, ManyElementsAreDrawnSmallerWithinTheBudgetOrRefused) {
  const struct {
    const char* Name;
    std::string Bytes;
    std::int64_t Elements;  // the EMF converter outlines each fill in its colour
  } Large[] = {
      {"placeable.wmf", test::PlaceableWmf(Halves(30)), 2},
      {"plain.wmf", test::PlainWmf(Halves(450)), 2},
      {"drawing.emf", test::Emf(Halves(30)), 4},
  };
  for (const auto& F : Large) {
    SCOPED_TRACE(F.Name);
    // Room for the halves at Scale (each drawn once or twice), and a
    // hundredth more for their edges.
    const auto Budget = [&F](double Scale) {
      return F.Elements * MetafileElementCost + std::int64_t(double(F.Elements / 2) * 900 * 600 * Scale * Scale * 1.01);
    };
    TMetafilePicture Picture;
    ASSERT_TRUE(RenderMetafile(F.Bytes, std::int64_t(1) << 30, Picture, Budget(2)));
    EXPECT_GE(Picture.Pixels.width(), 1800);
    EXPECT_LE(Picture.Pixels.width(), 1810);
    EXPECT_EQ(Picture.Pixels.height(), Picture.Pixels.width() * 2 / 3);
    for (auto [X, Y, Colour] : {std::tuple{200, 600, Red}, {800, 100, Red}, {1000, 1100, Blue}, {1600, 600, Blue}}) {
      const QRgb P = Picture.Pixels.pixel(X, Y);
      EXPECT_TRUE(Near(RGB(qRed(P), qGreen(P), qBlue(P)), Colour)) << X << "," << Y;
    }
    EXPECT_TRUE(RenderMetafile(F.Bytes, std::int64_t(1) << 30, Picture, Budget(1)));
    EXPECT_GE(Picture.Pixels.width(), 900);
    EXPECT_LE(Picture.Pixels.width(), 905);
    TMetafilePicture Refused;
    EXPECT_FALSE(RenderMetafile(F.Bytes, std::int64_t(1) << 30, Refused, Budget(0.7)));
    EXPECT_NE(Refused.Failure.find("its " + std::to_string(F.Elements) + " drawing elements"), std::string::npos)
        << Refused.Failure;
  }
}

// A thousand small squares cost their own pixels: drawn at ten times within
// a budget in which a thousand squares over the whole picture are drawn
// smaller or refused.
TEST_F(Metafile, AnElementCostsTheBoxItCoversNotTheWholeBitmap) {
  // The EMF's squares are filled and outlined: two elements each.
  constexpr std::int64_t Budget = 2000 * MetafileElementCost + (std::int64_t(4) << 20);
  const struct {
    const char* What;
    std::int32_t Side;  // of each square, in pixels of the picture's own size
    bool AtTenTimes;
  } Cases[] = {{"small squares", 1, true}, {"squares over the whole picture", 100, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TMetafileDrawing Squares{100, 100, {}, ""};
    for (std::int32_t i = 0; i < 1000; ++i) {
      const std::int32_t X = C.Side == 100 ? 0 : i % 97, Y = C.Side == 100 ? 0 : i / 97 * 9;
      Squares.Fills.push_back({{X, Y, X + C.Side, Y + C.Side}, i % 2 ? Red : Blue});
    }
    for (const TFile& F : {TFile{"squares.wmf", test::PlaceableWmf(Squares)}, TFile{"squares.emf", test::Emf(Squares)}}) {
      SCOPED_TRACE(F.Name);
      TMetafilePicture Picture;
      const bool Drawn = RenderMetafile(F.Bytes, std::int64_t(1) << 30, Picture, Budget);
      EXPECT_EQ(Drawn && Picture.Pixels.size() == QSize(1000, 1000), C.AtTenTimes) << Picture.Failure;
    }
  }
}

// With the program's own budget a chart of ten thousand small shapes is
// drawn at ten times, and ten thousand rectangles over a whole A4 page are
// refused.
TEST_F(Metafile, TenThousandShapesCostTheirOwnPixels) {
  TMetafileDrawing Chart{400, 300, {}, ""}, Pages{794, 1123, {}, ""};
  for (std::int32_t i = 0; i < 10000; ++i) {
    const std::int32_t X = i % 100 * 4, Y = i / 100 * 3;
    Chart.Fills.push_back({{X, Y, X + 3, Y + 2}, i % 3 ? Red : Blue});
    Pages.Fills.push_back({{0, 0, 794, 1123}, i % 3 ? Red : Blue});
  }
  const auto P = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / "chart.emf", test::Emf(Chart)));
  ASSERT_TRUE(P->Loaded);
  EXPECT_EQ(P->Bitmap->Width(), 4000);
  EXPECT_EQ(P->Bitmap->Height(), 3000);
  TMetafilePicture Refused;
  EXPECT_FALSE(RenderMetafile(test::Emf(Pages), std::int64_t(1) << 40, Refused));
  EXPECT_NE(Refused.Failure.find("its 20000 drawing elements"), std::string::npos) << Refused.Failure;
}

// 140,000 rectangles (a file of 6 MB) would take the converters and Qt SVG
// many seconds, even at the picture's own size: refused unread, with a log
// line.
TEST_F(Metafile, DrawingsPastTheWorkBudgetLeaveThePlaceholderWithALogLine) {
  TMetafileDrawing Many{20, 20, {}, ""};
  for (std::int32_t i = 0; i < 140000; ++i) Many.Fills.push_back({{i % 20, i % 19, i % 20 + 1, i % 19 + 1}, Red});
  test::TQtWarnings Warnings;
  const auto Refused = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / "many.wmf", test::PlaceableWmf(Many)));
  EXPECT_FALSE(Refused->Loaded);
  EXPECT_NE(Warnings.Text().find("many.wmf is not shown: its 560004 records would take more than the work budget"), std::string::npos) << Warnings.Text();
}

// Bitmaps inside metafiles: black and white checks, two by two, over the
// bottom right quarter of the halves.
TEST_F(Metafile, BitmapsInsideShowTheirPixels) {
  TMetafileDrawing Checks = Halves();
  Checks.BitmapWidth = Checks.BitmapHeight = 2;
  Checks.BitmapBox = {14, 10, 30, 20};
  const std::vector<TFile> Bitmaps = {{"checks.wmf", test::PlaceableWmf(Checks)}, {"checks.emf", test::Emf(Checks)}};
  for (const TFile& F : Bitmaps) {
    SCOPED_TRACE(F.Name);
    const auto P = TPDFImage::CreateImage(0, 0, WriteBytes(Folder / F.Name, F.Bytes));
    ASSERT_TRUE(P->Loaded);
    for (auto [X, Y, Colour] : {std::tuple{180, 125, clBlack}, {260, 125, clWhite}, {180, 175, clWhite},
                                {260, 175, clBlack}, {70, 50, Red}, {260, 50, Blue}, {70, 150, Red}})
      EXPECT_TRUE(Near(P->Bitmap->Pixel(X, Y), Colour, 60)) << X << "," << Y << ": " << test::ColourText(P->Bitmap->Pixel(X, Y));
  }
}

// A bitmap inside a metafile counts against the ceiling at four bytes a
// pixel, as the converters unpack it: one bit a pixel in the file is a 32nd
// of that. A damaged header's size counts too, whatever its header size.
TEST_F(Metafile, ABitmapInsideCountsAgainstTheCeiling) {
  TMetafilePicture Picture;
  constexpr std::int64_t Ceiling = std::int64_t(4) << 20;
  TMetafileDrawing Small = Halves(), Large = Halves();
  Small.BitmapBox = Large.BitmapBox = {0, 0, 10, 10};
  Small.BitmapWidth = Small.BitmapHeight = 20;
  Large.BitmapWidth = 1100;
  Large.BitmapHeight = 1000;
  EXPECT_TRUE(RenderMetafile(test::Emf(Small), Ceiling, Picture));
  EXPECT_TRUE(RenderMetafile(test::PlaceableWmf(Small), Ceiling, Picture));
  EXPECT_FALSE(RenderMetafile(test::Emf(Large), Ceiling, Picture));
  EXPECT_FALSE(RenderMetafile(test::PlaceableWmf(Large), Ceiling, Picture));
  // The stretched bitmap's header starts 28 bytes into the WMF record: no
  // header size, and a width of 201326592.
  const std::string Wmf = test::PlaceableWmf(Small);
  const std::size_t Header = Wmf.find(std::string("\x43\x0F", 2)) - 4 + 28;
  EXPECT_FALSE(RenderMetafile(Patched32(Patched32(Wmf, Header, 0), Header + 4, 0x0C000000), Ceiling, Picture));
}

// LibreOffice turns an SVG of a red left half and a blue right half, 2 by 1
// inches, into a WMF and an EMF; both load with their colours. The files it
// made once are kept in the tests' data, and where LibreOffice is installed
// it makes them anew too.
TEST_F(Metafile, DrawingsFromLibreOfficeLoad) {
  const std::string Kept = std::string(ORNIVEL_SOURCE_DIR) + "/tests/platform/data/libreoffice_halves.";
  std::vector<std::string> Drawings = {Kept + "wmf", Kept + "emf"};
  std::string Office;
  for (const char* Name : {"libreoffice", "soffice"})
    if (Office.empty() && std::system((std::string("command -v ") + Name + " >/dev/null 2>&1").c_str()) == 0)
      Office = Name;
  if (!Office.empty()) {
    WriteBytes(Folder / "drawing.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"1in\" viewBox=\"0 0 200 100\">"
               "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
               "<rect x=\"100\" y=\"0\" width=\"100\" height=\"100\" fill=\"#0000ff\"/></svg>\n");
    for (const char* Format : {"wmf", "emf"}) {
      // Its home, settings and caches are the test's too, not the user's.
      const std::string Home = Folder.Path() + "home";
      const std::string Command = "HOME=" + Home + " XDG_CONFIG_HOME=" + Home + "/.config XDG_CACHE_HOME=" + Home +
                                  "/.cache XDG_DATA_HOME=" + Home + "/.local/share " + Office +
                                  " --headless -env:UserInstallation=file://" + Folder.Path() + "profile" +
                                  " --convert-to " + Format + " --outdir " + Folder.Path() + " " + Folder.Path() +
                                  "drawing.svg >/dev/null 2>&1";
      ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
      Drawings.push_back(Folder / (std::string("drawing.") + Format));
    }
  }
  for (const std::string& Drawing : Drawings) {
    SCOPED_TRACE(Drawing);
    const auto P = TPDFImage::CreateImage(0, 0, Drawing);
    ASSERT_TRUE(P->Loaded);
    // LibreOffice's own idea of the size: near 2 by 1 inches.
    std::int32_t Width = 0, Height = 0;
    ASSERT_TRUE(MetafileSize(ReadFileToString(P->FileName()), Width, Height));
    const std::int32_t W = P->Bitmap->Width(), H = P->Bitmap->Height();
    EXPECT_EQ(W, 10 * Width);
    EXPECT_EQ(H, 10 * Height);
    EXPECT_NEAR(Width, 192, 20);
    EXPECT_NEAR(Height, 96, 20);
    EXPECT_TRUE(Near(P->Bitmap->Pixel(W / 4, H / 2), Red)) << test::ColourText(P->Bitmap->Pixel(W / 4, H / 2));
    EXPECT_TRUE(Near(P->Bitmap->Pixel(3 * W / 4, H / 2), Blue)) << test::ColourText(P->Bitmap->Pixel(3 * W / 4, H / 2));
  }
}

}  // namespace
}  // namespace ornivel
