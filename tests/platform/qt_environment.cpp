// The platform tests draw text, ask for fonts and drive widgets, which needs
// a Qt application with widgets; one is made for the whole test run.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class TQtEnvironment : public testing::Environment {
 public:
  void SetUp() override { Application = std::make_unique<QApplication>(Argc, Argv); }
  void TearDown() override { Application.reset(); }

 private:
  int Argc = 1;
  char Name[16] = "platform_tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> Application;
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
