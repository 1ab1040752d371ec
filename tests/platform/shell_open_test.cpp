// What the shell may be asked to open, and where the help is shown.
#include "shell_open.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBrowser>
#include <QUrl>
#include <fstream>
#include <vector>

#include "help_window.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

class ShellOpen : public testing::Test {
 protected:
  std::vector<QString> Opened;
  void SetUp() override {
    SetShellOpener([this](const QString& T) {
      Opened.push_back(T);
      return true;
    });
  }
  void TearDown() override { SetShellOpener(nullptr); }
};

TEST_F(ShellOpen, OpensWebAddressesAndExistingLocalFilesOnly) {
  TTempFolder Folder;
  const std::string File = Folder / "talk#1.pdf";
  std::ofstream(File) << "x";
  const std::string Plain = Folder / "notes.pdf";
  std::ofstream(Plain) << "x";
  const struct {
    QString Target;
    bool Opens;
  } Cases[] = {
      {"http://example.org/a", true},
      {"HTTPS://example.org", true},
      {"mailto:a@example.org", true},
      {"ftp://example.org/f", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"", false},
      {QString::fromStdString(Plain), true},
      {QString::fromStdString(Plain) + "#topic-3", true},
      {QString::fromStdString(File), true},  // a "#" of the name itself
      {QString::fromStdString(Folder / "missing.pdf"), false},
      {QString::fromStdString(Folder.Path()), false},  // a folder
      {"notes.pdf", false},                             // relative
  };
  for (const auto& C : Cases) {
    Opened.clear();
    EXPECT_EQ(ornivel::ShellOpen(C.Target), C.Opens) << C.Target.toStdString();
    EXPECT_EQ(Opened.size(), C.Opens ? 1u : 0u) << C.Target.toStdString();
  }
}

TEST_F(ShellOpen, HelpGoesToTheHelpFileBesideTheProgram) {
  EXPECT_TRUE(ProgramFolder().endsWith('/'));
  EXPECT_EQ(HelpFilePath(), ProgramFolder() + "ornivel-help.html");
  TTempFolder Folder;
  const std::string Help = Folder / "Ornivel.hlp";
  SetHelpFile(QString::fromStdString(Help));
  EXPECT_FALSE(ShowHelp(0));
  EXPECT_FALSE(OpenHelpWindow());
  std::ofstream(Help) << "<p><a name=\"topic-0\"></a>help</p>";
  EXPECT_TRUE(ShowHelp(0));
  EXPECT_TRUE(ShowHelp(1504));
  SetHelpFile({});
  // Shown in the program's own window, at the topic: the desktop's handler
  // would drop the topic of a file's address.
  EXPECT_TRUE(Opened.empty());
  THelpWindow* Window = OpenHelpWindow();
  ASSERT_TRUE(Window);
  EXPECT_TRUE(Window->isVisible());
  QUrl Topic = QUrl::fromLocalFile(QString::fromStdString(Help));
  Topic.setFragment("topic-1504");
  EXPECT_EQ(Window->Browser->source(), Topic);
  // Without an owner, it goes when it is closed.
  Window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(OpenHelpWindow());
}

}  // namespace
}  // namespace ornivel::test
