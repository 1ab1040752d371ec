#include "rectangle.h"

#include <algorithm>

#include "errors.h"
#include "flags.h"
#include "gradient.h"
#include "gradient_bitmaps.h"
#include "ornivel_canvas.h"
#include "record.h"
#include "text_append.h"

namespace ornivel {

namespace {

constexpr std::int32_t ShadowBias = 128;

}  // namespace

const TPDFObjectClass TPDFRectangle::ClassInfo{"TPDFRectangle", &TPDFNormalised::ClassInfo, 1,
                                               &CreateInstance<TPDFRectangle>};

TPDFRectangle::TPDFRectangle(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFNormalised(AX1, AY1, AX2, AY2) {
  HelpContext = 1504;
}

void TPDFRectangle::SetShadowOffset(std::int64_t DX, std::int64_t DY) {
  ShadowX = std::int32_t(std::clamp<std::int64_t>(DX, MinShadowOffset, MaxShadowOffset));
  ShadowY = std::int32_t(std::clamp<std::int64_t>(DY, MinShadowOffset, MaxShadowOffset));
}

void TPDFRectangle::Draw(TOrnivelCanvas& Canvas) {
  TCanvas& C = ScreenOf(Canvas);
  const TRect R = ObjToScreenRect(Canvas, X1, Y1, X2, Y2);
  if (Shadow) {
    C.Pen.Style = TPenStyle::psSolid;
    C.Pen.Color = ShadowColour;
    C.Brush = TBrush{ShadowColour, TBrushStyle::bsSolid};
    const std::int32_t SX1 = Checked32(std::int64_t(X1) + ShadowX), SY1 = Checked32(std::int64_t(Y1) + ShadowY);
    const std::int32_t SX2 = Checked32(std::int64_t(X2) + ShadowX), SY2 = Checked32(std::int64_t(Y2) + ShadowY);
    if (Filled)
      C.FillRect(ObjToScreenRect(Canvas, SX1, SY1, Checked32(std::int64_t(SX2) + 1), Checked32(std::int64_t(SY2) + 1)));
    else
      C.FrameRect(ObjToScreenRect(Canvas, SX1, SY1, SX2, SY2));
  }
  C.Pen = TPen{LineColour, ScreenPenWidth(Canvas), TPenStyle::psSolid, TPenMode::pmCopy};
  C.Brush = TBrush{FillColour, TBrushStyle::bsSolid};
  if (Filled) {
    if (!Gradient) {
      C.FillRect(R);
    } else {
      Gradient->FitTo(*this);
      // Only the part on the surface is rendered: a box far larger than
      // the surface, as a small page at its zoom gives, would need a
      // bitmap of its whole size.
      TGradientPicture Picture = ObjectGradientPicture(Canvas, *this);
      Picture.Shown = ShownPart(Picture, {R.Left, R.Top}, C);
      C.Draw(R.Left + Picture.Shown.Left, R.Top + Picture.Shown.Top,
             ScreenGradientBitmaps().Bitmap(*Canvas.SecondCanvas, Picture));
    }
  }
  if (Outline) {
    // Each edge starts its dash pattern afresh.
    DrawDashedLine(Canvas, {R.Left, R.Top, R.Right, R.Top}, DashPattern);
    DrawDashedLine(Canvas, {R.Left, R.Bottom, R.Left, R.Top}, DashPattern);
    DrawDashedLine(Canvas, {R.Right, R.Bottom, R.Left, R.Bottom}, DashPattern);
    DrawDashedLine(Canvas, {R.Right, R.Top, R.Right, R.Bottom}, DashPattern);
  }
}

bool TPDFRectangle::Shaded() const { return Filled && Gradient && !Gradient->Degenerate(); }

std::optional<TColor> TPDFRectangle::PlainFill() const {
  if (!Filled || Shaded()) return std::nullopt;
  return Gradient ? Gradient->PlainFill() : FillColour;
}

std::string TPDFRectangle::GetPDFRect(TOrnivelCanvas& Canvas) {
  const TRect P = ObjToPDFRect(Canvas, X1, Y1, X2, Y2);
  std::string S;
  Put(S, P.Left, " ", P.Bottom, " ", std::int64_t(P.Right) - P.Left, " ", std::int64_t(P.Top) - P.Bottom, " re");
  return S;
}

std::string TPDFRectangle::GetPDF(TOrnivelCanvas& Canvas) {
  const TRect P = ObjToPDFRect(Canvas, X1, Y1, X2, Y2);
  // A dashed outline starts its pattern at the top left corner and runs
  // rightwards, as the SVG's rectangle does ("re" would start it at the
  // bottom left): the box as four lines from there. Left, Bottom, Right and
  // Top are PDF page coordinates.
  const auto BoxPath = [this](std::int64_t Left, std::int64_t Bottom, std::int64_t Right, std::int64_t Top) {
    std::string B;
    if (DashPattern.empty())
      Put(B, Left, " ", Bottom, " ", Right - Left, " ", Top - Bottom, " re");
    else
      Put(B, Left, " ", Top, " m ", Right, " ", Top, " l ", Right, " ", Bottom, " l ", Left, " ", Bottom, " l h");
    return B;
  };
  const std::string Path = DashPattern.empty() ? GetPDFRect(Canvas) : BoxPath(P.Left, P.Bottom, P.Right, P.Top);
  std::string S = Canvas.EndText();
  S.reserve(3 * Path.size() + 96);
  // The box's own line style, for the shadow's outline too: not whatever
  // the object before left in the page state.
  AppendPDFLineStyle(S);
  if (Shadow) {
    Canvas.AppendGraphicsState(S, Filled ? "rg" : "RG", ColorToPDF(ShadowColour));
    Put(S, BoxPath(std::int64_t(P.Left) + ShadowX, std::int64_t(P.Bottom) - ShadowY, std::int64_t(P.Right) + ShadowX,
                   std::int64_t(P.Top) - ShadowY),
        Filled ? " F\n" : " S\n");
  }
  if (Outline) Canvas.AppendGraphicsState(S, "RG", ColorToPDF(LineColour));
  const std::optional<TColor> Plain = PlainFill();
  if (Plain) Canvas.AppendGraphicsState(S, "rg", ColorToPDF(*Plain));
  if (Shaded()) {
    // The shading painted inside the box, in a saved graphics state.
    // Poppler's smoothed clip reaches an eighth of a pixel past the right
    // edge of a rectangle, and past the bottom edge of any other shape:
    // the box is clipped as both, the second time with a corner halfway
    // down its right edge, which keeps the shading to the box in Poppler
    // too and is the same box to every reader.
    const std::int64_t Middle = std::int64_t(P.Bottom) + (std::int64_t(P.Top) - P.Bottom) / 2;
    Put(S, "q ", Path, " W n ", P.Left, " ", P.Top, " m ", P.Right, " ", P.Top, " l ", P.Right, " ", Middle, " l ",
        P.Right, " ", P.Bottom, " l ", P.Left, " ", P.Bottom, " l h W n /Shading", Gradient->ShadingNum, " sh Q");
    if (Outline)
      Put(S, " ", Path, " S\n");
    else
      S += "\n";
  } else {
    Put(S, Path, Outline ? (Plain ? " B\n" : " S\n") : (Plain ? " F\n" : " n\n"));
  }
  return S;
}

std::string TPDFRectangle::GetSVG(TOrnivelCanvas& Canvas) {
  std::string S;
  AppendSVG(Canvas, S);
  return S;
}

void TPDFRectangle::AppendSVG(TOrnivelCanvas&, std::string& S) {
  // A stroke or fill attribute: the colour when painted, else "none".
  const auto Paint = [&](const char* Attribute, bool Painted, TColor Colour) {
    Put(S, Attribute, "=\"");
    if (Painted)
      AppendColorSVG(S, Colour);
    else
      S += "none";
    S += "\" ";
  };
  // The dashes of an outline of width 0 around the box at (X, Y), or empty
  // (SVGHairDashes); such an outline is drawn as a path of its own after a
  // box without stroke.
  const auto HairDashes = [&](std::int64_t X, std::int64_t Y) {
    const double Left = double(X), Top = double(Y);
    const double Right = Left + double(std::int64_t(X2) - X1), Bottom = Top + double(std::int64_t(Y2) - Y1);
    return SVGHairDashes({{Left, Top}, {Right, Top}, {Right, Bottom}, {Left, Bottom}}, true);
  };
  // The box at (X, Y) after its stroke and fill attributes: the line style,
  // its place and size, then the path of its dashes in the colour Stroke.
  const auto Box = [&](std::int64_t X, std::int64_t Y, const std::string& Dashes, TColor Stroke) {
    if (Dashes.empty()) AppendSVGLineStyle(S);
    Put(S, "x=\"", X, "\" y=\"", Y, "\" width=\"", std::int64_t(X2) - X1, "\" height=\"", std::int64_t(Y2) - Y1,
        "\"/>\n");
    if (Dashes.empty()) return;
    S += "<path ";
    Paint("stroke", true, Stroke);
    S += "fill=\"none\" ";
    AppendSVGLineStyle(S, false);
    Put(S, "d=\"", Dashes, "\"/>\n");
  };
  if (Shadow) {
    // As in PDF: a filled box's shadow is filled only, an unfilled box's
    // stroked only, in the box's own line style.
    const std::int64_t SX = std::int64_t(X1) + ShadowX, SY = std::int64_t(Y1) + ShadowY;
    const std::string Dashes = Filled ? std::string() : HairDashes(SX, SY);
    S += "<rect ";
    Paint("stroke", !Filled && Dashes.empty(), ShadowColour);
    Paint("fill", Filled, ShadowColour);
    Box(SX, SY, Dashes, ShadowColour);
  }
  // An attached gradient fills the SVG's box whether or not it is filled.
  const bool GradientFill = Gradient && !Gradient->Degenerate();
  const std::string UnderFill = GradientFill ? Gradient->SVGUnderFill() : std::string();
  if (!UnderFill.empty())
    Put(S, "<rect stroke=\"none\" fill=\"", UnderFill, "\" x=\"", X1, "\" y=\"", Y1, "\" width=\"",
        std::int64_t(X2) - X1, "\" height=\"", std::int64_t(Y2) - Y1, "\"/>\n");
  const std::string Dashes = Outline ? HairDashes(X1, Y1) : std::string();
  S += "<rect ";
  Paint("stroke", Outline && Dashes.empty(), LineColour);
  if (GradientFill) {
    Put(S, "fill=\"url(#Grad", Gradient->ID, ")\" ");
  } else {
    const std::optional<TColor> Plain = Gradient ? Gradient->PlainFill() : PlainFill();
    Paint("fill", Plain.has_value(), Plain.value_or(FillColour));
  }
  Box(X1, Y1, Dashes, LineColour);
}

void TPDFRectangle::AssignAttributes(TPDFObject& Dest) const {
  auto* R = dynamic_cast<TPDFRectangle*>(&Dest);
  if (!R) return;
  TPDFNormalised::AssignAttributes(Dest);
  R->Outline = Outline;
  R->Filled = Filled;
  R->Shadow = Shadow;
  R->LineColour = LineColour;
  R->FillColour = FillColour;
  R->ShadowColour = ShadowColour;
  R->ShadowX = ShadowX;
  R->ShadowY = ShadowY;
}

std::string TPDFRectangle::SaveToString() {
  std::string S = TPDFNormalised::SaveToString();
  TRecordWriter W(S);
  W.Byte(BoolsToByte({Outline, Filled, Shadow}));
  W.Colour(LineColour);
  W.Colour(FillColour);
  W.Colour(ShadowColour);
  // One byte each: Byte refuses an offset outside MinShadowOffset ... MaxShadowOffset.
  W.Byte(std::int64_t(ShadowX) + ShadowBias);
  W.Byte(std::int64_t(ShadowY) + ShadowBias);
  W.Zeros(14);
  return S;
}

std::string_view TPDFRectangle::LoadFromString(std::string_view S) {
  TRecordReader R(TPDFNormalised::LoadFromString(S));
  const TFlags Flags = ByteToBools(R.Byte());
  Outline = Flags[0];
  Filled = Flags[1];
  Shadow = Flags[2];
  LineColour = R.Colour();
  FillColour = R.Colour();
  ShadowColour = R.Colour();
  ShadowX = std::int32_t(R.Byte()) - ShadowBias;
  ShadowY = std::int32_t(R.Byte()) - ShadowBias;
  R.Skip(14);
  return R.Rest();
}

}  // namespace ornivel
