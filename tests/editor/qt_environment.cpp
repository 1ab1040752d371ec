// The editor's tests make windows, which needs a Qt widget application, and
// the engine's program-wide registry and resource store and the preset
// gradients; all are made once for the whole run. Every test gets a registry
// and a data folder of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "gradient_presets.h"
#include "lookup_table.h"
#include "registry_env.h"

namespace {

class TEditorEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Application = std::make_unique<QApplication>(Argc, Argv);
    ornivel::StartEngine();
    ornivel::CreateGradientPresets();
  }
  void TearDown() override {
    ornivel::FreeGradientPresets();
    ornivel::StopEngine();
    Application.reset();
  }

 private:
  int Argc = 1;
  char Name[16] = "editor_tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> Application;
};

class TPrivateRegistry : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { Registry = std::make_unique<ornivel::test::TRegistryEnvironment>(); }
  void OnTestEnd(const testing::TestInfo&) override { Registry.reset(); }

 private:
  std::unique_ptr<ornivel::test::TRegistryEnvironment> Registry;
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TEditorEnvironment);

[[maybe_unused]] const bool RegistryListener =
    (testing::UnitTest::GetInstance()->listeners().Append(new TPrivateRegistry), true);

}  // namespace
