// Fuzzing the document reader on a stored file after its byte substitution:
// the compression container, then the image.
#include <exception>
#include <string>

#include "document_file.h"
#include "engine_once.h"
#include "fuzz_entry.h"

ORNIVEL_FUZZ_ENTRY(document_file) {
  using namespace ornivel;
  fuzz::StartEngineOnce();
  // One store for the process: each new one makes and removes a folder.
  static TResourceManager Store;
  TOrnivelCanvas WorkArea;
  TDocumentInfo Info;
  const TDocumentParts Doc{WorkArea, Info, Store, *LookupTableManager};
  ResetDocument(Doc);
  try {
    const std::string Image = ExpandDocumentString(std::string(reinterpret_cast<const char*>(Data), Size), nullptr);
    ReadDocumentImage(Doc, Image, nullptr);
  } catch (const std::exception&) {
  }
  ReleaseBackgroundGradient(Info);
}
