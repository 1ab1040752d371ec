// The stream of file entries that data files 1 to Count hold together. An
// entry is its content length C in four big-endian bytes, two bytes of no
// meaning here and C content bytes. A header lies whole in one data file;
// fewer than six bytes at the end of a data file are skipped; content that
// reaches the end of a data file goes on at the start of the next one. One
// data file at a time is held in memory, inflated when it is compressed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data_files.h"

namespace ornivel {

constexpr std::size_t kEntryHeaderSize = 6;
constexpr std::size_t kEntryBlockSize = 4096;

class TEntryReader {
 public:
  // Told of each data file opened: its number (from 1) and size, so that
  // progress can be shown per data file.
  using TDataFileOpened = std::function<void(int Number, std::int64_t Size)>;

  TEntryReader(std::string SourceDir, int Count, TStatusText Status = {},
               TDataFileOpened Opened = {});
  ~TEntryReader();
  TEntryReader(const TEntryReader&) = delete;
  TEntryReader& operator=(const TEntryReader&) = delete;

  // Skips what is left of the present entry and reads the next header,
  // leaving data files that hold no further header. False when every data
  // file has been read. EDataFileError when a data file cannot be opened;
  // a container that cannot be read raises its own error.
  bool NextEntry();
  // The content length of the entry NextEntry found.
  std::uint32_t EntryLength() const { return Length_; }
  // The next block of the entry's content (at most kEntryBlockSize bytes);
  // empty when the content is complete. EDataFileError when the content
  // runs past the last data file.
  std::string ReadBlock();
  // Opens, in turn, the data files not opened yet, as the whole set is
  // staged even when the entries wanted end early. True when not a byte
  // follows the entries read, in the present data file or in those.
  bool Finish();

 private:
  // Lets the present data file go and reads the next one.
  void OpenNext();
  void Close();

  std::string SourceDir_;
  int Count_;
  TStatusText Status_;
  TDataFileOpened Opened_;
  int Index_ = -1;
  std::string Data_;            // the present data file
  std::size_t At_ = 0;          // where reading goes on in it
  std::int64_t Left_ = 0;       // bytes not read yet in the present data file
  std::uint32_t Length_ = 0;
  std::uint32_t EntryLeft_ = 0;  // content bytes of the entry not read yet
};

}  // namespace ornivel
