/*
 * Implements the two-stop gradient: its two constructors, fitting points and radii to an owner's
 * box, the degeneracy test with its fallback fill, attribute copying, and its record. Degenerate
 * reads the points and RadiusPx that FitTo derives, so it means something only after FitTo. After
 * the base record, each stop gives an extend byte, the kind, the colour, three 24-bit big-endian
 * fields and 16 zero bytes, then 16 more zeros follow; LoadFromString reads the same layout.
 */
#include "gradient.h"

#include <cmath>
#include <limits>

#include "errors.h"
#include "flags.h"
#include "record.h"

namespace ornivel {

namespace {

// Registry factory: the tag constructor leaves kind 0, black colours and no extension, unlike the
// public constructor.
std::unique_ptr<TPDFObject> CreateWithBaseDefaults(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return std::make_unique<TPDFGradient>(TPDFGradient::TBaseDefaults{}, X1, Y1, X2, Y2);
}

// The negated test also rejects NaN; e.g. Origin 100 with Offset 3e9 throws instead of wrapping.
std::int32_t Fit(std::int32_t Origin, double Offset) {
  const double V = double(Origin) + Offset;
  if (!(V >= std::numeric_limits<std::int32_t>::min() && V <= std::numeric_limits<std::int32_t>::max()))
    throw ERangeError("Gradient point out of range");
  return std::int32_t(V);
}

// A stop value as its 24-bit field holds it: Trunc(Value * 65536 + Bias).
std::int64_t StopField(double Value, double Bias, const char* What) {
  // E.g. position 0.5: 0.5 * 65536 + 200000 = 232768, inside 0 ... 0xFFFFFF.
  const double V = std::trunc(Value * 65536.0 + Bias);
  if (!(V >= 0 && V <= 0xFFFFFF)) throw ERangeError(std::string("Gradient ") + What + " out of range");
  return std::int64_t(V);
}

// Shifts positions so that negative fractions down to about -3.05 still fit the unsigned field.
constexpr double PositionBias = 200000.0;

}  // namespace

const TPDFObjectClass TPDFGradient::ClassInfo{"TPDFGradient", &TPDFObject::ClassInfo, 7, &CreateWithBaseDefaults};

TPDFGradient::TPDFGradient(TBaseDefaults, std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFObject(AX1, AY1, AX2, AY2) {}

TPDFGradient::TPDFGradient(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFObject(AX1, AY1, AX2, AY2), Kind(gkAxial) {
  Start.Colour = RGB(0xFF, 0, 0);
  End.Colour = RGB(0xFF, 0xFF, 0);
  Start.Extend = true;
  End.Extend = true;
}

void TPDFGradient::FitTo(const TPDFObject& Owner) {
  // The difference is taken in 64 bits, so X2 - X1 cannot overflow. E.g. width 200, End.X 0.333:
  // ceil(66.6) = 67, so the end rounds outward while the start truncates.
  const double W = double(std::int64_t(Owner.X2) - Owner.X1);
  const double H = double(std::int64_t(Owner.Y2) - Owner.Y1);
  X1 = Fit(Owner.X1, std::trunc(W * Start.X));
  X2 = Fit(Owner.X1, std::ceil(W * End.X));
  Y1 = Fit(Owner.Y1, std::trunc(H * Start.Y));
  Y2 = Fit(Owner.Y1, std::ceil(H * End.Y));
  // Both radii scale with the width only.
  Start.RadiusPx = Fit(0, std::trunc(W * Start.Radius));
  End.RadiusPx = Fit(0, std::trunc(W * End.Radius));
}

bool TPDFGradient::Degenerate() const {
  const bool SamePoint = X1 == X2 && Y1 == Y2;
  if (Kind == gkAxial) return SamePoint;
  if (Kind == gkRadial)
    return (Start.RadiusPx == 0 && End.RadiusPx == 0) || (SamePoint && Start.RadiusPx == End.RadiusPx);
  return false;
}

std::optional<TColor> TPDFGradient::PlainFill() const {
  if (End.Extend) return End.Colour;
  if (Start.Extend) return Start.Colour;
  return std::nullopt;
}

void TPDFGradient::AssignAttributes(TPDFObject& Dest) const {
  auto* G = dynamic_cast<TPDFGradient*>(&Dest);
  if (!G) return;
  TPDFObject::AssignAttributes(Dest);
  G->Start = Start;
  G->End = End;
  G->Kind = Kind;
}

std::string TPDFGradient::SaveToString() {
  if (Kind < gkSolid || Kind > gkRadial) throw ERangeError("Gradient kind out of range");
  std::string S = TPDFObject::SaveToString();
  TRecordWriter W(S);
  for (const TGradientStop* Stop : {&Start, &End}) {
    // Only bit 0 carries Extend; the other seven are zero.
    W.Byte(BoolsToByte({Stop->Extend}));
    W.Byte(Kind);
    W.Colour(Stop->Colour);
    W.UInt24BE(StopField(Stop->Radius, 0, "radius"));
    W.UInt24BE(StopField(Stop->X, PositionBias, "position"));
    W.UInt24BE(StopField(Stop->Y, PositionBias, "position"));
    W.Zeros(16);
  }
  W.Zeros(16);
  return S;
}

std::string_view TPDFGradient::LoadFromString(std::string_view S) {
  TRecordReader R(TPDFObject::LoadFromString(S));
  for (TGradientStop* Stop : {&Start, &End}) {
    Stop->Extend = ByteToBools(R.Byte())[0];
    // Both stops carry the kind; the End stop's is the one kept.
    Kind = R.Byte();
    Stop->Colour = R.Colour();
    // Radius has no bias, so only 0 to just under 256 widths round-trip.
    Stop->Radius = R.UInt24BE() / 65536.0;
    Stop->X = (double(R.UInt24BE()) - PositionBias) / 65536.0;
    Stop->Y = (double(R.UInt24BE()) - PositionBias) / 65536.0;
    R.Skip(16);
  }
  // A kind the writers do not know would give a broken shading and SVG.
  if (Kind > gkRadial) throw ERangeError("Gradient kind out of range");
  R.Skip(16);
  return R.Rest();
}

}  // namespace ornivel
