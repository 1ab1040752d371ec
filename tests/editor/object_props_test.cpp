// The Properties command and the object properties dialog, driven through
// the main window with the dialog answered by the tests.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "annotation.h"
#include "bezier.h"
#include "colour_dialog.h"
#include "colour_shape.h"
#include "constants.h"
#include "filestuf.h"
#include "gradient.h"
#include "gradient_presets.h"
#include "gradient_preview.h"
#include "guide.h"
#include "image.h"
#include "picture_loader.h"
#include "pictures.h"
#include "resource_manager.h"
#include "line.h"
#include "main_window_fixture.h"
#include "metafile_loader.h"
#include "metafile_writer.h"
#include "object_props_dialog.h"
#include "page_reorder.h"
#include "owner_draw_combo.h"
#include "record.h"
#include "recording_canvas.h"
#include "rectangle.h"
#include "text.h"
#include "up_down.h"
#include "work_area_widget.h"

namespace ornivel::test {
namespace {

// Runs the Properties command against the main window. Every modal dialog goes to one answerer:
// the properties dialog (Form2) is passed to User and counted in Shown, while other dialogs go to
// ColourAnswer, or are cancelled when it is unset.
class ObjectProps : public MainWindow {
 protected:
  // The window's own dialogs.
  TForm2* Dialog = nullptr;
  // The colour and gradient dialog that the panel's colour buttons open.
  TGradProps* Colours = nullptr;
  int Shown = 0;
  // What the user does in the dialog; the default presses OK.
  std::function<TModalResult(TForm2&)> User = [](TForm2&) { return TModalResult::mrOk; };

  // Snapping is turned off so that objects keep the exact coordinates the tests give them.
  void SetUp() override {
    MainWindow::SetUp();
    Dialog = Form2;
    Colours = GradProps;
    ASSERT_TRUE(Dialog && Colours);
    Start();
    WA().SnapToGrid = false;
    SetDialogAnswerer([this](QDialog& D) {
      // Any dialog other than the properties one is taken to be the colour dialog.
      if (&D != Dialog) return ColourAnswer ? ColourAnswer(*Colours) : TModalResult::mrCancel;
      ++Shown;
      const TModalResult R = User(*Dialog);
      // The dialog is accepted or rejected to match the answer, so code that reads its result sees
      // the same outcome that was returned.
      if (R == TModalResult::mrOk) Dialog->accept();
      else Dialog->reject();
      return R;
    });
  }
  // The answerer is removed before the window is torn down, so later tests don't call into a
  // closed fixture.
  void TearDown() override {
    SetDialogAnswerer(nullptr);
    MainWindow::TearDown();
  }
  std::function<TModalResult(TGradProps&)> ColourAnswer;

  TOrnivelCanvas& WA() { return Form->WorkArea(); }
  // Objects on the work area's current page.
  TPDFObjects& Objects() { return WA().Pages[std::size_t(WA().Page)].Objects; }
  template <class T, class... A>
  T& Put(A... Args) {
    // Adds a new T built from Args and returns it as placed on the page, cast back to T.
    return static_cast<T&>(WA().Add(std::make_unique<T>(Args...)));
  }
  // Every object, in page order.
  void SelectAll() {
    // Loops over a copy, because removing items changes Selection; the objects are then added in
    // page order.
    for (std::int32_t Index : TPDFSelection(WA().Selection)) WA().RemoveFromSelection(Index);
    for (std::int32_t i = 0; i < std::int32_t(Objects().size()); ++i) WA().AddToSelection(i);
  }
  void Props() { Form->TB_PropsClick(); }
  // The object serialised to a string, so that a whole state can be compared before and after.
  std::string State(std::size_t i) { return Objects()[i]->SaveToString(); }
};

// ModalResult is set to 7 beforehand; it is still 7 afterwards, which shows the dialog was never
// run, and no undo step was added.
TEST_F(ObjectProps, EmptySelectionShowsNothing) {
  Put<TPDFRectangle>(10, 10, 50, 50);
  WA().RemoveFromSelection(0);
  Dialog->ModalResult = 7;
  const std::size_t Steps = WA().UndoStack.Items.size();
  Props();
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(Dialog->ModalResult, 7);
  EXPECT_EQ(WA().UndoStack.Items.size(), Steps);
}

// The status gives the count with the noun in singular or plural: "1 object", "2 objects".
TEST_F(ObjectProps, TheStatusCountsTheObjectsEditedInWords) {
  std::vector<std::string> Statuses;
  Form->StatusShown = [&](const std::string& T) { Statuses.push_back(T); };
  User = [](TForm2&) { return TModalResult::mrCancel; };
  Put<TPDFRectangle>(10, 10, 50, 50);
  Props();
  EXPECT_NE(std::find(Statuses.begin(), Statuses.end(), "Editing 1 object"), Statuses.end());
  Put<TPDFRectangle>(60, 10, 90, 50);
  SelectAll();
  Statuses.clear();
  Props();
  EXPECT_NE(std::find(Statuses.begin(), Statuses.end(), "Editing 2 objects"), Statuses.end());
  Form->StatusShown = nullptr;
}

// The panel is filled from the first selected object, and OK without changes copies its colours,
// outline, shadow, width, dash and gradient onto every other selected rectangle while each keeps
// its own geometry.
TEST_F(ObjectProps, OkUntouchedGivesRectanglesTheFirstOnesPanel) {
  auto& A = Put<TPDFRectangle>(10, 10, 50, 50);
  A.LineColour = RGB(1, 2, 3);
  A.FillColour = RGB(4, 5, 6);
  A.Shadow = true;
  A.ShadowX = 7;
  A.LineWidth = 2.5;
  A.DashPattern = {4, 4, 1, 4};
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Kind = gkRadial;
  A.SetGradient(std::move(G));
  auto& B = Put<TPDFRectangle>(60, 10, 90, 50);
  B.LineColour = RGB(9, 9, 9);
  auto& C = Put<TPDFRectangle>(100, 10, 130, 50);
  C.Outline = false;
  SelectAll();
  Form->Modified = false;
  const std::size_t Steps = WA().UndoStack.Items.size();
  std::vector<std::string> Statuses;
  Form->StatusShown = [&](const std::string& T) { Statuses.push_back(T); };
  User = [](TForm2& D) {
    EXPECT_TRUE(D.PropPanel_Rect->isVisible() || !D.PropPanel_Rect->isHidden());
    EXPECT_FALSE(D.HelpBtn->isHidden());
    EXPECT_EQ(D.FirstControl, D.Rect_FGCB);
    EXPECT_TRUE(D.Rect_BGC->isHidden());
    EXPECT_FALSE(D.Rect_BGCBG->isHidden());
    EXPECT_EQ(D.Rect_LineThickness->text(), "2.5");
    // One clone per selected object.
    EXPECT_EQ(D.Clones.size(), 3u);
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(Shown, 1);
  // After OK, ModalResult is 1; after a cancel, the tests below find it is 2.
  EXPECT_EQ(Dialog->ModalResult, 1);
  for (TPDFRectangle* R : {&B, &C}) {
    EXPECT_EQ(R->LineColour, RGB(1, 2, 3));
    EXPECT_EQ(R->FillColour, RGB(4, 5, 6));
    EXPECT_TRUE(R->Outline);
    EXPECT_TRUE(R->Shadow);
    EXPECT_EQ(R->ShadowX, 7);
    EXPECT_EQ(R->LineWidth, 2.5);
    EXPECT_EQ(R->DashPattern, (TDashPattern{4, 4, 1, 4}));
    ASSERT_TRUE(R->Gradient);
    EXPECT_EQ(R->Gradient->Kind, gkRadial);
  }
  EXPECT_EQ(B.X1, 60);  // geometry kept
  EXPECT_TRUE(Form->Modified);
  EXPECT_EQ(WA().UndoStack.Items.size(), Steps + 1);
  // The status steps through preparation, editing and rebuilding, and is then cleared.
  EXPECT_EQ(Statuses, (std::vector<std::string>{"Preparing objects for editing ...", "Editing 3 objects",
                                                "Rebuilding changed objects ...", ""}));
  // One step undoes it all.
  WA().Undo();
  EXPECT_EQ(B.LineColour, RGB(9, 9, 9));
  EXPECT_FALSE(C.Outline);
  EXPECT_FALSE(B.Gradient);
  // Nothing of the run is left in the dialog.
  EXPECT_TRUE(Dialog->PropPanel_Rect->isHidden());
  EXPECT_FALSE(Dialog->PropPanel_Rect->isEnabled());
  EXPECT_TRUE(Dialog->Clones.empty());
  EXPECT_TRUE(Dialog->OneObject->WorkArea().Pages[0].Objects.empty());
}

// A queued timer removes the second object from the selection while the command is showing
// progress; the run then stops before the dialog, adding no undo step and leaving nothing pending.
TEST_F(ObjectProps, ASelectionChangedWhileMessagesRunCancelsTheRun) {
  Put<TPDFRectangle>(10, 10, 50, 50);
  Put<TPDFRectangle>(60, 10, 90, 50);
  SelectAll();
  Form->Modified = false;
  const std::size_t Steps = WA().UndoStack.Items.size();
  // Timers run while the command shows its progress.
  QTimer::singleShot(0, Form.get(), [this] { WA().RemoveFromSelection(1); });
  Props();
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(WA().UndoStack.Items.size(), Steps);
  EXPECT_EQ(WA().PendingUndo.Page, -1);  // no step left pending
  EXPECT_TRUE(Dialog->Clones.empty());
  EXPECT_FALSE(Form->Modified);
  // A later run works on the one object that is selected at that point.
  Props();  // the next run works on what is selected now
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(WA().UndoStack.Items.size(), Steps + 1);
}

// A run stopped before its dialog leaves ModalResult at 2, as a cancel would.
TEST_F(ObjectProps, ARunThatEndsBeforeTheDialogAnswersCancel) {
  Put<TPDFRectangle>(10, 10, 50, 50);
  SelectAll();
  Props();
  ASSERT_EQ(Shown, 1);
  EXPECT_EQ(Dialog->ModalResult, 1);
  QTimer::singleShot(0, Form.get(), [this] { WA().RemoveFromSelection(0); });
  Props();
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(Dialog->ModalResult, 2);
  // A placed stencil waiting on such a run, after a run answered OK, is
  // taken off the page again.
  SelectAll();
  Props();
  ASSERT_EQ(Shown, 2);
  EnvironmentInfo.ShowPropsOnAdd = true;
  // With ShowPropsOnAdd set, inserting a rectangle opens the properties run on it. The timer
  // breaks that run, so the new rectangle stays in the list but is marked Deleted.
  QTimer::singleShot(0, Form.get(), [this] { WA().RemoveFromSelection(WA().Selection.front()); });
  Form->InsertMenu->actions()[3]->trigger();  // "Rectangle"
  EnvironmentInfo.ShowPropsOnAdd = false;
  EXPECT_EQ(Shown, 2);
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_TRUE(Objects()[1]->Deleted);
}

// For each kind of object, the dialog is 565 wide, at least 370 high, and every visible child
// within it lies inside its rectangle.
TEST_F(ObjectProps, TheDialogOpensWithEveryPanelsControlsInside) {
  const struct {
    const char* Name;
    std::function<void()> Make;
  } Kinds[] = {
      {"rectangle", [this] { Put<TPDFRectangle>(10, 10, 50, 50); }},
      {"line", [this] { Put<TPDFLine>(10, 10, 50, 50); }},
      {"guide", [this] { Put<TPDFGuide>(0, 40, 0, 0); }},
      {"text", [this] { Put<TPDFText>(10, 10, 200, 100); }},
      {"picture", [this] { WA().Add(TPDFImage::CreateImage(10, 10, "")); }},
      {"link", [this] { Put<TPDFAnnot>(10, 10, 50, 50); }},
  };
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Name);
    Objects().clear();
    WA().Selection.clear();
    K.Make();
    SelectAll();
    User = [](TForm2& D) {
      D.show();
      QCoreApplication::processEvents();
      // 565 wide; as high as the panel's controls need, never less than 370.
      EXPECT_EQ(D.width(), 565);
      EXPECT_GE(D.height(), 370);
      for (QWidget* W : D.findChildren<QWidget*>()) {
        // Hidden widgets, and those in other windows such as pop-ups, are skipped.
        if (!W->isVisible() || W->window() != &D) continue;
        const QRect In(W->mapTo(&D, QPoint(0, 0)), W->size());
        EXPECT_TRUE(D.rect().contains(In)) << W->objectName().toStdString() << " " << In.x() << "," << In.y()
                                           << " " << In.width() << "x" << In.height();
      }
      return TModalResult::mrCancel;
    };
    Props();
  }
}

// An OK whose copy-back fails shows one error and puts every object back as it was before the run:
// no undo step, no pending step and the document not modified.
TEST_F(ObjectProps, AFailedCopyBackPutsEveryObjectBack) {
  auto& A = Put<TPDFRectangle>(10, 10, 50, 50);
  A.LineColour = RGB(1, 2, 3);
  auto& B = Put<TPDFRectangle>(60, 10, 90, 50);
  B.LineColour = RGB(9, 9, 9);
  SelectAll();
  const std::vector<std::string> Before{State(0), State(1)};
  Form->Modified = false;
  const std::size_t Steps = WA().UndoStack.Items.size();
  User = [](TForm2& D) {
    // A box the record cannot hold: the second object's new state does not save.
    D.Clones[1]->X2 = MaxRecordCoord + 1;
    return TModalResult::mrOk;
  };
  // One queued answer, for the error box.
  Answers.push_back(TModalResult::mrOk);
  Props();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkError);
  EXPECT_EQ(State(0), Before[0]);
  EXPECT_EQ(State(1), Before[1]);
  EXPECT_EQ(B.LineColour, RGB(9, 9, 9));
  EXPECT_EQ(WA().UndoStack.Items.size(), Steps);
  EXPECT_EQ(WA().PendingUndo.Page, -1);  // no step left pending
  EXPECT_FALSE(Form->Modified);
}

// The menu item, the pop-up entry and the toolbar button each open the dialog once.
TEST_F(ObjectProps, TheMenuItemThePopUpEntryAndTheButtonOpenIt) {
  Put<TPDFRectangle>(10, 10, 50, 50);
  SelectAll();
  User = [](TForm2&) { return TModalResult::mrCancel; };
  for (QAction* A : {Form->Properties1, Form->Properties2, Form->TB_Props}) A->trigger();
  EXPECT_EQ(Shown, 3);
}

// Edits apply to the clone at once (the thickness becomes 9 on it), yet a cancel leaves the
// original, the modified flag and the undo stack alone and sets DragHandles back to 0.
TEST_F(ObjectProps, CancelLeavesTheDocument) {
  Put<TPDFRectangle>(10, 10, 50, 50);
  Form->Modified = false;
  const std::string Before = State(0);
  const std::size_t Steps = WA().UndoStack.Items.size();
  User = [](TForm2& D) {
    D.Rect_LineThickness->setText("9");
    EXPECT_EQ(D.Clones.front()->LineWidth, 9.0);
    return TModalResult::mrCancel;
  };
  WA().DragHandles = 15;
  Props();
  EXPECT_EQ(Dialog->ModalResult, 2);
  EXPECT_EQ(State(0), Before);
  EXPECT_FALSE(Form->Modified);
  EXPECT_EQ(WA().UndoStack.Items.size(), Steps);
  EXPECT_EQ(WA().DragHandles, 0);
}

// The dialog's work area paints a few times as the dialog opens and once as
// it closes, not once or twice for every clone; a selection cleared in it
// comes back whole with one more paint.
TEST_F(ObjectProps, TheDialogsPaintsDoNotGrowWithTheObjects) {
  // Sixty boxes, enough that a per-clone paint would go far beyond the bounds checked below.
  constexpr std::int32_t Boxes = 60;
  for (std::int32_t i = 0; i < Boxes; ++i) Put<TPDFRectangle>(10 + i, 10, 50 + i, 50);
  SelectAll();
  TOrnivelCanvas& One = Dialog->OneObject->WorkArea();
  int Paints = 0;
  const std::function<void()> Paint = One.RepaintHook;
  // The hook counts each repaint of the dialog's work area and then runs the original one.
  One.RepaintHook = [&] {
    ++Paints;
    Paint();
  };
  int Opening = -1, Reselecting = -1;
  std::size_t Reselected = 0;
  User = [&](TForm2&) {
    Opening = Paints;
    Paints = 0;
    // The selection is cut to 30 and then loses one more; the count afterwards shows that it comes
    // back to all 60.
    One.Selection.resize(Boxes / 2);
    One.RemoveFromSelection(One.Selection.back());
    Reselecting = Paints;
    Reselected = One.Selection.size();
    Paints = 0;
    return TModalResult::mrCancel;
  };
  Props();
  One.RepaintHook = Paint;
  // Up to 6 paints while opening, 2 while reselecting and 2 while closing.
  EXPECT_LE(Opening, 6);
  EXPECT_LE(Reselecting, 2);
  EXPECT_EQ(Reselected, std::size_t(Boxes));
  EXPECT_LE(Paints, 2);
  EXPECT_TRUE(One.Pages[0].Objects.empty());
  EXPECT_TRUE(One.Selection.empty());
}

// A line together with a curve shows no panel, no help button and no first control, but OK still
// copies the dragged clone back: its X1 goes from 10 to 18, while the other object stays at 60.
TEST_F(ObjectProps, LineAndCurveAreMixed) {
  Put<TPDFLine>(10, 10, 50, 50);
  Put<TPDFBezier>(60, 10, 90, 50);
  SelectAll();
  User = [](TForm2& D) {
    for (QWidget* P : {D.PropPanel_Rect, D.PropPanel_Line, D.PropPanel_Text, D.PropPanel_Image, D.PropPanel_Guide,
                       D.PropPanel_Annot})
      EXPECT_TRUE(P->isHidden());
    EXPECT_TRUE(D.HelpBtn->isHidden());
    EXPECT_EQ(D.FirstControl, nullptr);
    // A drag of the clone in the dialog.
    D.Clones.front()->MoveHandles(15, 8, 0);
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(Objects()[0]->X1, 18);
  EXPECT_EQ(Objects()[1]->X1, 60);
}

// With several guides selected, the position field is disabled; each guide keeps its own colour,
// and B stays at Y1 80.
TEST_F(ObjectProps, GuidesKeepTheirColours) {
  auto& A = Put<TPDFGuide>(0, 40, 0, 0);
  auto& B = Put<TPDFGuide>(0, 80, 0, 0);
  A.Colour = RGB(1, 1, 1);
  B.Colour = RGB(2, 2, 2);
  SelectAll();
  User = [](TForm2& D) {
    EXPECT_FALSE(D.Guide_Position->isEnabled());
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(A.Colour, RGB(1, 1, 1));
  EXPECT_EQ(B.Colour, RGB(2, 2, 2));
  EXPECT_EQ(B.Y1, 80);
}

// Each edit's filter holds values to what a record stores: thickness 99999 becomes 32767, shadow X
// 500 becomes 127, and a '-' is refused, so -3 becomes 3.
TEST_F(ObjectProps, FiltersKeepValuesTheRecordsHold) {
  struct TCase {
    const char* Edit;
    const char* Typed;
    const char* Shown;
  };
  const TCase Cases[] = {
      {"Rect_LineThickness", "99999", "32767"},
      {"Rect_ShadowX", "500", "127"},
      {"Rect_ShadowY", "-3", "3"},
  };
  Put<TPDFRectangle>(10, 10, 50, 50);
  const std::size_t Steps = WA().UndoStack.Items.size();
  User = [&](TForm2& D) {
    for (const TCase& C : Cases) {
      auto* E = D.findChild<QLineEdit*>(C.Edit);
      E->setText(C.Typed);
      // The filter runs as the text is set, so the shown text is already corrected.
      EXPECT_EQ(E->text(), C.Shown) << C.Edit;
    }
    return TModalResult::mrOk;
  };
  Props();
  const auto& R = static_cast<TPDFRectangle&>(*Objects()[0]);
  // The corrected values reach the object, and the run adds one undo step.
  EXPECT_EQ(R.LineWidth, 32767.0);
  EXPECT_EQ(R.ShadowX, 127);
  EXPECT_EQ(R.ShadowY, 3);
  EXPECT_EQ(WA().UndoStack.Items.size(), Steps + 1);
}

// Sizes are kept in thousandths: 12000 shows as 12 and 14400 as "14.4". Picking 24 doubles the
// spacing to "28.8"; the up-down shows 29, and the object stores 24000 and 28800.
TEST_F(ObjectProps, SizeCouplingScalesTheLineSpacing) {
  auto& T = Put<TPDFText>(10, 10, 200, 100);
  T.Size = 12000;
  T.LineSpacing = 14400;
  User = [](TForm2& D) {
    EXPECT_EQ(D.Text_LineSpacing->text(), "14.4");
    EXPECT_EQ(D.SizeTag, 12000);
    D.Size->setCurrentIndex(D.Size->findText("24"));
    EXPECT_EQ(D.Text_LineSpacing->text(), "28.8");
    EXPECT_EQ(D.UpDown2->Position(), 29);
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(T.Size, 24000);
  EXPECT_EQ(T.LineSpacing, 28800);
}

// The first text has size 0 and its spacing stays at 5000. The second run, on B alone, must take
// B's own size of 10000 and not the 0 from the last run, so its 20000 stays unchanged.
TEST_F(ObjectProps, FillingTakesTheSizeFromTheObjectNotTheLastRun) {
  // A previous size of 0 (no run yet, or a text of size 0) must not divide.
  auto& A = Put<TPDFText>(10, 10, 200, 100);
  A.Size = 0;
  A.LineSpacing = 5000;
  Props();
  EXPECT_EQ(A.LineSpacing, 5000);
  auto& B = Put<TPDFText>(10, 110, 200, 200);
  B.Size = 10000;
  B.LineSpacing = 20000;
  WA().RemoveFromSelection(0);
  Props();
  EXPECT_EQ(B.Size, 10000);
  EXPECT_EQ(B.LineSpacing, 20000);
}

// With several texts, the memo is disabled and focus starts on Text_CB; each text keeps its own
// words.
TEST_F(ObjectProps, SeveralTextsKeepTheirText) {
  auto& A = Put<TPDFText>(10, 10, 200, 100);
  auto& B = Put<TPDFText>(10, 110, 200, 200);
  A.SetText("one");
  B.SetText("two");
  SelectAll();
  User = [](TForm2& D) {
    EXPECT_FALSE(D.Text_Text->isEnabled());
    EXPECT_EQ(D.FirstControl, D.Text_CB);
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(A.Text, "one");
  EXPECT_EQ(B.Text, "two");
}

// A font index missing from the table leaves the font list unselected (-1) and is itself kept at
// 99. The memo is converted through the code page: é is kept as one byte, and a character the code
// page lacks becomes '?'.
TEST_F(ObjectProps, OneTextTakesTheMemoThroughTheCodePage) {
  auto& A = Put<TPDFText>(10, 10, 200, 100);
  A.FontIndex = 99;  // a face the table lacks
  User = [](TForm2& D) {
    EXPECT_TRUE(D.Text_Text->isEnabled());
    EXPECT_EQ(D.FirstControl, D.Text_Text);
    EXPECT_EQ(D.Font->currentIndex(), -1);
    D.Text_Text->setPlainText(QString::fromUtf8("caf\u00e9 \u4e2d"));
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(A.Text, "caf\xe9 ?");
  EXPECT_EQ(A.FontIndex, 99);
}

// Ctrl+Tab puts "<tab>" at the caret, moving it from 1 to 6; Ctrl+Shift+Tab adds nothing.
TEST_F(ObjectProps, CtrlTabInsertsATabEntity) {
  Put<TPDFText>(10, 10, 200, 100);
  User = [](TForm2& D) {
    D.Text_Text->setPlainText("ab");
    QTextCursor C = D.Text_Text->textCursor();
    C.setPosition(1);
    D.Text_Text->setTextCursor(C);
    QTest::keyClick(D.Text_Text, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(D.Text_Text->toPlainText(), "a<tab>b");
    EXPECT_EQ(D.Text_Text->textCursor().position(), 6);
    QTest::keyClick(D.Text_Text, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(D.Text_Text->toPlainText(), "a<tab>b");
    return TModalResult::mrCancel;
  };
  Props();
}

// One link case: the kind and target page set on the link, the radio button expected to be
// checked, and the text the distance field should show.
struct TLinkCase {
  std::uint8_t Kind;
  std::int32_t Page;
  const char* Radio;
  const char* Distance;
};

// The properties fixture run once for each link case below.
class ObjectPropsLinks : public ObjectProps, public testing::WithParamInterface<TLinkCase> {};

TEST_P(ObjectPropsLinks, OkKeepsTheTarget) {
  const TLinkCase& C = GetParam();
  auto& L = Put<TPDFAnnot>(10, 10, 50, 50);
  L.Kind = C.Kind;
  L.Target.Page = C.Page;
  User = [&](TForm2& D) {
    EXPECT_TRUE(D.findChild<QRadioButton*>(C.Radio)->isChecked());
    EXPECT_EQ(D.Annot_Distance->text(), C.Distance);
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(L.Kind, C.Kind);
  EXPECT_EQ(L.Target.Page, C.Page);
}

// Page jumps show their page one-based (page 0 as "1", 4 as "5"), and page -1 checks Radio4 with
// "0". Relative jumps of -1 and 1 have their own buttons; other distances share Radio5 with page
// jumps.
INSTANTIATE_TEST_SUITE_P(Targets, ObjectPropsLinks,
                         testing::Values(TLinkCase{akPageJump, -1, "Annot_Radio4", "0"},
                                         TLinkCase{akPageJump, 0, "Annot_Radio1", "1"},
                                         TLinkCase{akPageJump, 4, "Annot_Radio5", "5"},
                                         TLinkCase{akRelativeJump, -1, "Annot_Radio2", "-1"},
                                         TLinkCase{akRelativeJump, 1, "Annot_Radio3", "1"},
                                         TLinkCase{akRelativeJump, -3, "Annot_Radio5", "-3"}),
                         // Named by kind and page: the default name prints the case's pointers.
                         [](const testing::TestParamInfo<TLinkCase>& I) {
                           // Gives names such as "PageMinus1" or "Relative3", since '-' cannot
                           // appear in a test name.
                           const std::int32_t P = I.param.Page;
                           return std::string(I.param.Kind == akPageJump ? "Page" : "Relative") +
                                  (P < 0 ? "Minus" : "") + std::to_string(P < 0 ? -P : P);
                         });

TEST_F(ObjectProps, AJumpToAPageTheDocumentLacksIsRefusedAndKeepsItsPageLater) {
  // Pages W and L; on L a link area.
  WA().AddPage(1, true, false);
  auto& L = Put<TPDFAnnot>(10, 10, 50, 50);
  L.Kind = akWebLink;
  ASSERT_EQ(L.Page, 1);
  User = [&](TForm2& D) {
    D.show();
    D.Annot_Action->setCurrentIndex(0);
    QTest::mouseClick(D.Annot_Radio5, Qt::LeftButton);
    // The document has 2 pages, so typing 3 or 0 is refused with a warning and the dialog stays
    // open.
    for (const char* Page : {"3", "0"}) {
      D.Annot_Distance->setFocus();
      D.Annot_Distance->selectAll();
      QTest::keyClicks(D.Annot_Distance, Page);
      // One queued answer for each warning box.
      Answers.push_back(TModalResult::mrOk);
      QTest::mouseClick(D.OK, Qt::LeftButton);
      EXPECT_TRUE(D.isVisible()) << Page;  // refused: the dialog stays
      // If no warning came, the run cancels at this point and the checks after Props report the
      // failure.
      if (Asked.empty()) return TModalResult::mrCancel;
      EXPECT_EQ(Asked.back().Kind, TMessageKind::mkWarning);
      EXPECT_EQ(Asked.back().Text, QString("There is no page %1: the document has 2 pages. A jump leads to a page "
                                           "that exists.").arg(Page));
    }
    EXPECT_EQ(Asked.size(), 2u);
    D.Annot_Distance->selectAll();
    QTest::keyClicks(D.Annot_Distance, "1");
    // "1" is an existing page, so OK closes the dialog as accepted; it is stored as zero-based
    // page 0.
    QTest::mouseClick(D.OK, Qt::LeftButton);
    EXPECT_FALSE(D.isVisible());
    EXPECT_EQ(D.result(), QDialog::Accepted);
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(L.Kind, akPageJump);
  EXPECT_EQ(L.Target.Page, 0);
  // The page it leads to keeps it through the page commands: P added
  // behind W, then moved to the front.
  WA().SetPage(0);
  // Appending after page 0 moves the link's page from 1 to 2, and its target stays 0.
  Form->TB_AppendSlideClick();
  EXPECT_EQ(WA().Pages[2].Objects[0]->Page, 2);
  EXPECT_EQ(static_cast<TPDFAnnot&>(*WA().Pages[2].Objects[0]).Target.Page, 0);
  // With the first two pages swapped, the target follows the page it pointed to, to index 1.
  ReorderPages(WA(), {OrganiserRowData(WA(), 1), OrganiserRowData(WA(), 0), OrganiserRowData(WA(), 2)});
  EXPECT_EQ(static_cast<TPDFAnnot&>(*WA().Pages[2].Objects[0]).Target.Page, 1);  // W, now second
}

// Action 2 makes a web link: the internal-jump panel is hidden, the distance field is disabled,
// and the typed address becomes Destination.
TEST_F(ObjectProps, WebLinkTakesTheDestination) {
  auto& L = Put<TPDFAnnot>(10, 10, 50, 50);
  User = [](TForm2& D) {
    D.Annot_Action->setCurrentIndex(2);
    EXPECT_TRUE(D.Annot_InternalPanel->isHidden());
    EXPECT_FALSE(D.Annot_Distance->isEnabled());
    D.Annot_Dest->setText("https://example.org/");
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(L.Kind, akWebLink);
  EXPECT_EQ(L.Destination, "https://example.org/");
}

// A link whose kind changes starts with an empty address rather than one from an earlier run, and
// the first link keeps its own.
TEST_F(ObjectProps, ALinkOfAnotherKindStartsWithAnEmptyDestination) {
  auto& First = Put<TPDFAnnot>(10, 10, 50, 50);
  User = [](TForm2& D) {
    D.Annot_Action->setCurrentIndex(2);
    D.Annot_Dest->setFocus();
    QTest::keyClicks(D.Annot_Dest, "https://www.example.org/first");
    return TModalResult::mrOk;
  };
  Props();
  ASSERT_EQ(First.Destination, "https://www.example.org/first");

  auto& Second = Put<TPDFAnnot>(60, 10, 100, 50);
  QString Shown;
  User = [&](TForm2& D) {
    D.Annot_Action->setCurrentIndex(2);
    Shown = D.Annot_Dest->text();
    D.Annot_Dest->setFocus();
    QTest::keyClicks(D.Annot_Dest, "https://www.example.org/second");
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(Shown, "");
  EXPECT_EQ(Second.Kind, akWebLink);
  EXPECT_EQ(Second.Destination, "https://www.example.org/second");
  EXPECT_EQ(First.Destination, "https://www.example.org/first");
}

// On an 8-unit grid, a clone moved by the user is copied back with its corners on multiples of 8.
TEST_F(ObjectProps, GridSnappingKeepsCornersOnTheGrid) {
  WA().SnapToGrid = true;
  WA().GridSize = 8;
  auto& A = Put<TPDFRectangle>(16, 16, 48, 48);
  User = [](TForm2& D) {
    D.Clones.front()->MoveHandles(15, 3, 5);
    D.Clones.front()->Normalise();
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(A.X1 % 8, 0);
  EXPECT_EQ(A.Y1 % 8, 0);
}

// The fill button opens the colour dialog with solid chosen, gradient allowed, and the preview
// showing the radial top-left preset; choosing the gradient makes it the fill. The line colour
// button does not allow a gradient, and the shadow dialog is cancelled, so the shadow keeps its
// colour.
TEST_F(ObjectProps, FillButtonStartsTheGradientPageFromThePreset) {
  auto& A = Put<TPDFRectangle>(10, 10, 50, 50);
  User = [this](TForm2& D) {
    ColourAnswer = [](TGradProps& G) {
      EXPECT_TRUE(G.ShowSolid->isChecked());
      EXPECT_TRUE(G.ShowGrad->isEnabled());
      EXPECT_EQ(G.GradientPreview1->Gradient()->Kind, GradientPresets[PresetRadialTopLeft]->Kind);
      G.ShowGrad->setChecked(true);
      return TModalResult::mrOk;
    };
    D.Rect_BGCB->click();
    // Once a gradient is chosen, the solid swatch is hidden.
    EXPECT_TRUE(D.Rect_BGC->isHidden());
    ColourAnswer = [](TGradProps& G) {
      EXPECT_FALSE(G.ShowGrad->isEnabled());
      G.SetSolidColour(RGB(0, 0, 255));
      return TModalResult::mrOk;
    };
    D.Rect_FGCB->click();
    ColourAnswer = [](TGradProps& G) {
      G.SetSolidColour(RGB(255, 0, 0));
      return TModalResult::mrCancel;
    };
    D.Rect_SCB->click();
    return TModalResult::mrOk;
  };
  Props();
  ASSERT_TRUE(A.Gradient);
  EXPECT_EQ(A.Gradient->Kind, gkRadial);
  EXPECT_EQ(A.LineColour, RGB(0, 0, 255));
  EXPECT_EQ(A.ShadowColour, RGB(0x80, 0x80, 0x80));
}

TEST_F(ObjectProps, DashSamplesEndForEveryPattern) {
  TRecordingCanvas Canvas(120, 16);
  // The first dash pattern is made all zero lengths; drawing each sample must still return, and
  // the list keeps its 6 items.
  DashTable.at(0) = {0, 0};
  Dialog->Rect_Dash->setCurrentIndex(0);
  for (int i = 0; i < Dialog->Rect_Dash->count(); ++i)
    Dialog->DashSelectDrawItem(*Dialog->Rect_Dash, Canvas, i, TRect{0, 0, 120, 16});
  EXPECT_EQ(Dialog->Rect_Dash->count(), 6);
}

// The lists are filled when the window starts: 6 dash styles, one font entry per FontTable face,
// and 15 sizes ending in 72.
TEST_F(ObjectProps, StartUpFillsTheLists) {
  EXPECT_EQ(Dialog->Line_Dash->count(), 6);
  EXPECT_EQ(Dialog->Rect_Dash->itemText(5), "Dash Dot");
  EXPECT_EQ(Dialog->Font->count(), int(FontTable.size()));
  EXPECT_EQ(Dialog->Font->itemText(1), "Times New Roman");
  EXPECT_EQ(Dialog->Size->count(), 15);
  EXPECT_EQ(Dialog->Size->itemText(14), "72");
}

// Pictures made by the tests: a 40 x 20 one and a 10 x 30 one.
class ObjectPropsPictures : public ObjectProps {
 protected:
  // Files written by SetUp in the fixture's temporary folder.
  std::string Wide = Folder / "wide.png";
  std::string Tall = Folder / "tall.png";

  // Installs the platform picture loader, empties the store, and writes a red 40 x 20 PNG and a
  // blue 10 x 30 PNG.
  void SetUp() override {
    ObjectProps::SetUp();
    InstallPlatformPictures();
    ResourceManager->Clear();
    QImage A(40, 20, QImage::Format_RGB32);
    A.fill(Qt::red);
    ASSERT_TRUE(A.save(QString::fromStdString(Wide)));
    QImage B(10, 30, QImage::Format_RGB32);
    B.fill(Qt::blue);
    ASSERT_TRUE(B.save(QString::fromStdString(Tall)));
  }
  // The work area and store are emptied before the base teardown; the loader is reset after it.
  void TearDown() override {
    WA().Clear();
    ResourceManager->Clear();
    ObjectProps::TearDown();
    PictureLoader = nullptr;
  }
  // Adds a picture of File at X, with its top at 10.
  TPDFImage& Picture(std::int32_t X, const std::string& File) {
    return static_cast<TPDFImage&>(WA().Add(TPDFImage::CreateImage(X, 10, File)));
  }
  // Names of the entries in the store, in store order.
  std::vector<std::string> StoreNames() {
    std::vector<std::string> Names;
    for (const TResource& R : ResourceManager->Items()) Names.push_back(R.Name);
    return Names;
  }
};

// With two pictures, the file, width and height controls are disabled. Only "store in file" is
// applied to both; transparency and tolerance are not, and B keeps its width of 10.
TEST_F(ObjectPropsPictures, TwoPicturesShareOnlyStoreInFile) {
  auto& A = Picture(10, Wide);
  auto& B = Picture(100, Tall);
  SelectAll();
  User = [](TForm2& D) {
    EXPECT_FALSE(D.Image_FilenameB->isEnabled());
    EXPECT_FALSE(D.Image_NowX->isEnabled());
    EXPECT_FALSE(D.Image_NowY->isEnabled());
    EXPECT_EQ(D.FirstControl, D.Image_PreserveAspect);
    D.Image_IsTrans->setChecked(true);
    D.Image_TransTol->setText("40");
    D.Image_StoreInFile->setChecked(true);
    return TModalResult::mrOk;
  };
  Props();
  for (TPDFImage* I : {&A, &B}) {
    EXPECT_FALSE(I->Transparent);
    EXPECT_EQ(I->Tolerance(), 0);
    EXPECT_TRUE(I->StoreInFile());
  }
  EXPECT_EQ(B.X2 - B.X1, 10);
}

// A picture that failed to load shows natural sizes of 0, cannot be stored in the file, but can
// have a new file chosen.
TEST_F(ObjectPropsPictures, APictureThatDidNotLoadHasNoSizes) {
  auto& A = Picture(10, Folder / "missing.png");
  ASSERT_FALSE(A.Loaded);
  User = [](TForm2& D) {
    EXPECT_FALSE(D.Image_NowX->isEnabled());
    EXPECT_EQ(D.Image_OrigX->text(), "0");
    EXPECT_EQ(D.Image_OrigY->text(), "0");
    EXPECT_FALSE(D.Image_StoreInFile->isEnabled());
    EXPECT_TRUE(D.Image_FilenameB->isEnabled());
    return TModalResult::mrOk;
  };
  Props();
}

// With a natural size of 0, keeping the aspect cannot scale anything, so the height is left alone.
TEST_F(ObjectPropsPictures, APictureWithoutANaturalSizeCouplesNothing) {
  Picture(10, Folder / "missing.png");
  User = [](TForm2& D) {
    EXPECT_EQ(D.Image_OrigX->text(), "0");
    // The size fields are greyed for it; typed into anyway, the other keeps its value.
    D.Image_PreserveAspect->setChecked(true);
    D.Image_NowX->setEnabled(true);
    const QString Height = D.Image_NowY->text();
    D.Image_NowX->setText("80");
    EXPECT_EQ(D.Image_NowY->text(), Height);
    return TModalResult::mrCancel;
  };
  Props();
  EXPECT_EQ(Shown, 1);
}

// The aspect of 40 x 20 turns a width of 80 into a height of 80 * 20 / 40 = 40, and the object
// takes that size.
TEST_F(ObjectPropsPictures, WidthCarriesTheHeightWithTheAspect) {
  auto& A = Picture(10, Wide);
  User = [](TForm2& D) {
    EXPECT_EQ(D.Image_OrigX->text(), "40");
    EXPECT_EQ(D.Image_NowY->text(), "20");
    D.Image_NowX->setText("80");
    EXPECT_EQ(D.Image_NowY->text(), "40");
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(A.X2 - A.X1, 80);
  EXPECT_EQ(A.Y2 - A.Y1, 40);
}

// A metafile's bitmap is drawn at ten times its size, yet the dialog shows the metafile's own
// size, both at first and after the file is chosen again.
TEST_F(ObjectPropsPictures, AMetafileShowsItsOwnSizeAsOtherPicturesDo) {
  const std::string Wmf = Folder / "shapes.wmf";
  const TMetafileDrawing Drawing{30, 20, {{{0, 0, 15, 20}, RGB(255, 0, 0)}, {{15, 0, 30, 20}, RGB(0, 0, 255)}}, ""};
  ASSERT_TRUE(WriteStringToFile(Wmf, PlaceableWmf(Drawing)));
  std::int32_t Width = 0, Height = 0;
  ASSERT_TRUE(MetafileSize(PlaceableWmf(Drawing), Width, Height));
  auto& A = Picture(10, Wmf);
  ASSERT_TRUE(A.Loaded && A.IsMetafile);
  ASSERT_EQ(A.Bitmap->Width(), 10 * Width);  // drawn at ten times its size
  User = [&](TForm2& D) {
    EXPECT_EQ(D.Image_OrigX->text(), QString::number(Width));
    EXPECT_EQ(D.Image_OrigY->text(), QString::number(Height));
    // Chosen anew, the same.
    D.ChoosePicture = [&](const std::string&) -> std::optional<std::string> { return Wmf; };
    D.Image_FilenameB->click();
    EXPECT_EQ(D.Image_OrigX->text(), QString::number(Width));
    EXPECT_EQ(D.Image_OrigY->text(), QString::number(Height));
    return TModalResult::mrCancel;
  };
  Props();
  EXPECT_EQ(Shown, 1);
}

// The chooser is given the current file; the chosen one updates the name and the sizes (10 x 30)
// and replaces the picture on OK.
TEST_F(ObjectPropsPictures, ChosenFileReplacesThePicture) {
  auto& A = Picture(10, Wide);
  Dialog->ChoosePicture = [this](const std::string& Current) -> std::optional<std::string> {
    EXPECT_EQ(Current, Wide);
    return Tall;
  };
  User = [this](TForm2& D) {
    D.Image_FilenameB->click();
    EXPECT_EQ(D.Image_Filename->text().toStdString(), Tall);
    EXPECT_EQ(D.Image_OrigX->text(), "10");
    EXPECT_EQ(D.Image_OrigY->text(), "30");
    return TModalResult::mrOk;
  };
  Props();
  EXPECT_EQ(A.FileName(), Tall);
}

// Choosing another file and toggling "store in file" changes the store during the run; a cancel
// puts back the old entries, the file name and the flag.
TEST_F(ObjectPropsPictures, CancelPutsTheStoreBack) {
  auto& A = Picture(10, Wide);
  A.SetStoreInFile(true);
  const std::vector<std::string> Before = StoreNames();
  ASSERT_EQ(Before, std::vector<std::string>{Wide});
  Dialog->ChoosePicture = [this](const std::string&) -> std::optional<std::string> { return Tall; };
  User = [](TForm2& D) {
    D.Image_FilenameB->click();
    D.Image_StoreInFile->setChecked(false);
    D.Image_StoreInFile->setChecked(true);
    return TModalResult::mrCancel;
  };
  Props();
  EXPECT_EQ(StoreNames(), Before);
  EXPECT_EQ(A.FileName(), Wide);
  EXPECT_TRUE(A.StoreInFile());
}

}  // namespace
}  // namespace ornivel::test
