// The editor's tests make windows, which needs a Qt widget application, and
// the engine's program-wide registry and resource store and the preset
// gradients; all are made once for the whole run. Every test gets a registry
// and a data folder of its own, and leaves the program-wide settings as it
// found them, so that no case depends on which cases ran before it.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "gradient_presets.h"
#include "lookup_table.h"
#include "plugin_trial.h"
#include "registry_env.h"
#include "saved_settings.h"

namespace {

class TEditorEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Application = std::make_unique<QApplication>(Argc, Argv);
    ornivel::StartEngine();
    ornivel::CreateGradientPresets();
    // This program has no trial mode of its own; the editor's exports what
    // the test plug-ins link against, as this one does.
    ornivel::SetPluginTrialProgram(std::string(ORNIVEL_BINARY_DIR) + "/editor/ornivel");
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

class TPrivateSurroundings : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    Settings = std::make_unique<ornivel::test::TSavedSettings>();
    Registry = std::make_unique<ornivel::test::TRegistryEnvironment>();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    Registry.reset();
    Settings.reset();
  }

 private:
  std::unique_ptr<ornivel::test::TSavedSettings> Settings;
  std::unique_ptr<ornivel::test::TRegistryEnvironment> Registry;
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TEditorEnvironment);

[[maybe_unused]] const bool RegistryListener =
    (testing::UnitTest::GetInstance()->listeners().Append(new TPrivateSurroundings), true);

}  // namespace
