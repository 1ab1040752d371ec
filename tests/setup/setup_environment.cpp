// The setup tests drive widgets, which needs a Qt application, and keep the
// temporary folder and the registry in folders of the run's own, so that
// what the code leaves there can be seen and nothing leaks to the machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <cctype>
#include <filesystem>
#include <memory>

#include "setup_environment.h"

namespace ornivel::test {

namespace {

std::string RunFolder;

class TSetupEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    std::string path = (std::filesystem::temp_directory_path() / "ornivel-setup-XXXXXX").string();
    ASSERT_NE(::mkdtemp(path.data()), nullptr);
    RunFolder = path + "/";
    std::filesystem::create_directories(RunFolder + "tmp");
    std::filesystem::create_directories(RunFolder + "registry");
    std::filesystem::create_directories(RunFolder + "data");
    // Qt's runtime folder would otherwise be made in the temporary folder.
    std::filesystem::create_directories(RunFolder + "runtime");
    std::filesystem::permissions(RunFolder + "runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (RunFolder + "runtime").c_str(), 1);
    ::setenv("TMPDIR", (RunFolder + "tmp").c_str(), 1);
    ::setenv("ORNIVEL_REGISTRY_DIR", (RunFolder + "registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (RunFolder + "data").c_str(), 1);
    Application = std::make_unique<QApplication>(Argc, Argv);
  }
  void TearDown() override {
    Application.reset();
    std::error_code ignored;
    std::filesystem::remove_all(RunFolder, ignored);
  }

 private:
  int Argc = 1;
  char Name[16] = "setup_tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> Application;
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TSetupEnvironment);

}  // namespace

std::string RunTempDir() { return RunFolder + "tmp/"; }

std::string ParamName(const std::string& What) {
  std::string name = What;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace ornivel::test
