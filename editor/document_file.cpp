/*
 * Turns the editor's document into a byte image and back, and stores that image in a file. Saving
 * checks that the path can be written, builds the image with TImageWriter, keeps a compressed form
 * only when it is smaller, and hands the bytes to WriteScrambledFile. The image is laid out in
 * order: a four-byte header, two page flag tables, one record per page, the document information,
 * the object records, and, when the store holds entries, a marker followed by the resources.
 * Loading reads and expands the file and checks its header, then resets the document.
 * ReadDocumentImage then walks the same layout with TImageReader, which refuses any length that
 * runs past the end. Both directions work on the shared parts of TDocumentParts: the work area,
 * the document information, the resource store and the object registry.
 */
#include "document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "filestuf.h"
#include "flags.h"
#include "gradient.h"
#include "restore.h"
#include "zlib2.h"

namespace ornivel {

namespace {

// 256 flags pack into 32 bytes per table, which is why the reader takes 32 bytes for each.
constexpr std::int32_t FlagPages = 256;  // pages the header's flag tables describe
// These reserved bytes are written as spaces and skipped unread on load.
constexpr std::size_t PageReserved = 64;
constexpr std::size_t InfoReserved = 63;
// 16,777,215 is the largest length that three bytes hold.
constexpr std::uint32_t MaxBlock = 0xFFFFFF;  // a 24-bit length

// A stage callback is optional; with none set, progress messages are dropped.
void Notify(const TStageEvent& Stage, const char* Text) {
  if (Stage) Stage(Text);
}

// Appends the image's little-endian fields, refusing values they cannot hold.
class TImageWriter {
 public:
  explicit TImageWriter(std::string& S) : Out(S) {}

  void Byte(std::uint32_t V) { Out += char(V & 0xFF); }
  // Lowest byte first: 432 is 0x0001B0 and is written as B0 01 00.
  void UInt24(std::uint64_t V, const char* What) {
    if (V > MaxBlock) throw ERangeError(std::string(What) + " too long for the document file");
    for (int i = 0; i < 3; ++i) Byte(std::uint32_t(V >> (8 * i)));
  }
  void UInt32(std::uint64_t V) {
    if (V > std::numeric_limits<std::uint32_t>::max()) throw ERangeError("Document too long");
    for (int i = 0; i < 4; ++i) Byte(std::uint32_t(V >> (8 * i)));
  }
  // A two-byte little-endian length followed by the raw bytes, so at most 65,535 bytes.
  void String16(const std::string& S) {
    if (S.size() > 0xFFFF) throw ERangeError("Text too long for the document file");
    Byte(std::uint32_t(S.size()));
    Byte(std::uint32_t(S.size() >> 8));
    Out += S;
  }
  void Block24(const std::string& S, const char* What) {
    UInt24(S.size(), What);
    Out += S;
  }
  void Fill(std::size_t Count, char C) { Out.append(Count, C); }

 private:
  std::string& Out;
};

// Reads the image's fields; every read and skip is checked against the end,
// so that no length from the file is trusted.
class TImageReader {
 public:
  // Start lets a reader begin past a header: 4 for a document image, or the compressed marker's
  // length for a stored file.
  explicit TImageReader(std::string_view S, std::size_t Start = 0) : Data(S), Pos(Start) {}

  bool AtEnd() const { return Pos >= Data.size(); }
  std::string_view Rest() const { return Data.substr(Pos); }

  std::uint8_t Byte() { return std::uint8_t(Take(1)[0]); }
  // Little-endian, matching TImageWriter; the callers pass sizes of 2, 3 and 4.
  std::uint32_t UInt(std::size_t Size) {
    const std::string_view B = Take(Size);
    std::uint32_t V = 0;
    for (std::size_t i = 0; i < Size; ++i) V |= std::uint32_t(std::uint8_t(B[i])) << (8 * i);
    return V;
  }
  std::string_view Take(std::size_t Count) {
    // Comparing against the remaining size, rather than adding to Pos, cannot overflow, because
    // Pos never passes the end.
    if (Count > Data.size() - Pos) throw EDocumentError("The document ends early");
    // The returned view points into Data, so it is valid only as long as the image's bytes live.
    const std::string_view B = Data.substr(Pos, Count);
    Pos += Count;
    return B;
  }
  std::string String16() { return std::string(Take(UInt(2))); }
  std::string_view Block24() { return Take(UInt(3)); }
  void Skip(std::size_t Count) { Take(Count); }
  // Skips Count strings that each have a two-byte length prefix; six zero bytes count as three
  // empty strings.
  void SkipStrings16(int Count) {
    for (int i = 0; i < Count; ++i) Skip(UInt(2));
  }

 private:
  std::string_view Data;
  std::size_t Pos;
};

// A folder entry that opens for writing without being truncated.
bool ExistingFileWritable(const std::string& Path) {
  // The file is opened without O_TRUNC, so the check leaves its content untouched.
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::string PackFlags(TPDFFlags& Flags) {
  // This pads the caller's vector itself to a multiple of 8. Flag i goes to bit i % 8 of byte i /
  // 8, so flag 9 becomes bit 1 of byte 1.
  Flags.resize((Flags.size() + 7) / 8 * 8, 0);
  std::string Bytes(Flags.size() / 8, '\0');
  for (std::size_t i = 0; i < Flags.size(); ++i)
    if (Flags[i]) Bytes[i / 8] = char(std::uint8_t(Bytes[i / 8]) | (1u << (i % 8)));
  return Bytes;
}

TPDFFlags UnpackFlags(std::string_view Bytes) {
  // The reverse of PackFlags: each byte yields 8 flags, lowest bit first, so 32 bytes give 256
  // flags.
  TPDFFlags Flags(Bytes.size() * 8);
  for (std::size_t i = 0; i < Flags.size(); ++i) Flags[i] = (std::uint8_t(Bytes[i / 8]) >> (i % 8)) & 1;
  return Flags;
}

// Only the low byte is kept, so a count of 256 is written as 0.
std::uint8_t PageCountByte(std::int32_t PageCount) { return std::uint8_t(PageCount & 0xFF); }

// A 0 byte is how 256 pages are written, and it reads back as MaxPages.
std::int32_t PageCountFromByte(std::uint8_t B) { return B == 0 ? MaxPages : B; }

std::string MakeDocumentImage(const TDocumentParts& Doc, const TStageEvent& Stage) {
  TOrnivelCanvas& WA = Doc.WorkArea;
  const std::int32_t Count = WA.PageCount();
  // The single count byte and the fixed 256-entry flag tables limit a document to this range.
  if (Count < 1 || Count > FlagPages) throw ERangeError("The document file holds 1 to 256 pages");

  std::string Image;
  TImageWriter W(Image);
  // CheckDocumentImage reads the first three bytes as the magic and the fourth as the format, so
  // the reader starts at offset 4.
  Image += DocumentMagic;
  W.Byte(DocumentFormat);
  W.Byte(PageCountByte(Count));
  // The current page index fits in one byte because pages are numbered 0 to 255.
  W.Byte(std::uint32_t(WA.Page));
  // The tables always hold 256 entries, so each packs to 32 bytes whatever Count is.
  TPDFFlags IsMaster(FlagPages), UseMaster(FlagPages);
  for (std::int32_t i = 0; i < Count; ++i) {
    IsMaster[std::size_t(i)] = WA.Pages[std::size_t(i)].IsMaster;
    UseMaster[std::size_t(i)] = WA.Pages[std::size_t(i)].UseMaster;
  }
  Image += PackFlags(IsMaster);
  Image += PackFlags(UseMaster);

  Notify(Stage, "Creating page information ...");
  for (const TPage& P : WA.Pages) {
    W.String16(P.Title);
    W.String16(P.MajorOutline);
    W.String16(P.MinorOutline);
    // Six zero bytes read back as three empty strings, which the reader skips with
    // SkipStrings16(3).
    W.Fill(6, '\0');
    W.Fill(PageReserved, ' ');
  }

  Notify(Stage, "Creating document information ...");
  const TDocumentInfo& Info = Doc.Info;
  W.String16(Info.Title);
  W.String16(Info.Subject);
  W.String16(Info.Author);
  // The background is written red, green, blue; UInt(3) reads it back little-endian, which puts
  // red in the lowest byte as a TColor expects.
  W.Byte(RedOf(Info.Background));
  W.Byte(GreenOf(Info.Background));
  W.Byte(BlueOf(Info.Background));
  // Negative sizes are refused before the unsigned cast, which would otherwise make them huge.
  if (WA.PageWidth < 0 || WA.PageHeight < 0) throw ERangeError("Page size out of range");
  W.UInt24(std::uint64_t(WA.PageWidth), "Page width");
  W.UInt24(std::uint64_t(WA.PageHeight), "Page height");
  // The background gradient travels in the store, which the save writes whole.
  if (Info.UseGradient && Info.BackgroundGradient)
    Doc.Store.Add(BackgroundGradientName, Info.BackgroundGradient->SaveToString());
  else
    Doc.Store.Remove(BackgroundGradientName);
  // These bytes also read back as three empty strings.
  W.Fill(6, '\0');
  // The reader uses only the first three flags; UseGradient is rebuilt from the presence of the
  // store entry.
  W.Byte(BoolsToByte({WA.FullScreen, WA.ShowOutlines, WA.Compressed, Info.UseGradient}));
  W.Fill(InfoReserved, ' ');

  Notify(Stage, "Creating object information ...");
  for (std::int32_t i = 0; i < Count; ++i) {
    for (const auto& Obj : WA.Pages[std::size_t(i)].Objects) {
      if (!Obj || Obj->Deleted) continue;
      // The page index is written into each object so the reader can place it; null and deleted
      // objects are left out.
      Obj->Page = i;
      const TStringRep Rep = Doc.Registry.SaveObject(*Obj);
      W.Byte(Rep.Code);
      W.Block24(Rep.Data, "Object");
    }
  }

  // The marker and the resource section are written only when the store has entries, so an image
  // may simply end after its objects.
  if (Doc.Store.Count() > 0) {
    Notify(Stage, "Creating resources ...");
    Image += ResourcesMarker;
    for (const TResource& R : Doc.Store.Items()) {
      // A resource name's length is stored in a single byte.
      if (R.Name.size() > 255) throw ERangeError("Resource name too long for the document file");
      W.Byte(std::uint32_t(R.Name.size()));
      Image += R.Name;
      W.Block24(R.Value, "Resource");
    }
  }
  return Image;
}

std::string CompressDocumentImage(const std::string& Image, const TStageEvent& Stage) {
  const std::string Compressed = CompressString(Image);
  // The compressed form must beat the image by more than 8 bytes: for an image of 1000 bytes, 992
  // compressed bytes are not enough, and the image is kept as it is.
  if (Compressed.size() + 8 >= Image.size()) return Image;
  Notify(Stage, "Compressing document ...");
  std::string Stored(CompressedMagic);
  // The stored form is the marker, the image's length in four bytes, then the compressed data.
  TImageWriter(Stored).UInt32(Image.size());
  return Stored + Compressed;
}

// Refuses an image of Size bytes when it exceeds MaxDocumentImage.
void CheckImageSize(std::uint64_t Size) {
  if (Size > MaxDocumentImage)
    throw EDocumentTooLarge("The document is too large to open: it holds " + std::to_string(Size) +
                            " bytes, and at most " + std::to_string(MaxDocumentImage) + " bytes can be opened.");
}

std::string ExpandDocumentString(const std::string& Stored, const TStageEvent& Stage) {
  // Anything without the marker, or too short to hold it and a length, is taken to be an
  // uncompressed image.
  if (Stored.size() <= 8 || Stored.compare(0, CompressedMagic.size(), CompressedMagic) != 0) return Stored;
  Notify(Stage, "Decompressing file ...");
  TImageReader R(Stored, CompressedMagic.size());
  const std::uint32_t Length = R.UInt(4);
  // The declared length is checked before anything is decompressed.
  CheckImageSize(Length);
  return DecompressString(R.Rest(), std::int32_t(Length));
}

void CheckDocumentImage(std::string_view Image) {
  if (Image.size() < 4 || Image.substr(0, 3) != DocumentMagic || std::uint8_t(Image[3]) != DocumentFormat)
    throw EDocumentError("Wrong file type");
}

std::string ParentFolder(const std::string& Path) {
  // "a/b/c.ovd" gives "a/b/", and a path with no slash gives "./".
  const auto slash = Path.rfind('/');
  return slash == std::string::npos ? std::string("./") : Path.substr(0, slash + 1);
}

std::string ForceExtension(const std::string& Path, const std::string& Extension) {
  const std::size_t Slash = Path.rfind('/');
  const std::size_t NameStart = Slash == std::string::npos ? 0 : Slash + 1;
  const std::size_t Dot = Path.rfind('.');
  // Only a dot inside the last name counts: "a.txt" becomes "a.ovd", but "dir.v/file" becomes
  // "dir.v/file.ovd".
  const std::string Stem = Dot != std::string::npos && Dot >= NameStart ? Path.substr(0, Dot) : Path;
  return Stem + Extension;
}

std::string ForceDocumentExtension(const std::string& Path) { return ForceExtension(Path, ".ovd"); }

bool CanWriteFile(const std::string& Path) {
  const auto SystemReason = [] { return SetLastWriteError(std::strerror(errno)); };
  // An empty path, or one ending in '/', is refused as a directory.
  if (Path.empty() || Path.back() == '/') return SetLastWriteError(std::strerror(EISDIR));
  struct stat St {};
  if (::stat(Path.c_str(), &St) == 0) {
    if (S_ISDIR(St.st_mode)) return SetLastWriteError(std::strerror(EISDIR));
    if (!ExistingFileWritable(Path)) return SystemReason();
  }
  // The new file is made beside the old one and takes its place.
  std::string Probe = ParentFolder(Path) + ".ornivel-probe-XXXXXX";
  // A temporary file made in the target folder shows that a new file can be created there; it is
  // removed at once.
  const int fd = ::mkstemp(Probe.data());
  if (fd < 0) return SystemReason();
  ::close(fd);
  ::unlink(Probe.c_str());
  return true;
}

// Failures are reported in three kinds: a path that cannot be written, an exception while building
// or compressing, and a failed write. Length is set only on success.
TSaveOutcome SaveDocumentFile(const TDocumentParts& Doc, const std::string& Path, const TStageEvent& Stage) {
  TSaveOutcome Outcome;
  if (!CanWriteFile(Path)) {
    Outcome.Result = TSaveResult::NotWritable;
    Outcome.Error = LastWriteError();
    return Outcome;
  }
  Notify(Stage, "Initiating save ...");
  std::string Stored;
  try {
    Stored = CompressDocumentImage(MakeDocumentImage(Doc, Stage), Stage);
    // This cap lets Outcome.Length hold the stored size as an int32.
    if (Stored.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
      throw ERangeError("Document too long");
  } catch (const std::exception& E) {
    Outcome.Result = TSaveResult::Failed;
    Outcome.Error = E.what();
    return Outcome;
  }
  Notify(Stage, "Saving document to disk ...");
  if (!WriteScrambledFile(Path, Stored)) {
    Outcome.Result = TSaveResult::WriteFailed;
    Outcome.Error = LastWriteError();
    return Outcome;
  }
  Outcome.Result = TSaveResult::Saved;
  Outcome.Length = std::int32_t(Stored.size());
  return Outcome;
}

std::string ReadDocumentFile(const std::string& Path, const TStageEvent& Stage) {
  Notify(Stage, "Initiating load ...");
  // A file is never larger than the image it holds (it is compressed only
  // when that makes it smaller), so its size alone can refuse it unread.
  struct stat St;
  // When the path is not a regular file, or stat fails, this early refusal is skipped and the read
  // itself reports the problem.
  if (::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode)) CheckImageSize(std::uint64_t(St.st_size));
  std::string Image = ExpandDocumentString(ReadScrambledFile(Path), Stage);
  Notify(Stage, "Parsing file ...");
  CheckDocumentImage(Image);
  return Image;
}

void ReleaseBackgroundGradient(TDocumentInfo& Info) {
  // The information owns this pointer; resetting it to null makes a second release harmless.
  delete Info.BackgroundGradient;
  Info.BackgroundGradient = nullptr;
}

// Empties the document and restores the defaults for a new one, including a 432 by 324 page and an
// empty store.
void ResetDocument(const TDocumentParts& Doc) {
  TDocumentInfo& Info = Doc.Info;
  Info.Title = "New Document";
  Info.Subject.clear();
  Info.Description.clear();
  Info.Author = EnvironmentInfo.UserName;
  Info.UseGradient = false;
  ReleaseBackgroundGradient(Info);
  Info.Background = clWhite;
  TOrnivelCanvas& WA = Doc.WorkArea;
  WA.PageWidth = 432;
  WA.PageHeight = 324;
  WA.Compressed = true;
  WA.Clear();
  Doc.Store.Clear();
}

// Refuses a document that holds more than Most of What.
[[noreturn]] void RefuseCount(std::size_t Most, const char* What) {
  throw EDocumentTooLarge("The document is too large to open: it holds more than " + std::to_string(Most) + " " +
                          What + ", and at most " + std::to_string(Most) + " can be opened.");
}

void ReadDocumentImage(const TDocumentParts& Doc, std::string_view Image, const TStageEvent& Stage) {
  CheckDocumentImage(Image);
  TOrnivelCanvas& WA = Doc.WorkArea;
  // Snapping is off while the objects are added; NoSnapping holds its earlier value.
  TRestore NoSnapping(WA.SnapToGrid);
  WA.SnapToGrid = false;
  TImageReader R(Image, 4);

  const std::int32_t Count = PageCountFromByte(R.Byte());
  const std::int32_t StoredPage = R.Byte();
  // Each table covers 256 pages, but only the first Count entries are used.
  const TPDFFlags IsMaster = UnpackFlags(R.Take(32));
  const TPDFFlags UseMaster = UnpackFlags(R.Take(32));
  // The page count is set first so that the page loop below reads one record per page, as the
  // writer wrote them.
  WA.SetPageCount(Count);
  for (std::int32_t i = 0; i < Count; ++i) {
    WA.Pages[std::size_t(i)].IsMaster = IsMaster[std::size_t(i)] != 0;
    WA.Pages[std::size_t(i)].UseMaster = UseMaster[std::size_t(i)] != 0;
  }

  Notify(Stage, "Loading page information ...");
  for (TPage& P : WA.Pages) {
    P.Title = R.String16();
    P.MajorOutline = R.String16();
    P.MinorOutline = R.String16();
    R.SkipStrings16(3);
    R.Skip(PageReserved);
  }

  Notify(Stage, "Loading document information ...");
  TDocumentInfo& Info = Doc.Info;
  Info.Title = R.String16();
  Info.Subject = R.String16();
  Info.Author = R.String16();
  Info.Background = R.UInt(3);
  WA.PageWidth = std::int32_t(R.UInt(3));
  WA.PageHeight = std::int32_t(R.UInt(3));
  R.SkipStrings16(3);
  // Only bits 0 to 2 are read here; whether a gradient is used follows from the store entry
  // further down.
  const TFlags Flags = ByteToBools(R.Byte());
  WA.FullScreen = Flags[0];
  WA.ShowOutlines = Flags[1];
  WA.Compressed = Flags[2];
  R.Skip(InfoReserved);

  Notify(Stage, "Loading object information ...");
  // The records stay where they are in the image until their objects are
  // built: a copy of each would hold several times the record's bytes.
  struct TRecordView {
    std::uint8_t Code;
    std::string_view Data;
  };
  std::vector<TRecordView> Reps;
  // Records run until the image ends or the resource marker begins.
  while (!R.AtEnd() && R.Rest().substr(0, ResourcesMarker.size()) != ResourcesMarker) {
    // The limit is checked before each record is kept, so an oversized document is refused before
    // any object is built.
    if (Reps.size() == MaxDocumentObjects) RefuseCount(MaxDocumentObjects, "objects");
    const std::uint8_t Code = R.Byte();
    Reps.push_back({Code, R.Block24()});
  }

  if (!R.AtEnd()) R.Skip(ResourcesMarker.size());
  Notify(Stage, "Loading resources ...");
  // A stored picture reads its data from the store while it is built, so
  // every entry is in place before the first object.
  // All are counted before the first is stored, as the objects are.
  std::vector<std::pair<std::string_view, std::string_view>> Entries;
  while (!R.AtEnd()) {
    if (Entries.size() == MaxDocumentResources) RefuseCount(MaxDocumentResources, "resources");
    // A one-byte length, then the name.
    const std::string_view Name = R.Take(R.Byte());
    Entries.emplace_back(Name, R.Block24());
  }
  for (const auto& [Name, Value] : Entries) Doc.Store.Add(std::string(Name), std::string(Value));

  Notify(Stage, "Building objects ...");
  // The history is cleared once the document is read: no step is kept for
  // each object added.
  TRestore NoUndo(WA.Undoable);
  WA.Undoable = false;
  // The page events follow the page shown at the end, not every object
  // placed: a window's handlers would refresh its page list for each.
  std::optional<TRestore<bool>> Quiet(std::in_place, WA.EventsEnabled);
  WA.EventsEnabled = false;
  for (const TRecordView& Rep : Reps) {
    std::unique_ptr<TPDFObject> Obj = Doc.Registry.CreateObject(Rep.Code, Rep.Data);
    if (!Obj) throw EDocumentError("Unknown object type " + std::to_string(Rep.Code));
    if (Obj->Page < 0 || Obj->Page >= WA.PageCount()) throw EDocumentError("Object on a page that does not exist");
    Obj->Deleted = false;
    // The object's own page is made current before it is added.
    WA.SetPage(Obj->Page);
    WA.Add(std::move(Obj));
  }

  const std::int32_t Index = Doc.Store.IndexOf(BackgroundGradientName);
  Info.UseGradient = false;
  ReleaseBackgroundGradient(Info);
  if (Index >= 0) {
    // The unique_ptr frees the gradient if LoadFromString throws; once loaded, the information
    // takes ownership.
    auto Gradient = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    Gradient->LoadFromString(Doc.Store.GetDataByIndex(Index));
    Info.BackgroundGradient = Gradient.release();
    Info.UseGradient = true;
  }

  WA.StaticImage.reset();
  // Events are enabled again before the final SetPage, so that call does send page events.
  Quiet.reset();
  // A stored page beyond the count falls back to the last page: with 3 pages and a stored 7, page
  // 2 is shown.
  WA.SetPage(StoredPage < WA.PageCount() ? StoredPage : WA.PageCount() - 1);
}

std::int32_t LoadDocumentFile(const TDocumentParts& Doc, const std::string& Path, const TStageEvent& Stage) {
  // The file is read and checked before the reset, so a file that cannot be read leaves the open
  // document as it was.
  const std::string Image = ReadDocumentFile(Path, Stage);
  if (Image.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) throw EDocumentError("Document too long");
  ResetDocument(Doc);
  try {
    ReadDocumentImage(Doc, Image, Stage);
  } catch (...) {
    // A failure during parsing leaves a partly read document; its undo history is cleared before
    // the error is rethrown.
    Doc.WorkArea.ClearUndo();
    throw;
  }
  Doc.WorkArea.ClearUndo();
  return std::int32_t(Image.size());
}

}  // namespace ornivel
