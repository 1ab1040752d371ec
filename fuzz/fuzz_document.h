// An empty document for the document-reading harnesses: a fresh work area
// and information block over one resource store for the whole process (each
// new store makes and removes a folder).
#pragma once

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

}  // namespace ornivel::fuzz
