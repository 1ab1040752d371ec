// Naming, counting and staging the data files.
#include "data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "compressed_file.h"
#include "filestuf.h"
#include "new_file.h"
#include "private_temp.h"

namespace ornivel {

namespace {

// stat follows links, so a link to an existing entry, or a folder, counts as existing; only a
// failed stat counts as absent.
bool FileExists(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0;
}

}  // namespace

std::string CompressedDataFileName(const std::string& SourceDir, int N) {
  return SourceDir + "kzdata" + std::to_string(N) + ".kd2";
}

std::string PlainDataFileName(const std::string& SourceDir, int N) {
  return SourceDir + "kidata" + std::to_string(N) + ".kd2";
}

bool DataFileExists(const std::string& SourceDir, int N) {
  return FileExists(CompressedDataFileName(SourceDir, N)) ||
         FileExists(PlainDataFileName(SourceDir, N));
}

int CountDataFiles(const std::string& SourceDir) {
  int count = 0;
  while (DataFileExists(SourceDir, count + 1)) ++count;
  return count;
}

std::string StagingFileName() {
  const std::string& folder = PrivateTempFolder();
  // An empty folder name gives an empty staging name, which OpenNextDataFile treats as failure.
  return folder.empty() ? std::string() : folder + "kipwell.tmp";
}

bool ReadNextDataFile(const std::string& SourceDir, int& Index, int Count, const TStatusText& Status,
                      std::string& Bytes) {
  ++Index;
  // Index is zero-based and file numbers are one-based: Index -1 becomes 0 and reads data file 1.
  const int n = Index + 1;
  // Data files that were themselves placed in the temporary folder are removed once read, so they
  // are not left behind there.
  const bool fromTemp = SourceDir == PrivateTempFolder();
  const std::string compressed = CompressedDataFileName(SourceDir, n);
  const std::string plain = PlainDataFileName(SourceDir, n);
  // When both forms exist, the compressed one is read and the plain one is ignored.
  if (FileExists(compressed)) {
    if (Status)
      Status("Decompressing (" + std::to_string(n) + "/" + std::to_string(Count) + ") ...");
    Bytes = ReadCompressedFile(compressed);
    if (fromTemp) ::unlink(compressed.c_str());
  } else if (FileExists(plain) && std::filesystem::is_regular_file(plain)) {
    Bytes = ReadFileToString(plain);
    if (fromTemp) ::unlink(plain.c_str());
  } else {
    return false;
  }
  return true;
}

int OpenNextDataFile(const std::string& SourceDir, int& Index, int Count,
                     const TStatusText& Status) {
  const std::string staging = StagingFileName();
  // Index still advances, so the numbering of later calls moves on as it would after a read.
  if (staging.empty()) {
    ++Index;
    return -1;
  }
  // A staging file left from the data file before must never be read as
  // this one.
  ::unlink(staging.c_str());
  std::string bytes;
  // Index has already advanced when either step fails; errors raised by ReadCompressedFile pass
  // through to the caller.
  if (!ReadNextDataFile(SourceDir, Index, Count, Status, bytes) || !PlaceNewFile(staging, bytes)) return -1;
  // With O_NOFOLLOW, a link placed at the staging name makes open fail, and -1 is returned.
  return ::open(staging.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace ornivel
