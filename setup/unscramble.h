// The rolling-key scrambling of the installer's configuration file.
#pragma once

#include <cstdint>
#include <string>

namespace ornivel {

// The start value of the key: a format constant that the configuration
// writer and the installer share. It hides nothing and is no secret.
constexpr std::uint8_t kConfigStartValue = 0x4B;

// Each output byte is the input byte minus the key; the key then grows by
// the input (the scrambled) byte, modulo 256.
std::string Unscramble(const std::string& Input, std::uint8_t Key);

}  // namespace ornivel
