// The text box in the exports: PDF text operators with a text matrix per
// line, or SVG text elements with spans, each with the bullet, the block-out
// rectangles and the underline strokes, laid out exactly as on screen.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "number_format.h"
#include "ornivel_canvas.h"
#include "symbol_encodings.h"
#include "text.h"

namespace ornivel {

namespace {

// What XML does not allow in text, even as a character reference.
bool XMLForbids(char C) {
  const std::uint8_t B = std::uint8_t(C);
  return B < 32 && B != 9 && B != 10 && B != 13;
}

std::string XMLText(const std::string& S) {
  std::string Allowed;
  Allowed.reserve(S.size());
  for (char C : S)
    if (!XMLForbids(C)) Allowed += C;
  return TOrnivelCanvas::EscapeText(Allowed, true);
}

// The characters the PDF shows in a face of its own built-in encoding
// (Symbol, ZapfDingbats), as character references; null for a face whose
// bytes are code page 1252 text.
const std::array<char16_t, 256>* BuiltInEncoding(const TFontFace& Font) {
  if (!Font.Face.Encoding.empty()) return nullptr;
  if (Font.Face.Regular.FontName == "Symbol") return &SymbolEncoding;
  if (Font.Face.Regular.FontName == "ZapfDingbats") return &DingbatsEncoding;
  return nullptr;
}

// A text face's bytes without those the screen and the SVG show as nothing
// and the layout measures as nothing: 0x7F, the five codes the code page
// leaves undefined (which the PDF's encoding draws as bullets) and the soft
// hyphen (which it draws as a hyphen).
std::string Shown(const std::string& S) {
  std::string Out;
  Out.reserve(S.size());
  for (const char C : S)
    switch (std::uint8_t(C)) {
      case 0x7F: case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D: case 0xAD: break;
      default: Out += C;
    }
  return Out;
}

std::string EncodedXMLText(const std::string& S, const std::array<char16_t, 256>& Encoding) {
  std::string Out;
  for (char C : S)
    if (const char16_t U = Encoding[std::uint8_t(C)]) Out += "&#" + std::to_string(std::uint32_t(U)) + ";";
  return Out;
}

// One output of a text box: the layout state and the three texts it builds.
class TTextWriter {
 public:
  TTextWriter(TPDFText& Text, TOrnivelCanvas& Area, bool PDF)
      : T(Text), Area(Area), PDF(PDF), Font(Text.UsedFont()), FontIndex(Text.UsedFontIndex()),
        Left(Text.X1), Top(PDF ? double(Area.PageHeight) - Text.Y1 : double(Text.Y1)), Dir(PDF ? 1 : -1),
        Em(Text.Size / 1000.0), Pitch(Text.LineSpacing / 1000.0) {}

  std::string Write();

 private:
  std::string Num(double V) const { return PDF ? FormatPlain(V, 15) : FormatGeneral(V, 15); }
  double Baseline(std::size_t i) const { return Top - Dir * (double(i) * Pitch + Em); }
  double Measure(const std::string& S, double X0) { return T.MeasureText(S, Font.Face, T.Size, X0); }
  // The PDF font resource of a style; the regular one where the face lacks
  // the variant, as the layout measures it.
  std::string FontResource(TFontStyles Style) const;
  std::string LinkSpan() const { return "<tspan fill=\"" + TPDFObject::ColorToSVG(T.LinkColour) + "\">"; }
  // The style a face draws: regular where it lacks the variant, as the PDF
  // draws it (FontResource); browsers would make up bold and slanted forms.
  TFontStyles Drawn(TFontStyles Style) const;
  // The spans in force, outermost first: the style's, then the link's.
  std::string OpenSpans() const {
    const TFontStyles Shown = Drawn(Running);
    return (Shown ? TPDFText::SVGStyleSpan(Shown) : "") + (InLink ? LinkSpan() : "");
  }
  std::string CloseSpans() const {
    return std::string(InLink ? "</tspan>" : "") + (Drawn(Running) ? "</tspan>" : "");
  }
  std::string TextStart(std::size_t i) const {
    // Each element keeps its runs of blanks: browsers do not take that from
    // the root.
    return " <text xml:space=\"preserve\" x=\"" + Num(Left + X) + "\" y=\"" + Num(Baseline(i)) + "\">";
  }
  std::string Matrix(double AtX, double AtY) const { return "1 0 0 1 " + Num(AtX) + " " + Num(AtY) + " Tm "; }

  void StartSegment(std::size_t i);
  void AddUnderline();
  void WriteLine(const std::string& Line, std::size_t i);
  void Code(const std::string& Line, std::size_t p, std::size_t i);

  TPDFText& T;
  TOrnivelCanvas& Area;
  const bool PDF;
  const TFontFace& Font;
  const std::int32_t FontIndex;
  const double Left, Top, Dir, Em, Pitch;

  double X = 0;
  TFontStyles Running = 0;  // bold and italic at the pen
  bool InLink = false;
  bool Underline = false;
  // The open underline segment.
  bool SegmentOpen = false;
  double SegmentStart = 0;
  double SegmentBaseline = 0;
  std::optional<TColor> LastColour;  // of the last segment written
  bool HasSegment = false;
  std::string Body;
  std::string Strokes;
};

TFontStyles TTextWriter::Drawn(TFontStyles Style) const {
  const bool Bold = Style & fsBold, Italic = Style & fsItalic;
  const TPostScriptFontFace& F = Font.Face;
  const TPostScriptFont& Variant = Bold ? (Italic ? F.BoldItalic : F.Bold) : (Italic ? F.Italic : F.Regular);
  return Variant.FontName.empty() ? TFontStyles(0) : TFontStyles(Style & (fsBold | fsItalic));
}

std::string TTextWriter::FontResource(TFontStyles Style) const {
  const TFontStyles Shown = Drawn(Style);
  return "/F" + std::to_string(FontIndex) + (Shown & fsBold ? "b" : "") + (Shown & fsItalic ? "i" : "");
}

void TTextWriter::StartSegment(std::size_t i) {
  // A segment already running goes on: it covers the text since its start.
  if (SegmentOpen) return;
  SegmentOpen = true;
  SegmentStart = X;
  SegmentBaseline = Baseline(i);
}

void TTextWriter::AddUnderline() {
  if (!SegmentOpen) return;
  SegmentOpen = false;
  const TColor C = InLink ? T.LinkColour : T.TextColour;
  const double Y = SegmentBaseline - Dir * T.Size / 6000.0;
  const std::string X1 = Num(Left + SegmentStart), X2 = Num(Left + X), Y1 = Num(Y);
  if (PDF) {
    if (!HasSegment) Strokes += Area.SetGraphicsState("d", "[] 0");
    if (LastColour != C) {
      if (HasSegment) Strokes += "S ";
      Strokes += Area.SetGraphicsState("RG", TPDFObject::ColorToPDF(C));
    }
    Strokes += X1 + " " + Y1 + " m " + X2 + " " + Y1 + " l\n";
  } else {
    const std::string Width = Num(T.Size / 12000.0);
    if (LastColour != C) {
      Strokes += HasSegment ? " </g>\n" : "<g stroke-width=\"" + Width + "\">\n";
      Strokes += " <g stroke=\"" + TPDFObject::ColorToSVG(C) + "\" fill=\"none\" stroke-width=\"" + Width + "\">\n";
    }
    Strokes += "  <line x1=\"" + X1 + "\" y1=\"" + Y1 + "\" x2=\"" + X2 + "\" y2=\"" + Y1 + "\"/>\n";
  }
  HasSegment = true;
  LastColour = C;
}

void TTextWriter::Code(const std::string& Line, std::size_t p, std::size_t i) {
  const TControlCode Code = TControlCode(Line[p + 1]);
  switch (Code) {
    case TControlCode::BoldOn:
    case TControlCode::BoldOff:
    case TControlCode::ItalicOn:
    case TControlCode::ItalicOff: {
      TFontStyles New = Running;
      if (Code == TControlCode::BoldOn) New |= fsBold;
      if (Code == TControlCode::BoldOff) New &= TFontStyles(~fsBold);
      if (Code == TControlCode::ItalicOn) New |= fsItalic;
      if (Code == TControlCode::ItalicOff) New &= TFontStyles(~fsItalic);
      if (New == Running) break;
      if (PDF) {
        Body += Area.SetGraphicsState("Tf", FontResource(New) + " " + Num(Em));
        Running = New;
      } else {
        // The link's span lies inside the style's: both close and open again.
        Body += CloseSpans();
        Running = New;
        Body += OpenSpans();
      }
      break;
    }
    case TControlCode::JumpAbsolute:
    case TControlCode::JumpRelative:
    case TControlCode::WebLink:
    case TControlCode::FileLink:
      // A link opened inside a link goes on as the one link.
      if (InLink) break;
      if (T.UnderlineLinks) {
        if (Underline) AddUnderline();
        StartSegment(i);
      }
      Body += PDF ? Area.SetGraphicsState("rg", TPDFObject::ColorToPDF(T.LinkColour)) : LinkSpan();
      InLink = true;
      break;
    case TControlCode::JumpEnd:
      if (!InLink) break;
      if (T.UnderlineLinks) {
        AddUnderline();
        if (Underline) StartSegment(i);
      }
      Body += PDF ? Area.SetGraphicsState("rg", TPDFObject::ColorToPDF(T.TextColour)) : "</tspan>";
      InLink = false;
      break;
    case TControlCode::Tab:
      X = T.NextTabStop(X);
      // The text goes on at the stop: a new text matrix, or a new text
      // element that opens the spans in force again.
      Body += PDF ? Matrix(Left + X, Baseline(i)) : CloseSpans() + "</text>" + TextStart(i) + OpenSpans();
      break;
    case TControlCode::UnderlineOn:
      Underline = true;
      if (!(InLink && T.UnderlineLinks)) StartSegment(i);
      break;
    case TControlCode::UnderlineOff:
      if (!Underline) break;
      Underline = false;
      AddUnderline();
      if (InLink && T.UnderlineLinks) StartSegment(i);
      break;
    default: break;
  }
}

void TTextWriter::WriteLine(const std::string& Line, std::size_t i) {
  for (std::size_t p = 0; p < Line.size();) {
    if (Line[p] != ControlByte) {
      std::size_t End = Line.find(ControlByte, p);
      if (End == std::string::npos) End = Line.size();
      const std::string Piece = Line.substr(p, End - p);
      // Measured as the text stands, as on screen: the escapes the file
      // adds have no width.
      if (PDF) {
        Body += '(';
        Body += TOrnivelCanvas::EscapeText(BuiltInEncoding(Font) ? Piece : Shown(Piece), false);
        Body += ") Tj ";
      } else {
        const auto* Encoding = BuiltInEncoding(Font);
        Body += Encoding ? EncodedXMLText(Piece, *Encoding) : XMLText(Piece);
      }
      X += Measure(Piece, X);
      p = End;
      continue;
    }
    // The code's measure only moves the measuring state on.
    Measure(Line.substr(p, 2), 0);
    if (CodeIsWhole(Line, p)) Code(Line, p, i);
    p = CodeUnitEnd(Line, p);
  }
}

std::string TTextWriter::Write() {
  const std::vector<std::string> Lines = T.LayoutLines(Area);
  const double BoxWidth = double(T.X2) - T.X1;

  // The bullet is measured in the state that the last layout left.
  double B = 0;
  if (T.Bulleted) B = T.Alignment == taRight ? Measure(" ", 0) + BoxWidth : -Measure(" \x95", 0);

  // Each line's width and start: the block-out rectangles stand before the
  // text, so they are known before the text is written.
  T.MeasureStyle = msRegular;
  std::vector<double> Widths, Starts;
  // Left-aligned lines start at 0, and only the block-out needs their
  // widths: without it they are not measured here.
  const bool NeedWidths = T.Alignment != taLeft || T.BlockOut;
  for (const std::string& Line : Lines) {
    if (!NeedWidths) {
      Starts.push_back(0);
      continue;
    }
    const double LW = Measure(Line, 0);  // leaves the state the line's pieces leave
    double Start = BoxWidth - LW;
    if (T.Alignment == taLeft)
      Start = 0;
    else if (T.Alignment == taCentre)
      Start = Start / 2;
    Widths.push_back(LW);
    Starts.push_back(Start);
  }
  T.MeasureStyle = msRegular;

  std::string S;
  if (T.BlockOut) {
    const std::string Pitch_ = Num(Pitch);
    std::string Rects;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      const std::string RX = Num(Left + Starts[i] - T.Size / 3000.0), RW = Num(Widths[i] + T.Size / 1500.0);
      if (PDF)
        Rects += RX + " " + Num(Top - double(i + 1) * Pitch) + " " + RW + " " + Pitch_ + " re\n";
      else
        Rects += " <rect x=\"" + RX + "\" y=\"" + Num(Top + double(i) * Pitch) + "\" width=\"" + RW +
                 "\" height=\"" + Pitch_ + "\"/>\n";
    }
    if (PDF)
      S += Area.EndText() + Area.SetGraphicsState("rg", TPDFObject::ColorToPDF(T.BackgroundColour)) + Rects + "F\n";
    else
      S += "<g fill=\"" + TPDFObject::ColorToSVG(T.BackgroundColour) + "\" stroke=\"none\">\n" + Rects + "</g>\n";
  }

  if (PDF) {
    S += Area.BeginText();
    S += Area.SetGraphicsState("rg", TPDFObject::ColorToPDF(T.TextColour));
    S += Area.SetGraphicsState("Tf", FontResource(T.Style) + " " + Num(Em));
    S += Area.SetGraphicsState("w", FormatWhole(T.Size / 12000.0, 3));
    if (T.Bulleted) S += Matrix(Left + B, Top - Em) + "(\x95) Tj ";
  } else {
    S += "<g stroke=\"none\" fill=\"" + TPDFObject::ColorToSVG(T.TextColour) + "\" font-family=\"" +
         TOrnivelCanvas::EscapeText(Font.Name, true) + "\" font-size=\"" + Num(Em) + "px\" >";
    if (T.Bulleted) S += " <text x=\"" + Num(Left + B) + "\" y=\"" + Num(Top + Em) + "\">&#8226;</text>";
  }

  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (Underline || (InLink && T.UnderlineLinks)) AddUnderline();
    X = Starts[i];
    if (Underline || (InLink && T.UnderlineLinks)) StartSegment(i);
    Body += PDF ? Matrix(Left + X, Baseline(i)) : TextStart(i) + OpenSpans();
    WriteLine(Lines[i], i);
    if (!PDF) Body += CloseSpans() + "</text>\n";
  }
  if (Underline || (InLink && T.UnderlineLinks)) AddUnderline();
  S += Body;

  if (PDF) {
    if (HasSegment) S += Area.EndText() + Strokes + "S\n";
    S += Area.SetGraphicsState("rg", TPDFObject::ColorToPDF(InLink ? T.LinkColour : T.TextColour));
  } else {
    S += "</g>\n";
    if (HasSegment) S += Strokes + " </g>\n</g>\n";
  }
  return S;
}

}  // namespace

std::string TPDFText::WriteContent(TOrnivelCanvas& Area, TOutputMode Mode) {
  std::string S = TTextWriter(*this, Area, Mode == TOutputMode::PDF).Write();
  Area.TakeExportText(S.size());
  return S;
}

std::string TPDFText::SVGStyleSpan(TFontStyles Style) {
  std::string S = "<tspan";
  if (Style & fsBold) S += " font-weight=\"bold\"";
  if (Style & fsItalic) S += " font-style=\"italic\"";
  return S + ">";
}

}  // namespace ornivel
