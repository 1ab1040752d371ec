// Reading the compressed container and writing byte arrays to files.
#include "compressed_file.h"

#include <unistd.h>

#include <cstdint>
#include <limits>

#include "errors.h"
#include "filestuf.h"
#include "new_file.h"
#include "zlib2.h"

namespace ornivel {

namespace {

// Reads Count bytes from Offset as one big-endian number, most significant byte first, so the
// bytes 0x00 0x01 0x02 give 258; Offset + Count must lie within S, which the caller checks through
// the header size.
std::uint32_t BigEndian(const std::string& S, std::size_t Offset, int Count) {
  std::uint32_t value = 0;
  // The cast to unsigned char stops bytes above 0x7F from sign-extending into the upper bits of
  // the value.
  for (int i = 0; i < Count; ++i) value = (value << 8) | static_cast<unsigned char>(S[Offset + i]);
  return value;
}

}  // namespace

RByteArray ReadCompressedFile(const std::string& FileName) {
  if (::access(FileName.c_str(), R_OK) != 0) throw EInOutError("Could not open file " + FileName);
  const std::string file = ReadFileToString(FileName);
  // On a file shorter than three bytes, compare checks only the bytes there are, so such a file is
  // not taken as the current form.
  const bool current = file.compare(0, 3, kContainerMark) == 0;
  const std::size_t header = current ? 7 : 3;
  if (file.size() < header) throw EDecompressionError(FileName + ": the header is cut short");
  const std::uint32_t size = current ? BigEndian(file, 3, 4) : BigEndian(file, 0, 3);
  // DecompressString takes a signed 32-bit size, so anything above 2147483647 is refused here
  // rather than wrapping negative.
  if (size > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
    throw EDecompressionError(FileName + ": the announced size is too large");
  try {
    return DecompressString(file.substr(header), static_cast<std::int32_t>(size));
  } catch (const EDecompressionError& error) {
    // The file name is prefixed so the message says which container failed.
    throw EDecompressionError(FileName + ": " + error.what());
  }
}

void WriteByteArrayFile(const std::string& FileName, const RByteArray& Bytes) {
  if (!PlaceNewFile(FileName, Bytes)) throw EInOutError("Could not create file " + FileName);
}

}  // namespace ornivel
