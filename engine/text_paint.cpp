// The text box on screen: characters at the standard fonts' advance widths,
// bullet, block-out, alignment, tabs and the link areas of the markup's links.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "annotation.h"
#include "errors.h"
#include "markup_context.h"
#include "ornivel_canvas.h"
#include "record.h"
#include "text.h"

namespace ornivel {

namespace {

std::int32_t Checked(double V) {
  if (!(V >= std::numeric_limits<std::int32_t>::min() && V <= std::numeric_limits<std::int32_t>::max()))
    throw EIntOverflow("Text position out of range");
  return std::int32_t(V);
}
std::int32_t Trunc(double V) { return Checked(std::trunc(V)); }
std::int32_t Ceil(double V) { return Checked(std::ceil(V)); }

// A page coordinate of a link area, kept within what the record holds.
std::int32_t AreaCoord(double V) {
  if (std::isnan(V)) return 0;
  return ClampRecordCoord(std::int64_t(std::clamp(V, -1e9, 1e9)));
}

// A link being painted: what it jumps to and where its area on the current
// line starts (pixels from the box's left edge; page points from the top).
struct TLinkRun {
  bool InLink = false;
  std::uint8_t Kind = 0;
  std::int32_t Target = 0;  // kept from the last page jump of the paint
  std::string Destination;
  double Start = 0;
  double Top = 0;
};

// Appends the bytes of plain values to a key.
template <typename... T>
void AddToKey(std::string& Key, const T&... Values) {
  (Key.append(reinterpret_cast<const char*>(&Values), sizeof(Values)), ...);
}

// Leaves a kept drawing that a failure cut short without keeping it.
struct TKeptGuard {
  TCanvas& C;
  bool Done = false;
  ~TKeptGuard() {
    if (!Done) C.EndKept(false);
  }
};

}  // namespace

void TPDFText::Draw(TOrnivelCanvas& Target) {
  if (!Target.SecondCanvas) throw std::logic_error("The work area has no canvas to draw on");
  TCanvas& C = *Target.SecondCanvas;
  const double zx = Target.ZoomX / 1000.0;
  const double zy = Target.ZoomY / 1000.0;
  if (LinksDirty) ClearAnnots();

  const TFontFace& Font = UsedFont();
  const TPostScriptFontFace& Face = Font.Face;
  const TRect R = ObjToScreenRect(Target, X1, Y1, X2, Y2);
  const std::string Coded = ParseMarkup(Text, 1, TWorkAreaMarkupContext(Canvas ? *Canvas : Target));

  // Everything the box's pixels follow from besides the pixels beneath: the
  // coded text (with what the markup took from the work area), where and how
  // large it is drawn, and every setting the loop reads.
  std::string Key;
  Key.reserve(Coded.size() + Font.Name.size() + 128 + 4 * TabStops.size());
  AddToKey(Key, R.Left, R.Top, R.Right, R.Bottom, Target.ZoomX, Target.ZoomY, X1, X2, Size, LineSpacing, Style,
           TextColour, LinkColour, BackgroundColour, Bulleted, UnderlineLinks, BlockOut, Alignment, Wrap,
           FontIndex, std::uint32_t(Font.Name.size()), std::uint32_t(TabStops.size()));
  Key.append(Font.Name);
  for (const TPostScriptFont* Variant : {&Face.Regular, &Face.Bold, &Face.Italic, &Face.BoldItalic}) {
    AddToKey(Key, std::uint32_t(Variant->FontName.size()));
    Key.append(Variant->FontName);
  }
  for (const std::int32_t Stop : TabStops) AddToKey(Key, Stop);
  Key.append(Coded);
  if (!LinksDirty && C.RedrawKept(Key)) return;
  C.BeginKept(Key);
  TKeptGuard Kept{C};

  const double PointSize = Size;
  const double Pitch = LineSpacing / 1000.0;
  C.Font.Name = Font.Name;
  C.Font.Size = -Trunc(Size / 1000.0 * 0.92 * zy);
  C.Font.Bold = Style & fsBold;
  C.Font.Italic = Style & fsItalic;
  C.Font.Underline = false;
  C.Font.Color = TextColour;
  C.Brush.Style = TBrushStyle::bsClear;

  const double BoxWidth = double(R.Right) - R.Left;
  const std::vector<std::string> Lines = LayoutCodedLines(Coded);
  // Only the characters that can touch the surface are drawn: a box far
  // larger than it, as a small page at its zoom gives, would otherwise cost
  // a call for every character of a long text. A glyph's pixels lie within
  // its cell and its advance, give or take a cell.
  const double Margin = 2.0 * std::abs(double(C.Font.Size)) * ScreenPixelsPerInch / 72 + 2;
  const double SurfaceWidth = C.Width(), SurfaceHeight = C.Height();
  const auto Shows = [&](std::int32_t CX, std::int32_t CY, double Advance) {
    return CX + Advance + Margin >= 0 && CX - Margin <= SurfaceWidth && CY + Margin >= 0 &&
           CY - Margin <= SurfaceHeight;
  };

  if (Bulleted) {
    const double B = Alignment == taRight ? C.TextWidth(" ") + BoxWidth : -double(C.TextWidth(" \x95"));
    C.TextOut(Trunc(R.Left + B), R.Top, "\x95");
  }

  TLinkRun Link;
  bool Underline = false;
  double X = 0;
  // Closes the link's area on the current line at the pen position.
  const auto AddLinkAnnot = [&] {
    auto Area = std::make_unique<TPDFAnnot>(AreaCoord(std::trunc(Link.Start / zx + X1)), AreaCoord(std::trunc(Link.Top)),
                                            AreaCoord(std::ceil(X / zx + X1)), AreaCoord(std::trunc(Pitch + Link.Top)));
    Area->Kind = Link.Kind;
    Area->Target.Page = Link.Target;
    Area->Destination = Link.Destination;
    AddAnnot(std::move(Area));
  };

  MeasureStyle = msRegular;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::string& Line = Lines[i];
    if (Link.InLink && LinksDirty) AddLinkAnnot();
    const std::uint8_t Kept = MeasureStyle;
    const double LW = MeasureText(Line, Face, PointSize, 0);
    MeasureStyle = Kept;
    X = BoxWidth - zx * LW;
    if (Alignment == taLeft)
      X = 0;
    else if (Alignment == taCentre)
      X = X / 2;
    if (BlockOut) {
      C.Brush = TBrush{BackgroundColour, TBrushStyle::bsSolid};
      C.FillRect({R.Left + Trunc(X - zx * Size / 3000), R.Top + Trunc(zy * double(i) * Pitch),
                  R.Left + Ceil((Size / 3000.0 + LW) * zx + X), R.Top + Ceil(zy * double(i + 1) * Pitch)});
      C.Brush.Style = TBrushStyle::bsClear;
    }
    const double LineTop = Y1 + double(i) * Pitch;
    if (Link.InLink && LinksDirty) {
      Link.Start = X;
      Link.Top = LineTop;
    }
    const std::int32_t TextY = R.Top + Trunc(double(i) * Pitch * zy);
    for (std::size_t p = 0; p < Line.size();) {
      const std::uint8_t c = std::uint8_t(Line[p]);
      if (c != std::uint8_t(ControlByte)) {
        if (c >= 32) {
          const std::string Char(1, char(c));
          const std::int32_t CharX = Trunc(R.Left + X);
          // One character's advance does not depend on where it starts.
          const double Advance = zx * MeasureText(Char, Face, PointSize, 0);
          if (Shows(CharX, TextY, Advance)) C.TextOut(CharX, TextY, Char);
          X += Advance;
        }
        ++p;
        continue;
      }
      // A code: its style change moves the measuring state on; one cut off
      // by the end of the line does nothing.
      const std::size_t End = CodeUnitEnd(Line, p);
      MeasureText(Line.substr(p, 2), Face, PointSize, 0);
      if (!CodeIsWhole(Line, p)) {
        p = End;
        continue;
      }
      switch (TControlCode(Line[p + 1])) {
        case TControlCode::BoldOn: C.Font.Bold = true; break;
        case TControlCode::BoldOff: C.Font.Bold = false; break;
        case TControlCode::ItalicOn: C.Font.Italic = true; break;
        case TControlCode::ItalicOff: C.Font.Italic = false; break;
        case TControlCode::JumpAbsolute:
        case TControlCode::JumpRelative:
        case TControlCode::WebLink:
        case TControlCode::FileLink: {
          const TControlCode Code = TControlCode(Line[p + 1]);
          const bool Jump = Code == TControlCode::JumpAbsolute || Code == TControlCode::JumpRelative;
          const int Number = DecodeNumber(std::uint8_t(Line[p + 2]), std::uint8_t(Line[p + 3]));
          if (Jump) {
            Link.Target = Number - CodedPageBias;
            Link.Destination.clear();
          } else {
            Link.Destination = Line.substr(p + 4, std::size_t(Number));
          }
          Link.Kind = Code == TControlCode::JumpAbsolute ? 0 : Code == TControlCode::JumpRelative ? 1
                      : Code == TControlCode::WebLink                                       ? 2
                                                                                            : 3;
          Link.InLink = true;
          Link.Start = X;
          Link.Top = LineTop;
          if (UnderlineLinks) C.Font.Underline = true;
          C.Font.Color = LinkColour;
          break;
        }
        case TControlCode::JumpEnd:
          if (Link.InLink && LinksDirty) AddLinkAnnot();
          Link.InLink = false;
          if (!Underline) C.Font.Underline = false;
          C.Font.Color = TextColour;
          break;
        case TControlCode::Tab:
          // A hair past the stop, so that the pen lies right of it.
          X = NextTabStop(X / zx) * zx + 1e-8;
          break;
        case TControlCode::UnderlineOn:
          C.Font.Underline = true;
          Underline = true;
          break;
        case TControlCode::UnderlineOff:
          if (!(Link.InLink && UnderlineLinks)) C.Font.Underline = false;
          Underline = false;
          break;
        default: break;
      }
      p = End;
    }
  }
  // A link left open at the end of the text makes no area for its last part.
  LinksDirty = false;
  Kept.Done = true;
  C.EndKept(true);
}

}  // namespace ornivel
