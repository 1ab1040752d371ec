// kipsetup's window driven page by page as a user would.
#include "installer_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <stdlib.h>
#include <set>

#include "cp1252.h"
#include "filestuf.h"
#include "install_fixture.h"
#include "pair_file.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using namespace test;
using kipsetup::TForm1;

// Concatenates the names of every visible panel, so a result equal to one name also proves no
// other panel shows; none gives "" and two give e.g. "startcopy".
std::string VisiblePanel(const TForm1& Form) {
  std::string shown;
  for (const auto& [name, panel] : {std::pair<const char*, QFrame*>{"start", Form.StartPanel},
                                    {"licence", Form.licpanel},
                                    {"folder", Form.FolderPanel},
                                    {"group", Form.GroupPanel},
                                    {"copy", Form.Filepanel}})
    if (panel->isVisible()) shown += name;
  return shown;
}

void Click(QPushButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }

// Members initialise in declaration order: Sandbox first, pointing the environment into its Root,
// then the box recorder, then Installation, which needs the sandbox's folders.
class InstallerWindow : public testing::Test {
 protected:
  TInstallSandbox Sandbox;
  TBoxRecorder Boxes;
  TInstallation Installation = StandardInstallation(Sandbox);

  // Through the start, licence and folder pages.
  void ToTheGroupPage(TForm1& Form) {
    Form.show();
    Click(Form.stButton1);
    Click(Form.liAgree);
    Click(Form.foContinue);
  }
};

TEST_F(InstallerWindow, WithoutItsConfigurationItEndsAtOnce) {
  WriteStandardInstallation(Sandbox, Installation);
  // The source folder must be given with its trailing "/".
  TForm1 form(Sandbox.Root / "source");
  // Without the trailing slash no configuration is found, so the form quits at once after one
  // error box and makes no worker thread.
  EXPECT_TRUE(form.QuitFlag);
  EXPECT_EQ(Boxes.Texts(), "Error: Cannot find configuration file.\nSetup cannot continue.\n");
  EXPECT_FALSE(form.Thread);
}

TEST_F(InstallerWindow, PagesLeadFromTheStartToTheFinishedBox) {
  // These two Programs subfolders are the groups the group page is expected to list.
  fs::create_directories(Sandbox.Programs() + "Accessories");
  fs::create_directories(Sandbox.Programs() + "Ornivel");
  WriteStandardInstallation(Sandbox, Installation);
  TForm1 form(Sandbox.Source());
  ASSERT_FALSE(form.QuitFlag);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Setup");
  EXPECT_EQ(form.AppName_LB->text(), "Ornivel");
  EXPECT_EQ(form.StartupText->text(), "This program will install Ornivel on your computer. Continue?");
  EXPECT_EQ(form.liLicense->toPlainText(), "Be nice.");
  EXPECT_TRUE(form.Image1->isHidden()) << "no picture";
  EXPECT_EQ(VisiblePanel(form), "start");
  Click(form.stButton1);
  EXPECT_EQ(VisiblePanel(form), "licence");
  EXPECT_EQ(form.foFolder->text().toStdString(), Sandbox.Install());
  Click(form.liAgree);
  EXPECT_EQ(VisiblePanel(form), "folder");
  // The install folder does not exist yet, so a confirmation box comes, which the recorder answers
  // Yes by default, and the folder is made.
  Click(form.foContinue);
  EXPECT_EQ(Boxes.Texts(), "Confirmation: The folder " + Sandbox.Install() + " does not exist.\nOK to create it?\n");
  EXPECT_TRUE(fs::is_directory(Sandbox.Install()));
  EXPECT_EQ(VisiblePanel(form), "group");
  EXPECT_EQ(form.grGroup->text(), "Ornivel");
  std::set<QString> groups;
  for (int i = 0; i < form.grGroups->count(); ++i) groups.insert(form.grGroups->item(i)->text());
  EXPECT_EQ(groups, (std::set<QString>{"Accessories", "Ornivel"}));
  ASSERT_TRUE(form.grGroups->currentItem());
  EXPECT_EQ(form.grGroups->currentItem()->text(), "Ornivel");
  // An empty name, ".." and a name with a slash each disable grOK.
  for (const char* bad : {"", "..", "a/b"}) {
    form.grGroup->setText(bad);
    EXPECT_FALSE(form.grOK->isEnabled()) << bad;
  }
  form.grGroup->setText("Ornivel Tools");
  EXPECT_TRUE(form.grOK->isEnabled());
  // Clearing the recorded boxes leaves only those shown after grOK to compare.
  Boxes.Boxes.clear();
  Click(form.grOK);
  EXPECT_EQ(VisiblePanel(form), "copy");
  WaitFor([&] { return !form.isVisible(); });
  EXPECT_EQ(Boxes.Texts(), "Message: Setup has finished.\n");
  EXPECT_EQ(ReadFileToString(Sandbox.Install() + "ornivel"), Installation.Contents[0]);
  EXPECT_TRUE(fs::exists(Sandbox.Programs() + "Ornivel Tools/Ornivel.desktop"));
  // The chosen group reaches both the shortcut folder and the Group pair of Uninst.kiu.
  EXPECT_EQ(FindPairValue("Group", ReadPairList(ReadFileToString(Sandbox.Install() + "Uninst.kiu"))), "Ornivel Tools");
}

TEST_F(InstallerWindow, WithoutShortcutsTheFolderPageLeadsToTheCopy) {
  // Flags 1 | 2 drop the 8 of the default 1 | 2 | 8; with them the last click of ToTheGroupPage
  // already starts the copy.
  Installation = StandardInstallation(Sandbox, 1 | 2);
  WriteStandardInstallation(Sandbox, Installation);
  // Made beforehand so no confirmation box comes and the finished box is the only one.
  fs::create_directories(Sandbox.Install());
  TForm1 form(Sandbox.Source());
  ToTheGroupPage(form);
  EXPECT_EQ(VisiblePanel(form), "copy");
  WaitFor([&] { return !form.isVisible(); });
  EXPECT_EQ(Boxes.Texts(), "Message: Setup has finished.\n");
  EXPECT_FALSE(fs::exists(Sandbox.Programs() + "Ornivel"));
}

TEST_F(InstallerWindow, AFailedJobClosesWithoutTheFinishedBox) {
  // A single Files line whose target climbs out of $i through ".."; the run fails on it and the
  // window closes with only the error box.
  Installation.Set("Files", "x|$i/../x|0|\n");
  WriteStandardInstallation(Sandbox, Installation);
  TForm1 form(Sandbox.Source());
  ToTheGroupPage(form);
  Boxes.Boxes.clear();
  Click(form.grOK);
  WaitFor([&] { return !form.isVisible(); });
  EXPECT_EQ(Boxes.Texts(),
            "Error: A file of the list would go outside the installation's folders: " +
                Sandbox.Install() + "../x\n");
}

TEST_F(InstallerWindow, APictureNamedAloneLiesBesideTheConfiguration) {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  // Named in Picture without a folder, the file is found in the source folder beside Main.kc2;
  // once shown, the picture covers the whole form.
  ASSERT_TRUE(picture.save(QString::fromStdString(Sandbox.Source() + "back.png")));
  Installation.Set("Picture", "back.png");
  WriteStandardInstallation(Sandbox, Installation);
  TForm1 form(Sandbox.Source());
  EXPECT_FALSE(form.Image1->isHidden());
  EXPECT_EQ(form.Image1->pixmap().size(), QSize(8, 8));
  form.show();
  EXPECT_EQ(form.Image1->size(), form.size());
}

// The worker holds still after its first block, as if Cancel came then.
void HoldAfterTheFirstBlock(TForm1& Form, std::atomic<bool>& Held) {
  QObject::connect(
      Form.Thread.get(), &TBuildThread::ProgressPositionChanged, Form.Thread.get(),
      [&](int) {
        if (!Held.exchange(true)) Form.Thread->Hold();
      },
      Qt::DirectConnection);
}

TEST_F(InstallerWindow, CancelThenNoGoesOnWhereItStopped) {
  // A mebibyte of 'p' lengthens the first file so the worker is held while still copying it.
  Installation.Contents[0] += std::string(1 << 20, 'p');
  WriteStandardInstallation(Sandbox, Installation);
  TForm1 form(Sandbox.Source());
  ToTheGroupPage(form);
  std::atomic<bool> held = false;
  HoldAfterTheFirstBlock(form, held);
  Click(form.grOK);
  WaitFor([&] { return held.load(); });
  // Set before Stop so the cancel question is declined; the worker then goes on and the finished
  // box follows.
  Boxes.Answer = TModalResult::mrNo;
  Boxes.Boxes.clear();
  Click(form.fiStop);
  EXPECT_TRUE(form.isVisible());
  WaitFor([&] { return !form.isVisible(); });
  EXPECT_EQ(Boxes.Texts(), "Confirmation: Cancel install and quit Setup?\nMessage: Setup has finished.\n");
  EXPECT_EQ(ReadFileToString(Sandbox.Install() + "ornivel"), Installation.Contents[0]);
}

TEST_F(InstallerWindow, CancelThenYesTakesTheHalfCopiedFileAway) {
  Installation.Contents[0] += std::string(1 << 20, 'p');
  WriteStandardInstallation(Sandbox, Installation);
  TForm1 form(Sandbox.Source());
  ToTheGroupPage(form);
  std::atomic<bool> held = false;
  HoldAfterTheFirstBlock(form, held);
  Click(form.grOK);
  WaitFor([&] { return held.load(); });
  EXPECT_TRUE(fs::exists(Sandbox.Install() + "ornivel")) << "begun";
  Boxes.Boxes.clear();
  Click(form.fiStop);
  // With the default Yes the form hides during the click itself; processEvents then runs the
  // events still queued before texts and files are checked.
  EXPECT_FALSE(form.isVisible());
  QCoreApplication::processEvents();
  EXPECT_EQ(Boxes.Texts(), "Confirmation: Cancel install and quit Setup?\n");
  EXPECT_FALSE(fs::exists(Sandbox.Install() + "ornivel"));
  // What was done before stays.
  EXPECT_TRUE(fs::exists(Sandbox.Install() + "Uninst.kiu"));
}

}  // namespace
}  // namespace ornivel

namespace ornivel {
namespace {

// Escape is the cancel button of the page shown: Exit on the start and
// folder pages, Disagree on the licence page.
TEST_F(InstallerWindow, EscapeLeavesFromEveryWizardPage) {
  WriteStandardInstallation(Sandbox, Installation);
  // Page 0 is the start page, 1 the licence page after Continue, 2 the folder page after Agree; a
  // new form is made each time.
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    TForm1 form(Sandbox.Source());
    form.show();
    if (page > 0) Click(form.stButton1);
    if (page > 1) Click(form.liAgree);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.QuitFlag);
    EXPECT_FALSE(form.isVisible());
  }
}

// The folder offered is the installer's user's: "~" stands for the home.
TEST_F(InstallerWindow, TheOfferedFolderIsInTheHomeOfWhoeverInstalls) {
  Installation.Set("InstallTo", "~/Ornivel/");
  WriteStandardInstallation(Sandbox, Installation);
  TForm1 form(Sandbox.Source());
  form.show();
  Click(form.stButton1);
  // The sandbox set HOME to Root/home, so "~/" is offered as that folder.
  EXPECT_EQ(form.foFolder->text().toStdString(), Sandbox.Root / "home/Ornivel/");
}

// The folder page shows folders as the file system spells them: a home, or
// an InstallTo (code page 1252 text), outside ASCII is offered as it is.
TEST_F(InstallerWindow, AFolderOutsideAsciiIsOfferedAsItIsSpelt) {
  const std::string home = Sandbox.Root / "J\xC3\xBCrgen";  // "Jürgen", UTF-8
  ::setenv("HOME", home.c_str(), 1);
  const struct {
    std::string InstallTo, Offered;
  } cases[] = {
      {"~/Ornivel/", home + "/Ornivel/"},
      {FileNameToCp1252(Sandbox.Root.Path()) + "M\xFCller/", Sandbox.Root / "M\xC3\xBCller/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.InstallTo);
    Installation.Set("InstallTo", c.InstallTo);
    // Each case rewrites the same source folder before a new form reads it.
    WriteStandardInstallation(Sandbox, Installation);
    TForm1 form(Sandbox.Source());
    form.show();
    Click(form.stButton1);
    EXPECT_EQ(form.foFolder->text().toStdString(), c.Offered);
  }
}

// A folder name the file system cannot hold is refused on the folder page,
// before any folder of it is made.
TEST_F(InstallerWindow, AFolderNameOfForbiddenCharactersIsRefusedAtOnce) {
  WriteStandardInstallation(Sandbox, Installation);
  const QString root = QString::fromStdString(Sandbox.Root.Path());
  // One name holds a NUL character, the other an unpaired UTF-16 surrogate.
  const QString names[] = {root + "/pre" + QChar(0) + "post/", root + "/pre" + QChar(0xD800) + "post/"};
  for (const QString& name : names) {
    TForm1 form(Sandbox.Source());
    form.show();
    Click(form.stButton1);
    Click(form.liAgree);
    form.foFolder->setText(name);
    Boxes.Boxes.clear();
    Click(form.foContinue);
    // rfind(prefix, 0) == 0 checks that the texts start with the prefix; exactly one box is
    // expected and the form stays on the folder page.
    EXPECT_EQ(Boxes.Texts().rfind("Setup: A folder name cannot hold some of the characters of ", 0), 0u) << Boxes.Texts();
    EXPECT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(VisiblePanel(form), "folder");
    EXPECT_FALSE(fs::exists(Sandbox.Root / "pre"));
  }
}

// A folder named outside code page 1252, which the uninstall entry, the
// association's command and the registry values cannot spell, is refused on
// the folder page, saying why, before anything is made.
TEST_F(InstallerWindow, AFolderNamedOutsideTheCodePageIsRefusedSayingWhy) {
  WriteStandardInstallation(Sandbox, Installation);
  const std::string folder = Sandbox.Root / "\xE7\x94\xA8\xE6\x88\xB7/Ornivel/";  // "用户", UTF-8
  TForm1 form(Sandbox.Source());
  form.show();
  Click(form.stButton1);
  Click(form.liAgree);
  form.foFolder->setText(QString::fromStdString(folder));
  // Snapshot taken just before Continue, so equality afterwards shows the refusal made nothing.
  const auto files = Sandbox.Files();
  Click(form.foContinue);
  EXPECT_EQ(Boxes.Texts(), "Setup: The folder " + folder +
                               " cannot be used: its name holds characters outside code page 1252 (Western "
                               "European), which the uninstall entry and the file associations cannot hold.\n"
                               "Choose another folder.\n");
  EXPECT_EQ(VisiblePanel(form), "folder");
  EXPECT_EQ(Sandbox.Files(), files);
}

}  // namespace
}  // namespace ornivel
