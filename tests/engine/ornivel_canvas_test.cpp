/*
 * Tests for the work area TOrnivelCanvas: its pages, adding, deleting and reordering objects, the
 * selection, the tool, grid snapping, page numbering, page references held by annotations, the
 * graphics state cache and resource lookup. The WorkArea fixture hooks the area's handlers through
 * RecordEvents, so each event or repaint becomes a text line in Events and each deleted object
 * lands in Removed. Take drains Events between steps, so each expectation sees only the events of
 * the call just made, in order. Most tests compare whole event sequences, so the order in which
 * the area fires its events is part of what is checked.
 */
#include "ornivel_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constants.h"
#include "errors.h"
#include "gradient.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using namespace spine_test;

// A work area whose events and repaints are written into Events; deleted
// objects are kept in Removed.
class WorkArea : public ::testing::Test {
 protected:
  TOrnivelCanvas Area;
  TEvents Events;
  std::vector<std::unique_ptr<TPDFObject>> Removed;

  // Hooks the handlers before any test step, so every event the area fires from here on is
  // recorded.
  WorkArea() { RecordEvents(Area, Events, Removed); }

  // Add returns the object as a TPDFObject; the cast gives tests the box's own fields.
  TTestBox& AddBox(std::int32_t X1 = 0, std::int32_t Y1 = 0, std::int32_t X2 = 10, std::int32_t Y2 = 10) {
    return static_cast<TTestBox&>(Area.Add(std::make_unique<TTestBox>(X1, Y1, X2, Y2)));
  }
  // Objects on the current page named by their IDs, back to front.
  std::vector<std::int32_t> IDs(std::int32_t PageIndex = -1) {
    std::vector<std::int32_t> R;
    // A negative index reads the current page; any other index is used unchecked, so it must name
    // an existing page.
    for (auto& O : Area.Pages[std::size_t(PageIndex < 0 ? Area.Page : PageIndex)].Objects) R.push_back(O->ID);
    return R;
  }
  // Returns the events recorded so far and leaves the list empty for the next step.
  TEvents Take() { return std::exchange(Events, {}); }
};

TEST_F(WorkArea, Construction) {
  EXPECT_EQ(Area.PageCount(), 1);
  EXPECT_EQ(Area.Page, 0);
  // AbsolutePage counts from 1 here while Page counts from 0.
  EXPECT_EQ(Area.AbsolutePage(), 1);
  const TPage& P = Area.Pages[0];
  EXPECT_TRUE(P.UseMaster);
  EXPECT_FALSE(P.IsMaster);
  EXPECT_EQ(P.Title, "New Slide");
  EXPECT_EQ(P.MinorOutline, "New Slide");
  EXPECT_EQ(P.MajorOutline, "");
  EXPECT_EQ(Area.Tool, TTool::tSelect);
  EXPECT_EQ(Area.PageWidth, 432);
  EXPECT_EQ(Area.PageHeight, 324);
  EXPECT_EQ(Area.ZoomX, 1);
  EXPECT_TRUE(Area.ShowHighlight && Area.ShowOutlines && Area.FullScreen && Area.PaintEnabled);
  EXPECT_FALSE(Area.DoubleBuffered || Area.Compressed || Area.SnapToGrid || Area.Undoable);
  EXPECT_EQ(Area.GridSize, 0);
  EXPECT_EQ(Area.NextObjectID, 0);
}

TEST_F(WorkArea, AddPageClampsTheIndexAndEmptiesTheHistory) {
  Area.AddPage(1, false, false);
  Area.AddPage(2, false, true);
  Take();
  // An index past the end is clamped to the end, so the new page lands at 3 and becomes current;
  // the events show the history emptied first, then the selection, the page and the selection
  // again.
  Area.AddPage(100, false, false);
  EXPECT_EQ(Area.PageCount(), 4);
  EXPECT_EQ(Area.Page, 3);
  EXPECT_EQ(Take(), (TEvents{"undo 0/0", "sel", "page 3", "sel"}));
  Area.Pages[0].Title = "first";
  // A negative index is clamped to 0, so the new master page goes in front and the page titled
  // "first" moves to 1.
  Area.AddPage(-5, true, true);
  EXPECT_EQ(Area.Page, 0);
  EXPECT_TRUE(Area.Pages[0].IsMaster);
  EXPECT_EQ(Area.Pages[1].Title, "first");
}

TEST_F(WorkArea, RefusesA257thPage) {
  Area.SetPageCount(256);
  EXPECT_EQ(Area.PageCount(), 256);
  EXPECT_THROW(Area.AddPage(0, true, false), ERangeError);
  EXPECT_EQ(Area.PageCount(), 256);
  EXPECT_THROW(Area.SetPageCount(257), ERangeError);
  // A refused SetPageCount leaves events enabled and the count as it was, so it does not leave the
  // area half-changed.
  EXPECT_TRUE(Area.EventsEnabled);
  EXPECT_EQ(Area.PageCount(), 256);
}

TEST_F(WorkArea, RemovePage) {
  Area.SetPageCount(3);
  Area.SetPage(2);
  Area.Undoable = true;
  Take();
  Area.RemovePage(2);  // the current page k >= 1: k - 1 becomes current
  EXPECT_EQ(Area.Page, 1);
  // The history is emptied first; Undoable itself stays set, as checked below.
  EXPECT_EQ(Take(), (TEvents{"undo 0/0", "page 1", "sel", "sel"}));
  Area.SetPage(0);
  Area.RemovePage(0);  // page 0 while current stays current
  EXPECT_EQ(Area.Page, 0);
  EXPECT_EQ(Area.PageCount(), 1);
  Take();
  Area.RemovePage(5);  // out of range: only the history goes
  EXPECT_EQ(Take(), (TEvents{"undo 0/0"}));
  EXPECT_TRUE(Area.Undoable);
  EXPECT_EQ(Area.PageCount(), 1);
}

TEST_F(WorkArea, RemovePageHandsOverItsObjectsAndRestampsTheRest) {
  Area.AddPage(1, true, false);
  AddBox();
  AddBox();
  Area.AddPage(2, true, false);
  AddBox();
  Area.SetPage(1);
  Take();
  Area.RemovePage(1);
  // One repaint for the whole page, not one per object.
  EXPECT_EQ(Take(), (TEvents{"undo 0/0", "delete 1", "delete 0", "page 0", "sel", "repaint", "sel"}));
  // The box from the page after the removed one moved down to index 1, and its Page field follows
  // it.
  EXPECT_EQ(Area.Pages[1].Objects[0]->Page, 1);
  // A handed-over object no longer points at the work area.
  EXPECT_EQ(Removed[0]->Canvas, nullptr);
}

TEST_F(WorkArea, RemovingTheOnlyPageLeavesNoPages) {
  Area.RemovePage(0);
  EXPECT_EQ(Area.PageCount(), 0);
  EXPECT_EQ(Area.AbsolutePage(), -1);
  // With no pages left, adding an object makes a page to hold it.
  AddBox();  // a page is appended first
  EXPECT_EQ(Area.PageCount(), 1);
  EXPECT_EQ(IDs(0), (std::vector<std::int32_t>{0}));
}

TEST_F(WorkArea, PageSetterIsRangeChecked) {
  Area.SetPageCount(2);
  Take();
  Area.SetPage(1);
  EXPECT_EQ(Take(), (TEvents{"page 1", "sel"}));
  // A refused page number leaves the current page as it was.
  EXPECT_THROW(Area.SetPage(2), ERangeError);
  EXPECT_THROW(Area.SetPage(-1), ERangeError);
  EXPECT_EQ(Area.Page, 1);
  Area.EventsEnabled = false;
  // With events disabled the page still changes, but nothing is fired.
  Area.SetPage(0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(WorkArea, PageCountSetterFiresNoPageEvents) {
  AddBox();
  Take();
  Area.SetPageCount(3);
  // Two history resets and no page or selection events, although pages were added.
  EXPECT_EQ(Take(), (TEvents{"undo 0/0", "undo 0/0"}));
  EXPECT_TRUE(Area.Pages[2].UseMaster);
  // A negative count is taken as 0: every page goes, and the one box is handed over through the
  // delete handler.
  Area.SetPageCount(-4);
  EXPECT_EQ(Area.PageCount(), 0);
  EXPECT_EQ(Removed.size(), 1u);
  EXPECT_TRUE(Area.EventsEnabled);
}

TEST_F(WorkArea, ClearKeepsIdsPageSizeAndTool) {
  AddBox();
  AddBox();
  Area.AddPage(1, false, true);
  Area.PageWidth = 500;
  Area.SetTool(TTool::tNone);
  Take();
  Area.Clear();
  // One repaint at the end, none per removed object.
  EXPECT_EQ(Take(), (TEvents{"undo 0/0", "sel", "undo 0/0", "delete 1", "delete 0", "sel", "undo 0/0", "sel",
                             "page 0", "sel", "undo 0/0", "repaint"}));
  EXPECT_EQ(Area.PageCount(), 1);
  EXPECT_TRUE(Area.Pages[0].UseMaster);
  EXPECT_EQ(Area.PageWidth, 500);
  EXPECT_EQ(Area.Tool, TTool::tNone);
  EXPECT_TRUE(Area.PaintEnabled && Area.EventsEnabled);
  // The two earlier boxes took IDs 0 and 1, and Clear keeps counting from there.
  EXPECT_EQ(AddBox().ID, 2);
}

TEST_F(WorkArea, AddSnapsStampsAndSelects) {
  Area.SnapToGrid = true;
  Area.GridSize = 8;
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  TTestBox& Box = AddBox(3, 5, 13, 20);
  // With an 8-point grid each coordinate goes to a multiple of 8: 3 to 0, 5 to 8, 13 to 16 and 20
  // to 24, matching the SnapValue cases below.
  EXPECT_EQ((std::array{Box.X1, Box.Y1, Box.X2, Box.Y2}), (std::array{0, 8, 16, 24}));
  EXPECT_EQ(Box.Canvas, &Area);
  EXPECT_EQ(Box.ID, 0);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  // The new selection is signalled, so that commands following it are ready.
  EXPECT_EQ(Take(), (TEvents{"sel 0", "repaint"}));

  auto Other = std::make_unique<TTestBox>(0, 0, 1, 1);
  Other->SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  Other->AddAnnot(Annot(0, 0));
  TPDFObject& O = Area.Add(std::move(Other));
  EXPECT_EQ(O.ID, 1);
  // A gradient takes the ID of the object that owns it, and, like the annotations' objects, is
  // attached to the work area.
  EXPECT_EQ(O.Gradient->ID, 1);
  EXPECT_EQ(O.Gradient->Canvas, &Area);
  EXPECT_EQ(O.Annots[0]->AnnotObject().Canvas, &Area);
  EXPECT_EQ(Area.Selection, TPDFSelection{1});
}

TEST_F(WorkArea, AddKeepsCoordinatesWithinTheRecord) {
  TTestBox& Box = AddBox(-1000, 70000, 5, 6);
  // Coordinates outside what a saved record can hold are clamped to its ends, so saving the box
  // afterwards does not throw.
  EXPECT_EQ((std::array{Box.X1, Box.Y1, Box.X2, Box.Y2}), (std::array{-512, 65023, 5, 6}));
  EXPECT_NO_THROW(Box.SaveToString());
}

TEST_F(WorkArea, AddWithAnotherToolSelectsNothing) {
  Area.SetTool(TTool::tDropper);
  EXPECT_EQ(Area.Cursor, crDropper);
  const std::int32_t Next = Area.NextObjectID;
  EXPECT_EQ(AddBox().ID, Next);
  // Only the select tool selects a new object; the ID counter still advances as usual.
  EXPECT_TRUE(Area.Selection.empty());
}

TEST_F(WorkArea, AddRefusesWhenIdsRunOut) {
  Area.NextObjectID = std::numeric_limits<std::int32_t>::max();
  // The ID counter is checked before the object is placed, so nothing is left on the page.
  EXPECT_THROW(AddBox(), EIntOverflow);
  EXPECT_TRUE(Area.Pages[0].Objects.empty());
}

TEST_F(WorkArea, GetObjectIndex) {
  AddBox();
  TTestBox& B = AddBox();
  EXPECT_EQ(Area.GetObjectIndex(&B, 0), 1);
  // A page the object is not on, a negative page or a null object all give -1.
  EXPECT_EQ(Area.GetObjectIndex(&B, 1), -1);
  EXPECT_EQ(Area.GetObjectIndex(&B, -1), -1);
  EXPECT_EQ(Area.GetObjectIndex(nullptr, 0), -1);
}

TEST_F(WorkArea, DeleteWithoutUndoHandsTheObjectOver) {
  AddBox();
  AddBox();
  Take();
  Area.Delete(0, 5);
  Area.Delete(3, 0);
  // An out-of-range page or index is ignored without any event.
  EXPECT_TRUE(Take().empty());
  Area.Delete(0, 1);  // selected
  // Deleting a selected object empties the selection and repaints before the handler receives the
  // object.
  EXPECT_EQ(Take(), (TEvents{"sel", "repaint", "delete 1"}));
  EXPECT_EQ(IDs(), (std::vector<std::int32_t>{0}));
  // Without a handler the object is freed.
  Area.OnDeleteObject = nullptr;
  Area.Delete(0, 0);
  EXPECT_TRUE(Area.Pages[0].Objects.empty());
}

TEST_F(WorkArea, DeleteSelectedWithoutUndo) {
  for (int i = 0; i < 5; ++i) AddBox();
  Area.Selection.clear();
  Area.AddToSelection(3);
  Area.AddToSelection(1);
  Take();
  Area.DeleteSelected();
  // Objects go in selection order, 3 before 1; each one first leaves the selection, then the area
  // repaints and hands it over, with one last repaint at the end.
  EXPECT_EQ(Take(), (TEvents{"sel 1", "repaint", "delete 3", "sel", "repaint", "delete 1", "repaint"}));
  EXPECT_EQ(IDs(), (std::vector<std::int32_t>{0, 2, 4}));
}

// Removing an object moves the selection entries above it down with their
// objects, and only on the current page.
TEST_F(WorkArea, RemoveObjectKeepsTheSelectionOnItsObjects) {
  for (int i = 0; i < 4; ++i) AddBox();
  Area.Selection = {3, 0, 2};
  Take();
  Area.RemoveObject(0, 1);
  EXPECT_EQ(Area.Selection, (TPDFSelection{2, 0, 1}));
  // Index 1 was not selected, so no selection event fires; the entries 3 and 2 above it drop to 2
  // and 1.
  EXPECT_EQ(Take(), (TEvents{"repaint", "delete 1"}));
  Area.RemoveObject(0, 0);
  EXPECT_EQ(Area.Selection, (TPDFSelection{1, 0}));
  // Index 0 was selected: it leaves the selection and the others drop by one, giving {1, 0} and a
  // selection event.
  EXPECT_EQ(Take(), (TEvents{"sel 1 0", "repaint", "delete 0"}));

  Area.AddPage(1, true, false);
  Area.SetPage(0);
  Area.Selection = {0, 1};
  Area.SetPage(1);
  AddBox();
  AddBox();
  Area.SetPage(0);
  Area.Selection = {0, 1};
  Take();
  Area.RemoveObject(1, 0);  // another page leaves this page's selection alone
  EXPECT_EQ(Area.Selection, (TPDFSelection{0, 1}));
  // Unlike Delete, RemoveObject throws on a bad index or page instead of ignoring it.
  EXPECT_THROW(Area.RemoveObject(0, 2), ERangeError);
  EXPECT_THROW(Area.RemoveObject(7, 0), ERangeError);
}

TEST_F(WorkArea, SelectionEvents) {
  for (int i = 0; i < 3; ++i) AddBox();
  Area.Selection.clear();
  Take();
  Area.AddToSelection(2);
  // Adding an index already selected neither duplicates it nor fires an event.
  Area.AddToSelection(2);
  Area.AddToSelection(0);
  Area.RemoveFromSelection(1);  // fires although 1 was not selected
  Area.RemoveFromSelection(2);
  Area.RemoveFromSelection(0);
  Area.RemoveFromSelection(0);  // empty selection: nothing
  EXPECT_EQ(Take(), (TEvents{"sel 2", "sel 2 0", "sel 2 0", "sel 0", "sel"}));
  Area.EventsEnabled = false;
  Area.AddToSelection(1);  // fires whatever EventsEnabled says
  EXPECT_EQ(Take(), (TEvents{"sel 1"}));
}

TEST_F(WorkArea, MoveSelection) {
  TTestBox& A = AddBox(0, 0, 10, 10);
  TTestBox& B = AddBox(20, 20, 30, 30);
  Area.Selection = {0, 1};
  Take();
  Area.MoveSelection(1, -1);
  // Each selected object moves by the same offset, and one repaint covers all of them.
  EXPECT_EQ((std::array{A.X1, A.Y1, B.X2, B.Y2}), (std::array{1, -1, 31, 29}));
  EXPECT_EQ(Take(), (TEvents{"repaint"}));
  Area.Selection = {5};
  // A selection entry past the page's objects makes the move throw.
  EXPECT_THROW(Area.MoveSelection(1, 1), ERangeError);
}

TEST_F(WorkArea, MoveSelectionWithoutPagesOnlyRepaints) {
  Area.RemovePage(0);
  ASSERT_EQ(Area.PageCount(), 0);
  Take();
  EXPECT_NO_THROW(Area.MoveSelection(1, 1));
  EXPECT_EQ(Take(), (TEvents{"repaint"}));
}

// An object whose undo step cannot be recorded does not stay behind,
// soft-deleted and selected.
TEST_F(WorkArea, AFailedAddLeavesTheWorkAreaAsItWas) {
  Area.Undoable = true;
  AddBox();
  AddBox(20, 20, 30, 30);
  Area.Selection = {0};
  const std::size_t Steps = Area.UndoStack.Items.size();
  const std::int32_t NextID = Area.NextObjectID;
  auto Bad = std::make_unique<TTestBox>(0, 0, 10, 10);
  // The box itself is accepted, but the undo step for it cannot be recorded.
  Bad->LineWidth = 40000;  // more than the record holds
  EXPECT_THROW(Area.Add(std::move(Bad)), ERangeError);
  EXPECT_EQ(IDs(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  EXPECT_EQ(Area.UndoStack.Items.size(), Steps);
  // The failed add gives back the ID it would have used.
  EXPECT_EQ(Area.NextObjectID, NextID);
  // The next step is recorded as usual.
  AddBox(40, 40, 50, 50);
  EXPECT_EQ(Area.UndoStack.Items.size(), Steps + 1);
  Area.Undo();
  // Undoing an add marks the object deleted while it stays in the page's list.
  EXPECT_TRUE(Area.Pages[0].Objects.back()->Deleted);
}

struct TZOrderCase {
  const char* Name;
  // A member function taking a page index and an object index, as every z-order operation does.
  void (TOrnivelCanvas::*Op)(std::int32_t, std::int32_t);
  std::int32_t Index;
  TPDFSelection SelectionBefore;
  std::vector<std::int32_t> Order;  // object IDs back to front afterwards
  TPDFSelection SelectionAfter;
  TEvents Events;
};

TEST_F(WorkArea, ZOrder) {
  const TZOrderCase Cases[] = {
      {"front of bottom", &TOrnivelCanvas::BringToFront, 0, {2}, {1, 2, 3, 0}, {1}, {"repaint"}},
      {"front, selected", &TOrnivelCanvas::BringToFront, 1, {1, 3}, {0, 2, 3, 1}, {2, 3},
       {"sel 3", "sel 2 3", "repaint"}},
      {"front of top", &TOrnivelCanvas::BringToFront, 3, {3}, {0, 1, 2, 3}, {3}, {}},
      {"forward", &TOrnivelCanvas::MoveForward, 1, {2, 0}, {0, 2, 1, 3}, {1, 0}, {"repaint"}},
      {"forward of top", &TOrnivelCanvas::MoveForward, 3, {}, {0, 1, 2, 3}, {}, {}},
      {"back, selected", &TOrnivelCanvas::MoveBack, 2, {2, 1}, {0, 2, 1, 3}, {2, 1},
       {"sel 1", "sel 2 1", "repaint"}},
      {"back of bottom", &TOrnivelCanvas::MoveBack, 0, {}, {0, 1, 2, 3}, {}, {}},
      {"to back", &TOrnivelCanvas::SendToBack, 3, {0, 2}, {3, 0, 1, 2}, {1, 3}, {"repaint"}},
      {"to back of bottom", &TOrnivelCanvas::SendToBack, 0, {}, {0, 1, 2, 3}, {}, {}},
      {"index beyond", &TOrnivelCanvas::SendToBack, 4, {}, {0, 1, 2, 3}, {}, {}},
  };
  for (const auto& C : Cases) {
    TOrnivelCanvas Fresh;
    Area.Clear();
    for (int i = 0; i < 4; ++i) AddBox();
    // Clear keeps the ID counter running, so the IDs are set back to each box's position and Order
    // reads as the old positions.
    for (auto& O : Area.Pages[0].Objects) O->SetID(std::int32_t(&O - &Area.Pages[0].Objects[0]));
    Area.Selection = C.SelectionBefore;
    Take();
    (Area.*C.Op)(0, C.Index);
    EXPECT_EQ(IDs(), C.Order) << C.Name;
    EXPECT_EQ(Area.Selection, C.SelectionAfter) << C.Name;
    EXPECT_EQ(Take(), C.Events) << C.Name;
    (Area.*C.Op)(5, C.Index);  // no such page
    EXPECT_EQ(IDs(), C.Order) << C.Name;
  }
}

TEST_F(WorkArea, ZOrderOnAnotherPageLeavesTheSelection) {
  AddBox();
  Area.AddPage(1, true, false);
  AddBox();
  AddBox();
  Area.SetPage(0);
  Area.Selection = {0};
  Take();
  Area.BringToFront(1, 0);
  // A reorder on a page that is not current fires no events, not even a repaint.
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(IDs(1), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
}

TEST_F(WorkArea, ToolSetterEmptiesTheSelectionFirst) {
  AddBox();
  Take();
  TPDFSelection Seen{99};
  // This handler replaces the recording one, so the events below hold no selection lines.
  Area.OnSelectionChanged = [&](TOrnivelCanvas& S) { Seen = S.Selection; };
  Area.SetTool(TTool::tDropper);
  // The selection is already empty when the handler runs.
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(Take(), (TEvents{"repaint"}));
  Area.SetTool(TTool::tSelect);
  EXPECT_EQ(Area.Cursor, crDefault);
  // Choosing the select tool again, with nothing selected, fires nothing.
  EXPECT_TRUE(Take().empty());
}

TEST_F(WorkArea, LatchTool) {
  Area.SetTool(TTool::tDropper);
  Area.LatchTool();
  // Latching remembers the current tool and switches to tSpecial.
  EXPECT_EQ(Area.Tool, TTool::tSpecial);
  Area.UnlatchTool();
  EXPECT_EQ(Area.Tool, TTool::tDropper);
  // Unlatching restores the remembered tool and forgets it, so a second unlatch changes nothing.
  EXPECT_EQ(Area.LatchedTool, TTool::tNone);
  Area.UnlatchTool();
  EXPECT_EQ(Area.Tool, TTool::tDropper);
}

TEST_F(WorkArea, SnapValue) {
  struct {
    std::int32_t Grid, V, Snapped;
  } const Cases[] = {
      {8, 3, 0},   {8, 4, 8},   {8, 12, 16},  {8, -5, 0},   {8, -11, 0},     {8, -12, -8}, {8, -13, -8},
      {5, 2, 0},   {5, 3, 5},   {5, 7, 5},    {5, 8, 10},   {1, 17, 17},  {0, 13, 13},     {-8, 13, 13},
      {8, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
  };
  // The cases match adding half the grid, rounded down, and cutting the sum toward zero to a
  // multiple of the grid: with a grid of 8, -11 + 4 = -7 gives 0 while -12 + 4 = -8 gives -8. A
  // grid of 1, 0 or below leaves the value as it is.
  Area.SnapToGrid = true;
  for (const auto& C : Cases) {
    Area.GridSize = C.Grid;
    if (C.V == std::numeric_limits<std::int32_t>::max()) {
      // At the 32-bit maximum the snap throws rather than giving a wrapped value.
      EXPECT_THROW(Area.SnapValue(C.V), ERangeError);
      continue;
    }
    EXPECT_EQ(Area.SnapValue(C.V), C.Snapped) << C.Grid << " " << C.V;
  }
  Area.GridSize = 8;
  EXPECT_EQ(Area.SnapCoordsToGrid({3, 12}), (TPoint{0, 16}));
  Area.SnapToGrid = false;
  EXPECT_EQ(Area.SnapValue(3), 3);
  // With snapping off, values and points pass through unchanged.
  EXPECT_EQ(Area.SnapCoordsToGrid({3, 12}), (TPoint{3, 12}));
}

TEST_F(WorkArea, PageNumbers) {
  Area.SetPageCount(5);
  for (int i : {0, 3}) Area.Pages[std::size_t(i)].IsMaster = true;
  const std::int32_t Absolute[] = {-1, 0, 1, 2, 2, 3, -1};
  // Each index gives the count of non-master pages from 0 up to it: index 3 is a master and shares
  // 2 with index 2, and index 4 gives 3; indexes outside the pages give -1.
  for (int i = -1; i <= 5; ++i) EXPECT_EQ(Area.GetAbsolutePage(i), Absolute[i + 1]) << i;

  struct {
    std::int32_t Index, Origin, Style;
    const char* Text;
  } const Texts[] = {
      {0, 1, 0, "X"},   {-1, 1, 0, "??"}, {5, 1, 0, "??"}, {1, 1, 0, "1"},  {1, 0, 0, "0"},
      {4, 2, 1, "IV"},  {4, 2, 2, "iv"},  {2, 2, 4, "c"},  {2, 2, 3, "C"},  {4, 24, 3, "Z"},
      {4, 25, 4, "aa"}, {1, -5, 1, ""},   {1, 1, 9, ""},
      // Origins at the 32-bit ends stay a few bytes in every style.
      {1, std::numeric_limits<std::int32_t>::max(), 0, "2147483647"},
      {1, std::numeric_limits<std::int32_t>::max(), 1, "2147483647"},
      {1, std::numeric_limits<std::int32_t>::max(), 2, "2147483647"},
      {1, std::numeric_limits<std::int32_t>::max(), 4, "fxshrxw"},
      {4, std::numeric_limits<std::int32_t>::max(), 1, "2147483647"},
      {1, std::numeric_limits<std::int32_t>::min(), 0, "-2147483648"},
      {1, std::numeric_limits<std::int32_t>::min(), 1, ""},
  };
  for (const auto& T : Texts)
    EXPECT_EQ(Area.PageNumberText(T.Index, T.Origin, T.Style), T.Text) << T.Index << " " << T.Style;
}

TEST(PageNumberStyles, Roman) {
  const std::pair<std::int32_t, const char*> Cases[] = {
      {0, ""},          {-3, ""},    {1, "I"},        {4, "IV"},  {9, "IX"},  {14, "XIV"}, {40, "XL"},
      {90, "XC"},       {400, "CD"}, {444, "CDXLIV"}, {1999, "MCMXCIX"}, {3000, "MMM"}, {3999, "MMMCMXCIX"},
      // Past the usual range, digits: one field never grows with the number.
      {4000, "4000"},   {5000, "5000"}, {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), ""},
  };
  // Zero and negative numbers give an empty text.
  for (const auto& [N, Text] : Cases) EXPECT_EQ(TOrnivelCanvas::IntToRoman(N), Text) << N;
}

TEST(PageNumberStyles, LettersCountOnLikeSpreadsheetColumns) {
  const std::pair<std::int32_t, const char*> Cases[] = {
      {0, ""},   {-1, ""},   {1, "A"},    {26, "Z"},    {27, "AA"},
      {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {std::numeric_limits<std::int32_t>::max(), "FXSHRXW"},
  };
  // Letters count with no zero digit: 27 = 1 × 26 + 1 gives AA, and 702 = 26 × 26 + 26 gives ZZ.
  for (const auto& [N, Text] : Cases) EXPECT_EQ(TOrnivelCanvas::IntToLetters(N), Text) << N;
}

TEST_F(WorkArea, ShiftPageReferences) {
  // Pages: 0 normal, 1 master, 2 normal, 3 normal (exported 0, -, 1, 2).
  Area.SetPageCount(4);
  Area.Pages[1].IsMaster = true;
  Area.SetPage(3);
  TTestBox& Box = AddBox();
  Box.AddAnnot(Annot(0, 0));   // before the page: kept
  Box.AddAnnot(Annot(0, 1));   // on the page: goes with it
  Box.AddAnnot(Annot(0, 2));   // after it: moves down
  Box.AddAnnot(Annot(0, -1));  // the last page: kept
  Box.AddAnnot(Annot(1, 1));   // relative: kept
  Box.Page = 9;
  Area.ShiftPageReferences(-1, 2);  // page 2 is about to be removed
  // The box's Page is set from where it sits (index 3), not shifted from the 9 written into it.
  EXPECT_EQ(Box.Page, 3);
  std::vector<std::pair<int, int>> Left;
  for (auto& A : Box.Annots) Left.push_back({A->AnnotKind(), A->AnnotTargetPage()});
  EXPECT_EQ(Left, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, -1}, {1, 1}}));

  Area.ShiftPageReferences(+1, 2);  // a page was inserted at 2
  Left.clear();
  for (auto& A : Box.Annots) Left.push_back({A->AnnotKind(), A->AnnotTargetPage()});
  // Targets at or after the inserted page's exported number move up, so 1 becomes 2, while 0, the
  // last-page -1 and the relative target stay.
  EXPECT_EQ(Left, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {0, -1}, {1, 1}}));
}

TEST_F(WorkArea, RemapPageReferences) {
  Area.SetPageCount(2);
  Area.SetPage(1);
  TTestBox& Box = AddBox();
  Box.AddAnnot(Annot(0, 0));
  Box.AddAnnot(Annot(0, 1));
  Box.AddAnnot(Annot(0, 5));
  Box.Page = 0;
  Area.RemapPageReferences({{1, 2}, {2, 1}});
  // Page is reset from the box's place (index 1) again, not taken from the 0 written into it.
  EXPECT_EQ(Box.Page, 1);
  std::vector<int> Targets;
  for (auto& A : Box.Annots) Targets.push_back(A->AnnotTargetPage());
  // The two targets the map names trade places, and the target it does not name (5) is kept.
  EXPECT_EQ(Targets, (std::vector<int>{1, 0, 5}));
}

TEST_F(WorkArea, GraphicsStateCache) {
  EXPECT_EQ(Area.SetGraphicsState("J", "1"), "1 J\n");
  EXPECT_EQ(Area.SetGraphicsState("J", "1"), "");
  // Each operator has its own cache entry, and the names compare with case.
  EXPECT_EQ(Area.SetGraphicsState("j", "1"), "1 j\n");  // case counts
  EXPECT_EQ(Area.SetGraphicsState("J", "2"), "2 J\n");
  EXPECT_EQ(Area.SetGraphicsState("n", ""), "n\n");
  EXPECT_EQ(Area.SetGraphicsState("n", ""), "");
  // The cached value keeps the space that follows it in the written text.
  EXPECT_EQ(Area.GraphicsState[0].Value, "2 ");
  EXPECT_EQ(Area.BeginText(), "BT ");
  // BeginText and EndText write their operator only when the text state changes.
  EXPECT_EQ(Area.BeginText(), "");
  EXPECT_EQ(Area.EndText(), "ET ");
  EXPECT_EQ(Area.EndText(), "");
}

// The background gradient's SVG name ("Grad" + ID) never equals an
// object's: objects count from 0, the background carries -1.
TEST_F(WorkArea, BackgroundGradientCarriesItsOwnID) {
  TPDFGradient Background(0, 0, 0, 0);
  DocumentInfo.BackgroundGradient = &Background;
  DocumentInfo.UseGradient = false;
  // With gradients turned off, no background gradient is prepared even when one is set.
  EXPECT_EQ(Area.PrepareBackgroundGradient(), nullptr);
  DocumentInfo.UseGradient = true;
  TTestBox& First = AddBox();
  First.SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  EXPECT_EQ(Area.PrepareBackgroundGradient(), &Background);
  EXPECT_EQ(Background.ID, BackgroundGradientID);
  EXPECT_NE(Background.ID, First.Gradient->ID);
  EXPECT_EQ(Background.Canvas, &Area);
  // DocumentInfo is global, so the test puts it back for the tests that follow.
  DocumentInfo.UseGradient = false;
  DocumentInfo.BackgroundGradient = nullptr;
}

TEST(ResourceLookup, IndexOfNameAndGetAttribute) {
  const TResources List = {{"Href", "a", ""}, {"page", "b", ""}, {"HREF", "c", ""}};
  EXPECT_EQ(TOrnivelCanvas::IndexOfName(List, "href", 0), 0);
  // The search starts at the index given and compares names without case, so "HREF" from 1 finds
  // the entry at 2.
  EXPECT_EQ(TOrnivelCanvas::IndexOfName(List, "HREF", 1), 2);
  EXPECT_EQ(TOrnivelCanvas::IndexOfName(List, "href", 1), -1);
  EXPECT_EQ(TOrnivelCanvas::IndexOfName(List, "PAGE", 0), 1);
  EXPECT_EQ(TOrnivelCanvas::IndexOfName({{"\xC4", "", ""}}, "\xE4", 0), -1);  // A to Z only
  EXPECT_EQ(TOrnivelCanvas::GetAttribute(List, "Page", 0), "b");
  // A missing name gives an empty value.
  EXPECT_EQ(TOrnivelCanvas::GetAttribute(List, "none", 0), "");
}

TEST_F(WorkArea, EventsCarryTheWorkArea) {
  std::vector<TOrnivelCanvas*> Senders;
  // One handler serves all three events, each time receiving the area that fired it.
  Area.OnSelectionChanged = Area.OnPageChanged = Area.OnUndoChanged = [&](TOrnivelCanvas& S) {
    Senders.push_back(&S);
  };
  Area.AddPage(1, true, false);
  // One AddPage fires four events, all carrying this area.
  EXPECT_EQ(Senders, (std::vector<TOrnivelCanvas*>(4, &Area)));
}

TEST_F(WorkArea, LogAndDestruction) {
  Area.Log("hello");
  EXPECT_EQ(Take(), (TEvents{"log hello"}));
  auto Other = std::make_unique<TOrnivelCanvas>();
  bool Fired = false;
  Other->OnDeleteObject = [&](TOrnivelCanvas&, std::unique_ptr<TPDFObject>) { Fired = true; };
  Other->Undoable = true;
  Other->Add(std::make_unique<TTestBox>(0, 0, 1, 1));
  // Deleted with undo on, the box stays in the area instead of going to the handler.
  Other->DeleteSelected();  // soft-deleted: freed with the work area
  Other->Add(std::make_unique<TTestBox>(0, 0, 1, 1));
  Other.reset();
  // Destroying the area frees both boxes, the deleted one and the live one, without calling the
  // delete handler.
  EXPECT_FALSE(Fired);
}

}  // namespace
}  // namespace ornivel
