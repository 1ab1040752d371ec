// The native document file ("ovd"): the whole document of a work area, the
// document information and the resource store as one byte string, compressed
// when that makes it smaller, byte-substituted on disk. Plain functions with
// no window behind them, shared by the editor's file commands and the export
// tool. Stage texts go to the caller through a TStageEvent; everything that
// concerns a window (cursor, status bar, caption, recent files, questions)
// stays with the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "constants.h"
#include "errors.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "resource_manager.h"

namespace ornivel {

// A file that is not a document of this format, or one that is damaged.
class EDocumentError : public Exception {
 public:
  explicit EDocumentError(const std::string& what) : Exception(what) {}
};

// A document whose image is larger than MaxDocumentImage, refused before
// anything is read or expanded for it, or one of more than
// MaxDocumentObjects objects or MaxDocumentResources resources, refused
// before they are built or stored.
class EDocumentTooLarge : public EDocumentError {
 public:
  using EDocumentError::EDocumentError;
};

// The largest document image that opens: 1 GiB, room for 256 pages that each
// show a picture of their own of 4 MiB; what a loaded document then holds
// stays within a few times this.
inline constexpr std::uint64_t MaxDocumentImage = std::uint64_t(1) << 30;

// The most objects a document that opens may hold: 4096 on each of 256
// pages. The image ceiling alone does not bound them, and each object built
// costs many times its record. A document with more is refused before its
// first object is built.
inline constexpr std::size_t MaxDocumentObjects = std::size_t(4096) * 256;

// The most resources a document that opens may hold: one picture file kept
// in the document for each object, and the background gradient.
inline constexpr std::size_t MaxDocumentResources = MaxDocumentObjects + 1;

// Everything one document file holds, and the registry that reads objects.
struct TDocumentParts {
  TOrnivelCanvas& WorkArea;
  TDocumentInfo& Info;
  TResourceManager& Store;
  const TLookupTableManager& Registry;
};

// Receives each stage text ("Creating page information ..." and so on)
// before the stage runs.
using TStageEvent = std::function<void(const std::string& Text)>;

// The fixed parts of the image.
inline constexpr std::string_view DocumentMagic = "OVD";
inline constexpr std::uint8_t DocumentFormat = 1;
inline constexpr std::size_t DocumentHeaderSize = 70;
inline constexpr std::string_view CompressedMagic = "GZIP";
inline constexpr std::string_view ResourcesMarker = "--RESOURCES--";
inline constexpr const char* BackgroundGradientName = "BackgroundGradient.sys";
inline constexpr const char* UntitledName = "(untitled)";

// Page flags, one Boolean (0 or 1) per entry.
using TPDFFlags = std::vector<std::uint8_t>;
// Pads Flags itself with zero flags up to a multiple of 8, then one byte per
// eight flags, flag i in bit i mod 8 of byte i div 8.
std::string PackFlags(TPDFFlags& Flags);
// Eight flags per byte, flag 8k + j from bit j of byte k.
TPDFFlags UnpackFlags(std::string_view Bytes);

// The page count as the header's byte holds it: 1 ... 255 as they are, and 0
// for a full document of 256 pages (a document never has 0 pages).
std::uint8_t PageCountByte(std::int32_t PageCount);
std::int32_t PageCountFromByte(std::uint8_t B);

// The document image, uncompressed. Puts the background gradient into the
// store (or removes it) as a save does, and stamps each object's Page with
// its page index. Throws for anything the format cannot hold (more than 256
// pages, a string, record or name longer than its length field) and for the
// errors of the objects' state writers.
std::string MakeDocumentImage(const TDocumentParts& Doc, const TStageEvent& Stage);
// "GZIP", the image length and the zlib stream when that is more than 8
// bytes shorter than Image; else Image itself.
std::string CompressDocumentImage(const std::string& Image, const TStageEvent& Stage);
// The reverse of CompressDocumentImage; anything that does not begin with
// "GZIP" and is not longer than 8 bytes is returned unchanged. The stored
// length only bounds the result, it is never allocated up front.
std::string ExpandDocumentString(const std::string& Stored, const TStageEvent& Stage);
// EDocumentError "Wrong file type" unless Image begins with "OVD" and the
// format byte.
void CheckDocumentImage(std::string_view Image);

// Path with the extension of its last part replaced by Extension (or
// Extension appended when it has none): "report" and "report.txt" both give
// "report.pdf" for ".pdf".
std::string ForceExtension(const std::string& Path, const std::string& Extension);
// ForceExtension(Path, ".ovd").
std::string ForceDocumentExtension(const std::string& Path);

// The folder part of Path with its trailing "/", or "./" for a bare name.
std::string ParentFolder(const std::string& Path);

// True when Path can be replaced by a new file: it is no folder, an existing
// file there opens for writing, and a new file can be made beside it. Leaves
// the content of an existing file unchanged. When false, LastWriteError says
// why.
bool CanWriteFile(const std::string& Path);

enum class TSaveResult {
  Saved,
  NotWritable,  // the check before the save failed; nothing was done
  Failed,       // building the image failed; nothing was written
  WriteFailed,  // the file could not be written; the old file is intact
};
struct TSaveOutcome {
  TSaveResult Result = TSaveResult::Failed;
  std::int32_t Length = -1;  // bytes written when Saved
  std::string Error;         // the failure's message; for the others the system's reason
};
// The whole save to Path: the check, "Initiating save ...", the image, its
// compression, "Saving document to disk ..." and the write through the
// byte substitution. The file is replaced only when every byte is written.
TSaveOutcome SaveDocumentFile(const TDocumentParts& Doc, const std::string& Path, const TStageEvent& Stage);

// "Initiating load ...", the file through the byte substitution, its
// expansion and the check of its type: the image, or EDocumentError /
// EDecompressionError. The open document is not touched.
std::string ReadDocumentFile(const std::string& Path, const TStageEvent& Stage);

// Releases the background gradient the document information owns.
void ReleaseBackgroundGradient(TDocumentInfo& Info);
// An empty document: "New Document" by the user of EnvironmentInfo, white
// background, 432 by 324 points, compressed PDF content, one empty page, an
// empty store.
void ResetDocument(const TDocumentParts& Doc);

// Reads a checked image into a document that ResetDocument emptied: pages,
// document information, the store's entries, then the objects, and finally
// shows the stored current page (clamped to the pages). Snapping is off while
// objects are placed, so they keep their coordinates. Throws on any damage;
// what was read before the damage stays in the document.
void ReadDocumentImage(const TDocumentParts& Doc, std::string_view Image, const TStageEvent& Stage);

// ReadDocumentFile, ResetDocument and ReadDocumentImage, then the undo
// history is cleared; the image length. For callers without a window.
std::int32_t LoadDocumentFile(const TDocumentParts& Doc, const std::string& Path, const TStageEvent& Stage);

}  // namespace ornivel
