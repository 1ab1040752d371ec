// The full document of the export benchmarks (256 pages of 20 rectangles)
// saved as the editor saves it: the time to load it, and the whole process
// of ornivel-export writing its PDF (the median of 11 runs, with the peak
// resident memory of the process), to disk and to memory, beside the
// tool's bare start; the whole process for small files that ask for
// much: a text box repeating a long title, a master page of many objects or
// of a long text behind every page; and the whole process on documents of
// stored pictures: sixteen distinct ones of 5792 x 5792 pixels, and 8,000 of
// 1 x 1 pixel; and the full document with 8 wrapped text boxes of 40 words a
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
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "constants.h"
#include "costly_documents.h"
#include "document_file.h"
#include "flat_presentation.h"
#include "full_document.h"
#include "lookup_table.h"
#include "picture_documents.h"
#include "pictures.h"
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

// The full document with the text boxes, saved likewise.
const std::string& SavedTextDocument() {
  static const TSavedFile File([] {
    BuildFontTable();
    auto W = bench::MakeTextDocument();
    W->Compressed = true;
    return W;
  });
  return File.Path;
}

// A document saved for the run, removed at its end with the PDF written
// beside it.
struct TRunDocument {
  std::string Path;
  ~TRunDocument() {
    std::remove(Path.c_str());
    std::remove((Path + ".pdf").c_str());
  }
};

// A saved document of the pictures that Fill adds to page 0 of W, each kept
// in the document, its files gone once it is saved.
template <typename TFill>
std::string SavedPictureDocument(const char* Name, TFill Fill) {
  StartEngine();
  InstallPlatformPictures();
  const std::string Path = std::string("/tmp/ornivel-export-bench-") + Name + "-" + std::to_string(::getpid()) + ".ovd";
  {
    bench::TPictureFolder Files;
    TOrnivelCanvas W;
    W.Compressed = true;
    Fill(W, Files);
    const TDocumentParts Doc{W, DocumentInfo, *ResourceManager, *LookupTableManager};
    if (SaveDocumentFile(Doc, Path, nullptr).Result != TSaveResult::Saved)
      std::fprintf(stderr, "could not save the document\n");
  }
  ResourceManager->Clear();
  return Path;
}

const std::string& SixteenLargePictures() {
  static const TRunDocument Saved{SavedPictureDocument("sixteen", [](TOrnivelCanvas& W, bench::TPictureFolder& F) {
    for (int i = 0; i < 16; ++i) {
      QImage Image(5792, 5792, QImage::Format_RGB32);
      Image.fill(QColor(15 * i, 255 - 15 * i, 128));
      bench::AddPictureRecord(W, F.Save(Image, "large" + std::to_string(i) + ".png", "PNG"), 20 * (i % 4),
                              20 * (i / 4), 100, true);
    }
  })};
  return Saved.Path;
}

const std::string& ManyTinyPictures() {
  static const TRunDocument Saved{SavedPictureDocument("tiny", [](TOrnivelCanvas& W, bench::TPictureFolder& F) {
    QImage Dot(1, 1, QImage::Format_RGB32);
    Dot.fill(Qt::red);
    for (int i = 0; i < 8000; ++i) {
      const std::string& File = F.Save(Dot, "dot" + std::to_string(i) + ".png", "PNG");
      static_cast<TPDFImage&>(W.Add(TPDFImage::CreateImage(i % 500, i / 500, File))).SetStoreInFile(true);
    }
  })};
  return Saved.Path;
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

// A master page whose text box of 65,528 letters shows on 255 pages: some
// 17 MB of text, about what a deck of 256 pages of forty small-print boxes
// writes, which an export writes.
void BM_ExportProcessMasterText(benchmark::State& State) {
  static const TSavedFile File(bench::MakeMasterTextDocument);
  RunTool(State, {File.Path, File.Path + ".pdf"}, 0);
}

// The tool started without arguments: it prints its usage and exits, so
// this is the part of each run that is process start, loading and exit.
void BM_ExportToolStartOnly(benchmark::State& State) { RunTool(State, {}, 2); }

void BM_ExportProcessSixteenLargePictures(benchmark::State& State) {
  const std::string& In = SixteenLargePictures();
  RunTool(State, {In, In + ".pdf"}, 0);
}

void BM_ExportProcess8000TinyPictures(benchmark::State& State) {
  const std::string& In = ManyTinyPictures();
  RunTool(State, {In, In + ".pdf"}, 0);
}

// The document with the text boxes, as the row above writes the other.
void BM_ExportProcessTextBoxes(benchmark::State& State) {
  const std::string& In = SavedTextDocument();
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
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessTitleRepeats);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessMasterRepeats);
ORNIVEL_PROCESS_BENCHMARK(BM_ExportProcessMasterText);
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
// A run of these took minutes once: as many runs as --benchmark_repetitions
// asks for.
BENCHMARK(BM_ExportProcessSixteenLargePictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ExportProcess8000TinyPictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
#endif

}  // namespace
