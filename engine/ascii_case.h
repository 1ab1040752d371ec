// Letter case the way names in markup and in the writers' caches compare:
// only A to Z change, whatever the byte's meaning in code page 1252.
#pragma once

#include <string>

namespace ornivel {

inline char LowerAZ(char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; }

inline std::string LowerAZ(std::string S) {
  for (char& C : S) C = LowerAZ(C);
  return S;
}

}  // namespace ornivel
