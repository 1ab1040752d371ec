/*
 * Reads and writes the fixed-layout object records. A reader walks a view of one record with the
 * cursor Pos; each read first calls Need and then advances Pos past what it took. A writer appends
 * each field to a string the caller owns, checking the value first. RecordSafeDelta limits a
 * shared move so that every coordinate still fits a Coord field.
 */
#include "record.h"

#include <algorithm>
#include <limits>

#include "errors.h"

namespace ornivel {

// Low and High narrow to the tightest limit over all Coords. For example, Coords {0, 65000} and D
// = 100 give High = min(65023, 23) = 23, so the result is 23.
std::int64_t RecordSafeDelta(std::int64_t D, std::span<const std::int32_t> Coords) {
  std::int64_t Low = std::numeric_limits<std::int64_t>::min();
  std::int64_t High = std::numeric_limits<std::int64_t>::max();
  for (const std::int32_t C : Coords) {
    Low = std::max(Low, std::min<std::int64_t>(0, std::int64_t(MinRecordCoord) - C));
    // A coordinate already above the maximum gives High 0 here, not a negative bound, so it is
    // never pushed back down.
    High = std::min(High, std::max<std::int64_t>(0, std::int64_t(MaxRecordCoord) - C));
  }
  return std::clamp(D, Low, High);
}

void TRecordReader::Need(std::size_t Count) const {
  // Pos never exceeds Data.size(), because reads advance only after Need and Skip clamps, so this
  // subtraction cannot wrap.
  if (Data.size() - Pos < Count) throw ERangeError("Object record ends early");
}

std::uint8_t TRecordReader::Byte() {
  Need(1);
  return std::uint8_t(Data[Pos++]);
}

std::uint16_t TRecordReader::Word() {
  Need(2);
  std::uint16_t V = std::uint16_t(std::uint8_t(Data[Pos]) | (std::uint8_t(Data[Pos + 1]) << 8));
  Pos += 2;
  return V;
}

std::uint32_t TRecordReader::LittleEndian(std::size_t Count) {
  Need(Count);
  std::uint32_t V = 0;
  // Going from the last byte down leaves the first byte least significant: bytes 01 02 03 give
  // 0x030201.
  for (std::size_t i = Count; i-- > 0;) V = (V << 8) | std::uint8_t(Data[Pos + i]);
  Pos += Count;
  return V;
}

std::uint32_t TRecordReader::DWord() { return LittleEndian(4); }

std::uint32_t TRecordReader::UInt24() { return LittleEndian(3); }

std::uint32_t TRecordReader::UInt24BE() {
  Need(3);
  std::uint32_t V = 0;
  for (int i = 0; i < 3; ++i) V = (V << 8) | std::uint8_t(Data[Pos + std::size_t(i)]);
  Pos += 3;
  return V;
}

// A stored 0 reads as -512 and 65535 as 65023, the bounds of MinRecordCoord and MaxRecordCoord.
std::int32_t TRecordReader::Coord() { return std::int32_t(Word()) - 512; }

TColor TRecordReader::Colour() {
  Need(3);
  TColor C = RGB(std::uint8_t(Data[Pos]), std::uint8_t(Data[Pos + 1]), std::uint8_t(Data[Pos + 2]));
  Pos += 3;
  return C;
}

std::string_view TRecordReader::Bytes(std::size_t Count) {
  Need(Count);
  std::string_view V = Data.substr(Pos, Count);
  Pos += Count;
  return V;
}

void TRecordReader::Skip(std::size_t Count) { Pos += std::min(Count, Data.size() - Pos); }

namespace {
void Check(std::int64_t V, std::int64_t Low, std::int64_t High, const char* What) {
  if (V < Low || V > High) throw ERangeError(std::string(What) + " out of range: " + std::to_string(V));
}
}  // namespace

void TRecordWriter::Byte(std::int64_t V) {
  Check(V, 0, 255, "Byte field");
  Out += char(std::uint8_t(V));
}

void TRecordWriter::Word(std::int64_t V) {
  Check(V, 0, 0xFFFF, "Word field");
  Out += char(std::uint8_t(V));
  Out += char(std::uint8_t(V >> 8));
}

void TRecordWriter::DWord(std::int64_t V) {
  Check(V, 0, 0xFFFFFFFFll, "Double word field");
  for (int i = 0; i < 4; ++i) Out += char(std::uint8_t(V >> (8 * i)));
}

void TRecordWriter::UInt24(std::int64_t V) {
  Check(V, 0, 0xFFFFFF, "24-bit field");
  for (int i = 0; i < 3; ++i) Out += char(std::uint8_t(V >> (8 * i)));
}

void TRecordWriter::UInt24BE(std::int64_t V) {
  Check(V, 0, 0xFFFFFF, "24-bit field");
  for (int i = 2; i >= 0; --i) Out += char(std::uint8_t(V >> (8 * i)));
}

void TRecordWriter::Coord(std::int64_t V) {
  Check(V, MinRecordCoord, MaxRecordCoord, "Coordinate");
  Word(V + 512);
}

// The mask lets an out-of-range value pass Word's check: -600 gives -88 & 0xFFFF = 65448.
void TRecordWriter::CoordLow16(std::int64_t V) { Word((V + 512) & 0xFFFF); }

void TRecordWriter::Colour(TColor C) {
  Out += char(RedOf(C));
  Out += char(GreenOf(C));
  Out += char(BlueOf(C));
}

void TRecordWriter::Bytes(std::string_view S) { Out.append(S); }

void TRecordWriter::Zeros(std::size_t Count) { Out.append(Count, '\0'); }

}  // namespace ornivel
