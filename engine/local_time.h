// The local date and time now, formatted by the C library in the user's
// locale, as code page 1252 text.
#pragma once

#include <string>

namespace ornivel {

// Now, formatted with strftime's conversions (Format holds ASCII only). The
// locale's text becomes code page 1252; where it holds a character the code
// page lacks (month names in Japanese, an afternoon mark in Greek), Fallback
// is formatted instead, which should hold numbers only.
std::string LocalTimeText(const char* Format, const char* Fallback);

}  // namespace ornivel
