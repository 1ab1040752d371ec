// The screen fonts that draw the font table's faces on the work area, and the
// turning of a face's byte codes into the characters that draw them.
#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <string>

#include "canvas.h"
#include "symbol_encodings.h"

namespace ornivel {

// How the byte codes of a face select its glyphs.
enum class TGlyphEncoding { Cp1252, Symbol, Dingbats };

struct TScreenFace {
  QString Family;  // installed font family
  TGlyphEncoding Encoding = TGlyphEncoding::Cp1252;
};

// The built-in faces map to the metric-compatible Liberation fonts and to the
// URW Symbol and Dingbats fonts; any other face name is taken as an installed
// family with code page 1252 text.
TScreenFace ScreenFaceFor(const std::string& FaceName);

// A font's pixel size: a positive Size is the em height in points, a negative
// one minus the character cell height in points, both at ScreenPixelsPerInch
// and rounded to whole pixels. The cell height is met by choosing the em.
QFont MakeScreenFont(const TFont& Font);

// The characters that draw Text's byte codes in Font, which must be the font
// of a face with this encoding. Codes without a glyph are left out. The URW
// fonts come both with a Unicode map and with one that takes the byte codes
// as characters; whichever the resolved font file has is used.
QString ScreenText(const std::string& Text, const QFont& Font, TGlyphEncoding Encoding);

}  // namespace ornivel
