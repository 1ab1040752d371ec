// The link area: construction, drawing, copying, page references, the
// record and the jump-target codec.
#include "annotation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "errors.h"
#include "ornivel_canvas.h"
#include "record.h"

namespace ornivel {

namespace {

constexpr std::int32_t TargetBias = 32768;
constexpr std::size_t JumpTargetSize = 16;
constexpr std::size_t JumpTargetUsed = 9;  // the bytes after these are reserved

std::int32_t Clamp32(std::int64_t V) {
  return std::int32_t(std::clamp<std::int64_t>(V, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::string EncodeJumpTarget(const TJumpTarget& Target) {
  if (!(Target.Zoom >= 0.0 && Target.Zoom <= MaxRecordZoom)) throw ERangeError("Link zoom out of range");
  std::string S;
  TRecordWriter W(S);
  // Word refuses a value outside -32768 ... 32767 once biased.
  W.Word(std::int64_t(Target.Page) + TargetBias);
  W.Word(std::int64_t(Target.Left) + TargetBias);
  W.Word(std::int64_t(Target.Top) + TargetBias);
  // Rounded, so that a zoom of 1.005 comes back as 1.005.
  W.UInt24(std::llround(Target.Zoom * 1000.0));
  W.Zeros(JumpTargetSize - JumpTargetUsed);
  return S;
}

std::string_view DecodeJumpTarget(TJumpTarget& Target, std::string_view S) {
  TRecordReader R(S);
  Target.Page = std::int32_t(R.Word()) - TargetBias;
  Target.Left = std::int32_t(R.Word()) - TargetBias;
  Target.Top = std::int32_t(R.Word()) - TargetBias;
  Target.Zoom = R.UInt24() / 1000.0;
  R.Skip(JumpTargetSize - JumpTargetUsed);
  return R.Rest();
}

const TPDFObjectClass TPDFAnnot::ClassInfo{"TPDFAnnot", &TPDFRectangle::ClassInfo, 8, &CreateInstance<TPDFAnnot>};

std::unique_ptr<TAttachedAnnot> NewAttachedAnnot() { return std::make_unique<TPDFAnnot>(0, 0, 0, 0); }

TPDFAnnot::TPDFAnnot(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
    : TPDFRectangle(AX1, AY1, AX2, AY2) {
  HelpContext = 1507;
}

TJumpTarget TPDFAnnot::ResolveTarget(const TJumpTarget& From, std::int32_t PageIndex) const {
  if (!Canvas) throw std::logic_error("The link belongs to no work area");
  TJumpTarget T = From;
  std::int64_t Masters = 0, Count = 0;
  for (std::int32_t p = 0; p < Canvas->PageCount(); ++p) {
    if (!Canvas->Pages[std::size_t(p)].IsMaster)
      ++Count;
    else if (p < PageIndex)
      ++Masters;
  }
  std::int64_t Page = T.Page;
  if (Kind == akRelativeJump)
    Page += std::int64_t(PageIndex) - Masters;
  else if (Page == -1)
    Page = Count - 1;
  T.Page = std::int32_t(std::max<std::int64_t>(0, std::min(Page, Count - 1)));
  return T;
}

void TPDFAnnot::Draw(TOrnivelCanvas& Canvas) {
  if (!Canvas.SecondCanvas) throw std::logic_error("The work area has no canvas to draw on");
  TCanvas& C = *Canvas.SecondCanvas;
  const TRect R = ObjToScreenRect(Canvas, X1, Y1, X2, Y2);
  // TColor keeps red in its low byte: $FF0000 is blue.
  const TColor Colour = Kind == akWebLink ? TColor(0x0000FF) : Kind == akFileLink ? TColor(0x008000) : TColor(0xFF0000);
  C.Pen = TPen{Colour, 1, Attached ? TPenStyle::psDot : TPenStyle::psSolid, TPenMode::pmCopy};
  if (!Attached) {
    const TPoint Down[] = {{R.Left, R.Top}, {R.Right, R.Bottom}};
    const TPoint Up[] = {{R.Left, R.Bottom}, {R.Right, R.Top}};
    C.Polyline(Down);
    C.Polyline(Up);
  }
  const TPoint Frame[] = {{R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top}, {R.Left, R.Top}};
  C.Polyline(Frame);
}

void TPDFAnnot::AssignAttributes(TPDFObject& Dest) const {
  auto* A = dynamic_cast<TPDFAnnot*>(&Dest);
  if (!A) return;
  TPDFRectangle::AssignAttributes(Dest);
  A->Kind = Kind;
  A->Destination = Destination;
  A->Attached = Attached;
  A->Target = Target;
}

// Page references

void TPDFAnnot::ShiftPages(std::int32_t Delta, std::int32_t AtPage) {
  TPDFRectangle::ShiftPages(Delta, AtPage);
  if (!Canvas) return;
  const std::int32_t At = Canvas->GetAbsolutePage(AtPage);
  if (At == -1 || Kind != akPageJump || Target.Page == -1) return;
  // As a text's jumps: a page beyond those there before the change (an
  // insertion is announced after it, a removal before) is one not made yet,
  // and the jump keeps its number for it.
  const std::int64_t Existing =
      std::int64_t(std::max(0, Canvas->GetAbsolutePage(Canvas->PageCount() - 1))) - std::max(Delta, 0);
  if (Target.Page >= std::int64_t(At) - 1 && Target.Page < Existing) {
    // A jump to a removed first page goes to the new first page, not to -1,
    // which would mean the last page.
    Target.Page = std::max(0, Clamp32(std::int64_t(Target.Page) + Delta));
  }
}

void TPDFAnnot::SwapPages(const TMultiSwap& Swaps) {
  TPDFRectangle::SwapPages(Swaps);
  if (Kind != akPageJump || Target.Page == -1) return;
  for (const TPageSwap& S : Swaps)
    if (std::int64_t(S.OldPage) - 1 == Target.Page) {
      Target.Page = Clamp32(std::int64_t(S.NewPage) - 1);
      return;
    }
}

// The record

std::string TPDFAnnot::SaveToString() {
  if (Kind == akPageJump || Kind == akRelativeJump) Destination.clear();
  if (Destination.size() > MaxDestinationLength)
    throw ERangeError("Link destination longer than " + std::to_string(MaxDestinationLength) + " bytes");
  const std::string Jump = EncodeJumpTarget(Target);
  std::string S = TPDFRectangle::SaveToString();
  TRecordWriter W(S);
  W.Byte(Kind <= akFileLink ? Kind : 255);
  W.Word(std::int64_t(Destination.size()));
  W.Bytes(Destination);
  W.Zeros(14);
  W.Bytes(Jump);
  return S;
}

std::string_view TPDFAnnot::LoadFromString(std::string_view S) {
  TRecordReader R(TPDFRectangle::LoadFromString(S));
  const std::uint8_t K = R.Byte();
  Kind = K >= akRelativeJump && K <= akFileLink ? K : akPageJump;
  const std::uint16_t L = R.Word();
  Destination = std::string(R.Bytes(L));
  // A destination makes a web link, unless it names a file.
  if (L >= 1 && Kind != akFileLink) Kind = akWebLink;
  R.Skip(14);
  return DecodeJumpTarget(Target, R.Rest());
}

}  // namespace ornivel
