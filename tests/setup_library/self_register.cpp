// A self-registering library for the installer's tests: its registration
// entry appends a line to the file named by ORNIVEL_SELF_REGISTER_LOG.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) long DllRegisterServer() {
  if (const char* log = std::getenv("ORNIVEL_SELF_REGISTER_LOG")) {
    if (std::FILE* file = std::fopen(log, "a")) {
      std::fputs("registered\n", file);
      std::fclose(file);
    }
  }
  return 0;
}
