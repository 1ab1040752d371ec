/*
 * Exercises slide objects through the test types TTestLine, TTestBox, TTestCurve and TTestAnnot.
 * It covers their saved record, byte for byte and in round trips, and the limits the writer and
 * reader keep. It also covers handle hit-testing and moving, normalising and grid snapping,
 * conversion to screen and PDF coordinates and colours, line style output, dashed drawing onto a
 * TRecordingCanvas, and cloning and attribute copying. Records are saved with SaveToString and
 * read with LoadFromString, which returns whatever follows the record. Most tests that save or
 * load records holding annotations create a TAnnotFactoryScope first; without one
 * GetAnnotFactory() is null and such a record fails to load.
 */
#include "pdf_object.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "errors.h"
#include "gradient.h"
#include "ornivel_canvas.h"
#include "recording_canvas.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using namespace spine_test;


// Returns N zero bytes, spelling out reserved stretches of the golden record; N must not be
// negative.
std::string Zeros(int N) { return std::string(std::size_t(N), '\0'); }

// The base part of a line from (10, 20) to (110, 70), width 1, page 0.
const std::string GoldenLineBase = Bytes({0x00, 0x14, 0x02, 0x0A, 0x02, 0x46, 0x02, 0x6E, 0x02, 0x00, 0x00, 0x00,
                                          0x01, 0x00, 0x00}) +
                                   Zeros(14) + Bytes({0x00, 0x00});

// The saved base part must match the golden bytes exactly, so any change to field order, field
// width or reserved space shows up here; its 31 bytes are 15 listed, 14 zeros and 2 more.
TEST(ObjectRecord, GoldenBasePart) {
  TTestLine Line(10, 20, 110, 70);
  EXPECT_EQ(Line.SaveToString(), GoldenLineBase);
  EXPECT_EQ(GoldenLineBase.size(), 31u);
}

// Round trip with every base field set, many at the edge of what the record holds: X1 −512 and Y1
// 65023 are the coordinate bounds (one past them is refused below), and page 255 is the largest
// page. The appended "tail" shows that loading consumes exactly the record and returns the rest,
// and that saving the copy gives identical bytes.
TEST(ObjectRecord, RoundTripKeepsEveryBaseField) {
  TAnnotFactoryScope Factory;
  TTestBox Box(-512, 65023, 300, -7);
  Box.Locked = true;
  Box.Deleted = true;
  Box.Page = 255;
  Box.LineWidth = 1.5;
  Box.DashPattern = {4, 4, 1, 4};
  Box.Colour = RGB(1, 2, 3);
  Box.AddAnnot(Annot(0, 7));
  Box.AddAnnot(Annot(2, -1));
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->End.X = 1;
  Box.SetGradient(std::move(G));
  const std::string Record = Box.SaveToString() + "tail";

  TTestBox Copy(0, 0, 100, 100);
  EXPECT_EQ(Copy.LoadFromString(Record), "tail");
  EXPECT_EQ(Copy.SaveToString() + "tail", Record);
  EXPECT_EQ((std::array{Copy.X1, Copy.Y1, Copy.X2, Copy.Y2}), (std::array{-512, 65023, 300, -7}));
  EXPECT_TRUE(Copy.Locked);
  EXPECT_TRUE(Copy.Deleted);
  EXPECT_EQ(Copy.Page, 255);
  EXPECT_EQ(Copy.LineWidth, 1.5);
  EXPECT_EQ(Copy.DashPattern, (TDashPattern{4, 4, 1, 4}));
  EXPECT_EQ(Copy.Colour, RGB(1, 2, 3));
  ASSERT_EQ(Copy.Annots.size(), 2u);
  // Annots holds wrappers; AnnotObject gives the loaded annotation, which must keep its kind and
  // target page and come back marked Attached.
  auto& A = static_cast<TTestAnnot&>(Copy.Annots[1]->AnnotObject());
  EXPECT_EQ(A.Kind, 2);
  EXPECT_EQ(A.TargetPage, -1);
  EXPECT_TRUE(A.Attached);
  // The gradient comes back and is refitted to the loaded box once attached, so its X2 is the
  // box's 300 rather than the 0 it was made with.
  ASSERT_TRUE(Copy.Gradient);
  EXPECT_EQ(Copy.Gradient->End.X, 1.0);
  EXPECT_EQ(Copy.Gradient->X2, 300);  // fitted to the box when attached
}

// Line width is stored as a fixed-point value with 16 fraction bits, and the fraction is cut, not
// rounded: 0.1 × 65536 = 6553.6 is stored as 6553, so the copy reads 6553/65536 ≈ 0.09999.
TEST(ObjectRecord, LineWidthKeepsSixteenBitsOfFraction) {
  TTestLine Line(0, 0, 0, 0);
  Line.LineWidth = 0.1;
  TTestLine Copy(0, 0, 0, 0);
  Copy.LoadFromString(Line.SaveToString());
  EXPECT_EQ(Copy.LineWidth, 6553 / 65536.0);
}

// Cuts the record at every length from 0 up to one byte short and loads each prefix into a fresh
// box, so a short read anywhere inside a field raises ERangeError instead of leaving a half-filled
// object.
TEST(ObjectRecord, EveryCutInsideAFieldRaises) {
  TAnnotFactoryScope Factory;
  TTestBox Box(1, 2, 3, 4);
  Box.DashPattern = {1, 2};
  Box.AddAnnot(Annot(0, 3));
  Box.SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  const std::string Record = Box.SaveToString();
  // The last fields are the box's 4 reserved bytes, after the gradient's 16
  // trailing reserved bytes: cuts there still load.
  const std::size_t LastRead = Record.size() - 4;
  // For a record of N bytes, lengths 0 to N−5 must throw, and lengths N−4 to N−1, which only drop
  // trailing reserved bytes, must load.
  for (std::size_t Length = 0; Length < Record.size(); ++Length) {
    TTestBox Copy(0, 0, 0, 0);
    if (Length < LastRead)
      EXPECT_THROW(Copy.LoadFromString(Record.substr(0, Length)), ERangeError) << Length;
    else
      EXPECT_NO_THROW(Copy.LoadFromString(Record.substr(0, Length))) << Length;
  }
}

// Loading replaces the whole object rather than merging: a box with a gradient and an annotation,
// loaded from a record that has neither, ends with no gradient and no annotations.
TEST(ObjectRecord, LoadingReplacesGradientAndAnnotations) {
  TAnnotFactoryScope Factory;
  TTestBox Plain(1, 2, 3, 4);
  const std::string Record = Plain.SaveToString();
  TTestBox Box(0, 0, 10, 10);
  Box.SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  Box.AddAnnot(Annot(0, 0));
  Box.LoadFromString(Record);
  EXPECT_FALSE(Box.Gradient);
  EXPECT_TRUE(Box.Annots.empty());
}

// Sets the top bit of byte 13 of the golden record, inside the line width field; reading that
// value raises EIntOverflow rather than giving a negative or wrapped width.
TEST(ObjectRecord, LineWidthWithTopBitSetOverflows) {
  std::string Record = GoldenLineBase;
  Record[13] = char(0x80);
  TTestLine Line(0, 0, 0, 0);
  EXPECT_THROW(Line.LoadFromString(Record), EIntOverflow);
}

// The record is doubled so data follows the annotation count; the load still raises ERangeError
// because no factory is installed to build the claimed annotation.
TEST(ObjectRecord, AnnotationsWithoutTheirClassFailToLoad) {
  std::string Record = GoldenLineBase;
  Record[29] = 1;  // one attached annotation
  TTestLine Line(0, 0, 0, 0);
  ASSERT_EQ(GetAnnotFactory(), nullptr);
  EXPECT_THROW(Line.LoadFromString(Record + Record), ERangeError);
}

// The writer refuses what a field cannot hold, so a save never reads back
// differently.
TEST(ObjectRecord, WriterRefusesValuesItsFieldsCannotHold) {
  TAnnotFactoryScope Factory;
  // Each case pushes one field of a fresh box past its limit, and saving must raise ERangeError.
  // Together with the Edge box below, these cases fix the ranges: coordinates −512 to 65023, page
  // 0 to 255, at most 255 dash entries and 255 annotations, and a line width from 0 to below 32768
  // that is not NaN.
  struct {
    const char* What;
    void (*Spoil)(TTestBox&);
  } const Cases[] = {
      {"X1 below", [](TTestBox& B) { B.X1 = -513; }},
      {"Y2 above", [](TTestBox& B) { B.Y2 = 65024; }},
      {"page 256", [](TTestBox& B) { B.Page = 256; }},
      {"page -1", [](TTestBox& B) { B.Page = -1; }},
      {"256 dashes", [](TTestBox& B) { B.DashPattern.assign(256, 1); }},
      {"negative width", [](TTestBox& B) { B.LineWidth = -0.5; }},
      {"width 32768", [](TTestBox& B) { B.LineWidth = 32768; }},
      {"width NaN", [](TTestBox& B) { B.LineWidth = std::numeric_limits<double>::quiet_NaN(); }},
      {"256 annotations",
       [](TTestBox& B) {
         // 256 annotations is one more than the largest count the record accepts.
         for (int i = 0; i < 256; ++i) B.AddAnnot(Annot(0, 0));
       }},
  };
  for (const auto& C : Cases) {
    TTestBox Box(0, 0, 10, 10);
    C.Spoil(Box);
    EXPECT_THROW(Box.SaveToString(), ERangeError) << C.What;
  }
  // Every field at its largest or smallest accepted value at once, including a width just under
  // 32768 and 255 dashes, must save without error.
  TTestBox Edge(-512, 0, 65023, 0);
  Edge.Page = 255;
  Edge.LineWidth = 32767.99;
  Edge.DashPattern.assign(255, 1);
  EXPECT_NO_THROW(Edge.SaveToString());
}

// Attached annotations and gradients nest one level only: the writer refuses an annotation
// carrying a gradient or annotations of its own, and the reader refuses records claiming such
// nesting.
TEST(ObjectRecord, NestedRecordsDoNotNestFurther) {
  TAnnotFactoryScope Factory;
  // Writing: an attached annotation with a gradient or annotations of its own.
  {
    TTestBox Box(0, 0, 10, 10);
    auto A = Annot(0, 0);
    A->SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
    Box.AddAnnot(std::move(A));
    EXPECT_THROW(Box.SaveToString(), ERangeError);
  }
  {
    TTestBox Box(0, 0, 10, 10);
    auto A = Annot(0, 0);
    A->AddAnnot(Annot(0, 0));
    Box.AddAnnot(std::move(A));
    EXPECT_THROW(Box.SaveToString(), ERangeError);
  }
  // Reading: a crafted record whose attached annotation nests another, or
  // whose gradient carries one.
  TTestBox Inner(0, 0, 0, 0);
  TTestAnnot Plain(0, 0, 0, 0);
  // A plain annotation record; its byte 29 holds its own annotation count, as in the golden line
  // record.
  const std::string Annots1 = Plain.SaveToString();
  std::string Nesting = Annots1;
  Nesting[29] = 1;  // the annotation claims one annotation of its own
  // The outer line record is the golden base up to byte 29, then an annotation count of 1, the
  // nesting annotation, the annotation it claims, and a zero gradient flag, which these records
  // place after the annotations.
  std::string Outer = GoldenLineBase.substr(0, 29) + Bytes({1}) + Nesting + Annots1 + Bytes({0});
  TTestLine Line(0, 0, 0, 0);
  EXPECT_THROW(Line.LoadFromString(Outer), ERangeError);

  TPDFGradient G(0, 0, 0, 0);
  std::string Grad = G.SaveToString();
  // Inside the gradient record byte 30 is set to 1 and a whole gradient record is spliced in after
  // it, so the gradient claims one of its own; the rest of the gradient record follows from byte
  // 31.
  std::string GradWithGradient = Grad.substr(0, 30) + Bytes({1}) + Grad + Grad.substr(31);
  // No annotations, a gradient flag of 1, then the nesting gradient.
  std::string Outer2 = GoldenLineBase.substr(0, 30) + Bytes({1}) + GradWithGradient;
  EXPECT_THROW(Line.LoadFromString(Outer2), ERangeError);
  // The same layout with a plain gradient loads and attaches it, so the refusal above comes from
  // the nesting alone.
  std::string Fine = GoldenLineBase.substr(0, 30) + Bytes({1}) + Grad;
  EXPECT_NO_THROW(Line.LoadFromString(Fine));
  EXPECT_TRUE(Line.Gradient);
}

// Hit-test masks for a box from (100,100) to (200,300). A point within 3 units of a corner in both
// axes gets that corner's two handle bits: 10 near the first corner, 5 near the opposite one. A
// point well inside gets 15. Points on an edge away from the corners, outside, or at the int32
// extremes get 0, with no overflow in the distance checks.
TEST(ObjectGeometry, HitTest) {
  TTestBox Box(100, 100, 200, 300);
  struct {
    std::int32_t X, Y;
    std::uint8_t Mask;
  } const Cases[] = {
      {103, 103, 10}, {97, 97, 10},  {104, 100, 0},   {100, 104, 0}, {100, 298, 3},  {197, 100, 12},
      {203, 303, 5},  {150, 200, 15}, {100, 200, 0},  {150, 100, 0}, {199, 299, 5},  {201, 150, 0},
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(Box.HitTest(C.X, C.Y), C.Mask) << C.X << "," << C.Y;
}

// Each case moves the handles in Mask by (DX, DY) on a box from (10,20) to (110,220). Coordinates
// outside the mask stay put, and X2 may pass X1 without reordering: a move of −200 takes X2 to
// −90.
TEST(ObjectGeometry, MoveHandles) {
  struct {
    std::uint8_t Mask;
    std::int32_t DX, DY;
    std::array<std::int32_t, 4> Box;  // X1, Y1, X2, Y2
  } const Cases[] = {
      {hmAll, 5, -5, {15, 15, 115, 215}},
      {hmX1 | hmY1, 5, 7, {15, 27, 110, 220}},
      {hmX2 | hmY2, -200, 1, {10, 20, -90, 221}},
      {hmY2, 9, 9, {10, 20, 110, 229}},
      {0, 9, 9, {10, 20, 110, 220}},
      // Kept within what the record holds; a whole move keeps the size.
      {hmAll, -100000, 0, {-512, 20, -412, 220}},
      {hmAll, 0, 100000, {10, 64823, 110, 65023}},
      {hmX2, std::numeric_limits<std::int32_t>::max(), 0, {10, 20, 65023, 220}},
      {hmX1, std::numeric_limits<std::int32_t>::min(), 0, {-512, 20, 110, 220}},
  };
  // From the table: a whole move of −100000 stops X1 at −512 and X2 at −412, keeping the width of
  // 100. A lone X2 moved by INT32_MAX stops at 65023 without overflowing.
  for (const auto& C : Cases) {
    TTestBox Box(10, 20, 110, 220);
    Box.MoveHandles(C.Mask, C.DX, C.DY);
    EXPECT_EQ((std::array{Box.X1, Box.Y1, Box.X2, Box.Y2}), C.Box) << int(C.Mask) << " " << C.DX << " " << C.DY;
  }
}

// A coordinate the class restores itself is moved freely; the 32-bit sum
// still overflows with an error.
class TFreeY2 : public TTestLine {
 public:
  using TTestLine::TTestLine;
  // Marks Y2 as a coordinate this class restores itself, so MoveHandles does not clamp it.
  std::uint8_t FreeCoords() const override { return hmY2; }
};

// Y2 starts at 65536, above the record's 65023, and a move of 7 takes it to 65543, while Y1, still
// clamped, moves normally to 107.
TEST(ObjectGeometry, FreeCoordinatesMoveUnclamped) {
  TFreeY2 Guide(0, 100, 0, 65536);
  Guide.MoveHandles(hmY1 | hmY2, 0, 7);
  EXPECT_EQ(Guide.Y1, 107);
  EXPECT_EQ(Guide.Y2, 65543);
  Guide.Y2 = std::numeric_limits<std::int32_t>::max();
  // Adding 1 to an INT32_MAX Y2 raises EIntOverflow instead of wrapping.
  EXPECT_THROW(Guide.MoveHandles(hmY2, 0, 1), EIntOverflow);
  Guide.Y2 = 65536;
  Guide.Y1 = 0;
  // The save succeeds with Y2 at 65536, a value refused for coordinates that are not free.
  EXPECT_NO_THROW(Guide.SaveToString());
}

// Moving the box moves the gradient fitted to it: with End.X at 1 the gradient spans X1 to X2, 10
// to 110 after a move of 10.
TEST(ObjectGeometry, MoveRefitsGradient) {
  TTestBox Box(0, 0, 100, 50);
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->End.X = 1;
  Box.SetGradient(std::move(G));
  Box.MoveHandles(hmAll, 10, 0);
  EXPECT_EQ(Box.Gradient->X1, 10);
  EXPECT_EQ(Box.Gradient->X2, 110);
}

// Normalise swaps corners so X1 ≤ X2 and Y1 ≤ Y2, and mirrors the gradient along each swapped axis
// as p → 1 − p. So Start.X 0.25 becomes 0.75, End.X 1 becomes 0, and Start.Y 0.1 becomes 0.9; the
// last is checked with DOUBLE_EQ because 1 − 0.1 is not exact in binary.
TEST(ObjectGeometry, NormaliseOrdersCornersAndMirrorsTheGradient) {
  TTestBox Box(100, 80, 0, 10);
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Start.X = 0.25;
  G->Start.Y = 0.1;
  G->End.X = 1;
  Box.SetGradient(std::move(G));
  Box.Normalise();
  EXPECT_EQ((std::array{Box.X1, Box.Y1, Box.X2, Box.Y2}), (std::array{0, 10, 100, 80}));
  EXPECT_EQ(Box.Gradient->Start.X, 0.75);
  EXPECT_EQ(Box.Gradient->End.X, 0.0);
  EXPECT_DOUBLE_EQ(Box.Gradient->Start.Y, 0.9);

  // A line keeps its point order.
  TTestLine Line(100, 80, 0, 10);
  Line.Normalise();
  EXPECT_EQ((std::array{Line.X1, Line.Y1, Line.X2, Line.Y2}), (std::array{100, 80, 0, 10}));
}

// With snapping to a grid of 8, Normalise orders and snaps the corners but keeps them in the
// record range. 3 becomes 0 and 5 becomes 8, while 65020 ends at 65023 rather than 65024, and −530
// at −512 rather than −528.
TEST(ObjectGeometry, NormaliseSnapsWithinTheRecordRange) {
  TOrnivelCanvas Area;
  Area.SnapToGrid = true;
  Area.GridSize = 8;
  TTestBox Box(3, 5, 65020, -530);
  Box.SetCanvas(&Area);
  Box.Normalise();
  EXPECT_EQ((std::array{Box.X1, Box.Y1, Box.X2, Box.Y2}), (std::array{0, -512, 65023, 8}));
}

// The expected points fit (V − Offset) × Zoom / 1000, truncated toward zero: (0 + 64) × 0.794 =
// 50.8 gives 50, and (−100 + 64) × 0.794 = −28.6 gives −28.
TEST(ObjectConversion, Screen) {
  TOrnivelCanvas Area;
  Area.ZoomX = Area.ZoomY = 794;
  Area.OffsetX = -64;
  Area.OffsetY = -18;
  EXPECT_EQ(TPDFObject::ObjToScreenPos(Area, 0, 0), (TPoint{50, 14}));
  EXPECT_EQ(TPDFObject::ObjToScreenPos(Area, -100, -100), (TPoint{-28, -65}));  // truncates toward zero
  EXPECT_EQ(TPDFObject::ObjToScreenRect(Area, 10, 20, 0, 0), (TRect{58, 30, 50, 14}));
  // Products beyond 32 bits whose results fit.
  Area.ZoomX = 100000;
  Area.OffsetX = 0;
  // 65023 × 100000 is beyond 32 bits although the result 6502300 fits, so the product needs a
  // wider intermediate.
  EXPECT_EQ(TPDFObject::ObjToScreenPos(Area, 65023, 0).X, 6502300);
  // At zoom 1e9 the result itself does not fit in 32 bits, and EIntOverflow is raised.
  Area.ZoomX = 1000000000;
  EXPECT_THROW(TPDFObject::ObjToScreenPos(Area, 65023, 0), EIntOverflow);
}

// On a default canvas the PDF y axis runs up from the bottom of the 324-unit page: y 20 becomes
// 324 − 20 = 304, and x is unchanged.
TEST(ObjectConversion, PDF) {
  TOrnivelCanvas Area;
  EXPECT_EQ(TPDFObject::ObjToPDFPos(Area, 10, 20), (TPoint{10, 304}));
  EXPECT_EQ(TPDFObject::ObjToPDFRect(Area, 10, 20, 110, 70), (TRect{10, 304, 110, 254}));
}

// The colour's low byte is red, so 0x0000FF writes as PDF "1 0 0" and SVG "#FF0000". PDF
// components are byte/255 to three significant digits: 128/255 = 0.50196 gives 0.502, and 1/255
// gives 0.00392.
TEST(ObjectConversion, Colours) {
  struct {
    TColor Colour;
    const char* PDF;
    const char* SVG;
  } const Cases[] = {
      {0x000000, "0 0 0", "#000000"},
      {0xFFFFFF, "1 1 1", "#FFFFFF"},
      {0x808080, "0.502 0.502 0.502", "#808080"},
      {0x0000FF, "1 0 0", "#FF0000"},
      {0x0A0B01, "0.00392 0.0431 0.0392", "#010B0A"},
      {0xFF000000, "0 0 0", "#000000"},  // only three bytes are written
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(TPDFObject::ColorToPDF(C.Colour), C.PDF);
    EXPECT_EQ(TPDFObject::ColorToSVG(C.Colour), C.SVG);
  }
}

// Dash lengths are multiplied by the width at 1.5 and 30 (4 at width 30 becomes 120) but not at
// 0.5, which writes [4]. Width 0 gives the hairline, and 0.05 is written as 0.1. SVG numbers use a
// shorter general format, so 120 appears as 1.2E2.
TEST(ObjectOutput, LineStyles) {
  struct {
    double Width;
    TDashPattern Pattern;
    const char* PDF;
    const char* SVG;
  } const Cases[] = {
      // Width 0: the device's thinnest line, one whole device pixel with
      // square ends, as in PDF.
      {0, {}, "[] 0 d\n0 w\n",
       "class=\"hair\" stroke-width=\"1\" stroke-linecap=\"butt\" vector-effect=\"non-scaling-stroke\" "
       "shape-rendering=\"crispEdges\" "},
      {1, {4, 4, 1, 4}, "[4 4 1 4 ] 0 d\n1 w\n", "stroke-dasharray=\"4,4,1,4\" stroke-width=\"1\" "},
      {30, {4, 4, 1, 4}, "[120 120 30 120 ] 0 d\n30 w\n",
       "stroke-dasharray=\"1.2E2,1.2E2,30,1.2E2\" stroke-width=\"30\" "},
      // Widths and dashes of parts of a point as the SVG gives them.
      {1.5, {4, 4, 1, 4}, "[6 6 1.5 6 ] 0 d\n1.5 w\n", "stroke-dasharray=\"6,6,1.5,6\" stroke-width=\"1.5\" "},
      {0.25, {}, "[] 0 d\n0.25 w\n", "stroke-width=\"0.25\" "},
      {0.5, {4}, "[4 ] 0 d\n0.5 w\n", "stroke-dasharray=\"4\" stroke-width=\"0.5\" "},
      {0.05, {}, "[] 0 d\n0.1 w\n", "stroke-width=\"0.1\" "},
      // Zeros only, as a file may hold them: solid in both, as a browser
      // draws a dash array that sums to nothing; a PDF may hold no such array.
      {2, {0, 0}, "[] 0 d\n2 w\n", "stroke-dasharray=\"0,0\" stroke-width=\"2\" "},
      {2, {0, 3}, "[0 6 ] 0 d\n2 w\n", "stroke-dasharray=\"0,6\" stroke-width=\"2\" "},
  };
  for (const auto& C : Cases) {
    // A fresh canvas per case, so the style cached by the previous case cannot hide output.
    TOrnivelCanvas Area;
    TTestLine Line(0, 0, 0, 0);
    Line.SetCanvas(&Area);
    Line.LineWidth = C.Width;
    Line.DashPattern = C.Pattern;
    EXPECT_EQ(Line.PDFLineStyle(), C.PDF) << C.Width;
    // A second call with nothing changed writes nothing, since the canvas remembers both the dash
    // pattern and the width it last wrote.
    EXPECT_EQ(Line.PDFLineStyle(), "") << "the cache holds both operands";
    EXPECT_EQ(Line.SVGLineStyle(), C.SVG) << C.Width;
  }
}

// Annotations are numbered in order from the number passed to GetPDFResources, so with 40 the two
// links become 40 and 41. GetPageAnnots lists them only for page 3, the page they were set to. The
// box writes no SVG of its own, and only its links appear in GetSVGLinks.
TEST(ObjectOutput, AnnotationsContributeResourcesAndPageNumbers) {
  TOrnivelCanvas Area;
  TTestBox Box(0, 0, 10, 10);
  Box.SetCanvas(&Area);
  auto A = Annot(0, 1);
  A->Page = 3;
  Box.AddAnnot(std::move(A));
  auto B = Annot(0, 2);
  B->Page = 3;
  Box.AddAnnot(std::move(B));
  TPDFResources Res = Box.GetPDFResources(40);
  ASSERT_EQ(Res.size(), 2u);
  EXPECT_EQ(Res[1].Content, "link 41");  // numbered on from the first
  EXPECT_EQ(Box.GetPageAnnots(3), (TPDFSelection{40, 41}));
  EXPECT_EQ(Box.GetPageAnnots(2), TPDFSelection{});
  EXPECT_EQ(Box.GetSVG(Area), "");
  EXPECT_EQ(Box.GetSVGLinks(Area), "<a1/><a2/>");
  EXPECT_TRUE(Box.GetSVGResources().empty());
  EXPECT_THROW(Box.GetPDF(Area), std::logic_error);
}

// Dashes are drawn as separate segments cut at the segment's end. At width 0.5 a pattern of 4
// gives dashes and gaps of 2 (0–2, 4–6, 8–9), and at width 0 dashes and gaps of 1. An empty
// pattern draws the whole segment, and a zero-length segment draws nothing. A pattern {2, 1}
// running from y 10 up to 3 gives 10–8, 7–5 and 4–3.
TEST(ObjectDrawing, DashedLine) {
  struct {
    double Width;
    TDashPattern Pattern;
    TRect Segment;
    std::vector<std::vector<TPoint>> Lines;
  } const Cases[] = {
      {0.5, {4}, {0, 0, 9, 0}, {{{0, 0}, {2, 0}}, {{4, 0}, {6, 0}}, {{8, 0}, {9, 0}}}},
      {0, {4}, {0, 0, 5, 0}, {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{4, 0}, {5, 0}}}},
      {1, {}, {3, 4, 30, 40}, {{{3, 4}, {30, 40}}}},
      {1, {4}, {7, 7, 7, 7}, {}},
      {1, {2, 1}, {0, 10, 0, 3}, {{{0, 10}, {0, 8}}, {{0, 7}, {0, 5}}, {{0, 4}, {0, 3}}}},
  };
  for (const auto& C : Cases) {
    TOrnivelCanvas Area;
    TRecordingCanvas Screen(64, 64);
    // The line draws onto SecondCanvas, whose recorded calls give each dash's end points.
    Area.SecondCanvas = &Screen;
    TTestLine Line(0, 0, 0, 0);
    Line.LineWidth = C.Width;
    Line.DashPattern = C.Pattern;
    Line.DrawDashedLine(Area, C.Segment, C.Pattern);
    std::vector<std::vector<TPoint>> Drawn;
    for (const auto& Call : Screen.Calls()) Drawn.push_back(Call.Points);
    EXPECT_EQ(Drawn, C.Lines) << C.Width;
  }
}

// Of 4,211 dashes only the one across the surface is made, in its place
// along the whole line.
TEST(ObjectDrawing, FarOffDashedLineNeedsMoreThan32Bits) {
  // With width 1000 the pattern {255} gives dashes and gaps of 255000 each, 510000 per period.
  // From the start at −1073741824, dash 2105 begins at −1073741824 + 2105 × 510000 = −191824 and
  // ends 255000 later at 63176, the only one over the 64-unit surface.
  TOrnivelCanvas Area;
  TRecordingCanvas Screen(64, 16);
  Area.SecondCanvas = &Screen;
  TTestLine Line(0, 0, 0, 0);
  Line.LineWidth = 1000;
  Line.DrawDashedLine(Area, {-1073741824, 5, 1073741824, 5}, {255});
  ASSERT_EQ(Screen.Calls().size(), 1u);
  EXPECT_EQ(Screen.Calls()[0].Points, (std::vector<TPoint>{{-191824, 5}, {63176, 5}}));
}

// At zoom 2000 coordinates double, so the corners (10,20) and (30,40) land at (20,40) and (60,80).
// The selection is one outline drawn with an inverting dotted pen and a clear brush. Then come
// four 8-by-8 solid yellow squares centred on the corners, in the order of the Corners table.
TEST(ObjectDrawing, OutlineAndHandles) {
  TOrnivelCanvas Area;
  Area.ZoomX = Area.ZoomY = 2000;
  TRecordingCanvas Screen;
  Area.SecondCanvas = &Screen;
  TTestBox Box(10, 20, 30, 40);
  Box.DrawSelected(Area);
  ASSERT_EQ(Screen.Calls().size(), 5u);
  const auto& Outline = Screen.Calls()[0];
  EXPECT_EQ(Outline.Args, (std::vector<std::int32_t>{20, 40, 62, 82}));
  EXPECT_EQ(Outline.Pen.Mode, TPenMode::pmNot);
  EXPECT_EQ(Outline.Pen.Style, TPenStyle::psDot);
  EXPECT_EQ(Outline.Brush.Style, TBrushStyle::bsClear);
  const std::vector<std::int32_t> Corners[] = {{16, 36, 24, 44}, {16, 76, 24, 84}, {56, 36, 64, 44},
                                               {56, 76, 64, 84}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Screen.Calls()[std::size_t(i) + 1].Args, Corners[i]);
    EXPECT_EQ(Screen.Calls()[std::size_t(i) + 1].Brush, (TBrush{0xFFFF00, TBrushStyle::bsSolid}));
    EXPECT_EQ(Screen.Calls()[std::size_t(i) + 1].Pen, TPen{});
  }
}

// Clone copies geometry, colour, line style, the Locked flag and a separate copy of the gradient.
// It resets ID and page to 0, leaves the copy and its gradient without a canvas, and drops
// annotations.
TEST(ObjectCopy, CloneKeepsAttributesAndGeometryOnly) {
  TOrnivelCanvas Area;
  TTestBox Box(1, 2, 3, 4);
  Box.SetCanvas(&Area);
  Box.SetID(17);
  Box.Page = 2;
  Box.Colour = RGB(9, 8, 7);
  Box.LineWidth = 2;
  Box.DashPattern = {3};
  Box.Locked = true;
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Start.Colour = RGB(5, 5, 5);
  Box.SetGradient(std::move(G));
  Box.AddAnnot(Annot(0, 0));

  std::unique_ptr<TPDFObject> Copy = Box.Clone();
  auto& C = dynamic_cast<TTestBox&>(*Copy);
  EXPECT_EQ((std::array{C.X1, C.Y1, C.X2, C.Y2}), (std::array{1, 2, 3, 4}));
  EXPECT_EQ(C.Colour, RGB(9, 8, 7));
  EXPECT_EQ(C.LineWidth, 2);
  EXPECT_EQ(C.DashPattern, TDashPattern{3});
  EXPECT_TRUE(C.Locked);
  ASSERT_TRUE(C.Gradient);
  EXPECT_NE(C.Gradient.get(), Box.Gradient.get());
  EXPECT_EQ(C.Gradient->Start.Colour, RGB(5, 5, 5));
  EXPECT_EQ(C.Gradient->Kind, gkAxial);
  EXPECT_EQ(C.ID, 0);
  EXPECT_EQ(C.Page, 0);
  EXPECT_EQ(C.Canvas, nullptr);
  EXPECT_EQ(C.Gradient->Canvas, nullptr);
  EXPECT_TRUE(C.Annots.empty());
}

// IsSameClass is not symmetric: a line accepts a curve, but a curve does not accept a line, and a
// line does not accept a box.
TEST(ObjectCopy, ClassRules) {
  TTestLine Line(0, 0, 0, 0);
  TTestCurve Curve(0, 0, 0, 0);
  TTestBox Box(0, 0, 0, 0);
  EXPECT_TRUE(Line.IsSameClass(Curve));
  EXPECT_FALSE(Curve.IsSameClass(Line));
  EXPECT_FALSE(Line.IsSameClass(Box));

  // An override copies nothing at all to another class, not even the base part.
  Box.LineWidth = 7;
  // The target decides: a TTestLine keeps its width of 1, while a TTestAnnot takes width 7 and the
  // colour.
  Box.Colour = RGB(1, 1, 1);
  Box.AssignAttributes(Line);
  EXPECT_EQ(Line.LineWidth, 1.0);
  TTestAnnot Link(0, 0, 0, 0);
  Box.AssignAttributes(Link);
  EXPECT_EQ(Link.LineWidth, 7);
  EXPECT_EQ(Link.Colour, RGB(1, 1, 1));

  // The base copies onto any slide object; a gradient it has not is removed.
  Line.SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  Curve.LineWidth = 3;
  Curve.AssignAttributes(Line);
  EXPECT_EQ(Line.LineWidth, 3);
  EXPECT_FALSE(Line.Gradient);

  // The abstract classes have no type code and no virtual constructor.
  TPDFNormalised Abstract(0, 0, 0, 0);
  EXPECT_THROW(Abstract.TypeID(), std::logic_error);
  EXPECT_THROW(Abstract.Clone(), std::logic_error);
  EXPECT_EQ(Curve.TypeID(), 203);
}

// SetGradient gives the gradient the box's canvas and ID and fits its positions to the box. A
// Start.Y of 0.5 on a box 50 high puts the gradient line at y 25, running from x 0 to 100. Later
// SetID calls reach the attached gradient too, and DetachGradient hands it back with the ID it
// last had.
TEST(ObjectGradient, AttachingHandsOverWorkAreaAndID) {
  TOrnivelCanvas Area;
  TTestBox Box(0, 0, 100, 50);
  Box.SetCanvas(&Area);
  Box.SetID(5);
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Start.Y = 0.5;
  G->End = {true, 0, 1, 0.5, 0, 0};
  Box.SetGradient(std::move(G));
  EXPECT_EQ(Box.Gradient->Canvas, &Area);
  EXPECT_EQ(Box.Gradient->ID, 5);
  EXPECT_EQ((std::array{Box.Gradient->X1, Box.Gradient->Y1, Box.Gradient->X2, Box.Gradient->Y2}),
            (std::array{0, 25, 100, 25}));
  Box.SetID(6);
  EXPECT_EQ(Box.Gradient->ID, 6);
  std::unique_ptr<TPDFGradient> Taken = Box.DetachGradient();
  EXPECT_FALSE(Box.Gradient);
  EXPECT_EQ(Taken->ID, 6);
}

}  // namespace
}  // namespace ornivel
