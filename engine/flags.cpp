/*
 * Packs eight Booleans into one byte and back, Flags[i] to bit i, so the two round-trip.
 */
#include "flags.h"

namespace ornivel {

std::uint8_t BoolsToByte(const TFlags& Flags) {
  std::uint8_t B = 0;
  for (int i = 0; i < 8; ++i)
    if (Flags[i]) B = std::uint8_t(B | (1u << i));
  return B;
}

TFlags ByteToBools(std::uint8_t B) {
  TFlags Flags{};
  for (int i = 0; i < 8; ++i) Flags[i] = (B >> i) & 1;
  return Flags;
}

}  // namespace ornivel
