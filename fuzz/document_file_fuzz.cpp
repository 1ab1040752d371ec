// Fuzzing the document reader on a stored file after its byte substitution:
// the compression container, then the image.
#include <exception>
#include <string>

#include "fuzz_document.h"
#include "fuzz_entry.h"

ORNIVEL_FUZZ_ENTRY(document_file) {
  using namespace ornivel;
  fuzz::TFuzzDocument Doc;
  try {
    const std::string Image = ExpandDocumentString(std::string(reinterpret_cast<const char*>(Data), Size), nullptr);
    ReadDocumentImage(Doc.Parts, Image, nullptr);
  } catch (const std::exception&) {
  }
}
