// A locale whose decimal separator is a comma, for one scope: set as the C
// locale and the global C++ locale, as Qt sets the user's, and put back at
// the end of the scope.
#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace ornivel::test {

class TCommaLocale {
 public:
  TCommaLocale() : OldC(std::setlocale(LC_ALL, nullptr)) {
    for (const char* N : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"})
      if (std::setlocale(LC_ALL, N) && *std::localeconv()->decimal_point == ',') {
        Name_ = N;
        OldGlobal = std::locale::global(std::locale(N));
        return;
      }
    std::setlocale(LC_ALL, OldC.c_str());
  }
  ~TCommaLocale() {
    if (Name_.empty()) return;
    std::locale::global(OldGlobal);
    std::setlocale(LC_ALL, OldC.c_str());
  }
  TCommaLocale(const TCommaLocale&) = delete;
  TCommaLocale& operator=(const TCommaLocale&) = delete;

  // The locale in use, or empty when none is installed.
  const std::string& Name() const { return Name_; }

 private:
  std::string OldC;
  std::locale OldGlobal;
  std::string Name_;
};

}  // namespace ornivel::test
