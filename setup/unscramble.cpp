// The configuration unscrambler.
#include "unscramble.h"

namespace ornivel {

// Subtracts a rolling key from each byte. For example, with key 0x10 the bytes 0x15 and 0x20 give
// 0x05; the key becomes 0x25, so the second byte gives 0xFB.
std::string Unscramble(const std::string& Input, std::uint8_t Key) {
  std::string output(Input.size(), '\0');
  for (std::size_t i = 0; i < Input.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(Input[i]);
    output[i] = static_cast<char>(static_cast<std::uint8_t>(c - Key));
    // The key grows by the scrambled byte c, not by the decoded one, so a change in one input byte
    // shifts every later output.
    Key = static_cast<std::uint8_t>(Key + c);
  }
  return output;
}

}  // namespace ornivel
