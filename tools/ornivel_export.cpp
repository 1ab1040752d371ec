// ornivel-export IN.ovd OUT.pdf | OUT.svg: reads a document with the
// editor's own document file code and writes it with the work area's PDF or
// SVG writer (an SVG with its picture files beside it, as the editor writes
// them), so that tests can hand documents saved by the editor to real
// readers. On any failure it prints the reason and exits with a non-zero
// code.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "constants.h"
#include "ascii_case.h"
#include "document_file.h"
#include "export_files.h"
#include "filestuf.h"
#include "huge_page_heap.h"
#include "image.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "picture_module.h"

namespace {

constexpr const char* Usage = "usage: ornivel-export IN.ovd OUT.pdf|OUT.svg\n";

// Whether the file name ends in End, in any case.
bool EndsWith(const std::string& S, const std::string& End) {
  return S.size() >= End.size() && ornivel::LowerAZ(S.substr(S.size() - End.size())) == End;
}

int Fail(const std::string& Reason) {
  std::fprintf(stderr, "ornivel-export: %s\n", Reason.c_str());
  return 1;
}

int Export(ornivel::TOrnivelCanvas& WorkArea, const std::string& In, const std::string& Out) {
  using namespace ornivel;
  // The output's kind follows its extension.
  const bool SVG = EndsWith(Out, ".svg");
  if (!SVG && !EndsWith(Out, ".pdf")) return Fail("cannot write " + Out + ": the output must be .pdf or .svg");
  BuildFontTable();
  const TDocumentParts Doc{WorkArea, DocumentInfo, *ResourceManager, *LookupTableManager};
  try {
    // Each picture is read when it is written, not before.
    const TDeferredPictureLoads Deferred(true);
    LoadDocumentFile(Doc, In, nullptr);
  } catch (const std::exception& E) {
    return Fail("cannot load " + In + ": " + E.what());
  }
  if (SVG) {
    TSVGOutput Drawing;
    try {
      WorkArea.GenerateSVG(Drawing, Out);
    } catch (const std::exception& E) {
      return Fail("cannot make the SVG of " + In + ": " + E.what());
    }
    const TSVGFilesOutcome Written = WriteSVGFiles(Out, Drawing, nullptr);
    if (!Written.TextWritten) return Fail("cannot write " + Out + ": " + LastWriteError());
    if (!Written.NotWritten.empty())
      return Fail("cannot write the picture file \"" + Written.NotWritten.front() + "\" beside " + Out);
    return 0;
  }
  std::string PDF;
  try {
    PDF = WorkArea.GeneratePDF();
  } catch (const std::exception& E) {
    return Fail("cannot make the PDF of " + In + ": " + E.what());
  }
  if (!WriteStringToFile(Out, PDF)) return Fail("cannot write " + Out + ": " + LastWriteError());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  ornivel::PlaceHeapOnHugePages();
  ornivel::StartEngine();
  // Qt comes in only with the first picture.
  ornivel::InstallLazyPictures();
  // Nothing is shown: each picture's pixels are made for its export alone.
  ornivel::PicturePixelsKept = false;
  // The document is never freed: see below.
  auto& WorkArea = *new ornivel::TOrnivelCanvas;
  const int Result = Export(WorkArea, argv[1], argv[2]);
  // The output is complete, closed and synced, and stopping the engine
  // removes its folder of extracted pictures. What is left is memory, which
  // the system takes back whole at once rather than object by object.
  ornivel::StopEngine();
  std::fflush(nullptr);
  std::_Exit(Result);
}
