// Compression of a whole byte string into one zlib stream and its expansion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ornivel {

// One complete zlib stream (header, deflate data at level 9, checksum) of all
// bytes of S; an empty S gives an empty result, not an empty stream.
std::string CompressString(std::string_view S);
// The same stream appended to Out in place.
void CompressInto(std::string_view S, std::string& Out);
// CompressString of each input, in order; the inputs are shared out among
// threads, one per core (at most 8). The first failure is thrown once every
// thread is done.
std::vector<std::string> CompressEach(const std::vector<std::string>& Inputs);

// The first Len bytes that the zlib stream in S expands to. Len = 0 gives an
// empty result. Throws EDecompressionError when S is not a complete, intact
// zlib stream or expands to fewer than Len bytes; ERangeError for a negative
// Len. Len usually comes from a file, so it only bounds the result: memory
// grows with what the stream really produces.
std::string DecompressString(std::string_view S, std::int32_t Len);

}  // namespace ornivel
