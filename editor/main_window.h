// The editor's main window: menus, tool bar, page panel and page list, the
// stencil list, the work area in the centre and the status bar; its start-up
// on the first showing, its shut-down, the hint display, the file commands
// New, Open, Save and Save As, and the export commands Generate PDF and
// Generate SVG (main_window_export.cpp).
//
// Commands that are not part of the program yet exist as disabled menu
// items and tool buttons. Steps of start-up and shut-down that belong to
// other parts (recent files, settings, stencils, splash window) are reached
// through the hooks below; the window's creation sets those that exist, and
// tests may replace them.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docking_toolbar.h"
#include "document_file.h"
#include "message_boxes.h"
#include "mru.h"
#include "plugin_host.h"
#include "stencil_file.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QListWidgetItem;
class QMimeData;
class QPainter;
class QPushButton;
class QSplitter;
class QToolBar;

namespace ornivel {

class TDocumentProperties;
class TForm6;
class TOptions;
class TPageProps;
class TSO;
class TStencilList;
class TStencilProperties;
class TWorkAreaWidget;
struct TPage;

// The application object's title and help file.
struct TApplicationInfo {
  std::string Title = "Ornivel 1.0";
  std::string HelpFile = "ornivel-help.html";
};
extern TApplicationInfo Application;

// The name of the user running the program: the default author of new
// documents and the text of the "#user" entity.
std::string SystemUserName();

// LoadDocument's result when the user cancelled the save question of the
// new document it starts with: nothing was loaded and nothing is to be shown.
constexpr std::int32_t LoadCancelled = -2;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // The window's creation (FormCreate). The engine must be started.
  explicit TForm1(QWidget* Parent = nullptr);
  // The window's destruction at program end (FormDestroy).
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Fields.
  std::unique_ptr<TMRU> MRU;
  bool StencilLatched = false;
  std::int32_t StencilPitchX = 0;
  std::int32_t StencilPitchY = 0;
  std::int32_t StencilOriginX = 0;
  std::int32_t StencilOriginY = 0;
  std::int32_t HotStencil = -1;
  bool Modified = false;
  std::string FileName = UntitledName;  // a native path, or "(untitled)"
  std::string DocumentDir;
  std::string PDFDir;
  std::string SVGDir;
  std::string PluginsDir;
  TPlugins Plugins;

  // The program's arguments after its name, taken by the first showing.
  QStringList Arguments;

  // Hooks into the other parts; unset ones are skipped.
  std::function<void(const std::string& Path)> AddRecentFile;  // recent-files list
  std::function<bool()> WriteSettings;                          // true when written
  std::function<bool()> WriteUserStencils;                      // true when written
  std::function<void(const std::string& Text)> SplashStatus;    // start-up progress

  // The file dialogs: the chosen path, or nothing on Cancel. Tests replace
  // them; the defaults are the platform's dialogs.
  std::function<std::optional<std::string>(const std::string& Dir)> ChooseOpenFile;
  std::function<std::optional<std::string>(const std::string& Dir, const std::string& Proposed)> ChooseSaveFile;

  // The export dialogs SavePDF and SaveSVG ("Save as PDF", "Save as SVG";
  // no overwrite question): the chosen path, or nothing on Cancel. Tests
  // replace them; the defaults are the platform's dialogs.
  std::function<std::optional<std::string>(const std::string& Dir, const std::string& Proposed)> SavePDF;
  std::function<std::optional<std::string>(const std::string& Dir, const std::string& Proposed)> SaveSVG;

  // The window's place in the normal state (neither maximised, minimised
  // nor full screen): its inside's place and size, as the settings store it
  // and the start gives it back. Read from the settings, and followed while the
  // window is in the normal state (main_window_place.cpp).
  QRect NormalPlace;
  // Once the window has its frame, the whole framed window is moved and
  // shrunk onto the screen's free area where it runs off it.
  void FitFrameToScreen();

  // The window's size while no window place is stored: every tool button
  // shown and a page of a fair size, within the screen's free area, never
  // below the minimum size.
  QSize FirstStartSize() const;

  TWorkAreaWidget& WorkAreaControl() { return *WorkAreaWidget; }
  TOrnivelCanvas& WorkArea();
  TDocumentParts Document();

  // The document file.
  std::int32_t SaveDocument(const std::string& Path);
  std::int32_t LoadDocument(const std::string& Path);
  // Why the last LoadDocument refused a document too large to open, for the
  // box; empty otherwise.
  std::string LoadRefusal;
  // Why the last LoadDocument of Path failed, as its box says it: the
  // refusal, the system's reason for a file that cannot be read, else that
  // the file is not a document this program reads.
  QString LoadFailureReason(const std::string& Path) const;
  // Why the last SaveDocument could not write its file (the system's
  // reason), for the box; empty otherwise.
  std::string SaveFailure;
  // False when the user cancelled (or the save it asked for failed).
  bool NewDocument();
  bool Save();
  bool SaveAs();
  TModalResult ConfirmSaveChanges();

  // Exports (main_window_export.cpp): bytes written (the SVG text's alone),
  // or -1 when the file cannot be written; a writer's error is passed on.
  std::int32_t ExportPDF(const std::string& Path);
  std::int32_t ExportSVG(const std::string& Path);
  // The pictures the last SVG export could not write beside it.
  std::vector<std::string> PicturesNotWritten;
  // The work area's section reports: the status bar and the message log.
  void WorkAreaWritingSection(TPDFSection Section, std::int32_t Code);
  // The text shown for a section report; empty for an unknown section.
  static std::string SectionText(TPDFSection Section, std::int32_t Code);
  // The clock an export's message passes keep to: after a section report
  // the pending messages run only once a frame has passed since they last
  // ran, so that sections written faster than the screen shows them cost no
  // repaint each. Tests replace it.
  std::function<std::chrono::steady_clock::time_point()> ExportClock = [] { return std::chrono::steady_clock::now(); };
  static constexpr std::chrono::milliseconds ExportFrame{16};

  // The status bar: the long part of a non-empty hint.
  void HandleHints(const QString& Hint);
  QString StatusText() const;
  void SetStatusText(const std::string& Text);
  // Hears every text SetStatusText shows (tests follow the stages with it).
  std::function<void(const std::string& Text)> StatusShown;

  // Start-up and shut-down steps of settings, recent files and plug-ins
  // (main_window_startup.cpp).
  void OpenRecentFile(const std::string& Path);
  void LoadPlugin(const std::string& Path);
  void UnloadPlugin(std::int32_t Index);
  // Every "*.ovp" library of PluginsDir, then the about box's lines.
  void LoadPlugins();

  // Command handlers.
  void About1Click();
  void New1Click();
  void Open1Click();
  void Save1Click();
  void Saveas1Click();
  void Exit1Click();
  void TB_ToPDFClick();
  void GenerateSVG1Click();
  void WorkAreaSelectionChanged();
  // Objects moved or resized with the mouse: the document is modified.
  void WorkAreaObjectChanged();

  // Page commands, the page list and the page panel (main_window_pages.cpp).
  void WorkAreaPageChanged();
  void UpdatePageListEntry(std::int32_t Index);
  void TB_NewSlideClick();
  void TB_AppendSlideClick();
  void TB_DelSlideClick();
  void Duplicate2Click();
  void TB_FirstClick();
  void TB_PrevClick();
  void TB_NextClick();
  void TB_LastClick();
  void ChangePageClick();
  void TB_SlideOrgClick();
  void ExtendedPagePropsClick();
  void PageListClick();
  void PageTitleChange();
  void IncludeOutlineClick();
  void UseMasterClick();
  void IsMasterClick();
  // The page list's part of the left panel, in pixels: kept while the
  // window changes size, less where the stencil list needs the room.
  void SetPageListHeight(int Height);


  // The document properties command (main_window_pages.cpp) and the
  // options command (main_window_dialogs.cpp).
  void DocumentProperties1Click();
  void Options1Click();

  // The dialogs, made once with the window in this order (after them the
  // colour dialog GradProps and the message log Log, program-wide).
  TDocumentProperties* DocumentProperties = nullptr;
  TStencilProperties* StencilProperties = nullptr;
  TPageProps* PageProps = nullptr;
  TForm6* Form6 = nullptr;
  TSO* SO = nullptr;
  TOptions* Options = nullptr;

  // Editing commands and the work-area events they answer
  // (main_window_edit.cpp).
  void TB_DeleteClick();
  void BringtoFront1Click();
  void BringForward1Click();
  void MoveBack1Click();
  void SendtoBack1Click();
  void Duplicate1Click();
  void NudgeUp1Click();
  void NudgeDown1Click();
  void NudgeLeft1Click();
  void NudgeRight1Click();
  void TB_SelectClick();
  void TB_DropperClick();
  void N20Click();
  void SelectAll1Click();
  void SelectNone1Click();
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();
  void Undo1Click();
  void Redo1Click();
  void TB_HelpClick();
  // The help window at Topic, with Owner (the window or dialog that asks);
  // a missing help file is told in the status bar.
  void ShowHelpTopic(int Topic, QWidget* Owner);
  void MessageLog1Click();
  void WorkAreaDblClick();
  void WorkAreaDeleteObject(std::unique_ptr<TPDFObject> Obj);
  void WorkAreaUndoChanged();
  void WorkAreaLog(const std::string& Text);
  // Right click: the pop-up menus; a press on the page disarms a stencil.
  void WorkAreaMouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);

  // The Properties command and the dialog's lists that start-up fills
  // (main_window_props.cpp).
  void TB_PropsClick();
  void FillPropertyLists();
  void FillFontList();

  // Stencil arming (main_window_stencil.cpp).
  void SetStencilLatched(bool B);
  void ClearStencilSelection();
  // A press on the page while a stencil is armed places it; unset, the
  // press only disarms.
  std::function<void(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y)> PlaceArmedStencil;

  // The stencils, one per list item in list order: the built-ins first,
  // then the user stencils (main_window_stencil.cpp).
  std::vector<TStencil> Stencils;
  static constexpr std::int32_t BuiltInStencils = 7;
  // The stencil file is read from the user's data folder, else from the
  // program's folder, and written to the user's data folder.
  static std::string UserStencilFile();
  void MakeBuiltInStencils();
  void ReadUserStencils();
  // True when written.
  bool WriteUserStencilFile();
  void AddStencilMenus(std::int32_t Index);
  // Appends a stencil to the list and its entries to both menus.
  void AddStencil(TStencil S);
  // The stencil list's and the stencil menus' handlers; Tag is the menu
  // entry's stencil, or -1 for the list's own selection.
  void StencilSelectItem(bool Selected);
  void StencilStartDrag();
  void StencilEndDrag();
  void StencilDblClick(std::int32_t Tag);
  void StencilMouseDown(Qt::MouseButton Button, QPoint At);
  void DeleteStencil1Click(std::int32_t Tag);
  void StencilProperties1Click(std::int32_t Tag);
  void AddtoStencil2Click();
  void WorkAreaDragDrop(const QMimeData& Data, std::int32_t X, std::int32_t Y);
  void WorkAreaDropOutside(std::int32_t X, std::int32_t Y);

  // The fields of the stencil properties dialog.
  struct TStencilFields {
    std::string Name;  // code page 1252
    std::int32_t Icon = -1;  // the icon selected; -1 for none
    std::int32_t ObjectCount = 0;
  };
  // Shows the stencil properties dialog over Fields: at the main window plus
  // 100 pixels, or at its own place; its result.
  std::function<TModalResult(TStencilFields& Fields, bool AtOwnPlace)> RunStencilProperties;
  // The object properties command on the selection; its result.
  std::function<TModalResult()> RunObjectProperties;

  // Stencil drawing and hot tracking (main_window_stencil_draw.cpp).
  void MeasureStencilCells();
  // The cell of item Index and where its icon stands, in the list's
  // viewport (scrolled) pixels.
  QRect StencilCell(std::int32_t Index) const;
  QPoint StencilItemPos(std::int32_t Index) const;
  void StencilCustomDrawItem(QPainter& Canvas, QListWidgetItem& Item, bool Selected);
  void StencilMouseMove(QPoint At);
  void StencilClick();
  void StencilExit();
  void DrawStencilHotFrame(std::int32_t Index);
  void ClearStencilHotFrame(std::int32_t Index);
  QMenu* StencilPopup = nullptr;
  QAction *AddtoPage1 = nullptr, *CopytoClipboard1 = nullptr, *DeleteStencil1 = nullptr;
  QAction* StencilProperties1 = nullptr;

  // Controls.
  TDockingToolbar* Toolbar = nullptr;
  QLabel* sb = nullptr;  // the status bar's one text
  QListWidget* PageList = nullptr;
  TStencilList* Stencil = nullptr;
  QSplitter* LPanelSplitter = nullptr;
  QLineEdit* PageTitle = nullptr;
  QCheckBox* IncludeOutline = nullptr;
  QCheckBox* IsMaster = nullptr;
  QCheckBox* UseMaster = nullptr;
  QPushButton* ExtendedPageProps = nullptr;
  QMenu* ObjectMenu = nullptr;
  QMenu* InsertMenu = nullptr;
  QMenu* StencilMenu = nullptr;
  QAction *New1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *Saveas1 = nullptr;
  QAction *GeneratePDF1 = nullptr, *GenerateSVG1 = nullptr, *DocumentProperties1 = nullptr, *Exit1 = nullptr;
  QAction *Undo1 = nullptr, *Redo1 = nullptr, *Copy1 = nullptr, *Cut1 = nullptr, *Paste1 = nullptr;
  QAction *About1 = nullptr, *HelpContents1 = nullptr;
  QAction *TB_New = nullptr, *TB_Open = nullptr, *TB_Save = nullptr, *TB_Delete = nullptr, *TB_Props = nullptr;
  QAction *TB_Undo = nullptr, *TB_Redo = nullptr, *TB_First = nullptr, *TB_Prev = nullptr, *TB_Next = nullptr;
  QAction *TB_Last = nullptr, *TB_ToPDF = nullptr, *TB_ToSVG = nullptr, *TB_NewSlide = nullptr;
  QAction *TB_AppendSlide = nullptr, *TB_DelSlide = nullptr, *TB_SlideOrg = nullptr, *TB_Select = nullptr;
  QAction *TB_Dropper = nullptr, *TB_Help = nullptr;
  // The Slide menu.
  QAction *Add1 = nullptr, *Appendbehind1 = nullptr, *Delete2 = nullptr, *Duplicate2 = nullptr;
  QAction *First1 = nullptr, *Previous1 = nullptr, *Next1 = nullptr, *Last1 = nullptr, *Goto2 = nullptr;
  QAction* SlideOrganiser1 = nullptr;
  // The Object and Tools menus.
  QAction *BringtoFront1 = nullptr, *MoveForward1 = nullptr, *MoveBack1 = nullptr, *SendtoBack1 = nullptr;
  QAction *Duplicate1 = nullptr, *NudgeUp1 = nullptr, *NudgeDown1 = nullptr, *NudgeLeft1 = nullptr;
  QAction *NudgeRight1 = nullptr, *AddtoStencil1 = nullptr, *Delete1 = nullptr, *Properties1 = nullptr;
  QAction *Selection1 = nullptr, *Dropper1 = nullptr, *N20 = nullptr, *SelectAll1 = nullptr, *SelectNone1 = nullptr;
  QAction *MessageLog1 = nullptr, *Options1 = nullptr;
  // The work area's pop-up menus: with objects selected, and without.
  QMenu* WorkAreaObjPopup = nullptr;
  QAction *BringtoFront2 = nullptr, *MoveForward2 = nullptr, *MoveBack2 = nullptr, *SendtoBack2 = nullptr;
  QAction *Copy2 = nullptr, *Cut2 = nullptr, *Paste2 = nullptr, *Duplicate3 = nullptr, *NudgeUp2 = nullptr;
  QAction *NudgeDown2 = nullptr, *NudgeLeft2 = nullptr, *NudgeRight2 = nullptr, *AddtoStencil2 = nullptr;
  QAction *Delete3 = nullptr, *Properties2 = nullptr;
  QMenu* WorkAreaPopup = nullptr;
  QAction *Insertinfront1 = nullptr, *Addbehind1 = nullptr, *Delete4 = nullptr, *Duplicate4 = nullptr;
  QAction *Paste3 = nullptr, *First2 = nullptr, *Previous2 = nullptr, *Next2 = nullptr, *Last2 = nullptr;
  QAction *Goto1 = nullptr, *SlideOrganiser2 = nullptr, *DocumentProperties2 = nullptr;
  QAction *OutlineProperties1 = nullptr;


 protected:
  // The start-up sequence runs on the first showing only.
  void showEvent(QShowEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  // Status tips carry the hints of menu items and controls.
  bool event(QEvent* Event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildPanels();
  void BuildPopups();  // main_window_edit.cpp
  void BindEditEvents();
  // Each stacking-order operation on every selected object, walking the
  // page's indices downwards or upwards.
  void Restack(void (TOrnivelCanvas::*Operation)(std::int32_t, std::int32_t), bool Descending);
  void Nudge(std::int32_t DX, std::int32_t DY);
  // Runs a command that adds or changes many objects with one repaint at
  // the end instead of one per object.
  void WithOneRepaint(const std::function<void()>& Command);
  // A command of a menu or the tool bar.
  QAction* Command(QWidget* Owner, const char* Caption, const QKeySequence& Key, const char* Hint,
                   void (TForm1::*Handler)());
  void BuildSlideMenu(QMenu* Slide);
  void BindPageCommands();
  void CreateDialogs();  // main_window_dialogs.cpp
  // The current page, or null in a document without pages.
  TPage* CurrentPage();
  // Sets the current page; an index outside the document is ignored.
  void GoToPage(std::int32_t Index);
  // A new page at Index; false, after a warning, when the document is full.
  bool AddPageAt(std::int32_t Index);
  void FormShow();
  bool FormClose();
  // Title and caption: the file name, " - " and "Ornivel".
  void ShowFileName();
  // Status text and pending messages without user input, for one stage of a
  // long operation.
  void Stage(const std::string& Text);
  // The export dialogs and the work area's export events.
  void SetUpExport();
  // Runs one export command: the dialog, the extension forced, the folder
  // remembered, Export, then the warning or the opening. False when the
  // export did not write the file.
  bool ExportCommand(const char* Caption, const std::string& Extension, std::string& Dir,
                     const std::function<std::optional<std::string>(const std::string&, const std::string&)>& Choose,
                     std::int32_t (TForm1::*Export)(const std::string&));

  // Places a stencil's objects: at the stored place, or with their
  // reference point at page point At; they become the selection.
  void PlaceStencil(const TPDFObjectList& Objects, const std::optional<TPoint>& At);
  // Runs the object properties on a lone placed object; anything but OK
  // takes it off the page again.
  void ShowPropsOnAdd();
  void BuildStencilPopup();
  void BindStencilEvents();
  // A new stencil of the selected objects, through the properties dialog.
  void NewStencilFromSelection();
  void SelectStencil(std::int32_t Tag);
  QWidget* StencilPanel = nullptr;

  TWorkAreaWidget* WorkAreaWidget = nullptr;
  bool ControlsCreated = false;
  bool FillingPageList = false;  // the program, not the user, moves the list
  bool Shown = false;
  bool Busy = false;  // the hourglass is up
  bool Exporting = false;  // the window stays live meanwhile, but cannot close
  std::chrono::steady_clock::time_point LastExportPass;  // the pending messages last ran
  // The first stage of an export: its text shown and the messages run.
  void ExportStage(const std::string& Text);
  bool FrameFitted = false;  // FitFrameToScreen has seen the frame
  int FrameLooks = 0;        // times it looked for a frame not there yet
  bool FrameLookPending = false;
  void KeepNormalPlace();
};

// The main window of the running program.
extern TForm1* Form1;

}  // namespace ornivel
