// The programs' private temporary folder, and the removal of those left by
// programs that were killed.
#include "private_temp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "private_folder.h"

namespace ornivel {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "Ornivel";
// Held locked by the living program whose folder it lies in.
constexpr const char* kInUse = "in-use.lock";

struct TPrivateTemp {
  std::string Path = MakePrivateFolder(kPrefix);
  int Lock = -1;
  TPrivateTemp() {
    // Used only as the folder made here: ours, a folder itself (not a link)
    // and closed to everyone else.
    struct stat st {};
    if (!Path.empty() && (::lstat(Path.substr(0, Path.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
                          (st.st_mode & 0777) != 0700))
      Path.clear();
    if (Path.empty()) return;
    // Locked under another name first, so that nobody finds it unlocked.
    const std::string fresh = Path + kInUse + ".new";
    Lock = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Lock >= 0 && (::flock(Lock, LOCK_EX) != 0 || ::rename(fresh.c_str(), (Path + kInUse).c_str()) != 0)) {
      ::close(Lock);
      Lock = -1;
      ::unlink(fresh.c_str());
    }
  }
  ~TPrivateTemp() {
    if (Path.empty()) return;
    std::error_code ignored;
    fs::remove_all(Path, ignored);
    if (Lock >= 0) ::close(Lock);
  }
};

}  // namespace

const std::string& PrivateTempFolder() {
  static const TPrivateTemp folder;
  return folder.Path;
}

void RemoveStalePrivateFolders() {
  const std::string own = PrivateTempFolder();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(TemporaryFolder(), error)) {
    const std::string name = entry.path().filename().string();
    const std::string folder = entry.path().string() + "/";
    if (name.size() != std::string(kPrefix).size() + 6 || !name.starts_with(kPrefix) || folder == own) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    const int lock = ::open((folder + kInUse).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) continue;
    // Free: its program has ended without removing it.
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) fs::remove_all(entry.path(), error);
    ::close(lock);
  }
}

}  // namespace ornivel
