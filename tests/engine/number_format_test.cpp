#include "number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "comma_locale.h"
#include "flags.h"

namespace ornivel {
namespace {

struct TFormatCase {
  double Value;
  int Precision;
  const char* Text;
};

const TFormatCase GeneralCases[] = {
    {0.0, 3, "0"},
    {-0.0, 3, "0"},
    {1.0, 3, "1"},
    {0.5, 3, "0.5"},
    {128 / 255.0, 3, "0.502"},
    {1 / 255.0, 3, "0.00392"},
    {-128 / 255.0, 3, "-0.502"},
    {1.5, 3, "1.5"},
    {0.1, 3, "0.1"},
    {6.0, 2, "6"},
    {1200.0, 2, "1.2E3"},
    {1234.5, 4, "1235"},
    {99.96, 3, "100"},    // rounding carries into a new digit
    {999.6, 3, "1E3"},    // and out of plain notation
    {100.0, 3, "100"},
    {0.0001, 3, "0.0001"},
    {0.00009999, 3, "0.0001"},  // rounded up into plain notation
    {0.00001, 3, "1E-5"},
    {0.000012345, 3, "1.23E-5"},
    {-0.00001, 3, "-1E-5"},
    {123456.0, 3, "1.23E5"},
    {0.125, 2, "0.13"},   // an exact half goes away from zero
    {-0.125, 2, "-0.13"},
    {2.5, 1, "3"},
    {0.375, 2, "0.38"},
    {0.15, 1, "0.1"},     // 0.15 is held as 0.1499999...: no half
    {0.35, 1, "0.3"},     // 0.34999...
    {0.45, 1, "0.5"},     // 0.450000000000000011...
    {1e300, 3, "1E300"},
    {5e-324, 3, "4.94E-324"},
};

TEST(NumberFormat, General) {
  for (const auto& C : GeneralCases)
    EXPECT_EQ(FormatGeneral(C.Value, C.Precision), C.Text) << C.Value << " with " << C.Precision;
}

const TFormatCase WholeCases[] = {
    {0.0, 3, "0"},     {2.0, 3, "2"},      {40.0, 3, "40"},     {120.0, 2, "120"},   {1234.5, 2, "1200"},
    {1.5, 3, "2"},     {0.25, 3, "0"},     {0.5, 3, "1"},       {0.4999999, 3, "0"}, {-0.5, 3, "-1"},
    {-0.4, 3, "0"},    {2.5, 3, "3"},      {-2.5, 3, "-3"},     {999.5, 3, "1000"},  {1250.0, 2, "1300"},
    {1249.9, 2, "1200"}, {99.5, 2, "100"}, {9.5, 2, "10"},      {30.0, 2, "30"},     {123456.0, 3, "123000"},
};

TEST(NumberFormat, Whole) {
  for (const auto& C : WholeCases)
    EXPECT_EQ(FormatWhole(C.Value, C.Precision), C.Text) << C.Value << " with " << C.Precision;
}

// Whole values, the halves the exact expansion decides and the largest
// values of each notation, in the plain format and the general one.
const struct {
  double Value;
  int Precision;
  const char* Plain;
  const char* General;
} EdgeCases[] = {
    {-3.0, 15, "-3", "-3"},
    {99.0, 2, "99", "99"},
    {100.0, 2, "100", "1E2"},
    {155.0, 2, "160", "1.6E2"},  // an exact half of a whole value
    {999999999999999.0, 15, "999999999999999", "999999999999999"},
    {1e15, 15, "1000000000000000", "1E15"},
    {-4503599627370497.0, 15, "-4503599627370500", "-4.5035996273705E15"},
    {2.675, 3, "2.67", "2.67"},  // held as 2.67499999...: close to a half, not one
    {1.0000000000000004, 16, "1", "1"},
    {1.0000000000000004, 17, "1.0000000000000004", "1.0000000000000004"},
    {305.5, 15, "305.5", "305.5"},
    {0.1 + 0.2, 15, "0.3", "0.3"},
};

TEST(NumberFormat, PlainAndGeneralAtTheEdges) {
  for (const auto& C : EdgeCases) {
    EXPECT_EQ(FormatPlain(C.Value, C.Precision), C.Plain) << C.Value << " with " << C.Precision;
    EXPECT_EQ(FormatGeneral(C.Value, C.Precision), C.General) << C.Value << " with " << C.Precision;
  }
}

TEST(NumberFormat, NotFinite) {
  EXPECT_EQ(FormatGeneral(NAN, 3), "NAN");
  EXPECT_EQ(FormatGeneral(-INFINITY, 3), "-INF");
  EXPECT_EQ(FormatWhole(INFINITY, 3), "INF");
}

// Qt sets the C locale from the environment; the formats must not follow it.
TEST(NumberFormat, IgnoresCommaLocale) {
  const test::TCommaLocale Comma;
  if (Comma.Name().empty()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  for (const auto& C : GeneralCases) EXPECT_EQ(FormatGeneral(C.Value, C.Precision), C.Text) << C.Value;
  for (const auto& C : WholeCases) EXPECT_EQ(FormatWhole(C.Value, C.Precision), C.Text) << C.Value;
  EXPECT_EQ(FormatGeneral(1234567.0, 7), "1234567");  // no grouping
}

TEST(Flags, PackAndUnpack) {
  EXPECT_EQ(BoolsToByte({true, false, false, false, false, false, false, true}), 129);
  EXPECT_EQ(BoolsToByte({false, true}), 2);
  EXPECT_EQ(ByteToBools(5), (TFlags{true, false, true, false, false, false, false, false}));
  for (int B = 0; B < 256; ++B) EXPECT_EQ(BoolsToByte(ByteToBools(std::uint8_t(B))), B);
}

}  // namespace
}  // namespace ornivel
