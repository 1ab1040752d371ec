// The full document of the export benchmarks (256 pages of 20 rectangles)
// saved as the editor saves it: the time to load it, and the whole process
// of ornivel-export writing its PDF (the median of 11 runs, with the peak
// resident memory of the process).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document_file.h"
#include "full_document.h"
#include "lookup_table.h"
#include "resource_manager.h"

extern char** environ;

namespace {

using namespace ornivel;

// The saved document's path, made once and removed at the end.
const std::string& SavedDocument() {
  static const std::string Path = [] {
    StartEngine();
    auto W = bench::MakeDocument();
    W->Compressed = true;  // the editor's setting for new documents
    char Name[] = "/tmp/ornivel-export-bench-XXXXXX";
    const int Fd = ::mkstemp(Name);
    if (Fd >= 0) ::close(Fd);
    const TDocumentParts Doc{*W, DocumentInfo, *ResourceManager, *LookupTableManager};
    if (SaveDocumentFile(Doc, Name, nullptr).Result != TSaveResult::Saved)
      std::fprintf(stderr, "could not save the document\n");
    return std::string(Name);
  }();
  static const struct TRemove {
    ~TRemove() {
      std::remove(Path.c_str());
      std::remove((Path + ".pdf").c_str());
    }
  } Remove;
  return Path;
}

void BM_LoadSavedFullDocument(benchmark::State& State) {
  const std::string& Path = SavedDocument();
  for (auto _ : State) {
    TOrnivelCanvas W;
    const TDocumentParts Doc{W, DocumentInfo, *ResourceManager, *LookupTableManager};
    LoadDocumentFile(Doc, Path, nullptr);
    benchmark::DoNotOptimize(W.PageCount());
  }
}
BENCHMARK(BM_LoadSavedFullDocument)->Unit(benchmark::kMillisecond);

#ifdef ORNIVEL_EXPORT_TOOL
// One run of ornivel-export from start to exit; its peak memory in MiB.
void BM_ExportProcess(benchmark::State& State) {
  const std::string& In = SavedDocument();
  const std::string Out = In + ".pdf";
  std::string Tool = ORNIVEL_EXPORT_TOOL;
  char* Argv[] = {Tool.data(), const_cast<char*>(In.c_str()), const_cast<char*>(Out.c_str()), nullptr};
  double PeakMiB = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = -1;
    if (::posix_spawn(&Child, Tool.c_str(), nullptr, nullptr, Argv, environ) != 0) {
      State.SkipWithError("cannot start ornivel-export");
      return;
    }
    int Status = 0;
    rusage Usage{};
    ::wait4(Child, &Status, 0, &Usage);
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      State.SkipWithError("ornivel-export failed");
      return;
    }
    State.SetIterationTime(Took.count());
    PeakMiB = double(Usage.ru_maxrss) / 1024;
  }
  State.counters["peak_MiB"] = PeakMiB;
}
BENCHMARK(BM_ExportProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);
#endif

}  // namespace
