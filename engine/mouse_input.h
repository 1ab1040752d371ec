// Mouse input as the work area takes it from its host: the button of a press
// or release and the state of the modifier keys and buttons, in control
// pixels.
#pragma once

#include <cstdint>

namespace ornivel {

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// A set of the flags below.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;
constexpr TShiftState ssDouble = 64;  // the press of a double click

}  // namespace ornivel
