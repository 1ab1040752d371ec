// What the setup tools' registry work costs on the store that writes every
// change through: 1,000 values set one by one, and moving a key tree of 200
// keys (an association's backup), which is one change.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "reg_util.h"
#include "registry_store.h"

namespace ornivel {
namespace {

// A registry of the benchmark's own, removed at the end.
struct TScratchRegistry {
  std::string Folder;
  TScratchRegistry() {
    Folder = (std::filesystem::temp_directory_path() / "ornivel-bench-XXXXXX").string();
    if (!::mkdtemp(Folder.data())) throw std::runtime_error("cannot make a folder");
    ::setenv("ORNIVEL_REGISTRY_DIR", Folder.c_str(), 1);
    ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
  }
  ~TScratchRegistry() { std::filesystem::remove_all(Folder); }
};

void BM_Set1000Values(benchmark::State& State) {
  TScratchRegistry scratch;
  for (auto _ : State) {
    TRegistry reg(TRootKey::CurrentUser);
    reg.DeleteKey("\\Software\\Bench");
    reg.OpenKey("\\Software\\Bench", true);
    for (int i = 0; i < 1000; ++i) reg.WriteString("Value" + std::to_string(i), "some text");
  }
}
BENCHMARK(BM_Set1000Values)->Unit(benchmark::kMillisecond);

void BM_MoveKeyTreeOf200Keys(benchmark::State& State) {
  TScratchRegistry scratch;
  TRegistry reg(TRootKey::ClassesRoot);
  for (int i = 0; i < 200; ++i) {
    reg.OpenKey("\\.xyz\\Sub" + std::to_string(i / 20) + "\\Key" + std::to_string(i), true);
    reg.WriteString("", "value");
  }
  bool there = false;
  for (auto _ : State) {
    MoveKeyTree(reg, there ? "Backups\\.xyz" : ".xyz", there ? ".xyz" : "Backups\\.xyz");
    there = !there;
  }
}
BENCHMARK(BM_MoveKeyTreeOf200Keys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
