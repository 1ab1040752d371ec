// The text box: construction, copying, its record and its page references.
#include "text.h"

#include <algorithm>
#include <climits>

#include "errors.h"
#include "flags.h"
#include "markup_context.h"
#include "ornivel_canvas.h"
#include "record.h"

namespace ornivel {

namespace {

// Indexed by taLeft, taRight and taCentre: SaveToString writes the letter for Alignment and
// LoadFromString maps the letter back to its index.
constexpr char AlignmentLetters[] = {'L', 'R', 'C'};

}  // namespace

// Registered under TPDFNormalised's class info with code 3, and built through CreateInstance when
// a record of that code is read.
const TPDFObjectClass TPDFText::ClassInfo{"TPDFText", &TPDFNormalised::ClassInfo, 3, &CreateInstance<TPDFText>};

TPDFText::TPDFText(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFText(AX1, AY1, AX2, AY2, "New Text String", TTextFont{}) {}

// SetText runs before the line spacing is set, and the spacing follows the size: 12000 gives 12000
// * 12 / 1000 = 144, times 100 = 14400.
TPDFText::TPDFText(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2,
                   const std::string& AText, const TTextFont& Font)
    : TPDFNormalised(AX1, AY1, AX2, AY2) {
  FontIndex = Font.FontIndex;
  Size = Font.Size;
  Style = Font.Style;
  SetText(AText);
  LineSpacing = DefaultLineSpacing(Size);
  HelpContext = 1501;
}

// An empty table throws, since no entry 0 exists to fall back on; otherwise FontIndex 5 in a
// three-entry table, or any negative index, gives 0.
std::int32_t TPDFText::UsedFontIndex() const {
  if (FontTable.empty()) throw ERangeError("The font table is empty");
  return FontIndex >= 0 && std::size_t(FontIndex) < FontTable.size() ? FontIndex : 0;
}

void TPDFText::MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY) {
  TPDFNormalised::MoveHandles(Mask, DX, DY);
  // The next Draw rebuilds the link areas from the new box.
  LinksDirty = true;
}

void TPDFText::DrawSelected(TOrnivelCanvas& Target) { DrawHandles(Target, X1, Y1, X2, Y2); }

void TPDFText::AssignAttributes(TPDFObject& Dest) const {
  auto* T = dynamic_cast<TPDFText*>(&Dest);
  // Onto an object that is not a text nothing is assigned, not even the base attributes, because
  // the base call comes after this check.
  if (!T) return;
  TPDFNormalised::AssignAttributes(Dest);
  T->TextColour = TextColour;
  T->LinkColour = LinkColour;
  T->BackgroundColour = BackgroundColour;
  T->Wrap = Wrap;
  T->Bulleted = Bulleted;
  T->SmartQuotes = SmartQuotes;
  T->UnderlineLinks = UnderlineLinks;
  T->BlockOut = BlockOut;
  T->FontIndex = FontIndex;
  T->Size = Size;
  T->Style = Style;
  T->LineSpacing = LineSpacing;
  T->Alignment = Alignment;
  // The areas of the old layout no longer lie on the link texts.
  T->LinksDirty = true;
}

TPDFObject* TPDFText::AssignGeometry(TPDFObject& Dest) const {
  TPDFNormalised::AssignGeometry(Dest);
  // The base geometry reaches any object; only another text also takes the text.
  if (auto* T = dynamic_cast<TPDFText*>(&Dest)) T->SetText(Text);
  return &Dest;
}

std::string TPDFText::SaveToString() {
  // Checked before the base record is written, so a bad alignment leaves no partial record.
  if (Alignment > taCentre) throw ERangeError("Alignment out of range: " + std::to_string(Alignment));
  std::string S = TPDFNormalised::SaveToString();
  TRecordWriter W(S);
  // Flag order: wrap, bold, italic, bulleted, smart quotes, underline links, underline, block out;
  // LoadFromString reads the flags back in this order.
  W.Byte(BoolsToByte({Wrap, bool(Style & fsBold), bool(Style & fsItalic), Bulleted, SmartQuotes, UnderlineLinks,
                      bool(Style & fsUnderline), BlockOut}));
  W.Colour(TextColour);
  W.Byte(FontIndex);
  // Size and line spacing keep their low 16 bits here and their high 16
  // bits in the first reserved bytes, which older records hold as zero.
  const auto Low = [](std::int32_t V) { return std::uint32_t(V) & 0xFFFF; };
  const auto High = [](std::int32_t V) { return std::uint32_t(V) >> 16; };
  // Size 72000 (0x11940) writes 0x1940 here and 1 as its high half further on.
  W.Word(Low(Size));
  W.Word(Low(LineSpacing));
  W.Word(std::int64_t(Text.size()));  // refuses a text of more than 65535 bytes
  W.Bytes(Text);
  W.Byte(AlignmentLetters[Alignment]);
  W.Colour(LinkColour);
  W.Colour(BackgroundColour);
  W.Word(High(Size));
  W.Word(High(LineSpacing));
  // Ten reserved bytes in all: the two high halves, then six zeros.
  W.Zeros(6);
  return S;
}

std::string_view TPDFText::LoadFromString(std::string_view S) {
  TRecordReader R(TPDFNormalised::LoadFromString(S));
  const TFlags Flags = ByteToBools(R.Byte());
  Wrap = Flags[0];
  Bulleted = Flags[3];
  SmartQuotes = Flags[4];
  UnderlineLinks = Flags[5];
  BlockOut = Flags[7];
  Style = TFontStyles((Flags[1] ? fsBold : 0) | (Flags[2] ? fsItalic : 0) | (Flags[6] ? fsUnderline : 0));
  TextColour = R.Colour();
  FontIndex = R.Byte();
  // The low halves are held until the high halves, which come after the colours, can be read.
  const std::uint32_t SizeLow = R.Word();
  const std::uint32_t SpacingLow = R.Word();
  const std::uint16_t Length = R.Word();
  SetText(std::string(R.Bytes(Length)));
  const char Letter = char(R.Byte());
  // A letter matching none of the three leaves Alignment at the value it had before loading.
  for (std::uint8_t a = taLeft; a <= taCentre; ++a)
    if (Letter == AlignmentLetters[a]) Alignment = a;
  LinkColour = R.Colour();
  BackgroundColour = R.Colour();
  // A record that ends before the high halves (an older writer's, cut short
  // in its reserved bytes) reads them as zero.
  const auto Optional = [&R]() -> std::uint32_t { return R.Rest().size() >= 2 ? R.Word() : 0; };
  const std::uint32_t SizeHigh = Optional();
  const std::uint32_t SpacingHigh = Optional();
  // The halves are joined as they were split: 0x1940 | 1 << 16 gives 72000 again.
  Size = std::int32_t(SizeLow | SizeHigh << 16);
  LineSpacing = std::int32_t(SpacingLow | SpacingHigh << 16);
  R.Skip(6);
  return R.Rest();
}

void TPDFText::ShiftPages(std::int32_t Delta, std::int32_t AtPage) {
  TPDFNormalised::ShiftPages(Delta, AtPage);
  // Page numbers come from the work area; a text outside one keeps its jumps.
  if (Canvas) TTextMarkup::ShiftPages(Delta, AtPage, TWorkAreaMarkupContext(*Canvas));
}

void TPDFText::SwapPages(const TMultiSwap& Swaps) {
  TPDFNormalised::SwapPages(Swaps);
  // Swapping needs no page count from the work area, so it runs even without a Canvas.
  TTextMarkup::SwapPages(Swaps);
}

// "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; an empty string gives no lines.
std::vector<std::string> TPDFText::SplitLines(const std::string& S) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] != 13 && S[i] != 10) continue;
    Lines.push_back(S.substr(Start, i - Start));
    if (S[i] == 13 && i + 1 < S.size() && S[i + 1] == 10) ++i;
    Start = i + 1;
  }
  if (Start < S.size()) Lines.push_back(S.substr(Start));
  return Lines;
}

std::vector<std::string> TPDFText::LayoutLines(const TOrnivelCanvas& Area) {
  return LayoutCodedLines(ParseMarkup(Text, 1, TWorkAreaMarkupContext(Area)));
}

std::vector<std::string> TPDFText::LayoutCodedLines(const std::string& Coded) const {
  // The width is taken in 64 bits so that X2 − X1 cannot overflow; a box from INT32_MIN to
  // INT32_MAX is clamped to INT32_MAX.
  const std::int64_t Width = std::int64_t(X2) - X1;
  const int W = int(std::clamp<std::int64_t>(Width, INT32_MIN, INT32_MAX));
  return SplitLines(WrapText(Coded, W, UsedFont().Face));
}

}  // namespace ornivel
