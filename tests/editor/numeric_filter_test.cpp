// The numeric filter rewrites typed text into a number in range.
#include "numeric_filter.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>

namespace ornivel::test {
namespace {

// Sets the default locale to C so that '.' is the decimal point in every case, and restores the
// previous default in TearDown.
class NumericFilter : public testing::Test {
 protected:
  void SetUp() override {
    Old = QLocale();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override { QLocale::setDefault(Old); }
  QLocale Old;
};

// Letters are dropped, values above Max become Max, empty or sign-only text becomes "0", leading
// zeros are kept, only the first '.' stays ("3.5.2" gives "3.52"), a '-' is kept only at the start
// and only when allowed, and hex digits come back in upper case. The lower bound is not applied,
// so "-99999" stays as it is.
TEST_F(NumericFilter, RewritesTypedText) {
  const struct {
    const char* In;
    bool IntegerOnly, AllowNegative, Hex;
    std::int32_t Max;
    const char* Out;
  } Cases[] = {
      {"12a3", true, false, false, 65535, "123"},
      {"70000", true, false, false, 65535, "65535"},
      {"", true, false, false, 65535, "0"},
      {"007", true, false, false, 65535, "007"},
      {"99999999999999999999999", true, false, false, 65535, "65535"},
      {"3.5.2", false, false, false, 1000, "3.52"},
      {".", false, false, false, 1000, "0"},
      {"1e5", false, false, false, 1000, "15"},
      {"-5", true, true, false, 100, "-5"},
      {"-", true, true, false, 100, "0"},
      {"-.", false, true, false, 100, "0"},
      {"5-", true, true, false, 100, "5"},
      {"-5", true, false, false, 100, "5"},
      {"ff00zz", true, false, true, 0xFFFFFF, "FF00"},
      {"0a", true, false, true, 0xFFFFFF, "0A"},
      {"00a000", true, false, true, 0xFFFFFF, "00A000"},
      {"1000000", true, false, true, 0xFFFFFF, "FFFFFF"},
      {"zz", true, false, true, 0xFFFFFF, "0"},
      {"123456789abcdef0123456789", true, false, true, 0xFFFFFF, "FFFFFF"},
      {"99999.", false, false, false, 1000, "1000"},
      {"-99999", true, true, false, 100, "-99999"},
  };
  // The call takes Max before Hex, an order different from the struct's fields.
  for (const auto& C : Cases)
    EXPECT_EQ(SanitizeNumber(C.In, C.IntegerOnly, C.AllowNegative, C.Max, C.Hex).toStdString(), C.Out) << C.In;
}

// The edit is rewritten from its textChanged signal. Typing "a" at 1 gives "1a2", which becomes
// "12" with the caret at 2. "70000" becomes "65535" with the caret at its end, 5. A deleted
// selection becomes "0".
TEST_F(NumericFilter, TheEditKeepsItsCaret) {
  QLineEdit Edit;
  QObject::connect(&Edit, &QLineEdit::textChanged,
                   [&Edit] { SanitizeNumericEdit(Edit, true, false, false, 65535); });
  Edit.setText("12");
  Edit.setCursorPosition(1);
  Edit.insert("a");  // typed between the digits
  EXPECT_EQ(Edit.text(), "12");
  EXPECT_EQ(Edit.cursorPosition(), 2);
  Edit.setText("700");
  Edit.setCursorPosition(3);
  Edit.insert("00");
  EXPECT_EQ(Edit.text(), "65535");
  EXPECT_EQ(Edit.cursorPosition(), 5);
  Edit.selectAll();
  Edit.del();
  EXPECT_EQ(Edit.text(), "0");
}

}  // namespace
}  // namespace ornivel::test
