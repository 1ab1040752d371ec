// DOS date-times.
#include "dos_date.h"

#include <sys/stat.h>

namespace ornivel {

// Eight digits are at most 32 bits, so no digit is shifted out; "1A" gives 1, then 0x1A.
std::optional<std::uint32_t> ParseHexDate(const std::string& Text) {
  if (Text.empty() || Text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : Text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = (value << 4) | std::uint32_t(digit);
  }
  return value;
}

std::optional<std::time_t> DosDateTimeToTime(std::uint32_t DosDateTime) {
  // The date sits in the high word and the time in the low word; the int casts keep the later
  // shifts on plain non-negative values.
  const int date = int(DosDateTime >> 16), time = int(DosDateTime & 0xFFFF);
  std::tm tm{};
  // The top seven date bits count years from 1980 and tm_year counts from 1900, so a year field of
  // 44 gives tm_year 124.
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  // The time stores two-second units, so a field of 23 gives 46 seconds.
  tm.tm_sec = (time & 31) * 2;
  // -1 lets mktime decide whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 59)
    return std::nullopt;
  // A copy is kept because mktime normalizes tm in place, and the check below compares against the
  // fields asked for.
  const std::tm wanted = tm;
  const std::time_t result = std::mktime(&tm);
  // mktime moves a 31 February on to March: that is no day.
  if (result == std::time_t(-1) || tm.tm_mday != wanted.tm_mday || tm.tm_mon != wanted.tm_mon)
    return std::nullopt;
  return result;
}

std::uint32_t TimeToDosDateTime(std::time_t Time) {
  std::tm tm{};
  // Seven bits hold 0 to 127 years past 1980, so any other year has no DOS form and gives 0.
  if (!localtime_r(&Time, &tm) || tm.tm_year < 80 || tm.tm_year > 80 + 127) return 0;
  const std::uint32_t date = std::uint32_t((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  // Odd seconds lose one: 47 seconds are stored as 23 and read back as 46.
  const std::uint32_t time = std::uint32_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return date << 16 | time;
}

std::optional<std::uint32_t> FileDosDateTime(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) return std::nullopt;
  return TimeToDosDateTime(st.st_mtime);
}

bool SetFileDosDateTime(int Handle, std::uint32_t DosDateTime) {
  const auto time = DosDateTimeToTime(DosDateTime);
  if (!time) return false;
  // The access time, then the modification time, both set to the same whole second.
  const timespec times[2] = {{*time, 0}, {*time, 0}};
  return ::futimens(Handle, times) == 0;
}

}  // namespace ornivel
