// What a user feels of the page commands in the main window: Next Page
// through a document of 256 pages of 20 rectangles (the whole page-changed
// handler: list, enabling, panel, repaint), the list pass after Is Master
// on page 0 renumbers every line, and the load of that document with the
// page list bound beside the same load without a window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <memory>
#include <string>

#include "constants.h"
#include "document_file.h"
#include "editor_window.h"
#include "rectangle.h"
#include "resource_manager.h"

namespace ornivel {
namespace {

std::string DocumentPath() { return QDir::tempPath().toStdString() + "/ornivel_editor_pages_bench.ovd"; }

// The window holds 256 pages of 20 rectangles, saved once for the load
// benchmarks.
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    TOrnivelCanvas& WA = Form.WorkArea();
    WA.SetPageCount(MaxPages);
    for (std::int32_t p = 0; p < MaxPages; ++p) {
      WA.SetPage(p);
      for (std::int32_t i = 0; i < 20; ++i)
        WA.Add(std::make_unique<TPDFRectangle>(10 + 20 * i, 10 + 10 * i, 60 + 20 * i, 50 + 10 * i));
    }
    WA.SetPage(0);
    Form.SaveDocument(DocumentPath());
  });
}

void BM_NextPage(benchmark::State& State) {
  TForm1& F = Window();
  F.WorkArea().SetPage(0);
  for (auto _ : State) {
    if (F.WorkArea().Page == MaxPages - 1) {
      State.PauseTiming();
      F.WorkArea().SetPage(0);
      State.ResumeTiming();
    }
    F.TB_NextClick();
  }
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond);

// Each click flips page 0's master flag: every later line gets a new number.
void BM_IsMasterOnFirstPage(benchmark::State& State) {
  TForm1& F = Window();
  F.WorkArea().SetPage(0);
  for (auto _ : State) F.IsMaster->click();
  if (F.IsMaster->isChecked()) F.IsMaster->click();
}
BENCHMARK(BM_IsMasterOnFirstPage)->Unit(benchmark::kMillisecond);

void BM_LoadWithPageList(benchmark::State& State) {
  TForm1& F = Window();
  for (auto _ : State) {
    F.Modified = false;
    benchmark::DoNotOptimize(F.LoadDocument(DocumentPath()));
  }
}
BENCHMARK(BM_LoadWithPageList)->Unit(benchmark::kMillisecond);

void BM_LoadWithoutWindow(benchmark::State& State) {
  Window();
  TOrnivelCanvas WA;
  TDocumentInfo Info;
  TResourceManager Store;
  TLookupTableManager Registry;
  AddBuiltInClasses(Registry);
  const TDocumentParts Parts{WA, Info, Store, Registry};
  for (auto _ : State) benchmark::DoNotOptimize(LoadDocumentFile(Parts, DocumentPath(), nullptr));
  ReleaseBackgroundGradient(Info);
}
BENCHMARK(BM_LoadWithoutWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
