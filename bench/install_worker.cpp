// What the installer's copy costs: the worker installing 64 MiB of files
// from 8 compressed data files, beside inflating the same data files and
// writing their bytes alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "build_thread.h"
#include "compressed_file.h"
#include "data_files.h"
#include "filestuf.h"
#include "setup_writer.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 8 << 20;
constexpr int kFiles = 8;

// An installation of its own: 8 files of 8 MiB, one per compressed data
// file, and the folders it installs into.
struct TScratchInstallation {
  std::string Folder;
  TScratchInstallation() {
    Folder = (fs::temp_directory_path() / "ornivel-bench-XXXXXX").string();
    if (!::mkdtemp(Folder.data())) throw std::runtime_error("cannot make a folder");
    Folder += "/";
    for (const char* name : {"source", "program", "windows", "system", "data", "registry"})
      fs::create_directories(Folder + name);
    ::setenv("ORNIVEL_REGISTRY_DIR", (Folder + "registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Folder + "data").c_str(), 1);
    ::setenv("ORNIVEL_WINDOWS_DIR", (Folder + "windows").c_str(), 1);
    ::setenv("ORNIVEL_SYSTEM_DIR", (Folder + "system").c_str(), 1);
    std::vector<std::string> contents;
    std::string files;
    std::uint32_t seed = 1;
    for (int n = 0; n < kFiles; ++n) {
      // Program-like bytes: runs of repeats among noise, about 2:1 in zlib.
      std::string content(kFileSize, '\0');
      for (std::size_t i = 0; i < content.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        content[i] = (seed >> 16) % 3 == 0 ? char(seed >> 24) : char(i / 64);
      }
      contents.push_back(std::move(content));
      files += "file" + std::to_string(n) + "|$i/|0|\n";
    }
    using namespace setup_writer;
    WriteStringToFile(Folder + "source/Main.kc2",
                      ConfigurationBytes({{"FileType", "Kipweller Config"}, {"Flags", std::string(1, '\0')},
                                          {"AppName", "Bench"}, {"Files", files}}));
    WriteDataFiles(Folder + "source/", SplitEntries(contents, kFileSize + 6), TDataForm::Container);
    if (CountDataFiles(Folder + "source/") != kFiles) throw std::runtime_error("not 8 data files");
  }
  ~TScratchInstallation() { fs::remove_all(Folder); }
};

QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "install_worker_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

void BM_InstallWorker64MiB(benchmark::State& State) {
  Application();
  TScratchInstallation scratch;
  for (auto _ : State) {
    // Each run installs into an empty folder, as a first installation does:
    // files left by the run before would be another program's.
    State.PauseTiming();
    fs::remove_all(scratch.Folder + "program");
    fs::create_directories(scratch.Folder + "program");
    State.ResumeTiming();
    TBuildThread thread(scratch.Folder + "source/", scratch.Folder + "program/");
    thread.FillInfo();
    thread.Resume();
    thread.wait();
    if (!thread.Success) State.SkipWithError("the installation failed");
  }
  State.SetBytesProcessed(State.iterations() * std::int64_t(kFileSize) * kFiles);
}
BENCHMARK(BM_InstallWorker64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InflateAndWriteAlone64MiB(benchmark::State& State) {
  TScratchInstallation scratch;
  for (auto _ : State)
    for (int n = 1; n <= kFiles; ++n)
      WriteByteArrayFile(scratch.Folder + "program/file" + std::to_string(n),
                         ReadCompressedFile(CompressedDataFileName(scratch.Folder + "source/", n)));
  State.SetBytesProcessed(State.iterations() * std::int64_t(kFileSize) * kFiles);
}
BENCHMARK(BM_InflateAndWriteAlone64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ornivel
