// Types of the PDF writer (the work area's GeneratePDF and its services) and
// the text routines it shares with the objects' own PDF and SVG code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "code_page.h"

namespace ornivel {

// One object of the cross-reference table: its number and the offset of its
// first byte from the start of the file.
struct TXrefEntry {
  std::int32_t Number = 0;
  std::int32_t Offset = 0;
  friend bool operator==(const TXrefEntry&, const TXrefEntry&) = default;
};
// In ascending Number order (AddXref keeps it so).
using TXrefTable = std::vector<TXrefEntry>;

// One entry of the document outline, built by both exports.
struct TOutlineItem {
  std::uint8_t Level = 0;  // 0 ... 2
  std::uint8_t Page = 0;   // exported page index, from 0
  std::string Title;
  friend bool operator==(const TOutlineItem&, const TOutlineItem&) = default;
};
// In document order.
using TOutline = std::vector<TOutlineItem>;

// The page jump of a link: the page (an exported page index from 0 once
// resolved) and the /XYZ position and zoom (0 for none).
struct TJumpTarget {
  std::int32_t Page = 0;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Reserved = 0;
  double Zoom = 0.0;
  friend bool operator==(const TJumpTarget&, const TJumpTarget&) = default;
};

// The bytes of a PDF text string (the information dictionary's entries,
// outline titles) for a code page 1252 text, ready to stand between
// parentheses: in PDFDocEncoding when it holds every character of Text and
// the bytes do not begin like a byte-order mark, otherwise in UTF-16BE after
// the byte-order mark; then escaped.
std::string PDFTextString(const std::string& Text);

// The bytes of a file link's /F string for a code page 1252 name, not yet
// escaped: each character in PDFDocEncoding, in which readers take the name,
// so that the file opened is the one named. A character it lacks (the code
// page's unassigned bytes, the soft hyphen) keeps its byte.
std::string PDFFileSpecBytes(const std::string& Name);

}  // namespace ornivel
