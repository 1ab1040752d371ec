// The page commands on the real main window: the Slide menu, its keys and
// tool buttons, the page list, the page panel, and the go-to, page
// properties and slide organiser dialogs answered by a script.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../engine/spine_test_objects.h"
#include "annotation.h"
#include "document_fixture.h"
#include "filestuf.h"
#include "goto_dialog.h"
#include "main_window_fixture.h"
#include "page_props_dialog.h"
#include "page_reorder.h"
#include "pdf_check.h"
#include "slide_organiser_dialog.h"
#include "temp_folder.h"
#include "text.h"
#include "work_area_widget.h"

namespace ornivel::test {
namespace {

using spine_test::TTestAnnot;

// The main window, shown and active, with its dialogs answered by a script
// as well.
class MainWindowPages : public MainWindow {
 protected:
  // One handler per expected modal dialog, taken front first; a handler may drive the dialog's
  // widgets and returns the result the caller sees.
  std::deque<std::function<TModalResult(QDialog&)>> Dialogs;

  void SetUp() override {
    MainWindow::SetUp();
    // Like the box answerer: an unexpected dialog fails the test and is cancelled.
    SetDialogAnswerer([this](QDialog& D) {
      if (Dialogs.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << D.windowTitle().toStdString();
        return TModalResult::mrCancel;
      }
      auto Answer = Dialogs.front();
      Dialogs.pop_front();
      return Answer(D);
    });
    // The window must be shown and active, or the key sequences that Press sends would not reach
    // its shortcuts; the ASSERT stops the test if it never becomes active.
    Start();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    WA().SnapToGrid = false;
  }
  void TearDown() override {
    // Removed before the base TearDown destroys the form.
    SetDialogAnswerer(nullptr);
    EXPECT_TRUE(Dialogs.empty()) << "dialog answers left over";
    MainWindow::TearDown();
  }

  TOrnivelCanvas& WA() { return Form->WorkArea(); }
  // Pages titled by Titles; a title ending in "*" makes a master page.
  void MakePages(const std::vector<std::string>& Titles) {
    // Sized first so that Pages has one entry for each title before the loop indexes it.
    WA().SetPageCount(std::int32_t(Titles.size()));
    for (std::size_t i = 0; i < Titles.size(); ++i) {
      std::string T = Titles[i];
      TPage& P = WA().Pages[i];
      // "Mid*" gives a master titled "Mid"; an empty title stays an ordinary page with an empty
      // title.
      P.IsMaster = !T.empty() && T.back() == '*';
      if (P.IsMaster) T.pop_back();
      P.Title = T;
      // The minor entry equals the title, which the panel shows as a ticked outline box.
      P.MinorOutline = T;
    }
    WA().SetPage(0);
    // Cleared so that later checks of Modified see only what the test itself does.
    Form->Modified = false;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> T;
    for (const TPage& P : WA().Pages) T.push_back(P.Title);
    return T;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> L;
    for (int i = 0; i < Form->PageList->count(); ++i) L.push_back(Form->PageList->item(i)->text().toStdString());
    return L;
  }
  // A page jump on page PageIndex to document page number Target (from 0).
  TTestAnnot& Jump(std::int32_t PageIndex, std::int32_t Target) {
    const std::int32_t Current = WA().Page;
    // Add is called while PageIndex is the current page, then the previous current page is
    // restored.
    WA().SetPage(PageIndex);
    auto& A = static_cast<TTestAnnot&>(WA().Add(spine_test::Annot(0, Target)));
    WA().SetPage(Current);
    // Cleared so that later commands do not act on the new jump.
    WA().Selection.clear();
    return A;
  }
  // A real link area (it copies its target when cloned).
  TPDFAnnot& Link(std::int32_t PageIndex, std::int32_t Target) {
    const std::int32_t Current = WA().Page;
    WA().SetPage(PageIndex);
    auto L = std::make_unique<TPDFAnnot>(1, 2, 30, 40);
    // Zero-based document page number, as in Jump: Link(1, 1) on "M*, A, B" targets B, whose
    // number is 2.
    L->Target.Page = Target;
    auto& A = static_cast<TPDFAnnot&>(WA().Add(std::move(L)));
    WA().SetPage(Current);
    WA().Selection.clear();
    return A;
  }
  void Press(const QKeySequence& Key) {
    // Keys go to the focused widget, as a user's would; the form is the fallback when nothing has
    // focus.
    QWidget* Target = QApplication::focusWidget();
    QTest::keySequence(Target ? Target : Form.get(), Key);
  }
  void ExpectFullWarning(std::size_t At) {
    // ASSERT so that the index below is in range.
    ASSERT_GT(Asked.size(), At);
    EXPECT_EQ(Asked[At].Kind, TMessageKind::mkWarning);
    EXPECT_EQ(Asked[At].Text, "A document holds at most 256 pages");
    EXPECT_EQ(Asked[At].Caption, "Ornivel");
  }
};

TEST_F(MainWindowPages, EnablingFollowsThePageCountAndTheCurrentPage) {
  // Per row: page count, current page, then the expected state of the add, several-pages, back and
  // forward groups.
  const struct {
    std::int32_t Count, Page;
    bool Add, Several, Back, Forward;
  } Cases[] = {
      {1, 0, true, false, false, false},      {2, 0, true, true, false, true},  {2, 1, true, true, true, false},
      {255, 254, true, true, true, false}, {256, 0, false, true, false, true}, {256, 128, false, true, true, true},
  };
  for (const auto& C : Cases) {
    WA().SetPageCount(C.Count);
    WA().SetPage(C.Page);
    const std::string What = std::to_string(C.Count) + " pages at " + std::to_string(C.Page);
    // Adding is disabled only at 256 pages; several-page commands need a count above 1; back needs
    // Page > 0; forward needs Page < Count - 1.
    for (QAction* A : {Form->Add1, Form->Appendbehind1, Form->Duplicate2, Form->TB_NewSlide, Form->TB_AppendSlide,
                       Form->Insertinfront1, Form->Addbehind1, Form->Duplicate4})
      EXPECT_EQ(A->isEnabled(), C.Add) << What << " " << A->text().toStdString();
    for (QAction* A : {Form->Delete2, Form->TB_DelSlide, Form->Goto2, Form->SlideOrganiser1, Form->TB_SlideOrg,
                       Form->Delete4, Form->Goto1, Form->SlideOrganiser2})
      EXPECT_EQ(A->isEnabled(), C.Several) << What << " " << A->text().toStdString();
    for (QAction* A : {Form->First1, Form->Previous1, Form->TB_First, Form->TB_Prev, Form->First2, Form->Previous2})
      EXPECT_EQ(A->isEnabled(), C.Back) << What << " " << A->text().toStdString();
    for (QAction* A : {Form->Next1, Form->Last1, Form->TB_Next, Form->TB_Last, Form->Next2, Form->Last2})
      EXPECT_EQ(A->isEnabled(), C.Forward) << What << " " << A->text().toStdString();
    EXPECT_EQ(Form->PageList->count(), C.Count) << What;
    EXPECT_EQ(Form->PageList->currentRow(), C.Page) << What;
  }
  EXPECT_EQ(Form->TB_Last->toolTip(), "Last Page (Ctrl+End)");
  EXPECT_EQ(Form->Last1->shortcut(), QKeySequence("Ctrl+End"));
  // Checked after the last case (256 pages, page 128): these stay enabled regardless of count.
  EXPECT_TRUE(Form->ExtendedPageProps->isEnabled());
  EXPECT_TRUE(Form->OutlineProperties1->isEnabled());
}

TEST_F(MainWindowPages, AFullDocumentRefusesNewPagesWithAWarningAndDeletingMakesRoom) {
  WA().SetPageCount(256);
  WA().SetPage(10);
  // Cleared so the check below shows that the refused commands changed nothing.
  Form->Modified = false;
  // One OK for each of the three warnings.
  Answers = {TModalResult::mrOk, TModalResult::mrOk, TModalResult::mrOk};
  Form->TB_NewSlideClick();
  Form->TB_AppendSlideClick();
  Form->Duplicate2Click();
  // Each refused command raises its own warning, in order.
  for (std::size_t i = 0; i < 3; ++i) ExpectFullWarning(i);
  EXPECT_EQ(WA().PageCount(), 256);
  EXPECT_EQ(WA().Page, 10);
  EXPECT_FALSE(Form->Modified);

  // Yes answers the delete confirmation that F6 raises.
  Answers = {TModalResult::mrYes};
  Press(QKeySequence("F6"));
  EXPECT_EQ(WA().PageCount(), 255);
  // At 255 pages adding is enabled again, so F5 below adds a page.
  EXPECT_TRUE(Form->Add1->isEnabled());
  Press(QKeySequence("F5"));
  EXPECT_EQ(WA().PageCount(), 256);
  EXPECT_EQ(WA().Page, 10);
}

TEST_F(MainWindowPages, TheListNumbersOrdinaryPagesAndMarksMasters) {
  MakePages({"Back*", "One", "Two", "Mid*", "Three"});
  // Masters show "(m)" and take no number; ordinary pages are numbered from 1, skipping masters.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Back (m)", "1: One", "2: Two", "Mid (m)", "3: Three"}));

  // Making the second of three ordinary pages a master renumbers the list
  // and shifts the jumps with (-1, 1).
  MakePages({"A", "B", "C"});
  // ToC sits on A and targets C (index 2); ToA sits on C and targets A (index 0).
  TTestAnnot& ToC = Jump(0, 2);
  TTestAnnot& ToA = Jump(2, 0);
  WA().SetPage(1);
  Form->Modified = false;
  // With B a master, C's number drops from 3 to 2, so ToC's zero-based target goes from 2 to 1,
  // while ToA's target A keeps number 1.
  QTest::mouseClick(Form->IsMaster, Qt::LeftButton);
  EXPECT_TRUE(WA().Pages[1].IsMaster);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1: A", "B (m)", "2: C"}));
  EXPECT_EQ(ToC.TargetPage, 1);
  EXPECT_EQ(ToA.TargetPage, 0);
  EXPECT_TRUE(Form->Modified);
  // A second click makes B ordinary again and ToC's target goes back to 2.
  QTest::mouseClick(Form->IsMaster, Qt::LeftButton);
  EXPECT_FALSE(WA().Pages[1].IsMaster);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1: A", "2: B", "3: C"}));
  EXPECT_EQ(ToC.TargetPage, 2);
}

TEST_F(MainWindowPages, ClicksAndKeysInTheListChangePageAndBelowTheLinesNothing) {
  MakePages({"A", "B", "C"});
  QListWidget* L = Form->PageList;
  // Clicks the centre of the third row.
  QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(2)).center());
  EXPECT_EQ(WA().Page, 2);
  // A point just above the viewport's bottom; the test relies on it lying below the three rows.
  QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, QPoint(5, L->viewport()->height() - 3));
  EXPECT_EQ(WA().Page, 2);
  EXPECT_EQ(L->currentRow(), 2);
  L->setFocus();
  // The arrow key moves the list's current row, and the page follows it.
  QTest::keyClick(L, Qt::Key_Up);
  EXPECT_EQ(WA().Page, 1);
  // The program's own refilling does not count as a click.
  WA().SetPage(0);
  // The list follows the new page without that change driving another page change.
  EXPECT_EQ(L->currentRow(), 0);
  EXPECT_EQ(WA().Page, 0);
}

TEST_F(MainWindowPages, NavigationKeysAndButtonsMoveBetweenPages) {
  MakePages({"A", "B", "C", "D"});
  // Press sends keys to the focused widget, so focus goes to the work area first.
  Form->WorkAreaControl().setFocus();
  Press(QKeySequence("PgDown"));
  EXPECT_EQ(WA().Page, 1);
  Press(QKeySequence("Ctrl+End"));
  EXPECT_EQ(WA().Page, 3);
  Press(QKeySequence("PgUp"));
  EXPECT_EQ(WA().Page, 2);
  Press(QKeySequence("Ctrl+Home"));
  EXPECT_EQ(WA().Page, 0);
  // Next and then Last from page 0 end on the fourth page.
  Form->TB_Next->trigger();
  Form->TB_Last->trigger();
  EXPECT_EQ(WA().Page, 3);
  Form->TB_Prev->trigger();
  Form->TB_First->trigger();
  EXPECT_EQ(WA().Page, 0);
  // The page pop-up's entries.
  Form->Last2->trigger();
  EXPECT_EQ(WA().Page, 3);
  Form->Previous2->trigger();
  EXPECT_EQ(WA().Page, 2);
  Form->First2->trigger();
  Form->Next2->trigger();
  EXPECT_EQ(WA().Page, 1);
  // From page 1, add behind, insert in front and duplicate take 4 pages to 7.
  Form->Addbehind1->trigger();
  Form->Insertinfront1->trigger();
  Form->Duplicate4->trigger();
  EXPECT_EQ(WA().PageCount(), 7);
  Answers = {TModalResult::mrYes};
  Form->Delete4->trigger();
  EXPECT_EQ(WA().PageCount(), 6);
  Form->First2->trigger();
  // Out of bounds when run anyway: nothing.
  Form->TB_PrevClick();
  EXPECT_EQ(WA().Page, 0);
}

TEST_F(MainWindowPages, InsertAddAndDeleteShiftPageJumps) {
  MakePages({"A", "B"});
  // ToB sits on A (index 0) and targets B (index 1).
  TTestAnnot& ToB = Jump(0, 1);
  Press(QKeySequence("Shift+F5"));  // in front of A
  EXPECT_EQ(WA().Page, 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"New Slide", "A", "B"}));
  // B moved to index 2, so the target follows it; the jump's own page A moved to index 1.
  EXPECT_EQ(ToB.TargetPage, 2);
  EXPECT_EQ(ToB.Page, 1);
  EXPECT_TRUE(Form->Modified);
  // The new page is current and the title field has focus, ready for its name.
  EXPECT_EQ(QApplication::focusWidget(), Form->PageTitle);
  WA().SetPage(2);
  // The new page goes behind B at index 3, so B and ToB's target stay at 2.
  Press(QKeySequence("F5"));  // behind B
  EXPECT_EQ(WA().Page, 3);
  EXPECT_EQ(ToB.TargetPage, 2);

  // Delete is asked whatever the options say; No keeps the page.
  WA().SetPage(0);
  Form->Modified = false;
  Answers = {TModalResult::mrNo};
  Form->Delete2->trigger();
  EXPECT_EQ(WA().PageCount(), 4);
  // Answering No leaves both the page count and Modified unchanged.
  EXPECT_FALSE(Form->Modified);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkYesNo);
  EXPECT_EQ(Asked[0].Text, "Delete this slide and all objects on it?");
  EXPECT_EQ(Asked[0].Caption, "Ornivel");
  Answers = {TModalResult::mrYes};
  Form->Delete2->trigger();
  // The first page, "New Slide", is gone; B is back at index 1 and so is ToB's target.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B", "New Slide"}));
  EXPECT_EQ(ToB.TargetPage, 1);
  EXPECT_TRUE(Form->Modified);

  // Deleting a master page shifts nothing.
  WA().Pages[2].IsMaster = true;
  // The master at index 2 has no number, so removing it moves no ordinary page number.
  WA().SetPage(2);
  Answers = {TModalResult::mrYes};
  Form->TB_DelSlide->trigger();
  EXPECT_EQ(ToB.TargetPage, 1);
  EXPECT_EQ(WA().PageCount(), 2);
}

// An agenda written before its pages: each jump keeps the page number the
// user gave until that page exists and then follows it, and the text's
// source and its link areas (which the exports write) agree all along.
TEST_F(MainWindowPages, JumpsWrittenBeforeTheirPagesExistKeepTheirNumbers) {
  // Opens the organiser with F12 and scripts it: row From is selected and moved up Ups times with
  // Ctrl+Up, then the dialog is accepted.
  const auto Organise = [this](int From, int Ups) {
    Dialogs = {[From, Ups](QDialog& D) {
      auto& S = dynamic_cast<TSO&>(D);
      // Shown and activated so that the key sequences reach the tree.
      D.show();
      D.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&D));
      S.Pages->setFocus();
      S.Pages->setCurrentItem(S.Pages->topLevelItem(From));
      for (int i = 0; i < Ups; ++i) QTest::keySequence(S.Pages, QKeySequence("Ctrl+Up"));
      D.hide();
      return TModalResult::mrOk;
    }};
    Press(QKeySequence("F12"));
  };
  // Goes to page Index and confirms the F6 deletion with Yes.
  const auto Delete = [this](std::int32_t Index) {
    WA().SetPage(Index);
    Answers = {TModalResult::mrYes};
    Press(QKeySequence("F6"));
  };
  // The agenda on page 1 jumps to pages 3 and 5 (one-based in the text); Jumps lists what the text
  // names after Do.
  const struct {
    const char* What;
    int Pages;  // the agenda on the first
    std::function<void()> Do;
    std::vector<int> Jumps;  // the pages the source's jumps name afterwards
  } Cases[] = {
      {"four pages added at the end", 1, [&] { for (int i = 0; i < 4; ++i) Press(QKeySequence("F5")); }, {3, 5}},
      {"a page added at the end and one in front", 1,
       [&] {
         // With one page, pages 3 and 5 do not exist yet, so adding keeps {3, 5} whatever the
         // place.
         Press(QKeySequence("F5"));
         WA().SetPage(0);
         Press(QKeySequence("Shift+F5"));
       },
       {3, 5}},
      {"a page in front once they exist", 5, [&] { Press(QKeySequence("Shift+F5")); }, {4, 6}},
      {"a page between once they exist", 5,
       [&] {
         // The new page goes behind page 3 and becomes page 4: page 3 keeps its number, 5 becomes
         // 6.
         WA().SetPage(2);
         Press(QKeySequence("F5"));
       },
       {3, 6}},
      {"the first two swapped before they exist", 2, [&] { Organise(1, 1); }, {3, 5}},
      {"the last moved to the front once they exist", 5, [&] { Organise(4, 4); }, {4, 1}},
      {"page three deleted", 5, [&] { Delete(2); }, {4}},
      {"a page deleted before they exist", 3, [&] { Delete(1); }, {2, 5}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // A fresh set of pages each time; MakePages leaves page 0 current, so the agenda lands on the
    // first page.
    MakePages(std::vector<std::string>(std::size_t(C.Pages), "P"));
    auto& Agenda = static_cast<TPDFText&>(WA().Add(std::make_unique<TPDFText>(
        10, 10, 400, 60, "<jump page=3>to three</jump> <jump page=5>to five</jump>", TTextFont{})));
    WA().Selection.clear();
    Form->WorkAreaControl().grab();  // the paint makes the link areas
    // One link area for each jump tag.
    ASSERT_EQ(Agenda.Annots.size(), 2u);
    C.Do();
    const auto Named = [&] {
      std::vector<int> Pages;
      // Collects the page number of each jump tag in the text, in order.
      static const std::regex Jump("<jump page=(\\d+)>");
      for (std::sregex_iterator It(Agenda.Text.begin(), Agenda.Text.end(), Jump), End; It != End; ++It)
        Pages.push_back(std::stoi((*It)[1]));
      return Pages;
    };
    const auto Areas = [&] {
      std::vector<int> Pages;
      // AnnotTargetPage is zero-based; +1 compares it with the text's one-based numbers.
      for (const auto& A : Agenda.Annots) Pages.push_back(A->AnnotTargetPage() + 1);
      return Pages;
    };
    EXPECT_EQ(Named(), C.Jumps) << Agenda.Text;
    // What the exports write now, and after the agenda's page is painted again.
    EXPECT_EQ(Areas(), C.Jumps);
    // Painting the agenda's page again remakes the areas from the text; they must still agree.
    WA().SetPage(Agenda.Page);
    Form->WorkAreaControl().grab();
    EXPECT_EQ(Areas(), C.Jumps);
  }
}

TEST_F(MainWindowPages, DuplicateCopiesThePageAndShiftsOnlyForAnOrdinaryCopy) {
  MakePages({"M*", "A", "B"});
  WA().Pages[1].MajorOutline = "Part";
  WA().Pages[1].UseMaster = false;
  TPDFAnnot& ToB = Link(1, 1);  // B is page number 2
  Form->Modified = false;

  // A copy of a master has no number: B keeps its number.
  WA().SetPage(0);
  // The copy of the master goes behind it at index 1 and becomes current; as a master it shifts no
  // number, so ToB keeps 1.
  Form->Duplicate2Click();
  EXPECT_EQ(WA().Page, 1);
  EXPECT_TRUE(WA().Pages[1].IsMaster);
  EXPECT_EQ(ToB.Target.Page, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"M (m)", "M (m)", "1: A", "2: B"}));

  WA().SetPage(2);
  // A is now at index 2; its copy goes behind it as number 2 and B becomes 3, so ToB's target goes
  // from 1 to 2.
  Form->Duplicate2Click();
  EXPECT_EQ(WA().Page, 3);
  const TPage& Copy = WA().Pages[3];
  EXPECT_EQ(Copy.Title, "A");
  EXPECT_EQ(Copy.MajorOutline, "Part");
  EXPECT_FALSE(Copy.UseMaster);
  EXPECT_FALSE(Copy.IsMaster);
  ASSERT_EQ(Copy.Objects.size(), 1u);
  // The copy's cloned link also targets B, at its new number.
  EXPECT_EQ(static_cast<const TPDFAnnot&>(*Copy.Objects[0]).Target.Page, 2);
  EXPECT_EQ(ToB.Target.Page, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"M (m)", "M (m)", "1: A", "2: A", "3: B"}));
  EXPECT_EQ(Form->PageTitle->text(), "A");
  // Partly ticked because the page has its own major entry, "Part".
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(Form->Modified);
  EXPECT_TRUE(WA().UndoPossible());  // the copies' additions
}

TEST_F(MainWindowPages, ThePanelEditsTheCurrentPage) {
  MakePages({"A", "B"});
  EXPECT_EQ(Form->PageTitle->text(), "A");
  // MakePages made the minor entry equal the title, so the box is ticked.
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::Checked);
  // A ticked box makes the minor entry follow the title; text becomes code
  // page 1252, "?" for a character it lacks.
  Form->PageTitle->setFocus();
  Form->PageTitle->selectAll();
  QTest::keyClicks(Form->PageTitle, "Caf");
  Form->PageTitle->insert(QString::fromUtf8("\u00E9 \u20AC \u6F22"));  // as typed with an input method
  const std::string Expected = "Caf\xE9 \x80 ?";
  EXPECT_EQ(WA().Pages[0].Title, Expected);
  EXPECT_EQ(WA().Pages[0].MinorOutline, Expected);
  // The list converts the stored text back, so the euro sign shows again and only the missing
  // character stays "?".
  EXPECT_EQ(Form->PageList->item(0)->text(), QString::fromUtf8("1: Caf\u00E9 \u20AC ?"));
  EXPECT_TRUE(Form->Modified);

  // Ticked -> clear -> ticked by clicks.
  QTest::mouseClick(Form->IncludeOutline, Qt::LeftButton);
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::Unchecked);
  EXPECT_EQ(WA().Pages[0].MinorOutline, "");
  QTest::mouseClick(Form->IncludeOutline, Qt::LeftButton);
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::Checked);
  EXPECT_EQ(WA().Pages[0].MinorOutline, Expected);

  // Custom entries show grey; a click ticks it and puts the default back.
  WA().Pages[1].MajorOutline = "Major";
  WA().Pages[1].MinorOutline = "Minor";
  WA().SetPage(1);
  // A major entry or a minor one that differs from the title shows the box partly ticked.
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(WA().Pages[1].MajorOutline, "Major");
  QTest::mouseClick(Form->IncludeOutline, Qt::LeftButton);
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::Checked);
  EXPECT_EQ(WA().Pages[1].MajorOutline, "");
  // The click clears the major entry and resets the minor one to the title "B".
  EXPECT_EQ(WA().Pages[1].MinorOutline, "B");

  Form->Modified = false;
  // The master box writes the page's UseMaster and marks the document modified.
  QTest::mouseClick(Form->UseMaster, Qt::LeftButton);
  EXPECT_FALSE(WA().Pages[1].UseMaster);
  EXPECT_TRUE(Form->Modified);
}

TEST_F(MainWindowPages, LookingAtThePagesOfAnOpenedDocumentChangesNothing) {
  // Pages that show differently in the panel: every outline state, both
  // master flags, an empty title.
  MakePages({"M*", "A", "B", "C", ""});
  // Page 2 has no minor entry (unticked), page 3 has its own entries (partly ticked), and page 4
  // an empty title.
  WA().Pages[2].MinorOutline.clear();
  WA().Pages[2].UseMaster = false;
  WA().Pages[3].MinorOutline = "Other";
  WA().Pages[3].MajorOutline = "Part";
  const std::string Path = Folder / "pages.ovd";
  ASSERT_GE(Form->SaveDocument(Path), 0);
  ASSERT_GT(Form->LoadDocument(Path), 0);
  ASSERT_FALSE(Form->Modified);
  QListWidget* L = Form->PageList;
  // Row 2 is visited twice, so a page shown again is checked too; filling the panel from a page
  // must not set Modified.
  for (int Row : {1, 2, 3, 4, 0, 2}) {
    SCOPED_TRACE(Row);
    QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(Row)).center());
    EXPECT_EQ(WA().Page, Row);
    EXPECT_FALSE(Form->Modified);
  }
  EXPECT_EQ(Titles(), (std::vector<std::string>{"M", "A", "B", "C", ""}));
  EXPECT_EQ(WA().Pages[2].MinorOutline, "");
  EXPECT_EQ(WA().Pages[3].MinorOutline, "Other");
  EXPECT_EQ(WA().Pages[3].MajorOutline, "Part");
  // Closing asks nothing.
  EXPECT_EQ(Form->ConfirmSaveChanges(), TModalResult::mrNo);
  // No box was raised at all.
  EXPECT_TRUE(Asked.empty());
}

TEST_F(MainWindowPages, GoToCountsMastersAndMovesToTheChosenLine) {
  MakePages({"M*", "A", "B"});
  std::vector<std::string> Shown;
  // Each handler records the dialog's lines and picks Row, or clears the selection when Row is -1.
  auto Choose = [&](int Row) {
    return [&, Row](QDialog& D) {
      auto& F = dynamic_cast<TForm6&>(D);
      Shown.clear();
      for (int i = 0; i < F.Pages->count(); ++i) Shown.push_back(F.Pages->item(i)->text().toStdString());
      EXPECT_EQ(F.Pages->currentRow(), 0);
      if (Row < 0)
        F.Pages->clearSelection();
      else
        F.Pages->setCurrentRow(Row);
      return TModalResult::mrOk;
    };
  };
  Dialogs = {Choose(2), Choose(-1)};
  Press(QKeySequence("F2"));
  // Unlike the page list, the go-to list numbers masters too.
  EXPECT_EQ(Shown, (std::vector<std::string>{"1: M", "2: A", "3: B"}));
  EXPECT_EQ(WA().Page, 2);
  WA().SetPage(0);
  Form->Goto2->trigger();
  // With no line selected, OK leaves the page where it was.
  EXPECT_EQ(WA().Page, 0);
  EXPECT_EQ(Form->Goto2->shortcut(), QKeySequence("F2"));

  // A double click in the list accepts the dialog.
  TForm6& F = *Form->Form6;
  QListWidget* L = F.Pages;
  F.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F));
  QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(1)).center());
  QTest::mouseDClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(1)).center());
  EXPECT_EQ(F.result(), QDialog::Accepted);
}

TEST_F(MainWindowPages, PagePropertiesFillFromThePageAndApplyOnOK) {
  MakePages({"A", ""});
  WA().Pages[0].MinorOutline = "Custom";
  Dialogs = {[](QDialog& D) {
               auto& P = dynamic_cast<TPageProps&>(D);
               EXPECT_EQ(P.Title->text(), "A");
               // With no major entry, the box is unticked and the field disabled but already
               // holding the title.
               EXPECT_FALSE(P.HasMajorOutline->isChecked());
               EXPECT_FALSE(P.MajOutline->isEnabled());
               EXPECT_EQ(P.MajOutline->text(), "A");
               EXPECT_TRUE(P.HasMinorOutline->isChecked());
               EXPECT_EQ(P.MinOutline->text(), "Custom");
               P.Title->setText("Renamed");
               // Ticking the box enables the field.
               P.HasMajorOutline->click();
               EXPECT_TRUE(P.MajOutline->isEnabled());
               P.MajOutline->setText("Chapter");
               return TModalResult::mrOk;
             },
             [](QDialog&) { return TModalResult::mrCancel; }};
  QTest::mouseClick(Form->ExtendedPageProps, Qt::LeftButton);
  const TPage& P = WA().Pages[0];
  EXPECT_EQ(P.Title, "Renamed");
  EXPECT_EQ(P.MajorOutline, "Chapter");
  EXPECT_EQ(P.MinorOutline, "Custom");
  EXPECT_EQ(Form->PageTitle->text(), "Renamed");
  // Partly ticked because the page now has its own major entry, "Chapter".
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(Form->PageList->item(0)->text(), "1: Renamed");
  EXPECT_TRUE(Form->Modified);
  Form->ExtendedPagePropsClick();  // Cancel
  EXPECT_EQ(WA().Pages[0].Title, "Renamed");

  // An empty title with no entries: clear here, though moving to the page
  // would tick it.
  WA().SetPage(1);
  Dialogs = {[](QDialog& D) {
    auto& P = dynamic_cast<TPageProps&>(D);
    // The page's title is empty and it has no entries; unticking the minor box keeps it so.
    P.HasMinorOutline->setChecked(false);
    return TModalResult::mrOk;
  }};
  Form->ExtendedPagePropsClick();
  EXPECT_EQ(Form->IncludeOutline->checkState(), Qt::Unchecked);
  EXPECT_EQ(WA().Pages[1].MinorOutline, "");
}

TEST(PageReorder, PairsMapOldNumbersToNewOnesForOrdinaryPagesOnly) {
  spine_test::TAnnotFactoryScope Scope;
  const struct {
    const char* What;
    std::vector<bool> Masters;
    // Pairs lists (old number, new number) for ordinary pages, one-based, in the new order;
    // masters get no pair.
    std::vector<std::uint16_t> Order;  // old index of each new place
    TMultiSwap Pairs;
  } Cases[] = {
      {"last to front", {false, false, false}, {2, 0, 1}, {{3, 1}, {1, 2}, {2, 3}}},
      {"unchanged", {false, false}, {0, 1}, {{1, 1}, {2, 2}}},
      {"master before the page it follows", {false, true, false}, {1, 0, 2}, {{1, 1}, {2, 2}}},
      {"master to the front", {false, false, true}, {2, 0, 1}, {{1, 1}, {2, 2}}},
      {"master moves past two pages", {true, false, false}, {1, 2, 0}, {{1, 1}, {2, 2}}},
      {"pages swap round a master", {false, true, false}, {2, 1, 0}, {{2, 1}, {1, 2}}},
  };
  for (const auto& C : Cases) {
    TOrnivelCanvas WA;
    WA.SetPageCount(std::int32_t(C.Masters.size()));
    std::vector<TTestAnnot*> Jumps;
    for (std::size_t i = 0; i < C.Masters.size(); ++i) {
      WA.Pages[i].IsMaster = C.Masters[i];
      WA.Pages[i].Title = std::to_string(i);
    }
    // On every ordinary page a jump to itself.
    for (std::size_t i = 0; i < C.Masters.size(); ++i) {
      if (C.Masters[i]) continue;
      WA.SetPage(std::int32_t(i));
      // The jump targets its own page's number; GetAbsolutePage is one above the zero-based
      // TargetPage here.
      Jumps.push_back(&static_cast<TTestAnnot&>(WA.Add(spine_test::Annot(0, WA.GetAbsolutePage(std::int32_t(i)) - 1))));
    }
    // The current page before reordering is the first new row's page; ReorderPages leaves page 0
    // current.
    WA.SetPage(std::int32_t(C.Order[0]));
    std::vector<std::uint32_t> Rows;
    // Each row's data comes from its old page index; its low 16 bits hold that index, as the
    // organiser test checks.
    for (std::uint16_t Old : C.Order) Rows.push_back(OrganiserRowData(WA, Old));
    EXPECT_EQ(ReorderPages(WA, Rows), C.Pairs) << C.What;
    EXPECT_EQ(WA.Page, 0) << C.What;
    for (std::size_t j = 0; j < C.Order.size(); ++j) {
      EXPECT_EQ(WA.Pages[j].Title, std::to_string(C.Order[j])) << C.What;
      for (const auto& Obj : WA.Pages[j].Objects) {
        EXPECT_EQ(Obj->Page, std::int32_t(j)) << C.What;
        // Jumps move with their pages, so after the reorder each still targets its own page.
        EXPECT_EQ(static_cast<TTestAnnot&>(*Obj).TargetPage, WA.GetAbsolutePage(std::int32_t(j)) - 1)
            << C.What << ": the jump still points at its own page";
      }
    }
  }
}

TEST(PageReorder, RowsThatAreNotOnePerPageChangeNothing) {
  TOrnivelCanvas WA;
  WA.SetPageCount(2);
  WA.Pages[1].Title = "second";
  // A repeated row, too few rows, and an index out of range each return no pairs and leave the
  // pages alone.
  EXPECT_TRUE(ReorderPages(WA, {0, 0}).empty());
  EXPECT_TRUE(ReorderPages(WA, {1}).empty());
  EXPECT_TRUE(ReorderPages(WA, {1, 7}).empty());
  EXPECT_EQ(WA.Pages[1].Title, "second");
}

TEST_F(MainWindowPages, TheOrganiserMovesRowsAndReordersOnOKOnly) {
  MakePages({"A", "B", "C"});
  TTestAnnot& ToC = Jump(0, 2);
  WA().SetPage(2);
  Form->Modified = false;
  auto Organise = [this](int Presses, TModalResult Result) {
    return [this, Presses, Result](QDialog& D) {
      auto& S = dynamic_cast<TSO&>(D);
      D.show();
      D.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&D));
      EXPECT_EQ(S.Pages->topLevelItemCount(), 3);
      EXPECT_EQ(S.Pages->indexOfTopLevelItem(S.Pages->currentItem()), 2);
      EXPECT_EQ(S.Pages->topLevelItem(0)->text(1), "No");
      EXPECT_EQ(S.Pages->topLevelItem(0)->text(3), "Yes");
      EXPECT_EQ(S.Pages->topLevelItem(0)->text(5), "A");
      S.Pages->setFocus();
      for (int i = 0; i < Presses; ++i) QTest::keySequence(S.Pages, QKeySequence("Ctrl+Up"));
      // Shift Up on the first row does nothing.
      QTest::mouseClick(S.ShiftUp, Qt::LeftButton);
      D.hide();
      return Result;
    };
  };
  // The same moves, first cancelled and then accepted.
  Dialogs = {Organise(2, TModalResult::mrCancel), Organise(2, TModalResult::mrOk)};
  const bool UndoBefore = WA().UndoPossible();
  // The first handler's Cancel must leave the order, the undo state and Modified alone.
  Press(QKeySequence("F12"));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(WA().UndoPossible(), UndoBefore);
  EXPECT_FALSE(Form->Modified);
  // Two Ctrl+Up presses bring C to the front: C, A, B; A moves to index 1 and takes ToC with it.
  Form->TB_SlideOrg->trigger();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(WA().Page, 0);
  EXPECT_EQ(ToC.TargetPage, 0);
  EXPECT_EQ(ToC.Page, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1: C", "2: A", "3: B"}));
  EXPECT_TRUE(Form->Modified);
  EXPECT_FALSE(WA().UndoPossible());

  // Shift Down with the buttons.
  TSO& S = *Form->SO;
  S.Pages->setCurrentItem(S.Pages->topLevelItem(0));
  S.ShiftDn->click();
  EXPECT_EQ(S.Pages->indexOfTopLevelItem(S.Pages->currentItem()), 1);
  // The row with old index 2 (C), at row 0 after the accepted moves, is now at row 1.
  EXPECT_EQ(S.RowData(1) % 65536, 2u);
  // Every column shows its whole caption.
  for (int c = 0; c < S.Pages->columnCount(); ++c)
    EXPECT_GE(S.Pages->header()->sectionSize(c), S.Pages->header()->sectionSizeHint(c))
        << S.Pages->headerItem()->text(c).toStdString();
}

TEST_F(MainWindowPages, EveryCommandWorksOnAFullDocumentThatSavesAndLoads) {
  WA().SetPageCount(256);
  // Titles P0 to P255, so a page's old index shows after moving.
  for (std::int32_t i = 0; i < 256; ++i) WA().Pages[std::size_t(i)].Title = "P" + std::to_string(i);
  WA().SetPage(255);
  EXPECT_EQ(Form->PageList->item(255)->text(), "256: P255");
  QTest::mouseClick(Form->IsMaster, Qt::LeftButton);
  // As a master, the last page loses its number.
  EXPECT_EQ(Form->PageList->item(255)->text(), "P255 (m)");
  Dialogs = {[](QDialog& D) {
               auto& S = dynamic_cast<TSO&>(D);
               // The last page to the front.
               S.Pages->setCurrentItem(S.Pages->topLevelItem(255));
               // 255 single steps up move the last row to the front.
               for (int i = 0; i < 255; ++i) S.ShiftSelected(-1);
               return TModalResult::mrOk;
             },
             [](QDialog& D) {
               dynamic_cast<TForm6&>(D).Pages->setCurrentRow(200);
               return TModalResult::mrOk;
             }};
  Form->TB_SlideOrgClick();
  EXPECT_EQ(WA().Pages[0].Title, "P255");
  EXPECT_TRUE(WA().Pages[0].IsMaster);
  EXPECT_EQ(WA().Page, 0);
  // Opens the go-to dialog, answered by the second handler with row 200.
  Form->ChangePageClick();
  EXPECT_EQ(WA().Page, 200);
  // The master P255 is in front and takes no number, so index 200 holds P199 with number 200.
  EXPECT_EQ(Form->PageList->item(200)->text(), "200: P199");

  const std::string Path = Folder / "full.ovd";
  ASSERT_GT(Form->SaveDocument(Path), 0);
  ASSERT_GT(Form->LoadDocument(Path), 0);
  EXPECT_EQ(WA().PageCount(), 256);
  EXPECT_TRUE(WA().Pages[0].IsMaster);
  EXPECT_EQ(Form->PageList->count(), 256);
  // Index 255 holds P254, numbered 255 because of the master in front.
  EXPECT_EQ(Form->PageList->item(255)->text(), "255: P254");
  Answers = {TModalResult::mrYes};
  Form->TB_DelSlideClick();
  EXPECT_EQ(WA().PageCount(), 255);
}

// A document retitled through the panel and reordered in the organiser,
// saved and exported: MuPDF reads its outline in the new order.
TEST_F(MainWindowPages, TheExportedOutlineFollowsPanelTitlesAndTheNewOrder) {
  MakePages({"First", "Second", "Third"});
  WA().SetPage(1);
  // Setting the text from code changes the page title just as typing does.
  Form->PageTitle->setText("Renamed");
  Dialogs = {[](QDialog& D) {
    auto& S = dynamic_cast<TSO&>(D);
    // The third row moved up twice: Third, First, Renamed.
    S.Pages->setCurrentItem(S.Pages->topLevelItem(2));
    S.ShiftSelected(-1);
    S.ShiftSelected(-1);
    return TModalResult::mrOk;
  }};
  Form->TB_SlideOrgClick();
  const std::string In = Folder / "outline.ovd", Out = Folder / "outline.pdf";
  ASSERT_GT(Form->SaveDocument(In), 0);
  const std::string Command =
      std::string(ORNIVEL_BINARY_DIR) + "/tools/ornivel-export '" + In + "' '" + Out + "' 2>&1";
  ASSERT_EQ(std::system(Command.c_str()), 0);
  const std::string PDF = ReadFileToString(Out);
  EXPECT_TRUE(ReadersAccept(PDF));
  const auto Entries = OutlineEntries(PDF);
  // Only entries one to three, in document order, are checked.
  ASSERT_EQ(Entries.size(), 4u);
  EXPECT_EQ(Entries[1].second, "Third");
  EXPECT_EQ(Entries[2].second, "First");
  EXPECT_EQ(Entries[3].second, "Renamed");
}

}  // namespace
}  // namespace ornivel::test
