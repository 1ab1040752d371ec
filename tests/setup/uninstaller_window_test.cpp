// kipunin's window: the question, the status lines, the error details and
// which file it reads and deletes.
#include "uninstaller_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>

#include "build_thread.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "registry_store.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;
using kipunin::TForm1;

// Each test starts from an installation the build worker has already written into the sandbox, so
// kipunin's window always has a real information file and real installed files to act on.
class UninstallerWindow : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;

  // The build thread runs to its end before any window exists. Its boxes are then cleared, so each
  // test's expected Boxes.Texts() holds only what the window itself raised.
  void SetUp() override {
    WriteStandardInstallation(Sandbox, StandardInstallation(Sandbox));
    TBuildThread thread(Sandbox.Source(), "");
    thread.FillInfo();
    RunToEnd(thread);
    ASSERT_TRUE(thread.Success) << Boxes.Texts();
    Boxes.Boxes.clear();
  }
  std::string Info() const { return Sandbox.Install() + "Uninst.kiu"; }
};

TEST_F(UninstallerWindow, WithoutAnInformationFileItEndsAtOnce) {
  // An empty argument and a path to a file that does not exist end the same way: one error box,
  // QuitFlag set and exit code 1, before any question is asked.
  for (const std::string& argument : {std::string(), Sandbox.Root / "missing.kiu"}) {
    Boxes.Boxes.clear();
    TForm1 form(argument);
    EXPECT_TRUE(form.QuitFlag);
    EXPECT_EQ(form.ExitCode, 1);
    EXPECT_EQ(Boxes.Texts(), "Error: Cannot find configuration file.\nCannot continue uninstall.\n");
  }
}

TEST_F(UninstallerWindow, DecliningRemovesNothing) {
  // Answering the question with No ends the form with exit code 0, unlike a missing file. The
  // sandbox's files then equal the snapshot taken before.
  Boxes.Answer = TModalResult::mrNo;
  const auto files = Sandbox.Files();
  TForm1 form(Info());
  EXPECT_EQ(Boxes.Texts(), "Confirm: Uninstall Ornivel?\n");
  EXPECT_TRUE(form.QuitFlag);
  EXPECT_EQ(form.ExitCode, 0);
  EXPECT_EQ(Sandbox.Files(), files);
}

TEST_F(UninstallerWindow, ShowsItsProgressAndTheErrorsLogged) {
  // A file the installation did not write keeps its folder from being removed, which yields the
  // single logged error the details box shows below.
  WriteStringToFile(Sandbox.Install() + "mine.txt", "mine");
  TForm1 form(Info());
  form.show();
  EXPECT_EQ(form.windowTitle(), "Uninstaller");
  EXPECT_EQ(form.appname->text(), "Ornivel");
  EXPECT_TRUE(form.stop->isEnabled());
  WaitFor([&] { return form.finished->isEnabled(); });
  EXPECT_EQ(form.regdone1->text(), "done");
  EXPECT_EQ(form.filesdone1->text(), "done");
  // The labels show their whole text.
  for (QLabel* label : {form.regdone1, form.filesdone1}) {
    // The longer text is set before measuring, so the check holds for the widest status a label
    // can show, not just for "done".
    label->setText("In progress");
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance("In progress"));
  }
  EXPECT_FALSE(form.stop->isEnabled());
  EXPECT_TRUE(form.errorlabel->isVisible());
  EXPECT_TRUE(form.ErrorDetails->isVisible());
  Boxes.Boxes.clear();
  // The details box gathers every logged error, each indented by two spaces and ended by CR LF,
  // between a heading and a closing request.
  QTest::mouseClick(form.ErrorDetails, Qt::LeftButton);
  EXPECT_EQ(Boxes.Texts(), "Uninstall: The following errors occured:\r\n  Could not remove directory " +
                               Sandbox.Install() + "\r\nPlease correct these manually.\n");
  QTest::mouseClick(form.finished, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(fs::exists(Info()));
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "ornivel"));
}

TEST_F(UninstallerWindow, ReadsAndDeletesOnlyTheInformationFileBesideItsArgument) {
  // A bare name lies in the current folder.
  WriteStringToFile(Sandbox.Install() + "other.txt", "other");
  const fs::path before = fs::current_path();
  // The argument is a bare name, so it resolves against this folder. Uninst.kiu beside it is read
  // and deleted, while other.txt itself keeps its bytes.
  fs::current_path(Sandbox.Install());
  {
    TForm1 form("other.txt");
    // Terminated is checked too, so the wait also ends if the job fails rather than finishes.
    WaitFor([&] { return form.finished->isEnabled() || form.Terminated; });
    EXPECT_TRUE(form.finished->isEnabled());
  }
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(Info()));
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "ornivel"));
  EXPECT_EQ(ReadFileToString(Sandbox.Install() + "other.txt"), "other");
}

TEST_F(UninstallerWindow, StopHoldsTheWorkerForGood) {
  TForm1 form(Info());
  // The direct connection runs Hold on the worker's own thread inside RegDone, so the worker stops
  // after the registry part and before any file is deleted.
  QObject::connect(
      form.Thread.get(), &TUnbuildThread::RegDone, form.Thread.get(), [&](quintptr) { form.Thread->Hold(); },
      Qt::DirectConnection);
  form.show();
  WaitFor([&] { return form.regdone1->text() == "done"; });
  QTest::mouseClick(form.stop, Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_FALSE(form.finished->isEnabled());
  EXPECT_TRUE(fs::exists(Sandbox.Install() + "ornivel"));
  // Closing must end the held thread without letting it go on to the file part, as the last check
  // shows.
  form.close();
  EXPECT_FALSE(form.Thread->isRunning());
  EXPECT_TRUE(fs::exists(Sandbox.Install() + "ornivel")) << "nothing more was done";
}

TEST_F(UninstallerWindow, AFailedJobEndsWithoutClose) {
  // A FileType other than the expected one fails the job. With no application name read, the
  // question reads "Uninstall ?".
  WriteStringToFile(Info(), setup_writer::PairFileBytes({{"FileType", "other"}}));
  TForm1 form(Info());
  WaitFor([&] { return form.Terminated; });
  EXPECT_EQ(Boxes.Texts(), "Confirm: Uninstall ?\nError: File is not a valid install file\n");
  EXPECT_FALSE(form.finished->isEnabled());
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// A registry file found damaged while kipunin works is told in a box, not
// only on the standard error stream a user started from the menu never sees.
TEST_F(UninstallerWindow, ADamagedRegistryFileIsToldInABox) {
  const std::string hive = HivePath(TRootKey::LocalMachine);
  // The appended dword has nine hex digits, more than a dword holds, so that line cannot be read
  // back from the hive.
  ASSERT_TRUE(WriteStringToFile(hive, ReadFileToString(hive) + "[HKEY_LOCAL_MACHINE\\K]\n\"N\"=dword:123456789\n"));
  TForm1 form(Info());
  form.show();
  WaitFor([&] { return form.finished->isEnabled() || form.Terminated; });
  EXPECT_TRUE(form.finished->isEnabled());
  EXPECT_NE(Boxes.Texts().find("Uninstaller: The registry file " + hive + " is damaged. It was kept as " + hive +
                               ".bad-1; these lines could not be read and were left out:\n  \"N\"=dword:123456789\n"),
            std::string::npos)
      << Boxes.Texts();
}

}  // namespace
}  // namespace ornivel
