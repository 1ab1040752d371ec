// The editor's own build packed with the packing tool, installed through
// kipsetup's pages on a machine of its own and removed with kipunin as the
// uninstall entry says: every file, key, value, count, association and
// shortcut is checked, and the machine is found as it was, but for the
// uninstaller shared in the Windows folder. Once more with the installer
// killed in the middle of a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data_files.h"
#include "desktop_check.h"
#include "dos_date.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "installer_pack.h"
#include "installation_records.h"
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

// What xdg-mime answers on this sandbox's desktop. It asks gio, which reads
// the user's shared-mime-info database, on a GNOME desktop; its generic
// answer comes from file(1), which knows no types of the user's.
std::string XdgMime(const std::string& Arguments) {
  const std::string command = "XDG_CURRENT_DESKTOP=GNOME xdg-mime query " + Arguments + " 2>/dev/null";
  std::string answer;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
    ::pclose(pipe);
  }
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

constexpr const char* kOvdType = "application/x-ornivel-document";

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
    // The other program is the desktop's default for the type too.
    ASSERT_TRUE(WriteStringToFile(Sandbox.Programs() + "other.desktop",
                                  std::string("[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\nMimeType=") +
                                      kOvdType + ";\n"));
    ASSERT_TRUE(WriteStringToFile(Sandbox.Root / "config/mimeapps.list",
                                  std::string("[Default Applications]\n") + kOvdType + "=other.desktop\n"));
    ASSERT_TRUE(WriteStringToFile(Sandbox.Root / "home/talk.ovd", "REGEDIT4"));
    EXPECT_NE(XdgMime("filetype " + Sandbox.Root / "home/talk.ovd"), kOvdType);
    EXPECT_EQ(XdgMime(std::string("default ") + kOvdType), "other.desktop");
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
    EXPECT_EQ(form.liLicense->toPlainText().toStdString(), ReadFileToString(std::string(ORNIVEL_SOURCE_DIR) + "/LICENSE"));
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
    EXPECT_EQ(ReadFileToString(i + "doc/LICENSE"), ReadFileToString(std::string(ORNIVEL_SOURCE_DIR) + "/LICENSE"));
    // The help lies beside the program, where F1 opens it.
    EXPECT_EQ(ReadFileToString(i + "ornivel-help.html"),
              ReadFileToString(std::string(ORNIVEL_SOURCE_DIR) + "/editor/help/ornivel-help.html"));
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
    EXPECT_EQ(text(TRootKey::ClassesRoot, "Backups\\.ovd\\" + InstallationName(i), ""), "otherovd");
    EXPECT_EQ(text(TRootKey::ClassesRoot, "Backups\\ovdfile\\" + InstallationName(i), ""), "Other's document");

    EXPECT_EQ(XdgMime("filetype " + Sandbox.Root / "home/talk.ovd"), kOvdType);
    EXPECT_EQ(XdgMime(std::string("default ") + kOvdType), "Ornivel-Ornivel.desktop");
    const std::string group = Sandbox.Programs() + "Ornivel/";
    // The program's entry opens the type and shows its icon, which the
    // desktop's icon theme has for the type too.
    EXPECT_NE(ReadFileToString(group + "Ornivel.desktop")
                  .find("\nIcon=" + s + "ornivel.png\nMimeType=" + kOvdType + ";\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileToString(Sandbox.Root / "data/icons/hicolor/48x48/mimetypes/application-x-ornivel-document.png"),
              installer_pack::PackIcon());
    for (const char* entry : {"Ornivel.desktop", "Uninstall.desktop", "Read Me.desktop"})
      EXPECT_TRUE(DesktopFileValidateAccepts(group + entry)) << entry;
    // The read-me is a document: its link opens it, it does not run it.
    EXPECT_EQ(ReadFileToString(group + "Read Me.desktop"),
              "[Desktop Entry]\nType=Link\nName=Read Me\nURL=file://" + i + "doc/README.md\nIcon=" + s +
                  "ornivel.png\nX-Ornivel-IconIndex=0\nX-Ornivel-ShowCommand=5\n");
    EXPECT_NE(ReadFileToString(group + "Uninstall.desktop").find("\nIcon=" + s + "ornivel.png\n"), std::string::npos);
    EXPECT_EQ(ReadFileToString(group + "Ornivel.desktop").find("Type=Application\n"), 16u);
    EXPECT_EQ(ReadFileToString(group + "Ornivel on the Web.url"),
              "[InternetShortcut]\r\nURL=http://example.com/ornivel/");
  }

  // Starts the installed editor, as a user would, until it has made its
  // folders, then ends it. Its caches and temporary files go outside the
  // machine looked at (and the shared temporary folder).
  void StartTheEditor() {
    const TTempFolder outside;
    fs::create_directories(outside / "tmp");
    const std::string documents = Sandbox.Root / "home/Documents/Ornivel/Saved SVG Documents";
    const std::string command = "XDG_CACHE_HOME=" + outside / "cache" + " TMPDIR=" + outside / "tmp" +
                                " QT_QPA_PLATFORM=offscreen exec '" + Home() + "ornivel' >/dev/null 2>&1 & echo $!";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char pid[32] = {};
    ASSERT_NE(std::fgets(pid, sizeof pid, pipe), nullptr);
    ::pclose(pipe);
    for (int i = 0; i < 1200 && !fs::is_directory(documents); ++i) ::usleep(50000);
    ::kill(std::atoi(pid), SIGKILL);
    for (int i = 0; i < 200 && ::kill(std::atoi(pid), 0) == 0; ++i) ::usleep(50000);
    ASSERT_TRUE(fs::is_directory(documents)) << "the editor made its folders";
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
    // The documents' folders the editor made are the user's, not the
    // installation's.
    std::erase_if(files, [](const auto& File) { return File.first.starts_with("home/Documents/"); });
    EXPECT_EQ(files, FilesBefore);
    EXPECT_EQ(Sandbox.Registry(), RegistryBefore);
    EXPECT_NE(XdgMime("filetype " + Sandbox.Root / "home/talk.ovd"), kOvdType);
    EXPECT_EQ(XdgMime(std::string("default ") + kOvdType), "other.desktop");
  }
};

TEST_F(EndToEnd, InstallsTheEditorAndRemovesItAgain) {
  EXPECT_GT(CountDataFiles(Pack()), 2) << "entries cross data files";
  Install();
  ExpectInstalled();
  StartTheEditor();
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
  // The installer's next start removes the private folder the killed one
  // left; a living program's folder stays.
  const std::string tmp = std::getenv("TMPDIR");
  ::setenv("TMPDIR", (Sandbox.Root / "tmp").c_str(), 1);
  const std::string living = Sandbox.Root / "tmp/OrnivelLiving/";
  fs::create_directories(living);
  const int lock = ::open((living + "in-use.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  RemoveStalePrivateFolders();
  ::setenv("TMPDIR", tmp.c_str(), 1);
  ::close(lock);
  EXPECT_TRUE(fs::exists(living + "in-use.lock"));
  fs::remove_all(living);
  Uninstall();
  ExpectAsBefore();
}

}  // namespace
}  // namespace ornivel
