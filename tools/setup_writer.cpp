// Writing pair files, configurations and data files.
#include "setup_writer.h"

#include "compressed_file.h"
#include "data_files.h"
#include "entry_reader.h"
#include "errors.h"
#include "zlib2.h"

namespace ornivel::setup_writer {

namespace {

// Keeps the Count low bytes of Value, most significant first. 0x012345 with Count 3 gives 01 23
// 45, and with Count 4 gives 00 01 23 45. Higher bytes are dropped, so callers check the range
// first.
std::string BigEndian(std::uint32_t Value, int Count) {
  std::string bytes;
  for (int i = Count - 1; i >= 0; --i) bytes += static_cast<char>(Value >> (8 * i));
  return bytes;
}

}  // namespace

std::string PairFileBytes(const TPVPList& Pairs) {
  std::string bytes;
  for (const TPVP& pair : Pairs) bytes += PrefixedString(pair.Name) + PrefixedString(pair.Value);
  return bytes;
}

// Worked case: Key 5 and plain bytes 1, 2 give 6 (key becomes 11), then 13 (key becomes 24), so
// the output is 6, 13. All sums wrap modulo 256.
std::string Scramble(const std::string& Plain, std::uint8_t Key) {
  std::string output(Plain.size(), '\0');
  for (std::size_t i = 0; i < Plain.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(Plain[i]) + Key);
    output[i] = static_cast<char>(c);
    Key = static_cast<std::uint8_t>(Key + c);
  }
  return output;
}

std::string ConfigurationBytes(const TPVPList& Pairs) { return Scramble(PairFileBytes(Pairs)); }

// Both container forms record the uncompressed size before the compressed stream: four bytes after
// kContainerMark, or three bytes with no mark.
std::string ContainerBytes(const std::string& Content, TDataForm Form) {
  // CompressString gives nothing for nothing; a container always holds a
  // stream, so an empty content gets the stream of no data.
  static const std::string emptyStream("\x78\xDA\x03\x00\x00\x00\x00\x01", 8);
  const std::string stream = Content.empty() ? emptyStream : CompressString(Content);
  switch (Form) {
    case TDataForm::Plain:
      return Content;
    case TDataForm::Container:
      if (Content.size() > 0xFFFFFFFFu) throw ERangeError();
      return kContainerMark + BigEndian(std::uint32_t(Content.size()), 4) + stream;
    case TDataForm::LegacyContainer:
      if (Content.size() > 0xFFFFFF) throw ERangeError();
      return BigEndian(std::uint32_t(Content.size()), 3) + stream;
  }
  return Content;
}

// Worked case: "abc" gives 00 00 00 03 00 00 'a' 'b' 'c', a six-byte header then the content.
std::string EntryBytes(const std::string& Content) {
  if (Content.size() > 0xFFFFFFFFu) throw ERangeError();
  return BigEndian(std::uint32_t(Content.size()), 4) + std::string(2, '\0') + Content;
}

// Entries are laid end to end and may continue across files. Empty Contents give one empty file. A
// file with fewer than kEntryHeaderSize bytes free is closed before the next entry starts.
std::vector<std::string> SplitEntries(const std::vector<std::string>& Contents,
                                      std::size_t SplitSize) {
  if (SplitSize < kEntryHeaderSize) throw ERangeError();
  std::vector<std::string> files(1);
  for (const std::string& content : Contents) {
    if (SplitSize - files.back().size() < kEntryHeaderSize) files.emplace_back();
    const std::string entry = EntryBytes(content);
    for (std::size_t done = 0; done < entry.size();) {
      // A new file is opened only when the current one is full and bytes remain, so no empty
      // trailing file comes from this loop.
      if (files.back().size() == SplitSize) files.emplace_back();
      const std::size_t part = std::min(entry.size() - done, SplitSize - files.back().size());
      files.back().append(entry, done, part);
      done += part;
    }
  }
  return files;
}

// Numbering starts at 1. Each data file goes through ContainerBytes on its own, so in the
// container forms every file is compressed separately, and SplitSize limits the bytes before
// compression.
void WriteDataFiles(const std::string& Folder, const std::vector<std::string>& Files,
                    TDataForm Form) {
  for (std::size_t i = 0; i < Files.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    WriteByteArrayFile(Form == TDataForm::Plain ? PlainDataFileName(Folder, n)
                                                : CompressedDataFileName(Folder, n),
                       ContainerBytes(Files[i], Form));
  }
}

}  // namespace ornivel::setup_writer
