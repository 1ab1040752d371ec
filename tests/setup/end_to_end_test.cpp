// The editor's own build packed with the packing tool, installed through
// kipsetup's pages on a machine of its own and removed with kipunin as the
// uninstall entry says: every file, key, value, count, association and
// shortcut is checked, and the machine is found as it was, but for the
// uninstaller shared in the Windows folder. Once more with the installer
// killed in the middle of a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "data_files.h"
#include "desktop_check.h"
#include "dos_date.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "installer_pack.h"
#include "installer_window.h"
#include "private_temp.h"
#include "registry_store.h"
#include "shortcut.h"
#include "uninstaller_window.h"

extern char** environ;

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;

const std::string Build = ORNIVEL_BINARY_DIR;
constexpr const char* kUninstallEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ornivel";
constexpr const char* kShared = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

class EndToEnd : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;
  std::map<std::string, std::string> FilesBefore;
  std::string RegistryBefore;

  std::string Pack() const { return Sandbox.Root / "pack/"; }
  std::string Home() const { return Sandbox.Root / "home/Ornivel/"; }

  void SetUp() override {
    PrivateTempFolder();
    // What a system holds: another program's uninstall entry, its count of
    // the shared icon (which it installed too) and its association of .ovd.
    TRegistry machine(TRootKey::LocalMachine);
    machine.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", true);
    machine.WriteString("DisplayName", "Other");
    machine.OpenKey(std::string("\\") + kShared, true);
    machine.WriteInteger(Sandbox.System() + "ornivel.png", 1);
    ASSERT_TRUE(WriteStringToFile(Sandbox.System() + "ornivel.png", installer_pack::PackIcon()));
    TRegistry classes(TRootKey::ClassesRoot);
    classes.OpenKey("\\.ovd", true);
    classes.WriteString("", "otherovd");
    classes.OpenKey("\\.ovd\\ShellNew", true);
    classes.WriteString("NullFile", "");
    classes.OpenKey("\\ovdfile", true);
    classes.WriteString("", "Other's document");
    TRegistry user(TRootKey::CurrentUser);
    user.OpenKey("\\Software\\Other", true);
    user.WriteInteger("Kept", 7);
    GetProgramsFolder();
    fs::create_directories(Sandbox.Root / "tmp");
    const std::string pack = Build + "/tools/ornivel-pack " + Build + " " + Pack() + " 4000000 >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    FilesBefore = Sandbox.Files();
    RegistryBefore = Sandbox.Registry();
  }

  void Install() {
    kipsetup::TForm1 form(Pack());
    ASSERT_FALSE(form.QuitFlag) << Boxes.Texts();
    form.show();
    QTest::mouseClick(form.stButton1, Qt::LeftButton);
    EXPECT_EQ(form.foFolder->text().toStdString(), Home());
    QTest::mouseClick(form.liAgree, Qt::LeftButton);
    QTest::mouseClick(form.foContinue, Qt::LeftButton);
    ASSERT_TRUE(form.GroupPanel->isVisible()) << Boxes.Texts();
    EXPECT_EQ(form.grGroup->text(), "Ornivel");
    QTest::mouseClick(form.grOK, Qt::LeftButton);
    WaitFor([&] { return !form.isVisible(); });
    EXPECT_EQ(Boxes.Texts(), "Confirmation: The folder " + Home() + " does not exist.\nOK to create it?\n"
                             "Message: Setup has finished.\n");
  }

  void ExpectInstalled() {
    const std::string i = Home(), s = Sandbox.System(), w = Sandbox.Windows();
    const std::string program = Build + "/editor/ornivel";
    EXPECT_EQ(Checksum(ReadFileToString(i + "ornivel")), Checksum(ReadFileToString(program)));
    EXPECT_EQ(::access((i + "ornivel").c_str(), X_OK), 0);
    EXPECT_EQ(FileDosDateTime(i + "ornivel"), FileDosDateTime(program));
    EXPECT_EQ(ReadFileToString(i + "doc/README.md"), ReadFileToString(std::string(ORNIVEL_SOURCE_DIR) + "/README.md"));
    EXPECT_EQ(ReadFileToString(s + "ornivel.png"), installer_pack::PackIcon());
    EXPECT_EQ(Checksum(ReadFileToString(w + "kipunin.exe")), Checksum(ReadFileToString(Build + "/setup/kipunin")));
    EXPECT_EQ(::access((w + "kipunin.exe").c_str(), X_OK), 0);
    EXPECT_TRUE(fs::exists(i + "Uninst.kiu"));

    const auto text = [](TRootKey Root, const std::string& Key, const std::string& Name) {
      return RegText(Root, Key, Name);
    };
    const std::string folder = i.substr(0, i.size() - 1);
    EXPECT_EQ(text(TRootKey::CurrentUser, "Software\\Ornivel", "Install Folder"), folder);
    EXPECT_EQ(text(TRootKey::CurrentUser, "Software\\Ornivel", "Installed"), "1");
    EXPECT_EQ(text(TRootKey::CurrentUser, "Software\\Ornivel\\Install", "Marks"), "\1\2\3");
    EXPECT_EQ(text(TRootKey::CurrentUser, "Software\\Ornivel\\Install", ""), "Ornivel");
    EXPECT_EQ(text(TRootKey::LocalMachine, kUninstallEntry, "DisplayName"), "Ornivel");
    EXPECT_EQ(text(TRootKey::LocalMachine, kUninstallEntry, "UninstallString"),
              "\"" + w + "kipunin.exe\" \"" + i + "Uninst.kiu\"");
    EXPECT_EQ(text(TRootKey::LocalMachine, kShared, s + "ornivel.png"), "2");
    EXPECT_EQ(text(TRootKey::ClassesRoot, ".ovd", ""), "ovdfile");
    EXPECT_EQ(text(TRootKey::ClassesRoot, "ovdfile", ""), "Ornivel Document");
    EXPECT_EQ(text(TRootKey::ClassesRoot, "ovdfile\\shell\\open\\command", ""), "\"" + i + "ornivel\" \"%1\"");
    EXPECT_EQ(text(TRootKey::ClassesRoot, "ovdfile\\DefaultIcon", ""), s + "ornivel.png");
    EXPECT_EQ(text(TRootKey::ClassesRoot, "Backups\\.ovd", ""), "otherovd");
    EXPECT_EQ(text(TRootKey::ClassesRoot, "Backups\\ovdfile", ""), "Other's document");

    const std::string group = Sandbox.Programs() + "Ornivel/";
    for (const char* entry : {"Ornivel.desktop", "Uninstall.desktop", "Read Me.desktop"})
      EXPECT_TRUE(DesktopFileValidateAccepts(group + entry)) << entry;
    EXPECT_EQ(ReadFileToString(group + "Ornivel on the Web.url"),
              "[InternetShortcut]\r\nURL=http://example.com/ornivel/");
  }

  // kipunin as the uninstall entry starts it.
  void Uninstall() {
    const std::vector<std::string> command =
        SplitCommandLine(RegText(TRootKey::LocalMachine, kUninstallEntry, "UninstallString"));
    ASSERT_EQ(command.size(), 2u);
    EXPECT_EQ(command[0], Sandbox.Windows() + "kipunin.exe");
    EXPECT_EQ(Checksum(ReadFileToString(command[0])), Checksum(ReadFileToString(Build + "/setup/kipunin")));
    Boxes.Boxes.clear();
    kipunin::TForm1 form(command[1]);
    form.show();
    WaitFor([&] { return form.finished->isEnabled() || form.Terminated; });
    EXPECT_EQ(Boxes.Texts(), "Confirm: Uninstall Ornivel?\n");
    EXPECT_TRUE(form.finished->isEnabled());
    EXPECT_EQ(form.ErrorLog, "");
    QTest::mouseClick(form.finished, Qt::LeftButton);
  }

  void ExpectAsBefore() {
    auto files = Sandbox.Files();
    EXPECT_EQ(files.erase("windows/kipunin.exe"), 1u);
    // A killed installer cannot remove its private temporary folder, which
    // it kept empty.
    for (auto it = files.begin(); it != files.end();)
      it = it->first.starts_with("tmp/Ornivel") && it->first.ends_with("/") && it->first.find('/', 4) == it->first.size() - 1
               ? files.erase(it)
               : std::next(it);
    EXPECT_EQ(files, FilesBefore);
    EXPECT_EQ(Sandbox.Registry(), RegistryBefore);
  }
};

TEST_F(EndToEnd, InstallsTheEditorAndRemovesItAgain) {
  EXPECT_GT(CountDataFiles(Pack()), 2) << "entries cross data files";
  Install();
  ExpectInstalled();
  Uninstall();
  ExpectAsBefore();
}

TEST_F(EndToEnd, AnInstallerKilledMidCopyIsUndoneToo) {
  const TTempFolder outside;
  const std::string marker = outside / "held";
  const std::string child = Build + "/tests/setup_kill_child";
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable)
    if (!std::string(*variable).starts_with("TMPDIR=")) environment.push_back(*variable);
  environment.push_back("TMPDIR=" + Sandbox.Root / "tmp");
  std::vector<char*> envp, argv;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string source = Pack();
  argv = {const_cast<char*>(child.c_str()), source.data(), const_cast<char*>(marker.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, child.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  bool exited = false;
  for (int i = 0; i < 3000 && !fs::exists(marker); ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    ::usleep(50000);
  }
  ASSERT_FALSE(exited) << "the child ended with status " << status;
  ASSERT_TRUE(fs::exists(marker));
  ::kill(pid, SIGKILL);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  const auto copied = fs::file_size(Home() + "ornivel");
  EXPECT_GT(copied, 0u);
  EXPECT_LT(copied, fs::file_size(Build + "/editor/ornivel")) << "killed in the middle of the program";
  Uninstall();
  ExpectAsBefore();
}

}  // namespace
}  // namespace ornivel
