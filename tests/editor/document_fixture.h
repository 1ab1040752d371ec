// A document of its own for a test: work area, document information, store
// and registry, with helpers that build and inspect document images.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "constants.h"
#include "document_file.h"
#include "gradient.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "resource_manager.h"
#include "text.h"

namespace ornivel::test {

struct TTestDocument {
  TOrnivelCanvas WorkArea;
  TDocumentInfo Info;
  TResourceManager Store;
  TLookupTableManager Registry;

  TTestDocument() {
    AddBuiltInClasses(Registry);
    ResetDocument(Parts());
  }
  ~TTestDocument() { ReleaseBackgroundGradient(Info); }
  TTestDocument(const TTestDocument&) = delete;
  TTestDocument& operator=(const TTestDocument&) = delete;

  TDocumentParts Parts() { return {WorkArea, Info, Store, Registry}; }

  TPDFRectangle& AddRectangle(std::int32_t PageIndex, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                              std::int32_t Y2) {
    WorkArea.SetPage(PageIndex);
    return static_cast<TPDFRectangle&>(WorkArea.Add(std::make_unique<TPDFRectangle>(X1, Y1, X2, Y2)));
  }
  std::string Image() { return MakeDocumentImage(Parts(), nullptr); }
};

// Little-endian fields as the image holds them.
inline std::string LE(std::uint64_t V, int Size) {
  std::string S;
  for (int i = 0; i < Size; ++i) S += char((V >> (8 * i)) & 0xFF);
  return S;
}
inline std::string Str16(const std::string& S) { return LE(S.size(), 2) + S; }

// Where the document information and the object records begin in the image
// of Doc.
std::size_t InfoStartOf(const TTestDocument& Doc);
std::size_t ObjectsStartOf(const TTestDocument& Doc);

// A document of every object kind built so far: pages with titles, outline
// entries and master flags, rectangles with and without gradients and
// shadows, a text box, a gradient background and a stored resource.
void FillSampleDocument(TTestDocument& Doc);

// The image of a one-page document of Count equal rectangles, made without
// building them.
std::string ImageOfRectangles(std::size_t Count);

}  // namespace ornivel::test
