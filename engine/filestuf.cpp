#include "filestuf.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace ornivel {

namespace {

constexpr std::array<std::uint8_t, 256> MakeScrambleTable() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (b & (1 << bit)) reversed |= 0x80 >> bit;
    table[b] = static_cast<std::uint8_t>(reversed ^ 0xA5);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kScrambleTable = MakeScrambleTable();

// Closes the descriptor when it goes out of scope, unless released.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int Fd) : Fd_(Fd) {}
  ~TFileDescriptor() {
    if (Fd_ >= 0) ::close(Fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return Fd_; }
  // Closes now and tells whether the close succeeded.
  bool Close() {
    const int fd = Fd_;
    Fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int Fd_;
};

// The folder part of a path, with its trailing "/", or "" for a bare name.
std::string FolderOf(const std::string& Path) {
  const auto slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

// Creates a new, hidden file beside Target for writing; its name in TempName.
int CreateTempBeside(const std::string& Target, std::string& TempName) {
  const std::string folder = FolderOf(Target);
  // Shortened so that the added parts still fit the longest name allowed.
  const std::string base = Target.substr(folder.size()).substr(0, 200);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    TempName = folder + "." + base + "." + std::to_string(random() % 1000000000u) + ".tmp";
    // The usual creation mode, so the file ends up as CreateNewFile makes it.
    const int fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes the folder's entry of a renamed file; a failure here does not undo
// the rename, so it is not reported.
void SyncFolder(const std::string& Folder) {
  const int fd = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// "*" stands for any run of characters, "?" for one; everything else for
// itself. "*.*" is the usual way to ask for every name, dotted or not.
bool MatchesMask(const std::string& Pattern, const std::string& Name) {
  if (Pattern == "*.*") return true;
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string::npos, starN = 0;
  while (n < Name.size()) {
    if (p < Pattern.size() && (Pattern[p] == '?' || Pattern[p] == Name[n])) {
      ++p;
      ++n;
    } else if (p < Pattern.size() && Pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < Pattern.size() && Pattern[p] == '*') ++p;
  return p == Pattern.size();
}

struct TEntry {
  std::string Name;
  bool IsFolder = false;
  bool IsLink = false;
};

// The entries of Folder except those beginning with ".", in the order the
// file system returns them.
std::vector<TEntry> ListFolder(const std::string& Folder) {
  std::vector<TEntry> entries;
  DIR* dir = ::opendir(Folder.empty() ? "." : Folder.c_str());
  if (!dir) return entries;
  while (const dirent* d = ::readdir(dir)) {
    TEntry entry{d->d_name};
    if (entry.Name.empty() || entry.Name[0] == '.') continue;
    const std::string path = Folder + entry.Name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    entry.IsLink = S_ISLNK(st.st_mode);
    if (entry.IsLink && ::stat(path.c_str(), &st) != 0) st.st_mode = S_IFREG;
    entry.IsFolder = S_ISDIR(st.st_mode);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

}  // namespace

bool WriteAll(int Fd, const char* Data, std::size_t Size) {
  while (Size > 0) {
    const ssize_t n = ::write(Fd, Data, Size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    Data += n;
    Size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t ReadFull(int Fd, char* Data, std::size_t Size) {
  std::size_t done = 0;
  while (done < Size) {
    const ssize_t n = ::read(Fd, Data + done, Size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::string ReadFileToString(const std::string& FileName) {
  std::string result;
  TFileDescriptor file(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return result;
  // Grown once to the size the file has now, rather than doubled and
  // copied as it is read; it is still read to its end, however long.
  struct stat st;
  if (::fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) result.reserve(std::size_t(st.st_size));
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::string();
    }
    if (n == 0) return result;
    result.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

std::string ReadRegularFile(const std::string& FileName, std::uint64_t Limit) {
  // Not blocking: opening a pipe for reading would wait for its writer.
  TFileDescriptor file(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) return {};
  struct stat st;
  if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > Limit) return {};
  // The file may grow while it is read: never beyond the limit.
  std::string result;
  result.reserve(std::size_t(st.st_size));
  std::array<char, 64 * 1024> buffer;
  while (const std::size_t n = ReadFull(file.Get(), buffer.data(), buffer.size())) {
    result.append(buffer.data(), n);
    if (result.size() > Limit) return {};
  }
  return result;
}

namespace {

// Why the last write of this thread failed.
thread_local std::string WriteError;

// Keeps the system's reason for the failure that set errno; false.
bool SystemWriteError() {
  WriteError = std::strerror(errno);
  return false;
}

// The file a save to Path replaces: Path itself, or, when Path is a
// symbolic link, the file at the end of its chain of links (which need not
// exist yet), so that the link stays and its target gets the new bytes.
// A link is followed only where the kernel would follow it on open: not in
// a folder that is both sticky and world-writable (such as /tmp) unless the
// link is this user's or the folder owner's, so that a link planted there
// by another user cannot redirect the save. False, with the reason, for such
// a link and for a loop of links.
bool SaveTarget(const std::string& Path, std::string& Target) {
  Target = Path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(Target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    const std::string folder = FolderOf(Target);
    struct stat dir;
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        (dir.st_mode & S_IWOTH) && st.st_uid != ::geteuid() && st.st_uid != dir.st_uid)
      return SetLastWriteError("a symbolic link of another user in a shared folder: " + Target);
    std::string link(std::size_t(st.st_size > 0 ? st.st_size : 4096), '\0');
    const ssize_t n = ::readlink(Target.c_str(), link.data(), link.size());
    if (n <= 0) return true;
    link.resize(std::size_t(n));
    Target = link[0] == '/' ? link : folder + link;
  }
  errno = ELOOP;
  return SystemWriteError();
}

// Gives the new file what the user set on the one it replaces: permission
// bits, and owner and group where this process may set them.
void KeepAttributes(int Fd, const struct stat& Old) {
  if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0 && ::fchown(Fd, uid_t(-1), Old.st_gid) != 0) {
    // Neither: the file stays the saving user's.
  }
  ::fchmod(Fd, Old.st_mode & 07777);
}

// When this program started, near enough: set as it is loaded.
const timespec ProgramStart = [] {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

// Removes the temporary files that earlier saves to Target left when they
// were killed: the names CreateTempBeside makes for Target, last changed
// before this program started (a save running now in another program keeps
// its own).
void RemoveStaleTemps(const std::string& Target) {
  const std::string folder = FolderOf(Target);
  std::string prefix = ".";
  prefix.append(Target, folder.size(), 200);
  prefix += '.';
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (number.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat st;
    const std::string path = folder + name;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_mtim.tv_sec < ProgramStart.tv_sec ||
        (st.st_mtim.tv_sec == ProgramStart.tv_sec && st.st_mtim.tv_nsec < ProgramStart.tv_nsec))
      ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// Writes S over the file itself, so that every name of it (its hard links)
// sees the new bytes. A complete, flushed copy of the old content waits
// beside it until the new content is flushed; after a failure the old
// content is put back, and the copy stays only when that fails too.
bool WriteInPlace(const std::string& Target, const std::string& S) {
  errno = 0;
  TFileDescriptor file(::open(Target.c_str(), O_RDWR | O_CLOEXEC));
  struct stat st;
  if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0) return SystemWriteError();
  std::string old(std::size_t(st.st_size), '\0');
  if (ReadFull(file.Get(), old.data(), old.size()) != old.size()) {
    if (errno == 0) errno = EIO;
    return SystemWriteError();  // no complete copy: nothing is written
  }
  std::string copyName;
  TFileDescriptor copy(CreateTempBeside(Target, copyName));
  if (copy.Get() < 0) return SystemWriteError();
  if (!WriteAll(copy.Get(), old.data(), old.size()) || ::fsync(copy.Get()) != 0 || !copy.Close()) {
    SystemWriteError();
    ::unlink(copyName.c_str());
    return false;
  }
  SyncFolder(FolderOf(Target));
  auto writeFromStart = [&](const std::string& Bytes) {
    return ::lseek(file.Get(), 0, SEEK_SET) == 0 && WriteAll(file.Get(), Bytes.data(), Bytes.size()) &&
           ::ftruncate(file.Get(), off_t(Bytes.size())) == 0 && ::fsync(file.Get()) == 0;
  };
  if (!writeFromStart(S)) {
    SystemWriteError();
    // The old content fits where it was.
    if (writeFromStart(old)) ::unlink(copyName.c_str());
    return false;
  }
  if (!file.Close()) {
    SystemWriteError();
    return false;  // the copy stays: the file's state is not known
  }
  ::unlink(copyName.c_str());
  return true;
}

}  // namespace

const std::string& LastWriteError() { return WriteError; }

bool SetLastWriteError(std::string Reason) {
  WriteError = std::move(Reason);
  return false;
}

bool WriteStringToFile(const std::string& FileName, const std::string& S) {
  std::string target;
  if (!SaveTarget(FileName, target)) return false;
  RemoveStaleTemps(target);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // Root may write anything: a file without a write bit is refused as well.
  if (exists && ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
    return SetLastWriteError("file is read-only");
  if (exists && old.st_nlink > 1) return WriteInPlace(target, S);
  std::string tempName;
  TFileDescriptor file(CreateTempBeside(target, tempName));
  if (file.Get() < 0) return SystemWriteError();
  if (exists) KeepAttributes(file.Get(), old);
  const bool written = WriteAll(file.Get(), S.data(), S.size()) && ::fsync(file.Get()) == 0;
  if (!written || !file.Close() || ::rename(tempName.c_str(), target.c_str()) != 0) {
    SystemWriteError();
    ::unlink(tempName.c_str());
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

int CreateNewFile(const std::string& FileName) {
  ::unlink(FileName.c_str());
  // O_EXCL: the file made here is a new one, not one that appeared meanwhile.
  return ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

std::string ScrambleString(std::string S) {
  // In place: a string handed over is not copied. Through the table's bytes
  // and the string's, so that an unoptimised build (the tests', on documents
  // of a million objects) calls no accessor per byte.
  const std::uint8_t* table = kScrambleTable.data();
  char* bytes = S.data();
  for (std::size_t i = 0, n = S.size(); i < n; ++i)
    bytes[i] = static_cast<char>(table[static_cast<std::uint8_t>(bytes[i])]);
  return S;
}

std::string ReadScrambledFile(const std::string& FileName) {
  return ScrambleString(ReadFileToString(FileName));
}

bool WriteScrambledFile(const std::string& FileName, const std::string& S) {
  return WriteStringToFile(FileName, ScrambleString(S));
}

TFiles FindFiles(const std::string& Mask, int Attr, bool Recurse) {
  TFiles files;
  const std::string folder = FolderOf(Mask);
  const std::string pattern = Mask.substr(folder.size());
  const std::vector<TEntry> entries = ListFolder(folder);
  for (const TEntry& entry : entries) {
    if (!MatchesMask(pattern, entry.Name)) continue;
    const int attributes = entry.IsFolder ? faDirectory : faArchive;
    if ((attributes & Attr) == 0 && Attr != faAnyFile) continue;
    files.push_back(entry.IsFolder && Attr != faDirectory ? entry.Name + " (directory)"
                                                          : entry.Name);
  }
  if (Recurse) {
    for (const TEntry& entry : entries) {
      // A link may lead back up the tree; only real folders are descended into.
      if (!entry.IsFolder || entry.IsLink) continue;
      for (const std::string& found : FindFiles(folder + entry.Name + "/" + pattern, Attr, true))
        files.push_back(entry.Name + "/" + found);
    }
  }
  return files;
}

}  // namespace ornivel
