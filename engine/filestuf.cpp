#include "filestuf.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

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

// A name beside Target holding Number: the hidden ".NAME.<Number>.tmp" of a
// save's temporary file, or the plain "NAME.<Number>.bak" of the old
// content's copy that an in-place write keeps while it runs.
std::string NameBeside(const std::string& Target, bool Hidden, unsigned Number) {
  const std::string folder = FolderOf(Target);
  // Shortened so that the added parts still fit the longest name allowed.
  const std::string base = Target.substr(folder.size()).substr(0, 200);
  return folder + (Hidden ? "." : "") + base + "." + std::to_string(Number) + (Hidden ? ".tmp" : ".bak");
}

// Numbers for the names beside a file; the names' number part has at most
// nine digits, as the stale-file sweep expects.
unsigned NameNumber() {
  std::random_device random;
  return random() % 1000000000u;
}

// Creates a new, hidden file beside Target for writing (and reading back);
// its name in TempName.
int CreateTempBeside(const std::string& Target, std::string& TempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    TempName = NameBeside(Target, true, NameNumber());
    // The usual creation mode, so the file ends up as CreateNewFile makes it.
    const int fd = ::open(TempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

// Whether a link found in Folder may be followed: as the kernel follows
// links on open, not another user's link in a folder that is both sticky
// and world-writable (such as /tmp), unless the folder is that user's.
bool MayFollowLink(const std::string& Folder, const struct stat& Link) {
  struct stat dir;
  return !(::stat(Folder.empty() ? "." : Folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
           (dir.st_mode & S_IWOTH) && Link.st_uid != ::geteuid() && Link.st_uid != dir.st_uid);
}

// The file a save to Path replaces: Path with every symbolic link on the
// way resolved, the folders' as well as the last part's, so that a link
// stays and its target gets the new bytes (the target need not exist yet).
// Every link is checked as it is met, with MayFollowLink, wherever it lies
// in the path or in another link, so that a link planted by another user
// in a shared folder cannot redirect the save, not even as a folder. False,
// with the reason, for such a link and for a loop of links.
bool SaveTarget(const std::string& Path, std::string& Target) {
  // The parts still to walk, the next one last.
  std::vector<std::string> parts;
  const auto pushParts = [&parts](const std::string& P) {
    std::vector<std::string> ahead;
    for (std::size_t at = 0; at <= P.size();) {
      const std::size_t slash = std::min(P.find('/', at), P.size());
      if (slash > at && P.compare(at, slash - at, ".") != 0) ahead.push_back(P.substr(at, slash - at));
      at = slash + 1;
    }
    parts.insert(parts.end(), ahead.rbegin(), ahead.rend());
  };
  // The folder walked so far, with its trailing "/", free of links.
  std::string folder = !Path.empty() && Path[0] == '/' ? "/" : "";
  pushParts(Path);
  bool beyondExisting = false;
  int hops = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.back());
    parts.pop_back();
    if (part == "..") {
      // Without links in the folder, its parent is its name's parent.
      const std::size_t cut = folder.size() < 2 ? std::string::npos : folder.rfind('/', folder.size() - 2);
      const std::size_t last = cut == std::string::npos ? 0 : cut + 1;
      if (folder.empty() || folder.compare(last, std::string::npos, "../") == 0)
        folder += "../";
      else if (folder != "/")
        folder.resize(last);
      continue;
    }
    const std::string walked = folder + part;
    struct stat st;
    if (!beyondExisting && ::lstat(walked.c_str(), &st) != 0) {
      beyondExisting = true;  // nothing below a missing part is a link
    } else if (!beyondExisting && S_ISLNK(st.st_mode)) {
      if (!MayFollowLink(folder, st))
        return SetLastWriteError("a symbolic link of another user in a shared folder: " + walked);
      if (++hops > 40) {
        errno = ELOOP;
        return SystemWriteError();
      }
      std::string link(std::size_t(st.st_size > 0 ? st.st_size : 4096), '\0');
      const ssize_t n = ::readlink(walked.c_str(), link.data(), link.size());
      if (n > 0) {
        link.resize(std::size_t(n));
        if (link[0] == '/') folder.assign(1, '/');
        pushParts(link);
        continue;
      }
    }
    if (parts.empty()) {
      Target = walked;
      return true;
    }
    folder = walked + "/";
  }
  // A path that ends in a folder: that folder, which no save can replace.
  Target = folder.empty() ? "." : folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  return true;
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

// Whether Number is a number NameNumber gives, as the names beside a file
// spell it: one to nine digits, without leading zeros.
bool IsNameNumber(const std::string& Number) {
  return !Number.empty() && Number.size() <= 9 && Number.find_first_not_of("0123456789") == std::string::npos &&
         (Number[0] != '0' || Number.size() == 1);
}

// Removes the temporary files that earlier saves to Target left when they
// were killed: the names CreateTempBeside makes for Target, owned by this
// user (another user's file of such a name is not this program's leftover,
// even where this user may delete it), last changed before this program
// started (a save running now in another program keeps its own).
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
        name.compare(name.size() - 4, 4, ".tmp") != 0 ||
        !IsNameNumber(name.substr(prefix.size(), name.size() - prefix.size() - 4)))
      continue;
    struct stat st;
    const std::string path = folder + name;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (st.st_mtim.tv_sec < ProgramStart.tv_sec ||
        (st.st_mtim.tv_sec == ProgramStart.tv_sec && st.st_mtim.tv_nsec < ProgramStart.tv_nsec))
      ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// Copies the first Size bytes of From into the empty file To, to the same
// places, a block at a time and passing over the holes of a sparse file, so
// that a file of any size costs one block of memory and its holes cost no
// reading. False, with errno set, on a failure or when From is shorter.
bool CopyBlocks(int From, int To, off_t Size) {
  std::vector<char> block(std::size_t(1) << 20);
  off_t at = 0;
  while (at < Size) {
    off_t data = ::lseek(From, at, SEEK_DATA);
    off_t hole = Size;
    if (data < 0 && errno == ENXIO) break;  // a hole to the end
    if (data < 0) {
      data = at;  // a file system that tells no holes: all of it is read
    } else {
      hole = ::lseek(From, data, SEEK_HOLE);
      if (hole < 0 || hole > Size) hole = Size;
    }
    if (data >= Size) break;
    if (::lseek(To, data, SEEK_SET) != data) return false;
    for (at = data; at < hole;) {
      const ssize_t n = ::pread(From, block.data(), std::size_t(std::min<off_t>(off_t(block.size()), hole - at)), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;  // cut short meanwhile
        return false;
      }
      if (!WriteAll(To, block.data(), std::size_t(n))) return false;
      at += n;
    }
  }
  return ::ftruncate(To, Size) == 0;
}

// Writes S over the file itself, so that every name of it (its hard links)
// sees the new bytes. First a complete, flushed copy of the old content is
// made under a hidden name and then given the plain name "NAME.<n>.bak"
// beside the file, which no sweep removes: a save killed while the file is
// rewritten leaves the old content there in full. The copy goes once the new
// content is flushed; after a failure the old content is put back from it,
// and the copy stays only when that fails too, its name in the reason.
bool WriteInPlace(const std::string& Target, const std::string& S) {
  TFileDescriptor file(::open(Target.c_str(), O_RDWR | O_CLOEXEC));
  struct stat st;
  if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0) return SystemWriteError();
  std::string copyName;
  TFileDescriptor copy(CreateTempBeside(Target, copyName));
  if (copy.Get() < 0) return SystemWriteError();
  // Readable by no one the file itself does not let read it.
  KeepAttributes(copy.Get(), st);
  if (!CopyBlocks(file.Get(), copy.Get(), st.st_size) || ::fsync(copy.Get()) != 0) {
    SystemWriteError();  // no complete copy: nothing is written
    ::unlink(copyName.c_str());
    return false;
  }
  // A second name first, so that no file of the plain name is replaced.
  std::string backup;
  bool named = false;
  for (int attempt = 0; attempt < 100 && !named; ++attempt) {
    backup = NameBeside(Target, false, NameNumber());
    named = ::link(copyName.c_str(), backup.c_str()) == 0;
    if (!named && errno != EEXIST) break;
  }
  if (!named) {
    SystemWriteError();
    ::unlink(copyName.c_str());
    return false;
  }
  ::unlink(copyName.c_str());
  SyncFolder(FolderOf(Target));
  const auto rewrite = [&](const char* Bytes, std::size_t Size) {
    return ::lseek(file.Get(), 0, SEEK_SET) == 0 && WriteAll(file.Get(), Bytes, Size) &&
           ::ftruncate(file.Get(), off_t(Size)) == 0 && ::fsync(file.Get()) == 0;
  };
  if (!rewrite(S.data(), S.size())) {
    SystemWriteError();
    // The old content fits where it was.
    if (::ftruncate(file.Get(), 0) == 0 && CopyBlocks(copy.Get(), file.Get(), st.st_size) &&
        ::fsync(file.Get()) == 0)
      ::unlink(backup.c_str());
    else
      WriteError += "; the old content is kept in " + backup;
    return false;
  }
  if (!file.Close()) {
    SystemWriteError();
    WriteError += "; the old content is kept in " + backup;  // the file's state is not known
    return false;
  }
  ::unlink(backup.c_str());
  SyncFolder(FolderOf(Target));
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
