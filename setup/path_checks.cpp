// Name and destination checks.
#include "path_checks.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace ornivel {

namespace {

namespace fs = std::filesystem;

// The path with links, "." and ".." resolved, as far as it exists.
fs::path Resolved(const std::string& Path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::path(Path), error);
  if (error) resolved = fs::path(Path).lexically_normal();
  return resolved;
}

}  // namespace

bool IsPlainFileName(const std::string& Name) {
  // A NUL would end the name where the system reads it.
  return !Name.empty() && Name != "." && Name != ".." &&
         Name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool LiesInside(const std::string& Path, const std::vector<std::string>& Roots) {
  if (Path.empty() || Path[0] != '/' || Path.find('\0') != std::string::npos) return false;
  const fs::path path = Resolved(Path);
  return std::any_of(Roots.begin(), Roots.end(), [&](const std::string& Root) {
    if (Root.empty() || Root[0] != '/') return false;
    fs::path root = Resolved(Root);
    // "/a/b/" and "/a/b" are one folder.
    if (root.filename().empty() && root.has_relative_path()) root = root.parent_path();
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
  });
}

std::string LinkOnTheWay(const std::string& Path, const std::string& Root) {
  std::string root = Root;
  while (!root.empty() && root.back() == '/') root.pop_back();
  if (!Path.starts_with(root + "/")) return "";
  for (std::size_t at = root.size() + 1; at <= Path.size();) {
    std::size_t slash = Path.find('/', at);
    if (slash == std::string::npos) slash = Path.size();
    const std::string way = Path.substr(0, slash);
    struct stat st {};
    if (::lstat(way.c_str(), &st) != 0) return "";
    if (S_ISLNK(st.st_mode)) return way;
    at = slash + 1;
  }
  return "";
}

}  // namespace ornivel
