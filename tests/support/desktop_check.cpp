// The desktop entry check.
#include "desktop_check.h"

#include "filestuf.h"
#include "pdf_check.h"

namespace ornivel::test {

::testing::AssertionResult DesktopFileValidateAccepts(const std::string& Path) {
  const std::string content = ReadFileToString(Path);
  if (content.empty()) return ::testing::AssertionFailure() << "no file " << Path;
  // The validator also judges the file's name, so the copy keeps it.
  const TToolRun run =
      RunOnFile(content, Path.substr(Path.rfind('/') + 1), "desktop-file-validate {}");
  if (run.ExitCode != 0 || !run.Output.empty())
    return ::testing::AssertionFailure() << "desktop-file-validate (exit " << run.ExitCode
                                         << "):\n" << run.Output << "\n" << content;
  return ::testing::AssertionSuccess();
}

}  // namespace ornivel::test
