// The local date and time now, formatted with strftime.
#pragma once

#include <string>

namespace ornivel {

std::string LocalTimeText(const char* Format);

}  // namespace ornivel
