// The main window's Properties command: the selected objects' clones edited
// in the object properties dialog and copied back on OK as one undo step;
// and the dialog's lists that start-up fills.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>

#include "busy_cursor.h"
#include "constants.h"
#include "main_window.h"
#include "message_boxes.h"
#include "object_props_dialog.h"
#include "owner_draw_combo.h"
#include "resource_manager.h"
#include "restore.h"
#include "work_area_widget.h"

namespace ornivel {

namespace {

// Puts the store back as it was: entries added since go, entries removed or
// replaced since come back.
void RestoreStore(TResourceManager& Store, const TResources& Before) {
  const TResources Now = Store.Items();
  for (const TResource& R : Now) {
    const bool Kept = std::any_of(Before.begin(), Before.end(), [&](const TResource& B) { return B.Name == R.Name; });
    if (!Kept) Store.Remove(R.Name);
  }
  for (const TResource& B : Before)
    if (Store.GetData(B.Name) != B.Value || Store.IndexOf(B.Name) < 0) Store.Add(B.Name, B.Value);
}

}  // namespace

void TForm1::FillPropertyLists() {
  if (!Form2) return;
  for (TOwnerDrawCombo* Box : {Form2->Line_Dash, Form2->Rect_Dash}) {
    const QSignalBlocker Quiet(Box);
    Box->clear();
    for (const char* Name : DashNames) Box->addItem(Name);
    Box->setCurrentIndex(0);
  }
}

void TForm1::FillFontList() {
  if (!Form2) return;
  {
    const QSignalBlocker Quiet(Form2->Font);
    Form2->Font->clear();
    for (const TFontFace& F : FontTable) Form2->Font->addItem(QString::fromStdString(F.Name));
    Form2->Font->setCurrentIndex(0);
  }
  const QSignalBlocker Quiet(Form2->Size);
  const QString Text = Form2->Size->currentText();
  Form2->Size->clear();
  for (const char* S : {"6", "8", "10", "11", "12", "13", "14", "16", "18", "20", "24", "30", "36", "48", "72"})
    Form2->Size->addItem(S);
  Form2->Size->setEditText(Text);
}

void TForm1::TB_PropsClick() {
  TOrnivelCanvas& WA = WorkArea();
  if (WA.Selection.empty() || !Form2 || WA.Page < 0 || WA.Page >= WA.PageCount()) return;
  TForm2& D = *Form2;
  TOrnivelCanvas& One = D.OneObject->WorkArea();
  // A run that ends before the dialog shows answers Cancel, not what the
  // last run was answered: a placed stencil waiting on it then goes.
  D.ModalResult = 2;

  // The objects the command works on, captured before anything else can run.
  const std::int32_t PageIndex = WA.Page;
  const TPDFSelection Indices = WA.Selection;
  std::vector<TPDFObject*> Targets;
  for (std::int32_t Index : Indices) {
    if (Index < 0 || Index >= std::int32_t(WA.Pages[std::size_t(PageIndex)].Objects.size())) return;
    Targets.push_back(WA.Pages[std::size_t(PageIndex)].Objects[std::size_t(Index)].get());
  }
  auto StillThere = [&] {
    if (WA.Page != PageIndex || PageIndex >= WA.PageCount() || WA.Selection != Indices) return false;
    const TPDFObjects& Objects = WA.Pages[std::size_t(PageIndex)].Objects;
    for (std::size_t i = 0; i < Targets.size(); ++i) {
      const std::int32_t Index = Indices[i];
      if (Index >= std::int32_t(Objects.size()) || Objects[std::size_t(Index)].get() != Targets[i]) return false;
    }
    return true;
  };
  const TResources StoreBefore = ResourceManager ? ResourceManager->Items() : TResources();

  // Whatever way the run ends, nothing of it is left for the next one.
  bool Pending = false;
  class TCleanUp {
   public:
    explicit TCleanUp(const std::function<void()>& F) : Run(F) {}
    ~TCleanUp() { Run(); }
    TCleanUp(const TCleanUp&) = delete;
    TCleanUp& operator=(const TCleanUp&) = delete;

   private:
    std::function<void()> Run;
  };
  TBusyCursor Cursor(Busy);
  TCleanUp CleanUp([&] {
    D.FormClose();
    if (Pending) WA.CancelUndo();
    D.ReleasePanel();
    D.FreeClones();
    if (Pending && ResourceManager) RestoreStore(*ResourceManager, StoreBefore);
    WA.DragHandles = 0;
    SetStatusText("");
  });

  try {
    WA.StartUndo();
    Pending = true;
    Stage("Preparing objects for editing ...");
    if (!StillThere()) return;

    QWidget* Panel = D.PanelFor(Targets);
    One.SnapToGrid = WA.SnapToGrid;
    One.GridSize = WA.GridSize;
    One.PageWidth = WA.PageWidth;
    One.PageHeight = WA.PageHeight;
    D.MainWorkArea = &WA;
    D.FreeClones();
    D.FillPanel(Panel, Targets);
    D.HelpBtn->setVisible(Panel != nullptr);
    if (Panel) {
      Panel->setEnabled(true);
      Panel->show();
    }
    if (One.PageCount() > 0) One.Pages[0].Title = WA.Pages[std::size_t(PageIndex)].Title;

    {
      // Each clone added selects itself and repaints; the dialog follows the
      // selection and paints once, as it shows, not once per clone.
      const TRestore<TNotifyEvent> Follow(One.OnSelectionChanged);
      One.OnSelectionChanged = nullptr;
      const TOrnivelCanvas::TRepaintHold OnePaint(One);
      for (TPDFObject* T : Targets) D.Clones.push_back(&One.Add(T->Clone()));
    }
    D.RedrawAfterCloning(Panel);

    Stage(Targets.size() == 1 ? std::string("Editing 1 object")
                              : "Editing " + std::to_string(Targets.size()) + " objects");
    if (Busy) {
      QApplication::restoreOverrideCursor();
      Busy = false;
    }
    if (!StillThere()) return;

    D.OneObject->show();
    One.ClearStatic();
    D.FormShow();
    const TModalResult Result = ShowDialogAt(D, *this, 50);
    D.FormClose();
    D.ModalResult = Result == TModalResult::mrOk ? 1 : 2;
    if (Result != TModalResult::mrOk) return;

    Stage("Rebuilding changed objects ...");
    if (!StillThere()) return;
    std::size_t Done = 0;
    try {
      for (; Done < Targets.size(); ++Done) Targets[Done]->Assign(*D.Clones[Done]);
      WA.EndUndo();
    } catch (...) {
      // Back to the states the step began with.
      const TUndoChanges& Before = WA.PendingUndo.Changes;
      for (std::size_t i = 0; i <= Done && i < Targets.size() && i < Before.size(); ++i)
        Targets[i]->LoadFromString(Before[i].Before);
      throw;
    }
    Pending = false;
    Modified = true;
    WA.Repaint();
  } catch (const std::exception& E) {
    ShowError(QString::fromStdString(E.what()), ProductName);
  }
}

}  // namespace ornivel
