// The programs' private temporary folder.
#include "private_temp.h"

#include <filesystem>

#include "private_folder.h"

namespace ornivel {

namespace {

struct TPrivateTemp {
  std::string Path = MakePrivateFolder("Ornivel");
  ~TPrivateTemp() {
    if (Path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

}  // namespace

const std::string& PrivateTempFolder() {
  static const TPrivateTemp folder;
  return folder.Path;
}

}  // namespace ornivel
