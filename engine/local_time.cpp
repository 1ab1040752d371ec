#include "local_time.h"

#include <ctime>

namespace ornivel {

std::string LocalTimeText(const char* Format) {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  char Buffer[128];
  const std::size_t N = std::strftime(Buffer, sizeof Buffer, Format, &Local);
  return std::string(Buffer, N);
}

}  // namespace ornivel
