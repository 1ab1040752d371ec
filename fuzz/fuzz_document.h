// An empty document for the document-reading harnesses: a fresh work area
// and information block over one resource store for the whole process (each
// new store makes and removes a folder); and their check that a saved image
// reads back to the same document.
#pragma once

#include <exception>
#include <string>

#include "document_file.h"
#include "engine_once.h"

namespace ornivel::fuzz {

struct TFuzzDocument {
  TOrnivelCanvas WorkArea;
  TDocumentInfo Info;
  TDocumentParts Parts{WorkArea, Info, Store(), *LookupTableManager};

  TFuzzDocument() { ResetDocument(Parts); }
  ~TFuzzDocument() { ReleaseBackgroundGradient(Info); }
  TFuzzDocument(const TFuzzDocument&) = delete;
  TFuzzDocument& operator=(const TFuzzDocument&) = delete;

  static TResourceManager& Store() {
    StartEngineOnce();
    static TResourceManager S;
    return S;
  }
};

// An image the writer made loads into a fresh document without error and
// saves to the same bytes.
inline void CheckSavedImageReadsBack(const std::string& Saved) {
  TFuzzDocument Doc;
  std::string Again;
  try {
    ReadDocumentImage(Doc.Parts, Saved, nullptr);
    Again = MakeDocumentImage(Doc.Parts, nullptr);
  } catch (const std::exception&) {
    __builtin_trap();
  }
  if (Again != Saved) __builtin_trap();
}

}  // namespace ornivel::fuzz
