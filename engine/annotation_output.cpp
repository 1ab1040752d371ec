// The link area in the exports: PDF link annotation dictionaries (one per
// page that shows the link) and SVG anchors.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "annotation.h"
#include "ascii_case.h"
#include "errors.h"
#include "ornivel_canvas.h"
#include "pdf_writer.h"
#include "uri_text.h"

namespace ornivel {

namespace {

std::string Int(std::int64_t V) { return std::to_string(V); }

std::int32_t Number32(std::int64_t V) {
  if (V > std::numeric_limits<std::int32_t>::max()) throw ERangeError("Too many PDF objects");
  return std::int32_t(V);
}

// Addresses a click may follow: nothing that runs script or reaches
// unknown handlers.
bool SafeToFollow(const std::string& Address) {
  const std::string Scheme = URIScheme(Address);
  return Scheme.empty() || Scheme == "http" || Scheme == "https" || Scheme == "ftp" || Scheme == "mailto";
}

}  // namespace

void TPDFAnnot::LogRefusedAddress(TOrnivelCanvas& Area) const {
  Area.Log("Link not written, its address could run a script: " + Destination);
}

void TPDFAnnot::CompleteWebAddress() {
  if (Kind == akWebLink && Destination.find(':') == std::string::npos) Destination = "http://" + Destination;
}

bool TPDFAnnot::OpensAddress() const {
  return Kind == akWebLink || (Kind == akFileLink && !URIScheme(Destination).empty());
}

std::string TPDFAnnot::SVGAddress() const {
  return OpensAddress() ? ASCIIURI(Destination) : FileLinkURI(SplitFileLink(Destination));
}

std::string TPDFAnnot::GetPDF(TOrnivelCanvas&) { return ""; }

std::string TPDFAnnot::PDFAction(const TJumpTarget& Resolved) const {
  if (OpensAddress()) return "/A<</S /URI /URI (" + TOrnivelCanvas::EscapeText(ASCIIURI(Destination), false) + ")>>\n";
  switch (Kind) {
    case akFileLink: {
      // A remote go-to needs its destination: the place or page the name
      // asks for, else the other file's first page.
      const TFileLink File = SplitFileLink(Destination);
      std::string Place = "/";
      if (File.Named.empty())
        Place.assign("[").append(Int(File.Page > 0 ? File.Page - 1 : 0)).append(" /Fit]");
      else
        Place.append(File.Named);
      return "/A<</S /GoToR /F (" + TOrnivelCanvas::EscapeText(PDFFileSpecBytes(PDFFileSpec(File)), false) + ") /D " +
             Place + ">>\n";
    }
    default: {
      TJumpTarget T = Resolved;
      // "/XYZ 0 0 0" would show the page's bottom edge: a target without a
      // position means the top of the page.
      if (T.Left == 0 && T.Top == 0 && T.Zoom == 0) T.Top = Canvas->PageHeight;
      return TOrnivelCanvas::WriteDest(T);
    }
  }
}

TPDFResources TPDFAnnot::GetPDFResources(std::int32_t FirstNumber) {
  if (!Canvas) throw std::logic_error("The link belongs to no work area");
  TOrnivelCanvas& Area = *Canvas;
  Placements.clear();
  const std::int32_t P = Area.Page;
  if (P < 0 || P >= Area.PageCount()) return {};
  if (!Area.Pages[std::size_t(P)].IsMaster) {
    Placements.push_back({ResolveTarget(Target, P), FirstNumber, P});
  } else {
    // On every page after the master, up to the next one, that uses it.
    std::int64_t k = 0;
    for (std::int32_t q = P + 1; q < Area.PageCount() && !Area.Pages[std::size_t(q)].IsMaster; ++q) {
      if (!Area.Pages[std::size_t(q)].UseMaster) continue;
      const std::int32_t Number = Kind == akRelativeJump ? Number32(FirstNumber + k) : FirstNumber;
      Placements.push_back({ResolveTarget(Target, q), Number, q});
      ++k;
    }
  }
  // A relative jump goes somewhere else from each page; any other link
  // shares one dictionary.
  const std::size_t Dictionaries = Kind == akRelativeJump ? Placements.size() : std::min<std::size_t>(1, Placements.size());
  TPDFResources Res;
  if (Dictionaries > 0) CompleteWebAddress();
  if (Dictionaries > 0 && (Kind == akWebLink || Kind == akFileLink) && !SafeToFollow(Destination)) {
    // A reader would follow it as a live action: the link is left out.
    LogRefusedAddress(Area);
    Placements.clear();
    return Res;
  }
  const std::string Rect = "/Rect [" + Int(X1) + " " + Int(std::int64_t(Area.PageHeight) - Y2) + " " + Int(X2) + " " +
                           Int(std::int64_t(Area.PageHeight) - Y1) + "]\n";
  for (std::size_t k = 0; k < Dictionaries; ++k) {
    Area.Log("Annotation at " + Int(std::int64_t(FirstNumber) + std::int64_t(k)));
    Res.push_back({"Annot",
                   "<</Type /Annot /Subtype /Link\n/Border [0 0 0] /H /O\n" + Rect + PDFAction(Placements[k].Target) +
                       ">>",
                   false});
  }
  return Res;
}

TPDFSelection TPDFAnnot::GetPageAnnots(std::int32_t PageIndex) {
  TPDFSelection Numbers;
  for (const TAnnotPlacement& P : Placements)
    if (P.PageIndex == PageIndex) Numbers.push_back(P.Number);
  return Numbers;
}

std::string TPDFAnnot::GetSVG(TOrnivelCanvas&) { return std::string(); }

std::string TPDFAnnot::GetSVGLinks(TOrnivelCanvas& Area) {
  const std::string Box = "<rect stroke=\"none\" fill=\"none\" x=\"" + Int(X1) + "\" y=\"" + Int(Y1) + "\" width=\"" +
                          Int(std::int64_t(X2) - X1) + "\" height=\"" + Int(std::int64_t(Y2) - Y1) + "\"";
  if (Kind == akWebLink || Kind == akFileLink) {
    CompleteWebAddress();
    if (!SafeToFollow(Destination)) {
      LogRefusedAddress(Area);
      return Box + " pointer-events=\"visible\"/>";
    }
    return "<a xlink:href=\"" + TOrnivelCanvas::EscapeText(SVGAddress(), true) + "\">" + Box +
           " pointer-events=\"visible\"/></a>";
  }
  // The anchor's handler hears a click and the keyboard's Enter alike;
  // returning false keeps the browser from following the empty address,
  // which would reload the document.
  const TJumpTarget T = ResolveTarget(Target, Area.Page);
  return "<a xlink:href=\"\" onclick=\"ChangePage(" + Int(T.Page) + ");return false\">" + Box +
         " pointer-events=\"visible\"/></a>";
}

}  // namespace ornivel
