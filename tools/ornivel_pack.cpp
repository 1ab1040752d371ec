// ornivel-pack: makes an installer folder from a build (a developer tool,
// never installed).
//   ornivel-pack BUILD_DIR OUT_DIR [SPLIT_BYTES]
// BUILD_DIR is a build tree (build/release for users); the installation
// folder offered is ~/Ornivel/. Run OUT_DIR/kipsetup OUT_DIR/ to install.
#include <cstdlib>
#include <iostream>
#include <string>

#include "installer_pack.h"

int main(int Argc, char** Argv) {
  if (Argc < 3 || Argc > 4) {
    std::cerr << "usage: ornivel-pack BUILD_DIR OUT_DIR [SPLIT_BYTES]\n";
    return 2;
  }
  std::size_t split = 4 << 20;
  if (Argc == 4) {
    char* end = nullptr;
    split = std::strtoull(Argv[3], &end, 10);
    if (*end != '\0' || split < 64) {
      std::cerr << "ornivel-pack: SPLIT_BYTES must be a number of at least 64\n";
      return 2;
    }
  }
  std::string out = Argv[2];
  if (out.back() != '/') out += '/';
  try {
    using namespace ornivel::installer_pack;
    // The installer expands "~" to the home of whoever installs.
    WritePack(MakePack(Argv[1], ORNIVEL_SOURCE_DIR, "~/Ornivel/"), out, split);
  } catch (const std::exception& error) {
    std::cerr << "ornivel-pack: " << error.what() << "\n";
    return 1;
  }
  std::cout << "Installer folder " << out << ": run " << out << "kipsetup " << out << "\n";
  return 0;
}
