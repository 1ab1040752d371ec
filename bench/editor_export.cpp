// What a user waits for in the main window's Generate PDF and Generate SVG
// at 1920 x 1080: the full document of the export benchmarks (256 pages of
// 20 rectangles) written through the menu command, each section reported on
// the status bar and in the message log, beside the same document written by
// the writer alone with its file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <cstdio>
#include <string>

#include "constants.h"
#include "document_file.h"
#include "editor_window.h"
#include "export_files.h"
#include "filestuf.h"
#include "full_document.h"
#include "resource_manager.h"
#include "restore.h"
#include "work_area_widget.h"

namespace ornivel {
namespace {

std::string Temp(const char* Name) { return QDir::tempPath().toStdString() + "/ornivel_editor_export_" + Name; }

// The window showing the full document, saved once and loaded as the user
// opens it.
TForm1& Window() {
  return BenchWindow([](TForm1& Form) {
    const std::string Path = Temp("document.ovd");
    {
      auto W = bench::MakeDocument();
      W->Compressed = true;
      const TDocumentParts Doc{*W, DocumentInfo, *ResourceManager, *LookupTableManager};
      SaveDocumentFile(Doc, Path, nullptr);
    }
    Form.Modified = false;
    Form.LoadDocument(Path);
    std::remove(Path.c_str());
    EnvironmentInfo.StartPDF = false;
    Form.SavePDF = [](const std::string&, const std::string&) { return Temp("out.pdf"); };
    Form.SaveSVG = [](const std::string&, const std::string&) { return Temp("out.svg"); };
    QCoreApplication::processEvents();
    BenchEnd().push_back([] {
      std::remove(Temp("out.pdf").c_str());
      std::remove(Temp("out.svg").c_str());
    });
  });
}

void BM_GeneratePDFCommand(benchmark::State& State) {
  TForm1& F = Window();
  for (auto _ : State) F.TB_ToPDFClick();
}
BENCHMARK(BM_GeneratePDFCommand)->Unit(benchmark::kMillisecond);

void BM_GenerateSVGCommand(benchmark::State& State) {
  TForm1& F = Window();
  for (auto _ : State) F.GenerateSVG1Click();
}
BENCHMARK(BM_GenerateSVGCommand)->Unit(benchmark::kMillisecond);

// The work area without the window's section reports, while it lives.
class TUnreported {
 public:
  explicit TUnreported(TOrnivelCanvas& WA) : Sections(WA.OnWritingSection), Messages(WA.ProcessMessagesHook) {
    WA.OnWritingSection = nullptr;
    WA.ProcessMessagesHook = nullptr;
  }

 private:
  TRestore<TPDFWriteSectionEvent> Sections;
  TRestore<std::function<void()>> Messages;
};

// The same document's writer without the section reports, and its file.
void BM_PDFWriterAndFile(benchmark::State& State) {
  TOrnivelCanvas& WA = Window().WorkArea();
  const TUnreported Quiet(WA);
  for (auto _ : State) WriteStringToFile(Temp("out.pdf"), WA.GeneratePDF());
}
BENCHMARK(BM_PDFWriterAndFile)->Unit(benchmark::kMillisecond);

void BM_SVGWriterAndFile(benchmark::State& State) {
  TOrnivelCanvas& WA = Window().WorkArea();
  const TUnreported Quiet(WA);
  for (auto _ : State) {
    TSVGOutput Out;
    WA.GenerateSVG(Out, Temp("out.svg"));
    WriteSVGFiles(Temp("out.svg"), Out, nullptr);
  }
}
BENCHMARK(BM_SVGWriterAndFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
