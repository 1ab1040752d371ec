/*
 * Reads a PDF's one classic cross-reference table and the objects it lists by plain string search,
 * with zlib for streams. ParseXref takes the last "startxref", requires it to point at "xref",
 * accepts only a single subsection from object 0 with fixed 20-byte lines, and compares the
 * trailer's /Size. ObjectAt and ObjectTexts cut "N 0 obj … endobj" text out at the listed offsets,
 * and StreamOf and NumberAfter pick values out of that text. Problems come back as a Problem
 * string, an empty string, nullopt or -1.
 */
#include "pdf_structure.h"

#include <cctype>
#include <sstream>

#include <zlib.h>

namespace ornivel::test {

TXrefParse ParseXref(const std::string& PDF) {
  TXrefParse X;
  // The last occurrence is the one at the end of the file; its 10 characters are skipped to reach
  // the offset.
  const std::size_t SX = PDF.rfind("startxref\n");
  if (SX == std::string::npos) {
    X.Problem = "no startxref";
    return X;
  }
  X.StartXref = std::stoll(PDF.substr(SX + 10));
  if (X.StartXref < 0 || PDF.compare(std::size_t(X.StartXref), 5, "xref\n") != 0) {
    X.Problem = "startxref points at no xref";
    return X;
  }
  std::size_t At = std::size_t(X.StartXref) + 5;
  const std::size_t LineEnd = PDF.find('\n', At);
  std::istringstream Head(PDF.substr(At, LineEnd - At));
  std::int64_t First = -1, Count = -1;
  Head >> First >> Count;
  // Only one subsection starting at object 0 is accepted, so Count is the whole table.
  if (First != 0 || Count < 1) {
    X.Problem = "subsection header '" + PDF.substr(At, LineEnd - At) + "'";
    return X;
  }
  At = LineEnd + 1;
  // Each entry is exactly 20 bytes: 10 offset digits, a blank, 5 generation digits, a blank, n or
  // f, a blank and a line feed. For example, "0000000015 00000 n \n" passes, while an entry ending
  // in a carriage return and line feed fails.
  for (std::int64_t i = 0; i < Count; ++i, At += 20) {
    const std::string Line = PDF.substr(At, 20);
    if (Line.size() != 20 || Line[10] != ' ' || Line[16] != ' ' || Line[18] != ' ' || Line[19] != '\n' ||
        (Line[17] != 'n' && Line[17] != 'f') ||
        Line.substr(0, 10).find_first_not_of("0123456789") != std::string::npos ||
        Line.substr(11, 5).find_first_not_of("0123456789") != std::string::npos) {
      X.Problem = "xref line " + std::to_string(i) + " is '" + Line + "'";
      return X;
    }
    X.Entries.emplace_back(std::stoll(Line.substr(0, 10)), std::stoi(Line.substr(11, 5)), Line[17]);
  }
  // The first /Size after the table is taken as the trailer's. A mismatch sets Problem but keeps
  // the parsed entries.
  const std::size_t Size = PDF.find("/Size ", At);
  if (Size == std::string::npos || std::stoll(PDF.substr(Size + 6)) != Count)
    X.Problem = "trailer /Size differs from the table's " + std::to_string(Count) + " entries";
  return X;
}

std::string ObjectAt(const std::string& PDF, std::int64_t Offset, std::int64_t Number) {
  const std::string Head = std::to_string(Number) + " 0 obj";
  if (Offset < 0 || PDF.compare(std::size_t(Offset), Head.size(), Head) != 0) return "";
  // The object ends at the first "endobj" after its head; the +6 keeps that keyword in the text.
  const std::size_t End = PDF.find("endobj", std::size_t(Offset));
  return End == std::string::npos ? "" : PDF.substr(std::size_t(Offset), End + 6 - std::size_t(Offset));
}

std::map<std::int32_t, std::string> ObjectTexts(const std::string& PDF) {
  std::map<std::int32_t, std::string> Objects;
  const TXrefParse X = ParseXref(PDF);
  // Free entries get no key in the map.
  for (std::size_t n = 0; n < X.Entries.size(); ++n)
    if (std::get<2>(X.Entries[n]) == 'n')
      Objects[std::int32_t(n)] = ObjectAt(PDF, std::get<0>(X.Entries[n]), std::int64_t(n));
  return Objects;
}

std::string StreamOf(const std::string& ObjectText) {
  const std::int64_t Length = NumberAfter(ObjectText, "/Length");
  const std::size_t At = ObjectText.find("stream\n");
  if (Length < 0 || At == std::string::npos) return "";
  // Takes /Length bytes after the first "stream" and its line feed; substr stops at the end of the
  // text if /Length runs past it.
  return ObjectText.substr(At + 7, std::size_t(Length));
}

std::int64_t NumberAfter(const std::string& ObjectText, const std::string& Key) {
  std::size_t At = 0;
  while ((At = ObjectText.find(Key, At)) != std::string::npos) {
    At += Key.size();
    // "/Count" must not match "/Counter".
    if (At < ObjectText.size() && std::isalnum(static_cast<unsigned char>(ObjectText[At]))) continue;
    std::istringstream In(ObjectText.substr(At));
    std::int64_t V;
    // >> skips blanks, so "/First 12 0 R" yields 12. A non-number after the key sends the search
    // on to the next occurrence.
    if (In >> V) return V;
  }
  return -1;
}

std::optional<std::string> InflateStream(const std::string& Stream) {
  z_stream Z{};
  // inflateInit expects the zlib header, not raw deflate data.
  if (inflateInit(&Z) != Z_OK) return std::nullopt;
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Stream.data()));
  Z.avail_in = uInt(Stream.size());
  std::string Out;
  char Buffer[16384];
  int Result;
  // Each pass fills up to 16384 bytes and appends what was written. Input that runs out before the
  // stream's end stops the loop with a result other than Z_OK.
  do {
    Z.next_out = reinterpret_cast<Bytef*>(Buffer);
    Z.avail_out = sizeof Buffer;
    Result = inflate(&Z, Z_NO_FLUSH);
    Out.append(Buffer, sizeof Buffer - Z.avail_out);
  } while (Result == Z_OK);
  inflateEnd(&Z);
  // The stream must reach its end mark, and any bytes left after it count as damage.
  if (Result != Z_STREAM_END || Z.avail_in != 0) return std::nullopt;
  return Out;
}

}  // namespace ornivel::test
