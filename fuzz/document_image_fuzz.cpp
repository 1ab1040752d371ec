// Fuzzing the document reader on an expanded image: every byte after the
// magic is the file's own. What loads saves again, and that image loads and
// saves to the same bytes.
#include <exception>
#include <string>
#include <string_view>

#include "fuzz_document.h"
#include "fuzz_entry.h"

ORNIVEL_FUZZ_ENTRY(document_image) {
  using namespace ornivel;
  std::string Saved;
  try {
    fuzz::TFuzzDocument Doc;
    ReadDocumentImage(Doc.Parts, std::string_view(reinterpret_cast<const char*>(Data), Size), nullptr);
    Saved = MakeDocumentImage(Doc.Parts, nullptr);
  } catch (const std::exception&) {
    return;
  }
  fuzz::CheckSavedImageReadsBack(Saved);
}
