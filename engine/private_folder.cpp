// The temporary folder and private folders made in it.
#include "private_folder.h"

#include <stdlib.h>

#include <cstdlib>

namespace ornivel {

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string MakePrivateFolder(const std::string& Prefix) {
  std::string path = TemporaryFolder() + Prefix + "XXXXXX";
  return ::mkdtemp(path.data()) ? path + "/" : std::string();
}

}  // namespace ornivel
