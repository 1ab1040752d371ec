// Flag bytes: eight Booleans packed into one byte, the first in bit 0.
#pragma once

#include <array>
#include <cstdint>

namespace ornivel {

using TFlags = std::array<bool, 8>;

// Bit i is set when Flags[i] is true. A braced list of fewer than eight
// values leaves the remaining bits zero.
std::uint8_t BoolsToByte(const TFlags& Flags);
// Flags[i] = bit i of B.
TFlags ByteToBools(std::uint8_t B);

}  // namespace ornivel
