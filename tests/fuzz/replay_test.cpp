// Every input that fuzzing once found failing is kept as a file under
// fuzz/regressions/<entry>/ and replayed here through the entry itself; the
// test fails by crashing or by a sanitizer report, as the fuzzer did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_entry.h"

namespace ornivel::fuzz {

std::map<std::string, TFuzzEntry>& FuzzEntries() {
  static std::map<std::string, TFuzzEntry> Entries;
  return Entries;
}

namespace {

TEST(FuzzRegressions, EveryKeptInputRunsCleanThroughItsEntry) {
  const std::filesystem::path Root = std::filesystem::path(ORNIVEL_SOURCE_DIR) / "fuzz" / "regressions";
  ASSERT_FALSE(FuzzEntries().empty());
  int Replayed = 0;
  for (const auto& Folder : std::filesystem::directory_iterator(Root)) {
    const std::string Name = Folder.path().filename().string();
    const auto Entry = FuzzEntries().find(Name);
    ASSERT_NE(Entry, FuzzEntries().end()) << "no fuzzing entry for " << Folder.path();
    for (const auto& File : std::filesystem::directory_iterator(Folder.path())) {
      std::ifstream In(File.path(), std::ios::binary);
      const std::string Input((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(File.path().string());
      Entry->second(reinterpret_cast<const std::uint8_t*>(Input.data()), Input.size());
      ++Replayed;
    }
  }
  EXPECT_GT(Replayed, 0);
}

}  // namespace
}  // namespace ornivel::fuzz
