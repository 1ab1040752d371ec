// Reading the entry stream across the data files.
#include "entry_reader.h"

#include <algorithm>

namespace ornivel {

TEntryReader::TEntryReader(std::string SourceDir, int Count, TStatusText Status,
                           TDataFileOpened Opened)
    : SourceDir_(std::move(SourceDir)),
      Count_(Count),
      Status_(std::move(Status)),
      Opened_(std::move(Opened)) {}

TEntryReader::~TEntryReader() = default;

void TEntryReader::Close() {
  // Swapping with an empty string releases the previous data file's memory, not just its length.
  std::string().swap(Data_);
  At_ = 0;
  Left_ = 0;
}

void TEntryReader::OpenNext() {
  Close();
  // Close comes first, so the old and the new data file are never held together.
  if (!ReadNextDataFile(SourceDir_, Index_, Count_, Status_, Data_)) throw EDataFileError(Index_ + 1);
  Left_ = std::int64_t(Data_.size());
  // The size reported is the data file's size in memory, inflated when it was compressed.
  if (Opened_) Opened_(Index_ + 1, Left_);
}

bool TEntryReader::NextEntry() {
  // This drains whatever the caller left unread of the current entry, so the header is taken at
  // the entry's end.
  while (!ReadBlock().empty()) {
  }
  for (;;) {
    if (Left_ >= std::int64_t(kEntryHeaderSize)) {
      const auto* header = reinterpret_cast<const unsigned char*>(Data_.data() + At_);
      At_ += kEntryHeaderSize;
      Left_ -= kEntryHeaderSize;
      Length_ = EntryLeft_ = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                             (std::uint32_t(header[2]) << 8) | header[3];
      return true;
    }
    // Fewer than six bytes remain here: the next data file is opened, which drops them, or after
    // the last data file the stream ends.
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
  // The block stops at whichever ends first: with 10000 content bytes due and 3000 left in the
  // data file, it holds 3000, and the next call opens the next file.
  const std::size_t size = static_cast<std::size_t>(
      std::min<std::int64_t>({std::int64_t(kEntryBlockSize), EntryLeft_, Left_}));
  std::string block = Data_.substr(At_, size);
  At_ += size;
  Left_ -= std::int64_t(size);
  EntryLeft_ -= std::uint32_t(size);
  return block;
}

bool TEntryReader::Finish() {
  // The set ends cleanly only if the current entry is complete, the current data file is used up
  // and every later data file is empty.
  bool atEnd = EntryLeft_ == 0 && Left_ == 0;
  while (Index_ + 1 < Count_) {
    OpenNext();
    atEnd = atEnd && Left_ == 0;
  }
  Close();
  return atEnd;
}

}  // namespace ornivel
