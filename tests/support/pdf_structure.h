// The structure of a written PDF file read without any outside reader or
// test framework: its cross-reference table, the objects it lists, their
// streams and the numbers after their keys, for the tests and the fuzzing
// harnesses alike.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ornivel::test {

// The cross-reference entries: (offset, generation, kind) per number, and
// startxref; Problem says what does not parse.
struct TXrefParse {
  std::vector<std::tuple<std::int64_t, int, char>> Entries;
  std::int64_t StartXref = -1;
  std::string Problem;
};
TXrefParse ParseXref(const std::string& PDF);

// The text of object Number from Offset up to and including "endobj", or
// empty when no "Number 0 obj" starts there.
std::string ObjectAt(const std::string& PDF, std::int64_t Offset, std::int64_t Number);

// The objects listed in the cross-reference table: number -> text from the
// object's first byte up to and including "endobj" (empty when the offset
// points at no such text).
std::map<std::int32_t, std::string> ObjectTexts(const std::string& PDF);

// The bytes of an object's stream: /Length bytes after "stream" and its
// line feed (empty when the object has no stream).
std::string StreamOf(const std::string& ObjectText);

// The bytes a zlib stream (a /FlateDecode stream) expands to; nothing when
// the stream is damaged or incomplete.
std::optional<std::string> InflateStream(const std::string& Stream);

// The number after Key ("/Count 3", "/First 12 0 R") in an object's text, or
// -1 when the key is absent.
std::int64_t NumberAfter(const std::string& ObjectText, const std::string& Key);

}  // namespace ornivel::test
