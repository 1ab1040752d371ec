// The work area's undo and redo operations.
#include <vector>

#include "errors.h"
#include "ornivel_canvas.h"

namespace ornivel {

void TOrnivelCanvas::StartUndo() {
  if (!Undoable || Selection.empty()) return;
  TPDFObjects& Objects = PageAt(Page).Objects;
  TUndoItem Step{Page, {}};
  for (std::int32_t Index : Selection) {
    if (Index < 0 || Index >= std::int32_t(Objects.size())) throw ERangeError("Object index out of range");
    TPDFObject& Obj = *Objects[std::size_t(Index)];
    Step.Changes.push_back({Index, Obj.SaveToString(), {}, TStoreShares(Obj.StoredResources())});
  }
  PendingUndo = std::move(Step);
}

void TOrnivelCanvas::EndUndo() {
  // An empty step would only throw the redo branch away.
  if (!Undoable || PendingUndo.Changes.empty() || Selection.size() != PendingUndo.Changes.size() ||
      PendingUndo.Page != Page)
    return;
  TPDFObjects& Objects = PageAt(Page).Objects;
  // Each change's after-state belongs to the object its before-state came
  // from, found by the change's own index (kept in step by RenumberUndo).
  std::vector<std::string> After;
  for (const TUndoChange& Change : PendingUndo.Changes) {
    if (Change.Index < 0 || Change.Index >= std::int32_t(Objects.size()))
      throw ERangeError("Object index out of range");
    After.push_back(Objects[std::size_t(Change.Index)]->SaveToString());
  }
  for (std::size_t i = 0; i < After.size(); ++i) {
    TUndoChange& Change = PendingUndo.Changes[i];
    Change.After = std::move(After[i]);
    Change.Stored.Add(Objects[std::size_t(Change.Index)]->StoredResources());
  }
  TUndoItem Step = std::move(PendingUndo);
  PendingUndo.Page = Step.Page;
  PendingUndo.Changes.clear();
  PushUndo(std::move(Step));
}

void TOrnivelCanvas::PushUndo(TUndoItem Item) {
  ++UndoStack.Position;
  UndoStack.Items.resize(std::size_t(UndoStack.Position - 1));
  UndoStack.Items.push_back(std::move(Item));
  if (OnUndoChanged) OnUndoChanged(*this);
}

void TOrnivelCanvas::CancelUndo() { PendingUndo.Page = -1; }

void TOrnivelCanvas::ClearUndo() {
  for (std::int32_t p = 0; p < PageCount(); ++p) {
    for (std::int32_t i = std::int32_t(Pages[std::size_t(p)].Objects.size()) - 1; i >= 0; --i)
      if (Pages[std::size_t(p)].Objects[std::size_t(i)]->Deleted) RemoveObject(p, i);
  }
  UndoStack.Items.clear();
  UndoStack.Position = 0;
  if (OnUndoChanged) OnUndoChanged(*this);
}

bool TOrnivelCanvas::UndoPossible() const { return UndoStack.Position >= 1; }

bool TOrnivelCanvas::RedoPossible() const { return std::int32_t(UndoStack.Items.size()) > UndoStack.Position; }

// Loads the before- or after-states of a step into its objects, all or
// none: when one state fails to load, the objects already changed (and the
// one that failed) get their former states back before the error goes on.
void TOrnivelCanvas::RestoreStep(const TUndoItem& Step, bool UseBefore) {
  TPDFObjects& Objects = PageAt(Step.Page).Objects;
  std::vector<std::string> Former;
  for (const TUndoChange& Change : Step.Changes) {
    if (Change.Index < 0 || Change.Index >= std::int32_t(Objects.size()))
      throw ERangeError("Object index out of range");
    Former.push_back(Objects[std::size_t(Change.Index)]->SaveToString());
  }
  std::size_t Done = 0;
  try {
    for (; Done < Step.Changes.size(); ++Done) {
      const TUndoChange& Change = Step.Changes[Done];
      Objects[std::size_t(Change.Index)]->LoadFromString(UseBefore ? Change.Before : Change.After);
    }
  } catch (...) {
    for (std::size_t i = 0; i <= Done && i < Step.Changes.size(); ++i)
      Objects[std::size_t(Step.Changes[i].Index)]->LoadFromString(Former[i]);
    throw;
  }
}

void TOrnivelCanvas::ApplyStep(std::int32_t StepIndex, bool UseBefore, std::int32_t PositionDelta) {
  const TUndoItem& Step = UndoStack.Items[std::size_t(StepIndex)];
  RestoreStep(Step, UseBefore);
  // Event handlers may change the history: keep what the rest needs.
  const std::int32_t StepPage = Step.Page;
  std::vector<std::int32_t> Indices;
  for (const TUndoChange& Change : Step.Changes) Indices.push_back(Change.Index);
  Selection.clear();
  UndoStack.Position += PositionDelta;
  if (OnUndoChanged) OnUndoChanged(*this);
  // The page's handlers may repaint as it is shown; one paint shows the
  // page with the step's objects selected.
  const TRepaintHold OnePaint(*this);
  SetPage(StepPage);
  // Each object joins the selection with a report of its own, as
  // AddToSelection adds it; whether it is selected already is looked up in
  // a table kept along rather than in the whole selection each time, and
  // made afresh when a handler changed the selection or the page.
  std::vector<bool> Selected;
  std::size_t Expected = std::size_t(-1);
  for (std::int32_t Index : Indices) {
    TPDFObjects& Objects = PageAt(StepPage).Objects;
    if (Index < 0 || Index >= std::int32_t(Objects.size())) throw ERangeError("Object index out of range");
    if (Objects[std::size_t(Index)]->Deleted) continue;
    if (Selection.size() != Expected || Selected.size() != Objects.size()) {
      Selected.assign(Objects.size(), false);
      for (const std::int32_t S : Selection)
        if (S >= 0 && std::size_t(S) < Selected.size()) Selected[std::size_t(S)] = true;
    }
    Expected = Selection.size();
    if (Selected[std::size_t(Index)]) continue;
    CancelUndo();
    Selection.push_back(Index);
    Selected[std::size_t(Index)] = true;
    Expected = Selection.size();
    FireSelectionChanged();
  }
  Repaint();
}

void TOrnivelCanvas::Undo() {
  if (UndoPossible()) ApplyStep(UndoStack.Position - 1, true, -1);
}

void TOrnivelCanvas::Redo() {
  if (RedoPossible()) ApplyStep(UndoStack.Position, false, +1);
}

void TOrnivelCanvas::RenumberUndo(std::int32_t PageIndex, std::int32_t OldIndex, std::int32_t NewIndex) {
  auto Renumber = [&](TUndoItem& Item) {
    if (Item.Page != PageIndex) return;
    for (TUndoChange& Change : Item.Changes)
      if (Change.Index == OldIndex) Change.Index = NewIndex;
  };
  for (TUndoItem& Item : UndoStack.Items) Renumber(Item);
  // The pending step follows the objects too, so that EndUndo finds each
  // change's object at its index.
  Renumber(PendingUndo);
}

}  // namespace ornivel
