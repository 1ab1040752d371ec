// Byte strings written as lists of byte values, for record tests.
#pragma once

#include <initializer_list>
#include <string>

namespace ornivel::test {

inline std::string Bytes(std::initializer_list<int> B) {
  std::string S;
  for (int V : B) S += char(V);
  return S;
}

}  // namespace ornivel::test
