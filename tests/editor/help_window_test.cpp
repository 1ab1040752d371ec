// The help as the editor shows it: its own window at the anchor of each topic
// the program asks for, with Back, Forward and Contents; and the names the
// help gives menus, commands, dialogs and controls, against the program's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <map>
#include <optional>
#include <set>

#include "filestuf.h"
#include "help_window.h"
#include "lookup_table.h"
#include "main_window_fixture.h"
#include "object_props_dialog.h"
#include "rectangle.h"
#include "shell_open.h"

namespace ornivel::test {
namespace {

const std::string HelpSource = std::string(ORNIVEL_SOURCE_DIR) + "/editor/help/ornivel-help.html";

class HelpWindow : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    Start();
    SetHelpFile(QString::fromStdString(HelpSource));
  }
  void TearDown() override {
    SetHelpFile("");
    SetDialogAnswerer(nullptr);
    MainWindow::TearDown();
  }

  QTextBrowser& Browser() {
    THelpWindow* W = OpenHelpWindow();
    EXPECT_TRUE(W && W->isVisible());
    QCoreApplication::processEvents();
    return *W->Browser;
  }
  // The help window shows the anchor "topic-N": the view is scrolled so that
  // the anchor's line is at its top, or as far as it goes.
  void ExpectAtTopic(int Topic) {
    SCOPED_TRACE(Topic);
    QTextBrowser& B = Browser();
    const QString Name = "topic-" + QString::number(Topic);
    EXPECT_EQ(B.source().fragment(), Name);
    std::optional<int> Top;
    QTextCursor At(B.document());
    for (QTextBlock Block = B.document()->begin(); Block.isValid() && !Top; Block = Block.next())
      for (auto It = Block.begin(); !It.atEnd(); ++It) {
        const QTextFragment F = It.fragment();
        if (!F.charFormat().anchorNames().contains(Name)) continue;
        const QTextLine Line = Block.layout()->lineForTextPosition(F.position() - Block.position());
        Top = qRound(B.document()->documentLayout()->blockBoundingRect(Block).top() + Line.y());
        At.setPosition(F.position());
        break;
      }
    ASSERT_TRUE(Top) << "no anchor " << Name.toStdString();
    const QScrollBar* Bar = B.verticalScrollBar();
    EXPECT_NEAR(Bar->value(), std::min(*Top, Bar->maximum()), 1);
    if (Topic != 0) {
      EXPECT_GT(Bar->value(), 0);
    }
    const QRect Shown = B.cursorRect(At);
    EXPECT_GE(Shown.top(), -1);
    EXPECT_LE(Shown.bottom(), B.viewport()->height());
  }
};

TEST_F(HelpWindow, EachTopicTheProgramOpensIsShownAtItsAnchor) {
  // F1 in the main window: the contents.
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  QTest::keyClick(Form.get(), Qt::Key_F1);
  ExpectAtTopic(0);
  EXPECT_EQ(OpenHelpWindow()->parentWidget(), Form.get());

  // The object properties' Help button, and F1 in the dialog's first
  // control: the topic of the object's kind.
  std::set<std::int32_t> Topics;
  for (const TLookupEntry& Entry : LookupTableManager->Table) {
    if (!Entry.Class->Create) continue;
    for (const bool ByKey : {false, true}) {
      SCOPED_TRACE(ByKey ? "F1" : "Help button");
      std::unique_ptr<TPDFObject> Obj = Entry.Class->Create(10, 10, 60, 60);
      const std::int32_t Topic = Obj->HelpContext;
      if (Topic <= 0) continue;
      Topics.insert(Topic);
      TOrnivelCanvas& WA = Form->WorkArea();
      WA.Add(std::move(Obj));  // selected alone
      SetDialogAnswerer([&](QDialog& D) {
        D.show();
        if (OpenHelpWindow()) OpenHelpWindow()->hide();
        if (ByKey) {
          EXPECT_TRUE(Form2->FirstControl);
          QTest::keyClick(Form2->FirstControl ? Form2->FirstControl : static_cast<QWidget*>(&D), Qt::Key_F1);
        } else {
          QTest::mouseClick(Form2->HelpBtn, Qt::LeftButton);
        }
        // The dialog asking owns the window, so that the dialog does not block it.
        EXPECT_EQ(OpenHelpWindow()->parentWidget(), &D);
        ExpectAtTopic(Topic);
        D.hide();
        return TModalResult::mrCancel;
      });
      Form->TB_Props->trigger();
      SetDialogAnswerer(nullptr);
    }
  }
  EXPECT_GE(Topics.size(), 7u);
  // Back with the window, the contents again.
  Form->TB_Help->trigger();
  EXPECT_EQ(OpenHelpWindow()->parentWidget(), Form.get());
  ExpectAtTopic(0);
}

TEST_F(HelpWindow, BackForwardAndContentsGoThroughTheTopicsSeen) {
  Form->ShowHelpTopic(1504, Form.get());
  THelpWindow& W = *OpenHelpWindow();
  EXPECT_FALSE(W.Back->isEnabled());
  Form->ShowHelpTopic(1507, Form.get());
  ExpectAtTopic(1507);
  QTest::mouseClick(W.Back, Qt::LeftButton);
  ExpectAtTopic(1504);
  EXPECT_TRUE(W.Forward->isEnabled());
  QTest::mouseClick(W.Forward, Qt::LeftButton);
  ExpectAtTopic(1507);
  QTest::mouseClick(W.Contents, Qt::LeftButton);
  ExpectAtTopic(0);
  EXPECT_EQ(W.windowTitle(), "Ornivel Help");
  // A link of the contents leads within the window.
  emit W.Browser->anchorClicked(QUrl("#topic-1505"));
  ExpectAtTopic(1505);
}

TEST_F(HelpWindow, AMissingHelpFileIsToldInTheStatusBar) {
  SetHelpFile(QString::fromStdString(Folder / "missing.html"));
  Form->TB_Help->trigger();
  EXPECT_EQ(Status(), "Help file " + Folder / "missing.html" + " not found");
  EXPECT_FALSE(OpenHelpWindow() && OpenHelpWindow()->isVisible());
}

// A caption as the help writes it: without the accelerator mark, the dots
// of a command that opens a dialog, or a label's colon.
QString Plain(QString Text) {
  Text.remove('&');
  Text = Text.trimmed();
  if (Text.endsWith("...")) Text.chop(3);
  if (Text.endsWith(':')) Text.chop(1);
  return Text.trimmed();
}

TEST_F(HelpWindow, TheHelpNamesMenusCommandsAndDialogsAsTheProgramDoes) {
  std::map<QString, std::set<QString>> Menus;  // menu bar title -> its commands
  for (QAction* M : Form->menuBar()->actions())
    if (M->menu())
      for (QAction* A : M->menu()->actions()) Menus[Plain(M->menu()->title())].insert(Plain(A->text()));
  std::set<QString> Names;  // every command, window and control caption
  for (const auto& [Title, Items] : Menus) Names.insert(Title);
  for (QAction* A : Form->findChildren<QAction*>()) Names.insert(Plain(A->text()));
  for (QWidget* W : Form->findChildren<QWidget*>()) {
    if (W->isWindow()) Names.insert(Plain(W->windowTitle()));
    if (auto* B = qobject_cast<QAbstractButton*>(W)) Names.insert(Plain(B->text()));
    if (auto* G = qobject_cast<QGroupBox*>(W)) Names.insert(Plain(G->title()));
    if (auto* L = qobject_cast<QLabel*>(W)) Names.insert(Plain(L->text()));
  }
  Names.erase("");

  const QString Help = QString::fromStdString(ReadFileToString(HelpSource));
  ASSERT_FALSE(Help.isEmpty());
  const QRegularExpression Marked(R"re(<span class="ui">([^<]*)</span>)re");
  std::set<QString> MenusNamed;
  int Count = 0;
  for (auto It = Marked.globalMatch(Help); It.hasNext(); ++Count) {
    QString Name = It.next().captured(1).simplified();
    Name.replace("&gt;", ">").replace("&amp;", "&");
    SCOPED_TRACE(Name.toStdString());
    const QStringList Path = Name.split(" > ");
    if (Path.size() == 2) {
      ASSERT_TRUE(Menus.count(Path[0])) << "no menu " << Path[0].toStdString();
      EXPECT_TRUE(Menus[Path[0]].count(Path[1])) << "no command " << Path[1].toStdString();
      MenusNamed.insert(Path[0]);
      continue;
    }
    ASSERT_EQ(Path.size(), 1);
    EXPECT_TRUE(Names.count(Name)) << "the program has nothing named so";
    if (Menus.count(Name)) MenusNamed.insert(Name);
  }
  EXPECT_GT(Count, 60);
  // Every menu is described.
  for (const auto& [Title, Items] : Menus) EXPECT_TRUE(MenusNamed.count(Title)) << Title.toStdString();
}

}  // namespace
}  // namespace ornivel::test
