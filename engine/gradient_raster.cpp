// The gradient rasteriser. Axial: the step rule of the gradient gives a list
// of strips, each over the earlier ones; the bitmap is then composed row by
// row, each pixel taking the colour of the last strip that covers it under
// the centre rule of the screen canvas. Radial: each pixel takes the colour
// of the circle that a PDF radial shading shows there.
#include "gradient_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "errors.h"
#include "gradient.h"
#include "ornivel_canvas.h"
#include "pixel_spans.h"

namespace ornivel {

namespace {

// Whole pixels of a real coordinate, cut toward zero or rounded up; a result
// outside 32 bits is a range error.
std::int32_t CheckedInt(double V) {
  if (!(V >= double(std::numeric_limits<std::int32_t>::min()) &&
        V < double(std::numeric_limits<std::int32_t>::max()) + 1.0))
    throw ERangeError();
  return std::int32_t(V);
}
std::int32_t Trunc(double V) { return CheckedInt(std::trunc(V)); }
std::int32_t Ceil(double V) { return CheckedInt(std::ceil(V)); }

constexpr TColor FourthByte(TColor C) { return C & 0xFF000000u; }

std::array<int, 3> Channels(TColor C) { return {RedOf(C), GreenOf(C), BlueOf(C)}; }

// C0's fourth byte with the three channels given.
TColor Compose(TColor C0, const std::array<int, 3>& Ch) {
  return FourthByte(C0) | RGB(std::uint8_t(Ch[0]), std::uint8_t(Ch[1]), std::uint8_t(Ch[2]));
}

// The fills of one gradient in the order they are painted, for the part
// Shown (inside the picture) of a Width by Height picture.
class TFills {
 public:
  TFills(std::int32_t Width, const TRect& Shown) : W(Width), Part(Shown) {}

  // A polygon through four corners (their coordinates swapped when
  // Mirrored). One that lies wholly beside the part changes no pixel and is
  // left out.
  void Polygon(TColor Colour, bool Mirrored, std::array<TPoint, 4> Points) {
    if (Mirrored)
      for (TPoint& P : Points) std::swap(P.X, P.Y);
    std::int64_t MinX = Points[0].X, MaxX = MinX, MinY = Points[0].Y, MaxY = MinY;
    for (const TPoint& P : Points) {
      MinX = std::min<std::int64_t>(MinX, P.X);
      MaxX = std::max<std::int64_t>(MaxX, P.X);
      MinY = std::min<std::int64_t>(MinY, P.Y);
      MaxY = std::max<std::int64_t>(MaxY, P.Y);
    }
    const std::int32_t Top = std::int32_t(std::max<std::int64_t>(MinY, Part.Top));
    const std::int32_t Bottom = std::int32_t(std::min<std::int64_t>(MaxY + 1, Part.Bottom));
    if (Top >= Bottom || MaxX <= Part.Left || MinX >= Part.Right) return;
    List.push_back({Colour, Top, Bottom, TPolygonEdges(Points)});
  }
  // The next fill covers the whole picture: no earlier one shows.
  void Covered() { List.clear(); }

  // Row by row into B (the part's size), pixels no fill covers in the key
  // colour.
  void Compose(TBitmap& B) const;

 private:
  struct TFill {
    TColor Colour;
    std::int32_t Top, Bottom;  // the rows it can reach
    TPolygonEdges Polygon;
  };
  std::int32_t W;
  TRect Part;
  std::vector<TFill> List;
};

// Fills in reverse order each take the pixels of the row no later fill has
// taken; Next[x] leads to the first free pixel at or after x.
void TFills::Compose(TBitmap& B) const {
  // Columns count from the part's left edge.
  const std::int32_t PW = Part.Width();
  std::vector<TColor> Row(static_cast<std::size_t>(PW));
  std::vector<std::int32_t> Next(std::size_t(PW) + 1);
  auto Free = [&](std::int32_t X) {
    while (Next[std::size_t(X)] != X) {
      Next[std::size_t(X)] = Next[std::size_t(Next[std::size_t(X)])];
      X = Next[std::size_t(X)];
    }
    return X;
  };
  for (std::int32_t Y = Part.Top; Y < Part.Bottom; ++Y) {
    std::fill(Row.begin(), Row.end(), GradientKeyColour);
    for (std::int32_t X = 0; X <= PW; ++X) Next[std::size_t(X)] = X;
    std::int32_t Left = PW;
    const double YC = Y + 0.5;
    struct TSeen {
      TPolygonEdge Edge{0, 0, 0, 0, 0, 0};  // crosses no row
      double Crossing = 0;
    } Seen[4];
    // Each run of free pixels taken leads on to the pixel after it.
    auto Take = [&](double XA, double XB, TColor Colour) {
      const TPixelSpan Whole = CentreSpan(XA, XB, W);
      const TPixelSpan S{std::clamp(Whole.First, Part.Left, Part.Right) - Part.Left,
                         std::clamp(Whole.End, Part.Left, Part.Right) - Part.Left};
      if (S.Empty()) return;
      for (std::int32_t X = Free(S.First); X < S.End; X = Free(X)) {
        std::int32_t RunEnd = X + 1;
        while (RunEnd < S.End && Next[std::size_t(RunEnd)] == RunEnd) ++RunEnd;
        std::fill(Row.begin() + X, Row.begin() + RunEnd, Colour);
        std::fill(Next.begin() + X, Next.begin() + RunEnd, RunEnd);
        Left -= RunEnd - X;
        X = RunEnd;
      }
    };
    for (std::size_t i = List.size(); i-- > 0 && Left > 0;) {
      const TFill& F = List[i];
      if (Y < F.Top || Y >= F.Bottom) continue;
      // The strips share their end line: its crossing is worked out once
      // a row.
      double Crossings[4];  // the strips have four corners
      std::size_t N = 0;
      const auto& Edges = F.Polygon.List();
      for (std::size_t k = 0; k < Edges.size(); ++k) {
        const TPolygonEdge& E = Edges[k];
        if (!E.Crosses(YC)) continue;
        if (!(E == Seen[k].Edge)) Seen[k] = {E, E.CrossingAt(YC)};
        Crossings[N++] = Seen[k].Crossing;
      }
      SortCrossings(Crossings, N);
      for (std::size_t k = 0; k + 1 < N; k += 2) Take(Crossings[k], Crossings[k + 1], F.Colour);
    }
    B.SetRow(Y - Part.Top, Row);
  }
}

struct TAxis {
  std::int32_t X1, Y1, X2, Y2, W, H;
  TColor C0, C1;
  bool E0, E1;
  // The part's columns and rows (rows and columns when steep).
  std::int32_t PartFrom, PartTo, CrossFrom, CrossTo;
};

// One polygon per pixel column of the main axis, each reaching to the end
// line, so that strip i keeps colour i once the next one has painted over
// the rest; the ends are extended by one polygon each. Only the strips that
// show in the part are made: the start lines move on by at least a pixel a
// strip, so a strip whose start line lies before the part on all its rows
// hides every earlier one there (they all reach the same end line), and one
// whose start line lies beyond it shows there no more than any later one.
// Two pixels to spare keep both tests clear of the rounding of crossings.
void RenderAxial(TFills& F, TAxis A) {
  std::int64_t dx = std::int64_t(A.X2) - A.X1, dy = std::int64_t(A.Y2) - A.Y1;
  const bool Steep = std::llabs(dy) > std::llabs(dx);
  if (Steep) {
    std::swap(A.W, A.H);
    std::swap(dx, dy);
    std::swap(A.X1, A.Y1);
    std::swap(A.X2, A.Y2);
  }
  if (dx < 0) {
    std::swap(A.X1, A.X2);
    std::swap(A.Y1, A.Y2);
    std::swap(A.C0, A.C1);
    std::swap(A.E0, A.E1);
    dx = -dx;
    dy = -dy;
  }
  const double m = double(dy) / double(dx);
  const double H = A.H;
  const std::int32_t xt2 = Ceil(A.X2 + m * A.Y2), xb2 = Ceil(A.X2 + m * (A.Y2 - H));
  const auto C0 = Channels(A.C0), C1 = Channels(A.C1);
  // Where strip i starts at the top and at the bottom.
  const auto StartLine = [&](std::int64_t i) {
    const double y = A.Y1 + double(i) * m;
    return std::pair{Trunc(A.X1 + double(i) + m * y), Trunc(A.X1 + double(i) + m * (y - H))};
  };
  // Where the start line crosses the part's first and last rows.
  const auto OnPart = [&](std::int32_t xt, std::int32_t xb) {
    const double At0 = xt + (double(xb) - xt) * (A.CrossFrom / H), At1 = xt + (double(xb) - xt) * (A.CrossTo / H);
    return std::pair{std::min(At0, At1), std::max(At0, At1)};
  };
  const auto Before = [&](std::int64_t i) {
    const auto [xt, xb] = StartLine(i);
    return OnPart(xt, xb).second <= A.PartFrom - 2.0;
  };
  // The last strip that starts wholly before the part, found by halving.
  std::int64_t First = 0;
  if (dx > 0 && Before(0)) {
    std::int64_t Last = dx - 1;
    while (First < Last) {
      const std::int64_t Mid = First + (Last - First + 1) / 2;
      if (Before(Mid))
        First = Mid;
      else
        Last = Mid - 1;
    }
  }
  for (std::int64_t i = First; i < dx; ++i) {
    const auto [xt, xb] = StartLine(i);
    if (OnPart(xt, xb).first >= A.PartTo + 2.0) break;
    std::array<int, 3> Ch;
    for (int k = 0; k < 3; ++k)
      Ch[k] = Trunc(double(i) / double(dx) * C1[k] + double(dx - i) / double(dx) * C0[k]);
    // A strip reaching across the whole bitmap hides every earlier one.
    if (std::max(xt, xb) <= 0 && std::min(xt2, xb2) >= A.W) F.Covered();
    F.Polygon(Compose(A.C0, Ch), Steep, {TPoint{xb, A.H}, {xt, 0}, {xt2, 0}, {xb2, A.H}});
  }
  if (A.E1) {
    const std::int32_t xr = std::max({A.W, xt2, xb2});
    F.Polygon(A.C1, Steep, {TPoint{xb2, A.H}, {xt2, 0}, {xr, 0}, {xr, A.H}});
  }
  if (A.E0) {
    const std::int32_t xt1 = Ceil(A.X1 + m * A.Y1), xb1 = Ceil(A.X1 + m * (A.Y1 - H));
    const std::int32_t xl = std::min({0, xt1, xb1});
    F.Polygon(A.C0, Steep, {TPoint{xb1, A.H}, {xt1, 0}, {xl, 0}, {xl, A.H}});
  }
}

struct TCircles {
  double X1, Y1;  // from the part's top-left pixel
  std::int32_t W, H;  // the part's size
  double dx, dy, r0, r1;
  TColor C0, C1;
  bool E0, E1;
};

// Radial, as a PDF radial shading paints it: the circles of the gradient
// run from the start circle (t = 0) to the end circle (t = 1), beyond them
// where the ends are extended, and each pixel takes the colour of the
// largest t whose circle (of a radius not below 0) passes through the
// pixel's centre; a pixel no circle reaches stays in the key colour. The
// colour of a t between the ends is formed channel by channel as the
// axial strips' are.
class TRadialRule {
 public:
  explicit TRadialRule(const TCircles& D)
      : D(D),
        dr(D.r1 - D.r0),
        a(D.dx * D.dx + D.dy * D.dy - dr * dr),
        Linear(std::fabs(a) <= 1e-9 * (D.dx * D.dx + D.dy * D.dy + dr * dr)),
        r0dr(D.r0 * dr),
        r0r0(D.r0 * D.r0),
        Ch0(Channels(D.C0)),
        Steps{double(RedOf(D.C1) - Ch0[0]), double(GreenOf(D.C1) - Ch0[1]), double(BlueOf(D.C1) - Ch0[2])} {}

  // Row Y into Row (W pixels); ColB and ColC hold each column's share of b
  // and c (qx dx and qx^2), for an even number of columns at least W; Ts
  // has room for as many.
  void PaintRow(std::int32_t Y, const double* ColB, const double* ColC, double* Ts, TColor* Row) const;

 private:
  // Into Ts, for the columns of the row whose shares of b and c are RowB
  // and RowC: the t that colours each pixel, NaN where there is none.
  void RowRoots(double RowB, double RowC, const double* ColB, const double* ColC, double* Ts) const;
  bool Takes(double t) const { return D.r0 + t * dr >= 0 && (t >= 0 || D.E0) && (t <= 1 || D.E1); }
  TColor ColourAt(double t) const {
    if (t <= 0) return D.C0;
    if (t >= 1) return D.C1;
    return FourthByte(D.C0) | RGB(std::uint8_t(Ch0[0] + std::int32_t(t * Steps[0])),
                                  std::uint8_t(Ch0[1] + std::int32_t(t * Steps[1])),
                                  std::uint8_t(Ch0[2] + std::int32_t(t * Steps[2])));
  }

  const TCircles& D;
  // The circle of t has its centre at (X1, Y1) + t (dx, dy) and the radius
  // r0 + t dr; a point q from (X1, Y1) lies on it where
  // a t^2 - 2 b t + c = 0, with b = q.(dx, dy) + r0 dr and c = q^2 - r0^2.
  const double dr, a;
  const bool Linear;
  const double r0dr, r0r0;
  const std::array<int, 3> Ch0;
  const std::array<double, 3> Steps;  // the end colour's channels less the start's
};

void TRadialRule::PaintRow(std::int32_t Y, const double* ColB, const double* ColC, double* Ts, TColor* Row) const {
  const double qy = Y + 0.5 - D.Y1;
  const double RowB = qy * D.dy, RowC = qy * qy;
  if (Linear) {
    for (std::int32_t X = 0; X < D.W; ++X) {
      const double b = ColB[X] + RowB + r0dr, c = ColC[X] + RowC - r0r0;
      TColor Colour = GradientKeyColour;  // no circle passes through the pixel
      if (b != 0 && Takes(c / (2 * b))) Colour = ColourAt(c / (2 * b));
      Row[X] = Colour;
    }
    return;
  }
  RowRoots(RowB, RowC, ColB, ColC, Ts);
  for (std::int32_t X = 0; X < D.W; ++X) Row[X] = std::isnan(Ts[X]) ? GradientKeyColour : ColourAt(Ts[X]);
}

// The larger root first: with a above 0 it is the one with + Root. Two
// columns at a time where the processor has double lanes: their square
// roots and quotients are rounded as the single ones are, so every t is
// the same.
void TRadialRule::RowRoots(double RowB, double RowC, const double* ColB, const double* ColC, double* Ts) const {
#if defined(__SSE2__)
  const __m128d A = _mm_set1_pd(a), RB = _mm_set1_pd(RowB), RC = _mm_set1_pd(RowC);
  const __m128d R0DR = _mm_set1_pd(r0dr), R0R0 = _mm_set1_pd(r0r0), R0 = _mm_set1_pd(D.r0), DR = _mm_set1_pd(dr);
  const __m128d Zero = _mm_setzero_pd(), One = _mm_set1_pd(1), None = _mm_set1_pd(std::nan(""));
  const __m128d All = _mm_castsi128_pd(_mm_set1_epi32(-1));
  // b - Root is b + (-Root): flipping the root's sign picks the root.
  const __m128d Sign = a > 0 ? Zero : _mm_set1_pd(-0.0);
  const auto Takes2 = [&](__m128d t) {
    const __m128d Radius = _mm_cmpge_pd(_mm_add_pd(R0, _mm_mul_pd(t, DR)), Zero);
    const __m128d Start = D.E0 ? All : _mm_cmpge_pd(t, Zero), End = D.E1 ? All : _mm_cmple_pd(t, One);
    return _mm_and_pd(Radius, _mm_and_pd(Start, End));
  };
  for (std::int32_t X = 0; X < D.W; X += 2) {
    const __m128d b = _mm_add_pd(_mm_add_pd(_mm_loadu_pd(ColB + X), RB), R0DR);
    const __m128d c = _mm_sub_pd(_mm_add_pd(_mm_loadu_pd(ColC + X), RC), R0R0);
    // A negative discriminant gives a root (and t) that is NaN, which no
    // circle takes.
    const __m128d Root = _mm_xor_pd(_mm_sqrt_pd(_mm_sub_pd(_mm_mul_pd(b, b), _mm_mul_pd(A, c))), Sign);
    const __m128d Hi = _mm_div_pd(_mm_add_pd(b, Root), A);
    const __m128d TakeHi = Takes2(Hi);
    __m128d t = Hi;
    if (_mm_movemask_pd(TakeHi) != 3) {
      const __m128d Lo = _mm_div_pd(_mm_sub_pd(b, Root), A);
      const __m128d TakeLo = _mm_andnot_pd(TakeHi, Takes2(Lo));
      t = _mm_or_pd(_mm_or_pd(_mm_and_pd(TakeHi, Hi), _mm_and_pd(TakeLo, Lo)),
                    _mm_andnot_pd(_mm_or_pd(TakeHi, TakeLo), None));
    }
    _mm_storeu_pd(Ts + X, t);
  }
#else
  for (std::int32_t X = 0; X < D.W; ++X) {
    const double b = ColB[X] + RowB + r0dr, c = ColC[X] + RowC - r0r0;
    double t = std::nan("");
    if (const double Disc = b * b - a * c; Disc >= 0) {
      const double Root = std::sqrt(Disc);
      const double Hi = (a > 0 ? b + Root : b - Root) / a;
      if (Takes(Hi)) {
        t = Hi;
      } else if (const double Lo = (a > 0 ? b - Root : b + Root) / a; Takes(Lo)) {
        t = Lo;
      }
    }
    Ts[X] = t;
  }
#endif
}

void RenderRadial(TBitmap& B, const TCircles& D) {
  const TRadialRule Rule(D);
  // An even number of columns, the last one beyond the bitmap when W is odd.
  const std::size_t Columns = (std::size_t(D.W) + 1) / 2 * 2;
  std::vector<double> ColB(Columns), ColC(Columns), Ts(Columns);
  for (std::size_t X = 0; X < Columns; ++X) {
    const double qx = double(X) + 0.5 - D.X1;
    ColB[X] = qx * D.dx;
    ColC[X] = qx * qx;
  }
  std::vector<TColor> Row(static_cast<std::size_t>(D.W));
  for (std::int32_t Y = 0; Y < D.H; ++Y) {
    Rule.PaintRow(Y, ColB.data(), ColC.data(), Ts.data(), Row.data());
    B.SetRow(Y, Row);
  }
}
}  // namespace

std::unique_ptr<TBitmap> RenderGradientBitmap(const TCanvas& Maker, const TGradientPicture& P) {
  const std::int32_t W = std::max(P.Width, 0), H = std::max(P.Height, 0);
  const double r0 = Trunc(W * P.StartRadius), r1 = Trunc(W * P.EndRadius);
  TRect Part{std::clamp(P.Shown.Left, 0, W), std::clamp(P.Shown.Top, 0, H), std::clamp(P.Shown.Right, 0, W),
             std::clamp(P.Shown.Bottom, 0, H)};
  if (Part.Right < Part.Left || Part.Bottom < Part.Top) Part = {};
  std::unique_ptr<TBitmap> B = Maker.CreateBitmap(Part.Width(), Part.Height());
  if (Part.Width() == 0 || Part.Height() == 0) return B;

  B->TransparentColor = GradientKeyColour;
  B->Transparent = true;
  TFills F(W, Part);
  // With no axis the bitmap stays wholly transparent.
  if (P.X1 != P.X2 || P.Y1 != P.Y2) {
    switch (P.Kind) {
      case gkSolid:
        F.Polygon(P.StartColour, false, {TPoint{0, 0}, {W, 0}, {W, H}, {0, H}});
        break;
      case gkAxial: {
        const bool Steep = std::llabs(std::int64_t(P.Y2) - P.Y1) > std::llabs(std::int64_t(P.X2) - P.X1);
        RenderAxial(F, TAxis{P.X1, P.Y1, P.X2, P.Y2, W, H, P.StartColour, P.EndColour, P.StartExtend, P.EndExtend,
                             Steep ? Part.Top : Part.Left, Steep ? Part.Bottom : Part.Right,
                             Steep ? Part.Left : Part.Top, Steep ? Part.Right : Part.Bottom});
        break;
      }
      case gkRadial:
        RenderRadial(*B, TCircles{double(std::int64_t(P.X1) - Part.Left), double(std::int64_t(P.Y1) - Part.Top),
                                  Part.Width(), Part.Height(), double(std::int64_t(P.X2) - P.X1),
                                  double(std::int64_t(P.Y2) - P.Y1), r0, r1, P.StartColour, P.EndColour,
                                  P.StartExtend, P.EndExtend});
        return B;
      default:
        break;  // gkNone and unknown kinds stay wholly transparent
    }
  }
  F.Compose(*B);
  return B;
}

std::unique_ptr<TBitmap> RenderGradientBitmap(const TCanvas& Maker, std::int32_t Kind, std::int32_t X1,
                                              std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                              std::int32_t Width, std::int32_t Height, double StartRadius,
                                              double EndRadius, TColor StartColour, TColor EndColour,
                                              bool StartExtend, bool EndExtend) {
  return RenderGradientBitmap(Maker, TGradientPicture{Kind, X1, Y1, X2, Y2, Width, Height, StartRadius, EndRadius,
                                                      StartColour, EndColour, StartExtend, EndExtend});
}

TGradientPicture DefinedPicture(const TPDFGradient& G, TGradientPicture P) {
  if (!G.Degenerate()) return P;
  const std::optional<TColor> Plain = G.PlainFill();
  P.Kind = Plain ? gkSolid : gkNone;
  P.StartColour = P.EndColour = Plain.value_or(clBlack);
  // The solid kind paints only where the points give an axis.
  P.X1 = P.Y1 = 0;
  P.X2 = P.Y2 = 1;
  return P;
}

TGradientPicture ObjectGradientPicture(TOrnivelCanvas& Canvas, const TPDFObject& Obj) {
  if (!Obj.Gradient) throw std::logic_error("The object has no gradient to render");
  if (!Canvas.SecondCanvas) throw std::logic_error("The work area has no canvas to draw on");
  const TPDFGradient& G = *Obj.Gradient;
  // Screen distances from the object's corner, as the screen conversion
  // rounds them; the end point and the size take one pixel more.
  const TPoint O = TPDFObject::ObjToScreenPos(Canvas, 0, 0);
  auto Across = [&](std::int64_t DX, std::int64_t DY, std::int32_t Extra) {
    const TPoint P = TPDFObject::ObjToScreenPos(Canvas, Checked32(DX), Checked32(DY));
    return TPoint{Checked32(std::int64_t(P.X) - O.X + Extra), Checked32(std::int64_t(P.Y) - O.Y + Extra)};
  };
  const TPoint Start = Across(std::int64_t(G.X1) - Obj.X1, std::int64_t(G.Y1) - Obj.Y1, 0);
  const TPoint End = Across(std::int64_t(G.X2) - Obj.X1, std::int64_t(G.Y2) - Obj.Y1, 1);
  const TPoint Size = Across(std::int64_t(Obj.X2) - Obj.X1, std::int64_t(Obj.Y2) - Obj.Y1, 1);
  return DefinedPicture(G, TGradientPicture{G.Kind, Start.X, Start.Y, End.X, End.Y, Size.X, Size.Y, G.Start.Radius,
                                            G.End.Radius, G.Start.Colour, G.End.Colour, G.Start.Extend,
                                            G.End.Extend});
}

TRect ShownPart(const TGradientPicture& P, TPoint At, const TCanvas& Surface) {
  const std::int64_t W = std::max(P.Width, 0), H = std::max(P.Height, 0);
  const auto Within = [](std::int64_t V, std::int64_t Limit) { return std::int32_t(std::clamp<std::int64_t>(V, 0, Limit)); };
  const TRect Part{Within(-std::int64_t(At.X), W), Within(-std::int64_t(At.Y), H),
                   Within(std::int64_t(Surface.Width()) - At.X, W), Within(std::int64_t(Surface.Height()) - At.Y, H)};
  // A picture no larger than the surface (as one wholly on it) is rendered
  // whole: kept, it serves wherever the box moves.
  if (W * H <= std::int64_t(std::max(Surface.Width(), 0)) * std::max(Surface.Height(), 0)) return WholePicture;
  return Part;
}

std::unique_ptr<TBitmap> RenderObjectGradient(TOrnivelCanvas& Canvas, const TPDFObject& Obj) {
  const TGradientPicture P = ObjectGradientPicture(Canvas, Obj);
  return RenderGradientBitmap(*Canvas.SecondCanvas, P);
}

}  // namespace ornivel
