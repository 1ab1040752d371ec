// The installer and the uninstaller killed at each change they store in the
// registry or make to the desktop's data (MIME database, icons, entries,
// default applications): the next run finishes the job, leaving the whole
// sandbox as a run never cut short leaves it, and the machine comes back
// exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "build_thread.h"
#include "desktop_records.h"
#include "filestuf.h"
#include "install_config.h"
#include "install_fixture.h"
#include "registry_store.h"
#include "shortcut.h"
#include "unbuild_thread.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Thrown where the run is killed; nothing of the job catches it.
struct TKilled {};

// Counts the changes; the one numbered At ends the run, as a kill right
// after it would (0: none does).
class TKillAt {
 public:
  explicit TKillAt(int At) : At_(At) {
    const auto count = [this] {
      if (++Changes == At_) throw TKilled();
    };
    SetRegistryStoredHook(count);
    SetDesktopChangeHook(count);
  }
  ~TKillAt() {
    SetRegistryStoredHook({});
    SetDesktopChangeHook({});
  }
  TKillAt(const TKillAt&) = delete;
  TKillAt& operator=(const TKillAt&) = delete;

  int Changes = 0;

 private:
  int At_;
};

// What differs between two snapshots' entries: "-" and the entry for one
// only Was holds (or holds otherwise), "+" for one only Is holds.
std::string Difference(const std::map<std::string, std::string>& Was, const std::map<std::string, std::string>& Is) {
  std::string difference;
  for (const auto& [name, value] : Was)
    if (!Is.contains(name) || Is.at(name) != value) difference += "- " + name + ": " + value + "\n";
  for (const auto& [name, value] : Is)
    if (!Was.contains(name) || Was.at(name) != value) difference += "+ " + name + ": " + value + "\n";
  return difference;
}

// A job killed at each of its changes in turn and run again, on the
// seeded machine after the steps Before; the steps After then remove what
// is left. A step is "+" (install) or "-" (uninstall) and the folder, 1 or 2.
// The desktop is seeded too (another program's default, type and icon),
// unless it is Bare.
struct TKillScenario {
  const char* Name;
  std::vector<std::string> Before;
  std::string Job;
  std::vector<std::string> After;
  bool Bare = false;
};

const TKillScenario kScenarios[] = {
    {"KipsetupOfAFirstInstallation", {}, "+1", {"-1"}},
    {"KipsetupOfARepairBesideALaterOne", {"+1", "+2"}, "+1", {"-2", "-1"}},
    {"KipuninOfASingleInstallation", {"+1"}, "-1", {}},
    {"KipuninOnABareDesktop", {"+1"}, "-1", {}, true},
    {"KipuninOfTheFirstOfTwo", {"+1", "+2"}, "-1", {"-2"}},
    {"KipuninOfTheLaterOfTwo", {"+1", "+2"}, "-2", {"-1"}},
};
// Each job's changes are shared among this many cases, every third change
// each, so that no case runs long.
constexpr int kParts = 3;

class Kills : public testing::TestWithParam<std::tuple<int, int>> {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;
  TTempFolder Saved;

  // The steps run in this thread, so that the kill ends them where it is
  // thrown.
  void Run(const std::string& Step) {
    const std::string folder = Step[1] == '1' ? Sandbox.Install() : Sandbox.Root / "second/";
    if (Step[0] == '+') {
      TBuildThread thread(Sandbox.Source(), folder);
      thread.FillInfo();
      thread.PerformInstall();
      ASSERT_TRUE(thread.Success) << Step << ": " << Boxes.Texts();
    } else {
      TUnbuildThread thread(folder, folder);
      thread.FillInfo();
      thread.PerformUninstall();
      ASSERT_TRUE(thread.Success) << Step << ": " << Boxes.Texts();
    }
  }

  // Everything of the sandbox: its files (but the self-registering
  // library's log, which each registration adds to) and the keys of its
  // registry, each with its values.
  std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>> Snapshot() const {
    auto files = Sandbox.Files();
    files.erase("self_register.log");
    std::map<std::string, std::string> keys;
    for (const TRootKey root : {TRootKey::CurrentUser, TRootKey::LocalMachine, TRootKey::ClassesRoot}) {
      std::string* values = nullptr;
      for (const std::string& line : SplitLines(ReadFileToString(HivePath(root)) + "\n")) {
        if (line.starts_with("["))
          values = &keys[line];
        else if (values && !line.empty())
          *values += line + "\n";
      }
    }
    return {files, keys};
  }
  void Save() const {
    fs::remove_all(Saved / "root");
    fs::copy(Sandbox.Root.Path(), Saved / "root", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  void Restore() const {
    for (const auto& entry : fs::directory_iterator(Sandbox.Root.Path())) fs::remove_all(entry.path());
    fs::copy(Saved / "root", Sandbox.Root.Path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
};

// The job killed at a change and run again leaves the sandbox as the job
// run once does, and the machine is as it was in the end.
TEST_P(Kills, Change) {
  const TKillScenario& scenario = kScenarios[std::get<0>(GetParam())];
  const int part = std::get<1>(GetParam());
  SeedSystem(Sandbox);
  if (!scenario.Bare) SeedDesktop(Sandbox);
  GetProgramsFolder();
  // The registry values are written and removed as any key is, and the
  // further entries of the group as the main one: left out, they leave the
  // changes of each kind of shared piece to count.
  TInstallation installation = InstallationWithTypeIcon(Sandbox);
  for (const char* list : {"RegValues", "RegKeys", "Icons"}) installation.Set(list, "");
  WriteStandardInstallation(Sandbox, installation);
  const auto files = Sandbox.Files();
  const std::string registry = Sandbox.Registry();
  for (const std::string& step : scenario.Before) ASSERT_NO_FATAL_FAILURE(Run(step));
  Save();
  int changes = 0;
  {
    const TKillAt count(0);
    ASSERT_NO_FATAL_FAILURE(Run(scenario.Job));
    changes = count.Changes;
  }
  const auto whole = Snapshot();
  for (int at = 1 + part; at <= changes; at += kParts) {
    SCOPED_TRACE("killed at change " + std::to_string(at) + " of " + std::to_string(changes));
    Restore();
    bool killed = false;
    try {
      const TKillAt kill(at);
      Run(scenario.Job);
    } catch (const TKilled&) {
      killed = true;
    }
    ASSERT_TRUE(killed);
    ASSERT_NO_FATAL_FAILURE(Run(scenario.Job));
    const auto after = Snapshot();
    EXPECT_EQ(Difference(whole.first, after.first), "");
    EXPECT_EQ(Difference(whole.second, after.second), "");
  }
  for (const std::string& step : scenario.After) ASSERT_NO_FATAL_FAILURE(Run(step));
  ExpectSandboxAsBefore(Sandbox, files, registry);
}

INSTANTIATE_TEST_SUITE_P(Each, Kills, testing::Combine(testing::Range(0, int(std::size(kScenarios))), testing::Range(0, kParts)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& Info) {
                           return kScenarios[std::get<0>(Info.param)].Name +
                                  std::to_string(std::get<1>(Info.param) + 1);
                         });

}  // namespace
}  // namespace ornivel
