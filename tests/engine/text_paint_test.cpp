// The text box on screen, on a recording canvas at one pixel per point:
// where the characters go, the font state, bullet, block-out, tabs, the
// link areas that painting makes, and a box reaching far beyond the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "annotation.h"
#include "ornivel_canvas.h"
#include "recording_canvas.h"
#include "text.h"

namespace ornivel {
namespace {

class TextPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  void SetUp() override {
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 1000;
    Area.SetPageCount(3);
    T = static_cast<TPDFText*>(&Area.Add(std::make_unique<TPDFText>(100, 100, 300, 150)));
  }
  // The calls of one paint.
  std::vector<std::string> Paint(const std::string& Markup) {
    T->SetText(Markup);
    return Repaint();
  }
  std::vector<std::string> Repaint() {
    Screen.Clear();
    T->Draw(Area);
    return Screen.Lines();
  }
  // The text calls only, as "x,y,text".
  std::vector<std::string> Characters() const {
    std::vector<std::string> R;
    for (const TCanvasCall& C : Screen.Calls())
      if (C.Name == "TextOut") R.push_back(std::to_string(C.Args[0]) + "," + std::to_string(C.Args[1]) + "," + C.Text);
    return R;
  }
  const TPDFAnnot& Area_(std::size_t i) const { return static_cast<const TPDFAnnot&>(T->Annots[i]->AnnotObject()); }
  static std::string Corners(const TPDFObject& O) {
    return std::to_string(O.X1) + "," + std::to_string(O.Y1) + "," + std::to_string(O.X2) + "," + std::to_string(O.Y2);
  }

  TOrnivelCanvas Area;
  TRecordingCanvas Screen{640, 480};  // 8 pixels a character: far from the standard widths
  TPDFText* T = nullptr;
};

TEST_F(TextPaint, CharactersStandAtTheStandardWidths) {
  const std::vector<std::string> Calls = Paint("Wii");
  // W 944, i 222 thousandths of an em at 12 points; the font is
  // -Trunc(12 x 0.92) points of cell, not underlined.
  EXPECT_EQ(Characters(), (std::vector<std::string>{"100,100,W", "111,100,i", "113,100,i"}));
  EXPECT_EQ(Calls[0], "TextOut(100,100,\"W\") font=Arial/-11/-/000000");
}

TEST_F(TextPaint, ZoomScalesPositionsAndTheFont) {
  Area.ZoomX = Area.ZoomY = 2000;
  Paint("Wi");
  EXPECT_EQ(Characters(), (std::vector<std::string>{"200,200,W", "222,200,i"}));
  EXPECT_EQ(Screen.Calls()[0].Font.Size, -22);
}

TEST_F(TextPaint, AlignmentPutsEachLineAgainstItsEdge) {
  T->Alignment = taRight;
  Paint("Hi");  // 11.328 points wide
  EXPECT_EQ(Characters(), (std::vector<std::string>{"288,100,H", "297,100,i"}));
  T->Alignment = taCentre;
  Repaint();
  EXPECT_EQ(Characters()[0], "194,100,H");
}

TEST_F(TextPaint, LinesStandOneLineSpacingApart) {
  T->LineSpacing = 20000;
  Paint("a\nb\r\nc");
  EXPECT_EQ(Characters(), (std::vector<std::string>{"100,100,a", "100,120,b", "100,140,c"}));
}

TEST_F(TextPaint, FontStateFollowsTheCodesAcrossLines) {
  T->Wrap = false;
  Paint("<b>B\n<i>I</b>\nn <u>u</u> <jump page=2>L</jump>");
  const std::vector<TCanvasCall>& C = Screen.Calls();
  ASSERT_EQ(C.size(), 7u);  // B, I, n, blank, u, blank, L
  EXPECT_TRUE(C[0].Font.Bold);
  EXPECT_TRUE(C[1].Font.Bold && C[1].Font.Italic);
  EXPECT_FALSE(C[2].Font.Bold);
  EXPECT_TRUE(C[2].Font.Italic);  // runs on into the next line
  EXPECT_TRUE(C[4].Font.Underline);
  EXPECT_FALSE(C[5].Font.Underline);
  EXPECT_TRUE(C[6].Font.Underline);
  EXPECT_EQ(C[6].Font.Color, T->LinkColour);
  EXPECT_EQ(C[5].Font.Color, T->TextColour);
  // Without underlined links the link is only coloured.
  T->UnderlineLinks = false;
  Repaint();
  EXPECT_FALSE(Screen.Calls()[6].Font.Underline);
  // The object's underline comes from the codes the markup wraps around it.
  T->Style = fsUnderline;
  Paint("x");
  EXPECT_TRUE(Screen.Calls()[0].Font.Underline);
}

TEST_F(TextPaint, TabGoesToTheNextStop) {
  Paint("a<tab>b<tab>c");
  EXPECT_EQ(Characters(), (std::vector<std::string>{"100,100,a", "136,100,b", "172,100,c"}));
}

TEST_F(TextPaint, BulletBesideTheFirstLineMeasuredWithTheScreenFont) {
  T->Bulleted = true;
  Paint("x");
  // A blank and the bullet are 16 recording pixels.
  EXPECT_EQ(Characters()[0], "84,100,\x95");
  T->Alignment = taRight;
  Repaint();
  EXPECT_EQ(Characters()[0], "308,100,\x95");
}

TEST_F(TextPaint, BlockOutCoversTheLinePitchAndAThirdOfTheSizeBeyond) {
  T->BlockOut = true;
  T->BackgroundColour = RGB(0xFF, 0xFF, 0);
  const std::vector<std::string> Calls = Paint("Hi\nHi");
  ASSERT_GE(Calls.size(), 2u);
  EXPECT_EQ(Calls[0], "FillRect(96,100,116,115) brush=00FFFF/solid");
  EXPECT_EQ(Screen.Calls()[1].Name, "TextOut");
  EXPECT_EQ(Screen.Calls()[1].Brush.Style, TBrushStyle::bsClear);
  EXPECT_EQ(Calls[3], "FillRect(96,114,116,129) brush=00FFFF/solid");
}

TEST_F(TextPaint, LinkAreasMadeOncePerLineAndKept) {
  T->X2 = 160;  // 60 points: "aaa bbbb" fits, "cccc" goes on the next line
  Paint("aaa <jump page=2>bbbb cccc</jump> dd");
  ASSERT_EQ(T->Annots.size(), 2u);
  EXPECT_EQ(Corners(Area_(0)), "123,100,151,114");  // from the link's start to the line's end
  EXPECT_EQ(Corners(Area_(1)), "100,114,124,128");  // from the line's start to the link's end
  EXPECT_EQ(Area_(0).Kind, 0);
  EXPECT_EQ(Area_(0).Target.Page, 1);
  EXPECT_TRUE(Area_(0).Attached);
  EXPECT_FALSE(T->LinksDirty);
  // A second paint keeps the same areas.
  const TAttachedAnnot* First = T->Annots[0].get();
  Repaint();
  ASSERT_EQ(T->Annots.size(), 2u);
  EXPECT_EQ(T->Annots[0].get(), First);
  // A move makes them again.
  T->MoveHandles(hmAll, 10, 0);
  Repaint();
  ASSERT_EQ(T->Annots.size(), 2u);
  EXPECT_NE(T->Annots[0].get(), First);
  EXPECT_EQ(Corners(Area_(0)), "133,100,161,114");
}

TEST_F(TextPaint, LinkKindsTargetsAndDestinations) {
  Paint("<jump page=-1 type=relative>p</jump> <jump href=www.example.org>w</jump> "
        "<jump href=notes.pdf>f</jump>");
  ASSERT_EQ(T->Annots.size(), 3u);
  EXPECT_EQ(Area_(0).Kind, 1);
  EXPECT_EQ(Area_(0).Target.Page, -1);
  EXPECT_EQ(Area_(1).Kind, 2);
  EXPECT_EQ(Area_(1).Destination, "www.example.org");
  EXPECT_EQ(Area_(1).Target.Page, -1);  // kept from the last jump
  EXPECT_EQ(Area_(2).Kind, 3);
  EXPECT_EQ(Area_(2).Destination, "notes.pdf");
}

TEST_F(TextPaint, LinkLeftOpenMakesNoArea) {
  Paint("x <jump page=2>open to the end");
  EXPECT_TRUE(T->Annots.empty());
  EXPECT_FALSE(T->LinksDirty);
}

TEST_F(TextPaint, LinkAreasStayWithinTheRecordRange) {
  T->X1 = 64000;
  T->X2 = 65023;
  T->Wrap = false;
  Paint("<jump page=2>" + std::string(200, 'W') + "</jump>");
  ASSERT_EQ(T->Annots.size(), 1u);
  EXPECT_EQ(Area_(0).X2, 65023);
  T->SaveToString();  // stores
}

TEST_F(TextPaint, FaceOutsideTheTableDrawsWithFaceZero) {
  T->FontIndex = 99;
  Paint("Wi");
  EXPECT_EQ(Characters(), (std::vector<std::string>{"100,100,W", "111,100,i"}));
  EXPECT_EQ(Screen.Calls()[0].Font.Name, "Arial");
}

// A box whose text runs far beyond the surface, past each of its edges,
// draws the characters near the surface that drawing them all would, and
// only those, while every link still gets its area.
TEST_F(TextPaint, BoxReachingFarBeyondTheSurfaceDrawsOnlyTheCharactersNearIt) {
  std::string Long;
  for (int i = 0; i < 400; ++i) Long += "some words <jump page=2>link</jump> and <b>more</b> words ";
  const TRect Boxes[] = {{100, 100, 300, 6000}, {-510, -500, 3000, 2000}, {-500, 300, 3000, 2000}};
  for (const TRect& Box : Boxes) {
    SCOPED_TRACE(std::to_string(Box.Left) + "," + std::to_string(Box.Top));
    T->SetBounds(Box);
    // All of it, on a surface that the whole box lies on, moved back: the
    // same places from the column 1 on (to the left of it the moved ones
    // are cut toward zero the other way).
    constexpr std::int32_t Shift = 10000;
    const auto Placed = [](const TRecordingCanvas& On, std::int32_t By) {
      std::vector<std::string> R;
      for (const TCanvasCall& C : On.Calls())
        if (C.Name == "TextOut" && C.Args[0] - By >= 1)
          R.push_back(std::to_string(C.Args[0] - By) + "," + std::to_string(C.Args[1] - By) + "," + C.Text);
      return R;
    };
    TRecordingCanvas Everywhere(1 << 30, 1 << 30);
    Area.SecondCanvas = &Everywhere;
    Area.OffsetX = Area.OffsetY = -Shift;
    T->SetText(Long);
    T->Draw(Area);
    const std::size_t AllAreas = T->Annots.size();
    const std::vector<std::string> All = Placed(Everywhere, Shift);
    Area.SecondCanvas = &Screen;
    Area.OffsetX = Area.OffsetY = 0;
    T->SetText(Long);
    Screen.Clear();
    T->Draw(Area);
    const std::vector<std::string> Drawn = Placed(Screen, 0);
    EXPECT_EQ(T->Annots.size(), AllAreas);
    EXPECT_GE(AllAreas, 400u);
    // Each drawn one is one of all, in the same order; every one of all
    // that starts on the surface is drawn.
    std::size_t d = 0, OnSurface = 0;
    for (const std::string& C : All) {
      const std::int32_t X = std::stoi(C), Y = std::stoi(C.substr(C.find(',') + 1));
      const bool On = X < 640 && Y >= 0 && Y < 480;
      OnSurface += On;
      if (d < Drawn.size() && Drawn[d] == C)
        ++d;
      else
        EXPECT_FALSE(On) << C;
    }
    EXPECT_EQ(d, Drawn.size());
    // Those beside the surface that are drawn lie within a cell or two of it.
    EXPECT_LE(Drawn.size(), 2 * OnSurface + 100);
    EXPECT_LT(2 * Drawn.size(), All.size());
  }
}

}  // namespace
}  // namespace ornivel
