// The local date and time in the user's locale, converted to code page 1252.
#include "local_time.h"

#include <ctime>
#include <cwchar>
#include <optional>

#include "code_page.h"

namespace ornivel {

namespace {

// The wide form keeps the locale's characters whatever its byte encoding.
std::optional<std::string> Formatted(const char* Format, const std::tm& Local) {
  std::wstring Wide;
  for (const char* C = Format; *C; ++C) Wide += wchar_t(static_cast<unsigned char>(*C));
  wchar_t Buffer[128];
  const std::size_t N = std::wcsftime(Buffer, sizeof Buffer / sizeof *Buffer, Wide.c_str(), &Local);
  std::string Out;
  for (std::size_t i = 0; i < N; ++i) {
    const int Byte = UnicodeToCp1252(char32_t(Buffer[i]));
    if (Byte < 0) return std::nullopt;
    Out += char(Byte);
  }
  return Out;
}

}  // namespace

std::string LocalTimeText(const char* Format, const char* Fallback) {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  if (auto Text = Formatted(Format, Local)) return *Text;
  return Formatted(Fallback, Local).value_or(std::string());
}

}  // namespace ornivel
