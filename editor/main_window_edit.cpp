// The main window's editing commands: delete, stacking order, duplicate,
// nudges, the tools, select all and none, the object clipboard, undo and
// redo, the double click on the page, help and the message log; the
// work-area pop-up menus; and the work-area events these commands answer.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <cstdlib>
#include <utility>

#include "edit_hints.h"
#include "log_dialog.h"
#include "main_window.h"
#include "message_log.h"
#include "object_clipboard.h"
#include "restore.h"
#include "shell_open.h"
#include "work_area_widget.h"

namespace ornivel {

// Builds the two work-area context menus that WorkAreaMouseDown chooses between. WorkAreaObjPopup
// is used while objects are selected, and WorkAreaPopup is used otherwise. Every entry calls the
// same handler as its main-menu or toolbar twin, so both routes behave the same.
void TForm1::BuildPopups() {
  // Each entry gets an empty key sequence, so shortcuts stay with the main menu's actions and are
  // not bound twice. Each action is then given an object name that matches its member's name.
  auto Entry = [this](QMenu* Menu, const char* Name, const char* Caption, const char* Hint,
                      void (TForm1::*Handler)()) {
    QAction* A = Command(Menu, Caption, QKeySequence(), Hint, Handler);
    A->setObjectName(Name);
    return A;
  };

  QMenu* P = WorkAreaObjPopup = new QMenu(this);
  P->setObjectName("WorkAreaObjPopup");
  BringtoFront2 = Entry(P, "BringtoFront2", "Bring to &Front", HintBringToFront, &TForm1::BringtoFront1Click);
  MoveForward2 = Entry(P, "MoveForward2", "Move F&orward", HintMoveForward, &TForm1::BringForward1Click);
  MoveBack2 = Entry(P, "MoveBack2", "Move B&ack", HintMoveBack, &TForm1::MoveBack1Click);
  SendtoBack2 = Entry(P, "SendtoBack2", "Send to &Back", HintSendToBack, &TForm1::SendtoBack1Click);
  P->addSeparator();
  Copy2 = Entry(P, "Copy2", "&Copy", HintCopy, &TForm1::Copy1Click);
  Cut2 = Entry(P, "Cut2", "Cu&t", HintCut, &TForm1::Cut1Click);
  Paste2 = Entry(P, "Paste2", "&Paste", HintPaste, &TForm1::Paste1Click);
  P->addSeparator();
  Duplicate3 = Entry(P, "Duplicate3", "D&uplicate", HintDuplicate, &TForm1::Duplicate1Click);
  P->addSeparator();
  NudgeUp2 = Entry(P, "NudgeUp2", "&Nudge Up", HintNudgeUp, &TForm1::NudgeUp1Click);
  NudgeDown2 = Entry(P, "NudgeDown2", "Nud&ge Down", HintNudgeDown, &TForm1::NudgeDown1Click);
  NudgeLeft2 = Entry(P, "NudgeLeft2", "Nudge &Left", HintNudgeLeft, &TForm1::NudgeLeft1Click);
  NudgeRight2 = Entry(P, "NudgeRight2", "Nudge &Right", HintNudgeRight, &TForm1::NudgeRight1Click);
  P->addSeparator();
  AddtoStencil2 = Entry(P, "AddtoStencil2", "Add as &Stencil", HintAddAsStencil, &TForm1::AddtoStencil2Click);
  Delete3 = Entry(P, "Delete3", "&Delete", HintDelete, &TForm1::TB_DeleteClick);
  Properties2 = Entry(P, "Properties2", "&Properties", nullptr, &TForm1::TB_PropsClick);
  // Qt draws the default action in bold; on the object menu that is Properties, which has no hint.
  P->setDefaultAction(Properties2);

  P = WorkAreaPopup = new QMenu(this);
  P->setObjectName("WorkAreaPopup");
  Insertinfront1 = Entry(P, "Insertinfront1", "&Insert (in front)",
                         "Insert Slide|Insert a new, blank slide to the document before the current slide", &TForm1::TB_NewSlideClick);
  Addbehind1 = Entry(P, "Addbehind1", "&Add (behind)", "Add Slide|Add a new slide after the current slide", &TForm1::TB_AppendSlideClick);
  Delete4 = Entry(P, "Delete4", "&Delete", "Delete Slide|Remove the current slide from the document", &TForm1::TB_DelSlideClick);
  Duplicate4 = Entry(P, "Duplicate4", "D&uplicate",
                     "Duplicate Slide|Copy this slide and insert the copy into the document", &TForm1::Duplicate2Click);
  P->addSeparator();
  // This entry shares Paste1Click with the object menu, so pasting from the page menu goes through
  // the same clone-and-select path.
  Paste3 = Entry(P, "Paste3", "&Paste Objects", HintPaste, &TForm1::Paste1Click);
  P->addSeparator();
  First2 = Entry(P, "First2", "&First", "First Page|Go to the first page in the document", &TForm1::TB_FirstClick);
  Previous2 = Entry(P, "Previous2", "&Previous", "Previous Page|Go to the previous page in the document", &TForm1::TB_PrevClick);
  Next2 = Entry(P, "Next2", "&Next", "Next Page|Go to the next page in the document", &TForm1::TB_NextClick);
  Last2 = Entry(P, "Last2", "&Last", "Last Page|Go to the last page in the document", &TForm1::TB_LastClick);
  Goto1 = Entry(P, "Goto1", "&Go to ...", "Go To Page|Go to any slide in the document", &TForm1::ChangePageClick);
  P->addSeparator();
  SlideOrganiser2 = Entry(P, "SlideOrganiser2", "Slide &Organiser ...",
                          "Slide Organiser|Change the order of the slides in the document", &TForm1::TB_SlideOrgClick);
  P->addSeparator();
  DocumentProperties2 = Entry(P, "DocumentProperties2", "Document &Properties ...",
                              "Document Properties|Change the properties of the document",
                              &TForm1::DocumentProperties1Click);
  OutlineProperties1 = Entry(P, "OutlineProperties1", "Pag&e Properties ...",
                             "Advanced Properties|Set up more advanced properties for this page", &TForm1::ExtendedPagePropsClick);
  // On the page menu the default is Document Properties, the same action a double click on an
  // empty page reaches.
  P->setDefaultAction(DocumentProperties2);
}

// Names the main-menu and toolbar actions, then routes the work area's callbacks to this window's
// handlers. Until this has run, the canvas's deletions, undo changes, log lines, double clicks and
// presses reach no handler here.
void TForm1::BindEditEvents() {
  const std::pair<QAction*, const char*> Names[] = {
      {Undo1, "Undo1"}, {Redo1, "Redo1"}, {Copy1, "Copy1"}, {Cut1, "Cut1"}, {Paste1, "Paste1"},
      {BringtoFront1, "BringtoFront1"}, {MoveForward1, "MoveForward1"}, {MoveBack1, "MoveBack1"},
      {SendtoBack1, "SendtoBack1"}, {Duplicate1, "Duplicate1"}, {NudgeUp1, "NudgeUp1"},
      {NudgeDown1, "NudgeDown1"}, {NudgeLeft1, "NudgeLeft1"}, {NudgeRight1, "NudgeRight1"},
      {AddtoStencil1, "AddtoStencil1"}, {Delete1, "Delete1"}, {Properties1, "Properties1"},
      {Selection1, "Selection1"}, {Dropper1, "Dropper1"}, {N20, "N20"}, {SelectAll1, "SelectAll1"},
      {SelectNone1, "SelectNone1"}, {MessageLog1, "MessageLog1"}, {Options1, "Options1"},
      {HelpContents1, "HelpContents1"}, {TB_Delete, "TB_Delete"}, {TB_Props, "TB_Props"}, {TB_Undo, "TB_Undo"},
      {TB_Redo, "TB_Redo"}, {TB_Select, "TB_Select"}, {TB_Dropper, "TB_Dropper"}, {TB_Help, "TB_Help"}};
  // Each action's object name is set to the name of its member.
  for (const auto& [A, Name] : Names) A->setObjectName(Name);

  // A click on the page takes the keyboard, so that the window's keys act
  // on the objects rather than on a text field.
  WorkAreaWidget->setFocusPolicy(Qt::ClickFocus);

  TOrnivelCanvas& WA = WorkArea();
  // The work area gives up ownership of a removed object through this callback;
  // WorkAreaDeleteObject then destroys it.
  WA.OnDeleteObject = [this](TOrnivelCanvas&, std::unique_ptr<TPDFObject> Obj) { WorkAreaDeleteObject(std::move(Obj)); };
  WA.OnUndoChanged = [this](TOrnivelCanvas&) { WorkAreaUndoChanged(); };
  WA.OnLog = [this](TOrnivelCanvas&, const std::string& Text) { WorkAreaLog(Text); };
  WA.OnDblClick = [this](TOrnivelCanvas&) { WorkAreaDblClick(); };
  WA.OnMouseDown = [this](TOrnivelCanvas&, TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    WorkAreaMouseDown(Button, Shift, X, Y);
  };
}

// Runs Run while a TRepaintHold on the work area is alive. Batches of adds and selection changes
// then show as one paint, as in WorkAreaPageChanged.
void TForm1::WithOneRepaint(const std::function<void()> &Run) {
  TOrnivelCanvas::TRepaintHold OnePaint(WorkArea());
  Run();
}

// Delete and the stacking order

void TForm1::TB_DeleteClick() {
  TOrnivelCanvas& WA = WorkArea();
  // With nothing selected, no question is asked and Modified is left alone.
  if (WA.Selection.empty()) return;
  // When ConfirmDelete is off, the deletion goes ahead without asking. When it is on, any answer
  // other than Yes cancels.
  if (EnvironmentInfo.ConfirmDelete && AskYesNo("Delete selected objects?", ProductName) != TModalResult::mrYes)
    return;
  WA.DeleteSelected();
  Modified = true;
}

// Applies one stacking operation to each selected object on the current page. Modified is set only
// if the order of object pointers really changed, so bringing the frontmost object to the front
// leaves the document unmodified.
void TForm1::Restack(void (TOrnivelCanvas::*Operation)(std::int32_t, std::int32_t), bool Descending) {
  TOrnivelCanvas& WA = WorkArea();
  // Without this guard, a page index past the end would index Pages out of range.
  if (WA.Selection.empty() || WA.Page >= WA.PageCount()) return;
  const TPDFObjects& Objects = WA.Pages[std::size_t(WA.Page)].Objects;
  // A snapshot of the pointers before the moves; it is compared with the live list afterwards.
  std::vector<const TPDFObject*> Before;
  for (const auto& Obj : Objects) Before.push_back(Obj.get());
  // Against the direction the objects move, so that each selected object is
  // met, and moved, exactly once.
  const std::int32_t N = std::int32_t(Objects.size());
  for (std::int32_t k = 0; k < N; ++k) {
    // For N = 4, Descending visits i = 3, 2, 1, 0 and ascending visits 0, 1, 2, 3. IsSelected is
    // asked at each index after the earlier moves.
    const std::int32_t i = Descending ? N - 1 - k : k;
    if (WA.IsSelected(i)) (WA.*Operation)(WA.Page, i);
  }
  // Objects is a reference to the page's live list, so this compares the order after the moves
  // with the snapshot.
  for (std::size_t i = 0; i < Before.size(); ++i)
    if (Objects[i].get() != Before[i]) {
      Modified = true;
      break;
    }
}

// The forward operations walk descending and the backward ones ascending, the order Restack's
// comment requires.
void TForm1::BringtoFront1Click() { Restack(&TOrnivelCanvas::BringToFront, true); }
void TForm1::BringForward1Click() { Restack(&TOrnivelCanvas::MoveForward, true); }
void TForm1::MoveBack1Click() { Restack(&TOrnivelCanvas::MoveBack, false); }
void TForm1::SendtoBack1Click() { Restack(&TOrnivelCanvas::SendToBack, false); }

// Duplicate and the nudges

void TForm1::Duplicate1Click() {
  TOrnivelCanvas& WA = WorkArea();
  // There is no current page to duplicate on.
  if (WA.Page >= WA.PageCount()) return;
  const TPDFObjects& Objects = WA.Pages[std::size_t(WA.Page)].Objects;
  TPDFSelection S;
  // Soft-deleted selected objects are left out, so they are neither cloned nor reselected.
  for (std::int32_t Index : WA.Selection)
    if (!Objects[std::size_t(Index)]->Deleted) S.push_back(Index);
  if (S.empty()) return;
  // The clones go below the tallest selected object, all by one distance.
  std::int32_t H = 0;
  // H is the largest |Y2 - Y1| of the kept objects. With heights 30 and 50, H = 50 and every clone
  // is shifted by 62.
  for (std::int32_t Index : S) H = std::max(H, std::abs(Objects[std::size_t(Index)]->Y2 - Objects[std::size_t(Index)]->Y1));
  WithOneRepaint([&] {
    for (std::int32_t& Index : S) {
      const TPDFObject& Source = *Objects[std::size_t(Index)];
      std::unique_ptr<TPDFObject> D = Source.Clone();
      D->MoveHandles(0x0F, 0, H + 12);
      // A clone that would start below PageHeight - 10 is pulled back to exactly that line. With
      // PageHeight 324 and Y1 = 350, the shift is 324 - 350 - 10 = -36, giving Y1 = 314.
      if (D->Y1 > WA.PageHeight - 10) D->MoveHandles(0x0F, 0, WA.PageHeight - D->Y1 - 10);
      const TPDFObject& Added = WA.Add(std::move(D));
      // Overwrites the entry in S with the clone's index on the source's page, so S ends up
      // listing the clones.
      Index = WA.GetObjectIndex(&Added, Source.Page);
    }
    // Iterates over a copy of the selection, because RemoveFromSelection changes WA.Selection
    // during the loop.
    for (std::int32_t Index : TPDFSelection(WA.Selection)) WA.RemoveFromSelection(Index);
    // Only the clones stay selected, ready to be moved as a group.
    for (std::int32_t Index : S) WA.AddToSelection(Index);
  });
  Modified = true;
}

// Moves the selection one unit per command. With nothing selected, nothing moves and the document
// stays unmodified.
void TForm1::Nudge(std::int32_t DX, std::int32_t DY) {
  TOrnivelCanvas& WA = WorkArea();
  if (WA.Selection.empty()) return;
  WA.MoveSelection(DX, DY);
  Modified = true;
}

void TForm1::NudgeUp1Click() { Nudge(0, -1); }
void TForm1::NudgeDown1Click() { Nudge(0, 1); }
void TForm1::NudgeLeft1Click() { Nudge(-1, 0); }
void TForm1::NudgeRight1Click() { Nudge(1, 0); }

// Tools and selection

void TForm1::TB_SelectClick() {
  // The menu item and the toolbar button are both checked so that they agree whichever one was
  // clicked.
  ClearStencilSelection();
  WorkArea().SetTool(TTool::tSelect);
  Selection1->setChecked(true);
  TB_Select->setChecked(true);
}

void TForm1::TB_DropperClick() {
  ClearStencilSelection();
  WorkArea().SetTool(TTool::tDropper);
  Dropper1->setChecked(true);
  TB_Dropper->setChecked(true);
}

// Toggles between the select and dropper tools. Any other tool is left as it is, with only the
// stencil selection cleared.
void TForm1::N20Click() {
  ClearStencilSelection();
  switch (WorkArea().Tool) {
    case TTool::tSelect:
      TB_DropperClick();
      break;
    case TTool::tDropper:
      TB_SelectClick();
      break;
    default:
      break;
  }
}

void TForm1::SelectAll1Click() {
  TOrnivelCanvas& WA = WorkArea();
  // A soft-deleted object is kept for undo only and is never selected.
  WA.AddAllToSelection(false);
  WA.RepaintSelection();
}

void TForm1::SelectNone1Click() {
  TOrnivelCanvas& WA = WorkArea();
  // Walks from the end, so removals do not shift entries still to be visited. The size check skips
  // an index that earlier removals have already put past the end.
  for (std::size_t j = WA.Selection.size(); j-- > 0;)
    if (j < WA.Selection.size()) WA.RemoveFromSelection(WA.Selection[j]);
  WA.RepaintSelection();
}

// The object clipboard

void TForm1::Copy1Click() {
  // Collects the non-deleted selected objects of the current page. With no current page, the list
  // passed to Copy is empty.
  TOrnivelCanvas& WA = WorkArea();
  std::vector<const TPDFObject*> Objects;
  if (WA.Page < WA.PageCount())
    for (std::int32_t Index : WA.Selection) {
      const TPDFObject* Obj = WA.Pages[std::size_t(WA.Page)].Objects[std::size_t(Index)].get();
      if (!Obj->Deleted) Objects.push_back(Obj);
    }
  ObjectClipboard.Copy(Objects, *ResourceManager);
}

// The delete step still asks for confirmation when ConfirmDelete is on. A No answer leaves the
// objects copied but not removed.
void TForm1::Cut1Click() {
  Copy1Click();
  TB_DeleteClick();
}

void TForm1::Paste1Click() {
  // A null List means nothing is on the object clipboard to paste.
  if (!ObjectClipboard.List) return;
  TOrnivelCanvas& WA = WorkArea();
  std::vector<std::unique_ptr<TPDFObject>> Clones = ObjectClipboard.PasteClones(*ResourceManager);
  WithOneRepaint([&] {
    SelectNone1Click();
    // M is the object count before the adds. The code takes the clones to land at M, M+1 and so
    // on: with 5 objects and 2 clones, indices 5 and 6 are selected.
    const std::int32_t M = WA.Page < WA.PageCount() ? std::int32_t(WA.Pages[std::size_t(WA.Page)].Objects.size()) : 0;
    const std::int32_t Count = std::int32_t(Clones.size());
    for (auto& Clone : Clones) WA.Add(std::move(Clone));
    for (std::int32_t i = 0; i < Count; ++i) WA.AddToSelection(M + i);
  });
  // Clones keeps its size after its elements are moved out, so this still tells whether anything
  // was pasted.
  if (!Clones.empty()) Modified = true;
}

// Undo and redo

void TForm1::Undo1Click() {
  TOrnivelCanvas& WA = WorkArea();
  // With nothing to undo, the document is not marked modified.
  if (!WA.UndoPossible()) return;
  WA.Undo();
  Modified = true;
}

void TForm1::Redo1Click() {
  TOrnivelCanvas& WA = WorkArea();
  if (!WA.RedoPossible()) return;
  WA.Redo();
  Modified = true;
}

// Runs whenever the work area reports an undo change. It keeps the menu and toolbar undo and redo
// actions enabled exactly when a step exists.
void TForm1::WorkAreaUndoChanged() {
  TOrnivelCanvas& WA = WorkArea();
  for (QAction* A : {Undo1, TB_Undo}) A->setEnabled(WA.UndoPossible());
  for (QAction* A : {Redo1, TB_Redo}) A->setEnabled(WA.RedoPossible());
  // Every step recorded, undone or redone changes objects (the dropper's
  // formatting copy among them); a cleared history changes none.
  if (!WA.UndoStack.Items.empty()) Modified = true;
}

// The page, help and the log

void TForm1::WorkAreaDblClick() {
  TOrnivelCanvas& WA = WorkArea();
  if (!WA.Selection.empty()) {
    WA.DragHandles = 0;  // the double click ends the drag its first press began
    // The action is triggered rather than its handler called, so the command runs through the same
    // connection as a click.
    TB_Props->trigger();
  } else {
    DocumentProperties1->trigger();
  }
}

void TForm1::WorkAreaMouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TOrnivelCanvas& WA = WorkArea();
  // Unless a stencil is latched, any press on the page drops the stencil selection.
  if (!StencilLatched) ClearStencilSelection();
  // A right press with the select tool opens a context menu: the object menu when something is
  // selected, else the page menu.
  if (Button == TMouseButton::mbRight && WA.Tool == TTool::tSelect) {
    QMenu* Menu = WA.Selection.empty() ? WorkAreaPopup : WorkAreaObjPopup;
    // X and Y are in the work-area widget's coordinates and are mapped to the screen for the
    // popup.
    Menu->popup(WorkAreaWidget->mapToGlobal(QPoint(X, Y)));
  } else if (WA.Tool == TTool::tSpecial && PlaceArmedStencil) {
    PlaceArmedStencil(Button, Shift, X, Y);
  }
}

// Resetting the pointer destroys the object the work area handed over.
void TForm1::WorkAreaDeleteObject(std::unique_ptr<TPDFObject> Obj) { Obj.reset(); }

void TForm1::TB_HelpClick() { ShowHelpTopic(0, this); }

void TForm1::ShowHelpTopic(int Topic, QWidget* Owner) {
  // When help cannot be shown, the status bar names the help file path that was looked for.
  if (!ShowHelp(Topic, Owner)) sb->setText("Help file " + HelpFilePath() + " not found");
}

// The message log dialog is modal, so the window waits until it is closed.
void TForm1::MessageLog1Click() { ShowModal(*Log); }

void TForm1::WorkAreaLog(const std::string& Text) {
  AddLogMessage(Text);
}

}  // namespace ornivel
