// The user's data and configuration folders, and the Windows and System folders.
#include "system_folders.h"

#include <cstdlib>

namespace ornivel {

namespace {

// An unset variable gives the same empty string as an empty one, so FolderOr falls back in both
// cases.
std::string Env(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? std::string(value) : std::string();
}

std::string WithSlash(std::string Folder) {
  // A slash is added only when missing: "/home/u" becomes "/home/u/", and "/home/u/" is kept.
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

std::string FolderOr(const char* Name, const std::string& Fallback) {
  const std::string value = Env(Name);
  return value.empty() ? Fallback : WithSlash(value);
}

std::string HomeFolder() {
  const std::string home = Env("HOME");
  // An unset or empty HOME gives "/tmp/".
  return WithSlash(home.empty() ? "/tmp" : home);
}

}  // namespace

std::string DataHomeFolder() { return FolderOr("XDG_DATA_HOME", HomeFolder() + ".local/share/"); }

std::string ConfigHomeFolder() { return FolderOr("XDG_CONFIG_HOME", HomeFolder() + ".config/"); }

// For example, with HOME=/home/u and neither variable set, the result is
// "/home/u/.local/share/kip/windows/".
std::string WindowsFolder() { return FolderOr("ORNIVEL_WINDOWS_DIR", DataHomeFolder() + "kip/windows/"); }

std::string SystemFolder() { return FolderOr("ORNIVEL_SYSTEM_DIR", DataHomeFolder() + "kip/system/"); }

}  // namespace ornivel
