// Reading and writing pair files.
#include "pair_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "filestuf.h"

namespace ornivel {

namespace {

constexpr std::size_t kBlock = 4096;

// Big-endian 24 bits: for example, the bytes 00 01 02 give 258.
std::uint32_t LengthOf(const char* Bytes) {
  const auto b = [Bytes](int i) { return std::uint32_t(static_cast<unsigned char>(Bytes[i])); };
  return (b(0) << 16) | (b(1) << 8) | b(2);
}

// Reads pairs with ReadString until it throws EFilestufError.
template <typename TReadString>
TPVPList ReadPairs(TReadString ReadString) {
  TPVPList list;
  try {
    for (;;) {
      TPVP pair;
      // A pair is added only after both strings are read, so a throw while reading the value drops
      // the lone name. Exceptions other than EFilestufError pass through.
      pair.Name = ReadString();
      pair.Value = ReadString();
      list.push_back(std::move(pair));
    }
  } catch (const EFilestufError&) {
  }
  return list;
}

}  // namespace

bool HasBytesLeft(int Handle, std::int64_t N) {
  // The size is measured by seeking to the end and back. A handle that cannot seek gives false.
  const off_t position = ::lseek(Handle, 0, SEEK_CUR);
  if (position < 0) return false;
  const off_t size = ::lseek(Handle, 0, SEEK_END);
  ::lseek(Handle, position, SEEK_SET);
  return size >= 0 && size - position >= N;
}

std::string PrefixedString(const std::string& S) {
  // For example, "abc" becomes 00 03 bytes preceded by 00, that is 00 00 03 'a' 'b' 'c'. An empty
  // string still costs three bytes.
  if (S.size() > kMaxPrefixedString) throw ERangeError();
  std::string result;
  result.reserve(3 + S.size());
  result += static_cast<char>(S.size() >> 16);
  result += static_cast<char>(S.size() >> 8);
  result += static_cast<char>(S.size());
  result += S;
  return result;
}

void WritePrefixedString(int Handle, const std::string& S) {
  const std::string bytes = PrefixedString(S);
  // The prefix and the text go out in 4096-byte blocks, and any block that WriteAll does not fully
  // take throws.
  for (std::size_t done = 0; done < bytes.size(); done += kBlock)
    if (!WriteAll(Handle, bytes.data() + done, std::min(kBlock, bytes.size() - done)))
      throw EInOutError("Could not write to handle " + std::to_string(Handle));
}

std::string ReadPrefixedString(int Handle) {
  const std::string handle = std::to_string(Handle);
  char length[3];
  if (!HasBytesLeft(Handle, 3) || ReadFull(Handle, length, 3) != 3)
    throw EFilestufError("No string on handle " + handle);
  const std::uint32_t size = LengthOf(length);
  // The length is checked against the file before the string is allocated, so damaged length bytes
  // cannot cause a large allocation.
  if (!HasBytesLeft(Handle, size))
    throw EFilestufError("Not enough space for string on handle " + handle);
  std::string result(size, '\0');
  for (std::size_t done = 0; done < size; done += kBlock) {
    const std::size_t block = std::min<std::size_t>(kBlock, size - done);
    // The file may have shrunk since it was measured.
    if (ReadFull(Handle, result.data() + done, block) != block)
      throw EFilestufError("Not enough space for string on handle " + handle);
  }
  return result;
}

void WritePair(int Handle, const TPVP& Pair) {
  WritePrefixedString(Handle, Pair.Name);
  WritePrefixedString(Handle, Pair.Value);
}

TPVPList ReadPairList(int Handle) {
  return ReadPairs([Handle] { return ReadPrefixedString(Handle); });
}

bool FillsPairFile(const TPVPList& List, std::size_t Size) {
  std::size_t used = 0;
  // Each pair costs its six length bytes plus its two strings: a name "a" with the value "bc"
  // takes 9 bytes.
  for (const TPVP& pair : List) used += 6 + pair.Name.size() + pair.Value.size();
  return used == Size;
}

TPVPList ReadPairList(const std::string& Bytes) {
  std::size_t position = 0;
  return ReadPairs([&] {
    // Position never passes Bytes.size(), because of the checks before each advance, so these
    // unsigned subtractions cannot wrap.
    if (Bytes.size() - position < 3) throw EFilestufError("No string");
    const std::uint32_t size = LengthOf(Bytes.data() + position);
    position += 3;
    if (Bytes.size() - position < size) throw EFilestufError("Not enough space for string");
    std::string result = Bytes.substr(position, size);
    position += size;
    return result;
  });
}

std::string FindPairValue(const std::string& Name, const TPVPList& List) {
  const auto it = std::find_if(List.begin(), List.end(),
                               [&](const TPVP& pair) { return pair.Name == Name; });
  return it == List.end() ? std::string() : it->Value;
}

int OpenDataFile(const std::string& FileName, int Mode) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR, O_RDWR};
  // A Mode with both access bits set (3) is treated as read-write.
  const int access = kAccess[Mode & 3];
  // Only fmOpenWrite sets bit 0: fmOpenReadWrite (0x02) never creates a file. A file created here
  // is opened read-write whatever the access asked, with 0666 narrowed by the umask.
  if (Mode & 1) {
    // O_EXCL: created here only when it is really missing; otherwise the
    // existing file is opened below, never shortened.
    const int created = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created >= 0) return created;
  }
  return ::open(FileName.c_str(), access | O_CLOEXEC);
}

}  // namespace ornivel
