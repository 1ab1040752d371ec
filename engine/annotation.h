// The link area: a clickable box that jumps to a page (absolute, or relative
// to the page showing it), opens a web address or opens a file. It stands on
// a page by itself or is attached to another object (a text box makes one per
// link of its markup); this file also holds the 16-byte jump-target codec.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_writer.h"
#include "rectangle.h"

namespace ornivel {

// Kinds of link.
constexpr std::uint8_t akPageJump = 0;      // Target.Page: exported page from 0, -1 the last
constexpr std::uint8_t akRelativeJump = 1;  // Target.Page: offset from the page showing it
constexpr std::uint8_t akWebLink = 2;       // Destination: the web address
constexpr std::uint8_t akFileLink = 3;      // Destination: the file name

// Where one export placed a link: the target resolved for that page, the PDF
// number of the annotation dictionary used there, and the page (its index in
// the document, master pages counted).
struct TAnnotPlacement {
  TJumpTarget Target;
  std::int32_t Number = 0;
  std::int32_t PageIndex = 0;
  friend bool operator==(const TAnnotPlacement&, const TAnnotPlacement&) = default;
};
using TPDFAnnotList = std::vector<TAnnotPlacement>;

// The largest zoom a record holds (thousandths in 24 bits).
constexpr double MaxRecordZoom = 16777.215;
// The longest destination a record holds.
constexpr std::size_t MaxDestinationLength = 65535;

// 16 bytes: Page, Left and Top + 32768 in 16 bits each, the zoom in
// thousandths (rounded) in 24 bits, 7 zero bytes; all little-endian.
// ERangeError for a value its field cannot hold (Page, Left, Top outside
// -32768 ... 32767, a zoom below 0 or above MaxRecordZoom).
std::string EncodeJumpTarget(const TJumpTarget& Target);
// Fills Target (its reserved field left alone) from the start of S and
// returns the bytes after the 16; ERangeError when S ends before the zoom.
std::string_view DecodeJumpTarget(TJumpTarget& Target, std::string_view S);

class TPDFAnnot : public TPDFRectangle, public TAttachedAnnot {
 public:
  static const TPDFObjectClass ClassInfo;  // type code 8

  // An absolute jump to the first page, stand-alone; help topic 1507.
  TPDFAnnot(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  // Rebuilt by each PDF export's resource pass, read by its page pass.
  TPDFAnnotList Placements;
  std::uint8_t Kind = akPageJump;
  TJumpTarget Target;
  bool Attached = false;    // belongs to another object
  std::string Destination;  // kinds 2 and 3 only

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }

  // The target to use on document page PageIndex: a relative jump counted
  // from that page's exported number, -1 made the last page, and the page
  // limited to the exported pages. Needs the work area.
  TJumpTarget ResolveTarget(const TJumpTarget& From, std::int32_t PageIndex) const;

  // A frame in the kind's colour (page jumps blue, web links red, file links
  // green), dotted when attached; a stand-alone link also gets both
  // diagonals.
  void Draw(TOrnivelCanvas& Canvas) override;
  // A link has no page content.
  std::string GetPDF(TOrnivelCanvas& Canvas) override;
  // A link draws nothing in SVG either: its anchor is among the link areas.
  // Both ways of asking for the drawing say so, the rectangle's in-place
  // one too.
  std::string GetSVG(TOrnivelCanvas& Canvas) override;
  void AppendSVG(TOrnivelCanvas&, std::string&) override {}
  // An anchor round an invisible rectangle, for the work area's current
  // page; a page jump's handler is on the anchor, so that a click and the
  // keyboard both jump. Web and file links get an address only when it is
  // safe to follow (http, https, ftp, mailto, or a name without a scheme);
  // another one leaves the area without a link and a log line.
  std::string GetSVGLinks(TOrnivelCanvas& Canvas) override;
  // Only onto a link: the rectangle's attributes, then kind, destination,
  // the attached flag and the whole target.
  void AssignAttributes(TPDFObject& Dest) const override;
  // The rectangle's record, then kind, destination and target. A page jump
  // drops its destination first; ERangeError for a destination longer than
  // MaxDestinationLength or a target EncodeJumpTarget refuses.
  std::string SaveToString() override;
  std::string_view LoadFromString(std::string_view S) override;
  // The annotation dictionaries for the work area's current page: one on an
  // ordinary page; on a master page one placement per page using it, with
  // one dictionary per page for a relative jump and one shared otherwise.
  TPDFResources GetPDFResources(std::int32_t FirstNumber) override;
  // The numbers of the placements on PageIndex.
  TPDFSelection GetPageAnnots(std::int32_t PageIndex) override;
  // An absolute jump at or after the page at AtPage moves by Delta; the
  // last-page mark and other kinds stay.
  void ShiftPages(std::int32_t Delta, std::int32_t AtPage) override;
  // An absolute jump follows its page's move.
  void SwapPages(const TMultiSwap& Swaps) override;

  // TAttachedAnnot.
  TPDFObject& AnnotObject() override { return *this; }
  const TPDFObject& AnnotObject() const override { return *this; }
  std::uint8_t AnnotKind() const override { return Kind; }
  std::int32_t AnnotTargetPage() const override { return Target.Page; }
  void SetAttached(bool Value) override { Attached = Value; }

 private:
  // Puts "http://" before a web address without a colon, for good.
  void CompleteWebAddress();
  // The log line of an address that neither export follows.
  void LogRefusedAddress(TOrnivelCanvas& Area) const;
  // A web link, or a file link whose name has a scheme ("mailto:a@b.c"),
  // which both exports write as the address it is.
  bool OpensAddress() const;
  // The anchor's address: the web address in 7-bit ASCII, or the file
  // link as a URI reference naming the file and page the PDF names.
  std::string SVGAddress() const;
  // The action (or destination) entry of one annotation dictionary.
  std::string PDFAction(const TJumpTarget& Resolved) const;
};

// The annotation factory the engine registers: a new link at (0, 0, 0, 0).
std::unique_ptr<TAttachedAnnot> NewAttachedAnnot();

}  // namespace ornivel
