// Registry key trees.
#include "reg_util.h"

namespace ornivel {

namespace {

std::string FromRoot(const std::string& Key) { return Key.starts_with("\\") ? Key : "\\" + Key; }

}  // namespace

void DeleteKeyTree(TRegistry& Reg, const std::string& Key) { Reg.DeleteKey(FromRoot(Key)); }

void MoveKeyTree(TRegistry& Reg, const std::string& Source, const std::string& Dest) {
  if (!Reg.KeyExists(FromRoot(Source))) return;
  if (Reg.MoveKey(FromRoot(Source), FromRoot(Dest))) return;
  // Gone meanwhile: then there is nothing to move.
  if (!Reg.KeyExists(FromRoot(Source))) return;
  throw ERegistryException("Could not move registry key " + Source + " to " + Dest);
}

}  // namespace ornivel
