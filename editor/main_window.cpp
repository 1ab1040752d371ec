/*
 * Builds and runs the editor's main window. The constructor lays out the panels, menus, tool bar
 * and pop-ups, sets the work area's defaults and wires the file choosers, notifiers and settings
 * hooks; the first show then loads stencils, settings, fonts, plug-ins and any document named on
 * the command line. Menu items and tool buttons are QActions made by Command, and their hints
 * split at '|' into a tool tip and a status text that reaches the status bar through event and
 * HandleHints. The document commands share Modified, FileName and SaveFailure, and go through
 * NewDocument, LoadDocument, Save, SaveAs and SaveDocument, which ask the save-changes question
 * before anything is discarded. Long operations show a wait cursor and report progress through
 * Stage while user input waits.
 */
#include "main_window.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "about_box.h"
#include "banner_form.h"
#include "busy_cursor.h"
#include "colour_dialog.h"
#include "constants.h"
#include "dropper_cursor.h"
#include "edit_hints.h"
#include "file_dialogs.h"
#include "image.h"
#include "keypad_shortcuts.h"
#include "log_dialog.h"
#include "message_log.h"
#include "outline_check_box.h"
#include "pictures.h"
#include "path_text.h"
#include "registry_store.h"
#include "settings.h"
#include "stencil_list.h"
#include "work_area_widget.h"

namespace ornivel {

// Holds the application's title and help file; main sets them, and ShowFileName rewrites the title
// for each document.
TApplicationInfo Application;
// Set by the constructor; the destructor clears it only while it still points to that window.
TForm1* Form1 = nullptr;

namespace {

// Qt filter syntax: entries are separated by ';;', and each is a label followed by its patterns in
// parentheses.
constexpr const char* DocumentFilter = "Ornivel Document (*.ovd);;All files (*)";

// A hint is a short text, "|" and a long text: the short one is the tool
// tip, the whole hint travels as the status tip to HandleHints.
void SetHint(QAction* A, const QString& Hint) {
  A->setStatusTip(Hint);
  // section(0,0) of a hint without '|' is the whole hint, so a plain text serves as both the tool
  // tip and the status text.
  A->setToolTip(Hint.section('|', 0, 0));
}
void SetHint(QWidget* W, const QString& Hint) {
  W->setStatusTip(Hint);
  W->setToolTip(Hint.section('|', 0, 0));
}

// Replaces each '%s' with the path as display text, e.g. 'Save changes to %s?' with 'a.ovd' gives
// 'Save changes to a.ovd?'.
QString Format(const char* Text, const std::string& Path) { return QString(Text).replace("%s", PathText(Path)); }

// The warning of a save that failed, with the reason when there is one.
QString CouldNotSave(const std::string& Path, const std::string& Reason) {
  const QString Text = Format("Could not save to file %s", Path);
  // An empty reason gives the bare sentence; otherwise the result reads 'Could not save to file
  // a.ovd: ' followed by the reason.
  return Reason.empty() ? Text : Text + ": " + QString::fromStdString(Reason);
}

}  // namespace

std::string SystemUserName() {
  // The account name from the password database comes first; a missing or empty entry falls back
  // to USER, and with neither the result is empty.
  if (const passwd* P = ::getpwuid(::getuid()); P && P->pw_name && *P->pw_name) return P->pw_name;
  const char* User = std::getenv("USER");
  return User ? User : "";
}

// FormCreate

TForm1::TForm1(QWidget* Parent) : QMainWindow(Parent) {
  // Form1 points to this window from the first step of construction.
  Form1 = this;
  setObjectName("Form1");
  // The floor of the window's size; FirstStartSize never returns less than this.
  setMinimumSize(600, 300);
  // Replaces the dock option set with these two: docked bars may stack as tabs and move with
  // animation.
  setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);

  // Order matters here: BuildPanels creates the work area widget that WorkArea() reads below, and
  // BuildToolbar must run before FirstStartSize, which measures the tool bar.
  BuildPanels();
  BuildMenus();
  BuildToolbar();
  BuildPopups();
  resize(FirstStartSize());

  TOrnivelCanvas& WA = WorkArea();
  WA.ShowHighlight = true;
  WA.ShowOutlines = true;
  WA.DoubleBuffered = true;
  WA.FullScreen = true;
  WA.Compressed = false;
  WA.SnapToGrid = true;
  WA.GridSize = 8;
  WA.Undoable = true;
  // The select tool starts active, matching the checked Selection and Select actions.
  WA.SetTool(TTool::tSelect);
  // Selection changes enable or disable the object commands; object changes mark the document
  // modified and repaint it.
  WA.OnSelectionChanged = [this](TOrnivelCanvas&) { WorkAreaSelectionChanged(); };
  WA.OnObjectChanged = [this](TOrnivelCanvas&, TPDFObject&) { WorkAreaObjectChanged(); };
  CreateDialogs();
  BindPageCommands();
  BindEditEvents();
  BindStencilEvents();
  SetUpExport();

  ChooseOpenFile = [this](const std::string& Dir) -> std::optional<std::string> {
    // An empty text from the dialog means Cancel and is reported as no value.
    const QString Chosen = ChooseFile(this, "Open Slide Show", PathText(Dir), DocumentFilter, false);
    if (Chosen.isEmpty()) return std::nullopt;
    return NativePath(Chosen);
  };
  // The overwrite question is asked by SaveAs, for the name with its
  // extension.
  ChooseSaveFile = [this](const std::string& Dir, const std::string& Proposed) -> std::optional<std::string> {
    // With no folder, the proposed name alone starts the dialog; otherwise it is joined to the
    // folder, e.g. '/docs' and 'a.ovd' give '/docs/a.ovd'.
    const QString Start = Dir.empty() ? PathText(Proposed) : QDir(PathText(Dir)).filePath(PathText(Proposed));
    const QString Chosen = ChooseFile(this, "Save Slide Show", Start, DocumentFilter, true);
    if (Chosen.isEmpty()) return std::nullopt;
    return NativePath(Chosen);
  };

  // Each successful load or save passes its path here, into the recent-files menu.
  AddRecentFile = [this](const std::string& Path) { MRU->AddFile(Path); };
  // A damaged registry file is reported once, when it is moved aside.
  SetRegistryNotifier([](const std::string& Message) { ShowStartUpWarning(QString::fromStdString(Message)); });
  // A picture left as a placeholder for what it would cost says why in the
  // log, on the window's thread whichever thread loaded it.
  SetPictureNotifier([](const std::string& Message) {
    // With AutoConnection on qApp, the lambda runs at once on the main thread and is queued from
    // any other thread; Message is captured by value, so it outlives the caller.
    QMetaObject::invokeMethod(qApp, [Message] { AddLogMessage(Message); }, Qt::AutoConnection);
  });
  // The qualified name calls the free function with this window; unqualified, the name would refer
  // to the member hook itself.
  WriteSettings = [this] { return ornivel::WriteSettings(*this); };
  SplashStatus = [](const std::string& Text) {
    // Status text is dropped while no banner form exists.
    if (BannerForm) BannerForm->SetStatus(Text);
  };
  // The work area shows screen cursor 8 for the dropper tool.
  TWorkAreaWidget::RegisterScreenCursor(crDropper, DropperCursor());
  // The keypad shortcuts (Duplicate) on X11 too.
  new TKeypadShortcuts(this);
  // Dragging starts after 8 pixels of movement.
  QApplication::setStartDragDistance(8);
  // Stencil placement is disarmed.
  StencilLatched = false;
  // Until this is set, WorkAreaSelectionChanged returns at once, so a selection event during
  // construction touches no unfinished actions.
  ControlsCreated = true;
}

// FormDestroy

TForm1::~TForm1() {
  // The recent-files list is released in the body, before Qt deletes the menus it was created on.
  MRU.reset();
  // The libraries stay loaded until FreePlugins, after the objects that may
  // be of their classes (pages, stencils, clipboard) are gone.
  Stencils.clear();
  Plugins.clear();
  // The gradient is released only when the document uses one; clearing the flag afterwards keeps a
  // later check from releasing it again.
  if (DocumentInfo.UseGradient) ReleaseBackgroundGradient(DocumentInfo);
  DocumentInfo.UseGradient = false;
  // Global pointers are cleared only when they point to dialogs this window parents, because Qt
  // deletes those children after this body runs.
  if (Log && Log->parent() == this) Log = nullptr;
  if (GradProps && GradProps->parent() == this) GradProps = nullptr;
  if (Form1 == this) Form1 = nullptr;
}

QSize TForm1::FirstStartSize() const {
  // Slack for the window's margins around the tool bar.
  constexpr int Margin = 24;
  // Example: a tool bar hint of 900 gives 924×600; on a screen with 800×600 available, the free
  // area is 784×552, so the window opens at 784×552.
  QSize Size(std::max(800, Toolbar->sizeHint().width() + Margin), 600);
  if (const QScreen* S = screen()) {
    // Room for the window's frame on the screen.
    const QSize Free = S->availableGeometry().size() - QSize(16, 48);
    Size = Size.boundedTo(Free);
  }
  // The minimum of 600×300 set in the constructor is the floor, even on a smaller screen.
  return Size.expandedTo(minimumSize());
}

// Valid only after BuildPanels, which creates WorkAreaWidget.
TOrnivelCanvas& TForm1::WorkArea() { return WorkAreaWidget->WorkArea(); }

// Bundles the work area with the document's info and its managers for the file functions; a fresh
// bundle is built on each call.
TDocumentParts TForm1::Document() { return {WorkArea(), DocumentInfo, *ResourceManager, *LookupTableManager}; }

// Every action is parented to this window, so the keypad shortcuts' findChildren search sees it;
// adding it to Owner shows it in that menu or bar.
QAction* TForm1::Command(QWidget* Owner, const char* Caption, const QKeySequence& Key, const char* Hint,
                         void (TForm1::*Handler)()) {
  QAction* A = new QAction(QString::fromUtf8(Caption), this);
  // An empty key sequence sets no shortcut at all.
  if (!Key.isEmpty()) A->setShortcut(Key);
  if (Hint) SetHint(A, QString::fromUtf8(Hint));
  connect(A, &QAction::triggered, this, Handler);
  Owner->addAction(A);
  return A;
}


void TForm1::BuildMenus() {
  QMenuBar* Bar = menuBar();
  // Key text is parsed in Qt's portable format, e.g. 'Ctrl+Shift+Z'.
  auto Key = [](const char* K) { return QKeySequence(QString::fromLatin1(K)); };
  // An empty sequence, passed for commands that have no key.
  const QKeySequence None;

  QMenu* File = Bar->addMenu("&File");
  New1 = Command(File, "&New", Key("Ctrl+N"), "New|Start a new, blank document", &TForm1::New1Click);
  Open1 = Command(File, "&Open ...", Key("Ctrl+O"), "Open|Open an existing file", &TForm1::Open1Click);
  Save1 = Command(File, "&Save", Key("Ctrl+S"), "Save|Save the document to disk", &TForm1::Save1Click);
  Saveas1 = Command(File, "Save &as ...", None, "Save As|Save the document under a new name", &TForm1::Saveas1Click);
  File->addSeparator();
  GeneratePDF1 = Command(File, "&Generate PDF ...", Key("Ctrl+G"),
                         "Generate PDF|Export the slide show as a PDF document", &TForm1::TB_ToPDFClick);
  GenerateSVG1 = Command(File, "Generate S&VG ...", Key("Ctrl+Shift+G"),
                         "Generate SVG|Export the slide show as an SVG document", &TForm1::GenerateSVG1Click);
  File->addSeparator();
  DocumentProperties1 = Command(File, "&Document Properties ...", None,
                                "Document Properties|Change the properties of the document",
                                &TForm1::DocumentProperties1Click);
  File->addSeparator();
  Exit1 = Command(File, "E&xit", Key("Alt+F4"), "Exit|Exit the application", &TForm1::Exit1Click);
  File->addSeparator();  // the recent files follow
  MRU = TMRU::Create(File);
  // Choosing a recent file goes through OpenRecentFile.
  MRU->OnOpen = [this](const std::string& Path) { OpenRecentFile(Path); };

  QMenu* Edit = Bar->addMenu("&Edit");
  Undo1 = Command(Edit, "&Undo", Key("Ctrl+Z"), HintUndo, &TForm1::Undo1Click);
  Redo1 = Command(Edit, "&Redo", Key("Ctrl+Shift+Z"), HintRedo, &TForm1::Redo1Click);
  Edit->addSeparator();
  Copy1 = Command(Edit, "&Copy", Key("Ctrl+C"), HintCopy, &TForm1::Copy1Click);
  Cut1 = Command(Edit, "Cu&t", Key("Ctrl+X"), HintCut, &TForm1::Cut1Click);
  Paste1 = Command(Edit, "&Paste", Key("Ctrl+V"), HintPaste, &TForm1::Paste1Click);
  // Copy and Cut are enabled again with the selection by WorkAreaSelectionChanged.
  for (QAction* A : {Undo1, Redo1, Copy1, Cut1}) A->setEnabled(false);

  ObjectMenu = Bar->addMenu("Ob&ject");
  BringtoFront1 = Command(ObjectMenu, "Bring to &Front", Key("Ctrl+F"), HintBringToFront, &TForm1::BringtoFront1Click);
  MoveForward1 = Command(ObjectMenu, "Move F&orward", Key("Ctrl+Shift+Up"), HintMoveForward, &TForm1::BringForward1Click);
  MoveBack1 = Command(ObjectMenu, "Move B&ack", Key("Ctrl+Shift+Down"), HintMoveBack, &TForm1::MoveBack1Click);
  SendtoBack1 = Command(ObjectMenu, "Send to &Back", Key("Ctrl+B"), HintSendToBack, &TForm1::SendtoBack1Click);
  ObjectMenu->addSeparator();
  // The keypad plus carries Qt::KeypadModifier; TKeypadShortcuts catches this shortcut where Qt
  // does not match it.
  Duplicate1 = Command(ObjectMenu, "D&uplicate", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), HintDuplicate,
                       &TForm1::Duplicate1Click);
  ObjectMenu->addSeparator();
  NudgeUp1 = Command(ObjectMenu, "&Nudge Up", Key("Ctrl+Up"), HintNudgeUp, &TForm1::NudgeUp1Click);
  NudgeDown1 = Command(ObjectMenu, "Nud&ge Down", Key("Ctrl+Down"), HintNudgeDown, &TForm1::NudgeDown1Click);
  NudgeLeft1 = Command(ObjectMenu, "Nudge &Left", Key("Ctrl+Left"), HintNudgeLeft, &TForm1::NudgeLeft1Click);
  NudgeRight1 = Command(ObjectMenu, "Nudge &Right", Key("Ctrl+Right"), HintNudgeRight, &TForm1::NudgeRight1Click);
  ObjectMenu->addSeparator();
  AddtoStencil1 = Command(ObjectMenu, "Add as &Stencil", None, HintAddAsStencil, &TForm1::AddtoStencil2Click);
  Delete1 = Command(ObjectMenu, "&Delete", Key("Ctrl+Del"), HintDelete, &TForm1::TB_DeleteClick);
  // No hint: hovering Properties shows no tool tip, and HandleHints ignores the empty status tip,
  // so the status bar keeps its text.
  Properties1 = Command(ObjectMenu, "&Properties", Key("Alt+Return"), nullptr, &TForm1::TB_PropsClick);
  // A shortcut of a disabled menu may still fire: the items are disabled
  // themselves while nothing is selected.
  ObjectMenu->menuAction()->setEnabled(false);
  // WorkAreaSelectionChanged repeats this loop with the selection's state, so the items and the
  // menu stay in step.
  for (QAction* A : ObjectMenu->actions()) A->setEnabled(false);

  InsertMenu = Bar->addMenu("&Insert");  // one entry per stencil

  BuildSlideMenu(Bar->addMenu("&Slide"));

  StencilMenu = Bar->addMenu("Ste&ncil");  // one sub-menu per stencil

  QMenu* Tools = Bar->addMenu("&Tools");
  // The group is exclusive by default: checking Selection unchecks Dropper, and the reverse.
  auto* ToolGroup = new QActionGroup(this);
  Selection1 = Command(Tools, "&Selection", None, HintSelectTool, &TForm1::TB_SelectClick);
  Dropper1 = Command(Tools, "&Dropper", None, HintDropperTool, &TForm1::TB_DropperClick);
  for (QAction* A : {Selection1, Dropper1}) {
    A->setCheckable(true);
    ToolGroup->addAction(A);
  }
  // Checked at start, matching SetTool(tSelect) in the constructor.
  Selection1->setChecked(true);
  Tools->addSeparator();
  N20 = Command(Tools, "Next &Tool", Key("Ctrl+Space"), "Next Tool|Use the next available tool", &TForm1::N20Click);
  Tools->addSeparator();
  SelectAll1 = Command(Tools, "Select &All", Key("Ctrl+A"), "Select All|Select every object on the current page",
                       &TForm1::SelectAll1Click);
  SelectNone1 = Command(Tools, "Select &None", Key("Esc"), "Select None|Deselect all objects", &TForm1::SelectNone1Click);
  Tools->addSeparator();
  MessageLog1 = Command(Tools, "Message &Log", None, nullptr, &TForm1::MessageLog1Click);
  Options1 = Command(Tools, "&Options ...", None, "Options|Change options and preferences", &TForm1::Options1Click);

  QMenu* Help = Bar->addMenu("&Help");
  HelpContents1 = Command(Help, "Help &Contents", Key("F1"), "Help Contents|Start the Help system at the contents page",
                          &TForm1::TB_HelpClick);
  Help->addSeparator();
  About1 = Command(Help, "&About", None, "About|Displays information about the product", &TForm1::About1Click);
}

void TForm1::BuildToolbar() {
  Toolbar = new TDockingToolbar("Toolbar", this);
  addToolBar(Toolbar);
  Toolbar->setObjectName("Toolbar");
  // Text only: the buttons show their captions and no icons.
  Toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const QKeySequence None;
  // Tool bar buttons get no shortcuts of their own; their hints name keys in parentheses.
  auto Button = [&](const char* Caption, const char* Hint, void (TForm1::*Handler)()) {
    return Command(Toolbar, Caption, None, Hint, Handler);
  };
  TB_New = Button("New", "New (Ctrl+N)|Start a new, blank document", &TForm1::New1Click);
  TB_Open = Button("Open", "Open (Ctrl+O)|Open an existing file", &TForm1::Open1Click);
  TB_Save = Button("Save", "Save (Ctrl+S)|Save the document to disk", &TForm1::Save1Click);
  Toolbar->addSeparator();
  TB_Delete = Button("Delete", HintDelete, &TForm1::TB_DeleteClick);
  TB_Props = Button("Properties", nullptr, &TForm1::TB_PropsClick);
  Toolbar->addSeparator();
  TB_Undo = Button("Undo", HintUndo, &TForm1::Undo1Click);
  TB_Redo = Button("Redo", HintRedo, &TForm1::Redo1Click);
  // These start disabled; TB_Delete and TB_Props follow the selection in WorkAreaSelectionChanged.
  for (QAction* A : {TB_Delete, TB_Props, TB_Undo, TB_Redo}) A->setEnabled(false);
  Toolbar->addSeparator();
  TB_First = Button("First", "First Page (Ctrl+Home)|Go to the first page in the document", &TForm1::TB_FirstClick);
  TB_Prev = Button("Previous", "Previous Page (Page Up)|Go to the previous page in the document", &TForm1::TB_PrevClick);
  TB_Next = Button("Next", "Next Page (Page Down)|Go to the next page in the document", &TForm1::TB_NextClick);
  TB_Last = Button("Last", "Last Page (Ctrl+End)|Go to the last page in the document", &TForm1::TB_LastClick);
  Toolbar->addSeparator();
  TB_ToPDF = Button("PDF", "Generate PDF|Export the slide show as a PDF document", &TForm1::TB_ToPDFClick);
  TB_ToSVG = Button("SVG", "Generate SVG|Export the slide show as an SVG document", &TForm1::GenerateSVG1Click);
  Toolbar->addSeparator();
  TB_NewSlide = Button("Insert Slide",
                       "Insert Slide (Shift+F5)|Insert a new, blank slide to the document before the current slide",
                       &TForm1::TB_NewSlideClick);
  TB_AppendSlide = Button("Add Slide", "Add Slide (F5)|Add a new slide after the current slide", &TForm1::TB_AppendSlideClick);
  TB_DelSlide = Button("Delete Slide", "Delete Slide (F6)|Remove the current slide from the document", &TForm1::TB_DelSlideClick);
  TB_SlideOrg = Button("Organiser", "Slide Organiser (F12)|Change the order of the slides in the document",
                       &TForm1::TB_SlideOrgClick);
  Toolbar->addSeparator();
  // Two check buttons that may both be up.
  auto* Tools = new QActionGroup(this);
  // ExclusiveOptional allows at most one checked button, and clicking the checked one unchecks it,
  // leaving neither checked.
  Tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  TB_Select = Button("Select", HintSelectTool, &TForm1::TB_SelectClick);
  TB_Dropper = Button("Dropper", HintDropperTool, &TForm1::TB_DropperClick);
  for (QAction* A : {TB_Select, TB_Dropper}) {
    A->setCheckable(true);
    Tools->addAction(A);
  }
  TB_Select->setChecked(true);
  Toolbar->addSeparator();
  TB_Help = Button("Help", "Help Contents (F1)|Start the Help system at the contents page", &TForm1::TB_HelpClick);
}

void TForm1::BuildPanels() {
  auto* Central = new QWidget(this);
  auto* Row = new QHBoxLayout(Central);
  Row->setContentsMargins(0, 0, 0, 0);
  Row->setSpacing(0);

  // Left: the page list above the stencil list. The width is the panel's:
  // a splitter sets its own bounds from its children whenever they change.
  auto* LeftPanel = new QWidget(Central);
  LeftPanel->setObjectName("LeftPanel");
  LeftPanel->setFixedWidth(150);
  auto* LeftColumn = new QVBoxLayout(LeftPanel);
  LeftColumn->setContentsMargins(0, 0, 0, 0);
  LPanelSplitter = new QSplitter(Qt::Vertical, LeftPanel);
  LPanelSplitter->setObjectName("LPanelSplitter");
  // No pane can be dragged down to zero height.
  LPanelSplitter->setChildrenCollapsible(false);
  LeftColumn->addWidget(LPanelSplitter);
  auto* PageListPanel = new QWidget(LPanelSplitter);
  PageListPanel->setObjectName("PageListPanel");
  // Together with the non-collapsible splitter, this keeps at least 50 pixels of the page list in
  // view.
  PageListPanel->setMinimumHeight(50);
  auto* PageColumn = new QVBoxLayout(PageListPanel);
  PageColumn->setContentsMargins(0, 0, 0, 0);
  auto* PageListLabel = new QLabel(" &Page list:", PageListPanel);
  PageList = new QListWidget(PageListPanel);
  PageList->setObjectName("PageList");
  PageListLabel->setBuddy(PageList);
  SetHint(PageList, "Page list. Click to change page.");
  PageColumn->addWidget(PageListLabel);
  PageColumn->addWidget(PageList);
  auto* Panel2 = new QWidget(LPanelSplitter);
  Panel2->setObjectName("Panel2");
  auto* StencilColumn = new QVBoxLayout(Panel2);
  StencilColumn->setContentsMargins(0, 0, 0, 0);
  StencilColumn->addWidget(new QLabel("Stencils:", Panel2));
  Stencil = new TStencilList(Panel2);
  Stencil->setObjectName("Stencil");
  StencilColumn->addWidget(Stencil);
  StencilPanel = Panel2;
  // The stencil list takes what the window gains or loses, so the page
  // list keeps the height it was given; it keeps two rows of stencils.
  Panel2->setMinimumHeight(Panel2->minimumSizeHint().height() + 2 * Stencil->gridSize().height());
  LPanelSplitter->setStretchFactor(0, 0);
  LPanelSplitter->setStretchFactor(1, 1);
  // Starting heights; the splitter scales them to fit the room it actually has.
  LPanelSplitter->setSizes({138, 200});
  Row->addWidget(LeftPanel);

  // Right: the page's properties above the work area.
  auto* PagePanel = new QWidget(Central);
  PagePanel->setObjectName("PagePanel");
  auto* PageColumn2 = new QVBoxLayout(PagePanel);
  PageColumn2->setContentsMargins(0, 0, 0, 0);
  PageColumn2->setSpacing(0);
  auto* PagePropsPanel = new QWidget(PagePanel);
  PagePropsPanel->setObjectName("PagePropsPanel");
  auto* Props = new QVBoxLayout(PagePropsPanel);
  auto* TitleLabel = new QLabel("&Title:", PagePropsPanel);
  PageTitle = new QLineEdit(PagePropsPanel);
  PageTitle->setObjectName("PageTitle");
  TitleLabel->setBuddy(PageTitle);
  SetHint(PageTitle, "Page Title|The title given to this page");
  IncludeOutline = new TOutlineCheckBox("Include in &Outline", PagePropsPanel);
  IncludeOutline->setObjectName("IncludeOutline");
  // Tristate gives the box a third, partial state beside on and off.
  IncludeOutline->setTristate(true);
  SetHint(IncludeOutline, "Include in Outline Tree|Whether this page appears in the PDF Outline Tree");
  IsMaster = new QCheckBox("&Is Master", PagePropsPanel);
  IsMaster->setObjectName("IsMaster");
  SetHint(IsMaster, "Is Master Page|Set whether this page acts as a master page for subsequent slides");
  UseMaster = new QCheckBox("&Use Master", PagePropsPanel);
  UseMaster->setObjectName("UseMaster");
  SetHint(UseMaster, "Use Master Page|Specify whether this page uses the last defined master page");
  ExtendedPageProps = new QPushButton("&More ...", PagePropsPanel);
  ExtendedPageProps->setObjectName("ExtendedPageProps");
  SetHint(ExtendedPageProps, "Advanced Properties|Set up more advanced properties for this page");
  // The title above the switches, so that the window's minimum width shows
  // every control whole.
  auto* TitleRow = new QHBoxLayout;
  TitleRow->addWidget(TitleLabel);
  TitleRow->addWidget(PageTitle, 1);
  auto* SwitchRow = new QHBoxLayout;
  for (QWidget* W : std::initializer_list<QWidget*>{IncludeOutline, IsMaster, UseMaster, ExtendedPageProps}) {
    SwitchRow->addWidget(W);
  }
  // The stretch keeps the switches packed to the left.
  SwitchRow->addStretch(1);
  Props->addLayout(TitleRow);
  Props->addLayout(SwitchRow);
  PageColumn2->addWidget(PagePropsPanel);
  WorkAreaWidget = new TWorkAreaWidget(PagePanel);
  WorkAreaWidget->setObjectName("WorkArea");
  QSizePolicy Expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Hidden while a document loads, it keeps its place: the panel above it
  // does not jump.
  Expanding.setRetainSizeWhenHidden(true);
  WorkAreaWidget->setSizePolicy(Expanding);
  // The long text is a single space, so hovering the work area blanks the status bar instead of
  // leaving the old text.
  SetHint(WorkAreaWidget, "The work area. It shows a preview of the document.| ");
  PageColumn2->addWidget(WorkAreaWidget, 1);
  Row->addWidget(PagePanel, 1);
  setCentralWidget(Central);

  sb = new QLabel(this);
  sb->setObjectName("sb");
  // A stretch of 1 lets the label take the bar's whole width.
  statusBar()->addWidget(sb, 1);
}

// Hints

bool TForm1::event(QEvent* E) {
  // Every status tip is handled here and marked done, so QMainWindow never writes its own
  // status-bar message.
  if (E->type() == QEvent::StatusTip) {
    HandleHints(static_cast<QStatusTipEvent*>(E)->tip());
    return true;
  }
  return QMainWindow::event(E);
}

void TForm1::HandleHints(const QString& Hint) {
  // An empty tip, as Qt sends when the pointer leaves an item, leaves the last text standing.
  if (Hint.isEmpty()) return;
  const qsizetype Bar = Hint.indexOf('|');
  // Example: 'Save|Save the document to disk' shows 'Save the document to disk'; a text without
  // '|' is shown whole.
  sb->setText(Bar < 0 ? Hint : Hint.mid(Bar + 1));
}

QString TForm1::StatusText() const { return sb->text(); }

void TForm1::SetStatusText(const std::string& Text) {
  sb->setText(PathText(Text));
  // Listeners get the native text, not the converted display form.
  if (StatusShown) StatusShown(Text);
}

void TForm1::Stage(const std::string& Text) {
  // The wait cursor is pushed only once per busy period, however many stages report; Busy records
  // that it is up.
  if (!Busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Busy = true;
  }
  // The text is set before processEvents runs, so it is painted during the same stage.
  SetStatusText(Text);
  // Repaints and timers run; clicks and keys wait until the operation ends,
  // so no command can run in the middle of it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::ShowFileName() {
  // Example: FileName 'a.ovd' gives 'a.ovd - ' followed by the product name.
  const std::string Title = FileName + " - " + ProductName;
  Application.Title = Title;
  setWindowTitle(PathText(Title));
}

// Start-up and shut-down

void TForm1::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // Shown makes FormShow run on the first show only; any later show skips it.
  if (Shown) return;
  Shown = true;
  FormShow();
}

void TForm1::FormShow() {
  auto Splash = [this](const std::string& Text) {
    if (SplashStatus) SplashStatus(Text);
  };
  // The document starts unmodified, before any step could mark it.
  Modified = false;
  Splash("Loading stencil file system.stn");
  MakeBuiltInStencils();
  MeasureStencilCells();
  SetDefaultDirectories(*this);
  // Defaults come first and the stored settings override them; the folders either one names are
  // then created.
  ReadSettings(*this);
  // mkpath also succeeds for a folder that already exists, so running this on every start does no
  // harm.
  for (const std::string* Dir : {&DocumentDir, &PDFDir, &SVGDir})
    if (!Dir->empty()) QDir().mkpath(PathText(*Dir));
  FillPropertyLists();
  Splash("Loading font tables");
  BuildFontTable();
  FillFontList();
  LoadPlugins();
  // After the plug-ins, so that stencils of their classes can be read.
  Splash("Loading stencil file default.stn");
  ReadUserStencils();
  // Builds menus for every stencil in the list, including those just read.
  for (std::int32_t i = 0; i < Stencil->count(); ++i) AddStencilMenus(i);
  // A blank document comes first, so an argument that fails to load leaves an untitled document
  // open.
  NewDocument();
  for (const QString& Argument : Arguments) {
    // Only the first argument that loads is kept: once FileName differs from the untitled name,
    // the loop stops.
    if (FileName != UntitledName) break;
    // Empty arguments and those starting with '+' or '-' are skipped and never treated as file
    // names.
    if (Argument.isEmpty() || Argument.startsWith('+') || Argument.startsWith('-')) continue;
    const std::string Path = NativePath(Argument);
    Splash("Loading document " + NativePath(QFileInfo(Argument).fileName()));
    // The warning adds the reason LoadFailureReason finds for this path.
    if (LoadDocument(Path) == -1) ShowStartUpWarning(Format("Could not open %s:", Path) + "\n" + LoadFailureReason(Path));
  }
  if (AboutBox) AboutBox->SetPluginLines(PluginNames(Plugins));
  // The banner stays up until every start-up step above has run.
  FreeBanner();
}

// During an export, FormClose is not asked at all.
void TForm1::closeEvent(QCloseEvent* Event) {
  // An export reads the document in place until it ends.
  if (!Exporting && FormClose())
    Event->accept();
  else
    Event->ignore();
}

bool TForm1::FormClose() {
  bool Close = true;
  // Cancel keeps the window; Yes saves, and a failed save keeps the window too; No goes on without
  // saving.
  switch (ConfirmSaveChanges()) {
    case TModalResult::mrCancel:
      Close = false;
      break;
    case TModalResult::mrYes:
      Close = Save();
      // A name that is still untitled after a failed Save means the Save As path was taken, and no
      // warning is shown then.
      if (!Close && FileName != UntitledName) ShowWarning(CouldNotSave(FileName, SaveFailure), ProductName);
      break;
    default:
      break;
  }
  if (!Close) return false;
  // Both writes are tried even after a Cancel answer to the first; each failure asks whether to
  // close anyway, and any answer but OK keeps the window.
  if (WriteSettings && !WriteSettings() && AskOkCancel("Could not save settings", ProductName) != TModalResult::mrOk)
    Close = false;
  if (WriteUserStencils && !WriteUserStencils() &&
      AskOkCancel("Could not save stencil", ProductName) != TModalResult::mrOk)
    Close = false;
  // Resources are cleared only when the window really closes.
  if (Close) ResourceManager->Clear();
  return Close;
}

// close() goes through closeEvent, so Exit asks the same questions as closing the window.
void TForm1::Exit1Click() { close(); }

void TForm1::WorkAreaSelectionChanged() {
  if (!ControlsCreated) return;
  const bool Any = !WorkArea().Selection.empty();
  for (QAction* A : {TB_Delete, TB_Props, Copy1, Cut1}) A->setEnabled(Any);
  // The menu's own action and every item in it follow the selection, because a disabled menu's
  // shortcuts can still fire.
  ObjectMenu->menuAction()->setEnabled(Any);
  for (QAction* A : ObjectMenu->actions()) A->setEnabled(Any);
}

void TForm1::WorkAreaObjectChanged() {
  Modified = true;
  WorkArea().Repaint();
}

// The document file

TModalResult TForm1::ConfirmSaveChanges() {
  // An unmodified document answers No without asking, so callers go on without saving.
  if (!Modified) return TModalResult::mrNo;
  return AskYesNoCancel(Format("Save changes to %s?", FileName), ProductName);
}

std::int32_t TForm1::SaveDocument(const std::string& Path) {
  TBusyCursor Cursor(Busy);
  const TSaveOutcome Outcome = SaveDocumentFile(Document(), Path, [this](const std::string& T) { Stage(T); });
  // SaveFailure keeps the error text only for the two results that carry a reason for the user;
  // every other result leaves it empty.
  SaveFailure = Outcome.Result == TSaveResult::NotWritable || Outcome.Result == TSaveResult::WriteFailed
                    ? Outcome.Error
                    : std::string();
  switch (Outcome.Result) {
    case TSaveResult::Saved:
      break;
    case TSaveResult::Failed:
      // Failed sets its own status text; the other two failures leave the report to the caller's
      // warning.
      SetStatusText("Save failed");
      return -1;
    case TSaveResult::NotWritable:
    case TSaveResult::WriteFailed:
      return -1;
  }
  // Only a file that was saved becomes the document's name and the newest recent file.
  FileName = Path;
  ShowFileName();
  Modified = false;
  if (AddRecentFile) AddRecentFile(Path);
  // Example: 1234 bytes written to '/docs/a.ovd' shows '1234 bytes written to /docs/a.ovd'.
  SetStatusText(std::to_string(Outcome.Length) + " bytes written to " + Path);
  return Outcome.Length;
}

std::int32_t TForm1::LoadDocument(const std::string& Path) {
  TBusyCursor Cursor(Busy);
  auto Progress = [this](const std::string& T) { Stage(T); };
  TOrnivelCanvas& WA = WorkArea();
  // Every failure path clears the undo history, sets the status text and returns -1.
  auto Failed = [&] {
    SetStatusText("Load failed");
    WA.ClearUndo();
    return -1;
  };
  std::string Image;
  // Cleared for each load, so LoadFailureReason reports only this load's refusal.
  LoadRefusal.clear();
  try {
    Image = ReadDocumentFile(Path, Progress);
  } catch (const EDocumentTooLarge& E) {
    LoadRefusal = E.what();
    return Failed();
  } catch (const std::exception&) {
    return Failed();
  }
  // The length is pinned to the int32 range, e.g. a 3 GB image still reports 0x7FFFFFFF.
  const auto Length = std::int32_t(std::min<std::size_t>(Image.size(), 0x7FFFFFFF));
  // Failed is the default, so any path that does not reach Read counts as a failure.
  enum class TRead { Cancelled, Failed, Read } Outcome = TRead::Failed;
  {
    // Every object added asks for a repaint of the hidden control; the page
    // finally shown is painted once, as the control is shown again.
    TOrnivelCanvas::TRepaintHold OnePaint(WA);
    WorkAreaWidget->hide();
    // NewDocument may ask to save changes; a Cancel there keeps the old document and reports the
    // load as cancelled.
    if (!NewDocument()) {
      Outcome = TRead::Cancelled;
    } else {
      try {
        // Pictures are rendered as their pages are shown: the first paint
        // waits only for the page it shows.
        const TDeferredPictureLoads Deferred;
        // Reads into the fresh document that NewDocument has just made.
        ReadDocumentImage(Document(), Image, Progress);
        Outcome = TRead::Read;
      } catch (const std::exception& E) {
        // A size refusal raised while reading also becomes the reason shown to the user.
        if (dynamic_cast<const EDocumentTooLarge*>(&E)) LoadRefusal = E.what();
        Outcome = TRead::Failed;
        // The page list, the panel and the menus show what was read; the
        // partial document is not modified by being shown.
        WorkAreaPageChanged();
        WorkAreaSelectionChanged();
        Modified = false;
      }
    }
    // The work area is shown again on every path, cancel and failure included, before the repaint
    // hold ends.
    WorkAreaWidget->show();
    WA.Repaint();
  }
  // A cancelled load skips Failed, so the undo history and the status text stay as they were.
  if (Outcome == TRead::Cancelled) return LoadCancelled;
  if (Outcome == TRead::Failed) return Failed();
  FileName = Path;
  ShowFileName();
  Modified = false;
  if (AddRecentFile) AddRecentFile(Path);
  SetStatusText(Path + " opened successfully");
  // The history is cleared, so the loaded state cannot be undone back into the blank document.
  WA.ClearUndo();
  return Length;
}

bool TForm1::NewDocument() {
  if (Modified) {
    switch (ConfirmSaveChanges()) {
      case TModalResult::mrCancel:
        return false;
      case TModalResult::mrYes:
        if (!Save()) {
          if (FileName != UntitledName) ShowWarning(CouldNotSave(FileName, SaveFailure), ProductName);
          return false;
        }
        break;
      default:
        break;
    }
  }
  // Reached only when nothing was modified, the answer was No, or the save succeeded.
  ResetDocument(Document());
  FileName = UntitledName;
  ShowFileName();
  Modified = false;
  return true;
}

bool TForm1::Save() {
  // An untitled document always goes through Save As.
  if (FileName == UntitledName) return SaveAs();
  return SaveDocument(FileName) >= 0;
}

bool TForm1::SaveAs() {
  // The proposed name is 'untitled.ovd' for a new document; otherwise it is the current file's
  // name with the document extension forced on.
  std::string Proposed = FileName == UntitledName
                             ? std::string("untitled.ovd")
                             : NativePath(QFileInfo(PathText(ForceDocumentExtension(FileName))).fileName());
  // Loops until a name is accepted or the dialog is cancelled; declining to replace a file reopens
  // the dialog.
  for (;;) {
    const std::optional<std::string> Chosen = ChooseSaveFile(DocumentDir, Proposed);
    // Cancel in the dialog ends the whole Save As and returns false.
    if (!Chosen) return false;
    // The name that is really written is the one the question is about.
    const std::string Name = ForceDocumentExtension(*Chosen);
    if (QFileInfo::exists(PathText(Name)) &&
        AskYesNo(Format("%s already exists.\nDo you want to replace it?", Name), "Save Slide Show") !=
            TModalResult::mrYes) {
      // The next dialog proposes the refused name again, in the same remembered folder.
      Proposed = NativePath(QFileInfo(PathText(Name)).fileName());
      continue;
    }
    // The folder is remembered before writing, so the next dialog opens there even if the save
    // fails.
    DocumentDir = FolderOf(Name);
    return SaveDocument(Name) >= 0;
  }
}

void TForm1::New1Click() {
  // Also after a cancelled save question: the properties then are those of
  // the document still open.
  NewDocument();
  if (EnvironmentInfo.ShowDocProps) DocumentProperties1Click();
}

void TForm1::Open1Click() {
  const std::optional<std::string> Chosen = ChooseOpenFile(DocumentDir);
  // Cancel changes nothing, not even the remembered folder.
  if (!Chosen) return;
  DocumentDir = FolderOf(*Chosen);
  // The warning gives the reason LoadFailureReason finds for this path.
  if (LoadDocument(*Chosen) == -1) ShowWarning(LoadFailureReason(*Chosen), ProductName);
}

QString TForm1::LoadFailureReason(const std::string& Path) const {
  // A refusal stored by the last load comes first, ahead of the file check.
  if (!LoadRefusal.empty()) return QString::fromStdString(LoadRefusal);
  // A file that cannot be read at all is no question of its contents.
  const int File = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  // errno is read right after open fails, giving text such as 'No such file or directory.'.
  if (File < 0) return QString::fromLocal8Bit(std::strerror(errno)) + ".";
  ::close(File);
  // The file opens, so the failure lies in its contents.
  return "Not a valid file, or later version.";
}

void TForm1::Save1Click() {
  // A save that fails while the document is still untitled shows no warning here either.
  if (!Save() && FileName != UntitledName) ShowWarning(CouldNotSave(FileName, SaveFailure), ProductName);
}

void TForm1::Saveas1Click() { SaveAs(); }

}  // namespace ornivel
