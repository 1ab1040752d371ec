// Fuzzing the registry store on a hive file: the input is the machine-wide
// hive (the per-user one would also gain its seeded value, a write flushed
// to disk each time); every key and value is read. Then a value made of the
// input's first bytes is written, a value and a key are deleted and a key is
// moved, and after each change the hive reads back as what it held with
// just that change.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz_entry.h"
#include "ascii_case.h"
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

using ornivel::LowerAZ;
using ornivel::TRegistry;
using ornivel::TRegValue;

// Every key to a depth, by its stored path from the root (names joined by
// "\\"), with its values by their stored names.
using THive = std::map<std::string, std::map<std::string, TRegValue>>;

constexpr int Depth = 4;

void Walk(TRegistry& R, int Left, THive& Hive) {
  auto& Values = Hive[R.CurrentPath()];
  for (const std::string& Name : R.GetValueNames())
    if (auto V = R.ReadValue(Name)) Values[Name] = *V;
  if (Left == 0) return;
  const std::string Here = R.CurrentPath();
  for (const std::string& Key : R.GetKeyNames()) {
    if (!R.OpenKey(Key, false)) continue;
    Walk(R, Left - 1, Hive);
    R.OpenKey("\\" + Here, false);
  }
}

THive Read() {
  TRegistry R(ornivel::TRootKey::LocalMachine);
  THive Hive;
  if (R.OpenKey("", false)) Walk(R, Depth, Hive);
  return Hive;
}

// Key and the keys below it, as the walk names them.
bool Within(const std::string& Path, const std::string& Key) {
  return LowerAZ(Path) == LowerAZ(Key) || LowerAZ(Path).starts_with(LowerAZ(Key) + "\\");
}

void Erase(THive& Hive, const std::string& Key) {
  std::erase_if(Hive, [&](const auto& Entry) { return Within(Entry.first, Key); });
}

void MustRead(const THive& Expected) {
  if (Read() != Expected) __builtin_trap();
}

}  // namespace

ORNIVEL_FUZZ_ENTRY(registry_hive) {
  using namespace ornivel;
  static const TRegistryFolder Folder;
  {
    std::ofstream Out(HivePath(TRootKey::LocalMachine), std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), std::streamsize(Size));
  }
  THive Hive = Read();
  TRegistry R(TRootKey::LocalMachine);
  if (R.OpenKey("", false)) {
    const std::vector<std::string> Keys = R.GetKeyNames();
    const std::vector<std::string> Values = R.GetValueNames();
    // A value of the input's bytes, as a string and as binary data.
    const std::string Bytes(reinterpret_cast<const char*>(Data), std::min<std::size_t>(Size, 40));
    for (const TRegValue& V : {TRegValue::String(Bytes), TRegValue::Binary(Bytes)}) {
      std::string Name = "fuzz value";
      for (const auto& [Stored, Value] : Hive[""])
        if (LowerAZ(Stored) == Name) Name = Stored;
      if (!R.WriteValue("fuzz value", V)) break;
      Hive[""][Name] = V;
      MustRead(Hive);
    }
    if (!Values.empty() && R.DeleteValue(Values.front())) {
      Hive[""].erase(Values.front());
      MustRead(Hive);
    }
    if (Keys.size() > 1 && R.DeleteKey(Keys[1])) {
      Erase(Hive, Keys[1]);
      MustRead(Hive);
    }
    if (!Keys.empty() && R.MoveKey(Keys.front(), "fuzz moved")) {
      Erase(Hive, "fuzz moved");
      THive Moved;
      for (const auto& [Path, Held] : Hive)
        if (Within(Path, Keys.front())) Moved["fuzz moved" + Path.substr(Keys.front().size())] = Held;
      Erase(Hive, Keys.front());
      Hive.merge(Moved);
      MustRead(Hive);
    }
  }
  // A damaged hive was moved aside: start the next input from an empty folder.
  std::error_code Ignored;
  for (const auto& File : std::filesystem::directory_iterator(Folder.Path, Ignored))
    std::filesystem::remove(File.path(), Ignored);
}
