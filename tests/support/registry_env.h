// A private registry and data folder for one test: ORNIVEL_REGISTRY_DIR and
// XDG_DATA_HOME point into a fresh temporary folder until the end of the test.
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

  // Holds "registry/" (the hive files) and "data/" (XDG_DATA_HOME).
  TTempFolder Folder;

 private:
  std::optional<std::string> OldRegistry_, OldData_;
};

}  // namespace ornivel::test
