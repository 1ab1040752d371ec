// The PDF writer: the work area's export of the whole document as one PDF 1.1
// file, and its services for the objects' own PDF code.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "errors.h"
#include "gradient.h"
#include "local_time.h"
#include "markup_context.h"
#include "number_format.h"
#include "ornivel_canvas.h"
#include "pdf_writer.h"
#include "restore.h"
#include "text.h"
#include "text_append.h"
#include "zlib2.h"

namespace ornivel {

namespace {

std::string Int(std::int64_t V) { return std::to_string(V); }

// The current length of the file text as an object offset.
std::int32_t OffsetOf(const std::string& S) {
  // TXrefEntry keeps offsets as std::int32_t, so a file longer than that type can count is refused
  // here rather than wrapping into a negative offset.
  if (S.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw ERangeError("The PDF file grows beyond 2 GB");
  return std::int32_t(S.size());
}

// PDFDocEncoding where it differs from Latin-1: codes 24 ... 31 and
// 128 ... 160 (0 where the code is undefined).
constexpr std::array<std::uint16_t, 8> PDFDocLow = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                                    0x02DD, 0x02DB, 0x02DA, 0x02DC};
// Index i holds the character of code 128 + i, so the 33 entries reach code 160; a 0 entry marks a
// code with no character.
constexpr std::array<std::uint16_t, 33> PDFDocHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0,      0x20AC};

// The PDFDocEncoding code of a Unicode character, or -1 when it has none.
int PDFDocCode(std::uint16_t U) {
  // These codes mean the same character in PDFDocEncoding as in Latin-1 and are returned
  // unchanged, e.g. U = 0x41 gives 65; the soft hyphen and the control codes other than tab, line
  // feed and carriage return are not among them.
  if (U == 9 || U == 10 || U == 13 || (U >= 0x20 && U <= 0x7E) || (U >= 0xA1 && U <= 0xFF && U != 0xAD)) return U;
  for (std::size_t i = 0; i < PDFDocLow.size(); ++i)
    if (PDFDocLow[i] == U) return int(24 + i);
  for (std::size_t i = 0; i < PDFDocHigh.size(); ++i)
    if (PDFDocHigh[i] == U && U != 0) return int(128 + i);
  // Any character outside both tables, e.g. one beyond the Latin ranges, has no single-byte code.
  return -1;
}

// Digits of V, zero-padded on the left to Width.
std::string Padded(std::int64_t V, std::size_t Width) {
  std::string D = Int(V);
  // Padded(42, 10) gives "0000000042"; a value already Width digits or longer is left as it is.
  if (D.size() < Width) D.insert(0, Width - D.size(), '0');
  return D;
}

// The object numbers filed under one page-resource category.
struct TPDFResourceSet {
  std::string Name;
  TPDFSelection Numbers;
};
using TPDFResourceSets = std::vector<TPDFResourceSet>;

// Categories are found by name and appended on first use, so the page tree's resource dictionary
// lists them in the order they were first filed, each with its numbers in filing order.
void FileNumber(TPDFResourceSets& Sets, const std::string& Name, std::int32_t Number) {
  auto It = std::find_if(Sets.begin(), Sets.end(), [&](const TPDFResourceSet& R) { return R.Name == Name; });
  if (It == Sets.end()) It = Sets.insert(Sets.end(), TPDFResourceSet{Name, {}});
  It->Numbers.push_back(Number);
}

}  // namespace

std::string PDFTextString(const std::string& Text) {
  std::string Doc;
  Doc.reserve(Text.size());
  // Stays true only while every character so far has a PDFDocEncoding code.
  bool Held = true;
  for (char C : Text) {
    const int Code = PDFDocCode(Cp1252ToUnicode(std::uint8_t(C)));
    if (Code < 0) {
      Held = false;
      // The first character without a code settles the matter: the whole text is recoded below
      // from its start, not from here.
      break;
    }
    Doc += char(Code);
  }
  // Text that begins like a byte-order mark ("\xFE\xFF" or "\xFF\xFE" for
  // UTF-16, "\xEF\xBB\xBF" for UTF-8) would be read as that encoding.
  if (Held && (Doc.starts_with("\xFE\xFF") || Doc.starts_with("\xFF\xFE") || Doc.starts_with("\xEF\xBB\xBF")))
    Held = false;
  if (!Held) {
    // Each code-page character becomes one 16-bit unit, high byte first, after the byte-order
    // mark; e.g. "A" adds the bytes 0x00 0x41.
    Doc = "\xFE\xFF";
    for (char C : Text) {
      const std::uint16_t U = Cp1252ToUnicode(std::uint8_t(C));
      Doc += char(U >> 8);
      Doc += char(U & 0xFF);
    }
  }
  // Escaping comes after encoding because UTF-16 bytes can themselves be a backslash or a
  // parenthesis, which would otherwise end or break the string.
  return TOrnivelCanvas::EscapeText(Doc, false);
}

std::string PDFFileSpecBytes(const std::string& Name) {
  std::string Doc;
  Doc.reserve(Name.size());
  for (char C : Name) {
    const int Code = PDFDocCode(Cp1252ToUnicode(std::uint8_t(C)));
    // A character without a code keeps its own byte instead of failing the whole name, unlike
    // PDFTextString.
    Doc += Code < 0 ? C : char(Code);
  }
  return Doc;
}

// With XML false only the backslash and both parentheses get a backslash before them, and every
// other byte passes through; with XML true the markup characters become entities, control bytes
// are dropped, and bytes above 127 become &#N; with N the Unicode value Cp1252ToUnicode gives
// them.
std::string TOrnivelCanvas::EscapeText(const std::string& Text, bool XML) {
  std::string S;
  S.reserve(Text.size());
  for (char C : Text) {
    const std::uint8_t B = std::uint8_t(C);
    if (!XML) {
      if (C == '\\' || C == '(' || C == ')') S += '\\';
      S += C;
    } else if (C == '&') {
      S += "&amp;";
    } else if (C == '<') {
      S += "&lt;";
    } else if (C == '>') {
      S += "&gt;";
    } else if (C == '"') {
      S += "&quot;";
    } else if (C == '\'') {
      S += "&#39;";
    } else if (B < 32 && B != 9 && B != 10 && B != 13) {
      // Not even a character reference may stand for these in XML.
    } else if (B > 127) {
      S += "&#" + Int(Cp1252ToUnicode(B)) + ";";
    } else {
      S += C;
    }
  }
  return S;
}

void TOrnivelCanvas::ReportSection(const TPDFWriteSectionEvent& Event, TPDFSection Section, std::int32_t Code) {
  // With no event installed, the host's message hook is not called either.
  if (!Event) return;
  Event(*this, Section, Code);
  // Callers check PageCount() again after a report, since they treat the page list as able to
  // change during it.
  if (ProcessMessagesHook) ProcessMessagesHook();
}

TPDFObject* TOrnivelCanvas::ObjectAt(std::int32_t PageIndex, std::size_t Index) const {
  // Null past the last object or for a bad page, which is what ends the index loops that call
  // this.
  if (PageIndex < 0 || PageIndex >= PageCount() || Index >= Pages[std::size_t(PageIndex)].Objects.size()) return nullptr;
  return Pages[std::size_t(PageIndex)].Objects[Index].get();
}

void TOrnivelCanvas::WriteExportedPages(const TPageWriter& Write) {
  std::int32_t LastMaster = -1;
  std::int32_t Exported = 0;
  for (std::int32_t p = 0; p < PageCount(); ++p) {
    // The report comes before the bound check, so a page removed during it ends the loop instead
    // of being read past the end.
    ReportSection(OnWritingSection, TPDFSection::psPage, p);
    if (p >= PageCount()) break;
    // Page is set on master pages too, before they are skipped.
    Page = p;
    // A master page is not exported itself; only the latest one before a page can be shown on it.
    if (Pages[std::size_t(p)].IsMaster) {
      LastMaster = p;
      continue;
    }
    std::vector<TPDFObject*> Shown;
    auto Add = [&](std::int32_t q) {
      for (std::size_t i = 0; TPDFObject* Obj = ObjectAt(q, i); ++i)
        if (!Obj->Deleted) Shown.push_back(Obj);
    };
    // The master's objects come first in Shown, so their PDF is written before the page's own and
    // the page paints over them.
    if (Pages[std::size_t(p)].UseMaster && LastMaster >= 0) Add(LastMaster);
    Add(p);
    // The exported index counts only pages that are written, so with pages [master, A, B], A is
    // written as p = 1, index 0.
    Write(p, Exported++, Shown);
    ReportSection(OnWriteSection, TPDFSection::psPage, p);
  }
}

std::size_t TOrnivelCanvas::ExportedObjectCount() const {
  // Each page lists the link areas of the objects it shows again.
  const auto Shown = [](const TPage& P) {
    std::size_t N = 0;
    // One for each object that is not deleted plus one for each of its link areas.
    for (const auto& O : P.Objects) N += O->Deleted ? 0 : 1 + O->Annots.size();
    return N;
  };
  std::size_t Count = 0;
  std::size_t MasterCount = 0;
  bool HaveMaster = false;
  for (const TPage& P : Pages) {
    if (P.IsMaster) {
      // A later master page replaces the earlier one's count, matching WriteExportedPages, which
      // shows only the latest master.
      MasterCount = Shown(P);
      HaveMaster = true;
      continue;
    }
    // E.g. a master with 2 objects, one of them with 1 link area, counts 3; two pages of 1 object
    // each that use it count (1 + 3) * 2 = 8.
    Count += Shown(P) + (P.UseMaster && HaveMaster ? MasterCount : 0);
  }
  return Count;
}

std::size_t TOrnivelCanvas::ExportedTextSize(std::size_t Enough) {
  // Page is changed per page below and restored when the count returns or throws.
  TRestore KeepPage(Page);
  std::size_t Size = 0;
  std::int32_t LastMaster = -1;
  // Coding is cheap beside laying out and writing: the count codes each
  // text as the export will, for the page it is written on.
  const auto Add = [&](std::int32_t q) {
    // Counting stops once Size passes Enough, so the result is exact only up to Enough; anything
    // larger just means too much.
    for (const auto& Obj : Pages[std::size_t(q)].Objects)
      if (auto* T = dynamic_cast<TPDFText*>(Obj.get()); T && !T->Deleted && Size <= Enough)
        Size += T->ParseMarkup(T->Text, 1, TWorkAreaMarkupContext(*this)).size();
  };
  for (std::int32_t p = 0; p < PageCount() && Size <= Enough; ++p) {
    if (Pages[std::size_t(p)].IsMaster) {
      LastMaster = p;
      continue;
    }
    // Page is set before the master's texts are coded too, so they are coded once for each page
    // that shows them.
    Page = p;
    if (Pages[std::size_t(p)].UseMaster && LastMaster >= 0) Add(LastMaster);
    Add(p);
  }
  return Size;
}

void TOrnivelCanvas::CheckExportSize() {
  const std::size_t Count = ExportedObjectCount();
  // Both limits are checked before a byte is written, so an export that is too large fails at once
  // rather than partway through.
  if (Count > MaxExportedObjects)
    throw EExportError("The export would write " + std::to_string(Count) +
                       " objects, counting their link areas and a master page's objects on every page that shows them; an "
                       "export writes "
                       "at most " +
                       std::to_string(MaxExportedObjects));
  // Passing the limit as Enough lets the count stop as soon as it is exceeded.
  if (ExportedTextSize(MaxExportedText) > MaxExportedText)
    throw EExportError("The export would lay out more than " + std::to_string(MaxExportedText) +
                       " bytes of text, counting a master page's texts on every page that shows them");
}

void TOrnivelCanvas::TakeExportText(std::size_t Bytes) {
  // Outside an export the room is unset and nothing is counted or limited.
  if (!ExportTextRoom) return;
  // Room is set to MaxExportedText at the start of GeneratePDF and only shrinks, so all texts of
  // one export share that one budget.
  if (Bytes > *ExportTextRoom)
    throw EExportError("The export's texts would write more than " + std::to_string(MaxExportedText) +
                       " bytes, counting a master page's texts on every page that shows them");
  *ExportTextRoom -= Bytes;
}

TOutline TOrnivelCanvas::BuildOutline() {
  TOutline Outline;
  // Outline entries point at exported indices so that their destinations match the page objects 4
  // + 2e that GeneratePDF numbers.
  std::int32_t e = 0;  // the exported index
  for (std::int32_t p = 0; p < PageCount(); ++p) {
    ReportSection(OnWritingSection, TPDFSection::psOutline, p);
    // A page removed during the report ends the loop here.
    if (p >= PageCount()) break;
    const TPage& P = Pages[std::size_t(p)];
    if (P.IsMaster) continue;
    // A page's major title becomes a level-0 entry and its minor title a level-1 entry.
    if (!P.MajorOutline.empty()) AddOutlineItem(Outline, 0, e, P.MajorOutline);
    if (!P.MinorOutline.empty()) AddOutlineItem(Outline, 1, e, P.MinorOutline);
    ++e;
    ReportSection(OnWriteSection, TPDFSection::psOutline, p);
  }
  return Outline;
}

void TOrnivelCanvas::AddXref(TXrefTable& Xref, std::int32_t Number, std::int32_t Offset) {
  // Binary search for the first entry whose number is not smaller, so the table stays in ascending
  // order after the insert.
  auto It = std::lower_bound(Xref.begin(), Xref.end(), Number,
                             [](const TXrefEntry& E, std::int32_t N) { return E.Number < N; });
  Xref.insert(It, TXrefEntry{Number, Offset});
}

std::string TOrnivelCanvas::WriteXref(const TXrefTable& Xref) {
  // One subsection from 0 to the highest number: e.g. entries 1, 2 and 4 give size 5, with free
  // lines for 0 and 3.
  const std::int64_t Size = Xref.empty() ? 1 : std::int64_t(Xref.back().Number) + 1;
  // Each entry line is exactly 20 bytes, ending in a space and line feed.
  const std::string Free = Padded(0, 10) + " 65535 f \n";
  std::string S;
  S.reserve(std::size_t(Size) * Free.size() + 32);
  Put(S, "xref\n0 ", Size, "\n", Free);
  std::int64_t Previous = 0;
  for (const TXrefEntry& E : Xref) {
    // Numbers missing between the previous entry and this one get free lines; Previous starts at 0
    // because object 0's free line is already written.
    for (std::int64_t Missing = Previous + 1; Missing < E.Number; ++Missing) S += Free;
    // Ten digits, zero-padded, written in place.
    char Line[] = "0000000000 00000 n \n";
    // Twelve places hold any std::int32_t, sign included.
    char Digits[12];
    const auto End = std::to_chars(Digits, Digits + sizeof Digits, E.Offset).ptr;
    const std::size_t Length = std::size_t(End - Digits);
    // Offsets that fit in ten digits and are not negative are copied into the zeroed template; any
    // other offset is written through Padded.
    if (E.Offset >= 0 && Length <= 10) {
      std::copy(Digits, End, Line + 10 - Length);
      S.append(Line, sizeof Line - 1);
    } else {
      S += Padded(E.Offset, 10) + " 00000 n \n";
    }
    Previous = E.Number;
  }
  return S;
}

void TOrnivelCanvas::AddOutlineItem(TOutline& Outline, std::int32_t Level, std::int32_t PageIndex,
                                    const std::string& Title) {
  // An outline needs a top entry, so an empty document title is replaced before it can be used as
  // one.
  if (DocumentInfo.Title.empty()) DocumentInfo.Title = "Slideshow";
  // A level-1 entry arriving first gets a level-0 parent carrying the document title, pointing at
  // the same page.
  if (Outline.empty() && Level >= 1) AddOutlineItem(Outline, 0, PageIndex, DocumentInfo.Title);
  Level = std::clamp(Level, 0, 2);
  // Levels may go at most one deeper than the previous entry, e.g. 2 after 0 becomes 1, so each
  // entry below the top has a parent right before it.
  if (!Outline.empty() && Level > Outline.back().Level + 1) Level = Outline.back().Level + 1;
  // The page is stored in one byte, so only indices 0 to 255 can be recorded.
  if (PageIndex < 0 || PageIndex > 255) throw ERangeError("Outline entry for page " + Int(PageIndex + 1));
  Outline.push_back(TOutlineItem{std::uint8_t(Level), std::uint8_t(PageIndex), Title});
}

std::string TOrnivelCanvas::WritePDFOutlines(const TOutline& Outline, TXrefTable& Xref, std::int32_t BaseOffset,
                                             std::int32_t& NextNumber) const {
  // The root takes NextNumber and entry i takes R + 1 + i.
  const std::int64_t R = NextNumber;
  const std::int64_t Count = std::int64_t(Outline.size());
  auto Number = [R](std::int64_t i) { return R + 1 + i; };
  auto Level = [&](std::int64_t i) { return int(Outline[std::size_t(i)].Level); };
  auto Enter = [&](std::int64_t Num, const std::string& Text) {
    // S is appended to the file at BaseOffset, so an object's file offset is BaseOffset plus what
    // S holds before it.
    const std::int64_t Offset = std::int64_t(BaseOffset) + std::int64_t(Text.size());
    if (Num > std::numeric_limits<std::int32_t>::max() || Offset > std::numeric_limits<std::int32_t>::max())
      throw ERangeError("The PDF file grows beyond 2 GB");
    AddXref(Xref, std::int32_t(Num), std::int32_t(Offset));
  };

  std::int64_t LastTop = 0;
  // The root's /Last is the last top-level entry, not the last entry overall.
  for (std::int64_t i = 0; i < Count; ++i)
    if (Level(i) == 0) LastTop = i;
  std::string S;
  Enter(R, S);
  S += Int(R) + " 0 obj <<\n" + "/Type /Outlines /Count " + Int(Count) + "\n" + " /First " + Int(Number(0)) +
       " 0 R " + "/Last " + Int(Number(LastTop)) + " 0 R\n>> endobj\n\n";
  NextNumber = std::int32_t(R + 1);

  // LastAt[l] is the index of the latest entry at level l, which gives each entry its parent and
  // each parent its last child.
  std::array<std::int64_t, 3> LastAt{0, 0, 0};
  for (std::int64_t i = 0; i < Count; ++i) {
    const TOutlineItem& Item = Outline[std::size_t(i)];
    const int L = Item.Level;
    Enter(Number(i), S);
    std::string T = Int(Number(i)) + " 0 obj <<\n";
    NextNumber = std::int32_t(NextNumber + 1);
    // Because levels step down by at most one, the latest entry one level up is this entry's
    // parent.
    T += "/Parent " + Int(L == 0 ? R : Number(LastAt[std::size_t(L - 1)])) + " 0 R\n";
    // The top of the page: PDF's y grows upwards.
    T += FormatDest(Item.Page, 0, PageHeight, 0);
    T += "/Title (" + PDFTextString(Item.Title) + ")\n";
    // The search walks back over deeper entries and stops at a shallower one, which belongs to a
    // different parent and ends the siblings.
    for (std::int64_t j = i - 1; j >= 0 && Level(j) >= L; --j)
      if (Level(j) == L) {
        T += "/Prev " + Int(Number(j)) + " 0 R\n";
        break;
      }
    for (std::int64_t j = i + 1; j < Count && Level(j) >= L; ++j)
      if (Level(j) == L) {
        T += "/Next " + Int(Number(j)) + " 0 R\n";
        break;
      }
    // Levels [0, 1, 1, 0] give entry 0 a /Count of 2, /First R + 2 and /Last R + 3; R + i + 2 is
    // the number of entry i + 1.
    if (i + 1 < Count && Level(i + 1) == L + 1) {
      std::int64_t Descendants = 0;
      for (std::int64_t j = i + 1; j < Count && Level(j) > L; ++j) {
        ++Descendants;
        // Filled ahead of time so that LastAt[L + 1] names the last child; the children overwrite
        // it again as they are written.
        LastAt[std::size_t(Level(j))] = j;
      }
      T += "/Count " + Int(Descendants) + "\n" + "/First " + Int(R + i + 2) + " 0 R\n" + "/Last " +
           Int(Number(LastAt[std::size_t(L + 1)])) + " 0 R\n";
    }
    T += ">> endobj\n\n";
    S += T;
    LastAt[std::size_t(L)] = i;
  }
  return S;
}

std::string TOrnivelCanvas::FormatDest(std::int32_t PageIndex, std::int32_t Left, std::int32_t Top, double Zoom) {
  // Page objects are numbered 4 + 2 * index, e.g. index 2 gives 8 0 R; in PDF a zoom of 0 keeps
  // the reader's current zoom.
  return "/Dest [" + Int(2 * std::int64_t(PageIndex) + 4) + " 0 R /XYZ " + Int(Left) + " " + Int(Top) + " " +
         FormatPlain(Zoom, 2) + "]\n";
}

std::string TOrnivelCanvas::WriteDest(const TJumpTarget& Target) {
  return FormatDest(Target.Page, Target.Left, Target.Top, Target.Zoom);
}

std::string TOrnivelCanvas::GetPageAttributes(std::int32_t PageIndex) {
  if (PageIndex < 0 || PageIndex >= PageCount()) return "";
  // Link areas come from the page itself and from the nearest master before it, the same master
  // WriteExportedPages shows.
  std::vector<std::int32_t> Consulted{PageIndex};
  const TPage& P = Pages[std::size_t(PageIndex)];
  if (P.UseMaster && !P.IsMaster)
    for (std::int32_t q = PageIndex - 1; q >= 0; --q)
      if (Pages[std::size_t(q)].IsMaster) {
        Consulted.push_back(q);
        break;
      }
  std::string S;
  for (std::int32_t q : Consulted)
    for (std::size_t i = 0; i < Pages[std::size_t(q)].Objects.size(); ++i) {
      TPDFObject& Obj = *Pages[std::size_t(q)].Objects[i];
      if (Obj.Deleted) continue;
      // Objects are asked with the real page index, so an object on a master can give different
      // annotations for each page that shows it.
      for (std::int32_t Number : Obj.GetPageAnnots(PageIndex)) {
        if (S.empty()) S = "/Annots [";
        S += Int(Number) + " 0 R ";
      }
    }
  if (!S.empty()) S += "]\n";
  return S;
}

// Objects are numbered as follows: 1 information, 2 catalogue, 3 page tree, 4 + 2i and 5 + 2i for
// each exported page and its contents, then from 2N + 4 the background shading, fonts and objects'
// resources, then the outline.
std::string TOrnivelCanvas::GeneratePDF() {
  std::int32_t N = 0;
  for (const TPage& P : Pages)
    if (!P.IsMaster) ++N;
  // A page tree without pages is no valid document.
  if (N == 0) throw EExportError("The document has no page to export: master pages are not exported");
  CheckExportSize();

  // Page, the picture copies and the text room all return to their earlier values however the
  // export ends, including by an exception.
  TRestore KeepPage(Page);  // however the export ends
  TRestore<decltype(PictureCopies)> DropCopies(PictureCopies, std::nullopt);
  PictureCopies.emplace();
  TRestore<decltype(ExportTextRoom)> DropRoom(ExportTextRoom, std::nullopt);
  ExportTextRoom = MaxExportedText;
  // A text object or graphics state left over from an export that failed
  // must not leak into this one.
  InTextObject = false;
  GraphicsState.clear();

  // Entries in the order the objects are written; sorted once all are in.
  TXrefTable Xref;
  auto Object = [&](std::string& S, std::int64_t Number) {
    if (Number > std::numeric_limits<std::int32_t>::max()) throw ERangeError("Too many PDF objects");
    // The offset is taken before the object's text is appended, so it points at the object's first
    // byte.
    Xref.push_back({std::int32_t(Number), OffsetOf(S)});
  };

  // The file grows in one buffer, reserved from a cheap estimate of its
  // size: a few hundred bytes an object.
  std::size_t Objects = 0;
  for (const TPage& P : Pages) Objects += P.Objects.size();
  std::string S;
  S.reserve(16384 + 256 * Objects + 512 * Pages.size());

  // Header and information dictionary.
  ReportSection(OnWritingSection, TPDFSection::psHeader, 0);
  S += "%PDF-1.1\n% Ornivel 1.0\n\n";
  Object(S, 1);
  S += "1 0 obj <<\n/Creator (Ornivel 1.0) /Producer (Ornivel PDF Generator)\n/CreationDate (D:" + LocalTimeText("%Y%m%d%H%M%S", "%Y%m%d%H%M%S") +
       ")\n" + "/Title (" + PDFTextString(DocumentInfo.Title) + ")\n" + "/Subject (" +
       PDFTextString(DocumentInfo.Subject) + ")\n" + "/Author (" + PDFTextString(DocumentInfo.Author) + ")\n" +
       ">> endobj\n\n";
  ReportSection(OnWriteSection, TPDFSection::psHeader, 0);

  // Background shading.
  ReportSection(OnWritingSection, TPDFSection::psResource, 0);
  // The first number after the 2N page and content objects, which start at 4.
  std::int64_t n = 2 * std::int64_t(N) + 4;
  TPDFResourceSets Sets;
  TPDFGradient* Background = PrepareBackgroundGradient();
  std::int64_t BackgroundNumber = 0;
  // The page's plain colour: the document's, or what a background gradient
  // without direction paints, if anything.
  std::optional<TColor> BackgroundPlain = DocumentInfo.Background;
  if (Background) {
    // Fitted to the page as the painter fits it, so that an export before
    // any paint is right too.
    Background->FitTo(TPDFObject(0, 0, PageWidth, PageHeight));
    BackgroundPlain = Background->PlainFill();
    // A degenerate gradient paints no shading, but the plain colour taken from it still fills the
    // page.
    if (Background->Degenerate()) Background = nullptr;
  }
  if (Background) {
    const TPDFResources Res = Background->GetPDFResources(std::int32_t(n));
    // Only the first resource is written; the page stream names it as /Shading followed by its
    // number.
    if (Res.empty()) throw std::logic_error("The background gradient wrote no shading");
    Object(S, n);
    Put(S, n, " 0 obj\n", Res.front().Content, "\nendobj\n\n");
    Sets.push_back({"Shading", {std::int32_t(n)}});
    BackgroundNumber = n++;
  }

  // Fonts.
  std::vector<std::string> FontNames;
  std::vector<std::int64_t> FontNumbers;
  for (std::size_t f = 0; f < BuiltInFonts.size(); ++f) {
    ReportSection(OnWritingSection, TPDFSection::psFont, std::int32_t(f));
    const TPostScriptFontFace& Face = BuiltInFonts[f].Face;
    const std::pair<const TPostScriptFont*, const char*> Styles[] = {
        {&Face.Regular, ""}, {&Face.Bold, "b"}, {&Face.Italic, "i"}, {&Face.BoldItalic, "bi"}};
    for (const auto& [Font, Suffix] : Styles) {
      // A style without a font name gets no object and no resource name.
      if (Font->FontName.empty()) continue;
      // Names are F, the face's index and the style suffix, e.g. the bold style of face 0 is F0b.
      const std::string Name = "F" + Int(std::int64_t(f)) + Suffix;
      Object(S, n);
      Put(S, n, " 0 obj << /Type /Font /Subtype /Type1\n/Name /", Name, " /BaseFont /", Font->FontName);
      if (!Face.Encoding.empty()) Put(S, " /Encoding /", Face.Encoding);
      S += "\n>> endobj\n\n";
      FontNames.push_back(Name);
      FontNumbers.push_back(n++);
    }
  }

  // The extra objects of every object on every page, master pages included.
  for (std::int32_t p = 0; p < PageCount(); ++p) {
    Page = p;
    for (std::size_t i = 0; ObjectAt(p, i); ++i) {
      if (ObjectAt(p, i)->Deleted) continue;
      if (n > std::numeric_limits<std::int32_t>::max()) throw ERangeError("Too many PDF objects");
      ReportSection(OnWritingSection, TPDFSection::psResource, std::int32_t(n));
      // The object is fetched again after the report and the loop ends if it has gone.
      TPDFObject* Obj = ObjectAt(p, i);
      if (!Obj) break;
      // The object is given n as the first number it may use, and each resource it returns takes
      // the next number.
      for (const TPDFResource& R : Obj->GetPDFResources(std::int32_t(n))) {
        Object(S, n);
        Put(S, n, " 0 obj\n", R.Content, "\nendobj\n\n");
        if (R.Named) FileNumber(Sets, R.Name, std::int32_t(n));
        ++n;
      }
    }
  }
  ReportSection(OnWriteSection, TPDFSection::psResource, 0);
  const std::int64_t FirstOutline = n;

  // The page tree with the one resource dictionary all pages share.
  Object(S, 3);
  Put(S, "3 0 obj <<\n/Type /Pages /MediaBox [0 0 ", PageWidth, " ", PageHeight, "] /Kids [");
  // Kids 4, 6, 8 and so on, one for each exported page.
  for (std::int64_t i = 0; i < N; ++i) Put(S, 4 + 2 * i, " 0 R ");
  Put(S, "] /Count ", N, "\n/Resources <</ProcSet [/PDF /Text /ImageB /ImageC]\n/Font <<");
  for (std::size_t i = 0; i < FontNames.size(); ++i) Put(S, "/", FontNames[i], " ", FontNumbers[i], " 0 R ");
  S += ">>\n";
  for (const TPDFResourceSet& Set : Sets) {
    Put(S, "/", Set.Name, " <<");
    // Each resource is named after its category and number, e.g. number 12 under XObject is
    // /XObject12 12 0 R.
    for (std::int32_t m : Set.Numbers) Put(S, "/", Set.Name, m, " ", m, " 0 R ");
    S += ">>\n";
  }
  S += ">> >> endobj\n\n";

  // The pages and their content streams. Each stream is gathered in one
  // buffer; plain, the page goes into the file at once. Compressed streams
  // are deflated on a thread of their own while the next pages are made,
  // and the pages go in, in order, once the last one is deflated.
  auto WritePage = [&](std::int64_t m, const std::string& PageText, const std::string& Stream) {
    Object(S, m);
    S += PageText;
    Object(S, m + 1);
    // /Length is the size of the stream as stored, deflated when Compressed.
    Put(S, m + 1, " 0 obj <<", Compressed ? "/Filter /FlateDecode " : "", "/Length ", std::int64_t(Stream.size()),
        ">> stream\n", Stream, "\nendstream endobj\n\n");
  };
  std::string PageText, C;
  std::vector<std::string> PageTexts;
  TStreamCompressor Deflate;
  WriteExportedPages([&](std::int32_t p, std::int32_t i, const std::vector<TPDFObject*>& Shown) {
    const std::int64_t m = 4 + 2 * std::int64_t(i);
    // The graphics state and text object are reset for each page, since every content stream
    // starts from the defaults.
    GraphicsState.clear();
    InTextObject = false;
    PageText.clear();
    Put(PageText, m, " 0 obj <</Type /Page /Parent 3 0 R /Contents ", m + 1, " 0 R\n", GetPageAttributes(p),
        ">> endobj\n");

    C.clear();
    // Line cap 1 and line join 1 are PDF's round caps and round joins.
    Put(C, SetGraphicsState("J", "1"), SetGraphicsState("j", "1"));
    if (Background)
      Put(C, "0 0 ", PageWidth, " ", PageHeight, " re q /Shading", BackgroundNumber, " sh Q n\n");
    else if (BackgroundPlain)
      Put(C, SetGraphicsState("rg", TPDFObject::ColorToPDF(*BackgroundPlain)), "0 0 ", PageWidth, " ", PageHeight,
          " re F\n");
    // Shown lists the master's objects first, then the page's.
    for (TPDFObject* Obj : Shown) C += Obj->GetPDF(*this);
    // Closes a text object the last object left open, before the stream ends.
    C += EndText();
    if (!Compressed) {
      WritePage(m, PageText, C);
    } else {
      PageTexts.push_back(PageText);
      Deflate.Add(std::move(C));
      // Clearing after the move leaves C empty and usable for the next page.
      C.clear();
    }
  });
  if (Compressed) {
    const std::vector<std::string> Streams = Deflate.Finish();
    // The deflated streams come back in the order they were added, so stream k belongs to exported
    // page k.
    for (std::size_t k = 0; k < Streams.size(); ++k) WritePage(4 + 2 * std::int64_t(k), PageTexts[k], Streams[k]);
  }
  // Every number is in: the outline's entries follow in order.
  std::sort(Xref.begin(), Xref.end(), [](const TXrefEntry& A, const TXrefEntry& B) { return A.Number < B.Number; });

  // The outline.
  std::int64_t OutlineRoot = 0;
  if (ShowOutlines) {
    const TOutline Outline = BuildOutline();
    if (!Outline.empty()) {
      // The outline needs one number for its root and one for each entry, all of which must fit in
      // std::int32_t.
      if (FirstOutline > std::numeric_limits<std::int32_t>::max() - std::int64_t(Outline.size()) - 1)
        throw ERangeError("Too many PDF objects");
      std::int32_t Next = std::int32_t(FirstOutline);
      // The outline is appended at the end of the file, so its base offset is the current length.
      S += WritePDFOutlines(Outline, Xref, OffsetOf(S), Next);
      OutlineRoot = FirstOutline;
    }
  }

  // Catalogue and cross-reference table.
  ReportSection(OnWritingSection, TPDFSection::psXref, 0);
  // The catalogue is written last but numbered 2; AddXref puts it in its place in the sorted
  // table.
  AddXref(Xref, 2, OffsetOf(S));
  S += "2 0 obj <</Type /Catalog /Pages 3 0 R ";
  if (OutlineRoot) Put(S, "/Outlines ", OutlineRoot, " 0 R ");
  // Full screen wins over showing the outline panel.
  if (FullScreen)
    S += "/PageMode /FullScreen ";
  else if (OutlineRoot)
    S += "/PageMode /UseOutlines ";
  S += ">> endobj\n\n";
  // startxref must point at the first byte of the table, taken before it is appended.
  const std::int32_t XrefOffset = OffsetOf(S);
  S += WriteXref(Xref);
  S += "\n";
  ReportSection(OnWriteSection, TPDFSection::psXref, 0);

  // Trailer.
  ReportSection(OnWritingSection, TPDFSection::psTrailer, 0);
  // /Size is the highest number plus one, matching the subsection WriteXref writes.
  Put(S, "trailer << /Size ", std::int64_t(Xref.back().Number) + 1, "\n/Info 1 0 R /Root 2 0 R >>\nstartxref\n",
      XrefOffset, "\n%%EOF");
  ReportSection(OnWriteSection, TPDFSection::psTrailer, 0);
  return S;
}

}  // namespace ornivel
