/*
 * Points ORNIVEL_REGISTRY_DIR, XDG_DATA_HOME and XDG_CONFIG_HOME into the object's temporary
 * folder for its lifetime. It keeps each variable's prior value, or notes that it was unset, so
 * the destructor can put the environment back as it found it.
 */
#include "registry_env.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace ornivel::test {

namespace {

// Returns the value Name had before, or nothing if it was unset, and then overwrites it.
std::optional<std::string> Swap(const char* Name, const std::string& Value) {
  const char* Old = ::getenv(Name);
  std::optional<std::string> Result;
  if (Old) Result = Old;
  ::setenv(Name, Value.c_str(), 1);
  return Result;
}

void Restore(const char* Name, const std::optional<std::string>& Value) {
  if (Value) {
    ::setenv(Name, Value->c_str(), 1);
  } else {
    ::unsetenv(Name);
  }
}

}  // namespace

// Folder is declared before the saved values, so it already exists when these initializers build
// paths inside it.
TRegistryEnvironment::TRegistryEnvironment()
    : OldRegistry_(Swap("ORNIVEL_REGISTRY_DIR", Folder / "registry")),
      OldData_(Swap("XDG_DATA_HOME", Folder / "data")),
      OldConfig_(Swap("XDG_CONFIG_HOME", Folder / "config")) {
  std::filesystem::create_directories(Folder / "config");
  std::ofstream(Folder / "config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << Folder / "documents" << "\"\n";
}

TRegistryEnvironment::~TRegistryEnvironment() {
  Restore("ORNIVEL_REGISTRY_DIR", OldRegistry_);
  Restore("XDG_DATA_HOME", OldData_);
  Restore("XDG_CONFIG_HOME", OldConfig_);
}

}  // namespace ornivel::test
