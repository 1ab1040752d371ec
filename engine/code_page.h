// Code page 1252, the code page of all document text, and Unicode: the one
// table that the writers (PDF text strings, SVG character references) and the
// platform's Qt boundary share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ornivel {

// The characters of 0x80 ... 0x9F; every other byte is the Latin-1 character
// of its own number. The five codes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number, so
// that any byte string survives a round trip.
inline constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

constexpr char16_t Cp1252ToUnicode(std::uint8_t Byte) {
  return Byte >= 0x80 && Byte <= 0x9F ? Cp1252High[Byte - 0x80] : char16_t(Byte);
}

// The byte of a character, or -1 when code page 1252 has none.
constexpr int UnicodeToCp1252(char32_t Char) {
  if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF)) return int(Char);
  for (std::size_t i = 0; i < Cp1252High.size(); ++i)
    if (Cp1252High[i] == Char) return int(0x80 + i);
  return -1;
}

// Code page 1252 bytes as UTF-8: the form in which file systems and
// browsers take a file's name.
inline std::string Cp1252ToUTF8(std::string_view S) {
  std::string U;
  U.reserve(S.size());
  for (char C : S) {
    const char16_t Ch = Cp1252ToUnicode(std::uint8_t(C));
    if (Ch < 0x80) {
      U += char(Ch);
    } else if (Ch < 0x800) {
      U += char(0xC0 | (Ch >> 6));
      U += char(0x80 | (Ch & 0x3F));
    } else {
      U += char(0xE0 | (Ch >> 12));
      U += char(0x80 | ((Ch >> 6) & 0x3F));
      U += char(0x80 | (Ch & 0x3F));
    }
  }
  return U;
}

}  // namespace ornivel
