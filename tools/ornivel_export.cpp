// ornivel-export IN.ovd OUT.pdf: reads a document with the editor's own
// document file code and writes it with the work area's PDF writer, so that
// tests can hand documents saved by the editor to real PDF readers. On any
// failure it prints the reason and exits with a non-zero code.
#include <cstdio>
#include <exception>
#include <string>

#include "constants.h"
#include "document_file.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "pictures.h"

namespace {

constexpr const char* Usage = "usage: ornivel-export IN.ovd OUT.pdf\n";

bool EndsWith(const std::string& S, const std::string& End) {
  return S.size() >= End.size() && S.compare(S.size() - End.size(), End.size(), End) == 0;
}

int Fail(const std::string& Reason) {
  std::fprintf(stderr, "ornivel-export: %s\n", Reason.c_str());
  return 1;
}

int Export(const std::string& In, const std::string& Out) {
  using namespace ornivel;
  // The output's kind follows its extension; SVG joins when its writer is
  // part of the engine.
  if (!EndsWith(Out, ".pdf")) return Fail("cannot write " + Out + ": only .pdf output is supported");
  BuildFontTable();
  TOrnivelCanvas WorkArea;
  const TDocumentParts Doc{WorkArea, DocumentInfo, *ResourceManager, *LookupTableManager};
  try {
    LoadDocumentFile(Doc, In, nullptr);
  } catch (const std::exception& E) {
    return Fail("cannot load " + In + ": " + E.what());
  }
  std::string PDF;
  try {
    PDF = WorkArea.GeneratePDF();
  } catch (const std::exception& E) {
    return Fail("cannot make the PDF of " + In + ": " + E.what());
  }
  if (!WriteStringToFile(Out, PDF)) return Fail("cannot write " + Out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  ornivel::StartEngine();
  ornivel::InstallPlatformPictures();
  const int Result = Export(argv[1], argv[2]);
  ornivel::ReleaseBackgroundGradient(ornivel::DocumentInfo);
  ornivel::StopEngine();
  return Result;
}
