// Reading a saved document of 100,000 rectangles (400 on each of 250 pages,
// a quarter with gradients), compressed as the editor saves it: the time of
// a whole load, and the peak memory of a process that does nothing else.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document_file.h"
#include "filestuf.h"
#include "gradient.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "rectangle.h"

namespace {

using namespace ornivel;

constexpr int Pages = 250;
constexpr int PerPage = 400;

// The saved document's path, made once.
const std::string& SavedDocument() {
  static const std::string Path = [] {
    StartEngine();
    TOrnivelCanvas W;
    W.SetPageCount(Pages);
    for (int p = 0; p < Pages; ++p) {
      W.SetPage(p);
      for (int i = 0; i < PerPage; ++i) {
        const std::int32_t X = (i % 20) * 20, Y = (i / 20) * 15;
        auto R = std::make_unique<TPDFRectangle>(X, Y, X + 18, Y + 12);
        R->FillColour = RGB(std::uint8_t(i), std::uint8_t(p), 90);
        if (i % 4 == 0) {
          auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
          G->Kind = gkRadial;
          R->SetGradient(std::move(G));
        }
        W.Add(std::move(R));
      }
    }
    char Name[] = "/tmp/ornivel-bench-XXXXXX";
    const int Fd = ::mkstemp(Name);
    if (Fd >= 0) ::close(Fd);
    const TDocumentParts Doc{W, DocumentInfo, *ResourceManager, *LookupTableManager};
    const TSaveOutcome Saved = SaveDocumentFile(Doc, Name, nullptr);
    if (Saved.Result != TSaveResult::Saved) std::fprintf(stderr, "could not save the document\n");
    return std::string(Name);
  }();
  static const struct TRemove {
    ~TRemove() { std::remove(Path.c_str()); }
  } Remove;
  return Path;
}

// A "Vm...:" line of /proc/self/status, in KiB.
double StatusKiB(const char* Key) {
  std::FILE* F = std::fopen("/proc/self/status", "r");
  if (!F) return 0;
  char Line[256];
  double Value = 0;
  while (std::fgets(Line, sizeof Line, F))
    if (std::string(Line).rfind(Key, 0) == 0) Value = std::atof(Line + std::strlen(Key));
  std::fclose(F);
  return Value;
}

void Load(TOrnivelCanvas& W, const std::string& Path) {
  const TDocumentParts Doc{W, DocumentInfo, *ResourceManager, *LookupTableManager};
  LoadDocumentFile(Doc, Path, nullptr);
}

// The peak resident memory a process gains while it loads the document,
// measured in a child forked before anything was built, so that no heap
// freed earlier is there to be reused.
class TLoadingChild {
 public:
  TLoadingChild() {
    if (::pipe(Go_) != 0 || ::pipe(Result_) != 0) return;
    Child_ = ::fork();
    if (Child_ != 0) {
      ::close(Go_[0]);
      ::close(Result_[1]);
      return;
    }
    ::close(Go_[1]);
    ::close(Result_[0]);
    char Path[256] = {};
    if (::read(Go_[0], Path, sizeof Path - 1) <= 0) ::_exit(1);
    StartEngine();
    const double Before = StatusKiB("VmRSS:");
    double Growth;
    {
      TOrnivelCanvas W;
      Load(W, Path);
      Growth = (StatusKiB("VmHWM:") - Before) / 1024;
    }
    if (::write(Result_[1], &Growth, sizeof Growth) != sizeof Growth) ::_exit(1);
    ::_exit(0);
  }
  // MiB, once the document is saved.
  double Growth() {
    double G = -1;
    if (Child_ <= 0) return G;
    const std::string& Path = SavedDocument();
    if (::write(Go_[1], Path.c_str(), Path.size()) != ssize_t(Path.size()) ||
        ::read(Result_[0], &G, sizeof G) != sizeof G)
      G = -1;
    ::waitpid(Child_, nullptr, 0);
    Child_ = -1;
    return G;
  }

 private:
  int Go_[2] = {-1, -1};
  int Result_[2] = {-1, -1};
  pid_t Child_ = -1;
};

TLoadingChild& Child() {
  static TLoadingChild C;
  return C;
}

void BM_ReadDocumentOf100000Rectangles(benchmark::State& State) {
  Child();  // forked while the process is still small
  SavedDocument();
  // Measured once: the child loads one document and is gone, and every
  // repetition reports that figure.
  static const double Growth = Child().Growth();
  for (auto _ : State) {
    TOrnivelCanvas W;
    Load(W, SavedDocument());
    benchmark::DoNotOptimize(W.PageCount());
  }
  State.counters["peak_growth_MiB"] = Growth;
  State.counters["file_KiB"] = double(ReadFileToString(SavedDocument()).size()) / 1024;
}
BENCHMARK(BM_ReadDocumentOf100000Rectangles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
