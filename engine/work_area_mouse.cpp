// The work area's mouse editing: click and Shift-click selection, moving
// and resizing by the handles with dotted inverted outlines, the rubber
// band, the Ctrl constraint, drops outside the control and the dropper.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "errors.h"
#include "ornivel_canvas.h"
#include "record.h"
#include "restore.h"

namespace ornivel {

namespace {

TPoint Minus(TPoint A, TPoint B) {
  return {Checked32(std::int64_t(A.X) - B.X), Checked32(std::int64_t(A.Y) - B.Y)};
}

TPoint Plus(TPoint A, TPoint B) {
  return {Checked32(std::int64_t(A.X) + B.X), Checked32(std::int64_t(A.Y) + B.Y)};
}

// The objects of the current page; null for a document without pages.
TPDFObjects* PageObjects(TOrnivelCanvas& A) {
  if (A.Page < 0 || A.Page >= A.PageCount()) return nullptr;
  return &A.Pages[std::size_t(A.Page)].Objects;
}

TPDFObject& SelectedObject(TOrnivelCanvas& A, std::size_t Entry) {
  TPDFObjects* Objs = PageObjects(A);
  const std::int32_t Index = A.Selection.at(Entry);
  if (!Objs || Index < 0 || std::size_t(Index) >= Objs->size()) throw ERangeError("Selection entry out of range");
  return *(*Objs)[std::size_t(Index)];
}

void FireSelectionChanged(TOrnivelCanvas& A) {
  if (A.OnSelectionChanged) A.OnSelectionChanged(A);
}


// The dropper's press: a right-button pick or a left-button application to
// the topmost object hit (locked ones count). False when nothing is hit.
bool DropperPress(TOrnivelCanvas& A, TMouseButton Button, TPoint P) {
  TPDFObjects* Objs = PageObjects(A);
  if (!Objs) return false;
  std::int32_t Hit = std::int32_t(Objs->size()) - 1;
  while (Hit >= 0 && ((*Objs)[std::size_t(Hit)]->Deleted || (*Objs)[std::size_t(Hit)]->HitTest(P.X, P.Y) == 0))
    --Hit;
  if (Hit < 0) return false;
  TPDFObject& Obj = *(*Objs)[std::size_t(Hit)];
  if (Button == TMouseButton::mbRight) {
    A.DropperSource = Obj.Clone();  // the previous pick is freed
  } else if (Button == TMouseButton::mbLeft && A.DropperSource && A.DropperSource->IsSameClass(Obj)) {
    {
      // One undo step holding that object alone; the selection is put back
      // without events.
      TRestore Keep(A.Selection);
      A.Selection = {Hit};
      A.StartUndo();
      A.DropperSource->AssignAttributes(Obj);
      A.EndUndo();
    }
    A.Repaint();
  }
  return true;
}

// The select tool's press; true when the selection changed.
bool SelectPress(TOrnivelCanvas& A, TMouseButton Button, TShiftState Shift, TPoint P) {
  const bool ShiftHeld = (Shift & ssShift) != 0;
  bool Changed = false;
  std::int32_t SelHit = -1;
  for (std::size_t k = 0; k < A.Selection.size() && SelHit < 0; ++k)
    if (SelectedObject(A, k).HitTest(P.X, P.Y) != 0) SelHit = std::int32_t(k);

  if (SelHit < 0 || ShiftHeld) {
    if (!ShiftHeld && !A.Selection.empty()) {
      A.Selection.clear();
      FireSelectionChanged(A);
      Changed = true;
    }
    // Only the topmost object hit is affected; locked ones are passed over.
    if (TPDFObjects* Objs = PageObjects(A))
      for (std::int32_t i = std::int32_t(Objs->size()) - 1; i >= 0; --i) {
        const TPDFObject& Obj = *(*Objs)[std::size_t(i)];
        if (Obj.Locked || Obj.Deleted || Obj.HitTest(P.X, P.Y) == 0) continue;
        if (!A.IsSelected(i)) {
          A.AddToSelection(i);
          if (SelHit < 0) SelHit = 0;
        } else {
          A.RemoveFromSelection(i);
        }
        Changed = true;
        break;
      }
  }
  if (Button != TMouseButton::mbLeft) return Changed;

  if (SelHit >= 0 && !ShiftHeld) {
    const TPDFObject& Grabbed = SelectedObject(A, std::size_t(SelHit));
    const std::uint8_t Mask = Grabbed.HitTest(P.X, P.Y);
    A.DragHandles = Mask;
    A.DragIndex = SelHit;
    const std::int64_t EdgeX = (Mask & hmX1) ? Grabbed.X1 : (Mask & hmX2) ? Grabbed.X2 : P.X;
    const std::int64_t EdgeY = (Mask & hmY1) ? Grabbed.Y1 : (Mask & hmY2) ? Grabbed.Y2 : P.Y;
    A.GrabOffset = {Checked32(P.X - EdgeX), Checked32(P.Y - EdgeY)};
  } else {
    // The band adds to what is selected now (nothing without Shift).
    A.DragHandles = hmBand;
    A.DragIndex = std::int32_t(A.Selection.size());
    A.LastDelta = P;
  }
  return Changed;
}

// With Ctrl, a resize of the one selected object keeps the grabbed corner
// horizontal, vertical or at 45 degrees from the opposite one.
TPoint Constrain(TOrnivelCanvas& A, TPoint P) {
  const TPDFObject& Obj = SelectedObject(A, 0);
  const std::uint8_t Mask = A.DragHandles;
  // An axis the drag does not move keeps the pointer's coordinate.
  const std::int64_t AnchorX = (Mask & hmX1) ? Obj.X2 : (Mask & hmX2) ? Obj.X1 : P.X;
  const std::int64_t AnchorY = (Mask & hmY1) ? Obj.Y2 : (Mask & hmY2) ? Obj.Y1 : P.Y;
  std::int64_t DX = P.X - AnchorX;
  std::int64_t DY = P.Y - AnchorY;
  if (DX != 0) {
    const double R = double(DY) / double(DX);
    if (std::fabs(R) > 2.4142)
      DX = 0;
    else if (std::fabs(R) < 0.4142)
      DY = 0;
    else
      DX = std::int64_t(std::trunc((R < 0 ? -1.0 : 1.0) * double(DY)));
  }
  return {Checked32(AnchorX + DX + A.GrabOffset.X), Checked32(AnchorY + DY + A.GrabOffset.Y)};
}

void DrawBand(TOrnivelCanvas& A, TPoint From, TPoint To) {
  if (!A.SecondCanvas) return;
  TCanvas& C = *A.SecondCanvas;
  C.Pen.Width = 1;
  C.Pen.Mode = TPenMode::pmNot;
  C.Pen.Style = TPenStyle::psDot;
  C.Brush.Style = TBrushStyle::bsClear;
  const TPoint F = A.ScreenPoint(From);
  const TPoint T = A.ScreenPoint(To);
  C.Rectangle(std::min(F.X, T.X), std::min(F.Y, T.Y), std::max(F.X, T.X), std::max(F.Y, T.Y));
  A.OutlineShown = true;
}

void MoveBand(TOrnivelCanvas& A, TPoint D) {
  const TPDFSelection Before = A.Selection;
  const TPoint Corner = Plus(A.DownPoint, D);
  if (A.OutlineShown) {
    DrawBand(A, A.DownPoint, A.LastDelta);  // drawn again, it goes
    A.OutlineShown = false;
  }
  A.LastDelta = Corner;
  const std::int32_t Left = std::min(A.DownPoint.X, Corner.X), Right = std::max(A.DownPoint.X, Corner.X);
  const std::int32_t Top = std::min(A.DownPoint.Y, Corner.Y), Bottom = std::max(A.DownPoint.Y, Corner.Y);
  // The band's earlier additions go; locked objects count.
  const std::size_t Kept = std::size_t(std::max(A.DragIndex, 0));
  if (A.Selection.size() > Kept) A.Selection.resize(Kept);
  if (TPDFObjects* Objs = PageObjects(A))
    for (std::size_t i = 0; i < Objs->size(); ++i) {
      const TPDFObject& Obj = *(*Objs)[i];
      // Lines and curves keep their point order: the box is the ordered one.
      const std::int32_t X1 = std::min(Obj.X1, Obj.X2), X2 = std::max(Obj.X1, Obj.X2);
      const std::int32_t Y1 = std::min(Obj.Y1, Obj.Y2), Y2 = std::max(Obj.Y1, Obj.Y2);
      if (!A.IsSelected(std::int32_t(i)) && !Obj.Deleted && Left < X1 && X2 < Right && Top < Y1 && Y2 < Bottom)
        A.AddToSelection(std::int32_t(i));
    }
  if (A.Selection != Before) {
    A.RepaintSelection();
    A.SecondCanvas = A.ControlCanvas;
  }
  DrawBand(A, A.DownPoint, A.LastDelta);
}

void DrawDragOutline(TOrnivelCanvas& A, TPDFObject& Obj) {
  if (!A.SecondCanvas) return;
  Obj.DrawOutline(A, A.SnapValue(Obj.X1), A.SnapValue(Obj.Y1), A.SnapValue(Obj.X2), A.SnapValue(Obj.Y2));
}

// The drag offset D limited once for the whole selection, so that no
// coordinate the drag moves leaves the record's range: every object stops
// together, and a return to the press point puts every box back exactly.
// LastDelta is the offset applied so far, so each coordinate's place at the
// press is its place now minus it.
TPoint LimitDrag(TOrnivelCanvas& A, TPoint D) {
  std::int64_t LowX = std::numeric_limits<std::int64_t>::min(), HighX = std::numeric_limits<std::int64_t>::max();
  std::int64_t LowY = LowX, HighY = HighX;
  auto Limit = [](std::int32_t Now, std::int32_t Applied, std::int64_t& Low, std::int64_t& High) {
    const std::int64_t AtPress = std::int64_t(Now) - Applied;
    // A coordinate already outside the range is never forced to move.
    Low = std::max(Low, std::min<std::int64_t>(0, MinRecordCoord - AtPress));
    High = std::min(High, std::max<std::int64_t>(0, MaxRecordCoord - AtPress));
  };
  const std::uint8_t Mask = A.DragHandles;
  for (std::size_t k = 0; k < A.Selection.size(); ++k) {
    // Every coordinate the mask moves, a curve's control points among them.
    const TPDFObject::TMovedCoords Moved = SelectedObject(A, k).MovedCoords(Mask);
    for (const std::int32_t X : Moved.Xs) Limit(X, A.LastDelta.X, LowX, HighX);
    for (const std::int32_t Y : Moved.Ys) Limit(Y, A.LastDelta.Y, LowY, HighY);
  }
  return {std::int32_t(std::clamp<std::int64_t>(D.X, std::min(LowX, HighX), HighX)),
          std::int32_t(std::clamp<std::int64_t>(D.Y, std::min(LowY, HighY), HighY))};
}

// Moves or resizes every selected object live by the grabbed object's mask,
// with its outline erased at the old place and drawn at the new one.
void MoveOutlines(TOrnivelCanvas& A, TPoint D) {
  if (A.Selection.empty()) return;
  D = LimitDrag(A, D);
  const TPoint Step = Minus(D, A.LastDelta);
  const bool Erase = A.OutlineShown;
  for (std::size_t k = 0; k < A.Selection.size(); ++k) {
    TPDFObject& Obj = SelectedObject(A, k);
    if (Erase) DrawDragOutline(A, Obj);
    Obj.MoveHandles(A.DragHandles, Step.X, Step.Y);
    DrawDragOutline(A, Obj);
  }
  A.LastDelta = D;
  A.OutlineShown = A.SecondCanvas != nullptr;
}

void EraseOutlines(TOrnivelCanvas& A) {
  if (!A.OutlineShown) return;
  A.SecondCanvas = A.ControlCanvas;
  for (std::size_t k = 0; k < A.Selection.size(); ++k) DrawDragOutline(A, SelectedObject(A, k));
  A.OutlineShown = false;
}

}  // namespace

TPoint TOrnivelCanvas::PagePoint(std::int32_t X, std::int32_t Y) const {
  if (ZoomX < 1 || ZoomY < 1) throw ERangeError("The view has no zoom");
  return {Checked32(std::int64_t(X) * 1000 / ZoomX + OffsetX), Checked32(std::int64_t(Y) * 1000 / ZoomY + OffsetY)};
}

TPoint TOrnivelCanvas::ScreenPoint(TPoint P) const { return TPDFObject::ObjToScreenPos(*this, P.X, P.Y); }

void TOrnivelCanvas::DblClick() {
  if (OnDblClick) OnDblClick(*this);
  // The platform delivers the double click's second press next.
  IgnoreMouseDown = true;
}

void TOrnivelCanvas::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (IgnoreMouseDown) {
    IgnoreMouseDown = false;
    if (OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
    return;
  }
  if (!ViewHasRoom()) return;
  const TPoint P = PagePoint(X, Y);
  DownPoint = P;
  LastDelta = {};
  bool Changed = false;
  switch (Tool) {
    case TTool::tDropper:
      if (!DropperPress(*this, Button, P)) return;
      break;
    case TTool::tSelect:
      Changed = SelectPress(*this, Button, Shift, P);
      break;
    case TTool::tNone:
    case TTool::tSpecial:
      break;
  }
  DownPoint = P;
  if (OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
  if (Changed) RepaintSelection();
}

void TOrnivelCanvas::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  // Outlines are drawn straight onto the control.
  SecondCanvas = ControlCanvas;
  if (!ViewHasRoom()) return;
  // A drag taken off the control snaps back to its start: the press point
  // itself, since a page point need not survive the trip through a pixel.
  const bool Outside = X < 0 || X > Width || Y < 0 || Y > Height;
  TPoint P = Outside ? DownPoint : PagePoint(X, Y);
  // Off the control the drag is back at its start, whatever the keys.
  if (!Outside && (Shift & ssCtrl) && Selection.size() == 1 && DragHandles != 0 && DragHandles != hmAll &&
      !(DragHandles & hmBandBit))
    P = Constrain(*this, P);
  const TPoint D = Minus(P, DownPoint);
  if (Tool != TTool::tSelect || DragHandles == 0) return;
  if (DragHandles == hmBand)
    MoveBand(*this, D);
  else if (!(DragHandles & hmBandBit))
    MoveOutlines(*this, D);
}

void TOrnivelCanvas::MouseUp(TMouseButton, TShiftState, std::int32_t X, std::int32_t Y) {
  // A release always ends the drag, whatever else fails or is skipped.
  class TEndDrag {
   public:
    explicit TEndDrag(TOrnivelCanvas& A) : Area(A) {}
    ~TEndDrag() {
      Area.DragHandles = 0;
      Area.LastDelta = {};
    }
    TEndDrag(const TEndDrag&) = delete;
    TEndDrag& operator=(const TEndDrag&) = delete;

   private:
    TOrnivelCanvas& Area;
  } EndDrag(*this);

  if (!ViewHasRoom()) {
    OutlineShown = false;
    return;
  }
  // (-1, -1) is the platform's release without a position: no drop outside,
  // and the drag ends where it was last shown.
  const bool Placed = !(X == -1 && Y == -1);
  if (Placed && (X < 0 || X > Width || Y < 0 || Y > Height) && OnDropOutside) OnDropOutside(*this, X, Y);
  const bool Band = (DragHandles & hmBandBit) != 0;
  const TPoint D = Placed ? Minus(PagePoint(X, Y), DownPoint) : Band ? Minus(LastDelta, DownPoint) : LastDelta;

  if (Tool != TTool::tSelect) {
    if (OutlineShown) RepaintSelection();
    return;
  }
  if (Band) {
    if (OutlineShown) RepaintSelection();  // which removes the band
    return;
  }
  if (DragHandles == 0) return;
  EraseOutlines(*this);
  // A click that moved nothing leaves every box where it is, on the grid or
  // not.
  if (LastDelta.X == 0 && LastDelta.Y == 0 && D.X == 0 && D.Y == 0) return;
  // The handlers may change the selection; the dragged objects are those
  // selected now.
  const TPDFSelection Dragged = Selection;
  // The handlers repaint for each object; one paint shows them all.
  TRepaintHold OnePaint(*this);
  for (const std::int32_t Index : Dragged) {
    TPDFObjects* Objs = PageObjects(*this);
    if (!Objs || Index < 0 || std::size_t(Index) >= Objs->size()) continue;
    TPDFObject& Obj = *(*Objs)[std::size_t(Index)];
    Obj.Normalise();
    if ((D.X != 0 || D.Y != 0) && OnObjectChanged) OnObjectChanged(*this, Obj);
  }
}

}  // namespace ornivel
