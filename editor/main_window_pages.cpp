// The main window's page commands: the Slide menu and its tool buttons, the
// page list, the page panel, and the go-to, page properties, slide
// organiser and document properties dialogs as the window uses them.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <algorithm>

#include "colour_shape.h"
#include "cp1252.h"
#include "document_file.h"
#include "document_props_dialog.h"
#include "errors.h"
#include "goto_dialog.h"
#include "gradient_preview.h"
#include "main_window.h"
#include "page_props_dialog.h"
#include "page_reorder.h"
#include "slide_organiser_dialog.h"
#include "work_area_widget.h"

namespace ornivel {

namespace {

// The document keeps its text as CP1252 bytes; these helpers convert that text to and from the
// QStrings the widgets use.
QString Text(const std::string& S) { return Cp1252ToQString(S); }
std::string Bytes(const QString& S) { return QStringToCp1252(S); }
QString YesNo(bool B) { return B ? "Yes" : "No"; }

}  // namespace

// Builds the Slide menu. Its handlers are the same ones used by the page popup and the toolbar, so
// WorkAreaPageChanged must enable and disable all three sets together.
void TForm1::BuildSlideMenu(QMenu* Slide) {
  auto Key = [](const char* K) { return QKeySequence(QString::fromLatin1(K)); };
  Add1 = Command(Slide, "&Insert (in front)", Key("Shift+F5"),
                 "Insert Slide|Insert a new, blank slide to the document before the current slide",
                 &TForm1::TB_NewSlideClick);
  Appendbehind1 = Command(Slide, "&Add (behind)", Key("F5"), "Add Slide|Add a new slide after the current slide",
                          &TForm1::TB_AppendSlideClick);
  Delete2 = Command(Slide, "&Delete", Key("F6"), "Delete Slide|Remove the current slide from the document",
                    &TForm1::TB_DelSlideClick);
  // Shift together with the keypad's plus key.
  Duplicate2 = Command(Slide, "D&uplicate", QKeySequence(Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Plus),
                       "Duplicate Slide|Copy this slide and insert the copy into the document",
                       &TForm1::Duplicate2Click);
  Slide->addSeparator();
  First1 = Command(Slide, "&First", Key("Ctrl+Home"), "First Page|Go to the first page in the document",
                   &TForm1::TB_FirstClick);
  Previous1 = Command(Slide, "&Previous", Key("PgUp"), "Previous Page|Go to the previous page in the document",
                      &TForm1::TB_PrevClick);
  Next1 = Command(Slide, "&Next", Key("PgDown"), "Next Page|Go to the next page in the document",
                  &TForm1::TB_NextClick);
  Last1 = Command(Slide, "&Last", Key("Ctrl+End"), "Last Page|Go to the last page in the document",
                  &TForm1::TB_LastClick);
  // This is the one Slide entry without a hint.
  Goto2 = Command(Slide, "Go to ...", Key("F2"), nullptr, &TForm1::ChangePageClick);
  Slide->addSeparator();
  SlideOrganiser1 = Command(Slide, "Slide &Organiser ...", Key("F12"),
                            "Slide Organiser|Change the order of the slides in the document",
                            &TForm1::TB_SlideOrgClick);
  // Disabled until the first page change.
  for (QAction* A : {Delete2, First1, Previous1, Next1, Last1, Goto2, SlideOrganiser1}) A->setEnabled(false);
}

void TForm1::BindPageCommands() {
  // The panel's handlers follow the program's own changes as well as the
  // user's; the page-changed handler relies on that.
  connect(PageTitle, &QLineEdit::textChanged, this, [this] { PageTitleChange(); });
  connect(IncludeOutline, &QCheckBox::stateChanged, this, [this] { IncludeOutlineClick(); });
  connect(IsMaster, &QCheckBox::stateChanged, this, [this] { IsMasterClick(); });
  connect(UseMaster, &QCheckBox::stateChanged, this, [this] { UseMasterClick(); });
  connect(ExtendedPageProps, &QPushButton::clicked, this, [this] { ExtendedPagePropsClick(); });
  // While WorkAreaPageChanged refills the list, FillingPageList is set. Row changes caused by the
  // refill then do not navigate back into SetPage.
  connect(PageList, &QListWidget::currentRowChanged, this, [this] {
    if (!FillingPageList) PageListClick();
  });
  WorkArea().OnPageChanged = [this](TOrnivelCanvas&) { WorkAreaPageChanged(); };
}

// The page list and the panel

void TForm1::UpdatePageListEntry(std::int32_t Index) {
  // A master page reads "Title (m)". Any other page reads "N: Title", with N from GetAbsolutePage,
  // for example "3: Intro". The text is set only when it differs.
  TOrnivelCanvas& WA = WorkArea();
  QListWidgetItem* Item = PageList->item(Index);
  // Rows or pages out of range are ignored.
  if (!Item || Index >= WA.PageCount()) return;
  const TPage& P = WA.Pages[std::size_t(Index)];
  const QString Line =
      P.IsMaster ? Text(P.Title) + " (m)" : QString::number(WA.GetAbsolutePage(Index)) + ": " + Text(P.Title);
  if (Item->text() != Line) Item->setText(Line);
}

// Brings the list, command states and page panel in line with the work area after any page change.
// This runs when the work area reports one and again after Duplicate2Click.
void TForm1::WorkAreaPageChanged() {
  TOrnivelCanvas& WA = WorkArea();
  if (!PageList || WA.PageCount() == 0) return;
  const std::int32_t n = WA.PageCount();
  // The panel's handlers repaint as the panel is filled; one paint shows
  // the new page.
  TOrnivelCanvas::TRepaintHold OnePaint(WA);
  {
    FillingPageList = true;
    // Items are rebuilt only when the count differs; otherwise their texts are updated in place.
    if (PageList->count() != n) {
      PageList->clear();
      for (std::int32_t i = 0; i < n; ++i) PageList->addItem(QString());
    }
    for (std::int32_t i = 0; i < n; ++i) UpdatePageListEntry(i);
    // The resulting currentRowChanged is ignored because FillingPageList is still set.
    if (WA.Page >= 0 && WA.Page < n) PageList->setCurrentRow(WA.Page);
    FillingPageList = false;
  }

  const bool CanAdd = n < MaxPages;
  for (QAction* A : {Add1, Insertinfront1, TB_NewSlide, Appendbehind1, Addbehind1, TB_AppendSlide, Duplicate2,
                     Duplicate4})
    A->setEnabled(CanAdd);
  // Deleting, go-to and reordering need at least two pages.
  for (QAction* A : {Delete2, Delete4, TB_DelSlide, Goto2, Goto1, SlideOrganiser1, SlideOrganiser2, TB_SlideOrg})
    A->setEnabled(n > 1);
  // With n = 3 and Page 0, First and Previous are disabled while Next and Last are enabled.
  for (QAction* A : {First1, First2, TB_First, Previous1, Previous2, TB_Prev}) A->setEnabled(n > 1 && WA.Page > 0);
  for (QAction* A : {Next1, Next2, TB_Next, Last1, Last2, TB_Last}) A->setEnabled(n > 1 && WA.Page < n - 1);

  if (WA.Page >= 0 && WA.Page < n) {
    const TPage& P = WA.Pages[std::size_t(WA.Page)];
    UseMaster->setChecked(P.UseMaster);
    IsMaster->setChecked(P.IsMaster);
    // The state shows the outline. A major outline, or a minor one that differs from the title,
    // gives partial. A minor outline equal to the title gives checked. IncludeOutlineClick, fired
    // by setCheckState, then finds nothing to change.
    Qt::CheckState Outline = Qt::Unchecked;
    if (!P.MajorOutline.empty() || (!P.MinorOutline.empty() && P.MinorOutline != P.Title))
      Outline = Qt::PartiallyChecked;
    else if (P.MinorOutline == P.Title)
      Outline = Qt::Checked;
    IncludeOutline->setCheckState(Outline);
    // This fires PageTitleChange, which marks the document modified only if the title text really
    // differs.
    PageTitle->setText(Text(P.Title));
  }
  WA.Repaint();
}

// Returns nullptr when the current page index is out of range, so callers must check the result.
TPage* TForm1::CurrentPage() {
  TOrnivelCanvas& WA = WorkArea();
  if (WA.Page < 0 || WA.Page >= WA.PageCount()) return nullptr;
  return &WA.Pages[std::size_t(WA.Page)];
}

// The panel's handlers also run as the panel shows a page: only what
// really changes the page makes the document modified.

void TForm1::PageTitleChange() {
  // Keeps the page title in step with the field. It also refreshes the list line and re-runs
  // IncludeOutlineClick, so a checked outline follows the title: typing "AB" over "A" sets the
  // minor outline to "AB".
  TPage* P = CurrentPage();
  if (!P) return;
  const std::string Title = Bytes(PageTitle->text());
  if (Title != P->Title) {
    P->Title = Title;
    Modified = true;
  }
  UpdatePageListEntry(WorkArea().Page);
  IncludeOutlineClick();
  WorkArea().Repaint();
}

void TForm1::IncludeOutlineClick() {
  TPage* P = CurrentPage();
  if (!P) return;
  std::string Minor = P->MinorOutline, Major = P->MajorOutline;
  switch (IncludeOutline->checkState()) {
    case Qt::Unchecked:
      Minor.clear();
      Major.clear();
      break;
    case Qt::Checked:
      Minor = P->Title;
      Major.clear();
      break;
    // In the partial state, both outlines are kept as they are.
    case Qt::PartiallyChecked:
      break;
  }
  // When nothing changed, the document is not marked modified.
  if (Minor == P->MinorOutline && Major == P->MajorOutline) return;
  P->MinorOutline = std::move(Minor);
  P->MajorOutline = std::move(Major);
  Modified = true;
}

void TForm1::UseMasterClick() {
  TPage* P = CurrentPage();
  if (!P || P->UseMaster == UseMaster->isChecked()) return;
  P->UseMaster = UseMaster->isChecked();
  WorkArea().Repaint();
  Modified = true;
}

void TForm1::IsMasterClick() {
  TPage* P = CurrentPage();
  if (!P || IsMaster->isChecked() == P->IsMaster) return;
  TOrnivelCanvas& WA = WorkArea();
  if (IsMaster->isChecked()) {
    // Shifted while the page still has its number.
    WA.ShiftPageReferences(-1, WA.Page);
    P->IsMaster = true;
  } else {
    P->IsMaster = false;
    WA.ShiftPageReferences(+1, WA.Page);
  }
  WA.Repaint();
  // Absolute numbers from this page onward change, so those list lines are rewritten.
  for (std::int32_t i = WA.Page; i < WA.PageCount(); ++i) UpdatePageListEntry(i);
  Modified = true;
}

// Row -1 (an empty list) is rejected by GoToPage.
void TForm1::PageListClick() { GoToPage(PageList->currentRow()); }

// Navigation

void TForm1::GoToPage(std::int32_t Index) {
  // A click below the lines or a dialog without a chosen line gives no page.
  if (Index < 0 || Index >= WorkArea().PageCount()) return;
  WorkArea().SetPage(Index);
}

void TForm1::TB_FirstClick() { GoToPage(0); }
// At the first page, Page - 1 is -1; at the last, Page + 1 is PageCount. GoToPage rejects both.
void TForm1::TB_PrevClick() { GoToPage(WorkArea().Page - 1); }
void TForm1::TB_NextClick() { GoToPage(WorkArea().Page + 1); }
void TForm1::TB_LastClick() { GoToPage(WorkArea().PageCount() - 1); }

void TForm1::ChangePageClick() {
  TOrnivelCanvas& WA = WorkArea();
  Form6->Pages->clear();
  // Lines are numbered by position, from 1, masters included, unlike the page list's absolute
  // numbers.
  for (std::int32_t i = 1; i <= WA.PageCount(); ++i)
    Form6->Pages->addItem(QString::number(i) + ": " + Text(WA.Pages[std::size_t(i - 1)].Title));
  Form6->Pages->setCurrentRow(WA.Page);
  if (ShowDialogAt(*Form6, *this, 100) != TModalResult::mrOk) return;
  const QList<QListWidgetItem*> Chosen = Form6->Pages->selectedItems();
  // Rows were added in page order, so the chosen row is the page index.
  if (!Chosen.isEmpty()) GoToPage(Form6->Pages->row(Chosen.first()));
}

// Pages in and out

bool TForm1::AddPageAt(std::int32_t Index) {
  try {
    WorkArea().AddPage(Index, true, false);
  } catch (const ERangeError& E) {
    ShowWarning(QString::fromStdString(E.what()), ProductName);
    return false;
  }
  return true;
}

void TForm1::TB_NewSlideClick() {
  TOrnivelCanvas& WA = WorkArea();
  // Duplicate2Click reads its source at Page - 1 after adding at Page + 1. The code therefore
  // takes the current page to be the new one after an add.
  if (!AddPageAt(WA.Page)) return;
  WA.ShiftPageReferences(+1, WA.Page);
  // Focus goes to the title field so the new page's title can be typed at once.
  PageTitle->setFocus();
  Modified = true;
}

void TForm1::TB_AppendSlideClick() {
  TOrnivelCanvas& WA = WorkArea();
  if (!AddPageAt(WA.Page + 1)) return;
  WA.ShiftPageReferences(+1, WA.Page);
  PageTitle->setFocus();
  Modified = true;
}

void TForm1::TB_DelSlideClick() {
  // Unlike deleting objects, this asks every time, whatever ConfirmDelete says.
  if (AskYesNo("Delete this slide and all objects on it?", ProductName) != TModalResult::mrYes) return;
  TOrnivelCanvas& WA = WorkArea();
  const TPage* P = CurrentPage();
  if (!P) return;
  // A master page has no number, so removing it moves no reference.
  if (!P->IsMaster) WA.ShiftPageReferences(-1, WA.Page);
  WA.RemovePage(WA.Page);
  Modified = true;
  WA.Repaint();
}

void TForm1::Duplicate2Click() {
  TOrnivelCanvas& WA = WorkArea();
  // With no current page, or when the add fails, nothing is copied.
  if (!CurrentPage() || !AddPageAt(WA.Page + 1)) return;
  // S is the source page, now just before the new current page.
  TPage& S = WA.Pages[std::size_t(WA.Page - 1)];
  // A master copy gets no number, so the later pages keep theirs.
  if (!S.IsMaster) WA.ShiftPageReferences(+1, WA.Page);
  TPage& P = WA.Pages[std::size_t(WA.Page)];
  // The copy takes the source's flags, title and outlines; its objects follow.
  P.IsMaster = S.IsMaster;
  P.UseMaster = S.UseMaster;
  P.Title = S.Title;
  P.MajorOutline = S.MajorOutline;
  P.MinorOutline = S.MinorOutline;
  // Made after the shift, so the copies' jumps already point to the new
  // numbers.
  const std::size_t Count = S.Objects.size();
  // Count is fixed before the adds, and each clone is added by WA.Add, which the code takes to
  // place it on the current page, the copy.
  for (std::size_t i = 0; i < Count; ++i)
    WA.Add(WA.Pages[std::size_t(WA.Page - 1)].Objects[i]->Clone());
  // The list and the panel show the copy's title and flags, not the blank
  // page's.
  WorkAreaPageChanged();
  PageTitle->setFocus();
  Modified = true;
}

// Gives the upper pane Height and the lower the rest, but never less than the stencil panel's
// minimum height. With a total of 600, Height 450 and a minimum of 200, the sizes asked for are
// 450 and 200.
void TForm1::SetPageListHeight(int Height) {
  const QList<int> Sizes = LPanelSplitter->sizes();
  const int Total = Sizes.value(0) + Sizes.value(1);
  LPanelSplitter->setSizes({Height, std::max(Total - Height, StencilPanel->minimumHeight())});
}

// Dialogs

void TForm1::ExtendedPagePropsClick() {
  TPage* P = CurrentPage();
  if (!P) return;
  PageProps->Title->setText(Text(P->Title));
  // An empty outline leaves its box unticked, and its field is prefilled with the title, so
  // ticking the box starts from the title.
  PageProps->HasMajorOutline->setChecked(!P->MajorOutline.empty());
  PageProps->MajOutline->setText(Text(P->MajorOutline.empty() ? P->Title : P->MajorOutline));
  PageProps->HasMinorOutline->setChecked(!P->MinorOutline.empty());
  PageProps->MinOutline->setText(Text(P->MinorOutline.empty() ? P->Title : P->MinorOutline));
  if (ShowDialogAt(*PageProps, *this, 100) != TModalResult::mrOk) return;
  // The page is looked up again after the modal dialog instead of reusing the earlier pointer.
  P = CurrentPage();
  if (!P) return;
  P->Title = Bytes(PageProps->Title->text());
  P->MajorOutline = PageProps->HasMajorOutline->isChecked() ? Bytes(PageProps->MajOutline->text()) : std::string();
  P->MinorOutline = PageProps->HasMinorOutline->isChecked() ? Bytes(PageProps->MinOutline->text()) : std::string();
  Modified = true;
  // Same tri-state as in WorkAreaPageChanged. Here, a page with only a minor outline is checked
  // when it equals the title and partial otherwise; a page with neither outline is unchecked.
  Qt::CheckState Outline = Qt::Unchecked;
  if (!P->MajorOutline.empty())
    Outline = Qt::PartiallyChecked;
  else if (!P->MinorOutline.empty())
    Outline = P->MinorOutline == P->Title ? Qt::Checked : Qt::PartiallyChecked;
  IncludeOutline->setCheckState(Outline);
  // This fires PageTitleChange, which refreshes the list line and repaints. The title is already
  // stored, so that call does not mark the document modified.
  PageTitle->setText(Text(P->Title));
}

void TForm1::TB_SlideOrgClick() {
  TOrnivelCanvas& WA = WorkArea();
  SO->Pages->clear();
  for (std::int32_t i = 0; i < WA.PageCount(); ++i) {
    const TPage& P = WA.Pages[std::size_t(i)];
    // The row data from OrganiserRowData travels with each row, so the dialog's final order can be
    // read back from it.
    SO->AddRow({Text(P.Title), YesNo(P.IsMaster), YesNo(P.UseMaster),
                YesNo(!P.MajorOutline.empty() || !P.MinorOutline.empty()), Text(P.MajorOutline),
                Text(P.MinorOutline)},
               OrganiserRowData(WA, i));
  }
  // topLevelItem gives null when the current page has no row, and then nothing is preselected.
  if (QTreeWidgetItem* Row = SO->Pages->topLevelItem(WA.Page)) {
    SO->Pages->setCurrentItem(Row);
    Row->setSelected(true);
  }
  if (ShowDialogAt(*SO, *this, 100) != TModalResult::mrOk) return;
  std::vector<std::uint32_t> Rows;
  // The rows' data is read in the order the dialog left them, and ReorderPages rearranges the
  // pages to match.
  for (int j = 0; j < SO->Pages->topLevelItemCount(); ++j) Rows.push_back(SO->RowData(j));
  ReorderPages(WA, Rows);
  // A reordering is a change to save like any other.
  Modified = true;
}

void TForm1::DocumentProperties1Click() {
  TDocumentProperties& D = *DocumentProperties;
  TOrnivelCanvas& WA = WorkArea();
  D.Title->setText(Text(DocumentInfo.Title));
  D.Subject->setText(Text(DocumentInfo.Subject));
  D.Author->setText(Text(DocumentInfo.Author));
  // The gradient preview is shown only when UseGradient is set and a gradient exists. The dialog
  // gets a clone, so edits touch the document only on OK.
  if (DocumentInfo.UseGradient && DocumentInfo.BackgroundGradient) {
    D.BGC->SetBrushColour(clWhite);
    D.BGC->hide();
    D.BG_Grad->SetGradient(CloneGradient(*DocumentInfo.BackgroundGradient));
    D.BG_Grad->show();
  } else {
    D.BGC->SetBrushColour(DocumentInfo.Background);
    D.BGC->show();
    D.BG_Grad->SetGradient(nullptr);
    D.BG_Grad->hide();
  }
  D.SizeX->setText(QString::number(WA.PageWidth));
  D.SizeY->setText(QString::number(WA.PageHeight));
  D.FullScreen->setChecked(WA.FullScreen);
  D.IncludeOutlines->setChecked(WA.ShowOutlines);
  D.Compress->setChecked(WA.Compressed);
  if (ShowDialogAt(D, *this, 100) != TModalResult::mrOk) return;
  DocumentInfo.Title = Bytes(D.Title->text());
  DocumentInfo.Subject = Bytes(D.Subject->text());
  DocumentInfo.Author = Bytes(D.Author->text());
  // The dialog reads back as a gradient exactly when its preview is shown.
  ReleaseBackgroundGradient(DocumentInfo);
  const TPDFGradient* Chosen = D.BG_Grad->isHidden() ? nullptr : D.BG_Grad->Gradient();
  // A fresh clone is stored, so the dialog keeps its own gradient object.
  if (Chosen)
    DocumentInfo.BackgroundGradient = CloneGradient(*Chosen).release();
  else
    DocumentInfo.Background = D.BGC->BrushColour();
  DocumentInfo.UseGradient = Chosen != nullptr;
  // The "0" prefix makes empty or non-numeric text read as 0. Such a 0 is then replaced by the
  // defaults, 432 wide or 324 high.
  WA.PageWidth = ("0" + D.SizeX->text()).toInt();
  WA.PageHeight = ("0" + D.SizeY->text()).toInt();
  WA.FullScreen = D.FullScreen->isChecked();
  WA.ShowOutlines = D.IncludeOutlines->isChecked();
  WA.Compressed = D.Compress->isChecked();
  if (WA.PageWidth == 0) WA.PageWidth = 432;
  if (WA.PageHeight == 0) WA.PageHeight = 324;
  WA.ClearStatic();
  WA.Repaint();
  Modified = true;
}

}  // namespace ornivel
