// What the export harness checks of a document's PDF and SVG, cheaply and in
// the process: the PDF's cross-reference table points at its objects and its
// page tree holds one page for each exported page, the SVG is well-formed
// XML with one page group for each, and on every page both draw as many
// pictures. ExportProblem says what failed, if anything.
#pragma once

#include <QByteArray>
#include <QStringView>
#include <QXmlStreamReader>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ornivel_canvas.h"
#include "pdf_structure.h"

namespace ornivel::fuzz {

class EExportCheck : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void ExportCheckFailed(const std::string& What) { throw EExportCheck(What); }

// The pages an export writes.
inline std::int64_t ExportedPageCount(const TOrnivelCanvas& W) {
  std::int64_t N = 0;
  for (const TPage& P : W.Pages) N += P.IsMaster ? 0 : 1;
  return N;
}

// The PDF objects by number: each entry's offset, checked to start the
// object it names.
inline std::vector<std::int64_t> PDFObjectOffsets(const std::string& PDF) {
  const test::TXrefParse X = test::ParseXref(PDF);
  if (!X.Problem.empty()) ExportCheckFailed("PDF cross-reference table: " + X.Problem);
  std::vector<std::int64_t> Offsets(X.Entries.size(), -1);
  for (std::size_t n = 0; n < X.Entries.size(); ++n) {
    const auto& [Offset, Generation, Kind] = X.Entries[n];
    if (Kind != 'n') continue;
    const std::string Head = std::to_string(n) + " 0 obj";
    if (Generation != 0 || Offset < 0 || PDF.compare(std::size_t(Offset), Head.size(), Head) != 0)
      ExportCheckFailed("PDF entry " + std::to_string(n) + " points at no such object");
    Offsets[n] = Offset;
  }
  return Offsets;
}

// An object's dictionary: from its offset up to its stream or "endobj",
// which the writer makes of numbers and names only.
inline std::string PDFDictionary(const std::string& PDF, const std::vector<std::int64_t>& Offsets,
                                 std::int64_t Number) {
  if (Number < 0 || std::size_t(Number) >= Offsets.size() || Offsets[std::size_t(Number)] < 0)
    ExportCheckFailed("PDF object " + std::to_string(Number) + " is not listed");
  const std::size_t At = std::size_t(Offsets[std::size_t(Number)]);
  const std::size_t End = std::min(PDF.find("stream\n", At), PDF.find("endobj", At));
  if (End == std::string::npos) ExportCheckFailed("PDF object " + std::to_string(Number) + " has no end");
  return PDF.substr(At, End - At);
}

// The stream of an object, taken by its /Length from the file itself (a
// text may hold "endobj"), expanded when it is compressed.
inline std::string PDFStream(const std::string& PDF, const std::vector<std::int64_t>& Offsets, std::int64_t Number) {
  const std::string Dictionary = PDFDictionary(PDF, Offsets, Number);
  const std::int64_t Length = test::NumberAfter(Dictionary, "/Length");
  const std::size_t Start = std::size_t(Offsets[std::size_t(Number)]) + Dictionary.size() + 7;
  if (Length < 0 || Start + std::size_t(Length) > PDF.size() ||
      PDF.compare(Start + std::size_t(Length), 10, "\nendstream") != 0)
    ExportCheckFailed("PDF object " + std::to_string(Number) + " has no stream of its /Length");
  const std::string Stream = PDF.substr(Start, std::size_t(Length));
  if (Dictionary.find("/FlateDecode") == std::string::npos) return Stream;
  std::optional<std::string> Plain = test::InflateStream(Stream);
  if (!Plain) ExportCheckFailed("PDF object " + std::to_string(Number) + " has a damaged stream");
  return *Plain;
}

// The pictures each exported page of the PDF draws: every "/XObjectN Do" of
// its content, each naming an image object.
inline std::vector<std::int64_t> PDFPicturesPerPage(const TOrnivelCanvas& W, const std::string& PDF) {
  const std::vector<std::int64_t> Offsets = PDFObjectOffsets(PDF);
  const std::int64_t Pages = ExportedPageCount(W);
  if (test::NumberAfter(PDFDictionary(PDF, Offsets, 3), "/Count") != Pages)
    ExportCheckFailed("PDF page tree does not count " + std::to_string(Pages) + " pages");
  std::vector<std::int64_t> Pictures;
  for (std::int64_t i = 0; i < Pages; ++i) {
    const std::string Page = PDFDictionary(PDF, Offsets, 4 + 2 * i);
    if (Page.find("/Type /Page ") == std::string::npos || test::NumberAfter(Page, "/Contents") != 5 + 2 * i)
      ExportCheckFailed("PDF page " + std::to_string(i) + " is no page with its content");
    const std::string Content = PDFStream(PDF, Offsets, 5 + 2 * i);
    // Line breaks end every text string, so a drawn picture's line is the
    // writer's own.
    static const std::string Draw = "\n/XObject";
    std::int64_t Drawn = 0;
    for (std::size_t At = Content.find(Draw); At != std::string::npos; At = Content.find(Draw, At + 1)) {
      std::size_t End = At + Draw.size();
      std::int64_t Number = 0;
      while (End < Content.size() && Content[End] >= '0' && Content[End] <= '9' && Number < (1 << 30))
        Number = Number * 10 + (Content[End++] - '0');
      if (Content.compare(End, 5, " Do Q") != 0) continue;
      if (PDFDictionary(PDF, Offsets, Number).find("/Subtype /Image") == std::string::npos)
        ExportCheckFailed("PDF page " + std::to_string(i) + " draws object " + std::to_string(Number) +
                          ", which is no picture");
      ++Drawn;
    }
    Pictures.push_back(Drawn);
  }
  return Pictures;
}

// The pictures each page group of the SVG shows, the SVG read whole as XML
// with its namespaces.
inline std::vector<std::int64_t> SVGPicturesPerPage(const TOrnivelCanvas& W, const std::string& SVG) {
  QXmlStreamReader Reader(QByteArray::fromRawData(SVG.data(), qsizetype(SVG.size())));
  std::vector<std::int64_t> Pictures;
  int Depth = 0;
  int PageDepth = 0;  // the depth of the open page group, 0 outside one
  while (!Reader.atEnd()) {
    const QXmlStreamReader::TokenType Token = Reader.readNext();
    if (Token == QXmlStreamReader::StartElement) {
      ++Depth;
      const QStringView Name = Reader.name();
      if (Depth == 1 && (Name != u"svg" || Reader.namespaceUri() != u"http://www.w3.org/2000/svg"))
        ExportCheckFailed("SVG root is no svg element");
      if (Name == u"g" && Reader.attributes().value("id") == QString("Page%1").arg(Pictures.size())) {
        if (PageDepth) ExportCheckFailed("SVG page group within another");
        PageDepth = Depth;
        Pictures.push_back(0);
      } else if (Name == u"image" && PageDepth) {
        ++Pictures.back();
      }
    } else if (Token == QXmlStreamReader::EndElement) {
      if (Depth == PageDepth) PageDepth = 0;
      --Depth;
    }
  }
  if (Reader.hasError())
    ExportCheckFailed("SVG is no well-formed XML: " + Reader.errorString().toStdString() + " at line " +
                      std::to_string(Reader.lineNumber()));
  if (std::int64_t(Pictures.size()) != ExportedPageCount(W))
    ExportCheckFailed("SVG has " + std::to_string(Pictures.size()) + " page groups for " +
                      std::to_string(ExportedPageCount(W)) + " pages");
  return Pictures;
}

// Both exports of one document agree on its pages and on the pictures each
// page shows; either may be missing (its export refused).
inline void CheckExports(const TOrnivelCanvas& W, const std::string* PDF, const std::string* SVG) {
  std::optional<std::vector<std::int64_t>> InPDF, InSVG;
  if (PDF) InPDF = PDFPicturesPerPage(W, *PDF);
  if (SVG) InSVG = SVGPicturesPerPage(W, *SVG);
  if (!InPDF || !InSVG) return;
  for (std::size_t i = 0; i < InPDF->size(); ++i)
    if ((*InPDF)[i] != (*InSVG)[i])
      ExportCheckFailed("page " + std::to_string(i) + " shows " + std::to_string((*InPDF)[i]) +
                        " pictures in the PDF and " + std::to_string((*InSVG)[i]) + " in the SVG");
}

// What CheckExports finds wrong, or empty.
inline std::string ExportProblem(const TOrnivelCanvas& W, const std::string* PDF, const std::string* SVG) {
  try {
    CheckExports(W, PDF, SVG);
  } catch (const EExportCheck& E) {
    return E.what();
  }
  return {};
}

}  // namespace ornivel::fuzz
