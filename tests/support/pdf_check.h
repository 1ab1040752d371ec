// Checks of written PDF files with real readers: qpdf, MuPDF and Poppler must
// all take the file without complaint, and pages rendered by Poppler can be
// queried pixel by pixel. Every test that writes a PDF runs ReadersAccept.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_structure.h"
#include "types.h"

namespace ornivel::test {

// What a command printed (stdout and stderr together) and its exit code.
struct TToolRun {
  int ExitCode = 0;
  std::string Output;
};

// Runs Command through the shell.
TToolRun RunCommand(const std::string& Command);

// Runs Command through the shell with "{}" replaced by the path of a
// temporary file called Name holding Content.
TToolRun RunOnFile(const std::string& Content, const std::string& Name, const std::string& Command);

// RunOnFile for a PDF.
TToolRun RunOnPDF(const std::string& PDF, const std::string& Command);

// qpdf --check finds neither errors nor warnings, and mutool and pdftoppm
// draw every page without reporting an error or a warning.
::testing::AssertionResult ReadersAccept(const std::string& PDF);

// One page drawn by pdftoppm at 72 dots per inch: one pixel per point, row 0
// at the top of the page, so pixel (X, Y) shows page point (X, Y).
class TRenderedPage {
 public:
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Samples;  // red, green, blue per pixel, rows top down

  TColor Pixel(std::int32_t X, std::int32_t Y) const;
  // The pixel is within Tolerance of Expected in every channel.
  bool Near(std::int32_t X, std::int32_t Y, TColor Expected, int Tolerance = 8) const;
};

// The readers that draw pages: Poppler's pdftoppm, MuPDF's mutool draw.
enum class TPageReader { Poppler, MuPDF };

// Page PageNumber (from 1) of PDF as Reader draws it; fails the test (and
// returns an empty page) when the reader cannot draw it.
TRenderedPage RenderPage(const std::string& PDF, int PageNumber = 1, TPageReader Reader = TPageReader::Poppler);

// An entry of the information dictionary as pdfinfo reads it, in UTF-8.
std::string InfoEntry(const std::string& PDF, const std::string& Key);

// Every /Title string of the file (the information dictionary's and the
// outline entries'), in object order, as qpdf's JSON shows it: "u:" and the
// characters in UTF-8 for a text string, "b:" and hexadecimal digits for
// bytes it takes for no text.
std::vector<std::string> QpdfTitles(const std::string& PDF);

// The outline as MuPDF reads it: (level from 0, title in UTF-8) in order.
std::vector<std::pair<int, std::string>> OutlineEntries(const std::string& PDF);

// One link of a page as MuPDF resolves it: its area in page points (y
// growing downwards, as on a slide) and its target ("#page=3&zoom=100,0,0"
// for a page jump, "http://example.com", "file://notes.pdf#page=1").
struct TPageLink {
  TRect Area;
  std::string Target;
  friend bool operator==(const TPageLink&, const TPageLink&) = default;
};
using TPageLinks = std::vector<TPageLink>;
// Prints as "(10,20)-(110,70) -> #page=2&zoom=100,0,0".
void PrintTo(const TPageLink& Link, std::ostream* Out);

// The links of page PageNumber (from 1), in the order of its /Annots, from
// MuPDF's page.getLinks(); fails the test when mutool cannot read them.
TPageLinks PageLinks(const std::string& PDF, int PageNumber);

// Every line of the cross-reference table is 20 bytes, every object it lists
// starts with its "N 0 obj" line at its offset, the free entries are those
// of the numbers not in use, /Size counts the table and startxref points at
// "xref".
::testing::AssertionResult XrefPointsAtObjects(const std::string& PDF);

// InflateStream, failing the test when the stream is damaged or incomplete.
std::string Inflate(const std::string& Stream);

// "RRGGBB" for failure messages.
std::string ColourText(TColor C);

}  // namespace ornivel::test
