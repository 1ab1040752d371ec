// The glyph maps: a character's coverage read from Qt's own drawing of it,
// checked against a second drawing over varied pixels, and written back
// with the arithmetic of Qt's blending of text onto ARGB32 pixels.
#include "glyph_maps.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace ornivel {

namespace {

// Each of the four bytes of X times A / 255, rounded as Qt's raster engine
// rounds it.
QRgb ByteMul(QRgb X, std::uint32_t A) {
  std::uint32_t T = (X & 0xFF00FF) * A;
  T = ((T + ((T >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
  X = ((X >> 8) & 0xFF00FF) * A;
  X = (X + ((X >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
  return X | T;
}

// Maps larger than this are not worth keeping (a font's maps stay within
// 256 of them): such large characters are drawn by Qt.
constexpr int LargestScratch = 256 * 256;

// Opaque pixels of many colours, the same each time.
void FillVaried(QImage& Image) {
  std::uint32_t Seed = 0x2545F491;
  for (int Y = 0; Y < Image.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < Image.width(); ++X) {
      Seed = Seed * 1664525 + 1013904223;
      Line[X] = 0xFF000000 | (Seed >> 8);
    }
  }
}

// The box a text call may touch, relative to its top left.
QRect TextBox(const QFontMetrics& M, const QString& Chars) {
  return M.boundingRect(Chars)
      .translated(0, M.ascent())
      .united(QRect(0, 0, M.horizontalAdvance(Chars), M.ascent() + M.descent()))
      .adjusted(-2, -2, 2, 2);
}

// Reads the coverage of the character from Qt's drawing of it in black on
// white, then checks a drawing in another colour over varied pixels against
// what the coverage gives. Direct stays false when either fails.
void ReadCoverage(TGlyphMap& Map, const QFont& Font, int Ascent, const QString& Chars) {
  if (Chars.isEmpty()) {
    Map.Direct = true;  // Qt draws nothing at all
    return;
  }
  const int Margin = 4 + Map.Box.height() / 4;
  const QRect Scratch = Map.Box.adjusted(-Margin, -Margin, Margin, Margin);
  if (Scratch.isEmpty() || Scratch.width() * Scratch.height() > LargestScratch) return;
  const int PenX = -Scratch.left(), PenY = -Scratch.top();
  QImage Black(Scratch.size(), QImage::Format_ARGB32);
  Black.fill(0xFFFFFFFF);
  DrawTextThroughQt(Black, PenX, PenY, Font, Ascent, Chars, qRgb(0, 0, 0));

  int Left = Black.width(), Right = -1, Top = Black.height(), Bottom = -1;
  for (int Y = 0; Y < Black.height(); ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Black.constScanLine(Y));
    for (int X = 0; X < Black.width(); ++X) {
      const QRgb P = Line[X];
      // Smoothing by colour channel, or pixels left less than opaque, are
      // not a coverage this blending gives.
      if (qAlpha(P) != 255 || qRed(P) != qGreen(P) || qGreen(P) != qBlue(P)) return;
      if (qRed(P) == 255) continue;
      Left = std::min(Left, X);
      Right = std::max(Right, X);
      Top = std::min(Top, Y);
      Bottom = std::max(Bottom, Y);
    }
  }
  if (Right >= 0) {
    // Ink at the scratch's edge may reach further than it shows.
    if (Left == 0 || Top == 0 || Right == Black.width() - 1 || Bottom == Black.height() - 1) return;
    Map.Area = QRect(QPoint(Left, Top), QPoint(Right, Bottom));
    Map.Coverage.reserve(std::size_t(Map.Area.width()) * std::size_t(Map.Area.height()));
    for (int Y = Top; Y <= Bottom; ++Y) {
      const auto* Line = reinterpret_cast<const QRgb*>(Black.constScanLine(Y));
      for (int X = Left; X <= Right; ++X) Map.Coverage.push_back(std::uint8_t(255 - qRed(Line[X])));
    }
    Map.Area.translate(Scratch.topLeft());
    const std::uint8_t* Cells = Map.Coverage.data();
    for (int Y = 0; Y < Map.Area.height(); ++Y, Cells += Map.Area.width()) {
      TGlyphMap::TRowSpan Span;
      for (int X = 0; X < Map.Area.width(); ++X) {
        if (Cells[X] == 0) continue;
        if (Span.First == Span.End) Span.First = X;
        Span.End = X + 1;
      }
      Map.Rows.push_back(Span);
    }
  }

  QImage Drawn(Scratch.size(), QImage::Format_ARGB32);
  FillVaried(Drawn);
  QImage Written = Drawn.copy();
  const QRgb Probe = qRgb(0x4B, 0x96, 0xE1);
  DrawTextThroughQt(Drawn, PenX, PenY, Font, Ascent, Chars, Probe);
  Map.Direct = true;
  if (!WriteGlyph(Written, Map, PenX, PenY, TGlyphColour(Probe)) || Written != Drawn) {
    const QRect Box = Map.Box;
    Map = TGlyphMap();
    Map.Box = Box;
  }
}

}  // namespace

void DrawTextThroughQt(QImage& Image, int X, int Y, const QFont& Font, int Ascent, const QString& Text, QRgb Colour) {
  QPainter Painter(&Image);
  Painter.setFont(Font);
  Painter.setPen(QColor(Colour));
  Painter.drawText(QPointF(X, double(Y) + Ascent), Text);
}

TGlyphColour::TGlyphColour(QRgb Opaque) : Colour(Opaque) {
  for (std::uint32_t C = 0; C < 256; ++C) Share[C] = ByteMul(Colour, C);
}

bool WriteGlyph(QImage& Image, const TGlyphMap& Map, int X, int Y, const TGlyphColour& Colour) {
  const QRect Area = Map.Area.translated(X, Y);
  const QRect Clip = Area.intersected(Image.rect());
  if (Clip.isEmpty()) return true;
  const int ClipFirst = Clip.left() - Area.left(), ClipEnd = Clip.right() + 1 - Area.left();
  QRgb* const Bits = reinterpret_cast<QRgb*>(Image.bits()) + Area.left();
  const std::size_t Stride = std::size_t(Image.bytesPerLine()) / sizeof(QRgb);
  const auto Line = [&](int Row) { return Bits + std::size_t(Row) * Stride; };
  const auto Span = [&](int Row) {
    const TGlyphMap::TRowSpan& S = Map.Rows[std::size_t(Row - Area.top())];
    return std::pair{std::max(S.First, ClipFirst), std::min(S.End, ClipEnd)};
  };
  // Qt blends into premultiplied pixels, which for opaque ones are the
  // pixels themselves; the check comes before any pixel changes.
  for (int Row = Clip.top(); Row <= Clip.bottom(); ++Row) {
    const auto [First, End] = Span(Row);
    const QRgb* const Pixels = Line(Row);
    QRgb All = 0xFF000000;
    for (int i = First; i < End; ++i) All &= Pixels[i];
    if (qAlpha(All) != 255) return false;
  }
  // Qt's blend of coverage C is Share[C] + ByteMul(pixel, 255 - C); for a
  // coverage of 0 that is the pixel itself, so the span is written whole.
  for (int Row = Clip.top(); Row <= Clip.bottom(); ++Row) {
    const auto [First, End] = Span(Row);
    QRgb* const Pixels = Line(Row);
    const std::uint8_t* const Cells = Map.Coverage.data() + std::size_t(Row - Area.top()) * std::size_t(Area.width());
    for (int i = First; i < End; ++i) {
      // No coverage leaves the pixel as it is and a full one gives the
      // colour itself, both without the sums.
      const std::uint32_t C = Cells[i];
      if (C == 0) continue;
      Pixels[i] = C == 255 ? Colour.Share[255] : Colour.Share[C] + ByteMul(Pixels[i], 255 - C);
    }
  }
  return true;
}

TFontGlyphs::TFontGlyphs(const TFont& Font)
    : ScreenFont(MakeScreenFont(Font)),
      GlyphEncoding(ScreenFaceFor(Font.Name).Encoding),
      FontAscent(QFontMetrics(ScreenFont).ascent()) {}

const TGlyphMap& TFontGlyphs::Of(std::uint8_t Code) {
  std::unique_ptr<TGlyphMap>& Slot = Maps[Code];
  if (Slot) return *Slot;
  Slot = std::make_unique<TGlyphMap>();
  const QString Chars = ScreenText(std::string(1, char(Code)), ScreenFont, GlyphEncoding);
  Slot->Box = TextBox(QFontMetrics(ScreenFont), Chars);
  ReadCoverage(*Slot, ScreenFont, FontAscent, Chars);
  MapBytes += sizeof(TGlyphMap) + Slot->Coverage.size() + Slot->Rows.size() * sizeof(TGlyphMap::TRowSpan);
  return *Slot;
}

QRect TextCallBox(const QFont& Font, const QString& Chars) { return TextBox(QFontMetrics(Font), Chars); }

std::shared_ptr<TFontGlyphs> TGlyphStore::For(const TFont& Font) {
  std::string Key = Font.Name;
  Key.append(reinterpret_cast<const char*>(&Font.Size), sizeof Font.Size);
  Key += char(Font.Bold);
  Key += char(Font.Italic);
  Key += char(Font.Underline);
  if (const auto Found = Fonts.find(Key); Found != Fonts.end()) return Found->second;
  std::size_t Bytes = 0;
  for (const auto& [Name, Glyphs] : Fonts) Bytes += sizeof(TFontGlyphs) + Glyphs->Bytes();
  if (Bytes > Budget) Fonts.clear();
  auto Glyphs = std::make_shared<TFontGlyphs>(Font);
  Fonts.emplace(std::move(Key), Glyphs);
  return Glyphs;
}

}  // namespace ornivel
