// A private folder for one fuzzing process, in memory where the system has
// it (every input is written to a file there), removed at the process's end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace ornivel::fuzz {

struct TFuzzFolder {
  std::string Path;  // ends in "/"
  explicit TFuzzFolder(const char* Name) {
    for (const std::string Base : {"/dev/shm/", "/tmp/"}) {
      std::string Template = Base + Name + "-XXXXXX";
      if (::mkdtemp(Template.data())) {
        Path = Template + "/";
        return;
      }
    }
  }
  ~TFuzzFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
  TFuzzFolder(const TFuzzFolder&) = delete;
  TFuzzFolder& operator=(const TFuzzFolder&) = delete;
};

// Writes Bytes to Path, unflushed: the inputs need not reach the disk.
inline bool PutFile(const std::string& Path, std::string_view Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), std::streamsize(Bytes.size()));
  return bool(Out);
}

}  // namespace ornivel::fuzz
