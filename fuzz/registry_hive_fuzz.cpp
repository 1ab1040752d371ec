// Fuzzing the registry store's reading of a hive file: the input is the
// machine-wide hive (the per-user one would also gain its seeded value, a
// write flushed to disk each time); every key and value is then read.
// Writing is the tests' part.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_entry.h"
#include "registry_store.h"

namespace {

// A private registry folder for this process, removed at its end.
struct TRegistryFolder {
  std::string Path;
  TRegistryFolder() {
    // In memory where the system has it: every input writes, renames and
    // removes hive files.
    char Name[] = "/dev/shm/ornivel-fuzz-registry-XXXXXX";
    if (::mkdtemp(Name)) {
      Path = Name;
    } else {
      char Fallback[] = "/tmp/ornivel-fuzz-registry-XXXXXX";
      if (::mkdtemp(Fallback)) Path = Fallback;
    }
    ::setenv("ORNIVEL_REGISTRY_DIR", Path.c_str(), 1);
    ornivel::SetRegistryNotifier([](const std::string&) {});
  }
  ~TRegistryFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
};

void Walk(ornivel::TRegistry& R, int Depth) {
  for (const std::string& Name : R.GetValueNames()) R.ReadValue(Name);
  if (Depth == 0) return;
  const std::string Here = R.CurrentPath();
  for (const std::string& Key : R.GetKeyNames()) {
    if (!R.OpenKey(Key, false)) continue;
    Walk(R, Depth - 1);
    R.OpenKey("\\" + Here, false);
  }
}

}  // namespace

ORNIVEL_FUZZ_ENTRY(registry_hive) {
  using namespace ornivel;
  static const TRegistryFolder Folder;
  {
    std::ofstream Out(HivePath(TRootKey::LocalMachine), std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), std::streamsize(Size));
  }
  TRegistry R(TRootKey::LocalMachine);
  if (!R.OpenKey("", false)) return;
  Walk(R, 4);
  // A damaged hive was moved aside: start the next input from an empty folder.
  std::error_code Ignored;
  for (const auto& File : std::filesystem::directory_iterator(Folder.Path, Ignored))
    std::filesystem::remove(File.path(), Ignored);
}
