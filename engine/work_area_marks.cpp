// The work area's selection marks and the repaint after a change of the
// selection alone: the page below the marks is kept from the last paint, the
// marks are drawn over a copy of it, and the host repaints only where the
// old and the new marks lie.
#include <algorithm>
#include <cstdint>
#include <span>

#include "constants.h"
#include "errors.h"
#include "ornivel_canvas.h"
#include "restore.h"

namespace ornivel {

namespace {

// Draws on another canvas and notes the box of everything drawn, pen width
// and a pixel of rounding included. The drawing state lives here, as the
// objects set it, and goes to the canvas below before each figure.
class TBoundsCanvas : public TCanvas {
 public:
  explicit TBoundsCanvas(TCanvas& Below) : Target(Below) {
    Pen = Below.Pen;
    Brush = Below.Brush;
    Font = Below.Font;
  }
  ~TBoundsCanvas() override {
    Target.Pen = Pen;
    Target.Brush = Brush;
    Target.Font = Font;
  }
  TBoundsCanvas(const TBoundsCanvas&) = delete;
  TBoundsCanvas& operator=(const TBoundsCanvas&) = delete;

  // The box drawn into since the last call, then forgotten; empty (all 0)
  // when nothing was drawn.
  TRect TakeBounds() {
    const TRect R = Any ? TRect{Checked32(L), Checked32(T), Checked32(R_), Checked32(B)} : TRect{};
    Any = false;
    return R;
  }

  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override {
    Sync();
    Target.Rectangle(X1, Y1, X2, Y2);
    Note(X1, Y1, X2, Y2, PenReach());
  }
  void FillRect(const TRect& R) override {
    Sync();
    Target.FillRect(R);
    Note(R.Left, R.Top, R.Right, R.Bottom, 1);
  }
  void FrameRect(const TRect& R) override {
    Sync();
    Target.FrameRect(R);
    Note(R.Left, R.Top, R.Right, R.Bottom, 1);
  }
  void Polyline(std::span<const TPoint> Points) override {
    Sync();
    Target.Polyline(Points);
    NotePoints(Points);
  }
  // The curves lie within the hull of their points.
  void PolyBezier(std::span<const TPoint> Points) override {
    Sync();
    Target.PolyBezier(Points);
    NotePoints(Points);
  }
  void Polygon(std::span<const TPoint> Points) override {
    Sync();
    Target.Polygon(Points);
    NotePoints(Points);
  }
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override {
    Sync();
    Target.Ellipse(X1, Y1, X2, Y2);
    Note(X1, Y1, X2, Y2, PenReach());
  }
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) override {
    Sync();
    Target.TextOut(X, Y, Text);
    const std::int64_t H = Target.TextHeight(Text);
    // Overhangs of italic and decorated glyphs stay within half a line.
    Note(X, Y, std::int64_t(X) + Target.TextWidth(Text), std::int64_t(Y) + H, H / 2 + 2);
  }
  std::int32_t TextWidth(const std::string& Text) override {
    Sync();
    return Target.TextWidth(Text);
  }
  std::int32_t TextHeight(const std::string& Text) override {
    Sync();
    return Target.TextHeight(Text);
  }
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) override {
    Sync();
    Target.Draw(X, Y, Bitmap);
    Note(X, Y, std::int64_t(X) + Bitmap.Width(), std::int64_t(Y) + Bitmap.Height(), 1);
  }
  void StretchDraw(const TRect& R, const TBitmap& Bitmap) override {
    Sync();
    Target.StretchDraw(R, Bitmap);
    Note(R.Left, R.Top, R.Right, R.Bottom, 1);
  }
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t W, std::int32_t H) const override {
    return Target.CreateBitmap(W, H);
  }
  void CopyTo(TBitmap& Dest, const TRect& Source) const override { Target.CopyTo(Dest, Source); }
  std::int32_t Width() const override { return Target.Width(); }
  std::int32_t Height() const override { return Target.Height(); }

 private:
  void Sync() {
    Target.Pen = Pen;
    Target.Brush = Brush;
    Target.Font = Font;
  }
  std::int64_t PenReach() const { return std::int64_t(std::max(Pen.Width, 1)) + 1; }
  void Note(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, std::int64_t Reach) {
    const std::int64_t Left = std::min(X1, X2) - Reach, Right = std::max(X1, X2) + Reach;
    const std::int64_t Top = std::min(Y1, Y2) - Reach, Bottom = std::max(Y1, Y2) + Reach;
    if (!Any) {
      L = Left, T = Top, R_ = Right, B = Bottom;
      Any = true;
      return;
    }
    L = std::min(L, Left), T = std::min(T, Top), R_ = std::max(R_, Right), B = std::max(B, Bottom);
  }
  void NotePoints(std::span<const TPoint> Points) {
    if (Points.empty()) return;
    std::int64_t X1 = Points[0].X, Y1 = Points[0].Y, X2 = X1, Y2 = Y1;
    for (const TPoint& P : Points) {
      X1 = std::min<std::int64_t>(X1, P.X), X2 = std::max<std::int64_t>(X2, P.X);
      Y1 = std::min<std::int64_t>(Y1, P.Y), Y2 = std::max<std::int64_t>(Y2, P.Y);
    }
    Note(X1, Y1, X2, Y2, PenReach());
  }

  TCanvas& Target;
  bool Any = false;
  std::int64_t L = 0, T = 0, R_ = 0, B = 0;
};

// One step of a 64-bit FNV-1a hash.
void Mix(std::uint64_t& H, std::uint64_t V) {
  for (int i = 0; i < 8; ++i) {
    H ^= (V >> (8 * i)) & 0xFF;
    H *= 0x100000001B3ULL;
  }
}

void MixObjects(std::uint64_t& H, const TPDFObjects& Objects) {
  Mix(H, Objects.size());
  for (const auto& Obj : Objects) {
    Mix(H, std::uint64_t(reinterpret_cast<std::uintptr_t>(Obj.get())));
    for (const std::int32_t V : {Obj->X1, Obj->Y1, Obj->X2, Obj->Y2}) Mix(H, std::uint32_t(V));
    Mix(H, (Obj->Deleted ? 1 : 0) | (Obj->Locked ? 2 : 0));
    Mix(H, Obj->Annots.size());
  }
}

// The part of R within the control; empty when nothing of it is.
TRect Within(const TRect& R, std::int32_t Width, std::int32_t Height) {
  const TRect C{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, Width), std::min(R.Bottom, Height)};
  return C.Left < C.Right && C.Top < C.Bottom ? C : TRect{};
}

}  // namespace

void TOrnivelCanvas::DrawMarks(TOrnivelCanvas& Target) {
  if (Page < 0 || Page >= PageCount()) return;
  const TPDFObjects& Objects = Pages[std::size_t(Page)].Objects;
  const auto DrawOne = [&](std::int32_t Index) {
    if (Index < 0 || std::size_t(Index) >= Objects.size()) throw ERangeError("Selection entry out of range");
    TPDFObject& Obj = *Objects[std::size_t(Index)];
    if (ShowHighlight)
      Obj.DrawSelected(Target);
    else if (!Obj.Deleted)
      Obj.DrawHandles(Target, Obj.X1, Obj.Y1, Obj.X2, Obj.Y2);
  };
  if (&Target != this || !Target.SecondCanvas) {
    for (const std::int32_t Index : Selection) DrawOne(Index);
    return;
  }
  // Our own marks are drawn through a canvas that notes where they lie; the
  // screen canvas is put back on every way out, before that canvas ends.
  MarkRects.clear();
  TCanvas* const Screen = Target.SecondCanvas;
  TBoundsCanvas Bounds(*Screen);
  Target.SecondCanvas = &Bounds;
  try {
    for (const std::int32_t Index : Selection) {
      DrawOne(Index);
      const TRect R = Within(Bounds.TakeBounds(), Width, Height);
      if (R.Width() > 0) MarkRects.push_back(R);
    }
  } catch (...) {
    Target.SecondCanvas = Screen;
    throw;
  }
  Target.SecondCanvas = Screen;
}

std::uint64_t TOrnivelCanvas::ContentFingerprint() const {
  std::uint64_t H = 0xCBF29CE484222325ULL;
  for (const std::int32_t V : {Page, PageCount(), Width, Height, ZoomX, ZoomY, OffsetX, OffsetY, PageWidth, PageHeight})
    Mix(H, std::uint32_t(V));
  Mix(H, Color);
  Mix(H, std::uint64_t(reinterpret_cast<std::uintptr_t>(StaticImage.get())));
  Mix(H, DocumentInfo.Background);
  Mix(H, DocumentInfo.UseGradient ? 1 : 0);
  Mix(H, std::uint64_t(reinterpret_cast<std::uintptr_t>(DocumentInfo.BackgroundGradient)));
  if (Page < 0 || Page >= PageCount()) return H;
  const TPage& Current = Pages[std::size_t(Page)];
  Mix(H, (Current.IsMaster ? 1 : 0) | (Current.UseMaster ? 2 : 0));
  MixObjects(H, Current.Objects);
  if (Current.UseMaster)
    for (std::int32_t m = Page; m >= 0; --m)
      if (Pages[std::size_t(m)].IsMaster) {
        Mix(H, std::uint32_t(m));
        MixObjects(H, Pages[std::size_t(m)].Objects);
        break;
      }
  return H;
}

void TOrnivelCanvas::KeepContent() {
  if (!SecondCanvas) return;
  if (!ContentImage)
    ContentImage = SecondCanvas->CreateBitmap(Width, Height);
  else
    SizeForCopy(*ContentImage, *SecondCanvas, Width, Height);
  SecondCanvas->CopyTo(*ContentImage, {0, 0, Width, Height});
  ContentStamp = ContentFingerprint();
  ContentKept = true;
}

bool TOrnivelCanvas::CanRepaintSelectionOnly() const {
  return RepaintRectsHook && PaintEnabled && ControlCanvas && DoubleBuffered && ContentKept && ContentImage &&
         PaintBuffer && PaintBufferFor == ControlCanvas && PaintBuffer->Width() == Width &&
         PaintBuffer->Height() == Height && ContentImage->Width() == Width && ContentImage->Height() == Height &&
         ViewHasRoom() && ContentStamp == ContentFingerprint();
}

void TOrnivelCanvas::RepaintSelection() {
  if (RepaintHolds > 0) {
    RepaintWanted = true;
    return;
  }
  if (!CanRepaintSelectionOnly()) {
    Repaint();
    return;
  }
  std::vector<TRect> Changed = MarkRects;
  {
    TRestore<TCanvas*> Back(SecondCanvas, ControlCanvas);
    SecondCanvas = &PaintBuffer->Canvas();
    SecondCanvas->Draw(0, 0, *ContentImage);
    DrawMarks(*this);
    ControlCanvas->Draw(0, 0, *PaintBuffer);
  }
  if (OutlineShown) {
    // The copy painted over the outline or band wherever it was.
    OutlineShown = false;
    Changed = {{0, 0, Width, Height}};
  } else {
    Changed.insert(Changed.end(), MarkRects.begin(), MarkRects.end());
  }
  if (OnRepaint) OnRepaint(*this);
  RepaintRectsHook(Changed);
}

}  // namespace ornivel
