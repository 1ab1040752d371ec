// Reading and writing object state records. Multi-byte integers are
// little-endian unless a routine says otherwise; coordinates are stored as
// value + 512 in 16 bits; colours as three bytes red, green, blue.
//
// The reader checks every byte it reads against the record's length and
// raises ERangeError when the record ends early; skipping reserved bytes is
// not checked. The writer refuses, with ERangeError, any value that its field
// cannot hold, so that a saved record always reads back as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "types.h"

namespace ornivel {

// The coordinates a record holds.
constexpr std::int32_t MinRecordCoord = -512;
constexpr std::int32_t MaxRecordCoord = 65023;

constexpr std::int32_t ClampRecordCoord(std::int64_t V) {
  return V < MinRecordCoord ? MinRecordCoord : V > MaxRecordCoord ? MaxRecordCoord : std::int32_t(V);
}

// The part of the move D that keeps every one of Coords within the record's
// range when all of them move by it together (so a figure keeps its shape);
// a coordinate already outside the range is never forced to move.
std::int64_t RecordSafeDelta(std::int64_t D, std::span<const std::int32_t> Coords);

class TRecordReader {
 public:
  explicit TRecordReader(std::string_view S) : Data(S) {}

  std::uint8_t Byte();
  std::uint16_t Word();
  std::uint32_t DWord();
  std::uint32_t UInt24();    // least significant byte first
  std::uint32_t UInt24BE();  // most significant byte first
  std::int32_t Coord();      // the stored value - 512
  TColor Colour();           // red, green, blue; fourth byte zero
  std::string_view Bytes(std::size_t Count);
  // Reserved bytes: skipped without a check (a record may end inside them).
  void Skip(std::size_t Count);
  // The bytes after those read or skipped so far (a view into the record).
  std::string_view Rest() const { return Data.substr(Pos); }

 private:
  void Need(std::size_t Count) const;
  std::uint32_t LittleEndian(std::size_t Count);
  std::string_view Data;
  std::size_t Pos = 0;
};

class TRecordWriter {
 public:
  explicit TRecordWriter(std::string& S) : Out(S) {}

  void Byte(std::int64_t V);    // 0 ... 255
  void Word(std::int64_t V);    // 0 ... 65535
  void DWord(std::int64_t V);   // 0 ... 2^32 - 1
  void UInt24(std::int64_t V);    // 0 ... 2^24 - 1, least significant byte first
  void UInt24BE(std::int64_t V);  // 0 ... 2^24 - 1, most significant byte first
  void Coord(std::int64_t V);   // MinRecordCoord ... MaxRecordCoord
  // The low 16 bits of V + 512, unchecked: for a coordinate that the class
  // restores itself on load.
  void CoordLow16(std::int64_t V);
  void Colour(TColor C);        // the three low bytes
  void Bytes(std::string_view S);
  void Zeros(std::size_t Count);

 private:
  std::string& Out;
};

}  // namespace ornivel
