// A fresh private folder for one test, removed with everything in it at the
// end of the test.
#pragma once

#include <string>

namespace ornivel::test {

class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder, ending in "/".
  const std::string& Path() const { return Path_; }
  // Path() + Name.
  std::string operator/(const std::string& Name) const { return Path_ + Name; }

 private:
  std::string Path_;
};

}  // namespace ornivel::test
