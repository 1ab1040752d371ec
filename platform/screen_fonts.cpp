#include "screen_fonts.h"

#include <QFontMetrics>
#include <QRawFont>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "cp1252.h"

namespace ornivel {
namespace {

struct TFaceEntry {
  const char* FaceName;
  const char* Family;
  TGlyphEncoding Encoding;
};

constexpr TFaceEntry Faces[] = {
    {"Arial", "Liberation Sans", TGlyphEncoding::Cp1252},
    {"Times New Roman", "Liberation Serif", TGlyphEncoding::Cp1252},
    {"Courier New", "Liberation Mono", TGlyphEncoding::Cp1252},
    {"Symbol", "Standard Symbols PS", TGlyphEncoding::Symbol},
    {"Wingdings", "D050000L", TGlyphEncoding::Dingbats},
};

// a * b / c rounded half away from zero, as the desktop platform scales sizes.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  const std::int64_t Product = a * b;
  const std::int64_t Half = c / 2;
  return Product >= 0 ? (Product + Half) / c : -((-Product + Half) / c);
}

int CellHeight(const QFont& Font) {
  const QFontMetrics Metrics(Font);
  return Metrics.ascent() + Metrics.descent();
}

// The em in pixels whose character cell comes closest to Cell pixels (the
// smaller em on a tie, so the cell is not exceeded).
int EmForCell(QFont Font, int Cell) {
  using TKey = std::tuple<QString, bool, bool, int>;
  static std::map<TKey, int> Cache;
  const TKey Key{Font.family(), Font.bold(), Font.italic(), Cell};
  if (auto Found = Cache.find(Key); Found != Cache.end()) return Found->second;

  constexpr int Reference = 1000;
  Font.setPixelSize(Reference);
  const int ReferenceCell = std::max(1, CellHeight(Font));
  const int Estimate = std::max(1, int(MulDiv(Cell, Reference, ReferenceCell)));
  int Best = Estimate;
  int BestError = -1;
  for (int Em = std::max(1, Estimate - 1); Em <= Estimate + 1; ++Em) {
    Font.setPixelSize(Em);
    const int Error = std::abs(CellHeight(Font) - Cell);
    if (BestError < 0 || Error < BestError) {
      Best = Em;
      BestError = Error;
    }
  }
  Cache.emplace(Key, Best);
  return Best;
}

const std::array<char16_t, 256>& EncodingTable(TGlyphEncoding Encoding) {
  return Encoding == TGlyphEncoding::Symbol ? SymbolEncoding : DingbatsEncoding;
}

// Whether the family's resolved font file maps the encoding's Unicode
// characters (else it takes the byte codes as characters). Asked with the
// first code whose character differs from its byte.
bool MapsUnicode(const QString& Family, TGlyphEncoding Encoding) {
  static std::map<std::pair<QString, TGlyphEncoding>, bool> Cache;
  const auto Key = std::make_pair(Family, Encoding);
  if (auto Found = Cache.find(Key); Found != Cache.end()) return Found->second;
  const auto& Table = EncodingTable(Encoding);
  char16_t Probe = 0;
  for (std::size_t Code = 0; Code < Table.size() && Probe == 0; ++Code) {
    if (Table[Code] != 0 && Table[Code] != Code) Probe = Table[Code];
  }
  const bool Result = QRawFont::fromFont(QFont(Family)).supportsCharacter(QChar(Probe));
  Cache.emplace(Key, Result);
  return Result;
}

}  // namespace

TScreenFace ScreenFaceFor(const std::string& FaceName) {
  for (const auto& Face : Faces) {
    if (FaceName == Face.FaceName) return {QString::fromLatin1(Face.Family), Face.Encoding};
  }
  return {Cp1252ToQString(FaceName), TGlyphEncoding::Cp1252};
}

QFont MakeScreenFont(const TFont& Font) {
  QFont Result(ScreenFaceFor(Font.Name).Family);
  Result.setBold(Font.Bold);
  Result.setItalic(Font.Italic);
  Result.setUnderline(Font.Underline);
  // A size too small to round to a pixel draws as small as the font goes.
  const int Pixels = int(MulDiv(std::abs(std::int64_t(Font.Size)), ScreenPixelsPerInch, 72));
  if (Font.Size >= 0) {
    Result.setPixelSize(std::max(1, Pixels));
  } else {
    Result.setPixelSize(EmForCell(Result, std::max(1, Pixels)));
  }
  return Result;
}

QString ScreenText(const std::string& Text, const QFont& Font, TGlyphEncoding Encoding) {
  if (Encoding == TGlyphEncoding::Cp1252) return Cp1252ToQString(Text);
  const auto& Table = EncodingTable(Encoding);
  const bool Unicode = MapsUnicode(Font.family(), Encoding);
  QString Result;
  Result.reserve(qsizetype(Text.size()));
  for (const char Byte : Text) {
    const auto Code = static_cast<unsigned char>(Byte);
    if (Table[Code] == 0) continue;
    Result += QChar(Unicode ? Table[Code] : char16_t(Code));
  }
  return Result;
}

}  // namespace ornivel
