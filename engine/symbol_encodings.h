// The Unicode character of each byte code of the Symbol and the ZapfDingbats
// encodings: what the PDF's Symbol and Dingbats faces show for a byte, for
// the screen's fonts and the SVG's characters alike.
#pragma once

#include <array>

namespace ornivel {

// 0 where the font has no glyph (generated from the fonts by
// tools/make-symbol-encodings).
extern const std::array<char16_t, 256> SymbolEncoding;
extern const std::array<char16_t, 256> DingbatsEncoding;

}  // namespace ornivel
