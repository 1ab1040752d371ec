// What the installer's folder dialog costs on a large folder: expanding a
// folder of 5,000 subfolders (two each), which reads every subfolder to learn
// whether it has subfolders of its own and adds 5,000 tree nodes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench_application.h"
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "dir_tree.h"

namespace ornivel {
namespace {

// A folder of 5,000 subfolders with two subfolders each, removed at the end.
struct TWideFolder {
  std::string Path;
  TWideFolder() {
    Path = (std::filesystem::temp_directory_path() / "ornivel-bench-XXXXXX").string();
    if (!::mkdtemp(Path.data())) throw std::runtime_error("cannot make a folder");
    Path += "/";
    for (int i = 0; i < 5000; ++i) {
      const std::string folder = Path + "folder" + std::to_string(i) + "/";
      std::filesystem::create_directories(folder + "one");
      std::filesystem::create_directories(folder + "two");
    }
  }
  ~TWideFolder() { std::filesystem::remove_all(Path); }
};

void BM_ExpandFolderOf5000(benchmark::State& State) {
  BenchApplication();
  TWideFolder wide;
  for (auto _ : State) {
    TTreeView tree;
    SelectFolder.assign(1, '/');  // not = "/": GCC 12 warns falsely of an overlap
    BaseLevel = -1;
    FillTreeRoot(&tree, ScanFolder(wide.Path, 0));
    tree.Expand(tree.topLevelItem(0));
    if (tree.topLevelItem(0)->childCount() != 5000) State.SkipWithError("not all folders shown");
  }
  SelectFolder.clear();
}
BENCHMARK(BM_ExpandFolderOf5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
