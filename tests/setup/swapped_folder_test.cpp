// A folder of the installation swapped for a link to another folder while
// the installer copies or the uninstaller removes: the other folder's files
// are neither written nor deleted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "build_thread.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "shortcut.h"
#include "unbuild_thread.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;

class SwappedFolder : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;
  std::string Victim = Sandbox.Root / "victim/";

  void SetUp() override {
    fs::create_directories(Victim);
    ASSERT_TRUE(WriteStringToFile(Victim + "readme.txt", "someone's"));
    WriteStandardInstallation(Sandbox, StandardInstallation(Sandbox));
    GetProgramsFolder();
  }
  // The installation's doc/ moves aside and a link to the victim's folder
  // takes its name.
  void Swap() const {
    const std::string doc = Sandbox.Install() + "doc";
    ASSERT_EQ(::rename(doc.c_str(), (doc + ".moved").c_str()), 0);
    ASSERT_EQ(::symlink(Victim.c_str(), doc.c_str()), 0);
  }
  void ExpectVictimUntouched() const {
    EXPECT_EQ(ReadFileToString(Victim + "readme.txt"), "someone's");
    EXPECT_EQ(std::distance(fs::directory_iterator(Victim), fs::directory_iterator()), 1);
  }
};

// Swapped just before the file of doc/ is written, the folders having been
// made and checked.
TEST_F(SwappedFolder, WhileTheInstallerCopies) {
  TBuildThread thread(Sandbox.Source(), "");
  thread.FillInfo();
  bool swapped = false;
  QObject::connect(
      &thread, &TBuildThread::FilenameChanged, &thread,
      [&](const QString& Text) {
        if (Text == "readme.txt" && !swapped) {
          swapped = true;
          Swap();
        }
      },
      Qt::DirectConnection);
  RunToEnd(thread);
  ASSERT_TRUE(swapped);
  ExpectVictimUntouched();
  // The file went into the folder that was made for it.
  EXPECT_EQ(ReadFileToString(Sandbox.Install() + "doc.moved/readme.txt"), "Read me.\n");
}

// Swapped once the uninstaller has checked its list and removed the
// registry entries, before it deletes the files.
TEST_F(SwappedFolder, WhileTheUninstallerRemoves) {
  ASSERT_TRUE(RunInstaller(Sandbox)) << Boxes.Texts();
  TUnbuildThread thread(Sandbox.Install(), Sandbox.Install());
  thread.AddError = [](const std::string&) {};
  thread.FillInfo();
  QObject::connect(&thread, &TUnbuildThread::RegDone, &thread, [&] { Swap(); }, Qt::DirectConnection);
  RunToEnd(thread);
  EXPECT_TRUE(thread.Success) << Boxes.Texts();
  ExpectVictimUntouched();
  // What was deleted was the installation's own file.
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "doc.moved/readme.txt"));
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "ornivel"));
}

}  // namespace
}  // namespace ornivel
