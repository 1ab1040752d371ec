// The work area's painting: the current page fitted into the control and
// centred, the page background (cached after the first paint), the master
// page's objects, the page's own objects and the selection marks.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "constants.h"
#include "errors.h"
#include "gradient.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "restore.h"

namespace ornivel {

namespace {

// Pixels per 1000 points that fit the page into 90 % of the tighter control
// dimension; 0 when there is no room (nothing to divide by afterwards).
std::int64_t FitZoom(const TOrnivelCanvas& A) {
  if (A.Width < 1 || A.Height < 1 || A.PageWidth < 1 || A.PageHeight < 1) return 0;
  return std::min(std::int64_t(A.Width) * 900 / A.PageWidth, std::int64_t(A.Height) * 900 / A.PageHeight);
}

// The page itself: a temporary rectangle with outline, fill and shadow in
// the document's background colour or gradient. The gradient stays the
// editor's: the rectangle only borrows it for the draw and gives it back
// however the draw ends, with the work area and ID it had.
void PaintBackground(TOrnivelCanvas& Area) {
  TPDFRectangle Back(0, 0, Area.PageWidth, Area.PageHeight);
  Back.Shadow = true;
  Back.FillColour = DocumentInfo.Background;
  Back.Locked = true;
  // Attaching hands the rectangle's work area and ID to the gradient: the
  // ones the background gradient carries anyway.
  Back.Canvas = &Area;
  Back.ID = BackgroundGradientID;
  TPDFGradient* const G = Area.PrepareBackgroundGradient();
  if (!G) {
    Back.Draw(Area);
    return;
  }
  class TLoan {
   public:
    TLoan(TPDFRectangle& R, TPDFGradient& Lent) : Rect(R), Grad(Lent), OldCanvas(Lent.Canvas), OldID(Lent.ID) {}
    ~TLoan() {
      [[maybe_unused]] TPDFGradient* Back = Rect.DetachGradient().release();
      Grad.SetCanvas(OldCanvas);
      Grad.SetID(OldID);
    }
    TLoan(const TLoan&) = delete;
    TLoan& operator=(const TLoan&) = delete;

   private:
    TPDFRectangle& Rect;
    TPDFGradient& Grad;
    TOrnivelCanvas* OldCanvas;
    std::int32_t OldID;
  } Loan(Back, *G);
  Back.SetGradient(std::unique_ptr<TPDFGradient>(G));
  Back.Draw(Area);
}

void DrawWithAnnots(TPDFObject& Obj, TOrnivelCanvas& Target) {
  Obj.Draw(Target);
  for (auto& A : Obj.Annots) A->AnnotObject().Draw(Target);
}

}  // namespace

bool TOrnivelCanvas::ViewHasRoom() const { return FitZoom(*this) >= 1 && ZoomX >= 1 && ZoomY >= 1; }

void TOrnivelCanvas::Paint() {
  if (!PaintEnabled || !ControlCanvas) return;
  const std::int64_t Zoom = FitZoom(*this);
  if (Zoom < 1) return;
  ZoomX = ZoomY = Checked32(Zoom);
  OffsetX = Checked32((std::int64_t(PageWidth) - std::int64_t(Width) * 1000 / ZoomX) / 2);
  OffsetY = Checked32((std::int64_t(PageHeight) - std::int64_t(Height) * 1000 / ZoomY) / 2);

  // After the paint objects paint on the control.
  class TBackToControl {
   public:
    explicit TBackToControl(TOrnivelCanvas& A) : Area(A) {}
    ~TBackToControl() { Area.SecondCanvas = Area.ControlCanvas; }
    TBackToControl(const TBackToControl&) = delete;
    TBackToControl& operator=(const TBackToControl&) = delete;

   private:
    TOrnivelCanvas& Area;
  } BackToControl(*this);
  if (DoubleBuffered) {
    if (!PaintBuffer || PaintBufferFor != ControlCanvas) {
      PaintBuffer.reset();
      PaintBuffer = ControlCanvas->CreateBitmap(Width, Height);
      PaintBufferFor = ControlCanvas;
    } else if (PaintBuffer->Width() != Width || PaintBuffer->Height() != Height) {
      // The fill below covers it whole.
      PaintBuffer->SetSizeToOverwrite(Width, Height);
    }
    SecondCanvas = &PaintBuffer->Canvas();
  } else {
    PaintBuffer.reset();
    SecondCanvas = ControlCanvas;
  }
  // Whatever drag outline was on the control is painted over.
  OutlineShown = false;
  ContentKept = false;

  SecondCanvas->Brush = TBrush{Color, TBrushStyle::bsSolid};
  SecondCanvas->FillRect({0, 0, Width, Height});
  if (StaticImage)
    DrawStatic();
  else
    PaintBackground(*this);
  if (OnPaint) OnPaint(*this);
  if (!StaticImage) CreateStatic();
  {
    TRestore Keeping(KeepingContent);
    KeepingContent = DoubleBuffered;
    DrawOn(*this, true, true, true, true);
  }
  if (DoubleBuffered) ControlCanvas->Draw(0, 0, *PaintBuffer);
}

void TOrnivelCanvas::DrawOn(TOrnivelCanvas& Target, bool DrawSelected, bool DrawUnselected, bool DrawPageObjects,
                            bool DrawMaster) {
  if (Pages.empty()) return;
  SecondCanvas = Target.SecondCanvas;
  TPage& Current = PageAt(Page);

  const TPage* Master = nullptr;
  if (Current.UseMaster)
    for (std::int32_t m = Page; m >= 0 && !Master; --m)
      if (Pages[std::size_t(m)].IsMaster) Master = &Pages[std::size_t(m)];
  const bool TargetUsesMaster =
      Target.Page >= 0 && Target.Page < Target.PageCount() && Target.Pages[std::size_t(Target.Page)].UseMaster;
  if (TargetUsesMaster && DrawUnselected && DrawMaster && Master && !Current.IsMaster)
    for (auto& Obj : Master->Objects)
      if (!Obj->Deleted) DrawWithAnnots(*Obj, Target);

  if (DrawPageObjects) {
    // The objects' figures are worked out together.
    TCanvas* const Figures = Target.SecondCanvas;
    if (Figures) Figures->BeginFigures();
    // Which objects are selected, looked up once for the whole page.
    std::vector<bool> InSelection(Current.Objects.size());
    for (const std::int32_t Index : Selection)
      if (Index >= 0 && std::size_t(Index) < InSelection.size()) InSelection[std::size_t(Index)] = true;
    try {
      for (std::size_t i = 0; i < Current.Objects.size(); ++i) {
        TPDFObject& Obj = *Current.Objects[i];
        const bool Selected = InSelection[i];
        if (((Selected && DrawSelected) || (!Selected && DrawUnselected)) && !Obj.Deleted) DrawWithAnnots(Obj, Target);
      }
    } catch (...) {
      if (Figures) Figures->EndFigures();
      throw;
    }
    if (Figures) Figures->EndFigures();
    if (&Target == this && KeepingContent) KeepContent();
    // The marks come last, so that no object covers them.
    if (DrawSelected) DrawMarks(Target);
  }
  if (OnRepaint) OnRepaint(*this);
}

void TOrnivelCanvas::CreateStatic() {
  ClearStatic();
  if (!SecondCanvas) return;
  // What a spare still shows does not matter: the copy covers it wholly.
  StaticImage = std::move(SpareStatic);
  if (!StaticImage)
    StaticImage = SecondCanvas->CreateBitmap(Width, Height);
  else
    SizeForCopy(*StaticImage, *SecondCanvas, Width, Height);
  SecondCanvas->CopyTo(*StaticImage, {0, 0, Width, Height});
}

void TOrnivelCanvas::DrawStatic() {
  if (SecondCanvas && StaticImage) SecondCanvas->Draw(0, 0, *StaticImage);
}

void TOrnivelCanvas::ClearStatic() {
  if (StaticImage) SpareStatic = std::move(StaticImage);
}

void TOrnivelCanvas::Resize() {
  ClearStatic();
  if (OnResize) OnResize(*this);
}

}  // namespace ornivel
