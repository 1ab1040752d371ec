// The written SVG in Chromium and Firefox against the PDF drawn by Poppler:
// link areas that work as the PDF's do (by the mouse and the keyboard, above
// the drawing, on every kind of object), an outline pane whose every entry
// can be reached, and gradients, lines and text that show what the PDF
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "annotation.h"
#include "bezier.h"
#include "browser_check.h"
#include "line.h"
#include "pdf_check.h"
#include "recording_canvas.h"
#include "svg_fixture.h"
#include "temp_folder.h"
#include "text.h"

namespace ornivel {
namespace {

using test::TBrowser;
using test::TRenderedPage;

constexpr TColor Blue = RGB(0, 0, 255), Red = RGB(255, 0, 0), Yellow = RGB(255, 255, 0);

class SVGAgreementInBrowser : public test::TInEveryBrowser<test::SVGWriterFixture> {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  void SetUp() override {
    TInEveryBrowser::SetUp();
    W.FullScreen = true;
    DocumentInfo.Background = clWhite;
  }

  bool Show() {
    const ::testing::AssertionResult Opened = Browser.OpenSVG(Generate(), Folder);
    EXPECT_TRUE(Opened);
    return Opened;
  }
  std::string ShownPage() {
    return Browser.Evaluate(
        "Array.from(document.querySelectorAll('g[id^=Page]')).filter(g => getComputedStyle(g).visibility != "
        "'hidden').map(g => g.id).join()");
  }
  // The share of pixels of the first page within 8 of the PDF's, both at one
  // pixel per point.
  double Agreement() {
    const std::string PDF = W.GeneratePDF();
    EXPECT_TRUE(test::ReadersAccept(PDF));
    const TRenderedPage P = test::RenderPage(PDF);
    if (!Show()) return 0;
    const TRenderedPage S = Browser.Screenshot();
    EXPECT_EQ(S.Width, P.Width);
    EXPECT_EQ(S.Height, P.Height);
    if (S.Width != P.Width || S.Height != P.Height) return 0;
    std::int64_t Near = 0;
    for (std::int32_t Y = 0; Y < P.Height; ++Y)
      for (std::int32_t X = 0; X < P.Width; ++X) Near += P.Near(X, Y, S.Pixel(X, Y));
    return double(Near) / (double(P.Width) * P.Height);
  }
  // The outline pane with one entry per page, "Entry 1" to "Entry Count",
  // on Count pages.
  void LongOutline(int Count) {
    W.FullScreen = false;
    W.ShowOutlines = true;
    W.Pages[0].MajorOutline = "Entry 1";
    for (int p = 2; p <= Count; ++p) {
      NewPage(false);
      W.Pages.back().MajorOutline = "Entry " + std::to_string(p);
    }
    for (TPage& P : W.Pages) P.MinorOutline.clear();
  }
  // Script: whether the element at the centre of the outline entry Entry
  // is the entry (it shows, and a click there reaches it).
  static std::string InView(const std::string& Entry) {
    return "(a => { const r = a.getBoundingClientRect(); const e = document.elementFromPoint(r.left + r.width / 2, "
           "r.top + r.height / 2); return e == a || a.contains(e); })(" + Entry + ")";
  }
  TPDFAnnot& JumpTo(TPDFObject& Owner, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                    std::int32_t Page) {
    auto A = std::make_unique<TPDFAnnot>(X1, Y1, X2, Y2);
    A->Target.Page = Page;
    TPDFAnnot& Link = *A;
    Owner.AddAnnot(std::move(A));
    return Link;
  }

  test::TTempFolder Folder;
};

// A page jump reached with Tab and followed with Enter jumps, as a click
// does, without loading the document again.
TEST_P(SVGAgreementInBrowser, KeyboardFollowsAPageJump) {
  auto& Link = static_cast<TPDFAnnot&>(W.Add(std::make_unique<TPDFAnnot>(50, 50, 150, 100)));
  Link.Target.Page = 1;
  NewPage();
  Box(10, 10, 40, 40, Blue);
  ASSERT_TRUE(Show());
  Browser.Press("Tab");
  ASSERT_EQ(Browser.Evaluate("document.activeElement.tagName"), "a");
  Browser.Press("Enter");
  EXPECT_FALSE(Browser.Reloaded());
  EXPECT_EQ(ShownPage(), "Page1");
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

// Link areas lie above the drawing, as the PDF's annotations do: a master
// page's link under a page's box, and a page's link under a later box, are
// followed where the box covers them; links attached to boxes, lines and
// curves are there too, in both outputs.
TEST_P(SVGAgreementInBrowser, EveryLinkAreaIsOnTopAndInBothOutputs) {
  W.Pages[0].IsMaster = true;
  auto& MasterLink = static_cast<TPDFAnnot&>(W.Add(std::make_unique<TPDFAnnot>(10, 280, 60, 320)));
  MasterLink.Target.Page = 2;
  NewPage();
  Box(0, 270, 100, 324, Red);  // over the master's link
  auto& Covered = static_cast<TPDFAnnot&>(W.Add(std::make_unique<TPDFAnnot>(200, 20, 300, 60)));
  Covered.Target.Page = 1;
  Box(190, 10, 310, 70, Yellow);  // over the page's own link
  JumpTo(Box(20, 100, 120, 150, Blue), 30, 110, 110, 140, 1);
  JumpTo(W.Add(std::make_unique<TPDFLine>(150, 120, 250, 120)), 150, 110, 250, 130, 2);
  JumpTo(W.Add(std::make_unique<TPDFBezier>(300, 150, 400, 150)), 300, 140, 400, 160, 1);
  NewPage();
  NewPage();
  // The PDF lists every area of the first page: the page's own, then the
  // master's; the SVG writes them in that order.
  const test::TPageLinks Links = test::PageLinks(W.GeneratePDF(), 1);
  ASSERT_EQ(Links.size(), 5u);
  const struct {
    double X, Y;
    const char* Shown;
  } Clicks[] = {{250, 40, "Page1"}, {70, 125, "Page1"}, {200, 121, "Page2"}, {350, 150, "Page1"}, {35, 300, "Page2"}};
  for (std::size_t i = 0; i < std::size(Clicks); ++i) {
    SCOPED_TRACE(i);
    const TRect& A = Links[i].Area;
    EXPECT_TRUE(A.Left <= Clicks[i].X && Clicks[i].X <= A.Right && A.Top <= Clicks[i].Y && Clicks[i].Y <= A.Bottom)
        << ::testing::PrintToString(Links[i]);
    ASSERT_TRUE(Show());
    Browser.Click(Clicks[i].X, Clicks[i].Y);
    EXPECT_FALSE(Browser.Reloaded());
    EXPECT_EQ(ShownPage(), Clicks[i].Shown);
  }
  EXPECT_EQ(Browser.Evaluate("Array.from(document.querySelectorAll('#Page0 a > rect')).map(r => r.getAttribute('x') + ',' + "
                             "r.getAttribute('y')).join(' ')"),
            "200,20 30,110 150,110 300,140 10,280");
}

// A link area draws nothing in either export: the boxes beneath stand
// links, stand-alone or attached, show through as in the PDF.
TEST_P(SVGAgreementInBrowser, LinkAreasShowWhatLiesBeneath) {
  Box(40, 40, 260, 160, Red);
  auto& Jump = static_cast<TPDFAnnot&>(W.Add(std::make_unique<TPDFAnnot>(60, 60, 160, 110)));
  Jump.Target.Page = 1;
  auto& Web = static_cast<TPDFAnnot&>(W.Add(std::make_unique<TPDFAnnot>(170, 60, 240, 140)));
  Web.Kind = akWebLink;
  Web.Destination = "https://example.org/";
  JumpTo(Box(280, 180, 400, 300, Blue), 290, 190, 390, 290, 1);
  NewPage();
  EXPECT_GE(Agreement(), 0.99);
  const TRenderedPage Shot = Browser.Screenshot();
  for (const auto& [X, Y, C] : {std::tuple{62, 62, Red}, {110, 85, Red}, {158, 108, Red}, {205, 100, Red},
                                {292, 192, Blue}, {340, 240, Blue}})
    EXPECT_TRUE(Shot.Near(X, Y, C, 12)) << X << "," << Y << " is " << test::ColourText(Shot.Pixel(X, Y));
  EXPECT_EQ(Browser.Evaluate("document.querySelectorAll('#Page0 a').length"), "3");
}

// Every address leads the browser where MuPDF takes the PDF's link: web
// addresses to one 7-bit address, a text link with a scheme to that
// address, and file links to the same file and page.
TEST_P(SVGAgreementInBrowser, AddressesLeadWhereThePDFsDo) {
  const struct {
    std::uint8_t Kind;
    std::string Dest;
    std::string Read;     // MuPDF's target
    std::string Browsed = "";  // where the browser goes from file:///a/b/slides.svg; empty: Read
  } Cases[] = {
      {akWebLink, "https://example.org/caf\xE9/\x80?q=\xFC ber", "https://example.org/caf%C3%A9/%E2%82%AC?q=%C3%BC%20ber"},
      {akWebLink, "example.org/\"a\"<b>", "http://example.org/%22a%22%3Cb%3E"},
      {akFileLink, "mailto:a@b.c", "mailto:a@b.c"},
      {akFileLink, "..\\up dir\\f.pdf", "file://../up dir/f.pdf#page=1", "file:///a/up%20dir/f.pdf"},
      {akFileLink, "x.pdf#page=2", "file://x.pdf#page=2", "file:///a/b/x.pdf#page=2"},
      {akFileLink, "notes#1.pdf", "file://notes#1.pdf#page=1", "file:///a/b/notes%231.pdf"},
      {akFileLink, "C:\\talks\\t.pdf#page=3", "file:///C/talks/t.pdf#page=3", "file:///C:/talks/t.pdf#page=3"},
  };
  std::int32_t Y = 10;
  for (const auto& C : Cases) {
    auto& A = static_cast<TPDFAnnot&>(W.Add(std::make_unique<TPDFAnnot>(10, Y, 100, Y + 20)));
    A.Kind = C.Kind;
    A.Destination = C.Dest;
    Y += 25;
  }
  // A text link as the markup makes it: to "a file" named with a scheme.
  TPDFText& T = static_cast<TPDFText&>(
      W.Add(std::make_unique<TPDFText>(200, 20, 400, 60, "<jump href=mailto:ann@example.org>mail</jump>", TTextFont{0, 14000, 0})));
  TRecordingCanvas Screen;
  W.SecondCanvas = &Screen;
  W.ZoomX = W.ZoomY = 1000;
  T.Draw(W);
  W.SecondCanvas = nullptr;
  ASSERT_EQ(T.Annots.size(), 1u);
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(test::ReadersAccept(PDF));
  std::string Read, Browsed;
  for (const test::TPageLink& L : test::PageLinks(PDF, 1)) Read += L.Target + "\n";
  for (const auto& C : Cases) Browsed += (C.Browsed.empty() ? C.Read : C.Browsed) + "\n";
  std::string Expected;
  for (const auto& C : Cases) Expected += C.Read + "\n";
  EXPECT_EQ(Read, Expected + "mailto:ann@example.org\n");  // the text's link last, as it is
  ASSERT_TRUE(Show());
  EXPECT_EQ(Browser.Evaluate("Array.from(document.querySelectorAll('#Page0 a')).map(a => new URL(a.href.baseVal, "
                             "'file:///a/b/slides.svg').href + '\\n').join('')"),
            Browsed + "mailto:ann@example.org\n");
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

// With 255 pages the outline pane's entries go far below its foot: the
// pane scrolls, and every entry can be brought into view and followed.
TEST_P(SVGAgreementInBrowser, EveryOutlineEntryCanBeReached) {
  LongOutline(255);
  ASSERT_TRUE(Show());
  auto Reachable = [this](int Entry) {
    return Browser.Evaluate(InView("Array.from(document.querySelectorAll('#Outlines a'))[" + std::to_string(Entry) + "]")) ==
           "true";
  };
  EXPECT_TRUE(Reachable(0));
  ASSERT_FALSE(Reachable(254));
  // The foot's second button pages down.
  const double FootY = 324 + 35 - 17;
  for (int i = 0; i < 40 && !Reachable(254); ++i) Browser.Click(46, FootY);
  ASSERT_TRUE(Reachable(254));
  std::istringstream Centre(Browser.Evaluate(
      "(r => (r.left + r.width / 2) + ' ' + (r.top + r.height / 2))(Array.from(document.querySelectorAll('#Outlines "
      "a'))[254].getBoundingClientRect())"));
  double X = 0, Y = 0;
  ASSERT_TRUE(Centre >> X >> Y);
  Browser.Click(X, Y);
  EXPECT_FALSE(Browser.Reloaded());
  EXPECT_EQ(ShownPage(), "Page254");
  // The first button pages back up; the keyboard's focus brings an entry
  // into view.
  for (int i = 0; i < 40 && !Reachable(0); ++i) Browser.Click(17, FootY);
  EXPECT_TRUE(Reachable(0));
  Browser.Evaluate("Array.from(document.querySelectorAll('#Outlines a'))[200].focus()");
  EXPECT_TRUE(Reachable(200));
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

// Tabbing through a long outline brings each entry into view as it takes
// the focus, by a listener of the pane's (an onfocus attribute of an SVG
// anchor is not run by every browser, so none is written).
TEST_P(SVGAgreementInBrowser, TabBringsTheFocusedOutlineEntryIntoView) {
  LongOutline(60);
  ASSERT_TRUE(Show());
  EXPECT_EQ(Browser.Evaluate("document.querySelectorAll('[onfocus], [onfocusin]').length"), "0");
  int Beyond = 0;  // entries that were below the pane's foot at the start
  for (int i = 0; i < 40; ++i) {
    Browser.Press("Tab");
    ASSERT_EQ(Browser.Evaluate("document.activeElement.textContent"), "Entry " + std::to_string(i + 1));
    EXPECT_EQ(Browser.Evaluate(InView("document.activeElement")), "true") << "entry " << i + 1;
    Beyond += i >= 20;
  }
  EXPECT_GT(Beyond, 0);
  // Focus given from script brings an entry above the shown ones back.
  Browser.Evaluate("Array.from(document.querySelectorAll('#Outlines a'))[2].focus()");
  EXPECT_EQ(Browser.Evaluate(InView("document.activeElement")), "true");
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

// Gradients: the PDF shading's circles and ends, radial and axial, extended
// or not.
TEST_P(SVGAgreementInBrowser, GradientsShowThePDFShading) {
  const struct {
    const char* Name;
    std::int32_t Kind;
    double X1, Y1, X2, Y2, R0, R1;
    bool E0, E1;
  } Cases[] = {
      {"radial from the centre", gkRadial, 0.5, 0.5, 0.5, 0.5, 0, 0.5, true, true},
      {"radial ring without extensions", gkRadial, 0.5, 0.5, 0.5, 0.5, 0.1, 0.4, false, false},
      {"moving radial, not extended", gkRadial, 0.3, 0.4, 0.6, 0.5, 0.05, 0.35, false, false},
      {"axial without extensions", gkAxial, 0.2, 0.3, 0.8, 0.7, 0, 0, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (!W.Pages[0].Objects.empty()) W.RemoveObject(0, 0);
    auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    G->Kind = C.Kind;
    G->Start = {C.E0, Blue, C.X1, C.Y1, C.R0, 0};
    G->End = {C.E1, Yellow, C.X2, C.Y2, C.R1, 0};
    Box(36, 27, 396, 297, clWhite).SetGradient(std::move(G));
    EXPECT_GE(Agreement(), 0.99);
  }
}

// Lines end round as in PDF, and a line of width 0 is one whole pixel.
TEST_P(SVGAgreementInBrowser, LinesEndAndThinAsInPDF) {
  auto& Thick = static_cast<TPDFLine&>(W.Add(std::make_unique<TPDFLine>(100, 100, 300, 100)));
  Thick.LineWidth = 12;
  Thick.Colour = Blue;
  W.Add(std::make_unique<TPDFLine>(50, 200, 380, 200));  // width 0, black
  EXPECT_GE(Agreement(), 0.99);
  const TRenderedPage Shot = Browser.Screenshot();
  EXPECT_TRUE(Shot.Near(96, 100, Blue, 40)) << test::ColourText(Shot.Pixel(96, 100));  // the round cap
  // The thin line as dark as a one-pixel line (a tenth of a point shows
  // nearly white).
  const int Darkest = std::min({RedOf(Shot.Pixel(200, 199)), RedOf(Shot.Pixel(200, 200)), RedOf(Shot.Pixel(200, 201))});
  EXPECT_LE(Darkest, 0x80);
}

// A line of width 0 is one device pixel thick at any pixel ratio, as in the
// PDF, and its dashes keep their length: no round ends lengthen them.
TEST_P(SVGAgreementInBrowser, HairlinesAreOneDevicePixelAtAnyScale) {
  auto& Dashed = static_cast<TPDFLine&>(W.Add(std::make_unique<TPDFLine>(50, 100, 350, 100)));
  Dashed.DashPattern = {4};
  Dashed.LineWidth = 0;
  W.Add(std::make_unique<TPDFLine>(50, 150, 350, 150)).LineWidth = 0;
  TSVGOutput Out = Generate();
  for (const int Scale : {1, 8}) {
    SCOPED_TRACE(Scale);
    ASSERT_TRUE(Browser.OpenSVG(Out, Folder, Scale));
    const TRenderedPage Shot = Browser.Screenshot();
    ASSERT_EQ(Shot.Width, 432 * Scale);
    auto Dark = [&](std::int32_t X, std::int32_t Y) { return RedOf(Shot.Pixel(X, Y)) < 0x80; };
    // The solid line's rows at its middle.
    int Rows = 0;
    for (std::int32_t Y = 145 * Scale; Y < 155 * Scale; ++Y) Rows += Dark(200 * Scale, Y);
    EXPECT_EQ(Rows, 1);
    // The dashed line's row, then its runs between its ends: 4 points on
    // and 4 off, each within a device pixel.
    std::int32_t Row = -1;
    for (std::int32_t Y = 95 * Scale; Y < 105 * Scale && Row < 0; ++Y)
      if (Dark(50 * Scale + 1, Y)) Row = Y;
    ASSERT_GE(Row, 0);
    std::vector<int> Runs{0};
    bool On = true;
    for (std::int32_t X = 50 * Scale; X < 350 * Scale; ++X) {
      if (Dark(X, Row) != On) {
        On = !On;
        Runs.push_back(0);
      }
      ++Runs.back();
    }
    Runs.pop_back();  // the last, cut by the line's end
    ASSERT_GE(Runs.size(), 70u);
    for (std::size_t i = 0; i < Runs.size(); ++i) EXPECT_NEAR(Runs[i], 4 * Scale, 1) << "run " << i;
  }
}

// Dashes of width 0 keep their length in page units when the view is
// zoomed, as the PDF's do: a line, a box's outline, an outline-only shadow
// and a curve (a straight one, to count its runs), seen at three times the
// view box's size.
TEST_P(SVGAgreementInBrowser, HairlineDashesKeepTheirLengthWhenZoomed) {
  auto& Dashed = static_cast<TPDFLine&>(W.Add(std::make_unique<TPDFLine>(50, 40, 350, 40)));
  Dashed.DashPattern = {4};
  Dashed.LineWidth = 0;
  auto& Outlined = Box(50, 100, 350, 180, clWhite);
  Outlined.Filled = false;
  Outlined.Outline = true;
  Outlined.LineWidth = 0;
  Outlined.DashPattern = {4};
  Outlined.Shadow = true;
  Outlined.ShadowColour = clBlack;
  Outlined.ShadowX = -10;
  Outlined.ShadowY = 40;
  auto& Curve = static_cast<TPDFBezier&>(W.Add(std::make_unique<TPDFBezier>(50, 250, 350, 250, 150, 250, 250, 250)));
  Curve.DashPattern = {4};
  Curve.LineWidth = 0;
  const std::string PDF = W.GeneratePDF();
  EXPECT_TRUE(test::ReadersAccept(PDF));
  ASSERT_TRUE(Browser.OpenSVG(Generate(), Folder));
  constexpr int Zoom = 3;
  ASSERT_TRUE(Browser.Open(Folder / "slides.svg", 432 * Zoom, 324 * Zoom));
  const TRenderedPage Shot = Browser.Screenshot();
  ASSERT_EQ(Shot.Width, 432 * Zoom);
  const struct {
    const char* Name;
    std::int32_t X, Y;  // where the dashes start, in page units
  } Cases[] = {{"line", 50, 40}, {"outline", 50, 100}, {"shadow", 40, 140}, {"curve", 50, 250}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Dark = [&](std::int32_t X, std::int32_t Y) { return RedOf(Shot.Pixel(X, Y)) < 0x80; };
    std::int32_t Row = -1;
    for (std::int32_t Y = (C.Y - 2) * Zoom; Y < (C.Y + 2) * Zoom && Row < 0; ++Y)
      if (Dark(C.X * Zoom + 1, Y)) Row = Y;
    ASSERT_GE(Row, 0);
    // The runs on and off between the first dash's start and a page unit
    // before the corner: 4 units each.
    std::vector<int> Runs{0};
    bool On = true;
    for (std::int32_t X = C.X * Zoom; X < (C.X + 280) * Zoom; ++X) {
      if (Dark(X, Row) != On) {
        On = !On;
        Runs.push_back(0);
      }
      ++Runs.back();
    }
    Runs.pop_back();
    ASSERT_GE(Runs.size(), 60u);
    for (std::size_t i = 0; i < Runs.size(); ++i) EXPECT_NEAR(Runs[i], 4 * Zoom, 1) << "run " << i;
  }
}

// The outlines of dashed boxes (shadows too) start their pattern at the
// same corner and run the same way in both outputs: near the outlines the
// pixels differ only where the round ends are smoothed.
TEST_P(SVGAgreementInBrowser, DashedOutlinesStartAtTheSameCorner) {
  auto& Dashed = Box(100, 60, 300, 200, clWhite);
  Dashed.Filled = false;
  Dashed.LineWidth = 2;
  Dashed.DashPattern = {4, 2, 1, 2};
  Dashed.Shadow = true;
  Dashed.ShadowX = -5;
  Dashed.ShadowY = -4;
  const std::string PDF = W.GeneratePDF();
  EXPECT_TRUE(test::ReadersAccept(PDF));
  const TRenderedPage P = test::RenderPage(PDF);
  ASSERT_TRUE(Show());
  const TRenderedPage S = Browser.Screenshot();
  ASSERT_EQ(S.Width, P.Width);
  std::int64_t Near = 0, Counted = 0;
  for (std::int32_t Y = 50; Y < 205; ++Y)
    for (std::int32_t X = 90; X < 305; ++X)
      if (std::min({std::abs(X - 100), std::abs(X - 300), std::abs(X - 95), std::abs(X - 295)}) <= 3 ||
          std::min({std::abs(Y - 60), std::abs(Y - 200), std::abs(Y - 56), std::abs(Y - 196)}) <= 3) {
        ++Counted;
        Near += P.Near(X, Y, S.Pixel(X, Y));
      }
  EXPECT_GE(double(Near) / double(Counted), 0.975);  // 0.876 from opposite corners
}

// Runs of blanks keep their width, and the Symbol face shows its own
// characters, the Greek letters the PDF shows.
TEST_P(SVGAgreementInBrowser, TextKeepsBlanksAndSymbols) {
  W.Add(std::make_unique<TPDFText>(20, 20, 400, 60, "a     b", TTextFont{0, 14000, 0}));
  W.Add(std::make_unique<TPDFText>(20, 80, 400, 120, "a b", TTextFont{0, 14000, 0}));
  W.Add(std::make_unique<TPDFText>(20, 140, 400, 180, "abg", TTextFont{3, 14000, 0}));
  ASSERT_TRUE(Show());
  std::istringstream Widths(Browser.Evaluate(
      "Array.from(document.querySelectorAll('#Page0 text')).slice(0, 2).map(t => t.getComputedTextLength()).join(' ')"));
  double Wide = 0, Narrow = 0;
  ASSERT_TRUE(Widths >> Wide >> Narrow);
  EXPECT_GT(Wide, Narrow + 12);
  EXPECT_EQ(Browser.Evaluate("document.querySelectorAll('#Page0 text')[2].textContent"), "\xCE\xB1\xCE\xB2\xCE\xB3");
}

// Codes the PDF leaves blank show nothing in the SVG either (Symbol's 0x80);
// the text faces' codes that the screen shows as nothing (0x7F, the five
// undefined codes, the soft hyphen) are nothing in the PDF too; Symbol and
// Dingbats are drawn regular in bold and italic runs, as in the PDF.
TEST_P(SVGAgreementInBrowser, BlankCodesAndPlainSymbolsAsInPDF) {
  W.Add(std::make_unique<TPDFText>(20, 20, 400, 60, "a\x80<b>b</b><i>g</i>", TTextFont{3, 14000, 0}));
  W.Add(std::make_unique<TPDFText>(20, 80, 400, 120, "<b>3</b><i>4</i>", TTextFont{4, 14000, 0}));
  W.Add(std::make_unique<TPDFText>(20, 140, 400, 180, "x\x7F\x81\x8D\x8F\x90\x9D\xADy <b>z</b>", TTextFont{0, 14000, 0}));
  const std::string PDF = W.GeneratePDF();
  EXPECT_TRUE(test::ReadersAccept(PDF));
  const test::TToolRun Text = test::RunOnPDF(PDF, "pdftotext -enc UTF-8 {} -");
  EXPECT_NE(Text.Output.find("xy z"), std::string::npos) << Text.Output;
  ASSERT_TRUE(Show());
  EXPECT_EQ(Browser.Evaluate("document.querySelectorAll('#Page0 text')[0].textContent"),
            "\xCE\xB1\xCE\xB2\xCE\xB3");
  EXPECT_EQ(Browser.Evaluate("Array.from(document.querySelectorAll('#Page0 text')).slice(0, 2).flatMap(t => "
                             "Array.from(t.querySelectorAll('*'))).map(e => getComputedStyle(e).fontWeight + ' ' + "
                             "getComputedStyle(e).fontStyle).filter(s => s != '400 normal').join()"),
            "");
  // The text face keeps its bold.
  EXPECT_EQ(Browser.Evaluate("getComputedStyle(document.querySelectorAll('#Page0 text')[2].querySelector('tspan'))."
                             "fontWeight"),
            "700");
}

ORNIVEL_IN_EVERY_BROWSER(SVGAgreementInBrowser);

}  // namespace
}  // namespace ornivel
