// Fuzzing the document reader on an expanded image: every byte after the
// magic is the file's own.
#include <exception>
#include <string_view>

#include "fuzz_document.h"
#include "fuzz_entry.h"

ORNIVEL_FUZZ_ENTRY(document_image) {
  using namespace ornivel;
  fuzz::TFuzzDocument Doc;
  try {
    ReadDocumentImage(Doc.Parts, std::string_view(reinterpret_cast<const char*>(Data), Size), nullptr);
    // What loaded must save again.
    MakeDocumentImage(Doc.Parts, nullptr);
  } catch (const std::exception&) {
  }
}
