#include "number_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace ornivel {

namespace {

// A positive value as significant digits d1 d2 ... dn and the decimal
// exponent of d1: value = d1.d2...dn x 10^Exponent.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
};

// Scientific digits of A (positive, finite) with Precision digits after the
// point, as std::to_chars rounds them (correctly, from the exact value).
TDecimal ScientificDigits(double A, int Precision) {
  // 767 significant digits hold any double exactly; 800 leaves room.
  char Buffer[900];
  auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, A, std::chars_format::scientific, Precision);
  if (Error != std::errc()) throw std::logic_error("number conversion failed");
  std::string_view Text(Buffer, std::size_t(End - Buffer));
  std::size_t E = Text.find('e');
  TDecimal D;
  D.Digits.reserve(E);
  for (char C : Text.substr(0, E))
    if (C != '.') D.Digits += C;
  D.Exponent = std::atoi(std::string(Text.substr(E + 1)).c_str());
  return D;
}

// A (positive, finite) rounded to Count >= 1 significant digits, halves
// away from zero. The result has exactly Count digits.
TDecimal RoundSignificant(double A, int Count) {
  // Guard digits from a correctly rounded conversion decide every case but
  // a dropped part of exactly one half, which the exact expansion decides;
  // a few of them are as exact as many, and far cheaper to make.
  constexpr int Guard = 3;
  TDecimal D = ScientificDigits(A, Count - 1 + Guard);
  std::string_view Dropped = std::string_view(D.Digits).substr(std::size_t(Count));
  bool Up;
  if (Dropped.front() == '5' && Dropped.find_first_not_of('0', 1) == std::string_view::npos) {
    // Perhaps an exact half, perhaps only close to one: decide on the exact
    // decimal expansion.
    TDecimal Exact = ScientificDigits(A, 800);
    std::string_view Rest = std::string_view(Exact.Digits).substr(std::size_t(Count));
    Up = Rest.front() >= '5';
  } else {
    Up = Dropped.front() >= '5';
  }
  D.Digits.resize(std::size_t(Count));
  if (Up) {
    int i = Count - 1;
    while (i >= 0 && D.Digits[std::size_t(i)] == '9') D.Digits[std::size_t(i--)] = '0';
    if (i >= 0) {
      ++D.Digits[std::size_t(i)];
    } else {
      D.Digits.insert(D.Digits.begin(), '1');
      D.Digits.pop_back();
      ++D.Exponent;
    }
  }
  return D;
}

bool NotFinite(double Value, std::string& Text) {
  if (std::isnan(Value)) {
    Text = "NAN";
  } else if (std::isinf(Value)) {
    Text = Value < 0 ? "-INF" : "INF";
  } else {
    return false;
  }
  return true;
}

// The rounded digits of D in plain decimal notation, trailing zeros of the
// fraction dropped.
void AppendPlain(std::string& Text, TDecimal D) {
  D.Digits.erase(D.Digits.find_last_not_of('0') + 1);
  const int E = D.Exponent;
  if (E >= 0) {
    const std::size_t Whole = std::size_t(E) + 1;
    if (D.Digits.size() <= Whole) {
      Text += D.Digits;
      Text.append(Whole - D.Digits.size(), '0');
    } else {
      Text += D.Digits.substr(0, Whole);
      Text += '.';
      Text += D.Digits.substr(Whole);
    }
  } else {
    Text += "0.";
    Text.append(std::size_t(-E - 1), '0');
    Text += D.Digits;
  }
}

// A whole Value of fewer than Precision digits (and below 10^15, where
// every whole double is exact) in plain decimal notation, as both formats
// write it; false for any other value.
bool AppendWhole(std::string& Text, double Value, int Precision) {
  constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double Limit = Powers[std::min(Precision, 15)];
  if (!(std::fabs(Value) < Limit) || std::trunc(Value) != Value) return false;
  char Buffer[24];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, std::int64_t(Value));
  Text.append(Buffer, Result.ptr);
  return true;
}

}  // namespace

std::string FormatGeneral(double Value, int Precision) {
  std::string Text;
  if (NotFinite(Value, Text)) return Text;
  if (Value == 0) return "0";
  if (Precision < 1) Precision = 1;
  if (AppendWhole(Text, Value, Precision)) return Text;
  TDecimal D = RoundSignificant(std::fabs(Value), Precision);
  if (Value < 0) Text.push_back('-');
  const int E = D.Exponent;
  if (E >= -4 && E < Precision) {
    AppendPlain(Text, std::move(D));
  } else {
    D.Digits.erase(D.Digits.find_last_not_of('0') + 1);
    Text += D.Digits[0];
    if (D.Digits.size() > 1) {
      Text += '.';
      Text += D.Digits.substr(1);
    }
    Text += 'E';
    Text += std::to_string(E);
  }
  return Text;
}

std::string FormatPlain(double Value, int Precision) {
  std::string Text;
  if (NotFinite(Value, Text)) return Text;
  if (Value == 0) return "0";
  if (Precision < 1) Precision = 1;
  if (AppendWhole(Text, Value, Precision)) return Text;
  if (Value < 0) Text.push_back('-');
  AppendPlain(Text, RoundSignificant(std::fabs(Value), Precision));
  return Text;
}

std::string FormatWhole(double Value, int Precision) {
  std::string Text;
  if (NotFinite(Value, Text)) return Text;
  if (Precision < 1) Precision = 1;
  const double A = std::fabs(Value);
  if (A < 1) return A >= 0.5 ? (Value < 0 ? "-1" : "1") : "0";
  // Digits before the point of the unrounded value; 25 significant digits
  // never round a double up to the next power of ten.
  const int Before = ScientificDigits(A, 24).Exponent + 1;
  const int Keep = Before > Precision ? Precision : Before;
  TDecimal D = RoundSignificant(A, Keep);
  if (Value < 0) Text.push_back('-');
  Text += D.Digits;
  Text.append(std::size_t(D.Exponent + 1 - Keep), '0');
  return Text;
}

}  // namespace ornivel
