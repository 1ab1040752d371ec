// Text boxes that the Qt drawing surface keeps from one paint to the next:
// every paint, kept or drawn anew, gives the pixels of a surface that keeps
// nothing, over changing pixels beneath, and a kept drawing gives way to
// other calls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "constants.h"
#include "kept_drawings.h"
#include "ornivel_canvas.h"
#include "plain_canvas.h"
#include "qt_canvas.h"
#include "text.h"

namespace ornivel {
namespace {

// A keeping surface that counts the drawings it wrote back.
class TCountingCanvas : public TQtCanvas {
 public:
  using TQtCanvas::TQtCanvas;
  bool RedrawKept(const std::string& Key) override {
    const bool Kept = TQtCanvas::RedrawKept(Key);
    Hits += Kept;
    return Kept;
  }
  int Hits = 0;
};

constexpr std::int32_t Width = 640, Height = 420;

// Stripes of colour under the text, so that smoothed glyph edges blend with
// something other than white; Shift moves them.
void Backdrop(TCanvas& C, int Shift) {
  C.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
  C.FillRect({0, 0, Width, Height});
  for (int i = 0; i < 40; ++i) {
    C.Brush.Color = RGB(std::uint8_t(40 * i + Shift), std::uint8_t(255 - 13 * i), std::uint8_t(90 + 7 * i * Shift));
    C.FillRect({i * 17 + Shift, 0, i * 17 + Shift + 9, Height});
  }
}

struct TCase {
  const char* Name;
  std::int32_t Zoom;
  std::function<std::unique_ptr<TPDFText>()> Make;
};
void PrintTo(const TCase& Case, std::ostream* Out) { *Out << Case.Name; }

std::unique_ptr<TPDFText> Box(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& S,
                              TTextFont Font) {
  return std::make_unique<TPDFText>(X1, Y1, X2, Y2, S, Font);
}

const TCase Cases[] = {
    {"WrappedWords", 1000,
     [] { return Box(20, 10, 300, 200, "slide shows deliver their message through short lines of text", {0, 14000, 0}); }},
    {"MarkupLinksAndTabs", 1000,
     [] {
       auto T = Box(10, 10, 420, 300,
                    "<b>bold</b> <i>italic</i> <u>under</u> <jump page=2>a jump</jump> then<tab>tabbed "
                    "<b><i>both</i></b> \x93quoted\x94 \xC5ngstr\xF6m",
                    {1, 18000, 0});
       T->LinkColour = RGB(0, 0x80, 0xFF);
       return T;
     }},
    {"BulletRightAlignedBlockOut", 1000,
     [] {
       auto T = Box(120, 40, 400, 300, "right aligned lines\nwith a bullet and a block-out behind", {2, 16000, 0});
       T->Bulleted = true;
       T->Alignment = taRight;
       T->BlockOut = true;
       T->BackgroundColour = RGB(0xFF, 0xF0, 0x80);
       return T;
     }},
    {"CentredItalicLarge", 3000,
     [] {
       auto T = Box(5, 5, 200, 130, "Large italic Wq", {1, 24000, fsItalic | fsBold});
       T->Alignment = taCentre;
       T->TextColour = RGB(0x80, 0, 0x40);
       return T;
     }},
    {"SymbolFont", 1500, [] { return Box(10, 10, 400, 200, "abgdpq \xA5\xB3\xC5 123", {3, 20000, 0}); }},
    {"PastTheSurfaceEdges", 2000,
     [] { return Box(-40, -8, 400, 300, "cut by the left, top and right edges of the surface", {0, 20000, fsUnderline}); }},
};

class KeptText : public ::testing::TestWithParam<TCase> {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  KeptText() {
    Area.SetPageCount(3);
    Area.ZoomX = Area.ZoomY = GetParam().Zoom;
    T = static_cast<TPDFText*>(&Area.Add(GetParam().Make()));
  }
  // The box painted over the backdrop on both surfaces; false when they
  // differ.
  bool PaintBoth(int Shift) {
    for (TQtCanvas* C : {static_cast<TQtCanvas*>(&Kept), static_cast<TQtCanvas*>(&Plain)}) {
      Area.SecondCanvas = C;
      Backdrop(*C, Shift);
      T->Draw(Area);
    }
    return Kept.Image() == Plain.Image();
  }

  TOrnivelCanvas Area;
  TCountingCanvas Kept{Width, Height};
  TPlainCanvas Plain{Width, Height};
  TPDFText* T = nullptr;
};

TEST_P(KeptText, EveryPaintGivesThePixelsOfDrawingAnew) {
  EXPECT_TRUE(PaintBoth(0)) << "first paint";
  EXPECT_TRUE(PaintBoth(0)) << "kept paint";
  EXPECT_EQ(Kept.Hits, 1);
  EXPECT_TRUE(PaintBoth(3)) << "other pixels beneath";
  EXPECT_TRUE(PaintBoth(3)) << "kept over those";
  EXPECT_EQ(Kept.Hits, 2);
  T->TextColour = RGB(0, 0x90, 0);
  EXPECT_TRUE(PaintBoth(3)) << "another colour";
  T->SetText(T->Text + " more");
  EXPECT_TRUE(PaintBoth(3)) << "another text";
  Area.ZoomX = Area.ZoomY = GetParam().Zoom / 2;
  EXPECT_TRUE(PaintBoth(3)) << "another zoom";
  EXPECT_EQ(Kept.Hits, 2);
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeptText, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A screen full of long text boxes, overflowing and overlapping, zoomed back
// and forth between two sizes of the screen: the store holds the drawings of
// both zooms, and each zoom writes its boxes back.
TEST(KeptZooms, APageAtTwoZoomsIsWrittenBackAtEach) {
  BuildFontTable();
  TOrnivelCanvas Area;
  Area.SetPageCount(3);
  const char* Words[] = {"slide", "shows", "deliver", "their", "message", "through", "short", "lines", "of", "text"};
  std::vector<TPDFText*> Boxes;
  for (int i = 0; i < 40; ++i) {
    std::string Text;
    for (int w = 0; w < 150; ++w) Text += std::string(w ? " " : "") + Words[(w * 7 + i) % 10];
    const std::int32_t X = 6 + (i % 4) * 106, Y = 6 + (i / 4) * 31;
    Boxes.push_back(static_cast<TPDFText*>(&Area.Add(Box(X, Y, X + 100, Y + 30, Text, {i % 3, 6000, 0}))));
  }
  const struct {
    std::int32_t Height, Zoom;
  } Views[] = {{1080, 3000}, {960, 2666}};
  std::vector<std::unique_ptr<TCountingCanvas>> Screens;
  for (const auto& View : Views) Screens.push_back(std::make_unique<TCountingCanvas>(1920, View.Height));
  for (int Round = 0; Round < 3; ++Round) {
    for (std::size_t v = 0; v < 2; ++v) {
      TCountingCanvas& Screen = *Screens[v];
      Screen.Image().fill(Qt::white);
      Screen.Hits = 0;
      Area.ZoomX = Area.ZoomY = Views[v].Zoom;
      Area.SecondCanvas = &Screen;
      for (TPDFText* T : Boxes) T->Draw(Area);
      if (Round > 0) {
        EXPECT_EQ(Screen.Hits, 40) << "round " << Round << ", zoom " << Views[v].Zoom;
      }
    }
  }
}

// The surface alone: held text under other calls, read back, or given up.
// Every surface of a thread shares one store, so each test has keys of its
// own.
class KeptCalls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void Write(TCanvas& C) {
    C.Font.Size = 20;
    C.Font.Color = RGB(0xC0, 0, 0);
    C.TextOut(10, 10, "Held text");
  }
  TQtCanvas Kept{200, 80};
  TPlainCanvas Plain{200, 80};
};

TEST_F(KeptCalls, AnotherCallDrawsWhatIsHeldFirst) {
  for (TQtCanvas* C : {&Kept, static_cast<TQtCanvas*>(&Plain)}) {
    C->BeginKept("under");
    Write(*C);
    C->Brush = TBrush{RGB(0, 0, 0xFF), TBrushStyle::bsSolid};
    C->Rectangle(20, 12, 60, 40);  // over part of the text
    C->EndKept(true);
  }
  EXPECT_TRUE(Kept.Image() == Plain.Image());
  EXPECT_FALSE(Kept.RedrawKept("under"));
}

TEST_F(KeptCalls, ReadingBackSeesWhatIsHeld) {
  Write(Plain);
  Kept.BeginKept("read");
  Write(Kept);
  TQtBitmap Copy(200, 80);
  Kept.CopyTo(Copy, {0, 0, 200, 80});
  Kept.EndKept(true);
  EXPECT_TRUE(Copy.Image() == Plain.Image());
}

TEST_F(KeptCalls, GivenUpOrOnAnotherSizeNothingIsWrittenBack) {
  Kept.BeginKept("given up");
  Write(Kept);
  Kept.EndKept(false);
  Write(Plain);
  EXPECT_TRUE(Kept.Image() == Plain.Image());
  EXPECT_FALSE(Kept.RedrawKept("given up"));

  Kept.BeginKept("given up");
  Write(Kept);
  Kept.EndKept(true);
  Kept.Image() = QImage(210, 80, QImage::Format_ARGB32);
  Kept.Image().fill(Qt::white);
  EXPECT_FALSE(Kept.RedrawKept("given up"));
}

// The store of kept drawings, small enough to come round often: whatever
// placements come, a drawing that still matches writes back its own pixels.
TEST(KeptStore, EveryMatchingDrawingWritesItsOwnPixels) {
  TKeptDrawings Store(200);
  QImage Image(20, 20, QImage::Format_ARGB32);
  std::map<std::string, QRgb> Painted;  // key: the colour it drew
  std::uint32_t Seed = 7;
  const auto Random = [&](std::uint32_t Below) {
    Seed = Seed * 1103515245 + 12345;
    return (Seed >> 8) % Below;
  };
  for (int Step = 0; Step < 400; ++Step) {
    const std::string Key = "k" + std::to_string(Random(12));
    const std::int32_t Y = std::int32_t(Random(20)), Length = 1 + std::int32_t(Random(20));
    const std::int32_t Rows = 1 + std::int32_t(Random(Step % 50 == 0 ? 8 : 3));
    TCoveredRuns Runs;
    for (std::int32_t R = 0; R < Rows && Y + R < 20; ++R) Runs.push_back({Y + R, 0, Length});
    Image.fill(qRgb(1, 2, 3));
    TKeptDrawing* D = Store.Place(Key, Runs, 20, 20);
    Painted.erase(Key);
    if (D == nullptr) {
      EXPECT_GT(2 * (Runs.size() * std::size_t(Length)), 200u);
      continue;
    }
    D->Read(Image, Store.Before(*D));
    const QRgb Colour = qRgb(Step % 251, Step / 251, 9);
    for (const TCoveredRun& Run : Runs)
      for (std::int32_t X = Run.First; X < Run.End; ++X) Image.setPixel(X, Run.Y, Colour);
    D->Read(Image, Store.After(*D));
    Painted[Key] = Colour;

    int Matched = 0;
    for (const auto& [Other, Drew] : Painted) {
      Image.fill(qRgb(1, 2, 3));
      const TKeptDrawing* M = Store.Match(Other, Image);
      if (M == nullptr) continue;
      ++Matched;
      Store.Write(Image, *M);
      for (const TCoveredRun& Run : M->Runs)
        for (std::int32_t X = Run.First; X < Run.End; ++X) ASSERT_EQ(Image.pixel(X, Run.Y), Drew) << Other << " step " << Step;
    }
    Image.fill(qRgb(1, 2, 3));
    EXPECT_TRUE(Store.Match(Key, Image) != nullptr) << "the newest drawing";
    EXPECT_GE(Matched, 1);
  }
}

// Drawings that cover no pixel take no room in the store, but their keys
// count against the budget of keys and runs.
TEST(KeptStore, KeysCountAgainstTheirBudget) {
  TKeptDrawings Store(200, 8192);
  QImage Image(20, 20, QImage::Format_ARGB32);
  Image.fill(qRgb(1, 2, 3));
  const auto Key = [](int i) { return std::to_string(i) + std::string(1000, 'k'); };
  for (int i = 0; i < 100; ++i) {
    TKeptDrawing* D = Store.Place(Key(i), {}, 20, 20);
    ASSERT_NE(D, nullptr);
    // The same key placed again takes its place anew.
    if (i % 2) {
      ASSERT_NE(Store.Place(Key(i), {}, 20, 20), nullptr);
    }
    EXPECT_LE(Store.KeyBytes(), 8192u);
  }
  EXPECT_LE(Store.Count(), 8u);
  EXPECT_NE(Store.Match(Key(99), Image), nullptr);
  EXPECT_EQ(Store.Match(Key(0), Image), nullptr);
}

}  // namespace
}  // namespace ornivel
