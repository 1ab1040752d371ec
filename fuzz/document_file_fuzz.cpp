// Fuzzing the document reader on a stored file after its byte substitution:
// the compression container, then the image. A document that loads saves
// again; the saved image compresses and expands to itself, and loads and
// saves to the same bytes.
#include <exception>
#include <string>

#include "fuzz_document.h"
#include "fuzz_entry.h"

ORNIVEL_FUZZ_ENTRY(document_file) {
  using namespace ornivel;
  std::string Saved;
  try {
    fuzz::TFuzzDocument Doc;
    const std::string Image = ExpandDocumentString(std::string(reinterpret_cast<const char*>(Data), Size), nullptr);
    ReadDocumentImage(Doc.Parts, Image, nullptr);
    Saved = MakeDocumentImage(Doc.Parts, nullptr);
  } catch (const std::exception&) {
    return;
  }
  if (ExpandDocumentString(CompressDocumentImage(Saved, nullptr), nullptr) != Saved) __builtin_trap();
  fuzz::CheckSavedImageReadsBack(Saved);
}
