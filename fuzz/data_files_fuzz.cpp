// Fuzzing the installer's data files and the entry stream they carry: the
// first byte gives the number of data files (1 to 4, its low two bits) and
// whether they are compressed containers ("kzdata") or plain ("kidata");
// each data file but the last follows as its length in three big-endian
// bytes and its bytes, the last takes the rest. Every entry is then read
// block by block, as the installer copies them.
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "data_files.h"
#include "entry_reader.h"
#include "fuzz_entry.h"
#include "fuzz_folder.h"

ORNIVEL_FUZZ_ENTRY(data_files) {
  using namespace ornivel;
  static const fuzz::TFuzzFolder Folder("ornivel-fuzz-data");
  if (Size == 0) return;
  const int Count = (Data[0] & 3) + 1;
  const bool Compressed = Data[0] & 4;
  std::string_view Rest(reinterpret_cast<const char*>(Data + 1), Size - 1);
  for (int n = 1; n <= Count; ++n) {
    std::size_t Length = Rest.size();
    if (n < Count) {
      if (Rest.size() < 3) return;
      Length = std::min(Rest.size() - 3, std::size_t(std::uint8_t(Rest[0])) << 16 |
                                             std::size_t(std::uint8_t(Rest[1])) << 8 | std::uint8_t(Rest[2]));
      Rest.remove_prefix(3);
    }
    const std::string Name =
        Compressed ? CompressedDataFileName(Folder.Path, n) : PlainDataFileName(Folder.Path, n);
    if (!fuzz::PutFile(Name, Rest.substr(0, Length))) return;
    Rest.remove_prefix(Length);
  }
  try {
    TEntryReader Reader(Folder.Path, Count);
    while (Reader.NextEntry()) {
      std::size_t Read = 0;
      for (std::string Block = Reader.ReadBlock(); !Block.empty(); Block = Reader.ReadBlock()) Read += Block.size();
      if (Read != Reader.EntryLength()) __builtin_trap();  // an entry whose content the reader cut short
    }
    Reader.Finish();
  } catch (const std::exception&) {
  }
  for (int n = 1; n <= Count; ++n) {
    ::unlink(CompressedDataFileName(Folder.Path, n).c_str());
    ::unlink(PlainDataFileName(Folder.Path, n).c_str());
  }
}
