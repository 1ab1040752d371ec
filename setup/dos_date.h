// DOS date-times as the configuration gives them: the date in the high 16
// bits (years from 1980, month, day), the time in the low 16 bits (hours,
// minutes, seconds / 2), local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace ornivel {

// One to eight hexadecimal digits of either case, else nothing.
std::optional<std::uint32_t> ParseHexDate(const std::string& Text);

// The moment a DOS date-time names; nothing when its fields name no day or
// time (month 13, day 0, hour 24 ...).
std::optional<std::time_t> DosDateTimeToTime(std::uint32_t DosDateTime);
// The DOS date-time of a moment (seconds rounded down to even ones); 0 before
// 1980 or after 2107.
std::uint32_t TimeToDosDateTime(std::time_t Time);

// The last-write DOS date-time of a file; nothing when it cannot be read.
std::optional<std::uint32_t> FileDosDateTime(const std::string& Path);
// Gives the open file that last-write (and access) time; false when the date
// names no moment or the time cannot be set.
bool SetFileDosDateTime(int Handle, std::uint32_t DosDateTime);

}  // namespace ornivel
