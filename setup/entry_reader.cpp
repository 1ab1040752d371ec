// Reading the entry stream across the data files.
#include "entry_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "filestuf.h"

namespace ornivel {

TEntryReader::TEntryReader(std::string SourceDir, int Count, TStatusText Status,
                           TDataFileOpened Opened)
    : SourceDir_(std::move(SourceDir)),
      Count_(Count),
      Status_(std::move(Status)),
      Opened_(std::move(Opened)) {}

TEntryReader::~TEntryReader() { Close(); }

void TEntryReader::Close() {
  if (Handle_ >= 0) ::close(Handle_);
  Handle_ = -1;
  Left_ = 0;
}

void TEntryReader::OpenNext() {
  Close();
  Handle_ = OpenNextDataFile(SourceDir_, Index_, Count_, Status_);
  if (Handle_ < 0) throw EDataFileError(Index_ + 1);
  // Read through the open handle only: a run cut short leaves no staged copy.
  ::unlink(StagingFileName().c_str());
  struct stat st {};
  if (::fstat(Handle_, &st) != 0) {
    Close();
    throw EDataFileError(Index_ + 1);
  }
  Left_ = st.st_size;
  if (Opened_) Opened_(Index_ + 1, Left_);
}

bool TEntryReader::NextEntry() {
  while (!ReadBlock().empty()) {
  }
  for (;;) {
    if (Handle_ >= 0 && Left_ >= std::int64_t(kEntryHeaderSize)) {
      unsigned char header[kEntryHeaderSize];
      if (ReadFull(Handle_, reinterpret_cast<char*>(header), kEntryHeaderSize) != kEntryHeaderSize)
        throw EDataFileError(Index_ + 1);
      Left_ -= kEntryHeaderSize;
      Length_ = EntryLeft_ = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                             (std::uint32_t(header[2]) << 8) | header[3];
      return true;
    }
    if (Index_ + 1 >= Count_) {
      Close();
      return false;
    }
    OpenNext();
  }
}

std::string TEntryReader::ReadBlock() {
  if (EntryLeft_ == 0) return std::string();
  while (Left_ == 0) OpenNext();
  const std::size_t size = static_cast<std::size_t>(
      std::min<std::int64_t>({std::int64_t(kEntryBlockSize), EntryLeft_, Left_}));
  std::string block(size, '\0');
  // The staged file is ours alone; a short read means it is damaged.
  if (ReadFull(Handle_, block.data(), size) != size) throw EDataFileError(Index_ + 1);
  Left_ -= size;
  EntryLeft_ -= size;
  return block;
}

bool TEntryReader::Finish() {
  bool atEnd = EntryLeft_ == 0 && Left_ == 0;
  while (Index_ + 1 < Count_) {
    OpenNext();
    atEnd = atEnd && Left_ == 0;
  }
  Close();
  return atEnd;
}

}  // namespace ornivel
