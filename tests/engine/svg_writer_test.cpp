/*
 * Checks the SVG writer's text output piece by piece: the golden file, which panes each setting
 * gives, page groups and masters, definitions, picture resources, escaping, outline spacing,
 * section reports and failures. Probe() adds a TSVGProbe to the writer, and the probe records the
 * page current at each call. Generate(), from the fixture, exports the drawing and has xmllint
 * check it. Most tests then look for exact fragments of markup. WithoutDate() replaces the one
 * part that changes between runs before the golden comparison.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "constants.h"
#include "errors.h"
#include "gradient.h"
#include "comma_locale.h"
#include "markup_context.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "svg_check.h"
#include "svg_fixture.h"

namespace ornivel {
namespace {

using test::XmllintAccepts;

// A slide object with given SVG text and resources; it can fail in either
// operation and records the page being written.
class TSVGProbe : public TPDFNormalised {
 public:
  TSVGProbe() : TPDFNormalised(0, 0, 10, 10) {}
  std::string Text;
  TResources Res;
  bool FailText = false;
  bool FailResources = false;
  // Holds the value of Canvas.Page at each GetSVG call. It is pushed before the failure check, so
  // a call that throws is still recorded.
  std::vector<std::int32_t> PagesWritten;

  std::string GetSVG(TOrnivelCanvas& Canvas) override {
    PagesWritten.push_back(Canvas.Page);
    if (FailText) throw EConvertError("probe failed");
    return Text;
  }
  TResources GetSVGResources() override {
    if (FailResources) throw EConvertError("probe failed");
    return Res;
  }
};

class SVGWriter : public test::SVGWriterFixture {
 protected:
  // W.Add takes ownership of the new probe and returns the added object, which the static_cast
  // treats as the TSVGProbe it was built as.
  TSVGProbe& Probe() { return static_cast<TSVGProbe&>(W.Add(std::make_unique<TSVGProbe>())); }

  // The SVG with the creation date replaced by "DATE", after checking that
  // it is the date and time the markup shows.
  static std::string WithoutDate(const std::string& SVG) {
    // Takes the value of the date attribute on the element that this attribute closes.
    static const std::regex Date(" date=\"([^\"]*)\"/>");
    std::smatch M;
    EXPECT_TRUE(std::regex_search(SVG, M, Date));
    if (!M.empty()) {
      // The value must begin with the escaped date text followed by a space. XML mode is used, the
      // same as in the drawing.
      EXPECT_EQ(M[1].str().rfind(TOrnivelCanvas::EscapeText(Clock().DateText(), true) + " ", 0), 0u);
    }
    return std::regex_replace(SVG, Date, " date=\"DATE\"/>");
  }
  // Function-local statics, built once. Area is declared first so that it exists before C is
  // constructed from it.
  static const TWorkAreaMarkupContext& Clock() {
    static TOrnivelCanvas Area;
    static const TWorkAreaMarkupContext C(Area);
    return C;
  }
};

// Moves on one character from each match, so overlapping matches count: Count("aaa", "aa") is 2.
int Count(const std::string& S, const std::string& Part) {
  int N = 0;
  for (std::size_t At = S.find(Part); At != std::string::npos; At = S.find(Part, At + 1)) ++N;
  return N;
}

std::string Golden(const std::string& Name) {
  // Read in binary so line ends are compared byte for byte. A missing file gives an empty string,
  // which the test rejects.
  std::ifstream In(std::string(ORNIVEL_SOURCE_DIR) + "/tests/engine/data/" + Name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// Two pages with a master between them, outlines on both, a gradient and a
// plain box, the navigation and the outline pane.
TEST_F(SVGWriter, SmallDocumentIsTheGoldenFile) {
  DocumentInfo.Title = "Quarterly";
  DocumentInfo.Subject = "Figures";
  DocumentInfo.Author = "Ann";
  DocumentInfo.Description = "Two slides";
  DocumentInfo.Background = RGB(0xE0, 0xF0, 0xFF);
  Box(10, 20, 110, 70, RGB(0, 0, 255));
  Box(150, 20, 350, 70, clWhite).SetGradient(Horizontal(RGB(0, 255, 0), RGB(0, 0, 255)));
  W.Pages[0].MajorOutline = "Start";
  // Per the test comment, this page is the master that stands between the two exported pages and
  // lends them its grey bar.
  NewPage(false, true);
  Box(0, 300, 432, 324, RGB(128, 128, 128));
  NewPage();
  Box(50, 50, 100, 100, RGB(255, 0, 0)).Shadow = true;
  W.Pages[2].MinorOutline = "Details";
  const std::string SVG = Generate().Text;
  const std::string Expected = Golden("small.svg");
  ASSERT_FALSE(Expected.empty());
  // The creation date changes on every run, so it is normalised before the byte comparison.
  EXPECT_EQ(WithoutDate(SVG), Expected);
}

// The three combinations of FullScreen and ShowOutlines that give
// different drawings, with and without outline entries.
TEST_F(SVGWriter, PanesFollowFullScreenAndShowOutlines) {
  // The tail of ChangePage that writes the page number into the yellow box. It exists only
  // together with the navigation pane.
  const std::string LongChange = "_doc.getElementById(\"_pn_\").firstChild.nodeValue=page+1;}}\n";
  const struct {
    bool FullScreen, ShowOutlines, Entries;
    std::string ViewBox;
    bool NavPane, Translate, OutlinePane;
  } Cases[] = {
      {true, true, true, "0 0 432 324", false, false, false},
      {true, false, false, "0 0 432 324", false, false, false},
      {false, false, true, "0 0 432 359", true, false, false},
      {false, true, false, "0 0 583 359", true, true, false},
      {false, true, true, "0 0 583 359", true, true, true},
  };
  // The page is 432 by 324. The navigation pane adds 35 to the height (359), and the outline pane
  // adds 151 to the width (583). With ShowOutlines on but no entries, the width and the translate
  // stay, but the Outlines group is left out.
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string("FullScreen ") + (C.FullScreen ? "on" : "off") + ", ShowOutlines " +
                 (C.ShowOutlines ? "on" : "off") + (C.Entries ? ", entries" : ""));
    W.FullScreen = C.FullScreen;
    W.ShowOutlines = C.ShowOutlines;
    W.Pages[0].MajorOutline = C.Entries ? "One" : "";
    // Cleared so that the major entry alone decides whether any entries exist.
    W.Pages[0].MinorOutline = "";
    const std::string SVG = Generate().Text;
    Has(SVG, "viewBox=\"" + C.ViewBox + "\" xml:space=\"preserve\" onload=\"onInit(evt)\">\n");
    EXPECT_EQ(SVG.find(LongChange) != std::string::npos, C.NavPane);
    EXPECT_EQ(SVG.find("<g id=\"NavPane\" fill=\"white\" stroke=\"black\" transform=\"translate(0,324)\" "
                       "stroke-width=\"2\">\n") != std::string::npos,
              C.NavPane);
    EXPECT_EQ(SVG.find("<g transform=\"translate(151,0)\">\n<g id=\"Page0\"") != std::string::npos, C.Translate);
    EXPECT_EQ(SVG.find("<g id=\"Outlines\"") != std::string::npos, C.OutlinePane);
    // How the drawing ends.
    const std::string End = C.OutlinePane ? "y2=\"359\"/>\n</g>\n</svg>\n"
                            : C.Translate ? " </g>\n</g></g>\n</svg>\n"
                            : C.NavPane   ? " </g>\n</g></svg>\n"
                                          : "</g>\n</svg>\n";
    // Each open wrapper (the page translate, the navigation pane) adds its own closing tags before
    // </svg>.
    EXPECT_EQ(SVG.substr(SVG.size() - End.size()), End);
    // In full screen, ChangePage ends after setting _po, with no page-number update.
    if (C.FullScreen)
      Has(SVG, "_po=_doc.getElementById(\"Page\"+page);}}\n]]></script>\n");
  }
}

// Exported pages are numbered groups, master pages take none and their
// objects come first on the pages that use them; definitions are written
// once, in page order.
TEST_F(SVGWriter, ExportedPagesAreGroupsAndMastersLendTheirObjects) {
  TSVGProbe& Before = Probe();
  Before.Text = "<before/>\n";
  NewPage(false, true);
  TSVGProbe& Master = Probe();
  Master.Text = "<master/>\n";
  Master.Res = {{"Def1", "<def1/>", ""}};
  NewPage();
  TSVGProbe& Own = Probe();
  Own.Text = "<own/>\n";
  Own.Res = {{"Def2", "<def2/>", ""}};
  // A deleted object writes nothing on its page.
  Probe().Deleted = true;
  NewPage(false);        // shows no master
  NewPage(false, true);  // an empty master
  NewPage();
  // Set away from the exported page order, so the check at the end shows the writer restores it.
  W.Page = 1;
  const std::string SVG = Generate().Text;
  Has(SVG, "var _np=4;\n");
  // Definitions appear in page order: the master's Def1 is collected for page 2, before page 2's
  // own Def2.
  Has(SVG, "<defs><def1/>\n<def2/>\n</defs>\n\n");
  // Round ends and corners, as the PDF's page state sets them.
  const std::string Round = " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  Has(SVG,
      "<g id=\"Page0\"" + Round + ">\n<rect width=\"432\" height=\"324\" fill=\"#FFFFFF\"/>\n<before/>\n</g>\n"
      "<g id=\"Page1\" visibility=\"hidden\"" + Round + ">\n<rect width=\"432\" height=\"324\" fill=\"#FFFFFF\"/>\n<master/>\n<own/>\n"
      "</g>\n<g id=\"Page2\" visibility=\"hidden\"" + Round + ">\n<rect width=\"432\" height=\"324\" fill=\"#FFFFFF\"/>\n</g>\n"
      "<g id=\"Page3\" visibility=\"hidden\"" + Round + ">\n<rect width=\"432\" height=\"324\" fill=\"#FFFFFF\"/>\n</g>\n<g id=\"NavPane\"");
  // Six pages, two of them masters, give four groups, numbered from 0 in export order.
  EXPECT_EQ(SVG.find("Page4"), std::string::npos);
  // Each object is written while its page is the current page, the master's
  // for the page that uses it.
  EXPECT_EQ(Master.PagesWritten, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(Own.PagesWritten, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(W.Page, 1);
}

TEST_F(SVGWriter, DocumentWithoutExportedPagesHasNoPageGroups) {
  W.Pages[0].IsMaster = true;
  // A document whose only page is a master counts 0 exported pages. With no pages at all, the
  // count below is -1.
  Has(Generate().Text, "var _np=0;\n");
  W.SetPageCount(0);
  const std::string SVG = Generate().Text;
  Has(SVG, "var _np=-1;\n");
  EXPECT_EQ(SVG.find("<g id=\"Page"), std::string::npos);
}

TEST_F(SVGWriter, GradientBackgroundIsTheFirstDefinitionAndFillsEveryPage) {
  auto G = Horizontal(RGB(255, 0, 0), RGB(255, 255, 0));
  DocumentInfo.UseGradient = true;
  DocumentInfo.BackgroundGradient = G.get();
  Box(100, 100, 200, 200, clWhite).SetGradient(Horizontal(RGB(0, 255, 0), RGB(0, 0, 255)));
  NewPage();
  const std::string SVG = Generate().Text;
  // The background gradient takes id Grad-1, ahead of the object gradients that start at Grad0. It
  // runs across the page width at mid-height: 324 / 2 = 162.
  Has(SVG, "<defs><linearGradient id=\"Grad-1\" x1=\"0\" y1=\"162\" x2=\"432\" y2=\"162\" "
           "gradientUnits=\"userSpaceOnUse\">\n");
  Has(SVG, "</linearGradient>\n\n<linearGradient id=\"Grad0\"");
  // One background rectangle on each of the two exported pages.
  EXPECT_EQ(Count(SVG, "fill=\"url(#Grad-1)\"/>\n"), 2);
}

// Picture files go to Resources, one entry per picture, never into the text.
TEST_F(SVGWriter, FileEntriesBecomeResourcesOnePerPicture) {
  // Built with an explicit length because the bytes contain a NUL.
  const TResource File{"pic", std::string("JPEG\0bytes", 10), "photo.jpg"};
  TSVGProbe& A = Probe();
  A.Res = {File, {"Clip", "<clipPath id=\"c\"/>", ""}};
  NewPage();
  Probe().Res = {File};
  TSVGOutput Out;
  // Stale entries are replaced, not appended. Duplicates stay, one per picture. An entry with no
  // file name goes into defs instead.
  Out.Resources = {{"stale", "x", "old.png"}};
  W.GenerateSVG(Out);
  EXPECT_TRUE(XmllintAccepts(Out.Text));
  EXPECT_EQ(Out.Resources, (TResources{File, File}));
  Has(Out.Text, "<defs><clipPath id=\"c\"/>\n</defs>");
  EXPECT_EQ(Out.Text.find("photo.jpg"), std::string::npos);
}

// Text from the document cannot break the drawing: markup characters become
// entities, bytes above 127 references to their characters, and the control
// bytes XML cannot hold are left out.
TEST_F(SVGWriter, DocumentTextIsEscapedEverywhere) {
  // The NUL is appended separately because a string literal would end at it.
  const std::string Nasty = std::string("A&B <c> \"d\" 'e' \x80\x85\x99\x81\xE9 \x01\x1F\t|") + '\0' + "]]>";
  // Bytes above 127 follow the Windows-1252 mapping: 0x80 becomes 8364 and 0xE9 becomes 233. 0x81,
  // unassigned there, stays 129. 0x01, 0x1F and NUL disappear while the tab stays, and "]]>" loses
  // its closing ">".
  const std::string Escaped = "A&amp;B &lt;c&gt; &quot;d&quot; &#39;e&#39; &#8364;&#8230;&#8482;&#129;&#233; \t|]]&gt;";
  DocumentInfo.Title = DocumentInfo.Subject = DocumentInfo.Author = DocumentInfo.Description = Nasty;
  W.Pages[0].MajorOutline = Nasty;
  const std::string SVG = Generate().Text;
  Has(SVG, "<title>" + Escaped + "</title>\n<desc>" + Escaped + "</desc>\n");
  Has(SVG, "<info subject=\"" + Escaped + "\" author=\"" + Escaped + "\">\n");
  Has(SVG, "onclick=\"ChangePage(0);return false\">" + Escaped + "</a></text>\n");
}

TEST(EscapeText, XMLModeLeavesOutControlBytes) {
  const struct {
    std::string In, Out;
  } Cases[] = {
      {std::string("a\0b", 3), "ab"},
      {"\x01\x08\x0B\x0C\x0E\x1F", ""},
      {"\t\n\r", "\t\n\r"},
      {"\x7F", "\x7F"},
  };
  // XML mode drops NUL and the C0 controls other than tab, newline and carriage return. DEL is
  // kept.
  for (const auto& C : Cases) EXPECT_EQ(TOrnivelCanvas::EscapeText(C.In, true), C.Out);
  // PDF strings carry any byte.
  EXPECT_EQ(TOrnivelCanvas::EscapeText("\x01", false), "\x01");
}

// Entries stand 14.4 units apart from 42, in the shortest form of 15 digits,
// with a full stop whatever the locale.
TEST_F(SVGWriter, OutlineEntriesStandFourteenPointFourApart) {
  // Seven pages, each with a major and a minor entry, give 14 lines: majors at x 5, minors at x
  // 17.
  for (std::int32_t p = 1; p < 7; ++p) NewPage();
  for (auto& P : W.Pages) P.MajorOutline = P.MinorOutline = "x";
  std::string SVG;
  {
    // The comma locale lasts only for this block, so the export runs under a decimal comma.
    const test::TCommaLocale Comma;
    EXPECT_FALSE(Comma.Name().empty()) << "install-deps makes de_DE.UTF-8";
    SVG = Generate().Text;
  }
  // Each y is 42 + 14.4 × i, with no binary noise or trailing zeros. For example, i = 5 gives 114,
  // not 114.0 or 113.99999999999999.
  const std::string Ys[] = {"42", "56.4", "70.8", "85.2", "99.6", "114", "128.4", "142.8",
                            "157.2", "171.6", "186", "200.4", "214.8", "229.2"};
  std::size_t At = 0;
  for (int i = 0; i < 14; ++i) {
    const std::string Entry = "<text x=\"" + std::string(i % 2 ? "17" : "5") + "\" y=\"" + Ys[i] +
                              "\"><a xlink:href=\"\" onclick=\"ChangePage(" + std::to_string(i / 2) +
                              ");return false\">x</a></text>\n";
    // Searching from the previous match also checks the order of the entries.
    At = SVG.find(Entry, At);
    EXPECT_NE(At, std::string::npos) << Entry;
  }
  Has(SVG, "<rect fill=\"white\" width=\"150\" height=\"359\"/>\n");
  Has(SVG, "<line stroke-width=\"1\" stroke=\"black\" x1=\"150\" y1=\"0\" x2=\"150\" y2=\"359\"/>\n</g>\n</svg>\n");
}

TEST_F(SVGWriter, EmptyTitleBecomesSlideshowForTheOutlineOnly) {
  W.Pages[0].MinorOutline = "New Slide";
  const std::string First = Generate().Text;
  Has(First, "<title></title>\n");
  // The outline shows "Slideshow" for the empty title, while the <title> element of this first
  // export stays empty.
  Has(First, "<text x=\"5\" y=\"42\"><a xlink:href=\"\" onclick=\"ChangePage(0);return false\">Slideshow</a></text>\n"
             "<text x=\"17\" y=\"56.4\"><a xlink:href=\"\" onclick=\"ChangePage(0);return false\">New Slide</a></text>\n");
  // The writer stores the substitute in DocumentInfo, so the next export carries it in <title> as
  // well.
  EXPECT_EQ(DocumentInfo.Title, "Slideshow");
  Has(Generate().Text, "<title>Slideshow</title>\n");
}

TEST_F(SVGWriter, SectionEventsComeInTheirOrder) {
  using enum TPDFSection;
  MakeReportDocument();
  const std::vector<test::TSectionEvent> Pages = {
      {false, psPage, 0}, {true, psPage, 0}, {false, psPage, 1}, {false, psPage, 2}, {true, psPage, 2}};
  const std::vector<test::TSectionEvent> Outlines = {{false, psOutline, 0}, {true, psOutline, 0}, {false, psOutline, 1},
                                                     {false, psOutline, 2}, {true, psOutline, 2}};
  RecordSections();
  for (bool OutlinePane : {true, false}) {
    SCOPED_TRACE(OutlinePane ? "outline pane" : "no outline pane");
    // Full screen removes the outline pane, and with it the outline reports.
    W.FullScreen = !OutlinePane;
    std::vector<test::TSectionEvent> Expected = {
        {false, psHeader, 0},   {true, psHeader, 0},    {false, psResource, 0}, {false, psResource, 0},
        {false, psResource, 1}, {false, psResource, 0}, {false, psResource, 1}, {true, psResource, 0}};
    Expected.insert(Expected.end(), Pages.begin(), Pages.end());
    if (OutlinePane) Expected.insert(Expected.end(), Outlines.begin(), Outlines.end());
    Expected.insert(Expected.end(), {{false, psTrailer, 0}, {true, psTrailer, 0}});
    // The recorders are reset so that each pass is checked on its own.
    Seen.clear();
    PagesWritten.clear();
    Processed = 0;
    Generate();
    EXPECT_EQ(Seen, Expected);
    // Messages are processed once per report.
    EXPECT_EQ(Processed, int(Expected.size()));
    EXPECT_EQ(PagesWritten, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(W.Page, 1);
  }
  // Messages are processed only after reports that have a handler.
  W.OnWritingSection = nullptr;
  W.OnWriteSection = nullptr;
  Processed = 0;
  Generate();
  EXPECT_EQ(Processed, 0);
}

// An object's failure ends the export with its exception: nothing written,
// the current page back where it was.
TEST_F(SVGWriter, FailingObjectEndsTheExportWithNothingWritten) {
  NewPage();
  TSVGProbe& P = Probe();
  // The probe sits on page 1, so the current page must come back to 0 after the failure.
  W.Page = 0;
  for (bool InText : {true, false}) {
    P.FailText = InText;
    P.FailResources = !InText;
    // Starts with old content to show that a failed export clears both fields.
    TSVGOutput Out{"old", {{"", "x", "old.png"}}};
    EXPECT_THROW(W.GenerateSVG(Out), EConvertError);
    EXPECT_TRUE(Out.Text.empty());
    EXPECT_TRUE(Out.Resources.empty());
    EXPECT_EQ(W.Page, 0);
  }
}

}  // namespace
}  // namespace ornivel
