// Fuzzing the exports of a read document: an expanded image that loads is
// written as PDF and as SVG, as the export tool writes it, its stored
// pictures loaded by the platform's loader under a small pixel ceiling (the
// cost of a picture within the ceiling follows its pixels, not its file);
// what is written must parse and the two exports agree on their pages and
// pictures.
#include <QImageReader>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "document_file.h"
#include "engine_once.h"
#include "export_checks.h"
#include "fuzz_entry.h"
#include "offscreen_application.h"
#include "pictures.h"
#include "restore.h"
#include "svg_writer.h"

namespace {

// The document lives in the engine's own information block and store, which
// the writers and the pictures consult.
struct TExportDocument {
  ornivel::TOrnivelCanvas WorkArea;
  ornivel::TDocumentParts Parts{WorkArea, ornivel::DocumentInfo, *ornivel::ResourceManager,
                                *ornivel::LookupTableManager};
  TExportDocument() { ResetDocument(Parts); }
  ~TExportDocument() { ResetDocument(Parts); }
  TExportDocument(const TExportDocument&) = delete;
  TExportDocument& operator=(const TExportDocument&) = delete;
};

}  // namespace

ORNIVEL_FUZZ_ENTRY(document_export) {
  using namespace ornivel;
  fuzz::StartEngineOnce();
  fuzz::StartOffscreenApplication();
  // The loaders and the ceiling are this entry's only, in the tests too.
  const TRestore KeepLoader(PictureLoader);
  const TRestore KeepMaker(BitmapMaker);
  const int Ceiling = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(4);
  InstallPlatformPictures();
  [&] {
    TExportDocument Doc;
    try {
      ReadDocumentImage(Doc.Parts, std::string_view(reinterpret_cast<const char*>(Data), Size), nullptr);
    } catch (const std::exception&) {
      return;  // only what opens is exported
    }
    // An export may be refused; what one writes is checked.
    std::optional<std::string> PDF;
    try {
      PDF = Doc.WorkArea.GeneratePDF();
    } catch (const std::exception&) {
    }
    TSVGOutput Drawing;
    bool Drawn = false;
    try {
      Doc.WorkArea.GenerateSVG(Drawing);
      Drawn = true;
    } catch (const std::exception&) {
    }
    const std::string Problem = fuzz::ExportProblem(Doc.WorkArea, PDF ? &*PDF : nullptr, Drawn ? &Drawing.Text : nullptr);
    if (!Problem.empty()) {
      std::fprintf(stderr, "export check failed: %s\n", Problem.c_str());
      __builtin_trap();
    }
  }();
  QImageReader::setAllocationLimit(Ceiling);
}
