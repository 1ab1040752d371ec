/*
 * Tests for link annotations, TPDFAnnot, and their jump targets. They cover the fixed-width
 * jump-target encoding, the link's binary record and its range checks, and creation through the
 * class registry. They also cover drawing on a recording canvas, target resolution against
 * exported page numbers, and the PDF dictionaries and SVG anchors each kind produces. Further
 * tests follow page insertion, removal, master flags, undo and reordering as they rewrite targets.
 * The LinkArea fixture lays pages out from letters and adds stand-alone or rectangle-attached
 * links. It collects every OnLog line, so tests can count the annotation dictionaries an export
 * wrote. BoxRecord and LastPageBytes are golden fragments that tests concatenate into whole
 * expected records.
 */
#include "annotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "constants.h"
#include "errors.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "pdf_check.h"
#include "recording_canvas.h"
#include "spine_test_objects.h"
#include "svg_check.h"

namespace ornivel {
namespace {

using spine_test::Bytes;
using test::PageLinks;
using test::ReadersAccept;
using test::SvgDocument;
using test::TPageLink;
using test::TPageLinks;
using test::XmllintAccepts;

// The rectangle part of the record of a link from (10, 20) to (110, 70),
// with the rectangle's defaults: 57 bytes.
const std::string BoxRecord = Bytes({0, 0x14, 0x02, 0x0A, 0x02, 0x46, 0x02, 0x6E, 0x02, 0, 0, 0, 0, 0, 0}) +
                              std::string(14, '\0') + Bytes({0, 0}) +
                              Bytes({0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x84, 0x83}) +
                              std::string(14, '\0');

// Page -1, Left 0, Top 324, Zoom 1.5.
const TJumpTarget LastPageTarget{-1, 0, 324, 0, 1.5};
// Nine meaningful bytes followed by seven zero bytes; the short-input test below shows that a
// decoder needs only the first nine.
const std::string LastPageBytes = Bytes({0xFF, 0x7F, 0x00, 0x80, 0x44, 0x81, 0xDC, 0x05, 0x00}) + std::string(7, '\0');

// Encoding must match the golden bytes exactly. Decoding reads the same bytes back and hands the
// unread tail to the caller, so record readers can chain fields.
TEST(JumpTarget, GoldenBytesAndRoundTrip) {
  EXPECT_EQ(EncodeJumpTarget(LastPageTarget), LastPageBytes);
  TJumpTarget T;
  // Preset so the comparison two lines down can show that decoding leaves Reserved untouched.
  T.Reserved = 77;
  EXPECT_EQ(DecodeJumpTarget(T, LastPageBytes + "rest"), "rest");
  EXPECT_EQ(T, (TJumpTarget{-1, 0, 324, 77, 1.5}));  // the reserved field is left alone
  // The smallest page and the largest left that encode; the refusal test uses values one step past
  // these and expects a throw.
  EXPECT_EQ(EncodeJumpTarget({-32768, 32767, 0, 0, 0}), Bytes({0, 0, 0xFF, 0xFF, 0, 0x80, 0, 0, 0}) + std::string(7, '\0'));
}

// Zoom survives a round trip only to three decimals. The expectation applies the same rounding as
// the encoder, so values like 1.005 and 2.675 test the rounding of the thousandths. 16777.215 is
// the largest zoom that encodes; the next thousandth is refused below.
TEST(JumpTarget, ZoomKeepsThousandthsRounded) {
  for (const double Zoom : {0.0, 1.005, 2.675, 0.001, 16777.215}) {
    TJumpTarget T;
    DecodeJumpTarget(T, EncodeJumpTarget({0, 0, 0, 0, Zoom}));
    EXPECT_EQ(T.Zoom, std::round(Zoom * 1000) / 1000) << Zoom;
  }
}

// Each case is one step outside a single field's range, or a NaN zoom. EncodeJumpTarget must throw
// ERangeError rather than wrap or truncate the value.
TEST(JumpTarget, RefusesWhatItsFieldsCannotHold) {
  const TJumpTarget Cases[] = {
      {32768, 0, 0, 0, 0},   {-32769, 0, 0, 0, 0}, {0, 40000, 0, 0, 0},
      {0, 0, -40000, 0, 0},  {0, 0, 0, 0, -0.001}, {0, 0, 0, 0, 16777.216},
      {0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN()},
  };
  // All fields are streamed into the failure message so a failing case can be identified.
  for (const TJumpTarget& T : Cases)
    EXPECT_THROW(EncodeJumpTarget(T), ERangeError) << T.Page << " " << T.Left << " " << T.Top << " " << T.Zoom;
}

// Cutting only the seven reserved bytes still decodes fully and consumes everything. Losing one
// byte of the nine meaningful ones throws.
TEST(JumpTarget, ShortInputRaisesUnlessOnlyReservedBytesAreMissing) {
  TJumpTarget T;
  EXPECT_EQ(DecodeJumpTarget(T, LastPageBytes.substr(0, 9)), "");
  EXPECT_EQ(T.Zoom, 1.5);
  EXPECT_THROW(DecodeJumpTarget(T, LastPageBytes.substr(0, 8)), ERangeError);
}

// A document of pages and links, painted on a recording canvas at one
// pixel per point, its log kept.
class LinkArea : public testing::Test {
 protected:
  // DocumentInfo is global, so it is reset here and in TearDown to keep one test's settings out of
  // the next. SecondCanvas points at Screen so that Draw output is recorded. OnLog appends to
  // Logged for tests that count or compare log lines.
  void SetUp() override {
    DocumentInfo = TDocumentInfo();
    W.FullScreen = false;
    W.ShowOutlines = false;
    W.SecondCanvas = &Screen;
    W.ZoomX = W.ZoomY = 1000;
    W.OnLog = [this](TOrnivelCanvas&, const std::string& Text) { Logged.push_back(Text); };
  }
  // Reset again so state set by this test does not reach tests outside the fixture.
  void TearDown() override { DocumentInfo = TDocumentInfo(); }

  // One page per letter: 'M' a master page, 'u' a page that uses the
  // master, 'n' one that does not.
  void Layout(const std::string& Pages) {
    // Clears all pages first, so each loop iteration in the table tests starts from the same
    // layout. The second argument is true for 'u' and 'M' and the third only for 'M'.
    W.SetPageCount(0);
    for (char C : Pages) W.AddPage(W.PageCount(), C != 'n', C == 'M');
  }

  // Every link gets the rectangle (10, 20)–(110, 70). BoxRecord encodes that rectangle, and the
  // drawing, PDF and SVG expectations all use it.
  static std::unique_ptr<TPDFAnnot> NewLink(std::uint8_t Kind, std::int32_t TargetPage, const std::string& Dest) {
    auto A = std::make_unique<TPDFAnnot>(10, 20, 110, 70);
    A->Kind = Kind;
    A->Target.Page = TargetPage;
    A->Destination = Dest;
    return A;
  }
  // A stand-alone link on page Page.
  TPDFAnnot& Link(std::int32_t Page, std::uint8_t Kind, std::int32_t TargetPage, const std::string& Dest = "") {
    // The current page must be set first, because Add places the object on the current page. Add
    // takes ownership, so the returned reference lives as long as the page keeps the object.
    W.SetPage(Page);
    return static_cast<TPDFAnnot&>(W.Add(NewLink(Kind, TargetPage, Dest)));
  }
  // A link attached to a rectangle on page Page (a new one, or the last
  // object there when it is a rectangle already).
  TPDFAnnot& AttachedLink(std::int32_t Page, std::uint8_t Kind, std::int32_t TargetPage, const std::string& Dest = "") {
    W.SetPage(Page);
    // The page's object list decides whether the link gets a new owner or joins the last object.
    TPDFObjects& On = W.Pages[std::size_t(Page)].Objects;
    TPDFObject* Owner = On.empty() ? nullptr : dynamic_cast<TPDFRectangle*>(On.back().get());
    // A stand-alone link also passes the rectangle cast, so it is ruled out explicitly. Otherwise
    // the new link would be attached to another link instead of to a rectangle.
    if (!Owner || dynamic_cast<TPDFAnnot*>(Owner)) Owner = &W.Add(std::make_unique<TPDFRectangle>(0, 0, 200, 100));
    Owner->AddAnnot(NewLink(Kind, TargetPage, Dest));
    // The new link is reached through the owner's last annotation, since AddAnnot takes ownership
    // of the pointer.
    return static_cast<TPDFAnnot&>(Owner->Annots.back()->AnnotObject());
  }

  // Every test that exports through this helper also checks that the readers accept the resulting
  // PDF.
  std::string Export() {
    const std::string PDF = W.GeneratePDF();
    EXPECT_TRUE(ReadersAccept(PDF));
    return PDF;
  }

  TOrnivelCanvas W;
  TRecordingCanvas Screen;
  std::vector<std::string> Logged;
};

// A fresh link is a page jump with a default target, no destination, no placements and not
// attached.
TEST_F(LinkArea, Defaults) {
  TPDFAnnot A(1, 2, 3, 4);
  EXPECT_EQ(A.Kind, akPageJump);
  EXPECT_EQ(A.Target, TJumpTarget{});
  EXPECT_FALSE(A.Attached);
  EXPECT_TRUE(A.Destination.empty());
  EXPECT_TRUE(A.Placements.empty());
  EXPECT_EQ(A.HelpContext, 1507);
  EXPECT_EQ(A.TypeID(), 8);
  EXPECT_TRUE(A.IsSameClass(A));
  // A plain rectangle counts the link as its own class.
  EXPECT_TRUE(TPDFRectangle(0, 0, 0, 0).IsSameClass(A));
}

// A saved record is BoxRecord, then a kind byte, then the destination's length in two bytes, the
// destination, 14 zero bytes, and the 16-byte target. This is the same layout the reading test
// builds from the destination's size.
TEST_F(LinkArea, GoldenRecords) {
  auto Web = NewLink(akWebLink, -1, "a.b");
  Web->Target = LastPageTarget;
  EXPECT_EQ(Web->SaveToString(), BoxRecord + Bytes({2, 3, 0}) + "a.b" + std::string(14, '\0') + LastPageBytes);
  // A page jump drops its destination; a kind outside 0 ... 3 is written as 255.
  auto Jump = NewLink(akRelativeJump, 1, "left over");
  EXPECT_EQ(Jump->SaveToString(),
            BoxRecord + Bytes({1, 0, 0}) + std::string(14, '\0') + Bytes({1, 0x80, 0, 0x80, 0, 0x80, 0, 0, 0}) +
                std::string(7, '\0'));
  EXPECT_TRUE(Jump->Destination.empty());
  // Kind 9 lies outside 0 … 3, so the byte right after BoxRecord is 255.
  auto Odd = NewLink(9, 0, "x");
  EXPECT_EQ(Odd->SaveToString()[BoxRecord.size()], char(255));
}

// Every field in the record survives save and load. Attached is not one of them, so the copy comes
// back unattached.
TEST_F(LinkArea, RecordRoundTripKeepsEveryField) {
  auto A = NewLink(akFileLink, 0, "notes (1).pdf");
  A->Target = {-7, -3, 300, 0, 2.25};
  A->LineColour = RGB(1, 2, 3);
  A->Attached = true;  // not part of the record: the owner sets it
  TPDFAnnot Copy(0, 0, 0, 0);
  // LoadFromString returns whatever follows the record, like DecodeJumpTarget does.
  EXPECT_EQ(Copy.LoadFromString(A->SaveToString() + "rest"), "rest");
  EXPECT_EQ(Copy.Kind, akFileLink);
  EXPECT_EQ(Copy.Destination, "notes (1).pdf");
  EXPECT_EQ(Copy.Target, A->Target);
  EXPECT_EQ(Copy.LineColour, RGB(1, 2, 3));
  EXPECT_EQ((std::array{Copy.X1, Copy.Y1, Copy.X2, Copy.Y2}), (std::array{10, 20, 110, 70}));
  EXPECT_FALSE(Copy.Attached);
}

// Reading rule: with an empty destination, kind bytes 0 … 3 map to their kinds and any other byte
// becomes a page jump. With a destination, a file link stays a file link and every other byte,
// including 0, 1 and 255, reads as a web link. For example, {1, "x"} loads as akWebLink.
TEST_F(LinkArea, KindByteAndDestinationOnReading) {
  const struct {
    int KindByte;
    std::string Dest;
    std::uint8_t Kind;
  } Cases[] = {
      {0, "", akPageJump}, {1, "", akRelativeJump}, {2, "", akWebLink},  {3, "", akFileLink},
      {4, "", akPageJump}, {255, "", akPageJump},   {0, "x", akWebLink}, {1, "x", akWebLink},
      {3, "x", akFileLink}, {255, "x", akWebLink},
  };
  for (const auto& C : Cases) {
    // Built like a saved record with LastPageBytes as the target, so every case must also read
    // page -1.
    const std::string Record = BoxRecord + Bytes({C.KindByte, int(C.Dest.size()), 0}) + C.Dest +
                               std::string(14, '\0') + LastPageBytes;
    TPDFAnnot A(0, 0, 0, 0);
    A.LoadFromString(Record);
    EXPECT_EQ(A.Kind, C.Kind) << C.KindByte << " '" << C.Dest << "'";
    EXPECT_EQ(A.Destination, C.Dest);
    EXPECT_EQ(A.Target.Page, -1);
  }
}

// Cut points, in order: no kind byte at all, an incomplete length field, "abc" cut after two of
// its three characters, and one of the target's nine meaningful bytes missing. Each must throw
// rather than leave a half-read link.
TEST_F(LinkArea, ShortRecordsRaiseARangeError) {
  const std::string Full = NewLink(akWebLink, 0, "abc")->SaveToString();
  TPDFAnnot A(0, 0, 0, 0);
  // Only the target's reserved bytes missing: still loads.
  EXPECT_EQ(A.LoadFromString(Full.substr(0, Full.size() - 7)), "");
  for (const std::size_t Cut : {BoxRecord.size(), BoxRecord.size() + 2, BoxRecord.size() + 5, Full.size() - 8})
    EXPECT_THROW(A.LoadFromString(Full.substr(0, Cut)), ERangeError) << Cut;
}

// A destination of exactly MaxDestinationLength characters round-trips, and one character more is
// refused. Page 40000 and zoom 20000 are refused through the jump-target encoder's range checks.
TEST_F(LinkArea, SaveRefusesWhatTheRecordCannotHold) {
  auto A = NewLink(akWebLink, 0, std::string(MaxDestinationLength, 'a'));
  TPDFAnnot Copy(0, 0, 0, 0);
  Copy.LoadFromString(A->SaveToString());
  EXPECT_EQ(Copy.Destination.size(), MaxDestinationLength);
  A->Destination += 'a';
  EXPECT_THROW(A->SaveToString(), ERangeError);
  auto Far = NewLink(akPageJump, 40000, "");
  EXPECT_THROW(Far->SaveToString(), ERangeError);
  auto Zoomed = NewLink(akPageJump, 0, "");
  Zoomed->Target.Zoom = 20000;
  EXPECT_THROW(Zoomed->SaveToString(), ERangeError);
}

// StartEngine registers the link class under code 8 in both directions. A rectangle saved with two
// attached links reloads them in order and marks them Attached. BoxRecord alone under code 8 lacks
// the kind byte and throws. After StopEngine, no annotation factory is left installed.
TEST_F(LinkArea, RegistryMakesLinksAndRecordsWithAttachedLinksLoad) {
  StartEngine();
  EXPECT_EQ(LookupTableManager->FindClass(8), &TPDFAnnot::ClassInfo);
  EXPECT_EQ(LookupTableManager->FindCode(TPDFAnnot::ClassInfo), 8);
  TPDFRectangle Owner(0, 0, 200, 100);
  Owner.AddAnnot(NewLink(akWebLink, 0, "http://a"));
  Owner.AddAnnot(NewLink(akPageJump, 3, ""));
  const TStringRep Rep = LookupTableManager->SaveObject(Owner);
  const std::unique_ptr<TPDFObject> Copy = LookupTableManager->CreateObject(Rep.Code, Rep.Data);
  ASSERT_EQ(Copy->Annots.size(), 2u);
  auto& Second = dynamic_cast<TPDFAnnot&>(Copy->Annots[1]->AnnotObject());
  EXPECT_TRUE(Second.Attached);
  EXPECT_EQ(Second.Target.Page, 3);
  EXPECT_EQ(dynamic_cast<TPDFAnnot&>(Copy->Annots[0]->AnnotObject()).Destination, "http://a");
  const std::unique_ptr<TPDFObject> Link = LookupTableManager->CreateObject(8, NewLink(akFileLink, 0, "f")->SaveToString());
  EXPECT_EQ(dynamic_cast<TPDFAnnot&>(*Link).Destination, "f");
  EXPECT_THROW(LookupTableManager->CreateObject(8, BoxRecord), ERangeError);
  StopEngine();
  EXPECT_EQ(GetAnnotFactory(), nullptr);
}

// Pen colour follows the kind: red for both jumps, blue for web links and green for file links. A
// stand-alone link draws its two diagonals, down then up, before a solid frame. An attached link
// draws only a dotted frame around its owner's area.
TEST_F(LinkArea, DrawsAFrameInTheKindsColour) {
  const std::string Frame = "Polyline((10,20),(10,70),(110,70),(110,20),(10,20))";
  const std::string Down = "Polyline((10,20),(110,70))";
  const std::string Up = "Polyline((10,70),(110,20))";
  const struct {
    std::uint8_t Kind;
    bool Attached;
    std::string Pen;
  } Cases[] = {
      {akPageJump, false, " pen=FF0000/1/solid/copy"}, {akRelativeJump, false, " pen=FF0000/1/solid/copy"},
      {akWebLink, false, " pen=0000FF/1/solid/copy"},  {akFileLink, false, " pen=008000/1/solid/copy"},
      {akPageJump, true, " pen=FF0000/1/dot/copy"},    {akWebLink, true, " pen=0000FF/1/dot/copy"},
  };
  for (const auto& C : Cases) {
    auto A = NewLink(C.Kind, 0, "");
    A->Attached = C.Attached;
    Screen.Clear();
    A->Draw(W);
    const std::vector<std::string> Expected =
        C.Attached ? std::vector<std::string>{Frame + C.Pen}
                   : std::vector<std::string>{Down + C.Pen, Up + C.Pen, Frame + C.Pen};
    EXPECT_EQ(Screen.Lines(), Expected) << int(C.Kind) << " " << C.Attached;
  }
}

// Onto another link, AssignAttributes copies kind, destination, target, Attached and fill colour.
// Onto a plain rectangle, the box's fill stays clWhite. Clone carries the target as well.
TEST_F(LinkArea, AssignAttributesCopiesOnlyOntoLinks) {
  auto A = NewLink(akWebLink, 0, "http://a");
  A->Target = {4, 5, 6, 7, 1.25};
  A->Attached = true;
  A->FillColour = RGB(9, 9, 9);
  TPDFAnnot Copy(0, 0, 0, 0);
  A->AssignAttributes(Copy);
  EXPECT_EQ(Copy.Kind, akWebLink);
  EXPECT_EQ(Copy.Destination, "http://a");
  EXPECT_EQ(Copy.Target, A->Target);
  EXPECT_TRUE(Copy.Attached);
  EXPECT_EQ(Copy.FillColour, RGB(9, 9, 9));
  TPDFRectangle Box(0, 0, 0, 0);
  A->AssignAttributes(Box);
  EXPECT_EQ(Box.FillColour, clWhite);
  const std::unique_ptr<TPDFObject> Clone = A->Clone();
  EXPECT_EQ(dynamic_cast<TPDFAnnot&>(*Clone).Target, A->Target);
}

// Targets count exported pages only: the master is skipped, so the exported pages are 0, 1 and 2.
// Page jumps and web links clamp into 0 … 2, and -1 means the last page: 7 → 2, -5 → 0. A relative
// jump adds its offset to the exported number of the page it is on, then clamps. For example, on
// page 3 (exported 2), +1 stays 2, and on page 2 (exported 1), -1 gives 0. Left is never changed.
TEST_F(LinkArea, ResolveTargetLimitsToTheExportedPages) {
  // Pages: 0 'u', 1 'M', 2 'u', 3 'u': exported 0, -, 1, 2.
  Layout("uMuu");
  const struct {
    std::uint8_t Kind;
    std::int32_t Page;
    std::int32_t On;
    std::int32_t Resolved;
  } Cases[] = {
      {akPageJump, -1, 0, 2}, {akPageJump, 7, 0, 2},     {akPageJump, -5, 0, 0},    {akPageJump, 1, 3, 1},
      {akRelativeJump, 1, 2, 2}, {akRelativeJump, 1, 3, 2}, {akRelativeJump, -1, 2, 0}, {akRelativeJump, -1, 0, 0},
      {akRelativeJump, 0, 3, 2}, {akWebLink, -1, 0, 2},
  };
  for (const auto& C : Cases) {
    auto A = NewLink(C.Kind, C.Page, "");
    // The link is never added to W, so it needs the canvas set directly to see the page layout.
    A->SetCanvas(&W);
    A->Target.Left = 5;
    const TJumpTarget T = A->ResolveTarget(A->Target, C.On);
    EXPECT_EQ(T.Page, C.Resolved) << int(C.Kind) << " " << C.Page << " on " << C.On;
    EXPECT_EQ(T.Left, 5);
  }
}

// Rect y values are flipped against the 324-point page height: 324 − 70 = 254 and 324 − 20 = 304.
// Each call logs its object number, records one placement for the current page, and adds nothing
// to the page's content stream.
TEST_F(LinkArea, GoldenDictionariesOfTheFourKinds) {
  Layout("uuu");
  const std::string Head = "<</Type /Annot /Subtype /Link\n/Border [0 0 0] /H /O\n/Rect [10 254 110 304]\n";
  // Page 2 is the last of three pages. Back's -1 from page 1 resolves to page 0 and keeps its own
  // left, top and zoom.
  auto& Jump = Link(1, akPageJump, 2);
  auto& Back = Link(1, akRelativeJump, -1);
  Back.Target = {-1, 5, 100, 0, 1.5};
  auto& Web = Link(1, akWebLink, 0, "example.com/a(b)");
  auto& Colon = Link(1, akWebLink, 0, "mailto:x@y");
  // Backslashes become "/" in the file name, and with no page given the destination is the first
  // page fitted.
  auto& File = Link(1, akFileLink, 0, "dir\\notes (2).pdf");
  const struct {
    TPDFAnnot* Link;
    std::string Action;
  } Cases[] = {
      // No position given: the top of the page.
      {&Jump, "/Dest [8 0 R /XYZ 0 324 0]\n"},
      {&Back, "/Dest [4 0 R /XYZ 5 100 1.5]\n"},
      {&Web, "/A<</S /URI /URI (http://example.com/a\\(b\\))>>\n"},
      {&Colon, "/A<</S /URI /URI (mailto:x@y)>>\n"},
      {&File, "/A<</S /GoToR /F (dir/notes \\(2\\).pdf) /D [0 /Fit]>>\n"},
  };
  // The current page decides where relative jumps resolve from and which page the placement is
  // recorded for.
  W.Page = 1;
  for (const auto& C : Cases) {
    Logged.clear();
    const TPDFResources R = C.Link->GetPDFResources(30);
    ASSERT_EQ(R.size(), 1u);
    EXPECT_EQ(R[0].Name, "Annot");
    EXPECT_FALSE(R[0].Named);
    EXPECT_EQ(R[0].Content, Head + C.Action + ">>");
    EXPECT_EQ(Logged, std::vector<std::string>{"Annotation at 30"});
    EXPECT_EQ(C.Link->Placements.size(), 1u);
    EXPECT_EQ(C.Link->GetPageAnnots(1), TPDFSelection{30});
    EXPECT_EQ(C.Link->GetPageAnnots(0), TPDFSelection{});
    EXPECT_EQ(C.Link->GetPDF(W), "");
  }
  // The completed address stays; the record keeps the page jump's zeros.
  EXPECT_EQ(Web.Destination, "http://example.com/a(b)");
  // The resolved top of 324 appears only in the dictionary; the stored target keeps zeros.
  EXPECT_EQ(Jump.Target, (TJumpTarget{2, 0, 0, 0, 0}));
  EXPECT_TRUE(ReadersAccept(W.GeneratePDF()));
}

// Reader pages 1 and 3 are user pages 1 and 3, which show the master; reader page 2 is user page
// 2, which does not. Page 2's jump with top 300 is read back as 324 − 300 = 24.
TEST_F(LinkArea, ReadersResolveLinksOnPagesAndTheirMaster) {
  // Pages 0 'M', 1 'u', 2 'n', 3 'u': exported 0, 1, 2; the master shows
  // on pages 1 and 3.
  Layout("Munu");
  Link(0, akRelativeJump, 1);
  Link(0, akPageJump, -1).Target.Zoom = 1.5;
  Link(0, akWebLink, 0, "example.com");
  Link(2, akPageJump, 0).Target = {0, 10, 300, 0, 0};
  AttachedLink(0, akRelativeJump, -1);
  AttachedLink(3, akFileLink, 0, "notes.pdf");
  const std::string PDF = Export();
  const TRect Area{10, 20, 110, 70};
  EXPECT_EQ(PageLinks(PDF, 1), (TPageLinks{{Area, "#page=2&zoom=100,0,0"},
                                          {Area, "#page=3&zoom=150,0,324"},
                                          {Area, "http://example.com"},
                                          {Area, "#page=1&zoom=100,0,0"}}));
  EXPECT_EQ(PageLinks(PDF, 2), (TPageLinks{{Area, "#page=1&zoom=100,10,24"}}));
  // A relative jump on the last page stays there; the page's own links
  // come before its master's.
  EXPECT_EQ(PageLinks(PDF, 3), (TPageLinks{{Area, "file://notes.pdf#page=1"},
                                          {Area, "#page=3&zoom=100,0,0"},
                                          {Area, "#page=3&zoom=150,0,324"},
                                          {Area, "http://example.com"},
                                          {Area, "#page=2&zoom=100,0,0"}}));
  // Relative jumps have a dictionary per page, the others share one.
  std::size_t Dictionaries = 0;
  // ++At steps past each match so that the next find cannot return the same position.
  for (std::size_t At = 0; (At = PDF.find("/Subtype /Link", At)) != std::string::npos; ++At) ++Dictionaries;
  // Two dictionaries for the master's relative jump, one for each page showing the master, and one
  // each for its page jump and web link. Then one for page 2's jump, two for the attached relative
  // jump, and one for the file link: eight in all.
  EXPECT_EQ(Dictionaries, 2u + 1 + 1 + 1 + 2 + 1);
  std::size_t Numbers = 0;
  for (const std::string& L : Logged)
    if (L.rfind("Annotation at ", 0) == 0) ++Numbers;
  // Each dictionary written logs exactly one "Annotation at" line, so the two counts must agree.
  EXPECT_EQ(Numbers, Dictionaries);
}

// With this layout the master's links reach no exported page. The PDF therefore has no annotation
// at all, no placement is recorded, and nothing is logged.
TEST_F(LinkArea, MasterThatNoPageUsesWritesNoAnnotation) {
  Layout("uMn");
  auto& A = Link(1, akPageJump, 0);
  auto& R = Link(1, akRelativeJump, 1);
  const std::string PDF = Export();
  EXPECT_EQ(PDF.find("/Annot"), std::string::npos);
  EXPECT_TRUE(A.Placements.empty());
  EXPECT_TRUE(R.Placements.empty());
  EXPECT_TRUE(Logged.empty());
}

// A jump becomes an anchor with an empty href and an onclick that calls ChangePage with the
// resolved exported page. Page jump -1 gives 2, the last of three, and relative -1 from page 1
// gives 0. In web and file addresses, '&' is XML-escaped, while '<', '>', spaces and quotes are
// percent-encoded.
TEST_F(LinkArea, SVGAnchors) {
  Layout("uuu");
  const std::string Box = "<rect stroke=\"none\" fill=\"none\" x=\"10\" y=\"20\" width=\"100\" height=\"50\"";
  const std::string Area = Box + " pointer-events=\"visible\"/>";
  auto& Web = Link(1, akWebLink, 0, "example.com/?a=1&b=<2>");
  const struct {
    TPDFAnnot* Link;
    std::string SVG;
  } Cases[] = {
      // The anchor's click (or Enter) changes the page without following
      // the empty address.
      {&Link(1, akPageJump, -1), "<a xlink:href=\"\" onclick=\"ChangePage(2);return false\">" + Area + "</a>"},
      {&Link(1, akRelativeJump, -1), "<a xlink:href=\"\" onclick=\"ChangePage(0);return false\">" + Area + "</a>"},
      {&Web, "<a xlink:href=\"http://example.com/?a=1&amp;b=%3C2%3E\">" + Area + "</a>"},
      {&Link(1, akFileLink, 0, "notes \"1\".pdf"), "<a xlink:href=\"notes%20%221%22.pdf\">" + Area + "</a>"},
  };
  // Relative jumps resolve from page 1, as in the PDF test.
  W.Page = 1;
  for (const auto& C : Cases) {
    // A link draws nothing, however the writer asks.
    EXPECT_EQ(C.Link->GetSVG(W), "");
    std::string Drawn;
    C.Link->AppendSVG(W, Drawn);
    EXPECT_EQ(Drawn, "");
    const std::string SVG = C.Link->GetSVGLinks(W);
    EXPECT_EQ(SVG, C.SVG);
    EXPECT_TRUE(XmllintAccepts(SvgDocument(SVG)));
  }
  // Unlike the PDF export, which stores the completed address, the SVG export leaves Destination
  // as the user typed it.
  EXPECT_EQ(Web.Destination, "http://example.com/?a=1&b=<2>");
  EXPECT_TRUE(Logged.empty());
}

// Web addresses go out in 7-bit ASCII, their other characters' UTF-8 bytes
// percent-encoded, in both exports alike; an address with a scheme is one
// even as a file link; a file link is a path with "/" between folders and
// perhaps a page or a place the file names, in the PDF's file name and the
// SVG's reference.
// MuPDF reads the PDF's links as the table says.
TEST_F(LinkArea, AddressesAsBothExportsWriteThem) {
  Layout("u");
  const struct {
    std::uint8_t Kind;
    std::string Dest;
    std::string Action;  // of the PDF dictionary, without its line feed
    std::string Href;    // of the SVG anchor, before XML escaping
    std::string Read;    // MuPDF's target
  } Cases[] = {
      {akWebLink, "https://example.org/caf\xE9/\x80", "/A<</S /URI /URI (https://example.org/caf%C3%A9/%E2%82%AC)>>",
       "https://example.org/caf%C3%A9/%E2%82%AC", "https://example.org/caf%C3%A9/%E2%82%AC"},
      {akWebLink, "example.org/a b?q=\"x\"&r=(1)#top#2",
       "/A<</S /URI /URI (http://example.org/a%20b?q=%22x%22&r=\\(1\\)#top%232)>>",
       "http://example.org/a%20b?q=%22x%22&r=(1)#top%232", "http://example.org/a%20b?q=%22x%22&r=(1)#top%232"},
      {akWebLink, " https://example.org/100%/%41\\<>\t", "/A<</S /URI /URI (https://example.org/100%25/%41%5C%3C%3E)>>",
       "https://example.org/100%25/%41%5C%3C%3E", "https://example.org/100%25/%41%5C%3C%3E"},
      {akFileLink, "mailto:a@b.c", "/A<</S /URI /URI (mailto:a@b.c)>>", "mailto:a@b.c", "mailto:a@b.c"},
      {akFileLink, "https://example.org/notes", "/A<</S /URI /URI (https://example.org/notes)>>",
       "https://example.org/notes", "https://example.org/notes"},
      {akFileLink, "..\\up dir\\f.pdf", "/A<</S /GoToR /F (../up dir/f.pdf) /D [0 /Fit]>>", "../up%20dir/f.pdf",
       "file://../up dir/f.pdf#page=1"},
      {akFileLink, "x.pdf#page=2", "/A<</S /GoToR /F (x.pdf) /D [1 /Fit]>>", "x.pdf#page=2", "file://x.pdf#page=2"},
      {akFileLink, "x.pdf#Page=12&zoom=50", "/A<</S /GoToR /F (x.pdf) /D [11 /Fit]>>", "x.pdf#Page=12&zoom=50",
       "file://x.pdf#page=12"},
      {akFileLink, "x.pdf#intro", "/A<</S /GoToR /F (x.pdf) /D /intro>>", "x.pdf#intro", "file://x.pdf#intro"},
      {akFileLink, "x.pdf#nameddest=Part_2&zoom=50", "/A<</S /GoToR /F (x.pdf) /D /Part_2>>",
       "x.pdf#nameddest=Part_2&zoom=50", "file://x.pdf#Part_2"},
      {akFileLink, "x.pdf#zoom=50", "/A<</S /GoToR /F (x.pdf) /D [0 /Fit]>>", "x.pdf#zoom=50", "file://x.pdf#page=1"},
      {akFileLink, "x.pdf#a(b)", "/A<</S /GoToR /F (x.pdf) /D [0 /Fit]>>", "x.pdf#a(b)", "file://x.pdf#page=1"},
      {akFileLink, "notes#1.pdf", "/A<</S /GoToR /F (notes#1.pdf) /D [0 /Fit]>>", "notes%231.pdf", "file://notes#1.pdf#page=1"},
      {akFileLink, "C:\\talks\\caf\xE9.pdf#page=3", "/A<</S /GoToR /F (/C/talks/caf\xE9.pdf) /D [2 /Fit]>>",
       "file:///C:/talks/caf%C3%A9.pdf#page=3", "file:///C/talks/caf\xC3\xA9.pdf#page=3"},
      // Read as PDFDocEncoding, the code page's "€", "„" and "ˆ" have other codes there.
      {akFileLink, "\x80\x84\x88.pdf", "/A<</S /GoToR /F (\xA0\x8C\x1A.pdf) /D [0 /Fit]>>", "%E2%82%AC%E2%80%9E%CB%86.pdf",
       "file://\xE2\x82\xAC\xE2\x80\x9E\xCB\x86.pdf#page=1"},
      {akFileLink, "/home/ann/100% (final).pdf", "/A<</S /GoToR /F (/home/ann/100% \\(final\\).pdf) /D [0 /Fit]>>",
       "/home/ann/100%25%20%28final%29.pdf", "file:///home/ann/100% (final).pdf#page=1"},
      {akFileLink, "\\\\server\\share\\f.pdf", "/A<</S /GoToR /F (//server/share/f.pdf) /D [0 /Fit]>>",
       "file://server/share/f.pdf", "file:////server/share/f.pdf#page=1"},
  };
  const std::string Head = "<</Type /Annot /Subtype /Link\n/Border [0 0 0] /H /O\n/Rect [10 254 110 304]\n";
  const std::string Area =
      "<rect stroke=\"none\" fill=\"none\" x=\"10\" y=\"20\" width=\"100\" height=\"50\" pointer-events=\"visible\"/>";
  TPageLinks Read;
  for (const auto& C : Cases) {
    // All links go on page 0, so the export below lists them in case order.
    TPDFAnnot& A = Link(0, C.Kind, 0, C.Dest);
    const TPDFResources R = A.GetPDFResources(30);
    ASSERT_EQ(R.size(), 1u) << C.Dest;
    EXPECT_EQ(R[0].Content, Head + C.Action + "\n>>") << C.Dest;
    // A URI action must stay 7-bit throughout, including the dictionary framing.
    if (C.Action.find("/S /URI") != std::string::npos) {
      for (char Ch : R[0].Content) EXPECT_LT(std::uint8_t(Ch), 0x80) << C.Dest;
    }
    const std::string SVG = A.GetSVGLinks(W);
    // The expected href is XML-escaped the same way the writer escapes attribute text.
    EXPECT_EQ(SVG, "<a xlink:href=\"" + TOrnivelCanvas::EscapeText(C.Href, true) + "\">" + Area + "</a>") << C.Dest;
    EXPECT_TRUE(XmllintAccepts(SvgDocument(SVG)));
    Read.push_back({TRect{10, 20, 110, 70}, C.Read});
  }
  // The reader's view of the one exported page must match the per-case targets in order.
  EXPECT_EQ(PageLinks(Export(), 1), Read);
  EXPECT_TRUE(Logged.empty() || Logged.front().rfind("Annotation at ", 0) == 0);
}

// PDF and SVG alike: an address that could run a script is no live link,
// and each export logs the same line for it.
TEST_F(LinkArea, BothExportsFollowOnlySafeAddresses) {
  const std::string Area = "<rect stroke=\"none\" fill=\"none\" x=\"10\" y=\"20\" width=\"100\" height=\"50\" pointer-events=\"visible\"/>";
  const struct {
    std::uint8_t Kind;
    std::string Dest;
    bool Safe;
    std::string Href = "";  // when it is not Dest
  } Cases[] = {
      {akWebLink, "https://a.b/c:d", true},   {akWebLink, "MAILTO:a@b", true},    {akWebLink, "ftp://f/g", true},
      {akFileLink, "notes.pdf", true},        {akFileLink, "sub/a:b.pdf", true, "sub/a%3Ab.pdf"},
      {akWebLink, "javascript:alert(1)", false},
      {akFileLink, "javascript:alert(1)", false}, {akWebLink, " JavaScript:x", false}, {akWebLink, "java\tscript:x", false},
      {akFileLink, "data:text/html,<b>", false},  {akFileLink, "vbscript:x", false},   {akFileLink, "file:///etc/passwd", false},
      // A drive, not a scheme.
      {akFileLink, "C:\\docs\\notes.pdf", true, "file:///C:/docs/notes.pdf"},
      {akFileLink, "d:/notes.pdf", true, "file:///d:/notes.pdf"},
  };
  for (const auto& C : Cases) {
    Logged.clear();
    auto A = NewLink(C.Kind, 0, C.Dest);
    // The link is not on any page of W, so the canvas is set directly for the exports to use.
    A->SetCanvas(&W);
    const std::string SVG = A->GetSVGLinks(W);
    // The SVG export's log is kept apart so it can be compared with the PDF export's log
    // afterwards.
    const std::vector<std::string> SVGLog = Logged;
    Logged.clear();
    const TPDFResources PDF = A->GetPDFResources(40);
    EXPECT_TRUE(XmllintAccepts(SvgDocument(SVG))) << C.Dest;
    if (C.Safe) {
      EXPECT_EQ(SVG, "<a xlink:href=\"" + (C.Href.empty() ? C.Dest : C.Href) + "\">" + Area + "</a>") << C.Dest;
      EXPECT_TRUE(SVGLog.empty());
      ASSERT_EQ(PDF.size(), 1u) << C.Dest;
      EXPECT_NE(PDF[0].Content.find(C.Kind == akWebLink ? "/S /URI" : "/S /GoToR"), std::string::npos) << C.Dest;
      EXPECT_EQ(Logged, std::vector<std::string>{"Annotation at 40"}) << C.Dest;
    } else {
      EXPECT_EQ(SVG, Area) << C.Dest;
      ASSERT_EQ(SVGLog.size(), 1u) << C.Dest;
      EXPECT_TRUE(PDF.empty()) << C.Dest;
      EXPECT_TRUE(A->Placements.empty()) << C.Dest;
      EXPECT_EQ(Logged, SVGLog) << C.Dest;
    }
  }
}

// Objects of the base record's page references: stand-alone and attached
// absolute jumps through the work area's page operations.
TEST_F(LinkArea, PageShiftsFollowInsertionRemovalAndMasterFlags) {
  // A value no case yields as a target; it marks cases whose attached link must be gone.
  const std::int32_t Dropped = -100;
  const struct {
    const char* What;
    std::uint8_t Kind;
    std::int32_t Target;
    std::function<void(TOrnivelCanvas&)> Change;
    std::int32_t Alone;     // the stand-alone link's target afterwards
    std::int32_t Attached;  // the attached link's, or Dropped
  } Cases[] = {
      {"insert before the target", akPageJump, 2,
       [](TOrnivelCanvas& A) { A.AddPage(1, true, false); A.ShiftPageReferences(+1, 1); }, 3, 3},
      {"insert after the target", akPageJump, 0,
       [](TOrnivelCanvas& A) { A.AddPage(1, true, false); A.ShiftPageReferences(+1, 1); }, 0, 0},
      {"insert at the target", akPageJump, 1,
       [](TOrnivelCanvas& A) { A.AddPage(1, true, false); A.ShiftPageReferences(+1, 1); }, 2, 2},
      {"last page kept", akPageJump, -1,
       [](TOrnivelCanvas& A) { A.AddPage(1, true, false); A.ShiftPageReferences(+1, 1); }, -1, -1},
      // A page beyond those there is the user's number for a page not made yet.
      {"insert, the target not made yet", akPageJump, 6,
       [](TOrnivelCanvas& A) { A.AddPage(1, true, false); A.ShiftPageReferences(+1, 1); }, 6, 6},
      {"insert, the target made by it", akPageJump, 4,
       [](TOrnivelCanvas& A) { A.AddPage(1, true, false); A.ShiftPageReferences(+1, 1); }, 4, 4},
      {"remove, the target not made yet", akPageJump, 6,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 1); A.RemovePage(1); }, 6, 6},
      {"relative kept", akRelativeJump, 1,
       [](TOrnivelCanvas& A) { A.AddPage(1, true, false); A.ShiftPageReferences(+1, 1); }, 1, 1},
      {"remove before the target", akPageJump, 2,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 1); A.RemovePage(1); }, 1, 1},
      {"remove the target", akPageJump, 1,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 1); A.RemovePage(1); }, 0, Dropped},
      {"remove the first page, the target", akPageJump, 0,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 0); A.RemovePage(0); }, 0, Dropped},
      {"remove after the target", akPageJump, 0,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 1); A.RemovePage(1); }, 0, 0},
      {"last page kept on removal", akPageJump, -1,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 0); A.RemovePage(0); }, -1, -1},
      {"page becomes a master", akPageJump, 2,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 1); A.Pages[1].IsMaster = true; }, 1, 1},
      {"master becomes a page again", akPageJump, 2,
       [](TOrnivelCanvas& A) {
         A.ShiftPageReferences(-1, 1);
         A.Pages[1].IsMaster = true;
         A.Pages[1].IsMaster = false;
         A.ShiftPageReferences(+1, 1);
       },
       2, 2},
      {"web link kept", akWebLink, 1,
       [](TOrnivelCanvas& A) { A.ShiftPageReferences(-1, 0); A.RemovePage(0); }, 1, 1},
  };
  // The links sit on the last page, which no change removes, so W.Pages.back() still finds them
  // after inserts. Object 0 there is the stand-alone link and object 1 its owner.
  for (const auto& C : Cases) {
    Layout("uuuu");
    TPDFAnnot& Alone = Link(3, C.Kind, C.Target);
    AttachedLink(3, C.Kind, C.Target);
    C.Change(W);
    TPDFObjects& Last = W.Pages.back().Objects;
    EXPECT_EQ(dynamic_cast<TPDFAnnot&>(*Last[0]).Target.Page, C.Alone) << C.What;
    // The stand-alone link must be updated in place, not replaced by a new object.
    EXPECT_EQ(&*Last[0], &Alone);
    TPDFObject& Owner = *Last[1];
    if (C.Attached == Dropped) {
      EXPECT_TRUE(Owner.Annots.empty()) << C.What;
    } else {
      ASSERT_EQ(Owner.Annots.size(), 1u) << C.What;
      EXPECT_EQ(Owner.Annots[0]->AnnotTargetPage(), C.Attached) << C.What;
    }
  }
}

// Undo after a page became a master page must not bring back a link of
// the old numbering, past the last exported page.
TEST_F(LinkArea, UndoAfterAMasterChangeKeepsTheNewNumbering) {
  // Undo states rebuild the attached link through this factory for the scope's lifetime.
  spine_test::TAnnotFactoryScope Factory(&NewAttachedAnnot);  // the states carry the attached link
  Layout("uuuu");
  // Undo recording is switched on so that StartUndo and EndUndo save a state.
  W.Undoable = true;
  TPDFAnnot& Alone = Link(0, akPageJump, 3);
  AttachedLink(0, akPageJump, 3);
  // Selecting both objects on page 0, the link and its owner, puts both into the saved state.
  W.Selection = {0, 1};
  W.StartUndo();
  Alone.LineColour = RGB(1, 2, 3);
  W.EndUndo();
  // Marking page 1 as a master after shifting moves target 3 to 2, the last of the three pages
  // still exported. Undo must keep 2 while bringing back the colour change.
  W.ShiftPageReferences(-1, 1);
  W.Pages[1].IsMaster = true;
  W.Undo();
  EXPECT_EQ(Alone.Target.Page, 2);
  // Read through the owner: an undo would have reloaded its links.
  const TPDFObject& Owner = *W.Pages[0].Objects[1];
  ASSERT_EQ(Owner.Annots.size(), 1u);
  EXPECT_EQ(Owner.Annots[0]->AnnotTargetPage(), 2);
  EXPECT_EQ(Alone.LineColour, RGB(1, 2, 3));
}

// Targets follow their page through the reorder. The swap pairs count pages from one while targets
// count from zero: {3, 1} moves target 2 to 0, {1, 2} moves 0 to 1, and {2, 3} moves 1 to 2. -1,
// the out-of-range 5, relative jumps and file links keep their values.
TEST_F(LinkArea, ReorderingMovesAbsoluteJumps) {
  // The last of three pages moved to the front.
  const TMultiSwap Swaps{{3, 1}, {1, 2}, {2, 3}};
  const struct {
    std::uint8_t Kind;
    std::int32_t Target;
    std::int32_t After;
  } Cases[] = {
      {akPageJump, 2, 0}, {akPageJump, 0, 1}, {akPageJump, 1, 2},   {akPageJump, -1, -1},
      {akPageJump, 5, 5}, {akRelativeJump, 1, 1}, {akFileLink, 0, 0},
  };
  for (const auto& C : Cases) {
    Layout("uuu");
    TPDFAnnot& Alone = Link(0, C.Kind, C.Target);
    TPDFAnnot& Attached = AttachedLink(0, C.Kind, C.Target);
    // One call must update the stand-alone link and the attached link alike.
    W.RemapPageReferences(Swaps);
    EXPECT_EQ(Alone.Target.Page, C.After) << int(C.Kind) << " " << C.Target;
    EXPECT_EQ(Attached.Target.Page, C.After) << int(C.Kind) << " " << C.Target;
  }
}

}  // namespace
}  // namespace ornivel
