// The platform tests draw text and ask for fonts, which needs a Qt GUI
// application; one is made for the whole test run.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace {

class TQtEnvironment : public testing::Environment {
 public:
  void SetUp() override { Application = std::make_unique<QGuiApplication>(Argc, Argv); }
  void TearDown() override { Application.reset(); }

 private:
  int Argc = 1;
  char Name[16] = "platform_tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QGuiApplication> Application;
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
