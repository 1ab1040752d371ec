// Small types shared by the slide objects, the work area and the writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ornivel {

// An extra PDF object that a slide object needs: a shading, an image or a
// link annotation. The writer numbers the k-th entry of a call made with the
// first number F as F + k.
struct TPDFResource {
  std::string Name;     // category: "Shading", "XObject", "Annot"
  std::string Content;  // the body, without the "obj" line and "endobj"
  bool Named = false;   // listed in the page resources under its category
};
using TPDFResources = std::vector<TPDFResource>;

// Indices of the selected objects of the current page in the order of
// selection; in the PDF writer a list of object numbers.
using TPDFSelection = std::vector<std::int32_t>;

// One page move of a reordering; both numbers count only the pages that are
// not master pages, from 1.
struct TPageSwap {
  std::int32_t OldPage = 0;
  std::int32_t NewPage = 0;
  friend bool operator==(const TPageSwap&, const TPageSwap&) = default;
};
using TMultiSwap = std::vector<TPageSwap>;

// Handle masks: the coordinates a drag moves.
constexpr std::uint8_t hmY2 = 1;
constexpr std::uint8_t hmX1 = 2;
constexpr std::uint8_t hmX2 = 4;
constexpr std::uint8_t hmY1 = 8;
constexpr std::uint8_t hmAll = 0x0F;   // the whole object
constexpr std::uint8_t hmBand = 0x90;  // the rubber band of the work area
constexpr std::uint8_t hmBandBit = 16;

// The sections reported by the export events.
enum class TPDFSection : std::uint8_t {
  psHeader,
  psTrailer,
  psXref,
  psResource,
  psFont,
  psOutline,
  psPage,
};

}  // namespace ornivel
