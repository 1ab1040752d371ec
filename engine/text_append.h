// Appending to a string in place: texts and whole numbers one after the
// other, without a temporary string for each piece. Numbers are written as
// std::to_string writes them, whatever the locale.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

namespace ornivel {

// The decimal digits of V (with its sign) appended to S.
inline void AppendInt(std::string& S, std::int64_t V) {
  char Digits[24];
  const auto End = std::to_chars(Digits, Digits + sizeof Digits, V).ptr;
  S.append(Digits, std::size_t(End - Digits));
}

// Each piece appended to S in turn: whole numbers (not bool or char) as
// digits, everything else as text.
inline void Put(std::string&) {}
template <class TFirst, class... TRest>
void Put(std::string& S, const TFirst& First, const TRest&... Rest) {
  if constexpr (std::is_integral_v<TFirst> && !std::is_same_v<TFirst, bool> && !std::is_same_v<TFirst, char>)
    AppendInt(S, std::int64_t(First));
  else
    S += First;
  Put(S, Rest...);
}

}  // namespace ornivel
