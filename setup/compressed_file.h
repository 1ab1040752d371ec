// The compressed container of the data files: "2.0", the expanded size in
// four big-endian bytes and a zlib stream; or, in the older form, the size in
// three big-endian bytes and the stream.
#pragma once

#include <string>

namespace ornivel {

// The bytes of a file (any value, 0 included).
using RByteArray = std::string;

// The first three bytes of a container in the current form.
inline constexpr char kContainerMark[] = "2.0";

// The expanded content of the container FileName. EInOutError when the file
// cannot be opened; EDecompressionError, naming the file, when the header is
// cut, the stream is damaged or ends before the announced size. Memory grows
// with what the stream really yields, never with the announced size alone.
RByteArray ReadCompressedFile(const std::string& FileName);

// Replaces FileName (or a link standing at the name) with exactly Bytes;
// EInOutError naming the file when it
// cannot be created or written (an existing file is then left as it was).
void WriteByteArrayFile(const std::string& FileName, const RByteArray& Bytes);

}  // namespace ornivel
