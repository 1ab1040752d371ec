// The full document of the export benchmarks (256 pages of 20 rectangles)
// saved as the editor saves it: the time to load it, and the whole process
// of ornivel-export writing its PDF (the median of 11 runs, with the peak
// resident memory of the process), to disk and to memory, beside the
// tool's bare start; and the same with 8 wrapped text boxes of 40 words a
// page, beside (when asked for) LibreOffice's PDF export of that deck as a
// flat OpenDocument presentation.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "constants.h"
#include "document_file.h"
#include "flat_presentation.h"
#include "full_document.h"
#include "lookup_table.h"
#include "resource_manager.h"

extern char** environ;

namespace {

using namespace ornivel;

// A new file name in /tmp.
std::string TempName(const char* Pattern) {
  std::string Name = std::string("/tmp/") + Pattern + "-XXXXXX";
  const int Fd = ::mkstemp(Name.data());
  if (Fd >= 0) ::close(Fd);
  return Name;
}

// The saved document's path (with the text boxes: WithText), made once and
// removed at the end with the PDF written beside it.
const std::string& SavedDocument(bool WithText = false) {
  static std::string Paths[2];
  std::string& Path = Paths[WithText ? 1 : 0];
  if (Path.empty()) {
    StartEngine();
    BuildFontTable();
    auto W = WithText ? bench::MakeTextDocument() : bench::MakeDocument();
    W->Compressed = true;  // the editor's setting for new documents
    Path = TempName("ornivel-export-bench");
    const TDocumentParts Doc{*W, DocumentInfo, *ResourceManager, *LookupTableManager};
    if (SaveDocumentFile(Doc, Path, nullptr).Result != TSaveResult::Saved)
      std::fprintf(stderr, "could not save the document\n");
  }
  static const struct TRemove {
    ~TRemove() {
      for (const std::string& P : Paths)
        if (!P.empty()) {
          std::remove(P.c_str());
          std::remove((P + ".pdf").c_str());
        }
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

// Runs Program with these arguments from start to exit, once per
// iteration, expecting the exit code Expected; its peak memory in MiB.
void RunProgram(benchmark::State& State, std::string Program, const std::vector<std::string>& Arguments,
                int Expected) {
  std::vector<std::string> Held = Arguments;
  std::vector<char*> Argv{Program.data()};
  for (std::string& A : Held) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  double PeakMiB = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = -1;
    // What the program prints is not the benchmark's.
    posix_spawn_file_actions_t Quiet;
    posix_spawn_file_actions_init(&Quiet);
    posix_spawn_file_actions_addopen(&Quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Quiet, 2, "/dev/null", O_WRONLY, 0);
    const int Spawned = ::posix_spawnp(&Child, Program.c_str(), &Quiet, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Quiet);
    if (Spawned != 0) {
      State.SkipWithError(("cannot start " + Program).c_str());
      return;
    }
    int Status = 0;
    rusage Usage{};
    ::wait4(Child, &Status, 0, &Usage);
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != Expected) {
      State.SkipWithError((Program + " ended otherwise than expected").c_str());
      return;
    }
    State.SetIterationTime(Took.count());
    PeakMiB = double(Usage.ru_maxrss) / 1024;
  }
  State.counters["peak_MiB"] = PeakMiB;
}

#ifdef ORNIVEL_EXPORT_TOOL
void RunTool(benchmark::State& State, const std::vector<std::string>& Arguments, int Expected) {
  RunProgram(State, ORNIVEL_EXPORT_TOOL, Arguments, Expected);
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

// The tool started without arguments: it prints its usage and exits, so
// this is the part of each run that is process start, loading and exit.
void BM_ExportToolStartOnly(benchmark::State& State) { RunTool(State, {}, 2); }

// The document with the text boxes, as the row above writes the other.
void BM_ExportProcessTextBoxes(benchmark::State& State) {
  const std::string& In = SavedDocument(true);
  RunTool(State, {In, In + ".pdf"}, 0);
}

// The deck with the text boxes as a flat OpenDocument presentation, in a
// folder of its own, removed at the end with what was written into it.
const std::string& PresentationFolder() {
  static const std::string Folder = [] {
    char Name[] = "/tmp/ornivel-libreoffice-bench-XXXXXX";
    if (!::mkdtemp(Name)) return std::string();
    const std::string Dir = Name;
    StartEngine();
    BuildFontTable();
    auto W = bench::MakeTextDocument();
    if (FILE* F = std::fopen((Dir + "/deck.fodp").c_str(), "wb")) {
      const std::string Text = bench::FlatPresentation(*W);
      std::fwrite(Text.data(), 1, Text.size(), F);
      std::fclose(F);
    }
    return Dir;
  }();
  static const struct TRemove {
    ~TRemove() {
      std::error_code Ignored;
      if (!Folder.empty()) std::filesystem::remove_all(Folder, Ignored);
    }
  } Remove;
  return Folder;
}

// LibreOffice's PDF export of the same deck from start to exit, with a
// profile of its own made by an untimed first run; skipped without
// LibreOffice.
void BM_LibreOfficeExportTextBoxes(benchmark::State& State) {
  const std::string& Dir = PresentationFolder();
  if (Dir.empty() || ::system("command -v soffice >/dev/null 2>&1") != 0) {
    State.SkipWithError("no soffice");
    return;
  }
  const std::vector<std::string> Arguments = {"-env:UserInstallation=file://" + Dir + "/profile", "--headless",
                                              "--convert-to", "pdf", "--outdir", Dir, Dir + "/deck.fodp"};
  static bool Warm = false;
  if (!Warm) {
    std::string Line = "soffice";
    for (const std::string& A : Arguments) Line += " '" + A + "'";
    Warm = ::system((Line + " >/dev/null 2>&1").c_str()) == 0;
  }
  RunProgram(State, "soffice", Arguments, 0);
}

#define ORNIVEL_PROCESS_BENCHMARK(Name) \
  BENCHMARK(Name)                        \
      ->Unit(benchmark::kMillisecond)    \
      ->UseManualTime()                  \
      ->Iterations(1)                    \
      ->Repetitions(11)                  \
      ->ReportAggregatesOnly(true)
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcess);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessToMemoryFolder);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportToolStartOnly);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessTextBoxes);
// LibreOffice takes minutes over the deck: its row runs only when asked for
// with ORNIVEL_BENCH_LIBREOFFICE set.
const bool LibreOfficeRow = std::getenv("ORNIVEL_BENCH_LIBREOFFICE") &&
                            benchmark::RegisterBenchmark("BM_LibreOfficeExportTextBoxes", BM_LibreOfficeExportTextBoxes)
                                ->Unit(benchmark::kMillisecond)
                                ->UseManualTime()
                                ->Iterations(1)
                                ->Repetitions(3)
                                ->ReportAggregatesOnly(true);
#endif

}  // namespace
