// Fuzzing the document reader on an expanded image: every byte after the
// magic is the file's own.
#include <exception>
#include <string_view>

#include "document_file.h"
#include "engine_once.h"
#include "fuzz_entry.h"

ORNIVEL_FUZZ_ENTRY(document_image) {
  using namespace ornivel;
  fuzz::StartEngineOnce();
  // One store for the process: each new one makes and removes a folder.
  static TResourceManager Store;
  TOrnivelCanvas WorkArea;
  TDocumentInfo Info;
  const TDocumentParts Doc{WorkArea, Info, Store, *LookupTableManager};
  ResetDocument(Doc);
  try {
    ReadDocumentImage(Doc, std::string_view(reinterpret_cast<const char*>(Data), Size), nullptr);
    // What loaded must save again.
    MakeDocumentImage(Doc, nullptr);
  } catch (const std::exception&) {
  }
  ReleaseBackgroundGradient(Info);
}
