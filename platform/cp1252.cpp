#include "cp1252.h"

#include <QList>
#include <array>

namespace ornivel {
namespace {

// The characters of 0x80 ... 0x9F; every other byte is the Latin-1 character
// of its own number.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

char16_t ToUnicode(unsigned char Byte) {
  return Byte >= 0x80 && Byte <= 0x9F ? HighControls[Byte - 0x80] : char16_t(Byte);
}

// The byte of a character, or -1 when code page 1252 has none.
int FromUnicode(char32_t Char) {
  if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF)) return int(Char);
  for (std::size_t i = 0; i < HighControls.size(); ++i) {
    if (HighControls[i] == Char) return int(0x80 + i);
  }
  return -1;
}

}  // namespace

QString Cp1252ToQString(const std::string& Text) {
  QString Result(qsizetype(Text.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    Result[qsizetype(i)] = QChar(ToUnicode(static_cast<unsigned char>(Text[i])));
  }
  return Result;
}

std::string QStringToCp1252(const QString& Text, char Replacement) {
  std::string Result;
  Result.reserve(std::size_t(Text.size()));
  for (char32_t Char : Text.toUcs4()) {
    const int Byte = FromUnicode(Char);
    Result += Byte < 0 ? Replacement : char(Byte);
  }
  return Result;
}

}  // namespace ornivel
