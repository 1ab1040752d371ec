// Opening an installation's folders once and working relative to them.
#include "opened_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace ornivel {

namespace {

// Beyond this many open folders all but the roots are closed and opened
// again, by name and without following links, when next wanted.
constexpr std::size_t kMostOpen = 256;

// Trailing slashes are stripped but a lone "/" is kept, so "/opt/app//" becomes "/opt/app" and "/"
// stays "/"; Roots_ and the keys of Open_ are stored in this form so that lookups match.
std::string WithoutSlash(std::string Folder) {
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  return Folder;
}

}  // namespace

TOpenedFolders::TOpenedFolders(std::vector<std::string> Roots) {
  // Empty and relative roots are dropped without notice; only absolute paths become roots.
  for (std::string& root : Roots)
    if (!root.empty() && root[0] == '/') Roots_.push_back(WithoutSlash(std::move(root)));
}

TOpenedFolders::~TOpenedFolders() {
  // Every cached descriptor is closed here, the roots' included.
  for (const auto& [folder, fd] : Open_) ::close(fd);
}

std::string TOpenedFolders::ParentOf(const std::string& Path) {
  const std::string path = WithoutSlash(Path);
  const std::size_t slash = path.rfind('/');
  // For example, "/a/b/c" gives "/a/b" and "/a" gives "/". A path without a slash gives an empty
  // string, which no root matches, so Folder then fails with EINVAL.
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string TOpenedFolders::NameOf(const std::string& Path) {
  const std::string path = WithoutSlash(Path);
  // When there is no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name.
  return path.substr(path.rfind('/') + 1);
}

const std::string* TOpenedFolders::RootOf(const std::string& Path) const {
  const std::string* found = nullptr;
  for (const std::string& root : Roots_)
    if ((Path == root || Path.starts_with(root + "/")) && (!found || root.size() > found->size())) found = &root;
  return found;
}

int TOpenedFolders::Folder(const std::string& Folder, bool Create) {
  // This is cleared on every call, the recursive ones too, so only the failing step sets it.
  LinkMet_.clear();
  const std::string folder = WithoutSlash(Folder);
  if (const auto open = Open_.find(folder); open != Open_.end()) return open->second;
  const std::string* root = RootOf(folder);
  if (!root) {
    errno = EINVAL;
    return -1;
  }
  // Every cached entry that is not itself a root is closed. This happens before the recursion
  // below, so the parent descriptor obtained afterwards is never one closed here.
  if (Open_.size() >= kMostOpen)
    for (auto it = Open_.begin(); it != Open_.end();) {
      if (RootOf(it->first) && *RootOf(it->first) == it->first) {
        ++it;
      } else {
        ::close(it->second);
        it = Open_.erase(it);
      }
    }
  int fd = -1;
  if (folder == *root) {
    // The installation's own folders are the system's or the user's choice:
    // their path is taken as it stands.
    if (Create) {
      std::error_code ignored;
      // Errors are ignored; the open that follows reports the failure.
      std::filesystem::create_directories(folder, ignored);
    }
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else {
    // The recursion climbs to the root and opens each missing ancestor by name, caching each one.
    const int parent = this->Folder(ParentOf(folder), Create);
    if (parent < 0) return -1;
    const std::string name = NameOf(folder);
    // O_NOFOLLOW makes openat fail on a link instead of entering it.
    const auto open = [&] { return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); };
    fd = open();
    // EEXIST means the folder appeared meanwhile, so the open is tried again. If a link stands
    // there, that second open still fails.
    if (fd < 0 && errno == ENOENT && Create && (::mkdirat(parent, name.c_str(), 0755) == 0 || errno == EEXIST))
      fd = open();
    if (fd < 0) {
      // fstatat may overwrite errno, so the caller still sees the error from the open or the
      // mkdir.
      const int error = errno;
      struct stat st {};
      if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) LinkMet_ = folder;
      errno = error;
    }
  }
  // Only successes are cached; a failed folder is tried again on the next call.
  if (fd >= 0) Open_[folder] = fd;
  return fd;
}

int TOpenedFolders::CreateFresh(const std::string& Path, mode_t Mode) {
  const int folder = FolderOf(Path);
  if (folder < 0) return -1;
  const std::string name = NameOf(Path);
  ::unlinkat(folder, name.c_str(), 0);
  return ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
}

bool TOpenedFolders::Remove(const std::string& Path) {
  const int folder = FolderOf(Path);
  // Flags 0 make unlinkat refuse a folder.
  return folder >= 0 && ::unlinkat(folder, NameOf(Path).c_str(), 0) == 0;
}

bool TOpenedFolders::RemoveFolder(const std::string& Folder) {
  const std::string folder = WithoutSlash(Folder);
  // The cached descriptor is closed before removal, so it cannot be handed out again for a removed
  // folder.
  if (const auto open = Open_.find(folder); open != Open_.end()) {
    ::close(open->second);
    Open_.erase(open);
  }
  const std::string* root = RootOf(folder);
  if (!root) return false;
  if (folder == *root) return ::rmdir(folder.c_str()) == 0;
  const int parent = this->Folder(ParentOf(folder));
  // The removal is made relative to the parent opened without links, so a link at the name is not
  // removed as a folder.
  return parent >= 0 && ::unlinkat(parent, NameOf(folder).c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace ornivel
