#include "pdf_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "errors.h"
#include "flags.h"
#include "gradient.h"
#include "number_format.h"
#include "ornivel_canvas.h"
#include "record.h"

namespace ornivel {

const TPDFObjectClass TPDFObject::ClassInfo{"TPDFObject", nullptr, TPDFObjectClass::NoTypeID, nullptr};
const TPDFObjectClass TPDFNormalised::ClassInfo{"TPDFNormalised", &TPDFObject::ClassInfo,
                                                TPDFObjectClass::NoTypeID, nullptr};

bool TPDFObjectClass::InheritsFrom(const TPDFObjectClass& Ancestor) const {
  for (const TPDFObjectClass* C = this; C; C = C->Parent)
    if (C == &Ancestor) return true;
  return false;
}

namespace {

TAnnotFactory AnnotFactory = nullptr;

// Records of attached annotations and gradients are nested one level deep
// at most; this counts the nesting of the record being read or written.
thread_local int RecordNesting = 0;

struct TNested {
  TNested() { ++RecordNesting; }
  ~TNested() { --RecordNesting; }
  TNested(const TNested&) = delete;
  TNested& operator=(const TNested&) = delete;
};

std::int64_t ToScreen(std::int64_t V, std::int32_t Offset, std::int32_t Zoom) {
  return (V - Offset) * Zoom / 1000;  // truncates toward zero
}

// Moves the coordinates of one axis that Mask selects by D, limited so that
// none of the stored ones leaves the record's range.
void MoveAxis(std::int32_t& A, bool MoveA, bool FreeA, std::int32_t& B, bool MoveB, bool FreeB, std::int32_t D) {
  std::int32_t Limited[2];
  std::size_t N = 0;
  if (MoveA && !FreeA) Limited[N++] = A;
  if (MoveB && !FreeB) Limited[N++] = B;
  const std::int64_t Delta = RecordSafeDelta(D, std::span(Limited, N));
  if (MoveA) A = Checked32(std::int64_t(A) + Delta);
  if (MoveB) B = Checked32(std::int64_t(B) + Delta);
}

}  // namespace

void SetAnnotFactory(TAnnotFactory Factory) { AnnotFactory = Factory; }
TAnnotFactory GetAnnotFactory() { return AnnotFactory; }

TPDFObject::TPDFObject(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : Y1(AY1), X1(AX1), Y2(AY2), X2(AX2) {}

TPDFObject::~TPDFObject() {
  Gradient.reset();
  Annots.clear();
}

std::uint8_t TPDFObject::TypeID() const {
  const TPDFObjectClass& C = GetClass();
  if (C.TypeID == TPDFObjectClass::NoTypeID) throw std::logic_error(std::string(C.Name) + " has no type code");
  return std::uint8_t(C.TypeID);
}

// Copying

void TPDFObject::AssignTo(TPDFObject& Dest) const {
  AssignAttributes(Dest);
  AssignGeometry(Dest);
}

void TPDFObject::AssignAttributes(TPDFObject& Dest) const {
  Dest.LineWidth = LineWidth;
  Dest.DashPattern = DashPattern;
  if (Gradient) {
    std::unique_ptr<TPDFObject> Copy = Gradient->Clone();
    Dest.SetGradient(std::unique_ptr<TPDFGradient>(static_cast<TPDFGradient*>(Copy.release())));
  } else {
    Dest.SetGradient(nullptr);
  }
}

TPDFObject* TPDFObject::AssignGeometry(TPDFObject& Dest) const {
  Dest.Y1 = Y1;
  Dest.X1 = X1;
  Dest.X2 = X2;
  Dest.Y2 = Y2;
  Dest.Locked = Locked;
  Dest.Deleted = Deleted;
  return &Dest;
}

std::unique_ptr<TPDFObject> TPDFObject::Clone() const {
  const TPDFObjectClass& C = GetClass();
  if (!C.Create) throw std::logic_error(std::string(C.Name) + " cannot be created");
  std::unique_ptr<TPDFObject> Copy = C.Create(0, 0, 0, 0);
  if (&Copy->GetClass() != &C) throw std::logic_error(std::string(C.Name) + " creates another class");
  AssignTo(*Copy);
  return Copy;
}

bool TPDFObject::IsSameClass(const TPDFObject& Other) const { return Other.GetClass().InheritsFrom(GetClass()); }

// Geometry

void TPDFObject::MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) {
  const std::uint8_t Free = FreeCoords();
  MoveAxis(X1, Mask & hmX1, Free & hmX1, X2, Mask & hmX2, Free & hmX2, DX);
  MoveAxis(Y1, Mask & hmY1, Free & hmY1, Y2, Mask & hmY2, Free & hmY2, DY);
  RefitGradient();
}

TPDFObject::TMovedCoords TPDFObject::MovedCoords(std::uint8_t Mask) const {
  const std::uint8_t Moved = Mask & ~FreeCoords();
  TMovedCoords C;
  if (Moved & hmX1) C.Xs.push_back(X1);
  if (Moved & hmX2) C.Xs.push_back(X2);
  if (Moved & hmY1) C.Ys.push_back(Y1);
  if (Moved & hmY2) C.Ys.push_back(Y2);
  return C;
}

std::uint8_t TPDFObject::HitTest(std::int32_t X, std::int32_t Y) const {
  auto Near = [](std::int64_t A, std::int64_t B) { return (A > B ? A - B : B - A) < 4; };
  if (Near(X, X1) && Near(Y, Y1)) return hmX1 | hmY1;
  if (Near(X, X1) && Near(Y, Y2)) return hmX1 | hmY2;
  if (Near(X, X2) && Near(Y, Y1)) return hmX2 | hmY1;
  if (Near(X, X2) && Near(Y, Y2)) return hmX2 | hmY2;
  if (X1 < X && X < X2 && Y1 < Y && Y < Y2) return hmAll;
  return 0;
}

void TPDFObject::SnapCoords(const TOrnivelCanvas* Grid) {
  const std::uint8_t Free = FreeCoords();
  auto Snap = [&](std::int32_t& V, std::uint8_t Bit) {
    if (Grid) V = Grid->SnapValue(V);
    if (!(Free & Bit)) V = ClampRecordCoord(V);
  };
  Snap(X1, hmX1);
  Snap(Y1, hmY1);
  Snap(X2, hmX2);
  Snap(Y2, hmY2);
}

void TPDFObject::Normalise() {
  SnapCoords(Canvas);
  RefitGradient();
}

TRect TPDFObject::SetBounds(const TRect& R) {
  X1 = R.Left;
  Y1 = R.Top;
  X2 = R.Right;
  Y2 = R.Bottom;
  return R;
}

void TPDFObject::RefitGradient() {
  if (Gradient) Gradient->FitTo(*this);
}

void TPDFNormalised::Normalise() {
  TPDFObject::Normalise();
  if (X2 < X1) {
    std::swap(X1, X2);
    if (Gradient) {
      Gradient->Start.X = 1 - Gradient->Start.X;
      Gradient->End.X = 1 - Gradient->End.X;
    }
  }
  if (Y2 < Y1) {
    std::swap(Y1, Y2);
    if (Gradient) {
      Gradient->Start.Y = 1 - Gradient->Start.Y;
      Gradient->End.Y = 1 - Gradient->End.Y;
    }
  }
}

// Drawing

void TPDFObject::Draw(TOrnivelCanvas&) {}

void TPDFObject::DrawSelected(TOrnivelCanvas& Canvas) {
  DrawOutline(Canvas, X1, Y1, X2, Y2);
  DrawHandles(Canvas, X1, Y1, X2, Y2);
}

void TPDFObject::DrawOutline(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                             std::int32_t AY2) {
  TCanvas& C = ScreenOf(Canvas);
  C.Pen.Mode = TPenMode::pmNot;
  C.Pen.Style = TPenStyle::psDot;
  C.Pen.Width = 1;
  C.Brush.Style = TBrushStyle::bsClear;
  const std::int64_t L = ToScreen(AX1, Canvas.OffsetX, Canvas.ZoomX);
  const std::int64_t T = ToScreen(AY1, Canvas.OffsetY, Canvas.ZoomY);
  const std::int64_t R = ToScreen(std::int64_t(AX2) + 1, Canvas.OffsetX, Canvas.ZoomX);
  const std::int64_t B = ToScreen(std::int64_t(AY2) + 1, Canvas.OffsetY, Canvas.ZoomY);
  C.Rectangle(Checked32(L), Checked32(T), Checked32(R), Checked32(B));
}

void TPDFObject::DrawHandles(TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                             std::int32_t AY2) {
  const TRect R = ObjToScreenRect(Canvas, AX1, AY1, AX2, AY2);
  const TPoint Corners[] = {{R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Top}, {R.Right, R.Bottom}};
  DrawHandleMarks(Canvas, Corners);
}

TCanvas& TPDFObject::ScreenOf(TOrnivelCanvas& Canvas) {
  if (!Canvas.SecondCanvas) throw std::logic_error("The work area has no canvas to draw on");
  return *Canvas.SecondCanvas;
}

void TPDFObject::DrawHandleMarks(TOrnivelCanvas& Canvas, std::span<const TPoint> Points) {
  TCanvas& C = ScreenOf(Canvas);
  C.Pen = TPen{};
  C.Brush = TBrush{0xFFFF00, TBrushStyle::bsSolid};
  for (const TPoint& P : Points)
    C.Rectangle(Checked32(std::int64_t(P.X) - 4), Checked32(std::int64_t(P.Y) - 4), Checked32(std::int64_t(P.X) + 4),
                Checked32(std::int64_t(P.Y) + 4));
}

std::int32_t TPDFObject::ScreenPenWidth(const TOrnivelCanvas& Canvas) const {
  const double Width = std::trunc(double(Canvas.ZoomX) * LineWidth);
  if (!(Width >= std::numeric_limits<std::int32_t>::min() && Width <= std::numeric_limits<std::int32_t>::max()))
    throw ERangeError("Line width out of range");
  return std::int32_t(Width) / 1000;
}

namespace {

// The stretch of the segment from (XA, YA) by (DX, DY) that lies within the
// box from (Left, Top) to (Right, Bottom), as fractions of the segment from
// its start; empty (the first above the second) when it misses the box.
std::pair<double, double> StretchWithin(double XA, double YA, double DX, double DY, double Left, double Top,
                                        double Right, double Bottom) {
  double T0 = 0, T1 = 1;
  const auto Clip = [&](double Start, double Step, double Low, double High) {
    if (Step == 0) {
      if (Start < Low || Start > High) T0 = 2;
      return;
    }
    double A = (Low - Start) / Step, B = (High - Start) / Step;
    if (A > B) std::swap(A, B);
    T0 = std::max(T0, A);
    T1 = std::min(T1, B);
  };
  Clip(XA, DX, Left, Right);
  Clip(YA, DY, Top, Bottom);
  return {T0, T1};
}

}  // namespace

void TPDFObject::DrawDashedLine(TOrnivelCanvas& Canvas, const TRect& Segment, const TDashPattern& Pattern) const {
  TCanvas& C = ScreenOf(Canvas);
  const std::int32_t XA = Segment.Left, YA = Segment.Top, XB = Segment.Right, YB = Segment.Bottom;
  const std::int64_t DX = std::int64_t(XB) - XA;
  const std::int64_t DY = std::int64_t(YB) - YA;
  if (Pattern.empty()) {
    const TPoint Line[] = {{XA, YA}, {XB, YB}};
    C.Polyline(Line);
    return;
  }
  const double L = std::sqrt(double(DX) * double(DX) + double(DY) * double(DY));
  auto At = [&](double Pos) {
    return TPoint{Checked32(XA + std::int64_t(std::trunc(Pos / L * double(DX)))),
                  Checked32(YA + std::int64_t(std::trunc(Pos / L * double(DY))))};
  };
  auto SegmentOf = [&](std::size_t i) { return std::max(1.0, Pattern[i] * LineWidth); };
  // Only the dashes that can touch the surface are made: a line reaching far
  // beyond it at a high zoom would otherwise cost a dash for every pixel or
  // two of its whole length. The pen, its ends and the whole-pixel steps of
  // the dashes' ends lie within Margin of the segment.
  const double Margin = double(std::max(C.Pen.Width, 1)) + 2;
  const auto [Enter, Leave] = StretchWithin(double(XA), double(YA), double(DX), double(DY), -Margin, -Margin,
                                             double(C.Width()) + Margin, double(C.Height()) + Margin);
  if (Enter > Leave) return;
  // In pixels along the line, with two to spare for rounding.
  const double Lo = Enter * L - 2, Hi = Leave * L + 2;
  double Pos = 0.0;
  std::size_t i = 0;
  bool On = true;
  // Whole rounds of the pattern (two for an odd count, after which a dash
  // comes first again) are stepped over at once where every length is a
  // whole number of 1/65536 pixel: then each sum is exact, so the dashes
  // after them lie where counting each one would put them.
  double Round = 0;
  bool Exact = true;
  for (std::size_t k = 0; k < Pattern.size() * (Pattern.size() % 2 + 1); ++k) {
    const double Seg = SegmentOf(k % Pattern.size());
    Exact = Exact && Seg < 0x1p36 && std::trunc(Seg * 65536) == Seg * 65536;
    Round += Seg;
  }
  if (Exact && L < 0x1p36 && Lo > 2 * Round) Pos = (std::floor(Lo / Round) - 1) * Round;
  std::vector<TPoint> Dashes;
  while (Pos < L && Pos <= Hi) {
    const double Seg = SegmentOf(i);
    const bool Near = Pos + Seg >= Lo;
    const TPoint From = On && Near ? At(Pos) : TPoint{};
    TPoint To;
    if (Pos + Seg > L) {
      To = {XB, YB};
      Pos = L + 1.0;
    } else {
      Pos += Seg;
      if (On && Near) To = At(Pos);
    }
    if (On && Near) {
      Dashes.push_back(From);
      Dashes.push_back(To);
    }
    i = (i + 1) % Pattern.size();
    On = !On;
  }
  C.Segments(Dashes);
}

// Output

std::string TPDFObject::GetPDF(TOrnivelCanvas&) {
  throw std::logic_error(std::string(GetClass().Name) + " writes no page content");
}

std::string TPDFObject::GetSVG(TOrnivelCanvas&) { return std::string(); }

std::string TPDFObject::GetSVGLinks(TOrnivelCanvas& Canvas) {
  std::string S;
  for (auto& A : Annots) S += A->AnnotObject().GetSVGLinks(Canvas);
  return S;
}

TPDFResources TPDFObject::GetPDFResources(std::int32_t FirstNumber) {
  TPDFResources Res;
  if (Gradient) Res = Gradient->GetPDFResources(FirstNumber);
  AddAnnotPDFResources(Res, FirstNumber);
  return Res;
}

void TPDFObject::AddAnnotPDFResources(TPDFResources& Res, std::int32_t FirstNumber) {
  for (auto& A : Annots) {
    TPDFResources More = A->AnnotObject().GetPDFResources(Checked32(std::int64_t(FirstNumber) + std::int64_t(Res.size())));
    Res.insert(Res.end(), std::make_move_iterator(More.begin()), std::make_move_iterator(More.end()));
  }
}

TResources TPDFObject::GetSVGResources() {
  TResources Res;
  if (Gradient) Res = Gradient->GetSVGResources();
  for (auto& A : Annots) {
    TResources More = A->AnnotObject().GetSVGResources();
    Res.insert(Res.end(), std::make_move_iterator(More.begin()), std::make_move_iterator(More.end()));
  }
  return Res;
}

std::string TPDFObject::PDFLineStyle() const {
  std::string S;
  AppendPDFLineStyle(S);
  return S;
}

void TPDFObject::AppendPDFLineStyle(std::string& Out) const {
  if (!Canvas) throw std::logic_error("The object belongs to no work area");
  std::string D = "[";
  // A dash array of zeros only is no pattern a PDF may hold: the line is
  // solid, as the SVG draws a dash array that sums to nothing.
  if (std::any_of(DashPattern.begin(), DashPattern.end(), [](std::uint8_t E) { return E != 0; }))
    for (std::uint8_t E : DashPattern) {
      D += FormatPlain(std::max(1.0, LineWidth) * E, 2);
      D += ' ';
    }
  D += "] 0";
  Canvas->AppendGraphicsState(Out, "d", D);
  // The width as the SVG writes it: a line of half a point is not one of a
  // whole point, and only width 0 is the device's thinnest.
  Canvas->AppendGraphicsState(Out, "w", LineWidth <= 0 ? std::string("0") : FormatPlain(std::max(0.1, LineWidth), 3));
}

// Page units from the origin within which hairline dashes are written: far
// beyond any page and any view of one.
constexpr double DashReach = 1 << 17;

std::string TPDFObject::SVGHairDashes(const std::vector<std::pair<double, double>>& Points, bool Closed) const {
  if (LineWidth > 0 || DashPattern.empty() || Points.size() < 2) return std::string();
  // On and off lengths in turn; an odd count repeats once more, as in PDF.
  std::vector<double> Lengths(DashPattern.begin(), DashPattern.end());
  if (Lengths.size() % 2) Lengths.insert(Lengths.end(), DashPattern.begin(), DashPattern.end());
  double Period = 0;
  for (const double L : Lengths) Period += L;
  if (Period <= 0) return std::string();
  // Hundredths of a unit; adding 0 turns a rounded -0 into 0.
  const auto Coord = [](std::string& D, double V) { D += FormatPlain(std::round(V * 100) / 100 + 0.0, 12); };
  std::string D;
  std::size_t Index = 0;
  double Left = Lengths[0];  // of the current on or off length
  // Step units of the current length used up.
  const auto Use = [&](double Step) {
    Left -= Step;
    if (Left <= 0) {
      Index = (Index + 1) % Lengths.size();
      Left = Lengths[Index];
    }
  };
  // The pattern moved on by Distance; whole periods leave it as it is.
  const auto Advance = [&](double Distance) {
    for (Distance = std::fmod(Distance, Period); Distance > 0;) {
      const double Step = std::min(Left, Distance);
      Distance -= Step;
      Use(Step);
    }
  };
  const std::size_t Segments = Points.size() - (Closed ? 0 : 1);
  for (std::size_t s = 0; s < Segments; ++s) {
    const auto [AX, AY] = Points[s];
    const auto [BX, BY] = Points[(s + 1) % Points.size()];
    const double DX = BX - AX, DY = BY - AY, Length = std::hypot(DX, DY);
    // Only the part within DashReach of the origin is written, so that a
    // segment reaching far beyond any page costs no dash for every few
    // units of its length; the pattern still runs along all of it.
    const auto [Enter, Leave] = StretchWithin(AX, AY, DX, DY, -DashReach, -DashReach, DashReach, DashReach);
    if (Enter > Leave) {
      Advance(Length);
      continue;
    }
    double At = Enter * Length;
    Advance(At);
    const double Stop = Leave * Length;
    while (At < Stop) {
      const double Step = std::min(Left, Length - At);
      if (Index % 2 == 0 && Step > 0) {
        const double From = At / Length, To = (At + Step) / Length;
        D += 'M';
        Coord(D, AX + DX * From);
        D += ' ';
        Coord(D, AY + DY * From);
        D += 'L';
        Coord(D, AX + DX * To);
        D += ' ';
        Coord(D, AY + DY * To);
      }
      At += Step;
      Use(Step);
    }
    if (At < Length) Advance(Length - At);
  }
  return D;
}

std::string TPDFObject::SVGLineStyle() const {
  std::string S;
  AppendSVGLineStyle(S);
  return S;
}

void TPDFObject::AppendSVGLineStyle(std::string& S, bool Dashes) const {
  if (Dashes && !DashPattern.empty()) {
    S += "stroke-dasharray=\"";
    for (std::size_t i = 0; i < DashPattern.size(); ++i) {
      if (i) S += ',';
      S += FormatGeneral(std::max(1.0, LineWidth) * DashPattern[i], 2);
    }
    S += "\" ";
  }
  // Width 0 is the thinnest line the device draws, as in PDF: one whole
  // device pixel whatever the scale. One pixel of the view without a style
  // sheet; the document's style sheet (HairlineStyle) narrows it to one
  // device pixel at any pixel ratio. Its ends are cut square: a round end
  // would lengthen each dash by the width.
  if (LineWidth <= 0) {
    S += "class=\"hair\" stroke-width=\"1\" stroke-linecap=\"butt\" vector-effect=\"non-scaling-stroke\" "
         "shape-rendering=\"crispEdges\" ";
    return;
  }
  // Most objects of a document share their width: its text is kept.
  thread_local double Width = std::numeric_limits<double>::quiet_NaN();
  thread_local std::string WidthText;
  const double Wanted = std::max(0.1, LineWidth);
  if (!(Wanted == Width)) {
    WidthText = FormatGeneral(Wanted, 3);
    Width = Wanted;
  }
  S += "stroke-width=\"";
  S += WidthText;
  S += "\" ";
}

// Page references

TPDFSelection TPDFObject::GetPageAnnots(std::int32_t PageIndex) {
  TPDFSelection Numbers;
  for (auto& A : Annots) {
    TPDFSelection More = A->AnnotObject().GetPageAnnots(PageIndex);
    Numbers.insert(Numbers.end(), More.begin(), More.end());
  }
  return Numbers;
}

void TPDFObject::ShiftPages(std::int32_t Delta, std::int32_t AtPage) {
  // Page numbers come from the work area; an object outside one has none.
  if (!Canvas || Annots.empty()) return;
  const std::int64_t E = std::int64_t(Canvas->GetAbsolutePage(AtPage)) - 1;
  std::size_t i = 0;
  while (i < Annots.size()) {
    TAttachedAnnot& A = *Annots[i];
    const std::int64_t Target = A.AnnotTargetPage();
    if (A.AnnotKind() != 0 || Target == -1 || Target < E) {
      ++i;
    } else if (Delta < 0 && Target + Delta < E) {
      // The jump's page goes away with the removed page.
      Annots.erase(Annots.begin() + std::ptrdiff_t(i));
    } else {
      A.AnnotObject().ShiftPages(Delta, AtPage);
      ++i;
    }
  }
}

void TPDFObject::SwapPages(const TMultiSwap& Swaps) {
  for (auto& A : Annots) A->AnnotObject().SwapPages(Swaps);
}

// The record

std::string TPDFObject::SaveToString() {
  if (RecordNesting > 0 && (!Annots.empty() || Gradient))
    throw ERangeError("An attached annotation or gradient cannot carry annotations or a gradient");
  std::string S;
  TRecordWriter W(S);
  W.Byte(BoolsToByte({Locked, Deleted}));
  const std::uint8_t Free = FreeCoords();
  auto Coord = [&](std::int32_t V, std::uint8_t Bit) {
    if (Free & Bit)
      W.CoordLow16(V);
    else
      W.Coord(V);
  };
  Coord(Y1, hmY1);
  Coord(X1, hmX1);
  Coord(Y2, hmY2);
  Coord(X2, hmX2);
  if (DashPattern.size() > 255) throw ERangeError("More than 255 dash entries");
  W.Byte(std::int64_t(DashPattern.size()));
  for (std::uint8_t E : DashPattern) W.Byte(E);
  // The width keeps 1/65536 point, truncated, below 2^31.
  if (!(LineWidth >= 0.0 && LineWidth < 32768.0)) throw ERangeError("Line width out of range");
  W.DWord(std::int64_t(std::trunc(LineWidth * 65536.0)));
  if (Page < 0 || Page > 255) throw ERangeError("Page index out of range: " + std::to_string(Page));
  W.Byte(Page);
  W.Zeros(14);
  if (Annots.size() > 255) throw ERangeError("More than 255 attached annotations");
  W.Byte(std::int64_t(Annots.size()));
  {
    TNested Nested;
    for (auto& A : Annots) S += A->AnnotObject().SaveToString();
    W.Byte(Gradient ? 1 : 0);
    if (Gradient) S += Gradient->SaveToString();
  }
  return S;
}

std::string_view TPDFObject::LoadFromString(std::string_view S) {
  const bool Nested = RecordNesting > 0;
  TRecordReader R(S);
  const TFlags Flags = ByteToBools(R.Byte());
  Locked = Flags[0];
  Deleted = Flags[1];
  Y1 = R.Coord();
  X1 = R.Coord();
  Y2 = R.Coord();
  X2 = R.Coord();
  const std::uint8_t N = R.Byte();
  const std::string_view Dashes = R.Bytes(N);
  DashPattern.assign(Dashes.begin(), Dashes.end());
  const std::uint32_t Width = R.DWord();
  if (Width & 0x80000000u) throw EIntOverflow("Line width out of range");
  LineWidth = Width / 65536.0;
  Page = R.Byte();
  R.Skip(14);
  ClearAnnots();
  const std::uint8_t C = R.Byte();
  if (C > 0 && Nested) throw ERangeError("An attached record carries annotations");
  std::string_view Rest = R.Rest();
  if (C > 0) {
    if (!AnnotFactory) throw ERangeError("The record carries link annotations, which cannot be read");
    TNested Nesting;
    for (int i = 0; i < C; ++i) {
      std::unique_ptr<TAttachedAnnot> A = AnnotFactory();
      Rest = A->AnnotObject().LoadFromString(Rest);
      AddAnnot(std::move(A));
    }
  }
  TRecordReader G(Rest);
  const std::uint8_t HasGradient = G.Byte();
  if (HasGradient != 0 && Nested) throw ERangeError("An attached record carries a gradient");
  Rest = G.Rest();
  if (HasGradient == 1) {
    auto Grad = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    {
      TNested Nesting;
      Rest = Grad->LoadFromString(Rest);
    }
    SetGradient(std::move(Grad));
  } else {
    SetGradient(nullptr);
  }
  return Rest;
}

// Work area, gradient and annotations

void TPDFObject::SetCanvas(TOrnivelCanvas* C) {
  Canvas = C;
  if (Gradient) Gradient->SetCanvas(C);
}

void TPDFObject::SetAnnotsCanvas() {
  for (auto& A : Annots) A->AnnotObject().SetCanvas(Canvas);
}

void TPDFObject::SetID(std::int32_t Value) {
  ID = Value;
  if (Gradient) Gradient->SetID(Value);
}

void TPDFObject::AddAnnot(std::unique_ptr<TAttachedAnnot> Annot) {
  Annot->SetAttached(true);
  Annot->AnnotObject().SetCanvas(Canvas);
  Annots.push_back(std::move(Annot));
}

void TPDFObject::ClearAnnots() { Annots.clear(); }

void TPDFObject::SetGradient(std::unique_ptr<TPDFGradient> G) {
  Gradient = std::move(G);
  if (Gradient) {
    Gradient->SetCanvas(Canvas);
    Gradient->SetID(ID);
    Gradient->FitTo(*this);
  }
}

std::unique_ptr<TPDFGradient> TPDFObject::DetachGradient() { return std::move(Gradient); }

// Conversions

TPoint TPDFObject::ObjToScreenPos(const TOrnivelCanvas& Canvas, std::int32_t X, std::int32_t Y) {
  return {Checked32(ToScreen(X, Canvas.OffsetX, Canvas.ZoomX)), Checked32(ToScreen(Y, Canvas.OffsetY, Canvas.ZoomY))};
}

TRect TPDFObject::ObjToScreenRect(const TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                                  std::int32_t AY2) {
  const TPoint A = ObjToScreenPos(Canvas, AX1, AY1);
  const TPoint B = ObjToScreenPos(Canvas, AX2, AY2);
  return {A.X, A.Y, B.X, B.Y};
}

TPoint TPDFObject::ObjToPDFPos(const TOrnivelCanvas& Canvas, std::int32_t X, std::int32_t Y) {
  return {X, Checked32(std::int64_t(Canvas.PageHeight) - Y)};
}

TRect TPDFObject::ObjToPDFRect(const TOrnivelCanvas& Canvas, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2,
                               std::int32_t AY2) {
  return {AX1, Checked32(std::int64_t(Canvas.PageHeight) - AY1), AX2, Checked32(std::int64_t(Canvas.PageHeight) - AY2)};
}

std::string TPDFObject::ColorToPDF(TColor Colour) {
  // Each of the 256 channel values has one text; they are formatted once.
  static const std::array<std::string, 256> Channel = [] {
    std::array<std::string, 256> T;
    for (std::size_t i = 0; i < T.size(); ++i) T[i] = FormatGeneral(double(i) / 255.0, 3);
    return T;
  }();
  std::string S;
  S.reserve(20);
  S += Channel[RedOf(Colour)];
  S += ' ';
  S += Channel[GreenOf(Colour)];
  S += ' ';
  S += Channel[BlueOf(Colour)];
  return S;
}

std::string TPDFObject::ColorToSVG(TColor Colour) {
  std::string S;
  AppendColorSVG(S, Colour);
  return S;
}

void TPDFObject::AppendColorSVG(std::string& Out, TColor Colour) {
  static const char Hex[] = "0123456789ABCDEF";
  char S[7] = {'#'};
  std::size_t At = 1;
  for (std::uint8_t B : {RedOf(Colour), GreenOf(Colour), BlueOf(Colour)}) {
    S[At++] = Hex[B >> 4];
    S[At++] = Hex[B & 15];
  }
  Out.append(S, sizeof S);
}

}  // namespace ornivel
