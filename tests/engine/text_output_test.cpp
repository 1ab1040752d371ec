// The text box in the exports: the PDF and SVG text as written, and whole
// documents read back by real readers (qpdf, MuPDF, Poppler's pdftotext and
// pdftoppm).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "constants.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "recording_canvas.h"
#include "svg_check.h"
#include "text.h"

namespace ornivel {
namespace {

using test::ReadersAccept;
using test::RenderPage;
using test::RunOnPDF;

// A word as pdftotext -bbox places it, in points from the page's top left.
struct TWordBox {
  double XMin, YMin, XMax, YMax;
  std::string Word;
};

std::vector<TWordBox> WordBoxes(const std::string& PDF) {
  const test::TToolRun R = RunOnPDF(PDF, "pdftotext -bbox {} -");
  EXPECT_EQ(R.ExitCode, 0) << R.Output;
  static const std::regex Word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<TWordBox> Boxes;
  for (std::sregex_iterator It(R.Output.begin(), R.Output.end(), Word), End; It != End; ++It)
    Boxes.push_back({std::stod((*It)[1]), std::stod((*It)[2]), std::stod((*It)[3]), std::stod((*It)[4]), (*It)[5]});
  return Boxes;
}

class TextOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  void SetUp() override {
    DocumentInfo = TDocumentInfo();
    W.FullScreen = false;
    W.ShowOutlines = false;
  }
  void TearDown() override { DocumentInfo = TDocumentInfo(); }

  TPDFText& Text(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& Markup,
                 TTextFont Font = {}) {
    return static_cast<TPDFText&>(W.Add(std::make_unique<TPDFText>(X1, Y1, X2, Y2, Markup, Font)));
  }
  // The output of T as the first text on a page filled in white.
  std::string FirstPDF(TPDFText& T) {
    W.GraphicsState.clear();
    W.InTextObject = false;
    W.SetGraphicsState("rg", TPDFObject::ColorToPDF(clWhite));
    return T.GetPDF(W);
  }
  // The plain text pdftotext reads, in UTF-8.
  static std::string ReadBack(const std::string& PDF) {
    const test::TToolRun R = RunOnPDF(PDF, "pdftotext -enc UTF-8 {} -");
    EXPECT_EQ(R.ExitCode, 0) << R.Output;
    return R.Output;
  }

  TOrnivelCanvas W;
};

TEST_F(TextOutput, HiIsTheGoldenPDF) {
  TPDFText& T = Text(100, 100, 300, 150, "Hi");
  EXPECT_EQ(FirstPDF(T), "BT 0 0 0 rg\n/F0 12 Tf\n1 w\n1 0 0 1 100 212 Tm (Hi) Tj ");
  T.Style = fsUnderline;
  EXPECT_EQ(FirstPDF(T),
            "BT 0 0 0 rg\n/F0 12 Tf\n1 w\n1 0 0 1 100 212 Tm (Hi) Tj "
            "ET [] 0 d\n0 0 0 RG\n100 210 m 111.328 210 l\nS\n");
  // With the dash and the colour in the cache, only the segment.
  const std::string Again = T.GetPDF(W);
  EXPECT_NE(Again.find("ET 100 210 m 111.328 210 l\nS\n"), std::string::npos) << Again;
}

TEST_F(TextOutput, HiIsTheGoldenSVG) {
  TPDFText& T = Text(100, 100, 300, 150, "Hi");
  const std::string Group = "<g stroke=\"none\" fill=\"#000000\" font-family=\"Arial\" font-size=\"12px\" >";
  EXPECT_EQ(T.GetSVG(W), Group + " <text xml:space=\"preserve\" x=\"100\" y=\"112\">Hi</text>\n</g>\n");
  T.Style = fsUnderline;
  EXPECT_EQ(T.GetSVG(W), Group + " <text xml:space=\"preserve\" x=\"100\" y=\"112\">Hi</text>\n</g>\n" +
                             "<g stroke-width=\"1\">\n"
                             " <g stroke=\"#000000\" fill=\"none\" stroke-width=\"1\">\n"
                             "  <line x1=\"100\" y1=\"114\" x2=\"111.328\" y2=\"114\"/>\n"
                             " </g>\n</g>\n");
}

TEST_F(TextOutput, OutputKeepsTheObjectsStyle) {
  TPDFText& T = Text(100, 100, 300, 150, "<b>x</b> <i>y", TTextFont{0, 12000, fsUnderline});
  T.GetPDF(W);
  T.GetSVG(W);
  EXPECT_EQ(T.Style, fsUnderline);
}

TEST_F(TextOutput, StyleCodesChangeTheFontResource) {
  TPDFText& T = Text(100, 100, 300, 150, "a<b>b<i>c</b>d</i>");
  const std::string S = FirstPDF(T);
  EXPECT_NE(S.find("(a) Tj /F0b 12 Tf\n(b) Tj /F0bi 12 Tf\n(c) Tj /F0i 12 Tf\n(d) Tj /F0 12 Tf\n"), std::string::npos)
      << S;
  // Symbol and Wingdings have no bold or italic: the regular resource.
  TPDFText& Sym = Text(100, 100, 300, 150, "a<b>b<i>c", TTextFont{3, 12000, fsBold});
  const std::string P = FirstPDF(Sym);
  EXPECT_EQ(P.find("/F3b"), std::string::npos) << P;
  EXPECT_EQ(P.find("/F3i"), std::string::npos) << P;
  EXPECT_NE(P.find("/F3 12 Tf"), std::string::npos) << P;
}

TEST_F(TextOutput, TabStartsANewMatrixAndANewTextElement) {
  TPDFText& T = Text(100, 100, 300, 150, "a<tab><b>b</b>");
  EXPECT_NE(FirstPDF(T).find("(a) Tj 1 0 0 1 136 212 Tm "), std::string::npos);
  const std::string S = T.GetSVG(W);
  EXPECT_NE(S.find(" <text xml:space=\"preserve\" x=\"100\" y=\"112\">a</text> <text xml:space=\"preserve\" x=\"136\" y=\"112\"><tspan font-weight=\"bold\">b"),
            std::string::npos)
      << S;
}

TEST_F(TextOutput, BothMeasureTheTextAsItStandsNotItsEscapes) {
  // "&" is one ampersand wide in SVG, whatever its escape.
  TPDFText& T = Text(100, 100, 300, 150, "&amp;<tab>x");
  T.TabStops = {0, 4, 8, 12};  // an ampersand is 8.004 points
  const std::string S = T.GetSVG(W);
  EXPECT_NE(S.find("&amp;</text> <text xml:space=\"preserve\" x=\"112\""), std::string::npos) << S;
  // PDF measures what it writes: "\(" counts as one parenthesis.
  TPDFText& P = Text(100, 100, 300, 150, "(<tab>x");
  P.TabStops = {0, 4, 8};  // a parenthesis is 3.996 points
  EXPECT_NE(FirstPDF(P).find("(\\() Tj 1 0 0 1 104 212 Tm "), std::string::npos);
}

// A backslash is text like any other character: the tab stop after it, an
// underline over it and a right-aligned line holding it stand where the
// screen puts them, in the PDF as pdftotext reads it and in the SVG.
TEST_F(TextOutput, BackslashesHaveTheirWidthOnScreenAndInBothFiles) {
  // In 12 point Helvetica "aaaa\b" is 36.7 points wide, past the stop at 36.
  TPDFText& Tab = Text(100, 100, 400, 130, "aaaa\\b<tab>X");
  // 85.368 points: 7114 thousandths of the size.
  TPDFText& Under = Text(100, 200, 400, 230, "<u>under\\line\\score</u>");
  TPDFText& Right = Text(50, 300, 250, 330, "a\\b\\c");
  Right.Alignment = taRight;

  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  std::map<std::string, TWordBox> Words;
  for (const TWordBox& B : WordBoxes(PDF)) Words[B.Word] = B;
  ASSERT_TRUE(Words.count("X") && Words.count("a\\b\\c"));
  EXPECT_NEAR(Words["X"].XMin, 172, 0.5);
  EXPECT_NEAR(Words["a\\b\\c"].XMax, 250, 0.6);
  std::smatch M;
  const std::string Strokes = FirstPDF(Under);
  ASSERT_TRUE(std::regex_search(Strokes, M, std::regex("([0-9.]+) ([0-9.]+) m ([0-9.]+) \\2 l"))) << Strokes;
  EXPECT_NEAR(std::stod(M[3]) - std::stod(M[1]), 85.368, 0.01);

  const std::string TabSVG = Tab.GetSVG(W);
  EXPECT_NE(TabSVG.find("x=\"172\""), std::string::npos) << TabSVG;
  const std::string UnderSVG = Under.GetSVG(W);
  ASSERT_TRUE(std::regex_search(UnderSVG, M, std::regex("x1=\"([0-9.]+)\"[^>]*x2=\"([0-9.]+)\""))) << UnderSVG;
  EXPECT_NEAR(std::stod(M[2]) - std::stod(M[1]), 85.368, 0.01);
  const std::string RightSVG = Right.GetSVG(W);
  ASSERT_TRUE(std::regex_search(RightSVG, M, std::regex("x=\"([0-9.]+)\""))) << RightSVG;
  EXPECT_NEAR(std::stod(M[1]), 250 - 26.016, 0.01);  // 2168 thousandths of the size

  // The screen, at one point a pixel's zoom: X at the stop, the line's
  // end at the box's edge.
  TRecordingCanvas Screen(1000, 1000);
  W.SecondCanvas = &Screen;
  W.ZoomX = W.ZoomY = 1000;
  Tab.Draw(W);
  W.SecondCanvas = nullptr;
  std::map<std::string, std::int32_t> Shown;
  for (const TCanvasCall& C : Screen.Calls())
    if (C.Name == "TextOut" && !Shown.count(C.Text)) Shown[C.Text] = C.Args[0];
  ASSERT_TRUE(Shown.count("a") && Shown.count("X"));
  EXPECT_NEAR(Shown["X"] - Shown["a"], 72, 1);
}

TEST_F(TextOutput, SecondBlockOutTextIsDrawnInItsTextColour) {
  TPDFText& A = Text(100, 100, 300, 150, "one");
  TPDFText& B = Text(100, 200, 300, 250, "two");
  for (TPDFText* T : {&A, &B}) {
    T->BlockOut = true;
    T->BackgroundColour = RGB(0xFF, 0xFF, 0);
  }
  const std::string First = FirstPDF(A);
  EXPECT_EQ(First.substr(0, 12), "1 1 0 rg\n96 ");
  const std::string Second = B.GetPDF(W);
  // Outside the text object, the block-out colour, then the text colour.
  EXPECT_EQ(Second.substr(0, 3), "ET ");
  EXPECT_NE(Second.find("F\nBT 0 0 0 rg\n"), std::string::npos) << Second;
}

TEST_F(TextOutput, BlockOutRectanglesInBothModes) {
  TPDFText& T = Text(100, 100, 300, 150, "Hi");
  T.BlockOut = true;
  // The page's white is the fill colour already.
  EXPECT_EQ(FirstPDF(T).substr(0, 29), "96 209.6 19.328 14.4 re\nF\nBT ");
  const std::string S = T.GetSVG(W);
  EXPECT_EQ(S.substr(0, S.find("<g stroke")),
            "<g fill=\"#FFFFFF\" stroke=\"none\">\n <rect x=\"96\" y=\"100\" width=\"19.328\" height=\"14.4\"/>\n</g>\n");
}

TEST_F(TextOutput, BulletBesideTheFirstLine) {
  TPDFText& T = Text(100, 100, 300, 150, "x");
  T.Bulleted = true;
  // A blank and a bullet: 3.336 + 4.2 points.
  EXPECT_NE(FirstPDF(T).find("1 0 0 1 92.464 212 Tm (\x95) Tj "), std::string::npos);
  EXPECT_NE(T.GetSVG(W).find(" <text x=\"92.464\" y=\"112\">&#8226;</text>"), std::string::npos);
}

TEST_F(TextOutput, LinkOverTwoLinesIsUnderlinedOnEachInTheLinkColour) {
  TPDFText& T = Text(100, 100, 160, 150, "aaa <jump page=1>bbbb cccc</jump> dd");
  const std::string S = FirstPDF(T);
  EXPECT_NE(S.find("(aaa ) Tj 0 0 1 rg\n(bbbb) Tj 1 0 0 1 100 197.6 Tm (cccc) Tj 0 0 0 rg\n( dd) Tj "),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("0 0 1 RG\n123.352 210 m 150.04 210 l\n100 195.6 m 124 195.6 l\nS\n"), std::string::npos) << S;
  // Without underlined links, a text ending inside a link has no underline.
  TPDFText& Open = Text(100, 100, 300, 150, "x <jump page=1>open");
  Open.UnderlineLinks = false;
  const std::string O = FirstPDF(Open);
  EXPECT_EQ(O.find(" m "), std::string::npos) << O;
  EXPECT_EQ(O.substr(O.size() - 10), "(open) Tj ");
}

TEST_F(TextOutput, UnderlineRunsOnThroughLinksAndRepeatedTags) {
  // An underline tag inside an underlined text keeps the segment from its
  // start; a link inside a link keeps the link's.
  TPDFText& T = Text(0, 100, 400, 150, "ab<u>cd</u>", TTextFont{0, 12000, fsUnderline});
  const std::string S = FirstPDF(T);
  EXPECT_NE(S.find("\n0 210 m "), std::string::npos) << S;
  TPDFText& L = Text(0, 100, 400, 150, "<jump page=1>ab<jump page=1>cd</jump>");
  const std::string P = FirstPDF(L);
  EXPECT_NE(P.find("\n0 210 m "), std::string::npos) << P;
}

TEST_F(TextOutput, SVGSpansCloseExactlyWhatTheyOpen) {
  struct TCase {
    const char* Markup;
    const char* Line;
  } const Cases[] = {
      // Bold inside a link: the link's span is closed and opened again.
      {"<jump page=1>a<b>b</b>c</jump>d",
       "<tspan fill=\"#0000FF\">a</tspan><tspan font-weight=\"bold\"><tspan fill=\"#0000FF\">b</tspan></tspan>"
       "<tspan fill=\"#0000FF\">c</tspan>d"},
      // A link inside a link opens no second span.
      {"<jump page=1>a<jump page=2>b</jump>c", "<tspan fill=\"#0000FF\">ab</tspan>c"},
      // A closing tag without its link closes nothing.
      {"a</jump>b", "ab"},
      {"<b><i>x</b>y</i>",
       "<tspan font-weight=\"bold\"></tspan><tspan font-weight=\"bold\" font-style=\"italic\">x</tspan><tspan font-style=\"italic\">y</tspan>"},
  };
  for (const TCase& C : Cases) {
    TPDFText& T = Text(100, 100, 300, 150, C.Markup);
    const std::string S = T.GetSVG(W);
    EXPECT_NE(S.find(std::string("<text xml:space=\"preserve\" x=\"100\" y=\"112\">") + C.Line + "</text>\n"), std::string::npos)
        << C.Markup << "\n" << S;
  }
}

TEST_F(TextOutput, SVGFragmentsAreWellFormedForEveryMarkup) {
  const char* const Markups[] = {
      "plain words that wrap over the edge of a narrow box again and again",
      "<b>bold <i>both</b> italic</i> <u>under</u>",
      "<jump page=1>link <b>bold in link</b> over the edge of the box</jump> after",
      "<jump href=\"http://example.org/?a=1&amp;b=2\">web & more</jump> <jump href=notes.pdf>file</jump>",
      "<jump page=1>open <jump page=2>inner</jump> and on <b>bold never closed",
      "tab<tab><b>bold<tab>more</b><tab><jump page=1>link<tab>tabbed</jump>",
      "quotes \"double\" 'single' <#emdash> <#trade> <#copy> \x80 \x81 & < > <#user>",
      "</b></i></jump></u> stray ends",
  };
  EnvironmentInfo.UserName = "Ann <&> \"O'Neil\"";
  for (const char* M : Markups)
    for (bool Underlined : {false, true})
      for (bool Block : {false, true}) {
        TPDFText& T = Text(100, 100, 180, 150, M, TTextFont{0, 12000, TFontStyles(Underlined ? fsUnderline : 0)});
        T.BlockOut = Block;
        T.Bulleted = Block;
        EXPECT_TRUE(test::XmllintAccepts(test::SvgDocument(T.GetSVG(W)))) << M;
      }
  EnvironmentInfo = TEnvironmentInfo();
}

TEST_F(TextOutput, SVGTextHoldsNoByteXMLForbids) {
  EnvironmentInfo.UserName = std::string("a\x01\x02\x0B\x1F") + "b";
  TPDFText& T = Text(100, 100, 300, 150, "<#user> & < \x80");
  const std::string S = T.GetSVG(W);
  EnvironmentInfo = TEnvironmentInfo();
  for (char C : S) EXPECT_FALSE(std::uint8_t(C) < 32 && C != 9 && C != 10 && C != 13) << int(C);
  EXPECT_NE(S.find(">ab &amp; &lt; &#8364;</text>"), std::string::npos) << S;
}

TEST_F(TextOutput, PDFNumbersHaveNoExponents) {
  // Right-aligned lines of as many "a" as fill the box leave float noise.
  static const std::regex Exponent("[0-9][eE][-+]?[0-9]");
  int Noisy = 0;  // cases whose SVG, in the general format, shows the noise
  for (int n = 1; n <= 40; ++n) {
    TPDFText& T = Text(0, 100, 0, 150, std::string(std::size_t(n), 'a'), TTextFont{0, 10000, 0});
    T.Alignment = taRight;
    T.BlockOut = true;
    T.Wrap = false;
    T.X2 = std::int32_t(std::lround(n * 5.56));
    const std::string S = FirstPDF(T);
    EXPECT_FALSE(std::regex_search(S, Exponent)) << S;
    Noisy += std::regex_search(T.GetSVG(W), Exponent);
  }
  EXPECT_GT(Noisy, 0);
}

TEST_F(TextOutput, FaceOutsideTheTableIsWrittenWithFaceZero) {
  TPDFText& T = Text(100, 100, 300, 150, "<b>Hi</b>", TTextFont{77, 12000, 0});
  const std::string S = FirstPDF(T);
  EXPECT_NE(S.find("/F0 12 Tf\n1 w\n1 0 0 1 100 212 Tm /F0b 12 Tf\n(Hi) Tj /F0 12 Tf\n"), std::string::npos) << S;
  EXPECT_NE(T.GetSVG(W).find("font-family=\"Arial\""), std::string::npos);
  EXPECT_EQ(T.FontIndex, 77);
  const std::string PDF = W.GeneratePDF();
  EXPECT_TRUE(ReadersAccept(PDF));
}

TEST_F(TextOutput, DocumentReadsBackWithItsSpecialCharacters) {
  Text(40, 40, 400, 100, "Price \x80 5 \"quoted\" 'single' <#endash> en <#emdash> em <b>bold</b>");
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  const std::string Read = ReadBack(PDF);
  EXPECT_NE(Read.find("Price € 5 “quoted” ‘single’ – en — em bold"), std::string::npos) << Read;
}

TEST_F(TextOutput, ExportsWriteTheLinkAreasOfTheLastPaint) {
  W.SetPageCount(3);
  W.SetPage(0);
  TPDFText& T = Text(100, 100, 160, 150, "aaa <jump page=2>bbbb cccc</jump> dd");
  TRecordingCanvas Screen;
  W.SecondCanvas = &Screen;
  W.ZoomX = W.ZoomY = 1000;
  T.Draw(W);
  W.SecondCanvas = nullptr;
  const TRect Expected[] = {{123, 100, 151, 114}, {100, 114, 124, 128}};
  std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  ASSERT_EQ(T.Annots.size(), 2u);
  test::TPageLinks Links = test::PageLinks(PDF, 1);
  ASSERT_EQ(Links.size(), 2u);
  EXPECT_EQ(Links[0].Area, Expected[0]);
  EXPECT_EQ(Links[1].Area, Expected[1]);
  EXPECT_EQ(Links[0].Target.substr(0, 7), "#page=2");
  // A new text unpainted: the areas of the last paint go on.
  T.SetText("no links now");
  PDF = W.GeneratePDF();
  EXPECT_EQ(test::PageLinks(PDF, 1).size(), 2u);
  const std::string S = T.GetSVGLinks(W);
  EXPECT_EQ(S.find("<a xlink:href=\"\" onclick=\"ChangePage(1);return false\"><rect stroke=\"none\" fill=\"none\" x=\"123\" "
                   "y=\"100\" width=\"28\""),
            0u)
      << S;
  EXPECT_TRUE(test::XmllintAccepts(test::SvgDocument(T.GetSVG(W) + S)));
}

TEST_F(TextOutput, MasterPageTextShowsEachUsingPagesTitleAndNumber) {
  W.Pages[0].IsMaster = true;
  Text(20, 20, 400, 60, "Page <#page> of <#title>");
  for (const char* Title : {"First", "Second"}) {
    W.AddPage(W.PageCount(), true, false);
    W.Pages.back().Title = Title;
  }
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  EXPECT_NE(RunOnPDF(PDF, "pdftotext -f 1 -l 1 {} -").Output.find("Page 1 of First"), std::string::npos);
  EXPECT_NE(RunOnPDF(PDF, "pdftotext -f 2 -l 2 {} -").Output.find("Page 2 of Second"), std::string::npos);
}

TEST_F(TextOutput, WrappedAndRightAlignedLinesStandWhereTheLayoutPutThem) {
  TPDFText& T = Text(50, 50, 250, 200,
                     "The quick brown fox jumps over the lazy dog and keeps on running far away from here");
  T.Alignment = taRight;
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  std::vector<std::string> Expected = T.LayoutLines(W);
  ASSERT_GE(Expected.size(), 3u);
  const std::vector<TWordBox> Words = WordBoxes(PDF);
  ASSERT_FALSE(Words.empty());
  // Group the words by line: a new line where the top moves down.
  std::vector<std::vector<TWordBox>> Lines;
  for (const TWordBox& B : Words) {
    if (Lines.empty() || B.YMin > Lines.back().front().YMin + 5) Lines.emplace_back();
    Lines.back().push_back(B);
  }
  ASSERT_EQ(Lines.size(), Expected.size());
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    std::string Joined;
    for (const TWordBox& B : Lines[i]) Joined += (Joined.empty() ? "" : " ") + B.Word;
    EXPECT_EQ(Joined, Expected[i]);
    EXPECT_NEAR(Lines[i].back().XMax, 250, 0.6) << Joined;
    EXPECT_NEAR(Lines[i].front().YMin, 50 + 14.4 * double(i), 5) << Joined;
  }
}

TEST_F(TextOutput, RenderedTextBlockOutAndUnderlineShowTheirColours) {
  const TColor Red = RGB(0xFF, 0, 0), Yellow = RGB(0xFF, 0xFF, 0), Blue = RGB(0, 0, 0xFF);
  TPDFText& T = Text(40, 40, 400, 120, "MMMM <u>WWWW</u>", TTextFont{0, 40000, fsBold});
  T.TextColour = Red;
  T.BlockOut = true;
  T.BackgroundColour = Yellow;
  T.LinkColour = Blue;
  TPDFText& L = Text(40, 150, 400, 250, "<jump page=1>MMMM</jump>", TTextFont{0, 40000, fsBold});
  L.UnderlineLinks = true;
  L.LinkColour = Blue;
  const std::string PDF = W.GeneratePDF();
  ASSERT_TRUE(ReadersAccept(PDF));
  const test::TRenderedPage P = RenderPage(PDF);
  const auto Count = [&](std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TColor C) {
    int N = 0;
    for (std::int32_t y = Y1; y < Y2; ++y)
      for (std::int32_t x = X1; x < X2; ++x) N += P.Near(x, y, C, 40);
    return N;
  };
  // The letters of the first line (baseline at 80) in red on yellow.
  EXPECT_GT(Count(40, 50, 150, 80, Red), 300);
  EXPECT_GT(Count(30, 42, 40, 95, Yellow), 100);  // the block reaches left of the box
  // The underline, 40 / 6 points below the baseline, in the text colour.
  EXPECT_GT(Count(200, 85, 300, 89, Red), 100);
  // The link's letters and underline in the link colour.
  EXPECT_GT(Count(40, 160, 150, 190, Blue), 300);
  EXPECT_GT(Count(40, 195, 150, 199, Blue), 100);
}

}  // namespace
}  // namespace ornivel
