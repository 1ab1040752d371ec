// What a user feels of the page commands in the main window: Next Page
// through a document of 256 pages of 20 rectangles (the whole page-changed
// handler: list, enabling, panel, repaint), the list pass after Is Master
// on page 0 renumbers every line, and the load of that document with the
// page list bound beside the same load without a window. Then opening a
// document of 100 distinct JPEG files of 1600 x 1200 pixels (10 pages of
// 10) to its first paint, and the next page's paint after it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <memory>
#include <string>

#include "constants.h"
#include "document_file.h"
#include "editor_window.h"
#include "picture_documents.h"
#include "pictures.h"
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

// The document of 100 pictures, its files made once and kept for the run.
const std::string& PictureDocumentPath() {
  static bench::TPictureFolder Files;
  static const std::string Path = [] {
    Window();
    InstallPlatformPictures();
    TOrnivelCanvas W;
    W.SetPageCount(10);
    for (int i = 0; i < 100; ++i) {
      // Photograph-like: colour ramps of a picture's own.
      QImage Image(1600, 1200, QImage::Format_RGB32);
      for (int Y = 0; Y < Image.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Image.width(); ++X) Line[X] = qRgb((X / 7 + 25 * i) & 255, (Y / 5 + i) & 255, ((X + Y) / 11) & 255);
      }
      W.SetPage(i / 10);
      bench::AddPictureRecord(W, Files.Save(Image, "photo" + std::to_string(i) + ".jpg", "JPG"), 10 + 160 * (i % 5),
                              20 + 130 * ((i / 5) % 2), 150, false);
    }
    W.SetPage(0);
    TDocumentInfo Info;
    TResourceManager Store;
    TLookupTableManager Registry;
    AddBuiltInClasses(Registry);
    const std::string P = QDir::tempPath().toStdString() + "/ornivel_editor_pictures_bench.ovd";
    SaveDocumentFile({W, Info, Store, Registry}, P, nullptr);
    ReleaseBackgroundGradient(Info);
    return P;
  }();
  return Path;
}

// Open, up to the first page shown.
void BM_OpenHundredPicturesToFirstPaint(benchmark::State& State) {
  const std::string& Path = PictureDocumentPath();
  TForm1& F = Window();
  for (auto _ : State) {
    F.Modified = false;
    benchmark::DoNotOptimize(F.LoadDocument(Path));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_OpenHundredPicturesToFirstPaint)->Unit(benchmark::kMillisecond);

// The second page shown after the open, which shows its pictures.
void BM_NextPageOfHundredPictures(benchmark::State& State) {
  const std::string& Path = PictureDocumentPath();
  TForm1& F = Window();
  for (auto _ : State) {
    State.PauseTiming();
    F.Modified = false;
    F.LoadDocument(Path);
    QCoreApplication::processEvents();
    State.ResumeTiming();
    F.TB_NextClick();
    QCoreApplication::processEvents();
  }
}
// Each run opens the document first, unmeasured: a few runs.
BENCHMARK(BM_NextPageOfHundredPictures)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ornivel
