/*
 * Runs whole exports through test::ExportFixture and checks the PDF the writer W produces. It
 * covers object numbering and xref offsets, the catalogue, plain and Flate-compressed page
 * streams, master pages, extra objects and link annotations, and outline trees. It also covers
 * section events, the ceilings on exported objects and text, and how text strings are escaped and
 * encoded. The test helpers split a PDF into object texts, read streams and info entries, and have
 * external readers accept and render pages so pixel colours can be checked. TProbe is a slide
 * object whose content and extra objects a test sets directly, and TOutlineWalk rebuilds the
 * outline from the objects' links. Numbering follows the layout the tests assert: info 1,
 * catalogue 2, page tree 3, then a page object and content stream per exported page from 4, then
 * the 14 fonts and further shadings and extra objects.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "annotation.h"
#include "constants.h"
#include "errors.h"
#include "export_fixture.h"
#include "gradient.h"
#include "number_format.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "pdf_writer.h"
#include "rectangle.h"
#include "svg_writer.h"
#include "text.h"
#include "zlib2.h"

namespace ornivel {
namespace {

using test::NumberAfter;
using test::ObjectTexts;
using test::ReadersAccept;
using test::RenderPage;
using test::StreamOf;
using test::XrefPointsAtObjects;

// A slide object with given page content and extra objects. Its "Annot"
// entries are the annotations it lists on every page, numbered as the
// writer numbered them.
class TProbe : public TPDFNormalised {
 public:
  TProbe() : TPDFNormalised(0, 0, 10, 10) {}
  std::string Content;
  TPDFResources Extra;
  bool OpenText = false;  // leaves a text object open
  bool Fail = false;      // throws from GetPDF, after opening a text object
  std::int32_t First = 0;

  // With OpenText or Fail set, the probe opens a text object and shows "x", leaving it open;
  // otherwise it asks the canvas to end any open text object first. Fail then throws after the
  // text object was opened, so a failed export leaves the writer's InTextObject set.
  std::string GetPDF(TOrnivelCanvas& Canvas) override {
    std::string S = OpenText || Fail ? Canvas.BeginText() + "/F0 12 Tf (x) Tj " : Canvas.EndText();
    if (Fail) throw EConvertError("probe failed");
    return S + Content;
  }
  // Records the first object number the writer assigns to this probe, which GetPageAnnots needs to
  // number its annotations.
  TPDFResources GetPDFResources(std::int32_t FirstNumber) override {
    First = FirstNumber;
    return Extra;
  }
  // Lists the Extra entries named "Annot", numbered First + index, which matches the writer
  // numbering a probe's extras consecutively in list order; the page argument is ignored, so they
  // are listed for every page.
  TPDFSelection GetPageAnnots(std::int32_t) override {
    TPDFSelection Numbers;
    for (std::size_t k = 0; k < Extra.size(); ++k)
      if (Extra[k].Name == "Annot") Numbers.push_back(First + std::int32_t(k));
    return Numbers;
  }
};

// A link annotation resource named "Annot" with the given rectangle, which TProbe reports as a
// page annotation.
TPDFResource Annot(const std::string& Rect) {
  return {"Annot", "<</Type /Annot /Subtype /Link\n/Border [0 0 0] /H /O\n/Rect [" + Rect + "]\n>>", false};
}

class PDFWriter : public test::ExportFixture {
 protected:
  // Both switched off, so the catalogue carries no page mode or outline unless a test turns them
  // on.
  void SetUp() override {
    ExportFixture::SetUp();
    W.FullScreen = false;
    W.ShowOutlines = false;
  }

  // Adds a probe to the current page; the writer takes ownership, and the reference is for setting
  // the probe's fields afterwards.
  TProbe& Probe() { return static_cast<TProbe&>(W.Add(std::make_unique<TProbe>())); }

  // The PDF with the creation date replaced by zeros, after checking it.
  static std::string WithoutDate(std::string PDF) {
    // The creation date changes between runs, so it is matched as 14 digits and zeroed before
    // comparing to the golden file.
    static const std::regex Date("/CreationDate \\(D:[0-9]{14}\\)");
    EXPECT_TRUE(std::regex_search(PDF, Date));
    return std::regex_replace(PDF, Date, "/CreationDate (D:00000000000000)");
  }

  // Both exports end in EExportError saying Says, before any section
  // starts, the SVG's output emptied.
  void ExpectBothRefused(const std::string& Says) {
    // Runs the PDF export, then the SVG one into an output holding old text, counting
    // section-start events. Each run must throw EExportError containing Says, and a run that
    // returns is a failure. The handler is removed afterwards so later exports in the test are not
    // counted.
    int Events = 0;
    W.OnWritingSection = [&](TOrnivelCanvas&, TPDFSection, std::int32_t) { ++Events; };
    for (const bool PDF : {true, false}) {
      TSVGOutput Out;
      Out.Text = "left from before";
      try {
        if (PDF)
          W.GeneratePDF();
        else
          W.GenerateSVG(Out);
        ADD_FAILURE() << (PDF ? "the PDF" : "the SVG") << " was written";
      } catch (const EExportError& E) {
        EXPECT_NE(std::string(E.what()).find(Says), std::string::npos) << E.what();
      }
      if (!PDF) {
        EXPECT_TRUE(Out.Text.empty());
      }
    }
    EXPECT_EQ(Events, 0);
    W.OnWritingSection = nullptr;
  }

  // The content stream of exported page i (from 0), inflated when needed.
  std::string Content(const std::string& PDF, std::int32_t i) {
    // Object 5 + 2i: pages start at object 4, and each exported page takes a page object followed
    // by its content stream.
    const std::string Obj = ObjectTexts(PDF)[5 + 2 * i];
    const std::string S = StreamOf(Obj);
    if (Obj.find("/FlateDecode") == std::string::npos) return S;
    return test::Inflate(S);
  }
};

// The smallest document: one white page, nothing on it.
TEST_F(PDFWriter, MinimalDocumentIsTheGoldenFile) {
  std::ifstream In(std::string(ORNIVEL_SOURCE_DIR) + "/tests/engine/data/minimal.pdf", std::ios::binary);
  const std::string Golden((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(Golden.empty());
  const std::string PDF = W.GeneratePDF();
  EXPECT_EQ(WithoutDate(PDF), Golden);
  // The page stream sets round caps and joins, then fills the whole 432 × 324 page with the white
  // background; the rendered size of 432 × 324 shows one pixel per unit.
  EXPECT_EQ(Content(PDF, 0), "1 J\n1 j\n1 1 1 rg\n0 0 432 324 re F\n");
  EXPECT_TRUE(XrefPointsAtObjects(PDF));
  EXPECT_TRUE(ReadersAccept(PDF));
  const test::TRenderedPage P = RenderPage(PDF);
  EXPECT_EQ(P.Width, 432);
  EXPECT_EQ(P.Height, 324);
  EXPECT_TRUE(P.Near(200, 150, clWhite));
}

// Each point is sampled with a tolerance of 12 in both the plain and the compressed export. The
// shadow, offset by 10 from the box at 20–80 × 200–260, lies under (85, 265) where the box does
// not.
TEST_F(PDFWriter, RectanglesAndGradientsShowTheirColours) {
  DocumentInfo.Background = RGB(200, 220, 240);
  Box(10, 10, 110, 60, RGB(0, 0, 255));
  Box(150, 10, 350, 60, clWhite).SetGradient(Horizontal(RGB(0, 255, 0), RGB(0, 0, 255)));
  auto& Round = Box(150, 100, 250, 200, clWhite);
  auto G = Horizontal(RGB(255, 0, 0), RGB(0, 0, 255), gkRadial);
  G->Start.X = 0.5;
  G->End.X = 0.5;
  G->End.Radius = 0.5;
  Round.SetGradient(std::move(G));
  auto& Shadowed = Box(20, 200, 80, 260, RGB(255, 255, 0));
  Shadowed.Shadow = true;
  Shadowed.ShadowColour = RGB(64, 64, 64);
  Shadowed.ShadowX = 10;
  Shadowed.ShadowY = 10;

  for (bool Compressed : {false, true}) {
    SCOPED_TRACE(Compressed ? "compressed" : "plain");
    W.Compressed = Compressed;
    const std::string PDF = W.GeneratePDF();
    ASSERT_TRUE(ReadersAccept(PDF));
    EXPECT_TRUE(XrefPointsAtObjects(PDF));
    const test::TRenderedPage P = RenderPage(PDF);
    const std::tuple<int, int, TColor> Expected[] = {
        {400, 300, RGB(200, 220, 240)},  // background
        {60, 35, RGB(0, 0, 255)},        // plain box
        {152, 35, RGB(0, 255, 0)},       // axial gradient, left end
        {348, 35, RGB(0, 0, 255)},       // right end
        {200, 150, RGB(255, 0, 0)},      // radial gradient, centre
        {50, 230, RGB(255, 255, 0)},     // box over its shadow
        {85, 265, RGB(64, 64, 64)},      // shadow
    };
    for (auto [X, Y, C] : Expected)
      EXPECT_TRUE(P.Near(X, Y, C, 12)) << X << "," << Y << " is " << test::ColourText(P.Pixel(X, Y)) << " not "
                                       << test::ColourText(C);
  }
}

// A box's gradient keeps to the box in both readers: the pixels beside
// each edge show the page, those inside along it the gradient.
TEST_F(PDFWriter, GradientsKeepToTheirBoxes) {
  const struct {
    const char* Name;
    std::int32_t Kind;
    std::vector<std::uint8_t> Dashes;  // the clip is drawn as four lines then
  } Cases[] = {{"axial", gkAxial, {}}, {"radial", gkRadial, {}}, {"axial, dashed box", gkAxial, {4}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The previous case's box is removed first, so one box is exported per case.
    if (!W.Pages[0].Objects.empty()) W.RemoveObject(0, 0);
    auto G = Horizontal(RGB(0, 0, 255), RGB(0, 0, 160), C.Kind);
    // The radial case centres both circles and reaches a radius of the full width, so the gradient
    // covers the box's corners.
    if (C.Kind == gkRadial) {  // circles around the middle, reaching past the corners
      G->Start.X = G->End.X = 0.5;
      G->End.Radius = 1;
    }
    // Extending both ends makes the gradient paint past them, so anything beyond the box would
    // show if it were not clipped.
    G->Start.Extend = G->End.Extend = true;
    auto& B = Box(100, 100, 200, 150, clWhite);
    B.DashPattern = C.Dashes;
    B.SetGradient(std::move(G));
    const std::string PDF = W.GeneratePDF();
    ASSERT_TRUE(ReadersAccept(PDF));
    for (const test::TPageReader Reader : {test::TPageReader::Poppler, test::TPageReader::MuPDF}) {
      SCOPED_TRACE(Reader == test::TPageReader::Poppler ? "pdftoppm" : "mutool");
      const test::TRenderedPage P = RenderPage(PDF, 1, Reader);
      // Along runs 0–49 down the left and right edges and over the first 50 units of the top and
      // bottom. Pixels just outside must be white, and those just inside must have no red, since
      // both gradient colours are blue.
      for (std::int32_t Along = 0; Along < 50; ++Along) {
        const std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> Edges[] = {
            {99, 100 + Along, 100, 100 + Along},   // left: outside, inside
            {200, 100 + Along, 199, 100 + Along},  // right
            {100 + Along, 99, 100 + Along, 100},   // top
            {100 + Along, 150, 100 + Along, 149},  // bottom
        };
        for (const auto& [OX, OY, IX, IY] : Edges) {
          EXPECT_TRUE(P.Near(OX, OY, clWhite)) << OX << "," << OY << " is " << test::ColourText(P.Pixel(OX, OY));
          EXPECT_EQ(RedOf(P.Pixel(IX, IY)), 0) << IX << "," << IY << " is " << test::ColourText(P.Pixel(IX, IY));
        }
      }
    }
  }
}

// The background gradient is written before the fonts as object 6, its axis across the page's
// vertical middle (324 / 2 = 162) from x 0 to 432. The box's gradient follows the fonts as 21.
// Both are named by object number in the page tree's /Shading resources, and the page stream
// begins by painting /Shading6 between q and Q.
TEST_F(PDFWriter, GradientBackgroundIsTheFirstShading) {
  auto G = Horizontal(RGB(255, 0, 0), RGB(255, 255, 0));
  DocumentInfo.UseGradient = true;
  DocumentInfo.BackgroundGradient = G.get();
  Box(100, 100, 200, 200, clWhite).SetGradient(Horizontal(RGB(0, 255, 0), RGB(0, 0, 255)));
  const std::string PDF = W.GeneratePDF();
  // One page: 1 ... 5, the background shading 6, fonts 7 ... 20, the box's 21.
  auto Objects = ObjectTexts(PDF);
  EXPECT_NE(Objects[6].find("/ShadingType 2"), std::string::npos);
  EXPECT_NE(Objects[6].find("/Coords [0 162 432 162]"), std::string::npos) << Objects[6];
  EXPECT_NE(Objects[21].find("/C0 [0 1 0]"), std::string::npos);
  EXPECT_NE(Objects[3].find("/Shading <</Shading6 6 0 R /Shading21 21 0 R >>\n"), std::string::npos);
  EXPECT_EQ(Content(PDF, 0).rfind("1 J\n1 j\n0 0 432 324 re q /Shading6 sh Q n\n", 0), 0u);
  ASSERT_TRUE(ReadersAccept(PDF));
  const test::TRenderedPage P = RenderPage(PDF);
  EXPECT_TRUE(P.Near(2, 10, RGB(255, 0, 0), 12));
  EXPECT_TRUE(P.Near(429, 10, RGB(255, 255, 0), 12));
  EXPECT_TRUE(P.Near(102, 150, RGB(0, 255, 0), 12));
}

// NewPage(true, true) starts a master, which is not exported: four pages give page objects 4, 6
// and 8, and 3 × 2 + 3 + 14 objects in all. The master's box is written into the second exported
// page before that page's own box, with y flipped (324 − 50 = 274), and its deleted box is not
// written at all. The first page and the page added with NewPage(false) do not get the master's
// content.
TEST_F(PDFWriter, MasterPageIsDrawnFirstOnThePagesThatUseIt) {
  Box(200, 200, 300, 300, RGB(0, 0, 255));  // page 0, before any master
  NewPage(true, true);
  Box(0, 0, 50, 50, RGB(255, 0, 0));
  Box(20, 20, 30, 30, RGB(0, 255, 0)).Deleted = true;
  NewPage(true);
  Box(25, 25, 100, 100, RGB(0, 0, 255));
  NewPage(false);
  Box(100, 100, 150, 150, RGB(0, 255, 0));
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  ASSERT_TRUE(XrefPointsAtObjects(PDF));
  auto Objects = ObjectTexts(PDF);
  EXPECT_NE(Objects[3].find("/Kids [4 0 R 6 0 R 8 0 R ] /Count 3\n"), std::string::npos);
  EXPECT_EQ(Objects.size(), 3 * 2 + 3 + 14u);
  const std::string Master = "0 274 50 50 re F\n";
  const std::string Own = "25 224 75 75 re F\n";
  const std::string Using = Content(PDF, 1);
  ASSERT_NE(Using.find(Master), std::string::npos);
  EXPECT_LT(Using.find(Master), Using.find(Own));
  EXPECT_EQ(Using.find("20 294"), std::string::npos);  // the deleted object
  EXPECT_EQ(Content(PDF, 0).find(Master), std::string::npos);
  EXPECT_EQ(Content(PDF, 2).find(Master), std::string::npos);
  // RenderPage counts pages from 1, so page 2 is the one using the master: its red master box
  // shows at (10,10) and its own blue box at (40,40).
  const test::TRenderedPage P = RenderPage(PDF, 2);
  EXPECT_TRUE(P.Near(10, 10, RGB(255, 0, 0)));
  EXPECT_TRUE(P.Near(40, 40, RGB(0, 0, 255)));
  EXPECT_TRUE(RenderPage(PDF, 3).Near(10, 10, clWhite));
}

// The extras follow the 14 fonts in page order: the first probe's annotation 22 and form 23, the
// master's annotation 24, then the last page's own annotation 25. The form is named by number in
// the shared resources, while annotations go only into each page's /Annots.
TEST_F(PDFWriter, ExtraObjectsAreNumberedFiledAndListed) {
  TProbe& A = Probe();
  A.Extra = {Annot("0 0 10 10"), {"XObject", "<</Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0>> stream\n\nendstream", true}};
  NewPage(true, true);
  Probe().Extra = {Annot("20 20 30 30")};
  NewPage(true);
  Probe().Extra = {Annot("40 40 50 50")};
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  // Two exported pages: 1 ... 7, fonts 8 ... 21, then 22, 23, 24, 25.
  auto Objects = ObjectTexts(PDF);
  EXPECT_EQ(A.First, 22);
  EXPECT_NE(Objects[3].find("/XObject <</XObject23 23 0 R >>\n"), std::string::npos);
  EXPECT_EQ(Objects[3].find("/Annot"), std::string::npos);
  // Objects[4] is the first page object, whose last entry is its single annotation.
  EXPECT_NE(Objects[4].find("/Annots [22 0 R ]\n>> endobj"), std::string::npos) << Objects[4];
  // The page's own annotations, then its master's.
  EXPECT_NE(Objects[6].find("/Annots [25 0 R 24 0 R ]\n"), std::string::npos) << Objects[6];
  // GetPageAttributes takes a page index that counts masters. Index 1, the master, lists only its
  // own annotation, and indices outside the pages give an empty string.
  EXPECT_EQ(W.GetPageAttributes(1), "/Annots [24 0 R ]\n");
  EXPECT_EQ(W.GetPageAttributes(-1), "");
  EXPECT_EQ(W.GetPageAttributes(3), "");
}

// The page object ends with a line feed before ">> endobj". /Length counts the stream bytes after
// ">> stream\n" (10 characters) up to, but not including, the line feed before "endstream". This
// holds in both forms, with the Flate filter named only when compressed.
TEST_F(PDFWriter, PageObjectEndsWithOneLineFeedAndLengthLeavesOutTheLastOne) {
  Probe().Content = "0 0 1 1 re f\n";
  for (bool Compressed : {false, true}) {
    W.Compressed = Compressed;
    const std::string PDF = W.GeneratePDF();
    EXPECT_NE(PDF.find("\n>> endobj\n5 0 obj <<"), std::string::npos);
    const std::string Obj = ObjectTexts(PDF)[5];
    const std::int64_t Length = NumberAfter(Obj, "/Length");
    const std::size_t Start = Obj.find(">> stream\n") + 10;
    EXPECT_EQ(Obj.substr(Start + std::size_t(Length)), "\nendstream endobj");
    EXPECT_EQ(Obj.find("/Filter /FlateDecode ") != std::string::npos, Compressed);
  }
}

// Three pages of five boxes each are exported plain and then compressed; each compressed content
// stream must inflate to exactly the plain one.
TEST_F(PDFWriter, CompressedStreamsInflateToThePlainOnes) {
  DocumentInfo.Background = RGB(10, 20, 30);
  for (int p = 0; p < 3; ++p) {
    if (p) NewPage();
    for (int i = 0; i < 5; ++i) Box(10 * i, 10 * p, 10 * i + 40, 10 * p + 30, RGB(40 * i, 80, 0));
  }
  const std::string Plain = W.GeneratePDF();
  W.Compressed = true;
  const std::string Packed = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(Packed));
  ASSERT_TRUE(XrefPointsAtObjects(Packed));
  auto P = ObjectTexts(Plain), Z = ObjectTexts(Packed);
  for (int i = 0; i < 3; ++i) {
    const std::string S = StreamOf(P[5 + 2 * i]), C = StreamOf(Z[5 + 2 * i]);
    EXPECT_EQ(test::Inflate(C), S);
  }
}

// Objects and xref offsets for a document with everything in it: masters,
// extra objects, a gradient background and an outline, plain and compressed.
TEST_F(PDFWriter, XrefOffsetsPointAtTheirObjects) {
  auto G = Horizontal(RGB(255, 0, 0), RGB(255, 255, 0));
  DocumentInfo.UseGradient = true;
  DocumentInfo.BackgroundGradient = G.get();
  // The title holds parentheses, a backslash and a byte above 0x7F, all of which lengthen its
  // encoded form, so the offsets of later objects depend on that encoding being counted.
  DocumentInfo.Title = "Deck (draft) \\ \x80";
  W.ShowOutlines = true;
  W.FullScreen = true;
  Box(0, 0, 40, 40, RGB(0, 0, 255)).SetGradient(Horizontal(RGB(0, 0, 0), clWhite));
  NewPage(true, true);
  Probe().Extra = {Annot("0 0 5 5")};
  NewPage();
  W.Pages[2].MajorOutline = "Part two";
  for (bool Compressed : {false, true}) {
    W.Compressed = Compressed;
    const std::string PDF = W.GeneratePDF();
    EXPECT_TRUE(XrefPointsAtObjects(PDF));
    EXPECT_TRUE(ReadersAccept(PDF));
    // The file must end with "%%EOF" and nothing after it.
    EXPECT_EQ(PDF.substr(PDF.size() - 5), "%%EOF");
  }
}

// AddXref keeps entries sorted by object number and inserts a repeated number ahead of the earlier
// entry with it, so 3/31 comes before 3/30. WriteXref then covers numbers 0 to the highest. Object
// 0 and every missing number are written as free entries with generation 65535, and each present
// one with its 10-digit offset; an empty table gives only entry 0.
TEST_F(PDFWriter, XrefTableIsSortedAndFillsGaps) {
  TXrefTable X;
  TOrnivelCanvas::AddXref(X, 3, 30);
  TOrnivelCanvas::AddXref(X, 1, 10);
  TOrnivelCanvas::AddXref(X, 5, 50);
  TOrnivelCanvas::AddXref(X, 3, 31);
  EXPECT_EQ(X, (TXrefTable{{1, 10}, {3, 31}, {3, 30}, {5, 50}}));
  X = {{1, 10}, {3, 30}};
  EXPECT_EQ(TOrnivelCanvas::WriteXref(X),
            "xref\n0 4\n0000000000 65535 f \n0000000010 00000 n \n0000000000 65535 f \n0000000030 00000 n \n");
  EXPECT_EQ(TOrnivelCanvas::WriteXref({}), "xref\n0 1\n0000000000 65535 f \n");
}

// /Outlines appears only when ShowOutlines is on and a page has an outline entry; the last case,
// whose entry is empty, gets none. The outline root is object 20, after five objects for the
// single page and fonts 6 to 19. Full screen takes the single /PageMode over /UseOutlines.
TEST_F(PDFWriter, CatalogueNamesOutlinesAndPageMode) {
  struct TCase {
    bool FullScreen, ShowOutlines;
    std::string Outline;
    std::string Catalogue;
  };
  const TCase Cases[] = {
      {false, false, "New Slide", "2 0 obj <</Type /Catalog /Pages 3 0 R >> endobj"},
      {true, false, "New Slide", "2 0 obj <</Type /Catalog /Pages 3 0 R /PageMode /FullScreen >> endobj"},
      {false, true, "New Slide",
       "2 0 obj <</Type /Catalog /Pages 3 0 R /Outlines 20 0 R /PageMode /UseOutlines >> endobj"},
      {true, true, "New Slide", "2 0 obj <</Type /Catalog /Pages 3 0 R /Outlines 20 0 R /PageMode /FullScreen >> endobj"},
      {false, true, "", "2 0 obj <</Type /Catalog /Pages 3 0 R >> endobj"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Catalogue);
    W.FullScreen = C.FullScreen;
    W.ShowOutlines = C.ShowOutlines;
    W.Pages[0].MinorOutline = C.Outline;
    const std::string PDF = W.GeneratePDF();
    EXPECT_EQ(ObjectTexts(PDF)[2], C.Catalogue);
    EXPECT_TRUE(ReadersAccept(PDF));
  }
}

// The outline as the objects' links give it: (level, title, page object)
// per entry, walking /First and /Next from the root and checking /Parent,
// /Prev, /Last and /Count on the way.
class TOutlineWalk {
 public:
  // NumberAfter gives −1 for a missing key, so a document without /Outlines leaves Entries empty;
  // otherwise the root's /Count must equal the number of items in the whole tree.
  explicit TOutlineWalk(const std::string& PDF) : Objects(ObjectTexts(PDF)) {
    const std::int64_t Root = NumberAfter(Objects[2], "/Outlines");
    if (Root < 0) return;
    const std::int64_t Total = Walk(Root, 0);
    EXPECT_EQ(NumberAfter(Objects[std::int32_t(Root)], "/Count"), Total);
  }
  std::vector<std::tuple<int, std::string, std::int64_t>> Entries;

 private:
  // Walks Node's children from /First along /Next, checking each child's /Parent, /Prev and
  // destination, recording (level, title, page object) and recursing; it returns the number of
  // descendants. A child with no descendants must have no /Count, read as −1, and the node's /Last
  // must be the final child visited.
  std::int64_t Walk(std::int64_t Node, int Level) {
    const std::string& N = Objects[std::int32_t(Node)];
    std::int64_t Child = NumberAfter(N, "/First"), Previous = -1, Descendants = 0;
    while (Child >= 0) {
      const std::string& C = Objects[std::int32_t(Child)];
      EXPECT_EQ(NumberAfter(C, "/Parent"), Node) << C;
      EXPECT_EQ(NumberAfter(C, "/Prev"), Previous) << C;
      const std::size_t T = C.find("/Title (");
      const std::size_t Dest = C.find(" 0 R /XYZ ");
      // The 7 skips "/Dest [" to reach the page object number, which ends where " 0 R /XYZ "
      // starts.
      const std::size_t Page = C.find("/Dest [") + 7;
      Entries.emplace_back(Level, C.substr(T + 8, C.find(")\n", T) - T - 8), std::stoll(C.substr(Page, Dest - Page)));
      // Every destination points at the page's top-left corner, y 324, with zoom 0.
      EXPECT_EQ(C.substr(Dest, C.find("]\n", Dest) - Dest), " 0 R /XYZ 0 324 0");
      const std::int64_t Below = Walk(Child, Level + 1);
      EXPECT_EQ(NumberAfter(C, "/Count"), Below ? Below : -1) << C;
      Descendants += 1 + Below;
      Previous = Child;
      Child = NumberAfter(C, "/Next");
    }
    EXPECT_EQ(NumberAfter(N, "/Last"), Previous) << N;
    return Descendants;
  }
  // Object texts keyed by object number.
  std::map<std::int32_t, std::string> Objects;
};

// Exported pages are objects 4, 6, 8 and 10 in turn, and master pages take no number and add no
// items. A major entry is a top-level item, and the minor entries that follow, on that page or
// later ones, nest under it. A minor entry before any major is nested under the document title.
TEST_F(PDFWriter, OutlineTreesFollowTheMajorAndMinorEntries) {
  struct TPageSpec {
    bool IsMaster;
    std::string Major, Minor;
  };
  using TEntry = std::tuple<int, std::string, std::int64_t>;
  struct TCase {
    std::string Name;
    std::vector<TPageSpec> Pages;
    std::vector<TEntry> Outline;
  };
  const TCase Cases[] = {
      {"minor entries only", {{false, "", "A"}, {false, "", "B"}}, {{0, "Deck", 4}, {1, "A", 4}, {1, "B", 6}}},
      {"majors with minors",
       {{false, "One", "a"}, {false, "", "b"}, {false, "Two", ""}, {false, "Three", "c"}},
       {{0, "One", 4}, {1, "a", 4}, {1, "b", 6}, {0, "Two", 8}, {0, "Three", 10}, {1, "c", 10}}},
      {"master pages are skipped",
       {{true, "M", "m"}, {false, "One", ""}, {true, "", "m"}, {false, "", "x"}},
       {{0, "One", 4}, {1, "x", 6}}},
      {"majors only", {{false, "One", ""}, {false, "Two", ""}}, {{0, "One", 4}, {0, "Two", 6}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    W.Clear();
    DocumentInfo.Title = "Deck";
    W.ShowOutlines = true;
    W.SetPageCount(std::int32_t(C.Pages.size()));
    for (std::size_t p = 0; p < C.Pages.size(); ++p) {
      W.Pages[p].IsMaster = C.Pages[p].IsMaster;
      W.Pages[p].MajorOutline = C.Pages[p].Major;
      W.Pages[p].MinorOutline = C.Pages[p].Minor;
    }
    const std::string PDF = W.GeneratePDF();
    EXPECT_TRUE(XrefPointsAtObjects(PDF));
    EXPECT_TRUE(ReadersAccept(PDF));
    EXPECT_EQ(TOutlineWalk(PDF).Entries, C.Outline);
    // The same levels and titles must also come out of test::OutlineEntries.
    std::vector<std::pair<int, std::string>> Read;
    for (const auto& [Level, Title, Page] : C.Outline) Read.emplace_back(Level, Title);
    EXPECT_EQ(test::OutlineEntries(PDF), Read);
  }
}

// AddOutlineItem keeps the outline well formed. If the first item is deeper than level 0, a
// document-title item at level 0 is put first. Each item is at most one level deeper than the one
// before, so {0, 1, 5} is stored as {0, 1, 2}, and {2} as the title at 0 and then 1. The last item
// keeps the page passed in.
TEST_F(PDFWriter, OutlineItemsStartAtTheTopAndClimbOneLevelAtATime) {
  struct TCase {
    std::vector<int> Levels;
    std::vector<int> Stored;
  };
  const TCase Cases[] = {
      {{1}, {0, 1}},       {{2}, {0, 1}},          {{0, 2}, {0, 1}},
      {{0, 1, 2, 1}, {0, 1, 2, 1}}, {{0, 1, 5}, {0, 1, 2}}, {{0, 0, 2}, {0, 0, 1}},
  };
  for (const TCase& C : Cases) {
    DocumentInfo.Title = "Deck";
    TOutline O;
    for (int L : C.Levels) TOrnivelCanvas::AddOutlineItem(O, L, 3, "t");
    std::vector<int> Stored;
    for (const TOutlineItem& I : O) Stored.push_back(I.Level);
    EXPECT_EQ(Stored, C.Stored);
    if (C.Levels.front() > 0) {
      EXPECT_EQ(O.front().Title, "Deck");
    }
    EXPECT_EQ(O.back().Page, 3);
  }
  // Page 255 is the largest an item takes; 256 raises ERangeError.
  TOutline O;
  TOrnivelCanvas::AddOutlineItem(O, 0, 255, "last");
  EXPECT_THROW(TOrnivelCanvas::AddOutlineItem(O, 0, 256, "beyond"), ERangeError);
}

// With an empty title, the first export writes an empty /Title in the info object yet heads the
// outline with "Slideshow". It also stores that name in DocumentInfo.Title, so the next export's
// info object carries it.
TEST_F(PDFWriter, EmptyTitleBecomesSlideshowForTheOutlineOnly) {
  W.ShowOutlines = true;  // the page's minor entry "New Slide" comes first
  const std::string First = W.GeneratePDF();
  EXPECT_NE(ObjectTexts(First)[1].find("/Title ()\n"), std::string::npos);
  EXPECT_EQ(test::OutlineEntries(First), (std::vector<std::pair<int, std::string>>{{0, "Slideshow"}, {1, "New Slide"}}));
  EXPECT_EQ(DocumentInfo.Title, "Slideshow");
  EXPECT_NE(ObjectTexts(W.GeneratePDF())[1].find("/Title (Slideshow)\n"), std::string::npos);
}

// Each event is (finished, section, number). Sections start in the order header, resources, pages,
// outline, xref, trailer; fonts 0 to 4 and resource objects 22 and 23 are reported as they start.
// A page's finish is reported only for pages 0 and 2, the pages recorded in PagesWritten. After
// the export the current page is back at 1.
TEST_F(PDFWriter, SectionEventsComeInTheirOrder) {
  using enum TPDFSection;
  MakeReportDocument();
  W.ShowOutlines = true;

  // Two exported pages: fonts 8 ... 21, the shading 22.
  const std::vector<test::TSectionEvent> Expected = {
      {false, psHeader, 0},   {true, psHeader, 0},    {false, psResource, 0}, {false, psFont, 0},
      {false, psFont, 1},     {false, psFont, 2},     {false, psFont, 3},     {false, psFont, 4},
      {false, psResource, 22}, {false, psResource, 23}, {false, psResource, 23}, {false, psResource, 23},
      {true, psResource, 0},  {false, psPage, 0},     {true, psPage, 0},      {false, psPage, 1},
      {false, psPage, 2},     {true, psPage, 2},      {false, psOutline, 0},  {true, psOutline, 0},
      {false, psOutline, 1},  {false, psOutline, 2},  {true, psOutline, 2},   {false, psXref, 0},
      {true, psXref, 0},      {false, psTrailer, 0},  {true, psTrailer, 0},
  };
  RecordSections();
  W.GeneratePDF();
  EXPECT_EQ(Seen, Expected);
  EXPECT_EQ(Processed, int(Expected.size()));
  EXPECT_EQ(PagesWritten, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(W.Page, 1);  // restored

  // Messages are processed only after reports that have a handler.
  W.OnWritingSection = nullptr;
  // Without OnWritingSection eight events remain, matching the eight finished entries above, and
  // each is still followed by processing messages; with both handlers removed no messages are
  // processed.
  Processed = 0;
  Seen.clear();
  W.GeneratePDF();
  EXPECT_EQ(Processed, int(Seen.size()));
  EXPECT_EQ(Seen.size(), 8u);
  W.OnWriteSection = nullptr;
  Processed = 0;
  W.GeneratePDF();
  EXPECT_EQ(Processed, 0);
}

// A probe that throws after opening a text object ends the export with EConvertError, restores the
// current page to 0 and leaves InTextObject set. The next export has probes on two pages that
// leave text open. It still writes each page's text and ends each page's content with "ET ".
TEST_F(PDFWriter, FailedExportLeavesNoTextObjectBehind) {
  TProbe& P = Probe();
  P.Fail = true;
  W.Page = 0;
  EXPECT_THROW(W.GeneratePDF(), EConvertError);
  EXPECT_EQ(W.Page, 0);
  EXPECT_TRUE(W.InTextObject);
  P.Fail = false;
  P.OpenText = true;
  NewPage();
  Probe().OpenText = true;
  const std::string PDF = W.GeneratePDF();
  for (int i = 0; i < 2; ++i) {
    const std::string C = Content(PDF, i);
    EXPECT_NE(C.find("BT /F0 12 Tf (x) Tj "), std::string::npos) << C;
    EXPECT_EQ(C.substr(C.size() - 3), "ET ");
  }
  EXPECT_TRUE(ReadersAccept(PDF));
}

// A document whose only page is a master is refused with EExportError before any section-start
// event, and so is one with no pages at all.
TEST_F(PDFWriter, DocumentOfMasterPagesOnlyIsRefused) {
  W.Pages[0].IsMaster = true;
  int Events = 0;
  W.OnWritingSection = [&](TOrnivelCanvas&, TPDFSection, std::int32_t) { ++Events; };
  EXPECT_THROW(W.GeneratePDF(), EExportError);
  EXPECT_EQ(Events, 0);
  W.SetPageCount(0);
  EXPECT_THROW(W.GeneratePDF(), EExportError);
}

// A master page's objects count once for each page that shows them, and
// every object with its link areas; past the ceiling both exports are
// refused before anything is written, saying how many objects they would
// write.
TEST_F(PDFWriter, ExportsWritingMoreObjectsThanTheCeilingAreRefused) {
  // Page 0 is the master and page 2 does not use it, so each master object is shown on MaxPages −
  // 2 pages; Fit is the most master objects whose showings stay within the ceiling.
  W.SetPageCount(MaxPages);
  W.Pages[0].IsMaster = true;
  W.Pages[2].UseMaster = false;
  const std::size_t Showing = std::size_t(MaxPages) - 2;  // every page but the master and page 2
  W.SetPage(0);
  const std::size_t Fit = MaxExportedObjects / Showing;
  for (std::size_t i = 0; i < Fit; ++i) W.Add(std::make_unique<TPDFRectangle>(0, 0, 10, 10));
  W.SetPage(1);
  // The linked rectangle counts twice, once for the object and once for its link area, while the
  // deleted one does not count, giving Fit × Showing + 2.
  TPDFObject& Linked = W.Add(std::make_unique<TPDFRectangle>(0, 0, 10, 10));
  Linked.AddAnnot(std::make_unique<TPDFAnnot>(0, 0, 10, 10));
  W.Add(std::make_unique<TPDFRectangle>(0, 0, 10, 10)).Deleted = true;
  EXPECT_EQ(W.ExportedObjectCount(), Fit * Showing + 2);
  ASSERT_LE(W.ExportedObjectCount(), MaxExportedObjects);

  W.SetPage(0);
  // One more master rectangle adds Showing objects and takes the count past the ceiling, which the
  // refusal message must state.
  W.Add(std::make_unique<TPDFRectangle>(0, 0, 10, 10));
  const std::size_t Count = (Fit + 1) * Showing + 2;
  ASSERT_EQ(W.ExportedObjectCount(), Count);
  ExpectBothRefused("would write " + std::to_string(Count) + " objects");
}

// The text a master page's boxes lay out counts on every page that shows
// them, coded for that page: one more byte of page title than the ceiling
// holds refuses both exports.
TEST_F(PDFWriter, ExportsLayingOutMoreTextThanTheCeilingAreRefused) {
  W.SetPageCount(MaxPages);
  W.Pages[0].IsMaster = true;
  W.SetPage(0);
  // Enough boxes show each page's title for the titles to reach the
  // ceiling, each within what one box shows of its live values.
  const std::size_t Boxes = MaxExportedText / (std::size_t(MaxPages - 1) * MaxLiveValueBytes) + 1;
  const std::size_t Showing = Boxes * (std::size_t(MaxPages) - 1);
  // The whole number of title bytes per layout that keeps the total within the ceiling, so the
  // counted size is PerTitle × Showing.
  const std::size_t PerTitle = MaxExportedText / Showing;
  for (std::size_t Box = 0; Box < Boxes; ++Box)
    W.Add(std::make_unique<TPDFText>(0, 0, 400, 300, "<#title>", TTextFont{}));
  for (TPage& P : W.Pages) P.Title = std::string(PerTitle, 'x');
  W.SetPage(3);
  EXPECT_EQ(W.ExportedTextSize(), PerTitle * Showing);
  // Each byte added to page 5's title counts once per box. Adding the remainder divided by Boxes
  // leaves the total less than Boxes bytes short of the ceiling, as the two checks after it
  // confirm; counting leaves the current page at 3.
  W.Pages[5].Title += std::string((MaxExportedText - PerTitle * Showing) / Boxes, '+');
  EXPECT_LE(W.ExportedTextSize(), MaxExportedText);
  EXPECT_GT(W.ExportedTextSize() + Boxes, MaxExportedText);
  EXPECT_EQ(W.Page, 3);

  // One more byte adds Boxes bytes and takes the total past the ceiling.
  W.Pages[5].Title += "+";
  ExpectBothRefused("lay out more than " + std::to_string(MaxExportedText) + " bytes of text");
  EXPECT_EQ(W.Page, 3);
}

// What texts write during an export comes from its room for text, which
// each export fills anew; a text that would write more than the room left
// ends the export.
TEST_F(PDFWriter, TextsWriteFromTheExportsRoomForText) {
  BuildFontTable();
  TPDFText& T = static_cast<TPDFText&>(W.Add(std::make_unique<TPDFText>(10, 10, 200, 100, "Hi", TTextFont{})));
  std::vector<std::optional<std::size_t>> Rooms;
  // Records the text room the canvas holds when each export asks for the probe's PDF or SVG
  // content.
  struct TRoomProbe : TProbe {
    std::vector<std::optional<std::size_t>>* Rooms = nullptr;
    std::string GetPDF(TOrnivelCanvas& Canvas) override {
      Rooms->push_back(Canvas.ExportTextRoom);
      return TProbe::GetPDF(Canvas);
    }
    std::string GetSVG(TOrnivelCanvas& Canvas) override {
      Rooms->push_back(Canvas.ExportTextRoom);
      return "";
    }
  };
  static_cast<TRoomProbe&>(W.Add(std::make_unique<TRoomProbe>())).Rooms = &Rooms;
  W.GeneratePDF();
  TSVGOutput Out;
  W.GenerateSVG(Out);
  // The room is filled anew for each export and, with the text "Hi" written before the probe, is
  // somewhat below the ceiling each time; outside an export it is empty.
  ASSERT_EQ(Rooms.size(), 2u);
  for (const auto& Room : Rooms) {
    ASSERT_TRUE(Room);
    EXPECT_LT(*Room, MaxExportedText);
    EXPECT_GT(*Room, MaxExportedText - 200);
  }
  EXPECT_FALSE(W.ExportTextRoom);

  // A text written directly with a room set takes its output size from the room. A room one byte
  // smaller than the PDF output makes the SVG write raise EExportError naming the ceiling.
  W.ExportTextRoom = 1000;
  const std::string S = T.GetPDF(W);
  EXPECT_EQ(*W.ExportTextRoom, 1000 - S.size());
  W.ExportTextRoom = S.size() - 1;
  try {
    T.GetSVG(W);
    ADD_FAILURE() << "the text was written";
  } catch (const EExportError& E) {
    EXPECT_NE(std::string(E.what()).find("write more than " + std::to_string(MaxExportedText) + " bytes"),
              std::string::npos)
        << E.what();
  }
}

// In PDF mode parentheses and backslashes are escaped and other bytes pass through. In XML mode
// markup characters become entities and bytes from 0x80 become numeric references: 0x80 is 8364
// and 0x85 is 8230, while 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their byte values.
TEST_F(PDFWriter, EscapeTextInBothModes) {
  const std::tuple<std::string, std::string, std::string> Cases[] = {
      {"plain", "plain", "plain"},
      {"a(b)c\\d", "a\\(b\\)c\\\\d", "a(b)c\\d"},
      {"<a href=\"x\">&'", "<a href=\"x\">&'", "&lt;a href=&quot;x&quot;&gt;&amp;&#39;"},
      {"\x80\x85\x99\x81\x8D\x8F\x90\x9D", "\x80\x85\x99\x81\x8D\x8F\x90\x9D",
       "&#8364;&#8230;&#8482;&#129;&#141;&#143;&#144;&#157;"},
      {"\xA0\xE9\xFF", "\xA0\xE9\xFF", "&#160;&#233;&#255;"},
  };
  for (const auto& [Text, PDF, XML] : Cases) {
    EXPECT_EQ(TOrnivelCanvas::EscapeText(Text, false), PDF);
    EXPECT_EQ(TOrnivelCanvas::EscapeText(Text, true), XML);
  }
}

// PDFTextString keeps a string in PDFDocEncoding, escaping parentheses and backslashes and
// recoding some bytes from 0x80 to 0x9F to other single bytes. One character without such a code,
// 0xA0, 0x81 or 0xAD here, switches the whole string to UTF-16BE after an FE FF mark, still
// escaped. The document part then reads the info entries and outline titles back as Unicode.
TEST_F(PDFWriter, TextStringsUsePDFDocEncodingOrUTF16) {
  const std::pair<std::string, std::string> Cases[] = {
      {"Plain (1) \\", "Plain \\(1\\) \\\\"},
      {"\x80 \x93q\x94 \x91s\x92 \x96\x97 \x99 \x85", "\xA0 \x8Dq\x8E \x8Fs\x90 \x85\x84 \x92 \x83"},
      {"caf\xE9 \x8C\x9C\x8A\x9A\x9F", "caf\xE9 \x96\x9C\x97\x9D\x98"},
      {"a\xA0(", std::string("\xFE\xFF\0a\0\xA0\0\\(", 9)},
      {"\x81", std::string("\xFE\xFF\0\x81", 4)},
      {"\x80\xAD", std::string("\xFE\xFF\x20\xAC\0\xAD", 6)},
  };
  for (const auto& [Text, Written] : Cases) EXPECT_EQ(PDFTextString(Text), Written) << Text;

  DocumentInfo.Title = "Price \x80 5 \x93ok\x94 \x96 \x97 Brand\x99";
  DocumentInfo.Subject = "non\xA0" "breaking (space)";
  DocumentInfo.Author = "Fran\xE7ois \\";
  W.ShowOutlines = true;
  W.Pages[0].MajorOutline = "\x84" "Caf\xE9\x93 \x85";
  W.Pages[0].MinorOutline = "soft\xADhyphen";
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  EXPECT_EQ(test::InfoEntry(PDF, "Title"), "Price \u20AC 5 \u201Cok\u201D \u2013 \u2014 Brand\u2122");
  EXPECT_EQ(test::InfoEntry(PDF, "Subject"), "non\u00A0breaking (space)");
  EXPECT_EQ(test::InfoEntry(PDF, "Author"), "Fran\u00E7ois \\");
  EXPECT_EQ(test::OutlineEntries(PDF), (std::vector<std::pair<int, std::string>>{
                                           {0, "\u201ECaf\u00E9\u201C \u2026"}, {1, "soft\u00ADhyphen"}}));
}

// A title whose first characters read like a byte-order mark in
// PDFDocEncoding ("\xFE\xFF", "\xFF\xFE", "\xEF\xBB\xBF") goes out in UTF-16:
// Poppler, MuPDF and qpdf then show it as typed, in the information
// dictionary and in the outline.
TEST_F(PDFWriter, TitlesThatBeginLikeAByteOrderMark) {
  const std::tuple<std::string, std::string, std::string> Cases[] = {
      {"\xFE\xFF" "cole title", "\u00FE\u00FF" "cole title", "u:\u00FE\u00FF" "cole title"},
      {"\xFF\xFE" "cole", "\u00FF\u00FE" "cole", "u:\u00FF\u00FE" "cole"},
      {"\xEF\xBB\xBF" "cole", "\u00EF\u00BB\u00BF" "cole", "u:\u00EF\u00BB\u00BF" "cole"},
      // No mark at the start: PDFDocEncoding, which qpdf shows as bytes.
      {"\xFE" "x \xFF\xFE", "\u00FE" "x \u00FF\u00FE", "b:fe7820fffe"},
  };
  // A leading FE FF goes out as UTF-16, each byte its own character, while the same bytes later in
  // a string stay in PDFDocEncoding.
  EXPECT_EQ(PDFTextString("\xFE\xFFx"), std::string("\xFE\xFF\0\xFE\0\xFF\0x", 8));
  EXPECT_EQ(PDFTextString("\xFEx \xFF\xFE"), "\xFEx \xFF\xFE");
  W.ShowOutlines = true;
  // Clearing the minor entry leaves the major as the outline's only item.
  W.Pages[0].MinorOutline.clear();
  for (const auto& [Title, Shown, Qpdf] : Cases) {
    SCOPED_TRACE(Shown);
    DocumentInfo.Title = Title;
    W.Pages[0].MajorOutline = Title;
    const std::string PDF = W.GeneratePDF();
    ASSERT_TRUE(ReadersAccept(PDF));
    EXPECT_EQ(test::InfoEntry(PDF, "Title"), Shown);
    EXPECT_EQ(test::OutlineEntries(PDF), (std::vector<std::pair<int, std::string>>{{0, Shown}}));
    // test::QpdfTitles gives one entry for the info title and one for the outline, prefixed "u:"
    // for Unicode text and "b:" with hex bytes otherwise.
    EXPECT_EQ(test::QpdfTitles(PDF), (std::vector<std::string>{Qpdf, Qpdf}));
  }
}

// FormatDest takes a page index and writes page object 4 + 2 × index, so index 2 gives 8. The zoom
// keeps two significant digits, so 1234 becomes 1200, and never uses an exponent, so 1e-5 is
// written 0.00001. WriteDest does the same for a TJumpTarget, page 0 giving object 4.
TEST_F(PDFWriter, DestinationsAreWrittenWithoutExponents) {
  const std::tuple<double, std::string> Cases[] = {
      {0, "0"}, {1, "1"}, {1.5, "1.5"}, {0.75, "0.75"}, {100, "100"}, {1234, "1200"}, {1e-5, "0.00001"}, {-2.5e-7, "-0.00000025"},
  };
  for (const auto& [Zoom, Text] : Cases)
    EXPECT_EQ(TOrnivelCanvas::FormatDest(2, 10, -20, Zoom), "/Dest [8 0 R /XYZ 10 -20 " + Text + "]\n");
  TJumpTarget T;
  T.Page = 0;
  T.Left = 5;
  T.Top = 300;
  T.Zoom = 250;
  EXPECT_EQ(TOrnivelCanvas::WriteDest(T), "/Dest [4 0 R /XYZ 5 300 250]\n");
}

// FormatPlain(V, P) rounds to P significant digits like the general format but writes every digit
// in place of an exponent. So 1.4e-15 gets sixteen decimal places, and the 18-digit value at 15
// digits is padded with zeros. At one digit 2.5 gives 3, and at three −99.96 carries into a new
// digit as −100.
TEST(FormatPlain, RoundsLikeTheGeneralFormatWithoutExponents) {
  const std::tuple<double, int, std::string> Cases[] = {
      {0, 3, "0"},          {0.5, 3, "0.5"},        {0.00392, 3, "0.00392"},  {100, 2, "100"},
      {1.4e-15, 15, "0.0000000000000014"},          {123456789012345680.0, 15, "123456789012346000"},
      {-99.96, 3, "-100"},  {0.000049, 1, "0.00005"}, {2.5, 1, "3"},
  };
  for (const auto& [V, P, Text] : Cases) {
    EXPECT_EQ(FormatPlain(V, P), Text) << V;
    EXPECT_EQ(FormatPlain(V, P).find_first_of("Ee"), std::string::npos);
  }
  // Inside the plain range both formats agree.
  for (double V : {0.0001, 0.5, 1.0, 12.5, 99.9}) EXPECT_EQ(FormatPlain(V, 3), FormatGeneral(V, 3)) << V;
}

}  // namespace
}  // namespace ornivel
