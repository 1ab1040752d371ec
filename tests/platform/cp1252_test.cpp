#include "cp1252.h"

#include <gtest/gtest.h>

namespace ornivel {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string All;
  for (int Byte = 0; Byte < 256; ++Byte) All += char(Byte);
  const QString Text = Cp1252ToQString(All);
  ASSERT_EQ(Text.size(), 256);
  EXPECT_EQ(QStringToCp1252(Text), All);
  // Every byte has a character of its own.
  for (int i = 0; i < 256; ++i) {
    for (int j = i + 1; j < 256; ++j) ASSERT_NE(Text[i], Text[j]) << i << ' ' << j;
  }
}

TEST(Cp1252, TypicalCharacters) {
  struct TCase {
    unsigned char Byte;
    char16_t Char;
  };
  const TCase Cases[] = {
      {0x41, u'A'},
      {0x80, 0x20AC},
      {0x85, 0x2026},
      {0x8A, 0x0160},
      {0x91, 0x2018},
      {0x92, 0x2019},
      {0x93, 0x201C},
      {0x94, 0x201D},
      {0x95, 0x2022},
      {0x96, 0x2013},
      {0x97, 0x2014},
      {0x99, 0x2122},
      {0x9F, 0x0178},
      {0xA0, 0x00A0},
      {0xE9, 0x00E9},
      {0xFF, 0x00FF},
      // The five codes that the code page leaves undefined.
      {0x81, 0x0081},
      {0x8D, 0x008D},
      {0x8F, 0x008F},
      {0x90, 0x0090},
      {0x9D, 0x009D},
  };
  for (const TCase& Case : Cases) {
    const std::string Byte(1, char(Case.Byte));
    EXPECT_EQ(Cp1252ToQString(Byte), QString(QChar(Case.Char))) << int(Case.Byte);
    EXPECT_EQ(QStringToCp1252(QString(QChar(Case.Char))), Byte) << int(Case.Byte);
  }
}

TEST(Cp1252, CharactersWithoutAByteAreReplaced) {
  // The C1 controls that 0x80 ... 0x9F stand for elsewhere have no byte, nor
  // have Greek or a character beyond the basic plane (one replacement for
  // its surrogate pair).
  const QString Text = QString::fromUtf16(u"a\u0080\u03B1\U0001F600b");
  EXPECT_EQ(QStringToCp1252(Text), "a???b");
  EXPECT_EQ(QStringToCp1252(Text, '_'), "a___b");
  EXPECT_EQ(QStringToCp1252(QString()), "");
  EXPECT_EQ(Cp1252ToQString(""), QString());
}

TEST(Cp1252, KeepsZeroBytes) {
  const std::string Text("a\0b", 3);
  EXPECT_EQ(Cp1252ToQString(Text).size(), 3);
  EXPECT_EQ(QStringToCp1252(Cp1252ToQString(Text)), Text);
}

}  // namespace
}  // namespace ornivel
