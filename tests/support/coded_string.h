// Building coded strings of text markup in tests.
#pragma once

#include <initializer_list>
#include <string>

#include "text_markup.h"

namespace ornivel::test {

// A byte string written as its byte values.
inline std::string Bytes(std::initializer_list<int> Values) {
  std::string s;
  for (int v : Values) s += char(v);
  return s;
}

inline std::string Code(TControlCode C) { return ControlCode(C); }

// A web or file link code with its address.
inline std::string Link(TControlCode Kind, const std::string& Address) {
  return Code(Kind) + EncodeNumber(int(Address.size())) + Address;
}

}  // namespace ornivel::test
