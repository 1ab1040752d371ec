// The pair file of the setup tools: (name, value) strings, each preceded by
// its length in three big-endian bytes, from the start of the file to its
// end, with nothing else. Handles are file descriptors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "errors.h"

namespace ornivel {

struct TPVP {
  std::string Name;
  std::string Value;
  friend bool operator==(const TPVP&, const TPVP&) = default;
};

using TPVPList = std::vector<TPVP>;

// A string that does not fit in what remains of the file; it ends a list.
class EFilestufError : public Exception {
 public:
  using Exception::Exception;
};

// The longest string the three length bytes can announce.
constexpr std::size_t kMaxPrefixedString = 0xFFFFFF;

// True when at least N bytes follow the handle's position (the position is
// kept).
bool HasBytesLeft(int Handle, std::int64_t N);

// S preceded by its three length bytes. ERangeError for a string longer than
// kMaxPrefixedString.
std::string PrefixedString(const std::string& S);

// Writes PrefixedString(S). ERangeError before anything is written for a
// string that is too long; EInOutError when the file takes fewer bytes than
// written (a full disk), so a cut file is never taken for a whole one.
void WritePrefixedString(int Handle, const std::string& S);

// Reads one string. EFilestufError "No string on handle N" when fewer than
// three bytes remain (nothing is read), "Not enough space for string on
// handle N" when the announced length runs past the end of the file (the
// length bytes stay read; nothing is allocated for the announced size).
std::string ReadPrefixedString(int Handle);

// The name, then the value.
void WritePair(int Handle, const TPVP& Pair);

// The pairs from the handle's position to the end of the file. Whatever
// follows the last whole pair (a lone name, a cut string, stray bytes) is
// ignored, so a damaged file gives the pairs before the damage.
TPVPList ReadPairList(int Handle);
// The same for the bytes of a whole pair file.
TPVPList ReadPairList(const std::string& Bytes);

// The pairs fill the Size bytes they were read from exactly: nothing was
// cut off or left over.
bool FillsPairFile(const TPVPList& List, std::size_t Size);

// The value of the first pair whose name equals Name exactly (letter case
// counts); empty when there is none.
std::string FindPairValue(const std::string& Name, const TPVPList& List);

// Open-mode words of OpenDataFile: bits 0 and 1 are the access. The sharing
// bits (0x10 to 0x40) are accepted and mean nothing here.
constexpr int fmOpenRead = 0x00;
constexpr int fmOpenWrite = 0x01;
constexpr int fmOpenReadWrite = 0x02;
constexpr int fmShareDenyNone = 0x40;

// Opens FileName with Mode's access, or -1. When bit 0 is set and the file
// does not exist it is created empty, for reading and writing. An existing
// file is never shortened.
int OpenDataFile(const std::string& FileName, int Mode);

}  // namespace ornivel
