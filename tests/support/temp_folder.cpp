/*
 * Makes a uniquely named folder under the system temporary directory and removes it, contents and
 * all, on destruction.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace ornivel::test {

TTempFolder::TTempFolder() {
  std::string path = (std::filesystem::temp_directory_path() / "ornivel-test-XXXXXX").string();
  // mkdtemp fills in the X's of path in place.
  if (!::mkdtemp(path.data())) throw std::runtime_error("cannot make a temporary folder");
  Path_ = path + "/";
}

TTempFolder::~TTempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(Path_, ignored);
}

}  // namespace ornivel::test
