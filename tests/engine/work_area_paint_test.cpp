// Painting the work area against the recording canvas: the view transform,
// the paint order, the background cache, the master page rules and the
// selection marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "errors.h"
#include "gradient.h"
#include "ornivel_canvas.h"
#include "recording_canvas.h"
#include "rectangle.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using spine_test::TTestBox;

// Writes what it is asked to draw as text, so that a recording shows the
// order in which objects, marks and handles were painted.
class TMarker : public TTestBox {
 public:
  // The default box 10,10–20,20 is the same for every marker; the tests only look at names, never
  // at positions.
  TMarker(std::string AName, std::int32_t AX1 = 10, std::int32_t AY1 = 10, std::int32_t AX2 = 20,
          std::int32_t AY2 = 20)
      : TTestBox(AX1, AY1, AX2, AY2), Name(std::move(AName)) {}
  std::string Name;
  void Draw(TOrnivelCanvas& C) override { C.SecondCanvas->TextOut(0, 0, "draw " + Name); }
  void DrawSelected(TOrnivelCanvas& C) override { C.SecondCanvas->TextOut(0, 0, "selected " + Name); }
  void DrawHandles(TOrnivelCanvas& C, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    C.SecondCanvas->TextOut(0, 0, "handles " + Name);
  }
};

// An annotation that is also a marker, so that drawing an annotation leaves text such as "draw
// a.link" right after its owner's text.
class TMarkerAnnot : public TMarker, public TAttachedAnnot {
 public:
  using TMarker::TMarker;
  // Returns itself for both overloads, so the annotation and the drawn object are the same
  // instance.
  TPDFObject& AnnotObject() override { return *this; }
  const TPDFObject& AnnotObject() const override { return *this; }
  std::uint8_t AnnotKind() const override { return 2; }
  std::int32_t AnnotTargetPage() const override { return 0; }
  // Deliberately ignores attachment; the tests only check drawing order.
  void SetAttached(bool) override {}
};

// The drawn texts and the names of the other calls, in order.
std::vector<std::string> Script(const TRecordingCanvas& C) {
  std::vector<std::string> R;
  for (const TCanvasCall& Call : C.Calls()) R.push_back(Call.Name == "TextOut" ? Call.Text : Call.Name);
  return R;
}

// Unlike Script, keeps only TextOut text, so the result is exactly the sequence of object,
// annotation and OnPaint markers.
std::vector<std::string> Texts(const TRecordingCanvas& C) {
  std::vector<std::string> R;
  for (const TCanvasCall& Call : C.Calls())
    if (Call.Name == "TextOut") R.push_back(Call.Text);
  return R;
}

// The fixture's area is 446x286, the same size as the recording control canvas, so a full-size
// Draw or CopyTo shows up as 0,0,446,286.
class WorkAreaPaint : public ::testing::Test {
 protected:
  TOrnivelCanvas Area;
  TRecordingCanvas Control{446, 286};
  std::vector<std::string> Events;

  WorkAreaPaint() {
    Area.Width = 446;
    Area.Height = 286;
    Area.ControlCanvas = &Control;
    // OnPaint writes its own marker, so Texts shows where the paint handler runs relative to the
    // objects; PaintedTexts filters it out again.
    Area.OnPaint = [this](TOrnivelCanvas& A) { A.SecondCanvas->TextOut(0, 0, "onpaint"); };
    // OnRepaint draws nothing and only records the event, so it can be checked apart from the
    // canvas calls.
    Area.OnRepaint = [this](TOrnivelCanvas&) { Events.push_back("repaint"); };
  }
  // DocumentInfo is shared state outside the fixture; resetting it keeps background colour or
  // gradient settings from leaking into the next test.
  ~WorkAreaPaint() override { DocumentInfo = TDocumentInfo{}; }

  // A negative PageIndex leaves the current page as it is. The cast holds because the object just
  // created is always a TMarker.
  TMarker& Put(std::string Name, std::int32_t PageIndex = -1) {
    if (PageIndex >= 0) Area.SetPage(PageIndex);
    return static_cast<TMarker&>(Area.Add(std::make_unique<TMarker>(std::move(Name))));
  }
  // Paints once and returns what the objects drew.
  std::vector<std::string> PaintedTexts() {
    // Clearing first means the result holds only this paint's calls, not those of earlier paints.
    Control.Clear();
    Area.Paint();
    std::vector<std::string> R;
    for (const std::string& T : Texts(Control))
      if (T != "onpaint") R.push_back(T);
    return R;
  }
};

// Zoom is in thousandths: 794 means 0.794 pixels per page unit.
struct TViewCase {
  std::int32_t Width, Height, PageWidth, PageHeight;
  std::int32_t Zoom, OffsetX, OffsetY;
};

// The expected values match 90% of the tighter pixel-to-page ratio. For 446x286 against 432x324
// that is 0.9 * 286/324 = 0.794, giving 794. The offset is half the spare width in page units,
// negated: (446/0.794 - 432)/2 = 64.8, which becomes -64.
TEST_F(WorkAreaPaint, ZoomFitsNinetyPercentAndOffsetsCentreThePage) {
  const TViewCase Cases[] = {
      {446, 286, 432, 324, 794, -64, -18},    // the offset truncates toward zero
      {480, 360, 432, 324, 1000, -24, -18},   // one page unit per pixel
      {300, 600, 432, 324, 625, -24, -318},   // width is the tighter dimension
      {200, 200, 1000, 100, 180, -55, -505},  // a wide custom page
      {1, 1, 432, 324, 2, -34, -88},          // tiny, yet some room
  };
  for (const TViewCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height));
    Area.Width = C.Width;
    Area.Height = C.Height;
    Area.PageWidth = C.PageWidth;
    Area.PageHeight = C.PageHeight;
    // The area is reused across cases, so the cached background is cleared before each paint at
    // the new size.
    Area.ClearStatic();
    Area.Paint();
    EXPECT_EQ(Area.ZoomX, C.Zoom);
    EXPECT_EQ(Area.ZoomY, C.Zoom);
    EXPECT_EQ(Area.OffsetX, C.OffsetX);
    EXPECT_EQ(Area.OffsetY, C.OffsetY);
    EXPECT_TRUE(Area.ViewHasRoom());
  }
}

// With zoom 794 and offset (-64,-18), page 0,0 maps to 64*0.794 = 50.8 and 18*0.794 = 14.3, both
// truncated to (50,14). Going back, 50/0.794 = 62.97 becomes 62, and 62 - 64 = -2.
TEST_F(WorkAreaPaint, PageOriginOfTheWorkedExample) {
  Area.Paint();
  EXPECT_EQ(Area.ScreenPoint({0, 0}), (TPoint{50, 14}));
  EXPECT_EQ(Area.PagePoint(50, 14), (TPoint{-2, -1}));  // pixel to page truncates
  EXPECT_EQ(Area.PagePoint(446, 286), (TPoint{497, 342}));
}

// Covers a control or page of zero or negative size, and a zoom that truncates to 0: 0.9 * 1/1000
// = 0.0009, which is 0 in thousandths.
TEST_F(WorkAreaPaint, NoRoomMeansNoPaint) {
  const TViewCase Cases[] = {
      {0, 286, 432, 324, 0, 0, 0},  {446, 0, 432, 324, 0, 0, 0},  {-5, 286, 432, 324, 0, 0, 0},
      {446, 286, 0, 324, 0, 0, 0},  {446, 286, 432, 0, 0, 0, 0},  {1, 1, 1000, 1000, 0, 0, 0},  // zoom 0
  };
  for (const TViewCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height) + " page " + std::to_string(C.PageWidth) +
                 "x" + std::to_string(C.PageHeight));
    Area.Width = C.Width;
    Area.Height = C.Height;
    Area.PageWidth = C.PageWidth;
    Area.PageHeight = C.PageHeight;
    Control.Clear();
    Area.Paint();
    EXPECT_TRUE(Control.Calls().empty());
    EXPECT_TRUE(Events.empty());
    // A zoom still at 1, the area's value before any paint, shows that Paint returned before
    // computing a view.
    EXPECT_EQ(Area.ZoomX, 1);
    EXPECT_FALSE(Area.ViewHasRoom());
  }
}

// Each of the two guards is tested alone by switching the other back to normal in between; either
// one must keep the control and OnRepaint untouched.
TEST_F(WorkAreaPaint, NothingWhilePaintIsDisabledOrWithoutAControlCanvas) {
  Area.PaintEnabled = false;
  Area.Paint();
  Area.PaintEnabled = true;
  Area.ControlCanvas = nullptr;
  Area.Paint();
  EXPECT_TRUE(Control.Calls().empty());
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(Area.ZoomX, 1);
}

TEST_F(WorkAreaPaint, FirstPaintDrawsAndCachesTheBackgroundThenTheObjects) {
  // The brush strings show colours in blue-green-red order: RGB(1,2,3) prints as 030201.
  DocumentInfo.Background = RGB(0x10, 0x20, 0x30);
  Area.Color = RGB(1, 2, 3);
  Put("a");
  Area.Paint();
  const std::vector<std::string> Expected = {
      "FillRect",                                          // the control's colour
      "FillRect", "FillRect",                              // page shadow, page
      "Polyline", "Polyline", "Polyline", "Polyline",      // page outline
      "onpaint",  "CopyTo",                                // OnPaint, then the cache
      "draw a",   "selected a"};
  EXPECT_EQ(Script(Control), Expected);
  const auto& Calls = Control.Calls();
  EXPECT_EQ(Calls[0].ToString(), "FillRect(0,0,446,286) brush=030201/solid");
  // Shadow 4 points right and 3 down, one point larger than the page.
  EXPECT_EQ(Calls[1].ToString(), "FillRect(53,16,397,274) brush=808080/solid");
  EXPECT_EQ(Calls[2].ToString(), "FillRect(50,14,393,271) brush=302010/solid");
  EXPECT_EQ(Calls[3].ToString(), "Polyline((50,14),(393,14)) pen=000000/0/solid/copy");
  // The cache copy covers the whole control, not just the page.
  EXPECT_EQ(Calls[8].ToString(), "CopyTo(0,0,446,286)");
  EXPECT_EQ(Events, std::vector<std::string>{"repaint"});
  ASSERT_NE(Area.StaticImage, nullptr);
  EXPECT_EQ(Area.StaticImage->Width(), 446);
  EXPECT_EQ(Area.StaticImage->Height(), 286);
}

TEST_F(WorkAreaPaint, LaterPaintsTakeTheBackgroundFromTheCacheUntilAResize) {
  Put("a");
  Area.Paint();
  Control.Clear();
  Area.Paint();
  // From the second paint on, the control fill is followed by one Draw of the cached bitmap in
  // place of the shadow, page and outline steps.
  EXPECT_EQ(Script(Control), (std::vector<std::string>{"FillRect", "Draw", "onpaint", "draw a", "selected a"}));
  EXPECT_EQ(Control.Calls()[1].ToString(), "Draw(0,0) bitmap=446x286");

  bool Resized = false;
  Area.OnResize = [&](TOrnivelCanvas&) {
    Resized = true;
    // The cache is already dropped when OnResize runs, so a handler cannot see a bitmap of the old
    // size.
    EXPECT_EQ(Area.StaticImage, nullptr);
  };
  Area.Width = 300;
  Area.Resize();
  EXPECT_TRUE(Resized);
  Control.Clear();
  Area.Paint();
  // 0.9 * 300/432 = 0.625, so width is now the tighter side. The page is then 270 by 202 pixels,
  // and 15 = 24*0.625 is the horizontal offset.
  EXPECT_EQ(Area.ZoomX, 625);
  EXPECT_EQ(Script(Control)[1], "FillRect");  // the page again, at the new zoom
  EXPECT_EQ(Control.Calls()[2].ToString(), "FillRect(15,41,285,243) brush=FFFFFF/solid");
  EXPECT_EQ(Area.StaticImage->Width(), 300);
}

// With double buffering the control receives exactly one opaque Draw; everything else, OnPaint
// included, goes to an off-screen canvas.
TEST_F(WorkAreaPaint, DoubleBufferingComposesOffScreenAndCopiesOnce) {
  Area.DoubleBuffered = true;
  Put("a");
  TCanvas* Seen = nullptr;
  Area.OnPaint = [&](TOrnivelCanvas& A) { Seen = A.SecondCanvas; };
  Area.Paint();
  ASSERT_EQ(Control.Calls().size(), 1u);
  EXPECT_EQ(Control.Calls()[0].ToString(), "Draw(0,0) bitmap=446x286");
  EXPECT_FALSE(Control.Calls()[0].Transparent);
  EXPECT_NE(Seen, &Control);
  EXPECT_NE(Seen, nullptr);
  // The buffer is gone: objects paint on the control again.
  EXPECT_EQ(Area.SecondCanvas, &Control);
}

// TransparentColor serves as a tag. If the same bitmap objects survive a shrink, a no-op and a
// growth, their tags stay while their sizes follow the new height.
TEST_F(WorkAreaPaint, AResizeKeepsThePaintBufferBackgroundAndContentBitmaps) {
  Area.DoubleBuffered = true;
  Put("a");
  Area.Paint();
  // Each bitmap carries a tag that a bitmap made anew would not have.
  const auto Tag = [](TBitmap* B, TColor T) {
    ASSERT_NE(B, nullptr);
    B->TransparentColor = T;
  };
  Tag(Area.PaintBuffer.get(), 1);
  Tag(Area.StaticImage.get(), 2);
  Tag(Area.ContentImage.get(), 3);
  for (const std::int32_t Height : {250, 286, 320}) {
    Area.Height = Height;
    Area.Resize();
    Area.Paint();
    for (const auto& [B, T] : {std::pair{Area.PaintBuffer.get(), 1}, {Area.StaticImage.get(), 2},
                               {Area.ContentImage.get(), 3}}) {
      ASSERT_NE(B, nullptr);
      EXPECT_EQ(B->TransparentColor, TColor(T)) << Height;
      EXPECT_EQ(B->Width(), 446);
      EXPECT_EQ(B->Height(), Height);
    }
  }
}

TEST_F(WorkAreaPaint, OnPaintFiresEveryPaintBeforeTheObjectsAndOnRepaintAfter) {
  Put("a");
  for (int i = 0; i < 2; ++i) {
    Control.Clear();
    Events.clear();
    Area.Paint();
    const std::vector<std::string> T = Texts(Control);
    EXPECT_EQ(T, (std::vector<std::string>{"onpaint", "draw a", "selected a"}));
    EXPECT_EQ(Events, std::vector<std::string>{"repaint"});
  }
}

// B is soft-deleted, so both b and its annotation disappear. The selection is cleared because Put
// leaves the new object selected, as the "selected a" in the earlier tests shows.
TEST_F(WorkAreaPaint, AnnotationsFollowTheirObjectAndSoftDeletedOnesAreLeftOut) {
  TMarker& A = Put("a");
  A.AddAnnot(std::make_unique<TMarkerAnnot>("a.link"));
  TMarker& B = Put("b");
  B.AddAnnot(std::make_unique<TMarkerAnnot>("b.link"));
  Put("c");
  B.Deleted = true;
  Area.Selection.clear();
  EXPECT_EQ(PaintedTexts(), (std::vector<std::string>{"draw a", "draw a.link", "draw c"}));
}

struct TMasterCase {
  const char* Name;
  std::vector<bool> IsMaster;   // per page
  std::vector<bool> UseMaster;  // per page
  std::int32_t Current;
  std::vector<std::string> Drawn;
};

TEST_F(WorkAreaPaint, MasterPageRules) {
  // Page i holds one object named "p<i>".
  const TMasterCase Cases[] = {
      {"master before", {true, false}, {false, true}, 1, {"draw p0", "draw p1"}},
      {"nearest master wins", {true, true, false}, {false, false, true}, 2, {"draw p1", "draw p2"}},
      {"a master page shows only its own", {true, true}, {false, true}, 1, {"draw p1"}},
      {"no master before", {false, true}, {true, false}, 0, {"draw p0"}},
      {"without UseMaster", {true, false}, {false, false}, 1, {"draw p1"}},
  };
  for (const TMasterCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case builds a fresh area with no OnPaint, so Texts holds object text only.
    TOrnivelCanvas Doc;
    Doc.Width = 446;
    Doc.Height = 286;
    Doc.ControlCanvas = &Control;
    // Expected results: master objects come before the page's own, only the nearest earlier master
    // counts, a master page ignores other masters, and UseMaster without an earlier master adds
    // nothing.
    Doc.SetPageCount(std::int32_t(C.IsMaster.size()));
    for (std::size_t p = 0; p < C.IsMaster.size(); ++p) {
      Doc.Pages[p].IsMaster = C.IsMaster[p];
      Doc.Pages[p].UseMaster = C.UseMaster[p];
      Doc.SetPage(std::int32_t(p));
      Doc.Add(std::make_unique<TMarker>("p" + std::to_string(p)));
    }
    Doc.SetPage(C.Current);
    Control.Clear();
    Doc.Paint();
    EXPECT_EQ(Texts(Control), C.Drawn);
  }
}

TEST_F(WorkAreaPaint, SoftDeletedMasterObjectsAndTheirAnnotationsAreLeftOut) {
  Area.Pages[0].IsMaster = true;
  TMarker& Gone = Put("m1");
  Gone.AddAnnot(std::make_unique<TMarkerAnnot>("m1.link"));
  Put("m2");
  Gone.Deleted = true;
  Area.AddPage(1, true, false);
  Put("own");
  Area.Selection.clear();
  // The deleted master object m1 takes its annotation with it, while m2 from the master page is
  // still drawn ahead of page 1's own object.
  EXPECT_EQ(PaintedTexts(), (std::vector<std::string>{"draw m2", "draw own"}));
}

TEST_F(WorkAreaPaint, SelectionMarksComeLastInSelectionOrder) {
  Put("a");
  Put("b");
  Put("c");
  // Selection holds object indices. Marks follow the selection order 2 then 0, after every object
  // has been drawn.
  Area.Selection = {2, 0};
  EXPECT_EQ(PaintedTexts(), (std::vector<std::string>{"draw a", "draw b", "draw c", "selected c", "selected a"}));
  // With highlighting off, handles replace the selection marks.
  Area.ShowHighlight = false;
  // a is still in the selection, yet once it is soft-deleted neither its drawing nor its handles
  // appear.
  Area.Pages[0].Objects[0]->Deleted = true;
  EXPECT_EQ(PaintedTexts(), (std::vector<std::string>{"draw b", "draw c", "handles c"}));
}

TEST_F(WorkAreaPaint, DrawOnAnotherWorkAreaUsesItsCanvasAndView) {
  // The object-properties dialog shows the main document's master page
  // behind its own objects.
  Area.Pages[0].IsMaster = true;
  Put("m");
  Area.AddPage(1, true, false);
  Put("own");
  TOrnivelCanvas Dialog;
  TRecordingCanvas DialogCanvas;
  Dialog.SecondCanvas = &DialogCanvas;
  // The flags keep selected, unselected and master objects but drop page objects, so only the
  // master's m reaches the dialog canvas.
  Area.DrawOn(Dialog, true, true, false, true);
  EXPECT_EQ(Texts(DialogCanvas), std::vector<std::string>{"draw m"});
  // DrawOn leaves the area's SecondCanvas pointing at the target's canvas afterwards.
  EXPECT_EQ(Area.SecondCanvas, &DialogCanvas);
  EXPECT_EQ(Events, std::vector<std::string>{"repaint"});

  // Only when the target's own page uses a master.
  DialogCanvas.Clear();
  Dialog.Pages[0].UseMaster = false;
  Area.DrawOn(Dialog, true, true, false, true);
  EXPECT_TRUE(DialogCanvas.Calls().empty());
}

struct TFilterCase {
  bool Selected, Unselected, PageObjects, Master;
  std::vector<std::string> Drawn;
};

TEST_F(WorkAreaPaint, DrawOnFilters) {
  Area.Pages[0].IsMaster = true;
  Put("m");
  Area.AddPage(1, true, false);
  Put("a");
  Put("b");
  // Index 1 on page 1 is b, so a stays unselected.
  Area.Selection = {1};
  const TFilterCase Cases[] = {
      {true, true, true, true, {"draw m", "draw a", "draw b", "selected b"}},
      {false, true, true, true, {"draw m", "draw a"}},
      {true, false, true, true, {"draw b", "selected b"}},  // no unselected: no master either
      {true, true, false, true, {"draw m"}},
      {true, true, true, false, {"draw a", "draw b", "selected b"}},
  };
  for (const TFilterCase& C : Cases) {
    Control.Clear();
    // The previous case's DrawOn left SecondCanvas set, so it is reset and set again before each
    // case.
    Area.SecondCanvas = nullptr;
    TOrnivelCanvas& Target = Area;
    Target.SecondCanvas = &Control;
    Area.DrawOn(Target, C.Selected, C.Unselected, C.PageObjects, C.Master);
    EXPECT_EQ(Texts(Control), C.Drawn);
  }
}

TEST_F(WorkAreaPaint, WithoutPagesNothingIsDrawnAndNoRepaintFires) {
  // Removing the only page leaves the area with no pages at all.
  Area.RemovePage(0);
  Area.SecondCanvas = &Control;
  Area.DrawOn(Area, true, true, true, true);
  EXPECT_TRUE(Control.Calls().empty());
  EXPECT_TRUE(Events.empty());
}

class WorkAreaBackground : public WorkAreaPaint {
 protected:
  // The gradient is built empty, and the constructor below gives it a horizontal direction from x
  // 0 to 1.
  std::unique_ptr<TPDFGradient> Gradient = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  TOrnivelCanvas Owner;  // where the editor keeps the gradient

  WorkAreaBackground() {
    Gradient->Start.X = 0;
    Gradient->End.X = 1;
    // Owner and ID 77 mark the gradient as the editor's own, so a test can tell whether painting
    // changed them.
    Gradient->SetCanvas(&Owner);
    Gradient->SetID(77);
    DocumentInfo.BackgroundGradient = Gradient.get();
    DocumentInfo.UseGradient = true;
    // BitmapMaker is shared state; the destructor resets it so later tests get the default
    // bitmaps.
    BitmapMaker = &NewRecordingBitmap;
  }
  ~WorkAreaBackground() override { BitmapMaker = nullptr; }
};

TEST_F(WorkAreaBackground, PaintsTheGradientAndGivesItBackUnchanged) {
  Area.Paint();
  std::vector<std::string> S = Script(Control);
  // The gradient bitmap Draw takes the place of the page FillRect, between the shadow and the
  // outline.
  EXPECT_EQ(std::vector<std::string>(S.begin(), S.begin() + 3), (std::vector<std::string>{"FillRect", "FillRect", "Draw"}));
  EXPECT_EQ(Control.Calls()[2].ToString(), "Draw(50,14) bitmap=344x258 key=FF000000");
  EXPECT_EQ(DocumentInfo.BackgroundGradient, Gradient.get());
  EXPECT_EQ(Gradient->ID, BackgroundGradientID);
  EXPECT_EQ(Gradient->Canvas, &Area);
}

TEST_F(WorkAreaBackground, AFailedDrawStillGivesTheGradientBack) {
  Gradient->End.X = 1e12;  // fitting it to the page leaves 32 bits
  // The failed paint must not leave a half-built background cache behind.
  EXPECT_THROW(Area.Paint(), ERangeError);
  EXPECT_EQ(Gradient->ID, BackgroundGradientID);
  EXPECT_EQ(Gradient->Canvas, &Area);
  EXPECT_EQ(Area.StaticImage, nullptr);
  // Still the editor's and usable: the next paint works.
  Gradient->End.X = 1;
  Control.Clear();
  Area.Paint();
  EXPECT_EQ(Script(Control)[2], "Draw");
}

TEST_F(WorkAreaBackground, UnusedWhileUseGradientIsOff) {
  DocumentInfo.UseGradient = false;
  Area.Paint();
  // With UseGradient off, the page is a plain FillRect again and the gradient's ID and canvas are
  // left unchanged.
  EXPECT_EQ(Script(Control)[2], "FillRect");
  EXPECT_EQ(Gradient->ID, 77);
  EXPECT_EQ(Gradient->Canvas, &Owner);
}

}  // namespace
}  // namespace ornivel
