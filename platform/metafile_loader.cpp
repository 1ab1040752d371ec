#include "metafile_loader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>
#include <algorithm>
#include <iterator>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>
#include <uemf.h>
#include <uemf_endian.h>
#include <uemf_safe.h>

#include "canvas.h"
#include "cp1252.h"
#include "paint_cost.h"

namespace ornivel {

namespace {

constexpr std::int64_t Scale = 10;
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t PlaceableHeaderSize = 22, WmfHeaderSize = 18, EmfHeaderSize = 88;
constexpr std::uint16_t WmfSetWindowExt = 0x020C, WmfEndOfFile = 0x0000;
constexpr std::int64_t HundredthsOfMmPerInch = 2540;
// A plain WMF says nothing of its units: they are taken as twips, which
// placeable headers most often give.
constexpr std::int64_t PlainWmfUnitsPerInch = 1440;
// What libwmf may allocate for one metafile, and the longest SVG text either
// converter may hand to Qt SVG: far beyond any real drawing.
constexpr std::size_t ConverterBudget = std::size_t(64) << 20;
constexpr std::size_t MaxSvgLength = std::size_t(64) << 20;

std::uint16_t LE16(std::string_view Data, std::size_t At) {
  if (Data.size() < 2 || At > Data.size() - 2) return 0;
  return std::uint16_t(std::uint8_t(Data[At]) | std::uint8_t(Data[At + 1]) << 8);
}

std::uint32_t LE32(std::string_view Data, std::size_t At) {
  return LE16(Data, At) | std::uint32_t(LE16(Data, At + 2)) << 16;
}

enum class TMetafileKind { None, PlaceableWmf, PlainWmf, Emf };

bool IsWmfHeader(const std::string& Data, std::size_t At) {
  const std::uint16_t Type = LE16(Data, At), Version = LE16(Data, At + 4);
  return Data.size() >= At + WmfHeaderSize && (Type == 1 || Type == 2) && LE16(Data, At + 2) == 9 &&
         (Version == 0x0100 || Version == 0x0300);
}

TMetafileKind KindOf(const std::string& Data) {
  if (LE32(Data, 0) == PlaceableKey && IsWmfHeader(Data, PlaceableHeaderSize)) return TMetafileKind::PlaceableWmf;
  if (IsWmfHeader(Data, 0)) return TMetafileKind::PlainWmf;
  if (Data.size() >= EmfHeaderSize && LE32(Data, 0) == 1 && LE32(Data, 40) == 0x464D4520u) return TMetafileKind::Emf;
  return TMetafileKind::None;
}

// Units at UnitsPerInch as screen pixels, rounded to the nearest.
std::int64_t ToPixels(std::int64_t Units, std::int64_t UnitsPerInch) {
  return (2 * Units * ScreenPixelsPerInch + UnitsPerInch) / (2 * UnitsPerInch);
}

// Visit(Function, Record) for each record of a WMF from At, until it returns
// false, the end record of three words, or a record that does not fit
// (libwmf judges that).
template <typename TVisit>
void ForEachWmfRecord(std::string_view Data, std::size_t At, TVisit Visit) {
  while (At + 6 <= Data.size()) {
    const std::uint64_t Words = LE32(Data, At);
    const std::uint16_t Function = LE16(Data, At + 4);
    // Records after an end-of-file record are visited too: libwmf plays on
    // past one whose length is not the end record's own.
    if (Words < 3 || (Function == WmfEndOfFile && Words == 3) || Words * 2 > Data.size() - At) return;
    if (!Visit(Function, Data.substr(At, std::size_t(Words * 2)))) return;
    At += std::size_t(Words * 2);
  }
}

// The first window extent among a plain metafile's records.
bool WindowExtent(const std::string& Data, std::int64_t& Width, std::int64_t& Height) {
  bool Found = false;
  ForEachWmfRecord(Data, WmfHeaderSize, [&](std::uint16_t Function, std::string_view Record) {
    if (Function != WmfSetWindowExt || Record.size() < 10) return true;
    Height = std::abs(std::int16_t(LE16(Record, 6)));
    Width = std::abs(std::int16_t(LE16(Record, 8)));
    Found = true;
    return false;
  });
  return Found;
}


// Both converters unpack every bitmap into four bytes a pixel, whatever its
// depth or compression: the size that the bitmap header at At declares
// (a core header's or an info header's) stays under the ceiling.
bool DeclaredBitmapFits(std::string_view Record, std::size_t At, std::int64_t MaxBytes) {
  if (At > Record.size() || Record.size() - At < 12) return false;
  // libwmf reads a header of any other length for minutes.
  const std::uint32_t HeaderSize = LE32(Record, At);
  if (!IsBitmapHeaderSize(HeaderSize)) return false;
  const bool Core = HeaderSize == 12;
  const std::int64_t Width = Core ? LE16(Record, At + 4) : std::abs(std::int64_t(std::int32_t(LE32(Record, At + 4))));
  const std::int64_t Height = Core ? LE16(Record, At + 6) : std::abs(std::int64_t(std::int32_t(LE32(Record, At + 8))));
  return Width == 0 || Height <= MaxBytes / 4 / Width;
}

// The WMF records that carry a bitmap, and where its header starts in them.
// A blit whose size is that of its parameters alone carries none.
struct TWmfBitmap {
  std::uint16_t Function;
  std::size_t HeaderAt;
};
constexpr TWmfBitmap WmfBitmaps[] = {
    {0x0940, 22},  // bit block transfer
    {0x0B41, 26},  // stretched bit block transfer
    {0x0F43, 28},  // stretched bitmap
    {0x0D33, 24},  // bitmap to device
    {0x0142, 10},  // pattern brush
};

// Where a WMF's first record starts.
std::size_t FirstWmfRecord(const std::string& Data) {
  return (LE32(Data, 0) == PlaceableKey ? PlaceableHeaderSize : 0) + WmfHeaderSize;
}

bool WmfBitmapsFit(const std::string& Data, std::int64_t MaxBytes) {
  bool Fit = true;
  ForEachWmfRecord(Data, FirstWmfRecord(Data), [&](std::uint16_t Function, std::string_view Record) {
    for (const TWmfBitmap& B : WmfBitmaps)
      if (B.Function == Function && Record.size() != 2 * std::size_t((Function >> 8) + 3))
        Fit = Fit && DeclaredBitmapFits(Record, B.HeaderAt, MaxBytes);
    return Fit;
  });
  return Fit;
}

bool SizeOf(const std::string& Data, TMetafileKind Kind, std::int64_t& Width, std::int64_t& Height) {
  switch (Kind) {
    case TMetafileKind::PlaceableWmf: {
      const std::int64_t Inch = LE16(Data, 14);
      if (Inch == 0) return false;
      Width = ToPixels(std::int64_t(std::int16_t(LE16(Data, 10))) - std::int16_t(LE16(Data, 6)), Inch);
      Height = ToPixels(std::int64_t(std::int16_t(LE16(Data, 12))) - std::int16_t(LE16(Data, 8)), Inch);
      return true;
    }
    case TMetafileKind::PlainWmf:
      if (!WindowExtent(Data, Width, Height)) return false;
      Width = ToPixels(Width, PlainWmfUnitsPerInch);
      Height = ToPixels(Height, PlainWmfUnitsPerInch);
      return true;
    case TMetafileKind::Emf: {
      // The frame's corners: left, top, right, bottom.
      const auto Corner = [&Data](std::size_t At) { return std::int64_t(std::int32_t(LE32(Data, At))); };
      Width = ToPixels(Corner(32) - Corner(24), HundredthsOfMmPerInch);
      Height = ToPixels(Corner(36) - Corner(28), HundredthsOfMmPerInch);
      return true;
    }
    case TMetafileKind::None:
      break;
  }
  return false;
}

// libwmf's allocations, counted against ConverterBudget; each block keeps
// its size in front of it.
struct TBudget {
  std::size_t Left = ConverterBudget;
};
constexpr std::size_t BlockHeader = alignof(std::max_align_t);

void* Reallocate(void* Context, void* Old, std::size_t Size) {
  auto& Budget = *static_cast<TBudget*>(Context);
  char* Base = Old ? static_cast<char*>(Old) - BlockHeader : nullptr;
  const std::size_t OldSize = Base ? *reinterpret_cast<std::size_t*>(Base) : 0;
  if (Size > Budget.Left + OldSize) return nullptr;
  auto* Block = static_cast<char*>(std::realloc(Base, Size + BlockHeader));
  if (!Block) return nullptr;
  Budget.Left = Budget.Left + OldSize - Size;
  *reinterpret_cast<std::size_t*>(Block) = Size;
  return Block + BlockHeader;
}

void* Allocate(void* Context, std::size_t Size) { return Reallocate(Context, nullptr, Size); }

void Release(void* Context, void* Memory) {
  if (!Memory) return;
  char* Base = static_cast<char*>(Memory) - BlockHeader;
  static_cast<TBudget*>(Context)->Left += *reinterpret_cast<std::size_t*>(Base);
  std::free(Base);
}

// The window in effect at the first drawing is the picture, as when Windows
// plays a metafile into a rectangle: libwmf's SVG device maps its bounding
// box onto the whole SVG, so that box becomes the window (in libwmf's device
// units, from the window's origin) before anything is drawn. libwmf's own
// box, the drawing's extent, stays when the window has no area.
struct TOwnColours;

struct TWindowFrame {
  wmfFunctionReference Device{};  // the SVG device's own functions
  bool Set = false;
  TOwnColours* Colours = nullptr;  // the stream the device writes into
};

// libwmf's SVG device writes each colour as the SVG colour name nearest to
// it (#3060C0 as royalblue). It writes into this stream instead of its own,
// and after each drawing the names it wrote give way to the drawing's own
// colours: the fill's (the brush's, the text's, a flood's or a pixel's) and
// the pen's.
struct TOwnColours {
  wmfStream Stream{};
  std::string Text;
  bool TooLong = false;  // more than MaxSvgLength was written
};

int PutText(char* Text, void* Context) {
  auto& Own = *static_cast<TOwnColours*>(Context);
  const std::size_t Length = std::strlen(Text);
  if (Own.TooLong || Length > MaxSvgLength - Own.Text.size()) {
    Own.TooLong = true;
    return 0;
  }
  Own.Text.append(Text, Length);
  return 0;
}

int ResetText(void* Context) {
  auto& Own = *static_cast<TOwnColours*>(Context);
  Own.Text.clear();
  Own.TooLong = false;
  return 0;
}

void StartOwnColours(TOwnColours& Own) {
  Own.Stream.context = &Own;
  Own.Stream.sputs = &PutText;
  Own.Stream.reset = &ResetText;
}

std::string HexColour(const wmfRGB& C) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string S = "#";
  for (const unsigned char V : {C.r, C.g, C.b}) {
    S += Digits[V >> 4];
    S += Digits[V & 15];
  }
  return S;
}

// The colour a drawing fills with: the brush's, but a text's, a flood's and
// a pixel's own.
template <typename TArgs>
std::optional<wmfRGB> FillOf(const TArgs* Args) {
  if (Args->dc && Args->dc->brush) return Args->dc->brush->lbColor;
  return std::nullopt;
}
std::optional<wmfRGB> FillOf(const wmfDrawText_t* Args) {
  if (Args->dc) return Args->dc->textcolor;
  return std::nullopt;
}
std::optional<wmfRGB> FillOf(const wmfFlood_t* Args) { return Args->color; }
std::optional<wmfRGB> FillOf(const wmfDrawPixel_t* Args) { return Args->color; }

// In Text from From on, each "fill:" and "stroke:" that names a colour
// names Fill's or Pen's own instead.
void KeepOwnColours(std::string& Text, std::size_t From, const std::optional<wmfRGB>& Fill,
                    const std::optional<wmfRGB>& Pen) {
  for (const auto& [Key, Colour] : {std::pair{std::string_view("fill:"), Fill}, {std::string_view("stroke:"), Pen}}) {
    if (!Colour) continue;
    const std::string Own = HexColour(*Colour);
    for (std::size_t At = Text.find(Key, From); At != std::string::npos; At = Text.find(Key, At + 1)) {
      // "fill:" also ends "stroke-fill:"-like keys; only a key of its own.
      if (At > 0 && (std::isalnum(static_cast<unsigned char>(Text[At - 1])) || Text[At - 1] == '-')) continue;
      const std::size_t Name = At + Key.size();
      std::size_t End = Name;
      while (End < Text.size() && std::islower(static_cast<unsigned char>(Text[End]))) ++End;
      const std::string_view Word(Text.data() + Name, End - Name);
      if (Word.empty() || Word == "none") continue;
      Text.replace(Name, End - Name, Own);
    }
  }
}

void SetFrame(wmfAPI* API, const wmfDC* DC) {
  auto& Frame = *static_cast<TWindowFrame*>(API->user_data);
  if (Frame.Set || !DC) return;
  Frame.Set = true;
  const double W = DC->Window.width * DC->pixel_width, H = DC->Window.height * DC->pixel_height;
  if (!std::isfinite(W) || !std::isfinite(H) || std::abs(W) < 1e-6 || std::abs(H) < 1e-6) return;
  wmf_svg_t* Device = WMF_SVG_GetData(API);
  Device->bbox.TL = {float(std::min(0.0, W)), float(std::min(0.0, H))};
  Device->bbox.BR = {float(std::max(0.0, W)), float(std::max(0.0, H))};
}

template <typename TArgs, void (*wmfFunctionReference::*Slot)(wmfAPI*, TArgs*)>
void Framed(wmfAPI* API, TArgs* Args) {
  SetFrame(API, Args->dc);
  auto& Frame = *static_cast<TWindowFrame*>(API->user_data);
  const std::size_t From = Frame.Colours ? Frame.Colours->Text.size() : 0;
  (Frame.Device.*Slot)(API, Args);
  if (Frame.Colours && !Frame.Colours->TooLong)
    KeepOwnColours(Frame.Colours->Text, From, FillOf(Args),
                   Args->dc && Args->dc->pen ? std::optional<wmfRGB>(Args->dc->pen->lopnColor) : std::nullopt);
}

// Every drawing function of the device sets the frame first.
void FrameDrawings(wmfAPI* API, TWindowFrame& Frame) {
  auto* Functions = static_cast<wmfFunctionReference*>(API->function_reference);
  Frame.Device = *Functions;
  API->user_data = &Frame;
#define ORNIVEL_FRAMED(Slot, Args) \
  if (Functions->Slot) Functions->Slot = &Framed<Args, &wmfFunctionReference::Slot>
  ORNIVEL_FRAMED(flood_interior, wmfFlood_t);
  ORNIVEL_FRAMED(flood_exterior, wmfFlood_t);
  ORNIVEL_FRAMED(draw_pixel, wmfDrawPixel_t);
  ORNIVEL_FRAMED(draw_pie, wmfDrawArc_t);
  ORNIVEL_FRAMED(draw_chord, wmfDrawArc_t);
  ORNIVEL_FRAMED(draw_arc, wmfDrawArc_t);
  ORNIVEL_FRAMED(draw_ellipse, wmfDrawArc_t);
  ORNIVEL_FRAMED(draw_line, wmfDrawLine_t);
  ORNIVEL_FRAMED(poly_line, wmfPolyLine_t);
  ORNIVEL_FRAMED(draw_polygon, wmfPolyLine_t);
  ORNIVEL_FRAMED(draw_polypolygon, wmfPolyPoly_t);
  ORNIVEL_FRAMED(draw_rectangle, wmfDrawRectangle_t);
  ORNIVEL_FRAMED(rop_draw, wmfROP_Draw_t);
  ORNIVEL_FRAMED(bmp_draw, wmfBMP_Draw_t);
  ORNIVEL_FRAMED(draw_text, wmfDrawText_t);
  ORNIVEL_FRAMED(region_frame, wmfPolyRectangle_t);
  ORNIVEL_FRAMED(region_paint, wmfPolyRectangle_t);
  ORNIVEL_FRAMED(region_clip, wmfPolyRectangle_t);
#undef ORNIVEL_FRAMED
}

// libwmf's SVG device gives each bitmap its place and size, then scales and
// moves it once more by a transform: the transforms go.
void DropImageTransforms(std::string& Svg) {
  constexpr std::string_view Transform = "transform=\"";
  for (std::size_t At = Svg.find("<image "); At != std::string::npos; At = Svg.find("<image ", At + 1)) {
    const std::size_t End = Svg.find('>', At), From = Svg.find(Transform, At);
    if (End == std::string::npos) return;
    if (From > End) continue;
    const std::size_t To = Svg.find('"', From + Transform.size());
    if (To < End) Svg.erase(From, To + 1 - From);
  }
}

// libwmf writes a text's bytes as the file holds them (code page 1252 here)
// and unescaped: they become XML character data, without the control
// characters that XML does not allow.
void EscapeTexts(std::string& Svg) {
  constexpr std::string_view Open = "<text ", Close = "</text>";
  std::string Out;
  Out.reserve(Svg.size());
  std::size_t At = 0;
  for (std::size_t Start = Svg.find(Open); Start != std::string::npos; Start = Svg.find(Open, At)) {
    const std::size_t Tag = Svg.find('>', Start);
    const std::size_t End = Tag == std::string::npos ? Tag : Svg.find(Close, Tag);
    if (End == std::string::npos) break;
    Out.append(Svg, At, Tag + 1 - At);
    QString Text = Cp1252ToQString(Svg.substr(Tag + 1, End - Tag - 1));
    Text.removeIf([](QChar C) { return C.unicode() < 0x20 && C != u'\t' && C != u'\n' && C != u'\r'; });
    Out += Text.toHtmlEscaped().toStdString();
    At = End;
  }
  Out.append(Svg, At);
  Svg = std::move(Out);
}

bool WmfToSvg(const std::string& Data, std::int64_t Width, std::int64_t Height, std::string& Svg) {
  TBudget Budget;
  wmfAPI_Options Options{};
  Options.context = &Budget;
  Options.malloc = &Allocate;
  Options.realloc = &Reallocate;
  Options.free = &Release;
  Options.function = &wmf_svg_function;
  const unsigned long Flags =
      WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  wmfAPI* API = nullptr;
  if (wmf_api_create(&API, Flags, &Options) != wmf_E_None) {
    if (API) wmf_api_destroy(API);
    return false;
  }
  TWindowFrame Frame;
  FrameDrawings(API, Frame);
  std::vector<unsigned char> Bytes(Data.begin(), Data.end());
  bool Done = false;
  wmfD_Rect Box{};
  if (wmf_mem_open(API, Bytes.data(), long(Bytes.size())) == wmf_E_None) {
    if (wmf_scan(API, 0, &Box) == wmf_E_None && std::isfinite(Box.TL.x) && std::isfinite(Box.TL.y) &&
        std::isfinite(Box.BR.x) && std::isfinite(Box.BR.y) && Box.BR.x > Box.TL.x && Box.BR.y > Box.TL.y) {
      wmf_svg_t* Device = WMF_SVG_GetData(API);
      TOwnColours Own;
      StartOwnColours(Own);
      Frame.Colours = &Own;
      Device->out = &Own.Stream;
      Device->bbox = Box;
      Frame.Set = false;
      Device->width = unsigned(Width * Scale);
      Device->height = unsigned(Height * Scale);
      Device->flags |= WMF_SVG_INLINE_IMAGES;
      const bool Played = wmf_play(API, 0, &Box) == wmf_E_None && API->err == wmf_E_None;
      Device->out = nullptr;
      Frame.Colours = nullptr;
      if (Played && !Own.TooLong && !Own.Text.empty()) {
        Svg = std::move(Own.Text);
        DropImageTransforms(Svg);
        EscapeTexts(Svg);
        Done = true;
      }
    }
    wmf_mem_close(API);
  }
  wmf_api_destroy(API);
  return Done;
}

// Where a record type keeps the offset and the size of a bitmap's header.
struct TBitmapField {
  std::uint32_t Type;
  std::size_t Offset, Size;
};
#define ORNIVEL_BITMAP_FIELD(Type, Record, Offset, Size) {Type, offsetof(Record, Offset), offsetof(Record, Size)}
constexpr TBitmapField BitmapFields[] = {
    ORNIVEL_BITMAP_FIELD(U_EMR_BITBLT, U_EMRBITBLT, offBmiSrc, cbBmiSrc),
    ORNIVEL_BITMAP_FIELD(U_EMR_STRETCHBLT, U_EMRSTRETCHBLT, offBmiSrc, cbBmiSrc),
    ORNIVEL_BITMAP_FIELD(U_EMR_MASKBLT, U_EMRMASKBLT, offBmiSrc, cbBmiSrc),
    ORNIVEL_BITMAP_FIELD(U_EMR_MASKBLT, U_EMRMASKBLT, offBmiMask, cbBmiMask),
    ORNIVEL_BITMAP_FIELD(U_EMR_PLGBLT, U_EMRPLGBLT, offBmiSrc, cbBmiSrc),
    ORNIVEL_BITMAP_FIELD(U_EMR_PLGBLT, U_EMRPLGBLT, offBmiMask, cbBmiMask),
    ORNIVEL_BITMAP_FIELD(U_EMR_SETDIBITSTODEVICE, U_EMRSETDIBITSTODEVICE, offBmiSrc, cbBmiSrc),
    ORNIVEL_BITMAP_FIELD(U_EMR_STRETCHDIBITS, U_EMRSTRETCHDIBITS, offBmiSrc, cbBmiSrc),
    ORNIVEL_BITMAP_FIELD(U_EMR_CREATEMONOBRUSH, U_EMRCREATEMONOBRUSH, offBmi, cbBmi),
    ORNIVEL_BITMAP_FIELD(U_EMR_CREATEDIBPATTERNBRUSHPT, U_EMRCREATEDIBPATTERNBRUSHPT, offBmi, cbBmi),
    ORNIVEL_BITMAP_FIELD(U_EMR_EXTCREATEPEN, U_EMREXTCREATEPEN, offBmi, cbBmi),
    ORNIVEL_BITMAP_FIELD(U_EMR_ALPHABLEND, U_EMRALPHABLEND, offBmiSrc, cbBmiSrc),
    ORNIVEL_BITMAP_FIELD(U_EMR_TRANSPARENTBLT, U_EMRTRANSPARENTBLT, offBmiSrc, cbBmiSrc),
};
#undef ORNIVEL_BITMAP_FIELD

// The bitmaps of an EMF record fit under the ceiling.
bool BitmapsFit(std::string_view Record, std::uint32_t Type, std::int64_t MaxBytes) {
  for (const TBitmapField& F : BitmapFields) {
    if (F.Type != Type || F.Size + 4 > Record.size()) continue;
    const std::uint32_t Size = LE32(Record, F.Size);
    if (Size != 0 && (Size < 12 || !DeclaredBitmapFits(Record, LE32(Record, F.Offset), MaxBytes))) return false;
  }
  return true;
}

// Every record lies inside Data and is consistent in itself (libuemf's
// checks), its bitmaps fit under the ceiling, the first is the header and an
// end record comes: libemf2svg trusts what it reads.
bool EmfRecordsAreSafe(const std::string& Data, std::int64_t MaxBytes) {
  const char* const Start = Data.data();
  const char* const Limit = Start + Data.size();
  std::size_t At = 0;
  while (At + 8 <= Data.size()) {
    std::uint32_t Size = 0, Type = 0;
    // libuemf reads sizes in the machine's order when told the record is in it (1).
    if (!U_emf_record_sizeok(Start + At, Limit, &Size, &Type, 1) || Size < 8 || Size % 4 != 0 ||
        Size > Data.size() - At)
      return false;
    if ((At == 0) != (Type == U_EMR_HEADER)) return false;
    if (!U_emf_record_safe(Start + At) || !BitmapsFit(std::string_view(Data).substr(At, Size), Type, MaxBytes))
      return false;
    if (Type == U_EMR_EOF) return true;
    At += Size;
  }
  return false;
}

bool EmfToSvg(const std::string& Data, std::int64_t Width, std::int64_t Height, std::int64_t MaxBytes,
              std::string& Svg) {
  if (!EmfRecordsAreSafe(Data, MaxBytes)) return false;
  std::vector<char> Bytes(Data.begin(), Data.end());
  char NoNamespace[] = "";
  generatorOptions Options{};
  Options.nameSpace = NoNamespace;
  Options.verbose = false;
  Options.emfplus = false;  // the plain records that every EMF+ file also carries
  Options.svgDelimiter = true;
  Options.imgWidth = double(Width * Scale);
  Options.imgHeight = double(Height * Scale);
  char* Text = nullptr;
  std::size_t Length = 0;
  const int Converted = emf2svg(Bytes.data(), Bytes.size(), &Text, &Length, &Options);
  const bool Done = Converted == 1 && Text && Length > 0 && Length <= MaxSvgLength;
  if (Done) Svg.assign(Text, Length);
  std::free(Text);
  return Done;
}

// Qt draws text only with the fonts of a GUI application, and without one
// it would end the program. A program with no Qt application at all (the
// export tool) gets an offscreen one the first time a drawing has text, kept
// to the end; one with another kind of application cannot have it.
bool GuiApplicationForText() {
  if (!QCoreApplication::instance()) {
    static int Argc = 3;
    static char Name[] = "ornivel", Option[] = "-platform", Platform[] = "offscreen";
    static char* Argv[] = {Name, Option, Platform, nullptr};
    new QGuiApplication(Argc, Argv);
  }
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The scale, at most ten times and at least the picture's own size, at which
// Elements whose boxes cover Pixels at ten times stay within Budget; 0 when
// not even the own size does.
double BudgetScale(std::int64_t Elements, double Pixels, std::int64_t Budget) {
  const double Left = double(Budget) - double(Elements) * double(MetafileElementCost);
  if (Left < 0) return 0;
  if (Pixels <= Left) return double(Scale);
  const double Fit = double(Scale) * std::sqrt(Left / Pixels);
  return Fit >= 1 ? Fit : 0;
}

// Draws on premultiplied pixels, Qt's own format, then unpremultiplies once:
// painting onto straight alpha converts every span it touches, which made a
// few thousand elements take minutes. What the elements would cost is found
// first, by drawing them on a device that only adds up their boxes.
bool DrawSvg(const std::string& Svg, std::int64_t Budget, TMetafilePicture& Result) {
  if (Svg.find("<text") != std::string::npos && !GuiApplicationForText()) return false;
  QSvgRenderer Renderer(QByteArray::fromRawData(Svg.data(), qsizetype(Svg.size())));
  if (!Renderer.isValid()) return false;
  TPaintCost Cost(int(Result.Width * Scale), int(Result.Height * Scale));
  {
    QPainter Painter(&Cost);
    Renderer.render(&Painter, QRectF(0, 0, Cost.width(), Cost.height()));
  }
  const double Fit = BudgetScale(Cost.Elements(), Cost.Pixels(), Budget);
  if (Fit == 0) {
    Result.Failure = "its " + std::to_string(Cost.Elements()) + " drawing elements would take more than the work budget";
    return false;
  }
  const auto Side = [Fit](std::int32_t Own) { return std::max(1, int(std::floor(double(Own) * Fit + 1e-9))); };
  QImage Pixels(Side(Result.Width), Side(Result.Height), QImage::Format_ARGB32_Premultiplied);
  if (Pixels.isNull()) return false;
  Pixels.fill(Qt::transparent);
  {
    QPainter Painter(&Pixels);
    Renderer.render(&Painter, QRectF(0, 0, Pixels.width(), Pixels.height()));
  }
  Pixels.convertTo(QImage::Format_ARGB32);
  Result.Pixels = std::move(Pixels);
  return true;
}

}  // namespace

bool MetafileSize(const std::string& Data, std::int32_t& Width, std::int32_t& Height) {
  std::int64_t W = 0, H = 0;
  if (!SizeOf(Data, KindOf(Data), W, H) || W <= 0 || H <= 0 ||
      W > std::numeric_limits<std::int32_t>::max() / Scale || H > std::numeric_limits<std::int32_t>::max() / Scale)
    return false;
  Width = std::int32_t(W);
  Height = std::int32_t(H);
  return true;
}

// The records that fit in Data, up to the end record (WMF) or up to the
// first that does not fit: what the converters will work through.
std::int64_t RecordCount(const std::string& Data, TMetafileKind Kind) {
  std::int64_t Count = 0;
  if (Kind != TMetafileKind::Emf) {
    ForEachWmfRecord(Data, FirstWmfRecord(Data), [&Count](std::uint16_t, std::string_view) { return ++Count, true; });
    return Count;
  }
  for (std::size_t At = 0; At + 8 <= Data.size(); ++Count) {
    const std::uint32_t Size = LE32(Data, At + 4);
    if (Size < 8 || Size > Data.size() - At) break;
    At += Size;
  }
  return Count;
}

bool IsMetafile(const std::string& Data) { return KindOf(Data) != TMetafileKind::None; }

bool IsBitmapHeaderSize(std::uint32_t Size) {
  static constexpr std::uint32_t Sizes[] = {12, 40, 52, 56, 64, 108, 124};
  return std::find(std::begin(Sizes), std::end(Sizes), Size) != std::end(Sizes);
}

bool RenderMetafile(const std::string& Data, std::int64_t MaxBytes, TMetafilePicture& Result,
                    std::int64_t WorkBudget) {
  std::int32_t Width = 0, Height = 0;
  if (!MetafileSize(Data, Width, Height)) return false;
  // Checked before either converter runs: the bitmap at ten times.
  const std::int64_t W = Width * Scale, H = Height * Scale;
  if (W > MaxBytes / 4 / H) return false;
  // Each record costs the converters and Qt SVG's reading a share of its own.
  const TMetafileKind Kind = KindOf(Data);
  if (const std::int64_t Records = RecordCount(Data, Kind); Records > WorkBudget / MetafileRecordCost) {
    Result.Failure = "its " + std::to_string(Records) + " records would take more than the work budget";
    return false;
  }
  std::string Svg;
  const bool Converted = Kind == TMetafileKind::Emf
                             ? EmfToSvg(Data, Width, Height, MaxBytes, Svg)
                             : WmfBitmapsFit(Data, MaxBytes) && WmfToSvg(Data, Width, Height, Svg);
  if (!Converted) return false;
  Result.Width = Width;
  Result.Height = Height;
  return DrawSvg(Svg, WorkBudget, Result);
}

}  // namespace ornivel

// libemf2svg finalises fontconfig after converting an EMF's text, while Qt
// still holds fontconfig's caches from text it drew before (a WMF's, or any
// on screen): fontconfig then aborts the program. Its state is kept to the
// end of the program instead; this definition takes the place of
// fontconfig's own for every library that calls it.
extern "C" void FcFini() {}
