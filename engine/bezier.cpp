/*
 * Implements the cubic Bézier object on top of the straight line: the line's ends are the curve's
 * end points, and four more coordinates hold the control points. CurveMoves decodes a handle mask
 * once for two callers: MovedCoords, which gathers the coordinates that move, and MoveHandles,
 * which limits one delta per axis over them. Screen drawing, PDF and SVG output all pass the
 * points in the order start, C1, C2, end. The record is the line's record followed by the control
 * points, so saving and loading must keep that order after the base.
 */
#include "bezier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas.h"
#include "errors.h"
#include "ornivel_canvas.h"
#include "record.h"

namespace ornivel {

namespace {

// How far a new curve's control points lie beyond its ends.
constexpr std::int64_t ControlReach = 50;

// Closer than 4 on one axis; HitTest requires it on both, so a control point's hit area is the 7
// by 7 square centred on it.
bool Near(std::int64_t A, std::int64_t B) { return (A > B ? A - B : B - A) < 4; }

std::string Int(std::int64_t V) { return std::to_string(V); }

std::string PointText(TPoint P) { return Int(P.X) + " " + Int(P.Y); }

}  // namespace

const TPDFObjectClass TPDFBezier::ClassInfo{"TPDFBezier", &TPDFLine::ClassInfo, 4, &CreateInstance<TPDFBezier>};

// The offsets are summed in 64 bits before the clamp, so an end near the 32-bit limit cannot
// overflow. Example: start (10, 20) and end (100, 200) give C1 (-40, -30) and C2 (150, 250).
TPDFBezier::TPDFBezier(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFBezier(AX1, AY1, AX2, AY2, AX1 - ControlReach, AY1 - ControlReach, AX2 + ControlReach,
                 AY2 + ControlReach) {}

TPDFBezier::TPDFBezier(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2, std::int64_t AC1X,
                       std::int64_t AC1Y, std::int64_t AC2X, std::int64_t AC2Y)
    : TPDFLine(AX1, AY1, AX2, AY2),
      C1X(ClampRecordCoord(AC1X)),
      C1Y(ClampRecordCoord(AC1Y)),
      C2X(ClampRecordCoord(AC2X)),
      C2Y(ClampRecordCoord(AC2Y)) {
  HelpContext = 1503;
}

std::unique_ptr<TPDFBezier> TPDFBezier::CreateWithControls(std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                                           std::int32_t Y2, std::int32_t C1X, std::int32_t C1Y,
                                                           std::int32_t C2X, std::int32_t C2Y) {
  // The 32-bit controls widen into the clamping constructor, so they too are brought into the
  // record's range.
  return std::make_unique<TPDFBezier>(X1, Y1, X2, Y2, C1X, C1Y, C2X, C2Y);
}

namespace {

// Which of a curve's points a mask moves: an end with both of its
// coordinates' bits, a control point with its end's Y bit and the other
// end's X bit (the handle's own mask).
struct TCurveMoves {
  bool P1, P2, C1, C2;
};
// When the four bits are distinct, the mask HitTest returns near C1 (hmY1 | hmX2) sets only C1,
// and a mask holding all four bits sets every point.
TCurveMoves CurveMoves(std::uint8_t Mask) {
  auto Both = [Mask](std::uint8_t A, std::uint8_t B) { return (Mask & A) && (Mask & B); };
  return {Both(hmY1, hmX1), Both(hmY2, hmX2), Both(hmY1, hmX2), Both(hmY2, hmX1)};
}

}  // namespace

// Coordinates are appended in the order P1, P2, C1, C2. Only the points the mask selects are
// included, so an empty mask gives empty lists.
TPDFObject::TMovedCoords TPDFBezier::MovedCoords(std::uint8_t Mask) const {
  const TCurveMoves M = CurveMoves(Mask);
  TMovedCoords C;
  auto Add = [&C](bool Moves, std::int32_t X, std::int32_t Y) {
    if (!Moves) return;
    C.Xs.push_back(X);
    C.Ys.push_back(Y);
  };
  Add(M.P1, X1, Y1);
  Add(M.P2, X2, Y2);
  Add(M.C1, C1X, C1Y);
  Add(M.C2, C2X, C2Y);
  return C;
}

void TPDFBezier::MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) {
  const TCurveMoves M = CurveMoves(Mask);
  // The limits are taken from the positions before anything moves, and they cover control points
  // as well as ends.
  const TMovedCoords Limits = MovedCoords(Mask);
  // One delta per axis for every moving point, so the curve keeps its shape.
  const std::int64_t SX = RecordSafeDelta(DX, Limits.Xs), SY = RecordSafeDelta(DY, Limits.Ys);
  auto Move = [SX, SY](bool Moves, std::int32_t& X, std::int32_t& Y) {
    if (!Moves) return;
    // The sum is formed in 64 bits, and Checked32 throws EIntOverflow rather than letting the
    // value wrap.
    X = Checked32(X + SX);
    Y = Checked32(Y + SY);
  };
  Move(M.P1, X1, Y1);
  Move(M.P2, X2, Y2);
  Move(M.C1, C1X, C1Y);
  Move(M.C2, C2X, C2Y);
}

// The ends come from the arguments and the controls from the object, so DrawOutline at a dragged
// end position still bends through the stored control points.
void TPDFBezier::Curve(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                       std::int32_t AY2) {
  const TPoint Points[] = {ObjToScreenPos(Canvas, AX1, AY1), ObjToScreenPos(Canvas, C1X, C1Y),
                           ObjToScreenPos(Canvas, C2X, C2Y), ObjToScreenPos(Canvas, AX2, AY2)};
  ScreenOf(Canvas).PolyBezier(Points);
}

void TPDFBezier::Draw(TOrnivelCanvas& Canvas) {
  SetDrawPen(Canvas);
  ScreenOf(Canvas).Brush.Style = TBrushStyle::bsClear;
  Curve(Canvas, X1, Y1, X2, Y2);
}

void TPDFBezier::DrawOutline(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                             std::int32_t AY2) {
  SetOutlinePen(Canvas);
  Curve(Canvas, AX1, AY1, AX2, AY2);
}

void TPDFBezier::DrawHandles(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                             std::int32_t AY2) {
  TPDFLine::DrawHandles(Canvas, AX1, AY1, AX2, AY2);
  const TPoint Controls[] = {ObjToScreenPos(Canvas, C1X, C1Y), ObjToScreenPos(Canvas, C2X, C2Y)};
  DrawHandleMarks(Canvas, Controls);
}

// C1 is tested before C2, and both before the line's handles, so where these areas overlap the
// first control point wins.
std::uint8_t TPDFBezier::HitTest(std::int32_t X, std::int32_t Y) const {
  if (Near(X, C1X) && Near(Y, C1Y)) return hmY1 | hmX2;
  if (Near(X, C2X) && Near(Y, C2Y)) return hmY2 | hmX1;
  return TPDFLine::HitTest(X, Y);
}

std::string TPDFBezier::GetPDF(TOrnivelCanvas& Canvas) {
  // Every point is converted with ObjToPDFPos; m starts the path, c adds the cubic segment, and S
  // strokes it.
  return PDFStrokeStyle(Canvas) + PointText(ObjToPDFPos(Canvas, X1, Y1)) + " m " +
         PointText(ObjToPDFPos(Canvas, C1X, C1Y)) + " " + PointText(ObjToPDFPos(Canvas, C2X, C2Y)) + " " +
         PointText(ObjToPDFPos(Canvas, X2, Y2)) + " c S\n";
}

std::string TPDFBezier::GetSVG(TOrnivelCanvas&) {
  // A dashed curve of width 0 as its dashes along short chords of the
  // curve, a chord for every two units of the control polygon or less.
  if (LineWidth <= 0 && !DashPattern.empty()) {
    const double P[4][2] = {{double(X1), double(Y1)}, {double(C1X), double(C1Y)}, {double(C2X), double(C2Y)},
                            {double(X2), double(Y2)}};
    // Span is the length of the control polygon, which the curve never exceeds. Span 100 gives 50
    // chords; Span 10 gives 5, raised to 8; Span 10000 is capped at 2048, so long chords appear
    // there.
    double Span = 0;
    for (int i = 0; i < 3; ++i) Span += std::hypot(P[i + 1][0] - P[i][0], P[i + 1][1] - P[i][1]);
    const int Chords = int(std::clamp(std::ceil(Span / 2), 8.0, 2048.0));
    std::vector<std::pair<double, double>> Points;
    Points.reserve(std::size_t(Chords) + 1);
    for (int k = 0; k <= Chords; ++k) {
      const double T = double(k) / Chords, U = 1 - T;
      // The Bernstein weights give exactly P0 at T = 0 and P3 at T = 1, so the chain starts and
      // ends on the curve's ends.
      const double B[4] = {U * U * U, 3 * U * U * T, 3 * U * T * T, T * T * T};
      Points.emplace_back(B[0] * P[0][0] + B[1] * P[1][0] + B[2] * P[2][0] + B[3] * P[3][0],
                          B[0] * P[0][1] + B[1] * P[1][1] + B[2] * P[2][1] + B[3] * P[3][1]);
    }
    return SVGHairDashPath(Points);
  }
  // The coordinates are written as stored, with no canvas conversion, using SVG's M and C path
  // commands.
  return "<path " + SVGStrokeStyle() + "d=\"M" + PointText({X1, Y1}) + "C" + PointText({C1X, C1Y}) + " " +
         PointText({C2X, C2Y}) + " " + PointText({X2, Y2}) + "\"/>\n";
}

TPDFObject* TPDFBezier::AssignGeometry(TPDFObject& Dest) const {
  TPDFLine::AssignGeometry(Dest);
  // Only a curve destination receives control points; any other object gets the line geometry
  // alone and is still returned.
  if (auto* B = dynamic_cast<TPDFBezier*>(&Dest)) {
    B->C1X = C1X;
    B->C1Y = C1Y;
    B->C2X = C2X;
    B->C2Y = C2Y;
  }
  return &Dest;
}

std::string TPDFBezier::SaveToString() {
  std::string S = TPDFLine::SaveToString();
  TRecordWriter W(S);
  // This order must match the four reads in LoadFromString.
  for (std::int32_t V : {C1X, C1Y, C2X, C2Y}) W.Coord(V);
  return S;
}

std::string_view TPDFBezier::LoadFromString(std::string_view S) {
  // Reading starts where the line's record ends, and Rest hands the remainder back, so further
  // records can follow.
  TRecordReader R(TPDFLine::LoadFromString(S));
  C1X = R.Coord();
  C1Y = R.Coord();
  C2X = R.Coord();
  C2Y = R.Coord();
  return R.Rest();
}

}  // namespace ornivel
