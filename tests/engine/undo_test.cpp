/*
 * Exercises the work area's undo history. A step is bracketed by StartUndo and EndUndo and holds,
 * for the selected objects of one page, each object's index with its state before and after. Undo
 * and Redo load those states back, switch to the step's page, select its objects and report each
 * stage through the events that RecordEvents collects. Adding and deleting only set Deleted on an
 * object, so the object can come back; ClearUndo is what finally removes such objects. The z-order
 * moves inside or after a step must leave each recorded state attached to the object it came from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors.h"
#include "ornivel_canvas.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using namespace spine_test;

class UndoTest : public ::testing::Test {
 protected:
  TOrnivelCanvas Area;
  TEvents Events;
  std::vector<std::unique_ptr<TPDFObject>> Removed;

  UndoTest() {
    RecordEvents(Area, Events, Removed);
    Area.Undoable = true;
  }

  // A negative PageIndex means the page currently shown.
  TTestBox& Box(std::int32_t Index, std::int32_t PageIndex = -1) {
    return static_cast<TTestBox&>(
        *Area.Pages[std::size_t(PageIndex < 0 ? Area.Page : PageIndex)].Objects[std::size_t(Index)]);
  }
  TTestBox& AddBox(TColor Colour = 0) {
    auto B = std::make_unique<TTestBox>(0, 0, 10, 10);
    B->Colour = Colour;
    return static_cast<TTestBox&>(Area.Add(std::move(B)));
  }
  // Changes the colour of the selected objects in one step, as the
  // object-properties command does.
  void Restyle(TColor Colour) {
    Area.StartUndo();
    // Restyle changes only the selected boxes, so whatever is selected decides which objects the
    // step records.
    for (std::int32_t i : Area.Selection) Box(i).Colour = Colour;
    Area.EndUndo();
  }
  // Colours of the page's objects back to front; soft-deleted ones as 0xDEAD.
  std::vector<TColor> Colours() {
    std::vector<TColor> R;
    for (auto& O : Area.Pages[std::size_t(Area.Page)].Objects)
      R.push_back(O->Deleted ? 0xDEAD : static_cast<TTestBox&>(*O).Colour);
    return R;
  }
  TEvents Take() { return std::exchange(Events, {}); }
};

TEST_F(UndoTest, AddThenUndoAndRedo) {
  AddBox(1);
  // The "undo" event gives the position and the number of steps: the Add call alone pushed one
  // step and selected the new box.
  EXPECT_EQ(Take(), (TEvents{"undo 1/1", "sel 0", "repaint"}));
  EXPECT_TRUE(Area.UndoPossible());
  EXPECT_FALSE(Area.RedoPossible());
  Area.Undo();
  EXPECT_TRUE(Box(0).Deleted);
  EXPECT_TRUE(Area.Selection.empty());
  // Undoing the add soft-deletes the box and empties the selection; the view is also moved to the
  // step's page.
  EXPECT_EQ(Take(), (TEvents{"undo 0/1", "page 0", "sel", "repaint"}));
  EXPECT_FALSE(Area.UndoPossible());
  EXPECT_TRUE(Area.RedoPossible());
  Area.Redo();
  EXPECT_FALSE(Box(0).Deleted);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
  // Redo clears the selection and then selects the object again, which produces two "sel" events.
  EXPECT_EQ(Take(), (TEvents{"undo 1/1", "page 0", "sel", "sel 0", "repaint"}));
  Area.Redo();  // nothing to do: no event
  Area.Undo();
  Area.Undo();
  Take();
  Area.Undo();
  // With the position already at 0, a further Undo changes nothing and sends no event.
  EXPECT_TRUE(Take().empty());
}

class UndoSequences : public UndoTest {
 public:
  using UndoTest::AddBox;
  using UndoTest::Restyle;
  TOrnivelCanvas& WorkArea() { return Area; }
};

// Each row is a sequence of operations and the page's colours after it.
struct TSequence {
  const char* Name;
  std::function<void(UndoSequences&)> Steps;
  std::vector<TColor> Colours;
  std::int32_t Position;
  std::size_t Items;
};

TEST_F(UndoSequences, Table) {
  const TSequence Cases[] = {
      {"restyle, undo", [](UndoSequences& T) {
         T.AddBox(1);
         T.Restyle(2);
         T.WorkArea().Undo();
       },
       {1}, 1, 2},
      {"restyle, undo, redo", [](UndoSequences& T) {
         T.AddBox(1);
         T.Restyle(2);
         T.WorkArea().Undo();
         T.WorkArea().Redo();
       },
       {2}, 2, 2},
      {"a new step drops the redo branch", [](UndoSequences& T) {
         T.AddBox(1);
         T.Restyle(2);
         T.WorkArea().Undo();
         T.Restyle(3);
       },
       {3}, 2, 2},
      {"delete selected, undo", [](UndoSequences& T) {
         T.AddBox(1);
         T.AddBox(2);
         T.WorkArea().Selection = {0, 1};
         T.WorkArea().DeleteSelected();
         T.WorkArea().Undo();
       },
       {1, 2}, 2, 3},
      {"delete selected, undo, redo", [](UndoSequences& T) {
         T.AddBox(1);
         T.AddBox(2);
         T.WorkArea().Selection = {1};
         T.WorkArea().DeleteSelected();
         T.WorkArea().Undo();
         T.WorkArea().Redo();
       },
       {1, 0xDEAD}, 3, 3},
      {"undo everything", [](UndoSequences& T) {
         T.AddBox(1);
         T.AddBox(2);
         // The counts come to three steps: two adds and one restyle of the last added box, which
         // the add left selected.
         T.Restyle(5);
         for (int i = 0; i < 3; ++i) T.WorkArea().Undo();
       },
       {0xDEAD, 0xDEAD}, 0, 3},
      {"restyle two, z-order, undo", [](UndoSequences& T) {
         T.AddBox(1);
         T.AddBox(2);
         T.AddBox(3);
         T.WorkArea().Selection = {0};
         T.Restyle(7);
         // BringToFront is not a step of its own: four steps are three adds and the restyle, and
         // undo still finds the restyled box at index 2 and restores its colour 1 there.
         T.WorkArea().BringToFront(0, 0);  // the restyled object moves to 2
         T.WorkArea().Undo();
       },
       {2, 3, 1}, 3, 4},
      {"send to back after restyle, undo, redo", [](UndoSequences& T) {
         T.AddBox(1);
         T.AddBox(2);
         T.AddBox(3);
         T.WorkArea().Selection = {2};
         T.Restyle(9);
         // The box restyled to 9 is sent to index 0; undo and then redo must reapply 9 to it at
         // that new place.
         T.WorkArea().SendToBack(0, 2);
         T.WorkArea().Undo();
         T.WorkArea().Redo();
       },
       {9, 1, 2}, 4, 4},
  };
  for (const auto& C : Cases) {
    // Clear resets the page and its history, so every case counts its steps from zero.
    WorkArea().Clear();
    C.Steps(*this);
    EXPECT_EQ(Colours(), C.Colours) << C.Name;
    EXPECT_EQ(WorkArea().UndoStack.Position, C.Position) << C.Name;
    EXPECT_EQ(WorkArea().UndoStack.Items.size(), C.Items) << C.Name;
  }
}

TEST_F(UndoTest, UndoShowsTheStepsPageAndSelectsItsObjects) {
  Area.SetPageCount(3);
  Area.Undoable = true;
  Area.SetPage(2);
  AddBox(1);
  AddBox(2);
  Area.Selection = {1, 0};
  Restyle(4);
  Area.SetPage(0);
  Take();
  Area.Undo();
  EXPECT_EQ(Area.Page, 2);
  EXPECT_EQ(Area.Selection, (TPDFSelection{1, 0}));
  // Undo goes back to page 2 and rebuilds the saved selection one object at a time, in its stored
  // order 1, 0.
  EXPECT_EQ(Take(), (TEvents{"undo 2/3", "page 2", "sel", "sel 1", "sel 1 0", "repaint"}));
  EXPECT_EQ(Colours(), (std::vector<TColor>{1, 2}));
}

TEST_F(UndoTest, ASelectionChangeDropsThePendingStep) {
  AddBox(1);
  AddBox(2);
  Area.Selection = {0};
  Area.StartUndo();
  // Changing the selection between StartUndo and EndUndo drops the pending step, so the count
  // stays at two adds.
  Area.AddToSelection(1);
  Area.EndUndo();
  EXPECT_EQ(Area.UndoStack.Items.size(), 2u);
  Area.StartUndo();
  Area.CancelUndo();
  Area.EndUndo();
  EXPECT_EQ(Area.UndoStack.Items.size(), 2u);
}

// After a step the pending one keeps its page: an EndUndo without a new
// StartUndo must not push an empty step that drops the redo branch.
TEST_F(UndoTest, NeverPushesAnEmptyStep) {
  AddBox(1);
  Restyle(2);
  Area.Undo();
  Area.Selection.clear();
  Take();
  // EndUndo with no StartUndo before it sends no event and leaves redo available.
  Area.EndUndo();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(Area.RedoPossible());
}

// A z-order move between StartUndo and EndUndo: the after-state is read
// from the object whose before-state the change holds.
TEST_F(UndoTest, EndUndoReadsTheAfterStateOfTheChangesOwnObject) {
  AddBox(1);
  AddBox(2);
  AddBox(3);
  Area.Selection = {2};
  Area.StartUndo();
  Box(2).Colour = 30;
  Area.BringToFront(0, 0);  // another object to the front: the selected one moves down to 1
  Area.EndUndo();
  // Four steps: three adds and this single step, which covers both the colour change and the
  // z-order move.
  ASSERT_EQ(Area.UndoStack.Items.size(), 4u);
  EXPECT_EQ(Colours(), (std::vector<TColor>{2, 30, 1}));
  Area.Undo();
  EXPECT_EQ(Colours(), (std::vector<TColor>{2, 3, 1}));
  Area.Redo();
  EXPECT_EQ(Colours(), (std::vector<TColor>{2, 30, 1}));
}

TEST_F(UndoTest, AMoveBackKeepsTheRecordsOnTheirObjects) {
  AddBox(1);
  AddBox(2);
  Area.Selection = {1};
  Restyle(5);
  // MoveBack takes box 1 to index 0; undo restores colour 2 on that box at its new index and
  // selects it there.
  Area.MoveBack(0, 1);
  EXPECT_EQ(Colours(), (std::vector<TColor>{5, 1}));
  Area.Undo();
  EXPECT_EQ(Colours(), (std::vector<TColor>{2, 1}));
  EXPECT_EQ(Area.Selection, TPDFSelection{0});
}

// A state that fails to load leaves the whole step unapplied.
TEST_F(UndoTest, ADamagedStateLeavesTheStepUnapplied) {
  AddBox(1);
  AddBox(2);
  Area.Selection = {0, 1};
  Restyle(7);
  // Cutting the second change's before-state to 5 bytes makes it fail to load. The first change,
  // which is whole, must not be applied either.
  Area.UndoStack.Items.back().Changes[1].Before.resize(5);
  Take();
  EXPECT_THROW(Area.Undo(), ERangeError);
  EXPECT_EQ(Colours(), (std::vector<TColor>{7, 7}));
  EXPECT_EQ(Area.UndoStack.Position, 3);
  EXPECT_EQ(Area.Selection, (TPDFSelection{0, 1}));
  EXPECT_TRUE(Take().empty());
  // The same for a change whose object is gone.
  Area.UndoStack.Items.back().Changes[1] = {9, "", ""};
  EXPECT_THROW(Area.Undo(), ERangeError);
  EXPECT_EQ(Colours(), (std::vector<TColor>{7, 7}));
}

TEST_F(UndoTest, DeletingAnUnselectedObjectIsRecorded) {
  AddBox(1);
  AddBox(2);
  Area.Selection = {1};
  Take();
  // The first argument of Delete is the page and the second the object index. The selection of
  // another object is kept and only the deletion is recorded as a step.
  Area.Delete(0, 0);
  EXPECT_TRUE(Box(0).Deleted);
  EXPECT_EQ(Area.Selection, TPDFSelection{1});
  EXPECT_EQ(Take(), (TEvents{"undo 3/3", "sel 1", "repaint"}));
  Area.Undo();
  EXPECT_FALSE(Box(0).Deleted);
  EXPECT_EQ(Area.Selection, TPDFSelection{0});

  // On another page too.
  Area.AddPage(1, true, false);
  Area.Undoable = true;
  AddBox(4);
  Area.SetPage(0);
  Area.Delete(1, 0);
  EXPECT_TRUE(Box(0, 1).Deleted);
  Area.Undo();
  // Undoing a deletion made on page 1 while page 0 is shown switches the view back to page 1.
  EXPECT_EQ(Area.Page, 1);
  EXPECT_FALSE(Box(0, 1).Deleted);
}

TEST_F(UndoTest, DeleteOfTheSelectedObject) {
  AddBox(1);
  Take();
  Area.Delete(0, 0);
  // Deleting the selected object empties the selection as well.
  EXPECT_EQ(Take(), (TEvents{"undo 2/2", "sel", "repaint"}));
  Area.Undo();
  EXPECT_FALSE(Box(0).Deleted);
}

TEST_F(UndoTest, ClearUndoRemovesSoftDeletedObjects) {
  for (TColor C : {1, 2, 3}) AddBox(C);
  Area.AddPage(1, true, false);
  Area.Undoable = true;
  AddBox(4);
  Area.DeleteSelected();
  Area.SetPage(0);
  Area.Selection = {0, 2};
  Area.DeleteSelected();
  Take();
  Area.ClearUndo();
  // ClearUndo removes every soft-deleted object, on every page, with a repaint and a delete event
  // for each, and then reports an empty history.
  EXPECT_EQ(Take(), (TEvents{"repaint", "delete 2", "repaint", "delete 0", "repaint", "delete 3", "undo 0/0"}));
  EXPECT_EQ(Colours(), (std::vector<TColor>{2}));
  EXPECT_EQ(Area.UndoStack.Position, 0);
}

TEST_F(UndoTest, NothingIsRecordedWhileNotUndoable) {
  Area.Undoable = false;
  AddBox(1);
  Restyle(2);
  EXPECT_FALSE(Area.UndoPossible());
  Area.Undoable = true;
  Area.Selection.clear();
  // StartUndo does nothing when the selection is empty, so nothing can be pending.
  Area.StartUndo();  // an empty selection starts nothing
  EXPECT_TRUE(Area.PendingUndo.Changes.empty());
}

// Page links shifted when a page becomes a master page would come back in
// the old numbering with undo: the history goes instead.
TEST_F(UndoTest, ShiftingPageLinksEmptiesTheHistory) {
  TAnnotFactoryScope Factory;  // the recorded states carry the link
  Area.SetPageCount(4);
  Area.SetPage(0);
  TTestBox& B = AddBox();
  B.AddAnnot(Annot(0, 3));
  Restyle(RGB(1, 2, 3));
  ASSERT_TRUE(Area.UndoPossible());
  Area.ShiftPageReferences(-1, 1);
  Area.Pages[1].IsMaster = true;
  EXPECT_FALSE(Area.UndoPossible());
  EXPECT_FALSE(Area.RedoPossible());
  // With the history emptied, Undo does nothing: the link keeps its shifted target 2 (3 moved by
  // -1) and the box keeps its new colour.
  Area.Undo();
  ASSERT_EQ(B.Annots.size(), 1u);
  EXPECT_EQ(B.Annots[0]->AnnotTargetPage(), 2);
  EXPECT_EQ(B.Colour, RGB(1, 2, 3));
}

TEST_F(UndoTest, RenumberUndo) {
  Area.UndoStack.Items = {{0, {{1, "", ""}, {2, "", ""}}}, {1, {{1, "", ""}}}};
  Area.PendingUndo = {0, {{1, "", ""}}};
  // On page 0, every change at index 1, both in the stack and in the pending step, becomes index
  // -1. Index 2 on that page and the step on page 1 are left untouched.
  Area.RenumberUndo(0, 1, -1);
  EXPECT_EQ(Area.UndoStack.Items[0].Changes[0].Index, -1);
  EXPECT_EQ(Area.UndoStack.Items[0].Changes[1].Index, 2);
  EXPECT_EQ(Area.UndoStack.Items[1].Changes[0].Index, 1);
  EXPECT_EQ(Area.PendingUndo.Changes[0].Index, -1);
}

}  // namespace
}  // namespace ornivel
