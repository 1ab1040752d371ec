#include "guide.h"

#include "canvas.h"
#include "constants.h"
#include "ornivel_canvas.h"
#include "record.h"

namespace ornivel {

namespace {

// The index of the "Dashed" pattern in the dash table.
constexpr std::size_t DashedPattern = 2;

bool Near(std::int64_t A, std::int64_t B) { return (A > B ? A - B : B - A) < 4; }

}  // namespace

const TPDFObjectClass TPDFGuide::ClassInfo{"TPDFGuide", &TPDFObject::ClassInfo, 6, &CreateInstance<TPDFGuide>};

TPDFGuide::TPDFGuide(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFObject(AX1, AY1, AX2, AY2) {
  SetOrientation(0);
  LineWidth = 1.0;
  DashPattern = DashTable[DashedPattern];
  HelpContext = 1506;
}

void TPDFGuide::SetOrientation(std::uint8_t O) {
  Orientation = O;
  if (O == 0)
    Y2 = HorizontalGuideY2;
  else if (O == 1)
    Y2 = VerticalGuideY2;
  // A gradient the record brought was fitted to the Y2 it stored.
  RefitGradient();
}

void TPDFGuide::DrawGuideLine(TOrnivelCanvas& Canvas) {
  TCanvas& C = ScreenOf(Canvas);
  C.Pen.Style = TPenStyle::psSolid;
  C.Pen.Width = 1;
  C.Pen.Color = Colour;
  const bool Vertical = Orientation == 1;
  const TPoint From = Vertical ? ObjToScreenPos(Canvas, X1, 0) : ObjToScreenPos(Canvas, 0, Y1);
  const TPoint To = Vertical ? ObjToScreenPos(Canvas, X1, Canvas.PageHeight) : ObjToScreenPos(Canvas, Canvas.PageWidth, Y1);
  DrawDashedLine(Canvas, {From.X, From.Y, To.X, To.Y}, DashPattern);
}

void TPDFGuide::Draw(TOrnivelCanvas& Canvas) {
  ScreenOf(Canvas).Pen.Mode = TPenMode::pmCopy;
  DrawGuideLine(Canvas);
}

void TPDFGuide::DrawOutline(TOrnivelCanvas& Canvas, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  ScreenOf(Canvas).Pen.Mode = TPenMode::pmNot;
  DrawGuideLine(Canvas);
}

std::uint8_t TPDFGuide::HitTest(std::int32_t X, std::int32_t Y) const {
  if (Orientation == 0 && Near(Y, Y1)) return hmY1 | hmY2;
  if (Orientation == 1 && Near(X, X1)) return hmX1 | hmX2;
  return 0;
}

void TPDFGuide::AssignAttributes(TPDFObject& Dest) const {
  auto* G = dynamic_cast<TPDFGuide*>(&Dest);
  if (!G) return;
  TPDFObject::AssignAttributes(Dest);
  G->Colour = Colour;
}

TPDFObject* TPDFGuide::AssignGeometry(TPDFObject& Dest) const {
  TPDFObject::AssignGeometry(Dest);
  if (auto* G = dynamic_cast<TPDFGuide*>(&Dest)) G->SetOrientation(Orientation);
  return &Dest;
}

std::string TPDFGuide::SaveToString() {
  std::string S = TPDFObject::SaveToString();
  TRecordWriter W(S);
  W.Colour(Colour);
  W.Byte(Orientation);
  W.Zeros(16);
  return S;
}

std::string_view TPDFGuide::LoadFromString(std::string_view S) {
  TRecordReader R(TPDFObject::LoadFromString(S));
  Colour = R.Colour();
  // Restores Y2, whose horizontal value the coordinate field cannot hold.
  // Any other byte leaves the orientation as it is, and Y2 follows that
  // one too: left as read, it would change at the next save and read.
  const std::uint8_t O = R.Byte();
  SetOrientation(O == 0 || O == 1 ? O : Orientation);
  R.Skip(16);
  return R.Rest();
}

}  // namespace ornivel
