// The full document of the export benchmarks (256 pages of 20 rectangles)
// saved as the editor saves it: the time to load it, and the whole process
// of ornivel-export writing its PDF (the median of 11 runs, with the peak
// resident memory of the process), to disk and to memory, beside the
// tool's bare start; and the whole process for small files that ask for
// much: a text box repeating a long title, a master page of many objects or
// of a long text behind every page.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "costly_documents.h"
#include "document_file.h"
#include "full_document.h"
#include "lookup_table.h"
#include "resource_manager.h"

extern char** environ;

namespace {

using namespace ornivel;

// The document Make makes, once the engine runs, saved in /tmp as the
// editor saves it; the file and the PDF written beside it are removed when
// the File goes.
struct TSavedFile {
  std::string Path;
  explicit TSavedFile(std::unique_ptr<TOrnivelCanvas> (*Make)()) {
    StartEngine();
    const std::unique_ptr<TOrnivelCanvas> W = Make();
    char Name[] = "/tmp/ornivel-export-bench-XXXXXX";
    const int Fd = ::mkstemp(Name);
    if (Fd >= 0) ::close(Fd);
    Path = Name;
    const TDocumentParts Doc{*W, DocumentInfo, *ResourceManager, *LookupTableManager};
    if (SaveDocumentFile(Doc, Path, nullptr).Result != TSaveResult::Saved)
      std::fprintf(stderr, "could not save the document\n");
  }
  ~TSavedFile() {
    std::remove(Path.c_str());
    std::remove((Path + ".pdf").c_str());
  }
  TSavedFile(const TSavedFile&) = delete;
  TSavedFile& operator=(const TSavedFile&) = delete;
};

// The saved full document's path, made once and removed at the end.
const std::string& SavedDocument() {
  static const TSavedFile File([] {
    auto W = bench::MakeDocument();
    W->Compressed = true;  // the editor's setting for new documents
    return W;
  });
  return File.Path;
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
// Runs ornivel-export with these arguments from start to exit, once per
// iteration, expecting the exit code Expected; its peak memory in MiB.
void RunTool(benchmark::State& State, const std::vector<std::string>& Arguments, int Expected) {
  std::string Tool = ORNIVEL_EXPORT_TOOL;
  std::vector<std::string> Held = Arguments;
  std::vector<char*> Argv{Tool.data()};
  for (std::string& A : Held) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  double PeakMiB = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = -1;
    if (::posix_spawn(&Child, Tool.c_str(), nullptr, nullptr, Argv.data(), environ) != 0) {
      State.SkipWithError("cannot start ornivel-export");
      return;
    }
    int Status = 0;
    rusage Usage{};
    ::wait4(Child, &Status, 0, &Usage);
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != Expected) {
      State.SkipWithError("ornivel-export ended otherwise than expected");
      return;
    }
    State.SetIterationTime(Took.count());
    PeakMiB = double(Usage.ru_maxrss) / 1024;
  }
  State.counters["peak_MiB"] = PeakMiB;
}

// One run of ornivel-export from start to exit, writing beside the
// document in /tmp.
void BM_ExportProcess(benchmark::State& State) {
  const std::string& In = SavedDocument();
  RunTool(State, {In, In + ".pdf"}, 0);
}

// The same run writing into a folder in memory (tmpfs), where the saved
// file's sync to disk costs next to nothing: the difference to the run above
// is mostly that sync.
void BM_ExportProcessToMemoryFolder(benchmark::State& State) {
  const std::string Folder = "/dev/shm";
  struct stat St;
  if (::stat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
    State.SkipWithError("no /dev/shm");
    return;
  }
  const std::string Out = Folder + "/ornivel-export-bench-" + std::to_string(::getpid()) + ".pdf";
  RunTool(State, {SavedDocument(), Out}, 0);
  std::remove(Out.c_str());
}

// A file of a few hundred bytes whose one text box repeats the page title
// of 65,535 letters 8,191 times: the box writes what fits.
void BM_ExportProcessTitleRepeats(benchmark::State& State) {
  static const TSavedFile File(bench::MakeTitleRepeatDocument);
  RunTool(State, {File.Path, File.Path + ".pdf"}, 0);
}

// A master page of 409,600 rectangles behind 255 pages: the export is
// refused, counting the objects it would write, before any is written.
void BM_ExportProcessMasterRepeats(benchmark::State& State) {
  static const TSavedFile File([] { return bench::MakeMasterRepeatDocument(409600); });
  RunTool(State, {File.Path, File.Path + ".pdf"}, 1);
}

// A master page whose text box of 65,528 letters shows on 255 pages: the
// export is refused, counting the text it would lay out, before any is.
void BM_ExportProcessMasterText(benchmark::State& State) {
  static const TSavedFile File(bench::MakeMasterTextDocument);
  RunTool(State, {File.Path, File.Path + ".pdf"}, 1);
}

// The tool started without arguments: it prints its usage and exits, so
// this is the part of each run that is process start, loading and exit.
void BM_ExportToolStartOnly(benchmark::State& State) { RunTool(State, {}, 2); }

#define ORNIVEL_PROCESS_BENCHMARK(Name) \
  BENCHMARK(Name)                        \
      ->Unit(benchmark::kMillisecond)    \
      ->UseManualTime()                  \
      ->Iterations(1)                    \
      ->Repetitions(11)                  \
      ->ReportAggregatesOnly(true)
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcess);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessToMemoryFolder);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessTitleRepeats);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessMasterRepeats);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessMasterText);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportToolStartOnly);
#endif

}  // namespace
