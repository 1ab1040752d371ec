/*
 * Draws, hit-tests, exports and stores the straight line. Draw and DrawOutline set the screen pen
 * through their own helpers. GetPDF and GetSVG build on the stroke-style helpers. SaveToString and
 * LoadFromString add the line's bytes after the base record and leave the rest for a derived
 * record.
 */
#include "line.h"

#include "canvas.h"
#include "errors.h"
#include "ornivel_canvas.h"
#include "record.h"

namespace ornivel {

namespace {

std::int64_t Distance(std::int64_t A, std::int64_t B) { return A > B ? A - B : B - A; }

std::string Int(std::int64_t V) { return std::to_string(V); }

}  // namespace

const TPDFObjectClass TPDFLine::ClassInfo{"TPDFLine", &TPDFObject::ClassInfo, 2, &CreateInstance<TPDFLine>};

TPDFLine::TPDFLine(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFObject(AX1, AY1, AX2, AY2) {
  LineWidth = 1.0;
  HelpContext = 1502;
}

void TPDFLine::SetDrawPen(TOrnivelCanvas& Canvas) const {
  ScreenOf(Canvas).Pen = TPen{Colour, ScreenPenWidth(Canvas), TPenStyle::psSolid, TPenMode::pmCopy};
}

void TPDFLine::SetOutlinePen(TOrnivelCanvas& Canvas) const {
  TCanvas& C = ScreenOf(Canvas);
  // An inverting pen puts the pixels back when the same outline is drawn again, so the outline can
  // be erased that way; the clear brush leaves the inside unfilled.
  C.Pen.Mode = TPenMode::pmNot;
  C.Pen.Style = TPenStyle::psDot;
  C.Pen.Width = ScreenPenWidth(Canvas);
  C.Brush.Style = TBrushStyle::bsClear;
}

void TPDFLine::Draw(TOrnivelCanvas& Canvas) {
  SetDrawPen(Canvas);
  const TPoint A = ObjToScreenPos(Canvas, X1, Y1);
  const TPoint B = ObjToScreenPos(Canvas, X2, Y2);
  DrawDashedLine(Canvas, {A.X, A.Y, B.X, B.Y}, DashPattern);
}

void TPDFLine::DrawOutline(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                           std::int32_t AY2) {
  SetOutlinePen(Canvas);
  // Uses the points passed rather than the line's own, so the outline can show the line somewhere
  // it does not lie.
  const TPoint Line[] = {ObjToScreenPos(Canvas, AX1, AY1), ObjToScreenPos(Canvas, AX2, AY2)};
  ScreenOf(Canvas).Polyline(Line);
}

void TPDFLine::DrawHandles(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                           std::int32_t AY2) {
  const TPoint Ends[] = {ObjToScreenPos(Canvas, AX1, AY1), ObjToScreenPos(Canvas, AX2, AY2)};
  DrawHandleMarks(Canvas, Ends);
}

void TPDFLine::DrawSelected(TOrnivelCanvas& Canvas) { DrawHandles(Canvas, X1, Y1, X2, Y2); }

std::uint8_t TPDFLine::HitTest(std::int32_t X, std::int32_t Y) const {
  // An end point is hit within 3 units on each axis; the start is tested first, so on a very short
  // line it wins.
  if (Distance(X, X1) < 4 && Distance(Y, Y1) < 4) return hmX1 | hmY1;
  if (Distance(X, X2) < 4 && Distance(Y, Y2) < 4) return hmX2 | hmY2;
  // 0 inside the bounding box, growing by 2 for each unit outside it.
  const std::int64_t Slack = Distance(Distance(X, X1) + Distance(X, X2), Distance(X2, X1)) +
                             Distance(Distance(Y, Y1) + Distance(Y, Y2), Distance(Y2, Y1));
  // Worked: for the line (0,0)-(100,0), the point (50,5) has X slack 0 and Y slack 5+5-0 = 10, a
  // hit; (50,8) gives 16, a miss. The whole box counts, so the far corners of a diagonal line's
  // box are hits too.
  return Slack < 16 ? hmAll : 0;
}

std::string TPDFLine::PDFStrokeStyle(TOrnivelCanvas& Canvas) const {
  // EndText closes any open text object first, since PDF allows no path operators inside one.
  return Canvas.EndText() + PDFLineStyle() + Canvas.SetGraphicsState("RG", ColorToPDF(Colour));
}

std::string TPDFLine::SVGStrokeStyle() const {
  return "stroke=\"" + ColorToSVG(Colour) + "\" fill=\"none\" " + SVGLineStyle();
}

std::string TPDFLine::GetPDF(TOrnivelCanvas& Canvas) {
  const TRect P = ObjToPDFRect(Canvas, X1, Y1, X2, Y2);
  return PDFStrokeStyle(Canvas) + Int(P.Left) + " " + Int(P.Top) + " m " + Int(P.Right) + " " + Int(P.Bottom) +
         " l S\n";
}

std::string TPDFLine::SVGHairDashPath(const std::vector<std::pair<double, double>>& Points) const {
  const std::string Dashes = SVGHairDashes(Points, false);
  // Empty when the line is not a dashed hairline, which tells GetSVG to write a plain line
  // instead.
  if (Dashes.empty()) return Dashes;
  std::string S = "<path stroke=\"" + ColorToSVG(Colour) + "\" fill=\"none\" ";
  AppendSVGLineStyle(S, false);
  return S + "d=\"" + Dashes + "\"/>\n";
}

std::string TPDFLine::GetSVG(TOrnivelCanvas&) {
  const std::string Dashes = SVGHairDashPath({{double(X1), double(Y1)}, {double(X2), double(Y2)}});
  if (!Dashes.empty()) return Dashes;
  return "<line " + SVGStrokeStyle() + "x1=\"" + Int(X1) + "\" y1=\"" + Int(Y1) + "\" x2=\"" + Int(X2) + "\" y2=\"" +
         Int(Y2) + "\"/>\n";
}

void TPDFLine::AssignAttributes(TPDFObject& Dest) const {
  // Onto an object of another kind nothing is copied, not even the base attributes.
  auto* L = dynamic_cast<TPDFLine*>(&Dest);
  if (!L) return;
  TPDFObject::AssignAttributes(Dest);
  L->Colour = Colour;
}

std::string TPDFLine::SaveToString() {
  std::string S = TPDFObject::SaveToString();
  TRecordWriter W(S);
  W.Colour(Colour);
  W.Zeros(16);
  return S;
}

std::string_view TPDFLine::LoadFromString(std::string_view S) {
  TRecordReader R(TPDFObject::LoadFromString(S));
  Colour = R.Colour();
  R.Skip(16);
  // The colour and 16 bytes are read in the order SaveToString writes them; the rest is returned
  // for a derived record's own bytes.
  return R.Rest();
}

}  // namespace ornivel
