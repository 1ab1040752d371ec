// The installer and the uninstaller killed at each change they store in the
// registry or make to the desktop's data (MIME database, icons, entries,
// default applications): the next run finishes the job, leaving the whole
// sandbox as a run never cut short leaves it, and the machine comes back
// exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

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

class Kills : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;
  TTempFolder Saved;
  const std::string First = Sandbox.Install(), Second = Sandbox.Root / "second/";

  // The jobs run in this thread, so that the kill ends them where it is
  // thrown.
  void Install(const std::string& Folder) {
    TBuildThread thread(Sandbox.Source(), Folder);
    thread.FillInfo();
    thread.PerformInstall();
    ASSERT_TRUE(thread.Success) << Boxes.Texts();
  }
  void Uninstall(const std::string& Folder) {
    TUnbuildThread thread(Folder, Folder);
    thread.FillInfo();
    thread.PerformUninstall();
    ASSERT_TRUE(thread.Success) << Boxes.Texts();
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

  // On the seeded machine, after Before: Job killed at each of its changes
  // in turn and run again leaves the sandbox as Job run once does, and After
  // then leaves the machine as it was.
  void KillAtEachChange(const std::function<void()>& Before, const std::function<void()>& Job,
                        const std::function<void()>& After) {
    SeedSystem(Sandbox);
    SeedDesktop(Sandbox);
    GetProgramsFolder();
    // The registry values are written and removed as any key is: left out,
    // they leave the changes of the shared pieces to count.
    TInstallation installation = InstallationWithTypeIcon(Sandbox);
    installation.Set("RegValues", "");
    installation.Set("RegKeys", "");
    WriteStandardInstallation(Sandbox, installation);
    const auto files = Sandbox.Files();
    const std::string registry = Sandbox.Registry();
    Before();
    Save();
    int changes = 0;
    {
      const TKillAt count(0);
      Job();
      changes = count.Changes;
    }
    const auto whole = Snapshot();
    for (int at = 1; at <= changes; ++at) {
      SCOPED_TRACE("killed at change " + std::to_string(at) + " of " + std::to_string(changes));
      Restore();
      bool killed = false;
      try {
        const TKillAt kill(at);
        Job();
      } catch (const TKilled&) {
        killed = true;
      }
      ASSERT_TRUE(killed);
      Job();
      const auto after = Snapshot();
      EXPECT_EQ(Difference(whole.first, after.first), "");
      EXPECT_EQ(Difference(whole.second, after.second), "");
    }
    After();
    ExpectSandboxAsBefore(Sandbox, files, registry);
  }
};

TEST_F(Kills, KipsetupOfAFirstInstallation) {
  KillAtEachChange([] {}, [&] { Install(First); }, [&] { Uninstall(First); });
}

TEST_F(Kills, KipsetupOfARepairBesideALaterInstallation) {
  KillAtEachChange(
      [&] {
        Install(First);
        Install(Second);
      },
      [&] { Install(First); },
      [&] {
        Uninstall(Second);
        Uninstall(First);
      });
}

TEST_F(Kills, KipuninOfASingleInstallation) {
  KillAtEachChange([&] { Install(First); }, [&] { Uninstall(First); }, [] {});
}

TEST_F(Kills, KipuninOfTheFirstOfTwoInstallations) {
  KillAtEachChange(
      [&] {
        Install(First);
        Install(Second);
      },
      [&] { Uninstall(First); }, [&] { Uninstall(Second); });
}

TEST_F(Kills, KipuninOfTheLaterOfTwoInstallations) {
  KillAtEachChange(
      [&] {
        Install(First);
        Install(Second);
      },
      [&] { Uninstall(Second); }, [&] { Uninstall(First); });
}

}  // namespace
}  // namespace ornivel
