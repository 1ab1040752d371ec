// Deleting and moving whole registry key trees: the installer backs up a file
// extension's key before taking the extension over, the uninstaller puts the
// backup back.
#pragma once

#include <string>

#include "errors.h"
#include "registry_store.h"

namespace ornivel {

// A registry change that could not be stored.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// Deletes Key (from Reg's root key) with all its subkeys and values; a
// missing key is no error.
void DeleteKeyTree(TRegistry& Reg, const std::string& Key);

// When Source exists, it takes Dest's place with everything under it and is
// gone from where it was, in one change: Dest is replaced whole, never
// merged. ERegistryException when the change cannot be stored; both keys then
// stay as they were. Nothing happens when Source does not exist. Paths are
// relative to Reg's root key.
void MoveKeyTree(TRegistry& Reg, const std::string& Source, const std::string& Dest);

}  // namespace ornivel
