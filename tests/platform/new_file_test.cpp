// New files put in place by name: what a writer killed midway leaves is
// taken away by the next file put in that folder, and nothing else is.
#include "new_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "filestuf.h"
#include "killed_child.h"
#include "temp_folder.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using test::TTempFolder;

std::set<std::string> HiddenFiles(const std::string& Folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder))
    if (entry.path().filename().string().starts_with(".")) names.insert(entry.path().filename().string());
  return names;
}

TEST(PlaceNewFile, TakesAwayWhatAKilledWriterLeftAndNothingElse) {
  TTempFolder folder;
  const std::string program = folder / "kipunin.exe";
  ASSERT_TRUE(test::RunKilledMidway([&](const std::function<void()>& Kill) {
    PlaceNewFile(program, std::string(100000, 'x'), 0755, [&](int) {
      Kill();
      return true;
    });
  }));
  const std::set<std::string> left = HiddenFiles(folder.Path());
  ASSERT_EQ(left.size(), 1u);
  // Names like a writer's own, but not left by one: they stay.
  const std::set<std::string> others = {".kipunin.exe.abc123", ".kipunin.exe", ".notes"};
  for (const std::string& name : others) ASSERT_TRUE(WriteStringToFile(folder / name, "mine"));
  // A writer still at work in another process, in the same folder.
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    const bool placed = PlaceNewFile(folder / "other", "being written", 0644, [&](int) {
      char c = 0;
      return ::write(toParent[1], "w", 1) == 1 && ::read(toChild[0], &c, 1) == 1;
    });
    ::_exit(placed ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(toParent[0], &c, 1), 1);
  const std::set<std::string> working = HiddenFiles(folder.Path());

  ASSERT_TRUE(PlaceNewFile(program, "whole"));
  EXPECT_EQ(ReadFileToString(program), "whole");
  std::set<std::string> expected = others;
  for (const std::string& name : working)
    if (!left.contains(name)) expected.insert(name);
  EXPECT_EQ(HiddenFiles(folder.Path()), expected) << "left: " << *left.begin();

  ASSERT_EQ(::write(toChild[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFileToString(folder / "other"), "being written");
  EXPECT_EQ(HiddenFiles(folder.Path()), others);
  for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

}  // namespace
}  // namespace ornivel
