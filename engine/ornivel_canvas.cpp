/*
 * Holds a document's pages and their objects and carries out the work area's edits: adding and
 * removing pages, adding, deleting and reordering objects with undo steps, the current page's
 * selection, grid snapping, page-number text, and the state kept while PDF content is written.
 * Repaint requests go through Repaint, which a count of holds (HoldRepaints and ReleaseRepaints,
 * or the TRepaintHold guard) can defer to a single paint when the last hold ends. The selection
 * holds object indices of the current page only, so each operation that removes or moves objects
 * renumbers it, and many of them cancel the pending undo step or clear the history. Removed
 * objects leave the area through HandOver to the OnDeleteObject handler. Page and selection events
 * fire only while EventsEnabled is set.
 */
#include "ornivel_canvas.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "ascii_case.h"
#include "constants.h"
#include "errors.h"
#include "gradient.h"
#include "record.h"
#include "restore.h"

namespace ornivel {

namespace {

// The title, and the first minor outline, of every page that AddPage creates.
const char* const NewPageTitle = "New Slide";

}  // namespace

// Starts with the select tool and one page, so that Page 0 is valid from construction on.
TOrnivelCanvas::TOrnivelCanvas() {
  SetTool(TTool::tSelect);
  AddPage(0, true, false);
}

TOrnivelCanvas::~TOrnivelCanvas() = default;

// While a hold is active the request is only remembered; ReleaseRepaints delivers it later.
void TOrnivelCanvas::Repaint() {
  if (RepaintHolds > 0) {
    RepaintWanted = true;
    return;
  }
  RepaintWanted = false;
  if (RepaintHook) RepaintHook();
}

// Releases past zero are ignored, and the remembered request paints once when the last hold ends:
// two nested holds with three requests inside give one paint, after the second release.
void TOrnivelCanvas::ReleaseRepaints() {
  if (RepaintHolds > 0) --RepaintHolds;
  if (RepaintHolds == 0 && RepaintWanted) Repaint();
}

// Records how many exceptions are already in flight, so that the destructor can tell unwinding
// that began after construction.
TOrnivelCanvas::TRepaintHold::TRepaintHold(TOrnivelCanvas& A) : Area(A), Unwinding(std::uncaught_exceptions()) {
  Area.HoldRepaints();
}

// When unwinding, the hold is dropped without painting, so a throwing repaint hook cannot call
// std::terminate while another exception is in flight; RepaintWanted stays set for a later
// release.
TOrnivelCanvas::TRepaintHold::~TRepaintHold() noexcept(false) {
  if (std::uncaught_exceptions() > Unwinding) {
    if (Area.RepaintHolds > 0) --Area.RepaintHolds;
    return;
  }
  Area.ReleaseRepaints();
}

void TOrnivelCanvas::FireSelectionChanged() {
  if (OnSelectionChanged) OnSelectionChanged(*this);
}

// Unlike GetObjectIndex, which answers -1, a bad index throws here.
TPage& TOrnivelCanvas::PageAt(std::int32_t PageIndex) {
  if (PageIndex < 0 || PageIndex >= PageCount()) throw ERangeError("Page index out of range");
  return Pages[std::size_t(PageIndex)];
}

// Properties

void TOrnivelCanvas::SetPage(std::int32_t Value) {
  // Zero is accepted even with no pages, so an area emptied by SetPageCount(0) still has Page 0;
  // the selection is cleared because its indices belong to the old page.
  if (Value != 0 && (Value < 0 || Value >= PageCount())) throw ERangeError("Page index out of range");
  Page = Value;
  Selection.clear();
  if (EventsEnabled) {
    if (OnPageChanged) OnPageChanged(*this);
    FireSelectionChanged();
  }
}

// The limit is checked before any page changes.
void TOrnivelCanvas::SetPageCount(std::int32_t Value) {
  if (Value > MaxPages) throw ERangeError("A document holds at most 256 pages");
  // Events stay off while pages are removed or added one at a time, so the SetPage call of each
  // step fires nothing.
  EventsEnabled = false;
  TRestore<bool> Events(EventsEnabled, true);
  // A negative count is taken as zero.
  if (Value < 0) Value = 0;
  while (PageCount() > Value) RemovePage(PageCount() - 1);
  while (PageCount() < Value) AddPage(PageCount(), true, false);
}

// Only an existing selection is dropped, with its event and repaint.
void TOrnivelCanvas::SetTool(TTool Value) {
  Tool = Value;
  Cursor = Value == TTool::tDropper ? crDropper : crDefault;
  if (!Selection.empty()) {
    Selection.clear();
    FireSelectionChanged();
    RepaintSelection();
  }
}

// Pages

void TOrnivelCanvas::AddPage(std::int32_t Index, bool UseMaster, bool IsMaster) {
  // Page indices travel in one byte in the records and the document file.
  if (PageCount() >= MaxPages) throw ERangeError("A document holds at most 256 pages");
  // Inserting a page shifts the page indices, so the history is cleared with undo recording off.
  TRestore<bool> KeepUndoable(Undoable);
  Undoable = false;
  ClearUndo();
  const std::int32_t N = PageCount() + 1;
  // The index is clamped into 0..PageCount(): -5 inserts at the front, and 99 on a three-page
  // document appends at index 3.
  Index = std::clamp(Index, 0, N - 1);
  Selection.clear();
  if (EventsEnabled) FireSelectionChanged();
  TPage P;
  P.UseMaster = UseMaster;
  P.IsMaster = IsMaster;
  P.Title = NewPageTitle;
  P.MinorOutline = P.Title;
  Pages.insert(Pages.begin() + Index, std::move(P));
  Page = Index;
  // SetPage clears the selection again and fires OnPageChanged when events are enabled.
  SetPage(Index);
}

void TOrnivelCanvas::RemovePage(std::int32_t Index) {
  {
    // Each deleted object asks for a repaint; the page left is painted once.
    TRepaintHold OnePaint(*this);
    TRestore<bool> KeepUndoable(Undoable);
    Undoable = false;
    ClearUndo();
    // A bad index returns without change, after the history has already been cleared.
    if (Index < 0 || Index >= PageCount()) return;
    // Deleting from the last object down keeps the lower indices valid; with undo off, Delete
    // removes each object through RemoveObject and OnDeleteObject.
    for (std::int32_t i = std::int32_t(Pages[std::size_t(Index)].Objects.size()) - 1; i >= 0; --i) Delete(Index, i);
    Pages.erase(Pages.begin() + Index);
    // Objects of the pages that follow keep their own page index, which drops by one.
    for (std::size_t p = std::size_t(Index); p < Pages.size(); ++p)
      for (auto& Obj : Pages[p].Objects) --Obj->Page;
    // The current page keeps its index when it lies before the removed one or is the first;
    // otherwise it moves down one, so removing page 1 while on page 3 shows page 2.
    if (Page < Index || Page == 0)
      SetPage(Page);
    else
      SetPage(Page - 1);
  }
  // Outside the hold's block, so the event comes after the single repaint.
  FireSelectionChanged();
}

void TOrnivelCanvas::Clear() {
  // One paint of the empty page when the hold ends, none per removed object.
  TRepaintHold OnePaint(*this);
  {
    TRestore<bool> Paint(PaintEnabled, true);
    TRestore<bool> Events(EventsEnabled, true);
    // Painting and events are off while all pages go and one fresh page is added.
    PaintEnabled = false;
    EventsEnabled = false;
    SetPageCount(0);
    AddPage(PageCount(), true, false);
    StaticImage.reset();
    ClearUndo();
  }
  // The hold delays this request until its destructor runs, which gives the one paint.
  Repaint();
}

// Objects

TPDFObject& TOrnivelCanvas::Add(std::unique_ptr<TPDFObject> Obj) {
  // Checked before any change, so IDs never wrap.
  if (NextObjectID == std::numeric_limits<std::int32_t>::max()) throw EIntOverflow("Object IDs exhausted");
  // An area emptied by SetPageCount(0) gets a page first.
  if (Pages.empty()) AddPage(0, true, false);
  TPDFObject& O = *Obj;
  O.Page = Page;
  // An object already bound to a canvas keeps it.
  if (!O.Canvas) O.SetCanvas(this);
  // Placing keeps the coordinates within what the record holds.
  O.X1 = SnapValue(O.X1);
  // Snapping comes first; clamping then applies only to the coordinates that FreeCoords does not
  // mark as free.
  O.Y1 = SnapValue(O.Y1);
  O.X2 = SnapValue(O.X2);
  O.Y2 = SnapValue(O.Y2);
  const std::uint8_t Free = O.FreeCoords();
  if (!(Free & hmX1)) O.X1 = ClampRecordCoord(O.X1);
  if (!(Free & hmY1)) O.Y1 = ClampRecordCoord(O.Y1);
  if (!(Free & hmX2)) O.X2 = ClampRecordCoord(O.X2);
  if (!(Free & hmY2)) O.Y2 = ClampRecordCoord(O.Y2);
  // The counter advances here and goes back if the undo record fails.
  O.SetID(NextObjectID++);
  O.SetAnnotsCanvas();
  TPDFObjects& Objects = Pages[std::size_t(Page)].Objects;
  // Kept to restore the selection on failure and to tell whether the event is due.
  const TPDFSelection Before = Selection;
  Objects.push_back(std::move(Obj));
  // The new object, last in the list, becomes the only selected one.
  Selection = {std::int32_t(Objects.size()) - 1};
  if (Undoable) {
    try {
      // One step whose before-state is the object soft-deleted.
      O.Deleted = true;
      StartUndo();
      O.Deleted = false;
      EndUndo();
    } catch (...) {
      // A record that cannot be written: the work area is left as it was,
      // without the object.
      CancelUndo();
      Objects.pop_back();
      Selection = Before;
      --NextObjectID;
      throw;
    }
  }
  // With any tool but select, the new object is not left selected.
  if (Tool != TTool::tSelect) Selection.clear();
  // The editor's commands follow the selection: a new object selected
  // without the event would show its handles with its commands grey.
  if (Selection != Before) FireSelectionChanged();
  Repaint();
  return O;
}

// Compares pointers in list order; -1 for a bad page or an object not on it.
std::int32_t TOrnivelCanvas::GetObjectIndex(const TPDFObject* Obj, std::int32_t PageIndex) const {
  if (PageIndex < 0 || PageIndex >= PageCount()) return -1;
  const TPDFObjects& Objects = Pages[std::size_t(PageIndex)].Objects;
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i].get() == Obj) return std::int32_t(i);
  return -1;
}

void TOrnivelCanvas::Delete(std::int32_t PageIndex, std::int32_t Index) {
  // Bad page or object indices are ignored without an error.
  if (PageIndex < 0 || PageIndex >= PageCount()) return;
  TPDFObjects& Objects = Pages[std::size_t(PageIndex)].Objects;
  if (Index < 0 || Index >= std::int32_t(Objects.size())) return;
  if (!Undoable) {
    RemoveObject(PageIndex, Index);
    return;
  }
  TPDFObject& Obj = *Objects[std::size_t(Index)];
  // A selected object of the current page is soft-deleted inside a StartUndo/EndUndo step.
  if (PageIndex == Page && IsSelected(Index)) {
    StartUndo();
    Obj.Deleted = true;
    EndUndo();
  } else {
    // An object outside the selection gets a step of its own, so that undo
    // brings it back.
    TUndoChange Change{Index, Obj.SaveToString(), {}, TStoreShares(Obj.StoredResources())};
    Obj.Deleted = true;
    // If the after-state cannot be written, the flag is reset so that the object stays as it was
    // and no step is pushed.
    try {
      Change.After = Obj.SaveToString();
    } catch (...) {
      Obj.Deleted = false;
      throw;
    }
    PushUndo({PageIndex, {std::move(Change)}});
  }
  // The soft-deleted object leaves the selection, which also cancels the pending undo step.
  if (PageIndex == Page) RemoveFromSelection(Index);
  Repaint();
}

void TOrnivelCanvas::DeleteSelected() {
  if (Selection.empty()) return;
  TPDFObjects& Objects = PageAt(Page).Objects;
  if (Undoable) {
    StartUndo();
    // Every selected object is soft-deleted inside one undo step.
    for (auto It = Selection.rbegin(); It != Selection.rend(); ++It) {
      if (*It < 0 || *It >= std::int32_t(Objects.size())) throw ERangeError("Object index out of range");
      Objects[std::size_t(*It)]->Deleted = true;
    }
    EndUndo();
    Selection.clear();
    FireSelectionChanged();
  } else {
    // Without undo, indices are removed from the highest down, so each removal leaves the lower
    // ones valid: a selection of {1, 4, 2} removes 4, then 2, then 1.
    TPDFSelection Order = Selection;
    std::sort(Order.rbegin(), Order.rend());
    for (std::int32_t Index : Order) RemoveObject(Page, Index);
  }
  Repaint();
}

// Ownership moves to the caller and the list closes the gap; the selection and undo records are
// not touched.
std::unique_ptr<TPDFObject> TOrnivelCanvas::TakeObject(std::int32_t PageIndex, std::int32_t Index) {
  TPDFObjects& Objects = PageAt(PageIndex).Objects;
  if (Index < 0 || Index >= std::int32_t(Objects.size())) throw ERangeError("Object index out of range");
  std::unique_ptr<TPDFObject> Obj = std::move(Objects[std::size_t(Index)]);
  Objects.erase(Objects.begin() + Index);
  return Obj;
}

void TOrnivelCanvas::HandOver(std::unique_ptr<TPDFObject> Obj) {
  // Without a handler the object is destroyed when Obj goes out of scope.
  if (OnDeleteObject) OnDeleteObject(*this, std::move(Obj));
}

void TOrnivelCanvas::RemoveObject(std::int32_t PageIndex, std::int32_t Index) {
  std::unique_ptr<TPDFObject> Obj = TakeObject(PageIndex, Index);
  // The selection holds indices of the current page only: the removed
  // object's entry goes and the entries above it move down with their
  // objects.
  if (PageIndex == Page) {
    const bool WasSelected = IsSelected(Index);
    bool Shifted = false;
    // With a selection of {2, 5}, removing object 2 leaves {4}.
    if (WasSelected) Selection.erase(std::find(Selection.begin(), Selection.end(), Index));
    for (std::int32_t& S : Selection)
      if (S > Index) {
        --S;
        Shifted = true;
      }
    // Once the selection's entries change, the pending undo step no longer matches them.
    if (WasSelected || Shifted) CancelUndo();
    if (WasSelected) FireSelectionChanged();
  }
  // Repaints only when the removed object's own page index names this page.
  if (PageIndex == Obj->Page) Repaint();
  // An object bound to another canvas keeps its binding.
  if (Obj->Canvas == this) Obj->SetCanvas(nullptr);
  HandOver(std::move(Obj));
}

// Selection

bool TOrnivelCanvas::IsSelected(std::int32_t Index) const {
  return std::find(Selection.begin(), Selection.end(), Index) != Selection.end();
}

void TOrnivelCanvas::AddToSelection(std::int32_t Index) {
  if (IsSelected(Index)) return;
  CancelUndo();
  Selection.push_back(Index);
  FireSelectionChanged();
}

void TOrnivelCanvas::AddToSelection(const TPDFSelection& Indices) {
  // With no valid current page, Count is 0 and any index throws; all indices are checked before
  // anything changes.
  const std::size_t Count = Page >= 0 && Page < PageCount() ? Pages[std::size_t(Page)].Objects.size() : 0;
  for (const std::int32_t Index : Indices)
    if (Index < 0 || std::size_t(Index) >= Count) throw ERangeError("Object index out of range");
  // Entries outside the page may stand in the selection; they are passed
  // over here as a look-up would never meet them.
  std::vector<bool> Selected(Count);
  for (const std::int32_t Index : Selection)
    if (Index >= 0 && std::size_t(Index) < Count) Selected[std::size_t(Index)] = true;
  const std::size_t Before = Selection.size();
  for (const std::int32_t Index : Indices) {
    // Duplicates are added once: with {1} selected, the indices {1, 3, 3} add only 3.
    if (Selected[std::size_t(Index)]) continue;
    Selected[std::size_t(Index)] = true;
    Selection.push_back(Index);
  }
  // Nothing new: no undo cancel and no event.
  if (Selection.size() == Before) return;
  CancelUndo();
  FireSelectionChanged();
}

void TOrnivelCanvas::AddAllToSelection(bool WithDeleted) {
  if (Page < 0 || Page >= PageCount()) return;
  const TPDFObjects& Objects = Pages[std::size_t(Page)].Objects;
  TPDFSelection Indices;
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (WithDeleted || !Objects[i]->Deleted) Indices.push_back(std::int32_t(i));
  AddToSelection(Indices);
}

void TOrnivelCanvas::RemoveFromSelection(std::int32_t Index) {
  // The pending step is cancelled even when the selection is empty or lacks Index; the event fires
  // whenever the selection was not empty.
  CancelUndo();
  if (Selection.empty()) return;
  auto It = std::find(Selection.begin(), Selection.end(), Index);
  if (It != Selection.end()) Selection.erase(It);
  FireSelectionChanged();
}

void TOrnivelCanvas::MoveSelection(std::int32_t DX, std::int32_t DY) {
  // A document without pages has nothing selected.
  if (!Selection.empty()) {
    TPDFObjects& Objects = PageAt(Page).Objects;
    for (std::int32_t Index : Selection) {
      if (Index < 0 || Index >= std::int32_t(Objects.size())) throw ERangeError("Object index out of range");
      // Each selected object moves all its handles; an empty selection still repaints.
      Objects[std::size_t(Index)]->MoveHandles(hmAll, DX, DY);
    }
  }
  Repaint();
}

// Z-order

void TOrnivelCanvas::MoveInList(std::int32_t PageIndex, std::int32_t From, std::int32_t To) {
  // Callers check the indices; this method does not.
  TPDFObjects& Objects = Pages[std::size_t(PageIndex)].Objects;
  // The undo records follow the objects; -1 parks the moved object's.
  RenumberUndo(PageIndex, From, -1);
  if (From < To) {
    // Moving up rotates From to To and shifts the objects between down one; the records are
    // renumbered upward so each target index is free: From 1 To 3 moves 2 to 1, 3 to 2, then the
    // parked one to 3.
    std::rotate(Objects.begin() + From, Objects.begin() + From + 1, Objects.begin() + To + 1);
    for (std::int32_t j = From; j < To; ++j) RenumberUndo(PageIndex, j + 1, j);
  } else {
    // Moving down mirrors this, renumbering from the top down.
    std::rotate(Objects.begin() + To, Objects.begin() + From, Objects.begin() + From + 1);
    for (std::int32_t j = From; j > To; --j) RenumberUndo(PageIndex, j - 1, j);
  }
  RenumberUndo(PageIndex, -1, To);
  // The selection holds current-page indices only.
  if (PageIndex != Page) return;
  // With {1, 3} selected and From 1 To 3: removing 1 leaves {3}, the shift makes it {2}, and
  // adding To gives {2, 3}.
  const bool WasSelected = IsSelected(From);
  if (WasSelected) RemoveFromSelection(From);
  for (std::int32_t& S : Selection) {
    if (From < To && S > From && S <= To) --S;
    else if (To < From && S >= To && S < From) ++S;
  }
  if (WasSelected) AddToSelection(To);
  Repaint();
}

void TOrnivelCanvas::BringToFront(std::int32_t PageIndex, std::int32_t Index) {
  if (PageIndex < 0 || PageIndex >= PageCount()) return;
  const std::int32_t N = std::int32_t(Pages[std::size_t(PageIndex)].Objects.size());
  // The top object, or a bad index, stays where it is.
  if (Index < 0 || Index >= N - 1) return;
  MoveInList(PageIndex, Index, N - 1);
}

void TOrnivelCanvas::MoveForward(std::int32_t PageIndex, std::int32_t Index) {
  if (PageIndex < 0 || PageIndex >= PageCount()) return;
  const std::int32_t N = std::int32_t(Pages[std::size_t(PageIndex)].Objects.size());
  if (Index < 0 || Index >= N - 1) return;
  MoveInList(PageIndex, Index, Index + 1);
}

void TOrnivelCanvas::MoveBack(std::int32_t PageIndex, std::int32_t Index) {
  if (PageIndex < 0 || PageIndex >= PageCount()) return;
  const std::int32_t N = std::int32_t(Pages[std::size_t(PageIndex)].Objects.size());
  // Index 0 is already at the back.
  if (Index < 1 || Index >= N) return;
  MoveInList(PageIndex, Index, Index - 1);
}

void TOrnivelCanvas::SendToBack(std::int32_t PageIndex, std::int32_t Index) {
  if (PageIndex < 0 || PageIndex >= PageCount()) return;
  const std::int32_t N = std::int32_t(Pages[std::size_t(PageIndex)].Objects.size());
  if (Index < 1 || Index >= N) return;
  MoveInList(PageIndex, Index, 0);
}

// Tools

void TOrnivelCanvas::LatchTool() {
  // Remembers the current tool; UnlatchTool restores it once, tNone marking that none is latched.
  LatchedTool = Tool;
  SetTool(TTool::tSpecial);
}

void TOrnivelCanvas::UnlatchTool() {
  if (LatchedTool == TTool::tNone) return;
  SetTool(LatchedTool);
  LatchedTool = TTool::tNone;
}

// Grid

std::int32_t TOrnivelCanvas::SnapValue(std::int32_t V) const {
  // A grid of no size means no snapping.
  if (!SnapToGrid || GridSize <= 0) return V;
  const double G = GridSize;
  // Halves round up: with G 10, V 14 gives 1.9, truncated to 1, so 10; V 15 gives 2.0, so 20.
  const double R = std::trunc((V + G / 2) / G) * G;
  // Checked in double so that the cast cannot overflow.
  if (R < std::numeric_limits<std::int32_t>::min() || R > std::numeric_limits<std::int32_t>::max())
    throw ERangeError("Snapped value out of range");
  return std::int32_t(R);
}

TPoint TOrnivelCanvas::SnapCoordsToGrid(TPoint P) const {
  if (!SnapToGrid) return P;
  return {SnapValue(P.X), SnapValue(P.Y)};
}

// Page numbers

std::int32_t TOrnivelCanvas::GetAbsolutePage(std::int32_t Index) const {
  if (Index < 0 || Index >= PageCount()) return -1;
  // Counts the non-master pages up to and including Index: for the pages [master, normal, normal],
  // index 2 gives 2.
  std::int32_t N = 0;
  for (std::int32_t i = 0; i <= Index; ++i)
    if (!Pages[std::size_t(i)].IsMaster) ++N;
  return N;
}

std::string TOrnivelCanvas::PageNumberText(std::int32_t Index, std::int32_t Origin, std::int32_t Style) const {
  if (Index < 0 || Index >= PageCount()) return "??";
  if (Pages[std::size_t(Index)].IsMaster) return "X";
  // Computed in 64 bits and clamped, so no Origin can overflow: absolute page 3 with Origin 10
  // gives 12.
  const std::int64_t N64 = std::int64_t(GetAbsolutePage(Index)) + Origin - 1;
  const std::int32_t N = std::int32_t(std::clamp<std::int64_t>(N64, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
  // Styles: 0 decimal, 1 upper Roman, 2 lower Roman, 3 upper letters, 4 lower letters; others give
  // empty text.
  switch (Style) {
    case 0: return std::to_string(N);
    case 1: return IntToRoman(N);
    case 2: return LowerAZ(IntToRoman(N));
    case 3: return IntToLetters(N);
    case 4: return LowerAZ(IntToLetters(N));
    default: return "";
  }
}

std::string TOrnivelCanvas::IntToRoman(std::int32_t N) {
  std::string S;
  // Zero and negative numbers give empty text.
  if (N < 1) return S;
  // Beyond the numerals' usual range one "M" per thousand would let a single
  // page number fill megabytes: such numbers are written in decimal digits.
  if (N > MaxRomanNumber) return std::to_string(N);
  // 1994 gives "M" here, then "CM", "XC" and "IV" below: "MCMXCIV".
  S.append(std::size_t(N / 1000), 'M');
  N %= 1000;
  static const struct {
    int Value;
    const char* Text;
  } Steps[] = {{900, "CM"}, {500, "D"},  {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"},
               {10, "X"},   {9, "IX"},   {5, "V"},    {4, "IV"},  {1, "I"}};
  for (const auto& Step : Steps)
    while (N >= Step.Value) {
      S += Step.Text;
      N -= Step.Value;
    }
  return S;
}

std::string TOrnivelCanvas::IntToLetters(std::int32_t N) {
  std::string S;
  while (N >= 1) {
    // Bijective base 26 with no zero digit: 1 is "A", 26 "Z", 27 "AA", 28 "AB"; N below 1 gives
    // empty text.
    S.insert(S.begin(), char('A' + (N - 1) % 26));
    N = (N - 1) / 26;
  }
  return S;
}

// Page references

void TOrnivelCanvas::ShiftPageReferences(std::int32_t Delta, std::int32_t AtPage) {
  // The recorded states hold page links in the old numbering, which undo
  // would bring back: the history goes, as with every page operation.
  ClearUndo();
  for (std::size_t p = 0; p < Pages.size(); ++p)
    for (auto& Obj : Pages[p].Objects) {
      // Each object's page index is first set to the page that holds it.
      Obj->Page = std::int32_t(p);
      Obj->ShiftPages(Delta, AtPage);
    }
}

void TOrnivelCanvas::RemapPageReferences(const TMultiSwap& Swaps) {
  // Unlike ShiftPageReferences, this leaves the history as it is.
  for (std::size_t p = 0; p < Pages.size(); ++p)
    for (auto& Obj : Pages[p].Objects) {
      Obj->Page = std::int32_t(p);
      Obj->SwapPages(Swaps);
    }
}

void TOrnivelCanvas::Log(const std::string& Text) {
  if (OnLog) OnLog(*this, Text);
}

// PDF writer services

std::string TOrnivelCanvas::SetGraphicsState(std::string_view Operator, std::string_view Value) {
  // The same text as AppendGraphicsState, returned without an output buffer.
  std::string S;
  AppendGraphicsState(S, Operator, Value);
  return S;
}

void TOrnivelCanvas::AppendGraphicsState(std::string& Out, std::string_view Operator, std::string_view Value) {
  // The state keeps each operator's operands with the blank that follows
  // them, as they are written.
  const std::int32_t i = IndexOfName(GraphicsState, Operator, 1);
  if (i < 0) {
    GraphicsState.push_back({std::string(Operator), "", ""});
  } else {
    const std::string& Held = GraphicsState[std::size_t(i)].Value;
    // A held "0.5 " matches the Value "0.5", and an empty value matches only an empty held one; a
    // match writes nothing.
    const bool Same = Value.empty() ? Held.empty()
                                    : Held.size() == Value.size() + 1 && Held.back() == ' ' &&
                                          Held.compare(0, Value.size(), Value) == 0;
    if (Same) return;
  }
  // A new entry is the last one; Operator "w" with Value "0.5" writes "0.5 w" and a line break.
  std::string& Kept = GraphicsState[i < 0 ? GraphicsState.size() - 1 : std::size_t(i)].Value;
  Kept.assign(Value);
  if (!Value.empty()) Kept += ' ';
  Out += Kept;
  Out += Operator;
  Out += '\n';
}

std::string TOrnivelCanvas::BeginText() {
  // BT is written only when no text object is open and ET only when one is, so repeated calls
  // write nothing.
  std::string S = InTextObject ? "" : "BT ";
  InTextObject = true;
  return S;
}

std::string TOrnivelCanvas::EndText() {
  std::string S = InTextObject ? "ET " : "";
  InTextObject = false;
  return S;
}

TPDFGradient* TOrnivelCanvas::PrepareBackgroundGradient() {
  // Null when the document does not use a gradient; otherwise the gradient is bound to this canvas
  // with its fixed ID on each call.
  TPDFGradient* G = DocumentInfo.UseGradient ? DocumentInfo.BackgroundGradient : nullptr;
  if (G) {
    G->SetCanvas(this);
    G->SetID(BackgroundGradientID);
  }
  return G;
}

std::int32_t TOrnivelCanvas::IndexOfName(const TResources& List, std::string_view Name, std::uint8_t Flags) {
  // Without flag 1, ASCII letters compare case-insensitively through LowerAZ; the first match
  // wins.
  const bool Exact = Flags & 1;
  // Compared in place, character by character: no lowered copies of the
  // names, and no library call for the short names of the page state.
  auto Same = [&](const std::string& Entry) {
    if (Entry.size() != Name.size()) return false;
    for (std::size_t k = 0; k < Entry.size(); ++k)
      if (Exact ? Entry[k] != Name[k] : LowerAZ(Entry[k]) != LowerAZ(Name[k])) return false;
    return true;
  };
  for (std::size_t i = 0; i < List.size(); ++i)
    if (Same(List[i].Name)) return std::int32_t(i);
  return -1;
}

std::string TOrnivelCanvas::GetAttribute(const TResources& List, const std::string& Name, std::uint8_t Flags) {
  const std::int32_t i = IndexOfName(List, Name, Flags);
  // An absent name and an empty value both give empty text.
  return i < 0 ? std::string() : List[std::size_t(i)].Value;
}

}  // namespace ornivel
