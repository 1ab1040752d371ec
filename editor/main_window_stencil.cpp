// The main window's stencils: the built-in and user stencils, their menus
// and pop-up, arming, placing them on the page, making, renaming and
// deleting user stencils, and the stencil file at start-up and shut-down.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>

#include "annotation.h"
#include "banner_form.h"
#include "bezier.h"
#include "cp1252.h"
#include "filestuf.h"
#include "guide.h"
#include "image.h"
#include "line.h"
#include "main_window.h"
#include "path_text.h"
#include "rectangle.h"
#include "settings.h"
#include "shell_open.h"
#include "stencil_icons.h"
#include "stencil_list.h"
#include "text.h"
#include "work_area_widget.h"

namespace ornivel {

namespace {

// The stencil a menu entry acts on.
constexpr const char* TagProperty = "ornivelTag";

// A menu entry without the property reads as 0 here, since an empty QVariant converts to zero.
std::int32_t TagOf(const QAction* A) { return A->property(TagProperty).toInt(); }

std::unique_ptr<TPDFObjectList> ListOf(std::unique_ptr<TPDFObject> Obj) {
  return std::make_unique<TPDFObjectList>(std::move(Obj));
}

// Where a damaged stencil file is copied aside in Folder: "default.stn.bad-N"
// with the first N not taken; empty when the copy failed.
std::string CopyAside(const QString& Source, const QString& Folder) {
  // The folder is made first, or every copy into a missing folder would fail; names ".bad-1" to
  // ".bad-999" are tried, and when all are taken the result is empty.
  QDir().mkpath(Folder);
  for (int N = 1; N < 1000; ++N) {
    const QString Name = Folder + StencilFileName + QStringLiteral(".bad-") + QString::number(N);
    if (QFileInfo::exists(Name)) continue;
    return QFile::copy(Source, Name) ? NativePath(Name) : std::string();
  }
  return {};
}

}  // namespace

// Arming

void TForm1::SetStencilLatched(bool B) {
  // The work area's tool latch and StencilLatched are always set together, so the flag tells
  // whether a click on the page will place the selected stencil.
  if (B)
    WorkArea().LatchTool();
  else
    WorkArea().UnlatchTool();
  StencilLatched = B;
}

void TForm1::ClearStencilSelection() {
  SetStencilLatched(false);
  Stencil->clearSelection();
}

void TForm1::StencilSelectItem(bool Selected) {
  SetStencilLatched(Selected);
  Stencil->viewport()->update();
}

void TForm1::StencilStartDrag() {
  SetStencilLatched(false);
  Stencil->viewport()->update();
}

// After a drag, the hot frame of the dragged item is cleared and the selection dropped, so the
// stencil is not left armed for a later click.
void TForm1::StencilEndDrag() {
  if (!Stencil->selectedItems().isEmpty()) {
    ClearStencilHotFrame(Stencil->row(Stencil->selectedItems().front()));
    Stencil->clearSelection();
  }
}

// Menu entries pass their stencil's index and it becomes the current row; -1 from the pop-up, or
// any other out-of-range tag, leaves the list as it is, so the command acts on the item already
// selected.
void TForm1::SelectStencil(std::int32_t Tag) {
  if (Tag >= 0 && Tag < Stencil->count()) Stencil->setCurrentRow(Tag);
}

// The list, the pop-up and the menus

void TForm1::BuildStencilPopup() {
  // Pop-up entries carry tag -1, so their handlers act on the list's selection rather than on a
  // fixed stencil; AddStencilMenus copies these entries for each stencil.
  StencilPopup = new QMenu(this);
  StencilPopup->setObjectName("StencilPopup");
  auto Entry = [this](const char* Name, const char* Caption) {
    QAction* A = StencilPopup->addAction(QString::fromUtf8(Caption));
    A->setObjectName(Name);
    A->setProperty(TagProperty, -1);
    return A;
  };
  AddtoPage1 = Entry("AddtoPage1", "&Add to Page");
  StencilPopup->setDefaultAction(AddtoPage1);
  connect(AddtoPage1, &QAction::triggered, this, [this] { StencilDblClick(-1); });
  CopytoClipboard1 = Entry("CopytoClipboard1", "&Copy to Clipboard");
  CopytoClipboard1->setEnabled(false);
  StencilPopup->addSeparator();
  DeleteStencil1 = Entry("DeleteStencil1", "&Delete Stencil");
  connect(DeleteStencil1, &QAction::triggered, this, [this] { DeleteStencil1Click(-1); });
  StencilProperties1 = Entry("StencilProperties1", "Stencil &Properties ...");
  connect(StencilProperties1, &QAction::triggered, this, [this] { StencilProperties1Click(-1); });
}

void TForm1::BindStencilEvents() {
  BuildStencilPopup();
  TStencilList& L = *Stencil;
  L.setToolTip("Stencils. Drag onto work area to add to document.");
  L.setStatusTip(L.toolTip());
  QPalette Colours = L.palette();
  // Base and Text both take the button colour, so text the list draws itself does not show against
  // its background; items show what OnCustomDrawItem paints.
  Colours.setColor(QPalette::Base, Colours.color(QPalette::Button));
  Colours.setColor(QPalette::Text, Colours.color(QPalette::Button));
  L.setPalette(Colours);
  connect(L.selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& Selected, const QItemSelection& Deselected) {
            // Deselection is handled before selection, so a change that moves from one item to
            // another ends latched.
            if (!Deselected.isEmpty()) StencilSelectItem(false);
            if (!Selected.isEmpty()) StencilSelectItem(true);
          });
  L.OnCustomDrawItem = [this](QPainter& P, QListWidgetItem& Item, bool Selected) {
    StencilCustomDrawItem(P, Item, Selected);
  };
  L.OnStartDrag = [this] { StencilStartDrag(); };
  L.OnEndDrag = [this] { StencilEndDrag(); };
  L.OnClick = [this] { StencilClick(); };
  L.OnDblClick = [this] { StencilDblClick(-1); };
  L.OnExit = [this] { StencilExit(); };
  L.OnMouseDown = [this](Qt::MouseButton Button, QPoint At) { StencilMouseDown(Button, At); };
  L.OnMouseMove = [this](QPoint At) { StencilMouseMove(At); };

  WorkAreaWidget->OnDragDrop = [this](const QMimeData& Data, std::int32_t X, std::int32_t Y) {
    WorkAreaDragDrop(Data, X, Y);
  };
  WorkArea().OnDropOutside = [this](TOrnivelCanvas&, std::int32_t X, std::int32_t Y) { WorkAreaDropOutside(X, Y); };
  // The page point is X·1000/ZoomX plus OffsetX, in 64 bits so X·1000 cannot overflow: X 200,
  // ZoomX 500, OffsetX 10 gives 410. A right click only disarms and deselects; Ctrl keeps the
  // stencil armed for another placement.
  PlaceArmedStencil = [this](TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    TOrnivelCanvas& WA = WorkArea();
    SetStencilLatched(false);
    if (Button != TMouseButton::mbLeft) {
      Stencil->clearSelection();
      return;
    }
    // Undo recording stays off while the stencil is placed and the properties dialog runs, and is
    // back on before the handler returns.
    WA.Undoable = false;
    const QListWidgetItem* Item = Stencil->currentItem();
    if (Item && Item->isSelected()) {
      const std::int32_t Row = Stencil->row(Item);
      PlaceStencil(*Stencils[std::size_t(Row)].Objects,
                   TPoint{std::int32_t(std::int64_t(X) * 1000 / WA.ZoomX + WA.OffsetX),
                          std::int32_t(std::int64_t(Y) * 1000 / WA.ZoomY + WA.OffsetY)});
    }
    if (Shift & ssCtrl) {
      SetStencilLatched(true);
    } else {
      ShowPropsOnAdd();
      Stencil->clearSelection();
    }
    WA.Undoable = true;
  };
  WriteUserStencils = [this] { return WriteUserStencilFile(); };
}

// Each stencil gets a sub-menu mirroring the pop-up's entries and an Insert entry, all tagged with
// its index. Other methods find these entries by position, so sub-menus must be added in stencil
// order. Separators get tag 0 and are skipped when tags are renumbered.
void TForm1::AddStencilMenus(std::int32_t Index) {
  const TStencil& S = Stencils[std::size_t(Index)];
  const QString Name = Cp1252ToQString(S.Name);
  const bool User = Index >= BuiltInStencils;
  QMenu* Sub = StencilMenu->addMenu(Name);
  Sub->menuAction()->setProperty(TagProperty, Index);
  for (QAction* Designed : StencilPopup->actions()) {
    if (Designed->isSeparator()) {
      Sub->addSeparator()->setProperty(TagProperty, 0);
      continue;
    }
    QAction* A = Sub->addAction(Designed->text());
    A->setProperty(TagProperty, Index);
    if (Designed == AddtoPage1)
      connect(A, &QAction::triggered, this, [this, A] { StencilDblClick(TagOf(A)); });
    else if (Designed == DeleteStencil1)
      connect(A, &QAction::triggered, this, [this, A] { DeleteStencil1Click(TagOf(A)); });
    else if (Designed == StencilProperties1)
      connect(A, &QAction::triggered, this, [this, A] { StencilProperties1Click(TagOf(A)); });
    // Delete and Properties are enabled only for user stencils; built-ins keep index below
    // BuiltInStencils.
    if (Designed == CopytoClipboard1)
      A->setEnabled(false);
    else if (Designed == DeleteStencil1)
      A->setEnabled(User);
    else if (Designed == StencilProperties1)
      A->setEnabled(User);
  }
  QAction* Insert = InsertMenu->addAction(Name);
  Insert->setProperty(TagProperty, Index);
  connect(Insert, &QAction::triggered, this, [this, Insert] { StencilDblClick(TagOf(Insert)); });
}

// The list item and the Stencils entry are appended together, so row i of the list is always
// Stencils[i].
void TForm1::AddStencil(TStencil S) {
  auto* Item = new QListWidgetItem(Cp1252ToQString(S.Name));
  Item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
  Stencils.push_back(std::move(S));
  Stencil->addItem(Item);
}

// Start-up and shut-down

void TForm1::MakeBuiltInStencils() {
  // Built-ins are added first and in this order, which fixes their indices below the user stencils
  // that ReadUserStencils appends; names are in the code page that AddStencil converts.
  auto BuiltIn = [this](const char* Name, std::int32_t Icon, std::unique_ptr<TPDFObject> Obj) {
    AddStencil({Name, Icon, ListOf(std::move(Obj))});
  };
  BuiltIn("Text", 0, std::make_unique<TPDFText>(0, 0, 150, 40));
  BuiltIn("Line", 1, std::make_unique<TPDFLine>(20, 80, 80, 80));
  BuiltIn("B\xE9zier Curve", 2, TPDFBezier::CreateWithControls(0, 0, 100, 100, 50, 0, 50, 100));
  BuiltIn("Rectangle", 3, std::make_unique<TPDFRectangle>(0, 0, 100, 100));
  BuiltIn("Image", 6, TPDFImage::CreateImage(0, 0, ""));
  BuiltIn("Guideline", 7, std::make_unique<TPDFGuide>(40, 40, 0, 0));
  BuiltIn("Active Region", 8, std::make_unique<TPDFAnnot>(40, 40, 100, 100));
}

std::string TForm1::UserStencilFile() { return NativePath(UserDataFolder()) + StencilFileName; }

void TForm1::ReadUserStencils() {
  std::string Path = UserStencilFile();
  // Without a user file, the stencils shipped in the program folder are read; writing always goes
  // to the user file.
  if (!QFileInfo::exists(PathText(Path))) Path = NativePath(ProgramFolder()) + StencilFileName;
  std::string S;
  try {
    // A file that cannot be read gives an empty string, which ReadStencils takes as no stencils.
    S = ReadScrambledFile(Path);
  } catch (const std::exception&) {
    S.clear();  // a file that cannot be read holds no stencils
  }
  try {
    // Each stencil is added as soon as it is read, so one that fails leaves those before it in the
    // list.
    ReadStencils(S, *LookupTableManager, [this](TStencil St) { AddStencil(std::move(St)); });
  } catch (const std::exception&) {
    // Shut-down writes back only the stencils read before the error: the
    // whole file is kept aside first.
    const std::string Copy = CopyAside(PathText(Path), UserDataFolder());
    QString Text = QStringLiteral("Error loading stencils");
    if (!Copy.empty()) Text += QStringLiteral("\nThe file was copied to ") + PathText(Copy);
    ShowStartUpWarning(Text);
  }
}

// Only stencils from BuiltInStencils on are written; a failure building the image returns false
// before any file is touched, and the folder is made first for a first save.
bool TForm1::WriteUserStencilFile() {
  std::string S;
  try {
    std::vector<const TStencil*> User;
    for (std::size_t i = BuiltInStencils; i < Stencils.size(); ++i) User.push_back(&Stencils[i]);
    S = StencilFileImage(User, *LookupTableManager);
  } catch (const std::exception&) {
    return false;
  }
  QDir().mkpath(UserDataFolder());
  return WriteScrambledFile(UserStencilFile(), S);
}

// Placing

void TForm1::PlaceStencil(const TPDFObjectList& Objects, const std::optional<TPoint>& At) {
  TOrnivelCanvas& WA = WorkArea();
  TPage* Page = CurrentPage();
  if (!Page) return;
  // The reference point is the first object with the smallest Y1, with its X1. Placed at At, every
  // clone moves by At minus that point: top object at (10,30) and At (100,200) shift all by
  // (90,170). Without At, clones keep their stored coordinates.
  std::int32_t MinY = 99999, RefX = 0;
  for (const auto& Obj : Objects.Objects)
    if (Obj->Y1 < MinY) {
      MinY = Obj->Y1;
      RefX = Obj->X1;
    }
  // Objects from index M on are the new clones, and only they are added to the selection; one
  // repaint covers the whole placement.
  const std::size_t M = Page->Objects.size();
  WithOneRepaint([&] {
    for (const auto& Obj : Objects.Objects) {
      std::unique_ptr<TPDFObject> D = Obj->Clone();
      if (At) D->MoveHandles(0x0F, At->X - RefX, At->Y - MinY);
      WA.Add(std::move(D));
    }
    for (std::size_t j = M; j < Page->Objects.size(); ++j) WA.AddToSelection(std::int32_t(j));
  });
  Modified = true;
}

void TForm1::ShowPropsOnAdd() {
  TOrnivelCanvas& WA = WorkArea();
  // The dialog opens only when the setting is on and exactly one object is selected; any answer
  // other than OK deletes that object again.
  if (!EnvironmentInfo.ShowPropsOnAdd || WA.Selection.size() != 1) return;
  const std::int32_t Index = WA.Selection.front();
  if (RunObjectProperties() != TModalResult::mrOk) WA.Delete(WA.Page, Index);
}

void TForm1::WorkAreaDragDrop(const QMimeData& Data, std::int32_t X, std::int32_t Y) {
  // Only a stencil dragged from the list is placed.
  if (!Data.hasFormat(StencilMimeType)) return;
  const QListWidgetItem* Item = Stencil->currentItem();
  if (!Item || !Item->isSelected()) return;
  // The row is taken before the selection is cleared, because the selected-item check would fail
  // afterwards.
  const std::size_t Row = std::size_t(Stencil->row(Item));
  ClearStencilSelection();
  const TOrnivelCanvas& WA = WorkArea();
  PlaceStencil(*Stencils[Row].Objects, TPoint{std::int32_t(std::int64_t(X) * 1000 / WA.ZoomX + WA.OffsetX),
                                              std::int32_t(std::int64_t(Y) * 1000 / WA.ZoomY + WA.OffsetY)});
}

// Tag is a menu entry's stencil index or -1 for the list's own selection; with no drop point, the
// stencil goes onto the page at its stored coordinates.
void TForm1::StencilDblClick(std::int32_t Tag) {
  SelectStencil(Tag);
  const QListWidgetItem* Item = Stencil->currentItem();
  if (!Item || !Item->isSelected()) return;
  const std::size_t Row = std::size_t(Stencil->row(Item));
  ClearStencilSelection();
  PlaceStencil(*Stencils[Row].Objects, std::nullopt);
  ShowPropsOnAdd();
  Modified = true;
  WorkArea().Repaint();
}

// Managing

void TForm1::NewStencilFromSelection() {
  TOrnivelCanvas& WA = WorkArea();
  if (WA.Selection.empty()) return;
  // Selections larger than MaxStencilObjects are refused before the dialog opens.
  if (WA.Selection.size() > MaxStencilObjects) {
    ShowWarning(QStringLiteral("A stencil holds at most %1 objects.").arg(MaxStencilObjects), ProductName);
    return;
  }
  TStencilFields Fields{"New Stencil", 0, std::int32_t(WA.Selection.size())};
  if (RunStencilProperties(Fields, false) != TModalResult::mrOk) return;
  TPage* Page = CurrentPage();
  auto Objects = TPDFObjectList::CreateSized(std::int32_t(WA.Selection.size()));
  for (std::size_t k = 0; k < WA.Selection.size(); ++k)
    Objects->Objects[k] = Page->Objects[std::size_t(WA.Selection[k])]->Clone();
  // Clones follow the selection's order. A negative icon from the dialog becomes 0, and the new
  // stencil is last, so its menus use index count-1.
  AddStencil({Fields.Name, Fields.Icon < 0 ? 0 : Fields.Icon, std::move(Objects)});
  AddStencilMenus(Stencil->count() - 1);
}

void TForm1::WorkAreaDropOutside(std::int32_t X, std::int32_t Y) {
  if (WorkArea().Selection.empty()) return;
  // The drop point goes from work-area coordinates through the window to the list's; only a point
  // strictly inside the list, edges excluded, makes a stencil.
  const QPoint P = Stencil->mapFrom(this, WorkAreaWidget->mapTo(this, QPoint(X, Y)));
  if (P.x() > 0 && P.x() < Stencil->width() && P.y() > 0 && P.y() < Stencil->height()) NewStencilFromSelection();
}

void TForm1::AddtoStencil2Click() { NewStencilFromSelection(); }

void TForm1::DeleteStencil1Click(std::int32_t Tag) {
  SelectStencil(Tag);
  const QListWidgetItem* Item = Stencil->currentItem();
  // Only a selected user stencil is deleted, and only after Yes; ClearStencilSelection runs
  // afterwards whatever the answer.
  const std::int32_t Index = Item && Item->isSelected() ? Stencil->row(Item) : -1;
  if (Index >= BuiltInStencils &&
      AskYesNoCancel("Delete this stencil?", ProductName) == TModalResult::mrYes) {
    ClearStencilSelection();
    HotStencil = -1;  // the item under the mouse may be gone or moved
    // The command may come from the very sub-menu going here, which Qt
    // still uses after this handler returns: the entries leave their menus
    // now and are freed once the triggering event is over.
    QAction* SubEntry = StencilMenu->actions()[Index];
    QAction* InsertEntry = InsertMenu->actions()[Index];
    StencilMenu->removeAction(SubEntry);
    InsertMenu->removeAction(InsertEntry);
    SubEntry->menu()->deleteLater();
    InsertEntry->deleteLater();
    delete Stencil->takeItem(Index);
    Stencils.erase(Stencils.begin() + Index);
    // Every later stencil's entries carry its new index.
    for (std::int32_t i = Index; i < std::int32_t(Stencils.size()); ++i) {
      QAction* Sub = StencilMenu->actions()[i];
      Sub->setProperty(TagProperty, i);
      for (QAction* A : Sub->menu()->actions())
        if (!A->isSeparator()) A->setProperty(TagProperty, i);
      InsertMenu->actions()[i]->setProperty(TagProperty, i);
    }
  }
  ClearStencilSelection();
}

void TForm1::StencilProperties1Click(std::int32_t Tag) {
  SelectStencil(Tag);
  const QListWidgetItem* Item = Stencil->currentItem();
  if (!Item || !Item->isSelected()) return;
  const std::int32_t Index = Stencil->row(Item);
  ClearStencilSelection();
  if (Index < BuiltInStencils) return;
  TStencil& S = Stencils[std::size_t(Index)];
  // An icon outside 0 to StencilImageCount-2 goes to the dialog as -1; -1 coming back leaves the
  // stored icon as it was.
  TStencilFields Fields{S.Name, S.Icon >= 0 && S.Icon < StencilImageCount - 1 ? S.Icon : -1,
                        std::int32_t(S.Objects->Objects.size())};
  if (RunStencilProperties(Fields, true) != TModalResult::mrOk) return;
  S.Name = Fields.Name;
  const QString Name = Cp1252ToQString(S.Name);
  // The new name goes to the list item, the sub-menu title and the Insert entry, which share the
  // stencil's index.
  Stencil->item(Index)->setText(Name);
  StencilMenu->actions()[Index]->setText(Name);
  InsertMenu->actions()[Index]->setText(Name);
  if (Fields.Icon >= 0) S.Icon = Fields.Icon;
  Stencil->viewport()->update();
}

void TForm1::StencilMouseDown(Qt::MouseButton Button, QPoint At) {
  // Only a right press on a selected item opens the pop-up; it disarms the stencil and enables
  // Delete and Properties for user stencils alone.
  if (Button != Qt::RightButton || Stencil->selectedItems().isEmpty()) return;
  SetStencilLatched(false);
  Stencil->viewport()->update();
  const bool User = Stencil->row(Stencil->selectedItems().front()) >= BuiltInStencils;
  StencilProperties1->setEnabled(User);
  DeleteStencil1->setEnabled(User);
  StencilPopup->popup(Stencil->viewport()->mapToGlobal(At));
}

}  // namespace ornivel
