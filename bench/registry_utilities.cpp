// What the setup tools' and the editor's registry work costs: 1,000 values
// set in one batch, as the settings and the install steps set theirs, and
// 100 set one by one, each written through; moving a key tree of 200 keys
// (an association's backup), which is one change; and reading values of a
// hive of 80,000 values in one key and 80,000 keys beside each other.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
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

void SetValues(int Count) {
  TRegistry reg(TRootKey::CurrentUser);
  reg.DeleteKey("\\Software\\Bench");
  reg.OpenKey("\\Software\\Bench", true);
  for (int i = 0; i < Count; ++i) reg.WriteString("Value" + std::to_string(i), "some text");
}

void BM_Set1000Values(benchmark::State& State) {
  TScratchRegistry scratch;
  for (auto _ : State) {
    TRegistryBatch batch;
    SetValues(1000);
  }
}
BENCHMARK(BM_Set1000Values)->Unit(benchmark::kMillisecond);

void BM_Set100ValuesEachWrittenThrough(benchmark::State& State) {
  TScratchRegistry scratch;
  for (auto _ : State) SetValues(100);
}
BENCHMARK(BM_Set100ValuesEachWrittenThrough)->Unit(benchmark::kMillisecond);

// Reads 50 values, about what the editor reads at its start, from a hive
// that holds 80,000 values in one key and 80,000 keys beside each other.
void BM_Read50ValuesFromAHiveOf80000(benchmark::State& State) {
  TScratchRegistry scratch;
  {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Many]\n";
    for (int i = 0; i < 80000; ++i) text += "\"Value " + std::to_string(i) + "\"=\"some text\"\n";
    for (int i = 0; i < 80000; ++i) text += "\n[HKEY_CURRENT_USER\\Siblings\\Key " + std::to_string(i) + "]\n";
    std::FILE* file = std::fopen(HivePath(TRootKey::CurrentUser).c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write the hive");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  for (auto _ : State) {
    TRegistry reg(TRootKey::CurrentUser);
    reg.OpenKey("\\Many", false);
    for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(reg.ReadString("value " + std::to_string(i * 1597)));
  }
}
BENCHMARK(BM_Read50ValuesFromAHiveOf80000)->Unit(benchmark::kMillisecond);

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
