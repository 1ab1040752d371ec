// The main window's editing commands through their real menu items, pop-up
// entries, tool buttons and shortcuts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTest>
#include <algorithm>
#include <initializer_list>
#include <set>
#include <vector>

#include "document_file.h"
#include "filestuf.h"
#include "help_window.h"
#include "image.h"
#include "log_dialog.h"
#include "lookup_table.h"
#include "main_window_fixture.h"
#include "message_log.h"
#include "metafile_writer.h"
#include "object_clipboard.h"
#include "picture_loader.h"
#include "pictures.h"
#include "rectangle.h"
#include "shell_open.h"
#include "work_area_widget.h"

namespace ornivel::test {
namespace {

using TCommand = QAction* TForm1::*;

// A fixture over MainWindow that gives each test a started, active main window and helpers to
// build boxes, select them by index, type keys at the focused widget and check the save question.
// It starts each test with an empty object clipboard, delete confirmation off and snapping off.
class MainWindowEdit : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // The object clipboard outlives documents, as a later test shows, so it is emptied before
    // Start; otherwise a copy left by an earlier test could be pasted here or make the paste
    // commands look ready.
    ObjectClipboard = TObjectClipboard();
    Start();
    // After the settings the first showing reads.
    EnvironmentInfo.ConfirmDelete = false;
    Form->activateWindow();
    // Key shortcuts reach the form's actions only while its window is active; the ASSERT stops
    // SetUp here if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // Snapping off keeps the coordinates the tests put in and compare from being moved by the work
    // area.
    WA().SnapToGrid = false;
  }
  // Undoes every hook and global setting a test may install (shell opener, help file, dialog
  // answerer, delete confirmation, clipboard) before the base teardown, so the next test starts
  // from the same defaults.
  void TearDown() override {
    SetShellOpener(nullptr);
    SetHelpFile("");
    SetDialogAnswerer(nullptr);
    EnvironmentInfo.ConfirmDelete = false;
    ObjectClipboard = TObjectClipboard();
    MainWindow::TearDown();
  }

  TOrnivelCanvas& WA() { return Form->WorkArea(); }
  // The objects of the current page. Page is a signed index cast to size_t, so this needs a valid
  // current page.
  TPDFObjects& Objects() { return WA().Pages[std::size_t(WA().Page)].Objects; }
  // Adds the rectangle through the work area and returns the added object, so callers can change
  // its fields afterwards.
  TPDFObject& Rect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    return WA().Add(std::make_unique<TPDFRectangle>(X1, Y1, X2, Y2));
  }
  // Boxes A, B, C, ... back to front, told apart by X1 = 10 x their letter's
  // place; nothing selected and nothing modified.
  void Boxes(int Count) {
    // With Count 3 this gives A (0,10,40,50), B (10,10,50,50) and C (20,10,60,50). The boxes
    // overlap and X1 / 10 yields the tags 0, 1 and 2.
    for (int i = 0; i < Count; ++i) Rect(10 * i, 10, 10 * i + 40, 50);
    // Empties the selection, whatever adding left in it, and then clears Modified so that each
    // test sees only the changes it makes.
    Select({});
    Form->Modified = false;
  }
  std::vector<int> Order() {
    std::vector<int> Tags;
    // Tags are listed back to front in list order. A soft-deleted object keeps its place in the
    // list, so it still shows up here.
    for (const auto& Obj : Objects()) Tags.push_back(Obj->X1 / 10);
    return Tags;
  }
  void Select(std::initializer_list<std::int32_t> Indices) {
    // Iterates over a copy, because RemoveFromSelection changes WA().Selection while the loop
    // runs.
    for (std::int32_t Index : TPDFSelection(WA().Selection)) WA().RemoveFromSelection(Index);
    // Indices are added in the order given. That order matters: the clipboard and duplicates
    // follow the selection's order, as the Cut and Duplicate tests show.
    for (std::int32_t Index : Indices) WA().AddToSelection(Index);
  }
  // A fresh untitled document, snapping off.
  void Fresh() {
    Form->Modified = false;
    // Modified is cleared first so that the old document counts as unchanged when the new one
    // replaces it. The ASSERT fails the test if NewDocument returns false.
    ASSERT_TRUE(Form->NewDocument());
    WA().SnapToGrid = false;
  }
  // Saved, so that only what follows can modify the document.
  void Saved() {
    // A non-negative result counts as a successful save here, and a successful save must leave
    // Modified cleared.
    ASSERT_GE(Form->SaveDocument(Folder / "saved.ovd"), 0);
    ASSERT_FALSE(Form->Modified);
  }
  // The keys as the user types them, to whatever has the keyboard.
  void Press(const QKeySequence& Key) {
    // Sends the keys to whatever widget has focus, as real typing does, so a focused text field
    // can keep its own editing keys. When nothing has focus the keys go to the form.
    QWidget* Target = QApplication::focusWidget();
    QTest::keySequence(Target ? Target : Form.get(), Key);
  }
  void PressKeypadPlus() {
    // A key click with the keypad modifier, which matches Duplicate1's shortcut as the first test
    // checks it.
    QWidget* Target = QApplication::focusWidget();
    QTest::keyClick(Target ? Target : Form.get(), Qt::Key_Plus, Qt::KeypadModifier);
  }
  // A modified document makes closing ask; Cancel keeps the window.
  void ExpectCloseAsks() {
    // Counts the questions beforehand so that exactly one new one is checked. The queued mrCancel
    // answers it, so close() returns false and the window stays open for the rest of the test.
    const std::size_t Before = Asked.size();
    Answers.push_back(TModalResult::mrCancel);
    EXPECT_FALSE(Form->close());
    ASSERT_EQ(Asked.size(), Before + 1);
    // The question names FileName, which after Saved() is the file just written.
    EXPECT_EQ(Asked.back().Text, "Save changes to " + QString::fromStdString(Form->FileName) + "?");
  }
  QPoint PixelOf(std::int32_t X, std::int32_t Y) {
    // ScreenPoint maps document coordinates to widget pixels, so simulated clicks land on the
    // intended object.
    const TPoint P = WA().ScreenPoint({X, Y});
    return {P.X, P.Y};
  }
};

// Checks each command's object name, captioned text with its & accelerator, shortcut and status
// tip against one table, then checks the few properties the table cannot hold.
TEST_F(MainWindowEdit, CommandsCarryTheirCaptionsKeysHintsAndNames) {
  struct TRow {
    TCommand Command;
    const char* Name;
    const char* Caption;
    const char* Key;
    const char* Hint;
  };
  const TRow Rows[] = {
      {&TForm1::Delete1, "Delete1", "&Delete", "Ctrl+Del", "Delete Object|Delete the currently selected object"},
      {&TForm1::Delete3, "Delete3", "&Delete", "", "Delete Object|Delete the currently selected object"},
      {&TForm1::TB_Delete, "TB_Delete", "Delete", "", "Delete Object|Delete the currently selected object"},
      {&TForm1::BringtoFront1, "BringtoFront1", "Bring to &Front", "Ctrl+F",
       "Bring To Front|Bring the currently selected item to the front"},
      {&TForm1::BringtoFront2, "BringtoFront2", "Bring to &Front", "",
       "Bring To Front|Bring the currently selected item to the front"},
      {&TForm1::MoveForward1, "MoveForward1", "Move F&orward", "Shift+Ctrl+Up",
       "Move Forward|Move the currently selected item forward"},
      {&TForm1::MoveBack1, "MoveBack1", "Move B&ack", "Shift+Ctrl+Down",
       "Move Back|Move the currently selected item back"},
      {&TForm1::SendtoBack1, "SendtoBack1", "Send to &Back", "Ctrl+B",
       "Send to Back|Send the currently selected item to the back"},
      {&TForm1::Duplicate3, "Duplicate3", "D&uplicate", "",
       "Duplicate Object|Copy the currently selected object and add it to this page"},
      {&TForm1::NudgeUp1, "NudgeUp1", "&Nudge Up", "Ctrl+Up", "Nudge Up|Move the selection up 1 point"},
      {&TForm1::NudgeDown2, "NudgeDown2", "Nud&ge Down", "", "Nudge Down|Move the selection down 1 point"},
      {&TForm1::NudgeLeft1, "NudgeLeft1", "Nudge &Left", "Ctrl+Left", "Nudge Left|Move the selection left 1 point"},
      {&TForm1::NudgeRight1, "NudgeRight1", "Nudge &Right", "Ctrl+Right",
       "Nudge Right|Move the selection right 1 point"},
      {&TForm1::Selection1, "Selection1", "&Selection", "", "Select Tool|Select, move and resize objects on the slide"},
      {&TForm1::TB_Dropper, "TB_Dropper", "Dropper", "", "Dropper Tool|Copy and apply formatting between objects"},
      {&TForm1::N20, "N20", "Next &Tool", "Ctrl+Space", "Next Tool|Use the next available tool"},
      {&TForm1::SelectAll1, "SelectAll1", "Select &All", "Ctrl+A", "Select All|Select every object on the current page"},
      {&TForm1::SelectNone1, "SelectNone1", "Select &None", "Esc", "Select None|Deselect all objects"},
      {&TForm1::Copy2, "Copy2", "&Copy", "", "Copy|Copy the selected objects"},
      {&TForm1::Cut1, "Cut1", "Cu&t", "Ctrl+X", "Cut|Cut the selected objects"},
      {&TForm1::Paste1, "Paste1", "&Paste", "Ctrl+V", "Paste|Pastes objects from the clipboard"},
      {&TForm1::Paste3, "Paste3", "&Paste Objects", "", "Paste|Pastes objects from the clipboard"},
      {&TForm1::Undo1, "Undo1", "&Undo", "Ctrl+Z", "Undo|Undo the last object change"},
      {&TForm1::TB_Redo, "TB_Redo", "Redo", "", "Redo|Redo the last object change"},
      {&TForm1::Redo1, "Redo1", "&Redo", "Shift+Ctrl+Z", "Redo|Redo the last object change"},
      {&TForm1::HelpContents1, "HelpContents1", "Help &Contents", "F1",
       "Help Contents|Start the Help system at the contents page"},
      {&TForm1::TB_Help, "TB_Help", "Help", "", "Help Contents (F1)|Start the Help system at the contents page"},
      {&TForm1::MessageLog1, "MessageLog1", "Message &Log", "", ""},
  };
  for (const TRow& R : Rows) {
    // The pointer-to-member picks the QAction* field out of the form, so one table can check every
    // command by field.
    const QAction* A = (*Form).*R.Command;
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(A->objectName(), R.Name);
    EXPECT_EQ(A->text(), R.Caption);
    EXPECT_EQ(A->shortcut(), QKeySequence(R.Key));
    EXPECT_EQ(A->statusTip(), R.Hint);
  }
  // The tool button's tooltip equals its hint's text before the bar.
  EXPECT_EQ(Form->TB_Help->toolTip(), "Help Contents (F1)");
  // Checked on its own because this shortcut carries the keypad modifier.
  EXPECT_EQ(Form->Duplicate1->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  EXPECT_EQ(Form->WorkAreaObjPopup->defaultAction(), Form->Properties2);
  EXPECT_EQ(Form->WorkAreaPopup->defaultAction(), Form->DocumentProperties2);
}

// Checks that with nothing selected the object commands are disabled and their keys change
// nothing, and that one selected object enables them. Paste stays enabled even with the clipboard
// empty.
TEST_F(MainWindowEdit, SelectionEnablesTheObjectCommandsAndTheirKeysDoNothingWithout) {
  Boxes(2);
  EXPECT_TRUE(Form->Paste1->isEnabled());
  for (QAction* A : {Form->Delete1, Form->BringtoFront1, Form->NudgeUp1, Form->Copy1, Form->Cut1, Form->TB_Delete})
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
  // Confirmation is turned on so that any Ctrl+Del or Ctrl+X that still ran would show up as a
  // question in Asked.
  EnvironmentInfo.ConfirmDelete = true;
  for (const char* Key : {"Ctrl+Del", "Ctrl+F", "Shift+Ctrl+Up", "Ctrl+B", "Ctrl+Up", "Ctrl+Right", "Ctrl+X"})
    Press(QKeySequence(Key));
  PressKeypadPlus();
  EXPECT_TRUE(Asked.empty());
  EXPECT_FALSE(Form->Modified);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1}));
  // Y1 still 10 shows that Ctrl+Up did not nudge the first box.
  EXPECT_EQ(Objects()[0]->Y1, 10);

  Select({1});
  for (QAction* A : {Form->Delete1, Form->BringtoFront1, Form->NudgeUp1, Form->Copy1, Form->Cut1, Form->TB_Delete,
                     Form->Properties1, Form->TB_Props, Form->AddtoStencil1})
    EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
}

// Runs each stacking command three ways on a fresh saved A, B, C, D with B and C selected. Moves
// take the selected objects starting from the end they move toward. Move Forward moves C past D
// (A,B,D,C), then B past D (A,D,B,C). Bring to Front moves C first and then B, giving A,D,C,B.
TEST_F(MainWindowEdit, StackingCommandsWalkAgainstTheirDirectionAndModifyTheDocument) {
  struct TRow {
    TCommand MenuItem;
    TCommand PopupEntry;
    const char* Key;
    std::vector<int> Expected;  // A, B, C, D with B and C selected
  };
  const TRow Rows[] = {
      {&TForm1::BringtoFront1, &TForm1::BringtoFront2, "Ctrl+F", {0, 3, 2, 1}},
      {&TForm1::MoveForward1, &TForm1::MoveForward2, "Shift+Ctrl+Up", {0, 3, 1, 2}},
      {&TForm1::MoveBack1, &TForm1::MoveBack2, "Shift+Ctrl+Down", {1, 2, 0, 3}},
      {&TForm1::SendtoBack1, &TForm1::SendtoBack2, "Ctrl+B", {2, 1, 0, 3}},
  };
  for (const TRow& R : Rows) {
    for (int Way = 0; Way < 3; ++Way) {
      SCOPED_TRACE(R.Key + std::string(" way ") + std::to_string(Way));
      // Each run starts from a fresh document, so the order left by the previous run cannot carry
      // over.
      Fresh();
      Boxes(4);
      Saved();
      Select({1, 2});
      // The count taken before the command shows that stacking adds no undo item, even though it
      // marks the document modified.
      const std::size_t Steps = WA().UndoStack.Items.size();
      if (Way == 0) ((*Form).*R.MenuItem)->trigger();
      if (Way == 1) ((*Form).*R.PopupEntry)->trigger();
      if (Way == 2) Press(QKeySequence(QString::fromLatin1(R.Key)));
      EXPECT_EQ(Order(), R.Expected);
      // B and C are still the selection, wherever they went.
      ASSERT_EQ(WA().Selection.size(), 2u);
      for (std::int32_t Index : WA().Selection) {
        const int Tag = Objects()[std::size_t(Index)]->X1 / 10;
        EXPECT_TRUE(Tag == 1 || Tag == 2) << Tag;
      }
      EXPECT_EQ(WA().UndoStack.Items.size(), Steps);  // no undo step
      EXPECT_TRUE(Form->Modified);
    }
  }
  // The last run left the document modified, so closing must ask.
  ExpectCloseAsks();

  // Nothing moves, nothing changes: the top object brought to the front.
  Fresh();
  Boxes(2);
  Select({1});
  // B is already on top, so the order does not change and the document stays unmodified.
  Form->BringtoFront1->trigger();
  EXPECT_FALSE(Form->Modified);
}

// Duplicates move each clone down by the tallest selected height plus 12; in rows one and three
// that is 50 + 12 = 62, so the top 10 becomes 72. A clone whose top would pass the line at 314 is
// clamped there and keeps its height: in row three, 260 + 62 = 322 becomes 314, with the bottom at
// 334.
TEST_F(MainWindowEdit, DuplicatePutsClonesBelowTheTallestSourceAndSelectsThem) {
  using TBox = std::vector<std::int32_t>;  // X1, Y1, X2, Y2
  struct TRow {
    const char* Case;
    std::vector<TBox> Sources;
    std::vector<std::int32_t> Selected;
    std::vector<TBox> Clones;  // in the order of the selection
  };
  const TRow Rows[] = {
      {"heights 30 and 50 move by 62",
       {{10, 10, 50, 40}, {100, 20, 150, 70}},
       {1, 0},
       {{100, 82, 150, 132}, {10, 72, 50, 102}}},
      {"a top below the page's height - 10 is clamped to it", {{10, 290, 50, 310}}, {0}, {{10, 314, 50, 334}}},
      {"only the clone that would pass the line is clamped",
       {{10, 10, 50, 60}, {100, 260, 140, 280}},
       {0, 1},
       {{10, 72, 50, 122}, {100, 314, 140, 334}}},
      {"a top exactly at the line stays", {{10, 290, 50, 302}}, {0}, {{10, 314, 50, 326}}},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Case);
    Fresh();
    // Adding the boxes and then choosing the selection separately lets each row set its own
    // selection order.
    for (const TBox& B : R.Sources) Rect(B[0], B[1], B[2], B[3]);
    Select({});
    for (std::int32_t Index : R.Selected) WA().AddToSelection(Index);
    Form->Modified = false;
    const std::int32_t Position = WA().UndoStack.Position;
    // The keypad plus is Duplicate1's shortcut.
    PressKeypadPlus();
    ASSERT_EQ(Objects().size(), R.Sources.size() + R.Clones.size());
    std::vector<TBox> Got;
    for (std::int32_t Index : WA().Selection) {
      const TPDFObject& O = *Objects()[std::size_t(Index)];
      Got.push_back({O.X1, O.Y1, O.X2, O.Y2});
    }
    // The selection after the duplicate holds the clones, in the same order as their sources were
    // selected.
    EXPECT_EQ(Got, R.Clones);
    EXPECT_EQ(WA().UndoStack.Position, Position + std::int32_t(R.Clones.size()));  // a step per clone
    EXPECT_TRUE(Form->Modified);
  }
  // The pop-up entry runs the same command.
  Select({0});
  // Uses the document left by the last row, one source and one clone, so one more copy makes three
  // objects.
  Form->Duplicate3->trigger();
  EXPECT_EQ(Objects().size(), 3u);
}

// The keypad "+" as Qt's X11 platform hands it to the widget with the
// keyboard once its shortcut map has not matched it (as seen under Xvfb with
// xdotool): key Plus with the keypad modifier, X key code 86, key symbol
// KP_Add (0xFFAB), X state 0, or 1 with Shift. It goes straight to the
// widget, as no shortcut took it.
void DeliverX11KeypadPlus(QWidget& To, Qt::KeyboardModifiers Extra) {
  const quint32 State = Extra & Qt::ShiftModifier ? 0x01 : 0;
  // Both the press and the release are sent, as a typed key delivers both.
  for (const QEvent::Type Type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent Key(Type, Qt::Key_Plus, Qt::KeypadModifier | Extra, 86, 0xFFAB, State, "+");
    QCoreApplication::sendEvent(&To, &Key);
  }
}

// Checks that the keypad plus duplicates in the work area even when no shortcut matched it, and
// that Shift with it adds a page and moves to that page. An editable text field types the plus
// instead, whichever way it arrives, but a read-only field lets the command run.
TEST_F(MainWindowEdit, TheKeypadPlusDuplicatesAsTheX11PlatformDeliversIt) {
  Boxes(1);
  Form->WorkAreaControl().setFocus();
  // Nothing selected: nothing to duplicate.
  DeliverX11KeypadPlus(Form->WorkAreaControl(), Qt::NoModifier);
  EXPECT_EQ(Objects().size(), 1u);
  Select({0});
  DeliverX11KeypadPlus(Form->WorkAreaControl(), Qt::NoModifier);
  EXPECT_EQ(Objects().size(), 2u);
  EXPECT_TRUE(Form->Modified);
  // With Shift, the slide.
  DeliverX11KeypadPlus(Form->WorkAreaControl(), Qt::ShiftModifier);
  EXPECT_EQ(WA().PageCount(), 2);
  EXPECT_EQ(WA().Page, 1);
  // A text field types it.
  Form->PageTitle->setFocus();
  Form->PageTitle->setText("A");
  Select({0});
  DeliverX11KeypadPlus(*Form->PageTitle, Qt::NoModifier);
  EXPECT_EQ(Form->PageTitle->text(), "A+");
  EXPECT_EQ(Objects().size(), 2u);
  // With Shift too, on X11 and where Qt's own shortcuts see the key first.
  DeliverX11KeypadPlus(*Form->PageTitle, Qt::ShiftModifier);
  // This key click goes through Qt's shortcut map first. Together with the direct delivery above,
  // it adds two more plus signs to "A+".
  QTest::keyClick(Form->PageTitle, Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier);
  EXPECT_EQ(Form->PageTitle->text(), "A+++");
  EXPECT_EQ(WA().PageCount(), 2);
  // A field that cannot be typed in leaves the key to the command.
  Form->PageTitle->setReadOnly(true);
  DeliverX11KeypadPlus(*Form->PageTitle, Qt::ShiftModifier);
  // The read-only field leaves the Shift variant to the slide command, which adds a third page.
  EXPECT_EQ(WA().PageCount(), 3);
}

// Checks that with confirmation on, No keeps the object and Yes soft-deletes it and empties the
// selection. With confirmation off, the pop-up entry deletes without a third question, so Asked
// stays at two.
TEST_F(MainWindowEdit, DeleteAsksOnlyWhenConfirmDeleteIsOn) {
  Boxes(2);
  Select({0});
  EnvironmentInfo.ConfirmDelete = true;
  Answers = {TModalResult::mrNo};
  // Ctrl+Del is Delete1's shortcut.
  Press(QKeySequence("Ctrl+Del"));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkYesNo);
  EXPECT_EQ(Asked[0].Text, "Delete selected objects?");
  EXPECT_EQ(Asked[0].Caption, "Ornivel");
  EXPECT_FALSE(Objects()[0]->Deleted);
  EXPECT_FALSE(Form->Modified);

  Answers = {TModalResult::mrYes};
  Form->TB_Delete->trigger();
  EXPECT_TRUE(Objects()[0]->Deleted);  // soft: the step can be undone
  EXPECT_TRUE(WA().Selection.empty());
  EXPECT_TRUE(Form->Modified);

  EnvironmentInfo.ConfirmDelete = false;
  Form->Modified = false;
  Select({1});
  Form->Delete3->trigger();
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_TRUE(Objects()[1]->Deleted);
  EXPECT_TRUE(Form->Modified);
}

// Checks that a cut answered No fills the clipboard anyway but leaves the objects in place, while
// a cut answered Yes soft-deletes them.
TEST_F(MainWindowEdit, CutAnsweredNoKeepsTheObjectsButFillsTheClipboard) {
  Boxes(2);
  Select({1, 0});
  EnvironmentInfo.ConfirmDelete = true;
  Answers = {TModalResult::mrNo};
  Press(QKeySequence("Ctrl+X"));
  EXPECT_FALSE(Objects()[0]->Deleted);
  EXPECT_FALSE(Objects()[1]->Deleted);
  EXPECT_FALSE(Form->Modified);
  ASSERT_TRUE(ObjectClipboard.List);
  ASSERT_EQ(ObjectClipboard.List->Objects.size(), 2u);
  // With B then A selected, B's X1 of 10 comes first.
  EXPECT_EQ(ObjectClipboard.List->Objects[0]->X1, 10);  // selection order

  Answers = {TModalResult::mrYes};
  Form->Cut2->trigger();
  EXPECT_TRUE(Objects()[0]->Deleted);
  EXPECT_TRUE(Form->Modified);
}

// Checks that a paste appends a copy of every clipboard object to the end of the list and selects
// the copies, adding one undo step each. The first paste, of C then A, adds tags 2 and 0 at
// indices 3 and 4.
TEST_F(MainWindowEdit, PasteAddsCopiesAtTheCopiedPlaceOneUndoStepEach) {
  Boxes(3);
  Select({2});
  // Before any copy a paste does nothing, not even deselect.
  Press(QKeySequence("Ctrl+V"));
  EXPECT_EQ(Objects().size(), 3u);
  EXPECT_EQ(WA().Selection, TPDFSelection{2});
  EXPECT_FALSE(Form->Modified);

  Select({2, 0});
  Press(QKeySequence("Ctrl+C"));
  Saved();
  Objects()[0]->X1 = 5;  // the clipboard holds what was copied
  const std::int32_t Position = WA().UndoStack.Position;
  Press(QKeySequence("Ctrl+V"));
  ASSERT_EQ(Objects().size(), 5u);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 2, 0}));
  TPDFSelection Pasted = WA().Selection;
  // Sorted so the check does not depend on the order in which the copies were selected.
  std::sort(Pasted.begin(), Pasted.end());
  EXPECT_EQ(Pasted, (TPDFSelection{3, 4}));
  EXPECT_EQ(WA().UndoStack.Position, Position + 2);
  EXPECT_TRUE(Form->Modified);
  ExpectCloseAsks();

  // Again: another set on top of the first, at the same place; from the
  // object pop-up and from the page pop-up alike.
  Form->Paste2->trigger();
  Select({});
  Form->Paste3->trigger();
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 2, 0, 2, 0, 2, 0}));
  EXPECT_EQ(Objects()[7]->Y1, Objects()[3]->Y1);

  // To another page at the same coordinates.
  WA().AddPage(1, true, false);
  WA().SnapToGrid = false;
  Form->Paste1->trigger();
  EXPECT_EQ(WA().Page, 1);
  EXPECT_EQ(Order(), (std::vector<int>{2, 0}));
}

// Checks that a copy survives a new document, that pasting it marks the document modified, and
// that saving writes the object with its coordinates and not deleted.
TEST_F(MainWindowEdit, TheClipboardOutlivesTheDocumentAndItsPasteIsSaved) {
  Rect(16, 24, 96, 88);
  Select({0});
  Form->Copy1->trigger();
  Fresh();
  Form->Paste1->trigger();
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_TRUE(Form->Modified);
  // The answer given to the save dialog has no extension, but the file written is pasted.ovd.
  Chosen = {Folder / "pasted"};
  Form->Save1Click();
  ASSERT_FALSE(Form->Modified);

  // The file is loaded into a separate test document, so the check reads the saved file and not
  // the form's state.
  TTestDocument Loaded;
  LoadDocumentFile(Loaded.Parts(), Folder / "pasted.ovd", nullptr);
  ASSERT_EQ(Loaded.WorkArea.Pages[0].Objects.size(), 1u);
  const TPDFObject& O = *Loaded.WorkArea.Pages[0].Objects[0];
  EXPECT_EQ((std::vector<std::int32_t>{O.X1, O.Y1, O.X2, O.Y2}), (std::vector<std::int32_t>{16, 24, 96, 88}));
  EXPECT_FALSE(O.Deleted);
}

// Checks that Select All skips a soft-deleted object, and that copies, duplicates and pastes
// therefore never bring it back.
TEST_F(MainWindowEdit, SoftDeletedObjectsAreNeitherSelectedNorCopiedBack) {
  Boxes(3);
  Select({1});
  Form->Delete1->trigger();
  ASSERT_TRUE(Objects()[1]->Deleted);
  Press(QKeySequence("Ctrl+A"));
  EXPECT_EQ(WA().Selection, (TPDFSelection{0, 2}));

  // Nothing of the deleted object comes back through the clipboard or a
  // duplicate.
  Form->Copy1->trigger();
  ASSERT_EQ(ObjectClipboard.List->Objects.size(), 2u);
  // Duplicates the two selected objects; none of the clones may carry B's X1 of 10.
  Form->Duplicate1->trigger();
  for (std::size_t i = 3; i < Objects().size(); ++i) EXPECT_NE(Objects()[i]->X1, 10);
  Form->Paste1->trigger();
  // Three originals, two clones and two pasted copies make seven objects.
  EXPECT_EQ(Objects().size(), 7u);
  for (std::size_t i = 3; i < Objects().size(); ++i) EXPECT_FALSE(Objects()[i]->Deleted);

  // Esc is Select None's shortcut.
  Press(QKeySequence("Esc"));
  EXPECT_TRUE(WA().Selection.empty());
}

// Checks that each direction's key and pop-up entry each move both selected boxes by one point,
// two in all, so Ctrl+Left takes B's X1 from 10 to 8. No undo item is added, but the document is
// modified.
TEST_F(MainWindowEdit, NudgesMoveTheSelectionByOnePointAndModifyTheDocument) {
  struct TRow {
    const char* Key;
    TCommand PopupEntry;
    std::int32_t DX, DY;
  };
  const TRow Rows[] = {{"Ctrl+Up", &TForm1::NudgeUp2, 0, -1},
                       {"Ctrl+Down", &TForm1::NudgeDown2, 0, 1},
                       {"Ctrl+Left", &TForm1::NudgeLeft2, -1, 0},
                       {"Ctrl+Right", &TForm1::NudgeRight2, 1, 0}};
  Boxes(2);
  Select({0, 1});
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Key);
    // Each row saves first, so Modified can only come from that row's nudges.
    Saved();
    const std::size_t Steps = WA().UndoStack.Items.size();
    Press(QKeySequence(R.Key));
    ((*Form).*R.PopupEntry)->trigger();
    EXPECT_EQ(Objects()[1]->X1, 10 + 2 * R.DX);
    EXPECT_EQ(Objects()[1]->Y1, 10 + 2 * R.DY);
    EXPECT_EQ(WA().UndoStack.Items.size(), Steps);
    EXPECT_TRUE(Form->Modified);
    // Puts both boxes back by hand so that the next row starts again from B at (10,10).
    Objects()[0]->X1 = 0, Objects()[0]->Y1 = 10, Objects()[1]->X1 = 10, Objects()[1]->Y1 = 10;
  }
  ExpectCloseAsks();
}

// The keys that change many objects at once paint the work area once or
// twice each, however many objects they change, and Select All tells of the
// selection once.
TEST_F(MainWindowEdit, KeysOnManyObjectsReportTheSelectionAndPaintAFewTimesEach) {
  // Sixty boxes, so a command that repainted once per object would far exceed the limit of two
  // paints.
  constexpr int Count = 60;
  Boxes(Count);
  Start();
  WA().SetTool(TTool::tSelect);
  Form->WorkAreaControl().setFocus();
  int Reports = 0, Paints = 0;
  // Wraps the selection report and both repaint hooks to count calls while still calling the
  // originals. The originals are restored at the end.
  const TNotifyEvent Report = WA().OnSelectionChanged;
  WA().OnSelectionChanged = [&](TOrnivelCanvas& Sender) {
    ++Reports;
    Report(Sender);
  };
  const std::function<void()> Paint = WA().RepaintHook;
  WA().RepaintHook = [&] {
    ++Paints;
    Paint();
  };
  const auto PaintSome = WA().RepaintRectsHook;
  WA().RepaintRectsHook = [&](const std::vector<TRect>& Rects) {
    ++Paints;
    PaintSome(Rects);
  };
  const struct {
    const char* Key;
    std::size_t Selected;  // afterwards
    std::int32_t X1;       // of the last box afterwards
    int Reports;           // at the most
  } Rows[] = {{"Ctrl+A", Count, 10 * (Count - 1), 1},
              {"Ctrl+Right", Count, 10 * (Count - 1) + 1, 0},
              {"Ctrl+Del", 0, 10 * (Count - 1) + 1, 1},
              // The page, then each object brought back.
              {"Ctrl+Z", Count, 10 * (Count - 1) + 1, Count + 1},
              {"Shift+Ctrl+Z", 0, 10 * (Count - 1) + 1, 1}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Key);
    Reports = Paints = 0;
    Press(QKeySequence(R.Key));
    // Queued paints are handled before counting.
    QCoreApplication::processEvents();
    EXPECT_EQ(WA().Selection.size(), R.Selected);
    EXPECT_EQ(Objects().back()->X1, R.X1);
    // The report counts are upper limits. Undo may report once for the page and once for each
    // restored object, up to 61.
    EXPECT_LE(Reports, R.Reports);
    EXPECT_GE(Paints, 1);
    EXPECT_LE(Paints, 2);
  }
  WA().OnSelectionChanged = Report;
  WA().RepaintHook = Paint;
  WA().RepaintRectsHook = PaintSome;
}

// Checks that Undo and Redo are enabled by what the history holds, and that each step marks the
// document modified. Undoing an addition soft-deletes the object, so Objects()[1] stays in the
// list.
TEST_F(MainWindowEdit, UndoAndRedoAreEnabledByTheHistoryAndModifyTheDocument) {
  auto Enabled = [this] {
    return std::vector<bool>{Form->Undo1->isEnabled(), Form->TB_Undo->isEnabled(), Form->Redo1->isEnabled(),
                             Form->TB_Redo->isEnabled()};
  };
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
  Rect(8, 8, 48, 48);
  Rect(56, 8, 96, 48);
  struct TRow {
    const char* Step;
    std::vector<bool> Expected;  // Undo1, TB_Undo, Redo1, TB_Redo
    bool Visible;                // the second box after the step
  };
  // The trace: Ctrl+Z hides the second box, TB_Undo undoes the first addition and leaves nothing
  // to undo, and Shift+Ctrl+Z redoes the first box only. TB_Redo brings the second box back,
  // Ctrl+Z hides it again, and a new rectangle leaves nothing to redo.
  const TRow Rows[] = {{"Ctrl+Z", {true, true, true, true}, false},
                       {"TB_Undo", {false, false, true, true}, false},
                       {"Shift+Ctrl+Z", {true, true, true, true}, false},
                       {"TB_Redo", {true, true, false, false}, true},
                       {"Ctrl+Z", {true, true, true, true}, false},
                       {"new step", {true, true, false, false}, false}};
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Step);
    // Saving before each step makes Modified come only from that step.
    Saved();
    const std::string Step = R.Step;
    if (Step == "TB_Undo") Form->TB_Undo->trigger();
    else if (Step == "TB_Redo") Form->TB_Redo->trigger();
    else if (Step == "new step") Rect(8, 100, 48, 140);
    else Press(QKeySequence(R.Step));
    EXPECT_EQ(Enabled(), R.Expected);
    EXPECT_EQ(!Objects()[1]->Deleted, R.Visible);
    EXPECT_TRUE(Form->Modified);
  }
  ExpectCloseAsks();

  // A cleared history changes no object.
  Saved();
  // Clearing the history disables all four commands without marking the document modified.
  WA().ClearUndo();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
  EXPECT_FALSE(Form->Modified);
}

// Checks the dropper: a right click on the red source shows no pop-up and leaves the document
// unmodified, and a left click on the target then gives it the source's fill and modifies the
// document.
TEST_F(MainWindowEdit, TheDroppersFormattingCopyModifiesTheDocument) {
  auto& From = static_cast<TPDFRectangle&>(Rect(16, 16, 96, 96));
  From.FillColour = RGB(200, 0, 0);
  auto& To = static_cast<TPDFRectangle&>(Rect(160, 16, 240, 96));
  Select({});
  Saved();
  Form->TB_Dropper->trigger();
  ASSERT_EQ(WA().Tool, TTool::tDropper);
  QTest::mouseClick(&Form->WorkAreaControl(), Qt::RightButton, {}, PixelOf(50, 50));
  EXPECT_FALSE(Form->WorkAreaPopup->isVisible());  // no pop-up with the dropper
  EXPECT_FALSE(Form->Modified);
  QTest::mouseClick(&Form->WorkAreaControl(), Qt::LeftButton, {}, PixelOf(200, 50));
  EXPECT_EQ(To.FillColour, RGB(200, 0, 0));
  EXPECT_TRUE(Form->Modified);
  ExpectCloseAsks();
}

// Checks that the tool commands keep the menu items and tool buttons checked in step with the work
// area's tool. Next Tool from the dropper goes to Select, and pressing the button that is already
// down keeps it down. Either tool command disarms a latched stencil without modifying the
// document.
TEST_F(MainWindowEdit, ToolCommandsSwitchToolAndButtonsAndDisarmAStencil) {
  auto State = [this] {
    return std::vector<bool>{Form->Selection1->isChecked(), Form->TB_Select->isChecked(), Form->Dropper1->isChecked(),
                             Form->TB_Dropper->isChecked()};
  };
  EXPECT_EQ(WA().Tool, TTool::tSelect);
  EXPECT_EQ(State(), (std::vector<bool>{true, true, false, false}));
  Form->Dropper1->trigger();
  EXPECT_EQ(WA().Tool, TTool::tDropper);
  EXPECT_EQ(State(), (std::vector<bool>{false, false, true, true}));
  Press(QKeySequence("Ctrl+Space"));
  EXPECT_EQ(WA().Tool, TTool::tSelect);
  EXPECT_EQ(State(), (std::vector<bool>{true, true, false, false}));
  // A click on the button that is already down keeps it down.
  Form->TB_Select->trigger();
  EXPECT_EQ(State(), (std::vector<bool>{true, true, false, false}));
  Form->TB_Dropper->trigger();
  EXPECT_EQ(WA().Tool, TTool::tDropper);

  // An armed stencil is disarmed first: the work area goes back to the
  // dropper, and Next Tool then switches from it.
  Form->SetStencilLatched(true);
  ASSERT_EQ(WA().Tool, TTool::tSpecial);
  Form->N20->trigger();
  EXPECT_FALSE(Form->StencilLatched);
  EXPECT_EQ(WA().Tool, TTool::tSelect);
  Form->SetStencilLatched(true);
  Form->Selection1->trigger();
  EXPECT_FALSE(Form->StencilLatched);
  EXPECT_EQ(WA().LatchedTool, TTool::tNone);
  EXPECT_FALSE(Form->Modified);
}

// Checks that the dropper's bitmap cursor has its hot spot on an opaque pixel, draws nothing left
// of it or below it, and draws more than 60 pixels. The Select tool brings the arrow back.
TEST_F(MainWindowEdit, TheDropperShowsItsOwnCursorWithTheHotSpotAtTheTip) {
  TWorkAreaWidget& Area = Form->WorkAreaControl();
  // The tool's cursor shows from the next repaint.
  Form->TB_DropperClick();
  WA().Repaint();
  const QCursor Cursor = Area.cursor();
  ASSERT_EQ(Cursor.shape(), Qt::BitmapCursor);
  const QImage Picture = Cursor.pixmap().toImage();
  const QPoint Tip = Cursor.hotSpot();
  ASSERT_TRUE(Picture.rect().contains(Tip));
  // The hot spot itself must be fully opaque.
  EXPECT_EQ(qAlpha(Picture.pixel(Tip)), 255);
  // The tip is the picture's lowest left point: nothing is drawn left of it
  // or below it.
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X)
      if (X < Tip.x() || Y > Tip.y()) {
        EXPECT_EQ(qAlpha(Picture.pixel(X, Y)), 0) << X << "," << Y;
      }
  // Something of a size is drawn up and right of it.
  int Drawn = 0;
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X) Drawn += qAlpha(Picture.pixel(X, Y)) > 0;
  EXPECT_GT(Drawn, 60);
  Form->TB_SelectClick();
  WA().Repaint();
  EXPECT_EQ(Area.cursor().shape(), Qt::ArrowCursor);
}

// Checks that a right click off every object opens the page pop-up, where a one-page document
// disables page deletion and navigation. A right click on an object selects it and opens the
// object pop-up.
TEST_F(MainWindowEdit, ARightClickOpensThePopUpThatFitsTheSelection) {
  Boxes(2);
  // (300,200) lies outside both boxes, which span x 0 to 50 and y 10 to 50.
  QTest::mouseClick(&Form->WorkAreaControl(), Qt::RightButton, {}, PixelOf(300, 200));
  ASSERT_TRUE(Form->WorkAreaPopup->isVisible());
  EXPECT_FALSE(Form->WorkAreaObjPopup->isVisible());
  EXPECT_TRUE(Form->Paste3->isEnabled());
  // The page commands of a one-page document.
  for (QAction* A : {Form->Insertinfront1, Form->Addbehind1, Form->Duplicate4, Form->OutlineProperties1,
                     Form->DocumentProperties2})
    EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
  for (QAction* A : {Form->Delete4, Form->First2, Form->Next2, Form->Goto1, Form->SlideOrganiser2})
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
  Form->WorkAreaPopup->hide();

  // A right click on an object selects it and opens the object pop-up.
  QTest::mouseClick(&Form->WorkAreaControl(), Qt::RightButton, {}, PixelOf(25, 30));
  EXPECT_EQ(WA().Selection, TPDFSelection{1});
  ASSERT_TRUE(Form->WorkAreaObjPopup->isVisible());
  for (QAction* A : {Form->BringtoFront2, Form->Copy2, Form->Cut2, Form->Paste2, Form->Duplicate3, Form->NudgeUp2,
                     Form->Delete3, Form->Properties2, Form->AddtoStencil2})
    EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
  Form->SendtoBack2->trigger();
  Form->WorkAreaObjPopup->hide();
  // Send to Back put B behind A.
  EXPECT_EQ(Order(), (std::vector<int>{1, 0}));
}

// Checks that a double click off the objects runs Document Properties, and that one on a selected
// object runs object Properties without leaving a drag in progress.
TEST_F(MainWindowEdit, ADoubleClickRunsObjectOrDocumentProperties) {
  Boxes(1);
  // The properties commands are other parts of the program; here they only
  // record that they ran, their dialogs closed at once.
  SetDialogAnswerer([](QDialog&) { return TModalResult::mrCancel; });
  QSignalSpy Props(Form->TB_Props, &QAction::triggered);
  QSignalSpy Document(Form->DocumentProperties1, &QAction::triggered);
  QTest::mouseDClick(&Form->WorkAreaControl(), Qt::LeftButton, {}, PixelOf(300, 200));
  EXPECT_EQ(Document.count(), 1);
  EXPECT_EQ(Props.count(), 0);
  Select({0});
  Form->TB_Props->setEnabled(true);
  // Later than a double click's interval, so that its first press is a
  // press of its own.
  QTest::mouseDClick(&Form->WorkAreaControl(), Qt::LeftButton, {}, PixelOf(20, 30),
                     QApplication::doubleClickInterval() + 100);
  EXPECT_EQ(Props.count(), 1);
  EXPECT_EQ(Document.count(), 1);
  // No drag handle is left in use after the double click.
  EXPECT_EQ(WA().DragHandles, 0);
}

// Checks that a focused text field keeps Ctrl+C and Ctrl+Left for its own editing, so neither the
// clipboard nor the box changes. A click on the work area takes the focus back, so Ctrl+Right
// nudges the box again.
TEST_F(MainWindowEdit, ATextFieldKeepsItsEditingKeysAndAClickGivesThemBackToThePage) {
  Boxes(1);
  Select({0});
  // Enables the field's parent, because a widget under a disabled parent cannot take focus.
  Form->PageTitle->parentWidget()->setEnabled(true);
  Form->PageTitle->setText("Slide title");
  Form->PageTitle->setFocus();
  Form->PageTitle->selectAll();
  ASSERT_EQ(QApplication::focusWidget(), Form->PageTitle);
  Press(QKeySequence("Ctrl+C"));
  Press(QKeySequence("Ctrl+Left"));
  EXPECT_FALSE(ObjectClipboard.List);
  EXPECT_EQ(Objects()[0]->X1, 0);
  EXPECT_EQ(Form->PageTitle->cursorPosition(), 6);  // one word back from the end

  QTest::mouseClick(&Form->WorkAreaControl(), Qt::LeftButton, {}, PixelOf(20, 30));
  EXPECT_EQ(QApplication::focusWidget(), &Form->WorkAreaControl());
  Press(QKeySequence("Ctrl+Right"));
  EXPECT_EQ(Objects()[0]->X1, 1);
}

// Checks that with the help file present, F1 shows it in the program's help window and never calls
// the shell opener. With the file missing, no window opens and the status line names the missing
// file.
TEST_F(MainWindowEdit, HelpOpensTheHelpFileOrSaysItIsMissing) {
  std::vector<QString> Opened;
  SetShellOpener([&](const QString& Target) {
    Opened.push_back(Target);
    return true;
  });
  const std::string Help = Folder / "Ornivel.hlp";
  ASSERT_TRUE(WriteStringToFile(Help, "help"));
  SetHelpFile(QString::fromStdString(Help));
  Press(QKeySequence("F1"));
  // In the program's own window, not through the desktop.
  EXPECT_TRUE(Opened.empty());
  ASSERT_TRUE(OpenHelpWindow());
  EXPECT_TRUE(OpenHelpWindow()->isVisible());
  EXPECT_EQ(OpenHelpWindow()->Browser->source().toLocalFile().toStdString(), Help);
  OpenHelpWindow()->close();

  SetHelpFile(QString::fromStdString(Folder / "missing.hlp"));
  Form->TB_Help->trigger();
  EXPECT_FALSE(OpenHelpWindow()->isVisible());
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(Status(), "Help file " + Folder / "missing.hlp" + " not found");
}

// The help built beside the program has an anchor for its contents and for
// every object class's help topic, which F1 and the Help buttons open.
TEST(Help, EveryTopicTheProgramOpensHasItsAnchor) {
  // The help built beside the program must match its source copy exactly.
  const std::string Help = ReadFileToString(std::string(ORNIVEL_BINARY_DIR) + "/editor/ornivel-help.html");
  ASSERT_FALSE(Help.empty());
  EXPECT_EQ(Help, ReadFileToString(std::string(ORNIVEL_SOURCE_DIR) + "/editor/help/ornivel-help.html"));
  // Topic 0 is the contents. Each class that can create an object makes a 10 by 10 one to read its
  // HelpContext, and only topics of zero or more are kept.
  std::set<std::int32_t> Topics{0};
  for (const TLookupEntry& Entry : LookupTableManager->Table)
    if (Entry.Class->Create)
      if (const std::int32_t Topic = Entry.Class->Create(0, 0, 10, 10)->HelpContext; Topic >= 0) Topics.insert(Topic);
  // At least eight distinct topics are expected, and each needs an element with the id topic-N in
  // the help.
  EXPECT_GE(Topics.size(), 8u);
  for (const std::int32_t Topic : Topics)
    EXPECT_NE(Help.find("id=\"topic-" + std::to_string(Topic) + "\""), std::string::npos) << Topic;
}

// Checks that the message log keeps lines from before a new document, adds the export's lines,
// shows at the position it was moved to, and that opening it does not modify the document.
TEST_F(MainWindowEdit, TheMessageLogCollectsTheWorkAreasLinesAndShowsWhereItIs) {
  WA().Log("Section one");
  Fresh();  // the log is kept across documents
  WA().Log("Section two");
  AddLogMessage("Creating page 1 ...");  // the export's lines
  Log->move(123, 45);
  std::vector<QString> Shown;
  SetDialogAnswerer([&](QDialog& D) {
    EXPECT_EQ(&D, Log);
    EXPECT_EQ(D.pos(), QPoint(123, 45));
    Shown.push_back(static_cast<TLog&>(D).Text());
    return TModalResult::mrOk;
  });
  Form->MessageLog1->trigger();
  // The log's text starts with its title and a blank line, followed by one line per message in the
  // order they were added.
  EXPECT_EQ(Shown, std::vector<QString>{"Ornivel Message Log\n\nSection one\nSection two\nCreating page 1 ..."});
  EXPECT_FALSE(Form->Modified);
}

// A picture left as the placeholder for what it would cost says why in the
// message log, where the user looks.
TEST_F(MainWindowEdit, APictureRefusedForItsCostSaysWhyInTheMessageLog) {
  InstallPlatformPictures();
  TMetafileDrawing Many{20, 20, {}, ""};
  // The fills cycle over a 20 by 19 grid of cells, so 140000 small fills overlap in a 20 by 20
  // picture and make the file hold many records.
  for (std::int32_t i = 0; i < 140000; ++i) Many.Fills.push_back({{i % 20, i % 19, i % 20 + 1, i % 19 + 1}, RGB(255, 0, 0)});
  const std::string File = Folder / "many.wmf";
  ASSERT_TRUE(WriteStringToFile(File, PlaceableWmf(Many)));
  WA().Add(TPDFImage::CreateImage(0, 0, File));
  BitmapMaker = nullptr;
  PictureLoader = nullptr;
  const std::string Line = "The picture " + File + " is not shown: its 560004 records would take more than the work budget.";
  // The log is matched by containment, so other lines in it do not fail the check.
  EXPECT_TRUE(Log->Text().contains(QString::fromStdString(Line))) << Log->Text().toStdString();
}

}  // namespace
}  // namespace ornivel::test
