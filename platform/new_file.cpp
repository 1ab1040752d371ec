// New files put in place by name, without following what stood there.
#include "new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <random>
#include <vector>

#include "filestuf.h"

namespace ornivel {

namespace {

// A new file is first ".NAME" + kMark + "<pid>-<six letters or digits>",
// held under an exclusive lock while it is written: a file of that form
// whose process has ended and whose lock nobody holds is a killed writer's.
constexpr const char* kMark = ".kipnew-";
constexpr std::size_t kRandomLength = 6;

std::string RandomPart() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string part;
  for (std::size_t i = 0; i < kRandomLength; ++i) part += kAlphabet[random() % (sizeof kAlphabet - 1)];
  return part;
}

// The writer's process of a leftover's name, or 0 when the name is not of
// the form.
pid_t WriterOf(const std::string& Name) {
  if (Name.size() < 2 || Name[0] != '.') return 0;
  const std::size_t mark = Name.rfind(kMark);
  if (mark == std::string::npos || mark < 2) return 0;
  const std::size_t digits = mark + std::char_traits<char>::length(kMark);
  const std::size_t dash = Name.find('-', digits);
  if (dash == std::string::npos || dash == digits || dash - digits > 9 || Name.size() - dash - 1 != kRandomLength)
    return 0;
  pid_t pid = 0;
  for (std::size_t i = digits; i < dash; ++i) {
    if (Name[i] < '0' || Name[i] > '9') return 0;
    pid = pid * 10 + (Name[i] - '0');
  }
  for (std::size_t i = dash + 1; i < Name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(Name[i]))) return 0;
  return pid;
}

bool HasEnded(pid_t Pid) { return ::kill(Pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void RemoveLeftoverNewFilesAt(int Folder) {
  const int listing = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t writer = WriterOf(name);
    if (writer <= 0 || writer == ::getpid() || !HasEnded(writer)) continue;
    const int fd = ::openat(Folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Only this user's own files, and only one no writer holds any more.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      left.push_back(name);
    ::close(fd);
  }
  ::closedir(dir);
  for (const std::string& name : left) ::unlinkat(Folder, name.c_str(), 0);
}

void RemoveLeftoverNewFiles(const std::string& Folder) {
  const int fd = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  RemoveLeftoverNewFilesAt(fd);
  ::close(fd);
}

bool PlaceNewFileAt(int Folder, const std::string& Name, const std::string& Bytes, mode_t Mode,
                    const std::function<bool(int Fd)>& Finish) {
  RemoveLeftoverNewFilesAt(Folder);
  // Shortened so that the added parts still fit the longest name allowed.
  std::string stem(1, '.');
  stem.append(Name, 0, 200).append(kMark).append(std::to_string(::getpid())).append(1, '-');
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = stem;
    temp += RandomPart();
    // Made exclusively: nothing planted at the name is opened.
    fd = ::openat(Folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool done = ::flock(fd, LOCK_EX) == 0 && ::fchmod(fd, Mode) == 0 && WriteAll(fd, Bytes.data(), Bytes.size()) &&
              (!Finish || Finish(fd)) && ::fsync(fd) == 0;
  done = ::close(fd) == 0 && done;
  if (done && ::renameat(Folder, temp.c_str(), Folder, Name.c_str()) == 0) return true;
  ::unlinkat(Folder, temp.c_str(), 0);
  return false;
}

bool PlaceNewFile(const std::string& Path, const std::string& Bytes, mode_t Mode,
                  const std::function<bool(int Fd)>& Finish) {
  const std::size_t slash = Path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : Path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool placed = PlaceNewFileAt(fd, Path.substr(slash + 1), Bytes, Mode, Finish);
  ::close(fd);
  return placed;
}

mode_t ModeOf(const std::string& Path, mode_t Default) {
  struct stat st {};
  return ::lstat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : Default;
}

}  // namespace ornivel
