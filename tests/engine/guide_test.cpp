// The guide line: orientation and its Y2, record, hit test, drawing calls,
// the empty output and copying, and how the work area places and moves it.
#include "guide.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "errors.h"
#include "line.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "object_test_area.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using spine_test::Bytes;

class Guide : public testing::Test, public test::TTestArea {
 protected:
  TPDFGuide Horizontal{0, 100, 0, 0};
  TPDFGuide Vertical{50, 0, 0, 0};
  void SetUp() override {
    Vertical.SetOrientation(1);
    Horizontal.SetCanvas(&Area);
    Vertical.SetCanvas(&Area);
  }
};

TEST_F(Guide, Defaults) {
  EXPECT_EQ(Horizontal.Orientation, 0);
  EXPECT_EQ(Horizontal.Y2, 65536);
  EXPECT_EQ(Horizontal.Colour, RGB(0, 0, 0xFF));  // $FF0000: blue
  EXPECT_EQ(Horizontal.Colour, 0xFF0000u);
  EXPECT_EQ(Horizontal.LineWidth, 1.0);
  EXPECT_EQ(Horizontal.DashPattern, TDashPattern{4});
  EXPECT_EQ(Horizontal.HelpContext, 1506);
  EXPECT_EQ(Horizontal.TypeID(), 6);
}

TEST_F(Guide, SetOrientationSetsY2ForZeroAndOneOnly) {
  const std::pair<std::uint8_t, std::int32_t> Cases[] = {{1, 1}, {0, 65536}, {7, 123}};
  for (auto [O, Y2] : Cases) {
    TPDFGuide G(0, 0, 0, 0);
    G.Y2 = 123;
    G.SetOrientation(O);
    EXPECT_EQ(G.Orientation, O);
    EXPECT_EQ(G.Y2, Y2) << int(O);
  }
}

TEST_F(Guide, HitTest) {
  struct TCase {
    const TPDFGuide& Guide;
    std::int32_t X, Y;
    std::uint8_t Mask;
  } const Cases[] = {
      {Horizontal, 5000, 103, 9}, {Horizontal, 5000, 104, 0}, {Horizontal, -900, 97, 9},
      {Horizontal, 0, 96, 0},     {Horizontal, 0, 0, 0},      {Vertical, 47, 9999, 6},
      {Vertical, 53, -300, 6},    {Vertical, 54, 0, 0},       {Vertical, 50, 100, 6},
  };
  for (const TCase& C : Cases) EXPECT_EQ(C.Guide.HitTest(C.X, C.Y), C.Mask) << C.X << "," << C.Y;
}

TEST_F(Guide, DrawsAPageWideDashedLineInCopyMode) {
  // 4-pixel dashes: width 1 times the "Dashed" entry, whatever the zoom.
  Area.PageWidth = 20;
  Area.ZoomX = Area.ZoomY = 2000;
  Horizontal.Y1 = 5;
  Screen.Pen.Width = 7;
  const std::string Pen = " pen=FF0000/1/solid/copy";
  EXPECT_EQ(Painted([&] { Horizontal.Draw(Area); }), (std::vector<std::string>{
                                                         "Polyline((0,10),(4,10))" + Pen,
                                                         "Polyline((8,10),(12,10))" + Pen,
                                                         "Polyline((16,10),(20,10))" + Pen,
                                                         "Polyline((24,10),(28,10))" + Pen,
                                                         "Polyline((32,10),(36,10))" + Pen,
                                                     }));
  // A vertical guide runs down the page; a longer line width stretches the dashes.
  Area.PageHeight = 10;
  Vertical.X1 = 3;
  Vertical.LineWidth = 3;
  Vertical.Colour = RGB(0xFF, 0, 0);
  EXPECT_EQ(Painted([&] { Vertical.Draw(Area); }), (std::vector<std::string>{
                                                       "Polyline((6,0),(6,12)) pen=0000FF/1/solid/copy",
                                                   }));
}

TEST_F(Guide, OutlineIsTheGuideInvertedAtItsOwnPlace) {
  Area.PageWidth = 8;
  EXPECT_EQ(Painted([&] { Horizontal.DrawOutline(Area, 1, 2, 3, 4); }),
            (std::vector<std::string>{"Polyline((0,100),(4,100)) pen=FF0000/1/solid/not"}));
}

TEST_F(Guide, LooksTheSameSelectedAndWritesNothing) {
  EXPECT_TRUE(Painted([&] { Horizontal.DrawSelected(Area); }).empty());
  EXPECT_TRUE(Painted([&] { Horizontal.DrawHandles(Area, 0, 100, 0, 65536); }).empty());
  EXPECT_EQ(Horizontal.GetPDF(Area), "");
  EXPECT_EQ(Horizontal.GetSVG(Area), "");
  EXPECT_EQ(Vertical.GetPDF(Area), "");
  // Writing no PDF, it leaves the page's graphics state as it was.
  EXPECT_TRUE(Area.GraphicsState.empty());
}

TEST_F(Guide, RecordRestoresY2ByOrientation) {
  Horizontal.Colour = RGB(1, 2, 3);
  const std::string S = Horizontal.SaveToString();
  // The base part (Y2's 65536 kept as its low bits), then colour,
  // orientation and 16 reserved bytes.
  ASSERT_EQ(S.size(), 32u + 20u);  // one dash entry in the base part
  EXPECT_EQ(S.substr(5, 2), Bytes({0x00, 0x02}));
  EXPECT_EQ(S.substr(32), Bytes({1, 2, 3, 0}) + std::string(16, '\0'));
  TPDFGuide Copy(0, 0, 0, 0);
  Copy.SetOrientation(1);
  EXPECT_EQ(Copy.LoadFromString(S + "rest"), "rest");
  EXPECT_EQ(Copy.Orientation, 0);
  EXPECT_EQ(Copy.Y2, 65536);
  EXPECT_EQ(Copy.Colour, RGB(1, 2, 3));
  EXPECT_EQ(Copy.DashPattern, TDashPattern{4});
  EXPECT_EQ(Copy.Y1, 100);

  TPDFGuide Back(0, 0, 0, 0);
  Back.LoadFromString(Vertical.SaveToString());
  EXPECT_EQ(Back.Orientation, 1);
  EXPECT_EQ(Back.Y2, 1);
  EXPECT_EQ(Back.X1, 50);
}

TEST_F(Guide, RecordWithAnUnknownOrientationOrEndingEarly) {
  std::string S = Vertical.SaveToString();
  S[35] = 7;
  TPDFGuide Copy(0, 0, 0, 0);  // horizontal
  Copy.LoadFromString(S);
  EXPECT_EQ(Copy.Orientation, 0);
  EXPECT_EQ(Copy.X1, 50);
  // Without its reserved bytes it still loads; inside the orientation or the
  // colour it does not.
  EXPECT_NO_THROW(Copy.LoadFromString(S.substr(0, 36)));
  EXPECT_THROW(Copy.LoadFromString(S.substr(0, 35)), ERangeError);
  EXPECT_THROW(Copy.LoadFromString(S.substr(0, 33)), ERangeError);
}

TEST_F(Guide, AssignAttributesOnlyBetweenGuides) {
  Horizontal.Colour = RGB(7, 7, 7);
  Horizontal.LineWidth = 2;
  Vertical.AssignAttributes(Horizontal);
  EXPECT_EQ(Horizontal.Colour, RGB(0, 0, 0xFF));
  EXPECT_EQ(Horizontal.LineWidth, 1);
  EXPECT_EQ(Horizontal.Orientation, 0);  // attributes only
  TPDFLine Line(0, 0, 1, 1);
  Horizontal.Colour = RGB(7, 7, 7);
  Horizontal.AssignAttributes(Line);
  Line.AssignAttributes(Horizontal);
  EXPECT_EQ(Line.Colour, clBlack);
  EXPECT_EQ(Horizontal.Colour, RGB(7, 7, 7));
  EXPECT_EQ(Horizontal.DashPattern, TDashPattern{4});
}

TEST_F(Guide, AssignGeometryResetsY2) {
  Horizontal.Y2 = 77;
  Vertical.AssignGeometry(Horizontal);
  EXPECT_EQ(Horizontal.Orientation, 1);
  EXPECT_EQ(Horizontal.Y2, 1);
  EXPECT_EQ(Horizontal.X1, 50);
  std::unique_ptr<TPDFObject> C = Vertical.Clone();
  auto& G = dynamic_cast<TPDFGuide&>(*C);
  EXPECT_EQ(G.Orientation, 1);
  EXPECT_EQ(G.Y2, 1);
  EXPECT_EQ(G.HelpContext, 1506);
}

TEST_F(Guide, PlacedMovedAndSnappedWithItsY2) {
  TOrnivelCanvas W;
  W.SnapToGrid = true;
  W.GridSize = 10;
  TPDFObject& G = W.Add(std::make_unique<TPDFGuide>(0, 103, 0, 0));
  // Y2 is snapped like any coordinate, but not held to the record's range.
  EXPECT_EQ(G.Y1, 100);
  EXPECT_EQ(G.Y2, 65540);
  // Dragged across its direction: Y1 and Y2 move together, Y1 stops at the
  // record's edge and the record can still be written.
  G.MoveHandles(G.HitTest(5, 101), 30, 70000);
  EXPECT_EQ(G.X1, 0);
  EXPECT_EQ(G.Y1, 65023);
  EXPECT_EQ(G.Y2, 65540 + 64923);
  EXPECT_NO_THROW(G.SaveToString());
  G.Normalise();
  EXPECT_EQ(G.Y1, 65020);
  TPDFGuide Back(0, 0, 0, 0);
  Back.LoadFromString(G.SaveToString());
  EXPECT_EQ(Back.Y1, 65020);
  EXPECT_EQ(Back.Y2, 65536);
}

TEST(BuiltInGuide, RegisteredUnderCodeSix) {
  TLookupTableManager M;
  AddBuiltInClasses(M);
  EXPECT_EQ(M.FindClass(6), &TPDFGuide::ClassInfo);
  TPDFGuide G(0, 40, 0, 0);
  G.SetOrientation(1);
  const TStringRep Rep = M.SaveObject(G);
  EXPECT_EQ(Rep.Code, 6);
  std::unique_ptr<TPDFObject> Back = M.CreateObject(6, Rep.Data);
  ASSERT_TRUE(Back);
  EXPECT_EQ(static_cast<TPDFGuide&>(*Back).Orientation, 1);
  EXPECT_EQ(Back->Y2, 1);
}

// A record read once saves, reads back and saves to the same bytes, also
// with an orientation byte outside 0 and 1 and objects attached: here a
// record the fuzzer found, with a link area and a gradient attached.
TEST(GuideRecord, SettlesAfterItsFirstRead) {
  StartEngine();
  const std::string Hex =
      "0002020102040203000002000000060000000000000000000000000000000100030201000000000302010203020302000000000000"
      "000000000000000000000000000000000102ff008e00000000030d40038d4000000000000000000000000000000000000000ffffff"
      "ff000000000003000000000000000000000000000000010000ff7f10000102ffff00000000040200000600000d400080ffff0003";
  std::string Record;
  for (std::size_t i = 0; i + 1 < Hex.size(); i += 2) Record += char(std::stoi(Hex.substr(i, 2), nullptr, 16));
  TOrnivelCanvas W;
  W.SetPageCount(2);
  std::string Saved;
  for (int Round = 0; Round < 3; ++Round) {
    std::unique_ptr<TPDFObject> Obj = LookupTableManager->CreateObject(std::uint8_t(TPDFGuide::ClassInfo.TypeID), Record);
    ASSERT_TRUE(Obj) << Round;
    Obj->Page = 0;
    const std::string Next = LookupTableManager->SaveObject(W.Add(std::move(Obj))).Data;
    if (Round > 0) {
      EXPECT_EQ(Next, Saved) << Round;
    }
    Saved = Record = Next;
  }
}

}  // namespace
}  // namespace ornivel
