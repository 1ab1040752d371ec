// A private registry, data folder and documents folder for one test:
// ORNIVEL_REGISTRY_DIR, XDG_DATA_HOME and XDG_CONFIG_HOME (whose
// user-dirs.dirs names the documents folder) point into a fresh temporary
// folder until the end of the test.
#pragma once

#include <optional>
#include <string>

#include "temp_folder.h"

namespace ornivel::test {

class TRegistryEnvironment {
 public:
  TRegistryEnvironment();
  ~TRegistryEnvironment();
  TRegistryEnvironment(const TRegistryEnvironment&) = delete;
  TRegistryEnvironment& operator=(const TRegistryEnvironment&) = delete;

  // Holds "registry/" (the hive files), "data/" (XDG_DATA_HOME), "config/"
  // (XDG_CONFIG_HOME) and "documents/" (the user's documents folder).
  TTempFolder Folder;

 private:
  std::optional<std::string> OldRegistry_, OldData_, OldConfig_;
};

}  // namespace ornivel::test
