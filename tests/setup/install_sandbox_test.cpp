// The installation sandbox itself: what its residue listing leaves out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "filestuf.h"
#include "install_sandbox.h"

namespace ornivel::test {
namespace {

// Where a library run inside the sandbox puts its user cache: below
// $XDG_CACHE_HOME, or below $HOME/.cache without it.
std::string UserCacheFolder() {
  const char* Cache = ::getenv("XDG_CACHE_HOME");
  if (Cache && *Cache) return Cache;
  return std::string(::getenv("HOME")) + "/.cache";
}

TEST(InstallSandbox, AUserCacheWrittenMeanwhileIsNoResidue) {
  TInstallSandbox Sandbox;
  const auto Before = Sandbox.Files();
  const std::string Folder = UserCacheFolder() + "/fontconfig";
  std::filesystem::create_directories(Folder);
  ASSERT_TRUE(WriteStringToFile(Folder + "/cache-1", "fonts"));
  EXPECT_EQ(Sandbox.Files(), Before);
}

}  // namespace
}  // namespace ornivel::test
