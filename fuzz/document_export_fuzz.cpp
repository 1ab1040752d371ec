// Fuzzing the exports of a read document: an expanded image that loads is
// written as PDF and as SVG, as the export tool writes it, its stored
// pictures loaded by the platform's loader under a small pixel ceiling (the
// cost of a picture within the ceiling follows its pixels, not its file).
#include <QImageReader>
#include <exception>
#include <string>
#include <string_view>

#include "document_file.h"
#include "engine_once.h"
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
    try {
      Doc.WorkArea.GeneratePDF();
    } catch (const std::exception&) {
    }
    TSVGOutput Drawing;
    try {
      Doc.WorkArea.GenerateSVG(Drawing);
    } catch (const std::exception&) {
    }
  }();
  QImageReader::setAllocationLimit(Ceiling);
}
