// The settings: what start-up applies from the stored values, where the
// reading stops, what closing writes, and the first start.
#include "settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "constants.h"
#include "main_window.h"
#include "registry_store.h"
#include "shell_open.h"
#include "stencil_list.h"
#include "window_place.h"
#include "work_area_widget.h"

namespace ornivel::test {
namespace {

// Packs the four values in the order Top, Left, Height, Width, each as four little-endian bytes,
// 16 bytes in all. Top 40 gives 0x28, 0, 0, 0 first, and a negative value passes through uint32,
// so -1 gives four 0xFF bytes.
std::string Coords(std::int32_t Top, std::int32_t Left, std::int32_t Height, std::int32_t Width) {
  std::string Bytes;
  for (std::int32_t V : {Top, Left, Height, Width})
    for (int Shift = 0; Shift < 32; Shift += 8) Bytes += char((std::uint32_t(V) >> Shift) & 0xFF);
  return Bytes;
}

// Every message box the form raises is recorded in Asked and answered OK, so a test can tell
// whether none, or exactly one, was shown.
class Settings : public testing::Test {
 protected:
  std::vector<TMessageRequest> Asked;
  std::unique_ptr<TForm1> Form;
  // StoreFullSet leaves this handle open on SettingsKey, and several tests go on writing through
  // it after calling that helper.
  TRegistry Key;

  void SetUp() override {
    SetMessageAnswerer([this](const TMessageRequest& R) {
      Asked.push_back(R);
      return TModalResult::mrOk;
    });
  }
  void TearDown() override {
    // The form goes before the answerer is cleared, so anything it raises while being destroyed
    // still reaches the recorder.
    Form.reset();
    SetMessageAnswerer(nullptr);
  }
  // The settings key with every value of a full set, as the program writes it.
  void StoreFullSet() {
    // Closed first, so the open below does not depend on a key that an earlier step left open.
    Key.CloseKey();
    ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
    // The names are listed in the order closing writes them (compare the closing test), with
    // values unlike the defaults wherever possible. Coords(40, 30, 420, 700) is top 40, left 30,
    // height 420 and width 700.
    const std::pair<const char*, TRegValue> Values[] = {
        {"WindowCoords", TRegValue::Binary(Coords(40, 30, 420, 700))},
        {"MRULength", TRegValue::Int(6)},
        {"MRU Entry 1", TRegValue::String("/docs/newest.ovd")},
        {"MRU Entry 2", TRegValue::String("/docs/older.ovd")},
        {"Current Directory", TRegValue::String("/docs/")},
        {"PDF Directory", TRegValue::String("/pdf/")},
        {"Plugins Directory", TRegValue::String("/plugins/")},
        {"Show PDF On Export", TRegValue::String("False")},
        {"Start in Full Screen mode", TRegValue::String("False")},
        {"Create Outline Tree", TRegValue::String("False")},
        {"Pagelist splitter position", TRegValue::Int(90)},
        {"Confirm Object Deletion", TRegValue::String("False")},
        {"Show Object Properties on Stencil Double-click", TRegValue::String("False")},
        {"Show Document Properties on File-New", TRegValue::String("True")},
        {"Show Tooltips", TRegValue::String("False")},
        {"Snap to Grid", TRegValue::String("False")},
        {"Grid Size", TRegValue::Int(16)},
    };
    for (const auto& [Name, Value] : Values) ASSERT_TRUE(Key.WriteValue(Name, Value)) << Name;
  }
  void Start() {
    Form = std::make_unique<TForm1>();
    Form->show();
    // Lets the events posted while the window is shown be handled before the checks look at the
    // form.
    QCoreApplication::processEvents();
  }
  // An unset list reads as empty, so a comparison needs no check for the optional first.
  std::vector<std::string> RecentFiles() { return Form->MRU->Files.value_or(std::vector<std::string>{}); }
};

TEST_F(Settings, AFullSetIsAppliedAtStartUp) {
  StoreFullSet();
  Start();
  // The stored place is the inside's.
  EXPECT_EQ(Form->geometry(), QRect(30, 40, 700, 420));
  EXPECT_EQ(Form->MRU->Capacity, 6);
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"/docs/newest.ovd", "/docs/older.ovd"}));
  EXPECT_EQ(Form->DocumentDir, "/docs/");
  EXPECT_EQ(Form->PDFDir, "/pdf/");
  EXPECT_EQ(Form->PluginsDir, "/plugins/");
  EXPECT_FALSE(EnvironmentInfo.StartPDF);
  EXPECT_FALSE(Form->WorkArea().FullScreen);
  EXPECT_FALSE(Form->WorkArea().ShowOutlines);
  EXPECT_EQ(Form->LPanelSplitter->sizes().value(0), 90);
  EXPECT_FALSE(EnvironmentInfo.ConfirmDelete);
  EXPECT_FALSE(EnvironmentInfo.ShowPropsOnAdd);
  EXPECT_TRUE(EnvironmentInfo.ShowDocProps);
  EXPECT_FALSE(EnvironmentInfo.ShowTips);
  EXPECT_FALSE(Form->WorkArea().SnapToGrid);
  EXPECT_EQ(Form->WorkArea().GridSize, 16);
  // Without a stored SVG folder the default stays.
  EXPECT_EQ(Form->SVGDir, QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .toStdString() + "/Ornivel/Saved SVG Documents/");
  // Every stored value was well-formed, so start-up raised no message box.
  EXPECT_TRUE(Asked.empty());
}

// Each case returns true when the form shows the expected result. Boolean strings are matched with
// their case: "TRUE" leaves snapping off, "false" leaves tooltips on and "true" leaves PDF showing
// off. The lower-case "Grid size" replaces the stored "Grid Size", so the tests read value names
// without regard to case. A grid size above 65535 or below 0 falls back to 8. MRULength is held
// between 1 and 37.
TEST_F(Settings, SingleValuesAndWhatTheyGive) {
  struct TCase {
    const char* Name;
    TRegValue Value;
    std::function<bool(TForm1&)> Applied;
  } Cases[] = {
      {"Snap to Grid", TRegValue::String("TRUE"), [](TForm1& F) { return !F.WorkArea().SnapToGrid; }},
      {"Snap to Grid", TRegValue::String("True"), [](TForm1& F) { return F.WorkArea().SnapToGrid; }},
      {"Show Tooltips", TRegValue::String("false"), [](TForm1&) { return EnvironmentInfo.ShowTips; }},
      {"Show Tooltips", TRegValue::String("False"), [](TForm1&) { return !EnvironmentInfo.ShowTips; }},
      {"Show PDF On Export", TRegValue::String("true"), [](TForm1&) { return !EnvironmentInfo.StartPDF; }},
      {"Grid size", TRegValue::Int(70000), [](TForm1& F) { return F.WorkArea().GridSize == 8; }},
      {"Grid size", TRegValue::Int(-1), [](TForm1& F) { return F.WorkArea().GridSize == 8; }},
      {"Grid size", TRegValue::Int(65535), [](TForm1& F) { return F.WorkArea().GridSize == 65535; }},
      {"MRULength", TRegValue::Int(0), [](TForm1& F) { return F.MRU->Capacity == 1; }},
      {"MRULength", TRegValue::Int(-5), [](TForm1& F) { return F.MRU->Capacity == 1; }},
      {"MRULength", TRegValue::Int(100), [](TForm1& F) { return F.MRU->Capacity == 37; }},
      // Outside -128 ... 127 the reading stops: the later folder keeps its default.
      {"MRULength", TRegValue::Int(128),
       [](TForm1& F) { return F.MRU->Capacity == 10 && F.DocumentDir != "/stored/"; }},
      {"Current Directory", TRegValue::String(""), [](TForm1& F) { return F.DocumentDir.ends_with("Saved Documents/"); }},
      // A value of the wrong type stops the reading there.
      {"Current Directory", TRegValue::Int(1),
       [](TForm1& F) { return F.DocumentDir.ends_with("Saved Documents/") && F.PDFDir != "/stored/"; }},
      {"WindowCoords", TRegValue::Binary(Coords(5, 6, 400, 650) + "x"),
       [](TForm1& F) { return F.geometry().topLeft() != QPoint(6, 5) && F.MRU->Capacity == 10; }},
      // A short one fills the first integers; the rest read as 0.
      {"WindowCoords", TRegValue::Binary(Coords(5, 6, 400, 650).substr(0, 8)),
       [](TForm1& F) { return F.geometry() == QRect(6, 5, 600, 300); }},
  };
  // Each round rebuilds the key from nothing and builds a new form, so no case sees another's
  // values.
  for (auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " " + (C.Value.Type == TRegDataType::Integer ? std::to_string(C.Value.Integer)
                                                                                     : C.Value.Data));
    // Clears the values the previous case stored before the full set is written again.
    TRegistry().DeleteKey("Software");
    StoreFullSet();
    // Values the cases look at beside the one under test.
    ASSERT_TRUE(Key.WriteString("Current Directory", "/stored/"));
    ASSERT_TRUE(Key.WriteString("PDF Directory", "/stored/"));
    ASSERT_TRUE(Key.WriteString("Snap to Grid", "False"));
    // Written last, so it replaces the value of the same name from the full set or from the lines
    // above.
    ASSERT_TRUE(Key.WriteValue(C.Name, C.Value));
    Start();
    EXPECT_TRUE(C.Applied(*Form));
    Form.reset();
  }
}

// The splitter position is read after "Create Outline Tree". Removing it stops the reading there,
// so the values stored before it are applied and those after it are not.
TEST_F(Settings, AMissingIntegerStopsTheReadingAndTheRestKeepTheirDefaults) {
  StoreFullSet();
  ASSERT_TRUE(Key.DeleteValue("Pagelist splitter position"));
  EnvironmentInfo.ShowDocProps = false;  // its start value; no default is set
  Start();
  // Read before the gap.
  EXPECT_EQ(Form->geometry().topLeft(), QPoint(30, 40));
  EXPECT_EQ(RecentFiles().size(), 2u);
  EXPECT_EQ(Form->PluginsDir, "/plugins/");
  EXPECT_FALSE(Form->WorkArea().ShowOutlines);
  // Defaults after it.
  EXPECT_TRUE(EnvironmentInfo.ConfirmDelete);
  // The stored value is "True", but the reading stopped before it, so the false set above is kept.
  EXPECT_FALSE(EnvironmentInfo.ShowDocProps);
  EXPECT_TRUE(EnvironmentInfo.ShowTips);
  EXPECT_TRUE(Form->WorkArea().SnapToGrid);
  EXPECT_EQ(Form->WorkArea().GridSize, 8);
}

// Stale entries are stored before start-up: one with a lower-case name and one numbered above any
// capacity. "MRU Entry list" is not a numbered entry.
TEST_F(Settings, ClosingWritesEveryValueInOrderAndTheNextStartReadsThemBack) {
  ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
  for (const char* Name : {"MRU Entry 8", "mru entry 6", "MRU Entry 37"})
    ASSERT_TRUE(Key.WriteString(Name, "/from/an/earlier/run.ovd"));
  ASSERT_TRUE(Key.WriteString("MRU Entry list", "not an entry"));
  Start();
  Form->setGeometry(20, 30, 640, 380);
  // Added from doc5 down to doc1, so doc1 is the newest and becomes entry 1.
  for (int i = 5; i >= 1; --i) Form->MRU->AddFile("/d/doc" + std::to_string(i) + ".ovd");
  Form->DocumentDir = "/d/";
  Form->SVGDir = "/svg/";
  Form->WorkArea().GridSize = 12;
  EnvironmentInfo.ShowDocProps = true;
  Form->close();
  Form.reset();

  // The entry of an earlier, longer list is gone: it would come back.
  std::vector<std::string> Expected = {"MRU Entry list", "WindowCoords", "MRULength"};
  for (int i = 1; i <= 5; ++i) Expected.push_back("MRU Entry " + std::to_string(i));
  for (const char* N : {"Current Directory", "PDF Directory", "Plugins Directory", "Show PDF On Export",
                        "Start in Full Screen mode", "Create Outline Tree", "Pagelist splitter position",
                        "Confirm Object Deletion", "Show Object Properties on Stencil Double-click",
                        "Show Document Properties on File-New", "Show Tooltips", "Snap to Grid", "Grid Size",
                        "SVG Directory", "Maximised"})
    Expected.push_back(N);
  EXPECT_EQ(Key.GetValueNames(), Expected);
  // setGeometry(20, 30, 640, 380) is x 20 and y 30, so the stored order top, left, height, width
  // gives 30, 20, 380, 640.
  EXPECT_EQ(Key.ReadBinary("WindowCoords"), Coords(30, 20, 380, 640));
  // Only five files were added, but the capacity written is still the default of 10.
  EXPECT_EQ(Key.ReadInteger("MRULength"), 10);
  EXPECT_EQ(Key.ReadString("MRU Entry 1"), "/d/doc1.ovd");
  EXPECT_EQ(Key.ReadString("Show Document Properties on File-New"), "True");
  EXPECT_EQ(Key.ReadString("Snap to Grid"), "True");
  // Read as "Grid size" although written as "Grid Size", which again shows that names are matched
  // without regard to case.
  EXPECT_EQ(Key.ReadInteger("Grid size"), 12);
  // Closing also creates the base key in the machine-wide hive.
  EXPECT_TRUE(TRegistry(TRootKey::LocalMachine).KeyExists(SettingsKeyBase));

  // Reset, so that true after the next start can only come from the stored value.
  EnvironmentInfo.ShowDocProps = false;
  Start();
  EXPECT_EQ(Form->geometry(), QRect(20, 30, 640, 380));
  EXPECT_EQ(Form->DocumentDir, "/d/");
  EXPECT_EQ(Form->SVGDir, "/svg/");
  EXPECT_TRUE(EnvironmentInfo.ShowDocProps);
  EXPECT_EQ(Form->WorkArea().GridSize, 12);
  const std::vector<std::string> Five = {"/d/doc1.ovd", "/d/doc2.ovd", "/d/doc3.ovd", "/d/doc4.ovd", "/d/doc5.ovd"};
  EXPECT_EQ(RecentFiles(), Five);
  const QList<QAction*> Items = Form->MRU->Menu->actions();
  // The recent files follow the menu's first twelve actions. Each shows an "&" accelerator with
  // its number and the file name without its folder, such as "&1 doc1.ovd".
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Items[12 + i]->text().toStdString(), "&" + std::to_string(i + 1) + " doc" + std::to_string(i + 1) + ".ovd");
  EXPECT_TRUE(Asked.empty());
}

// Each extreme stored place must end up wholly inside the screen's free area and no smaller than
// the minimum. The two 650-wide cases must keep their stored size.
TEST_F(Settings, AStoredPlaceIsFittedToTheScreensFreeArea) {
  const struct {
    const char* Name;
    std::int32_t Top, Left, Height, Width;
  } Cases[] = {
      {"all at the largest", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
      {"above and left of the screen", -5000, -7000, 400, 650},
      {"below and right of the screen", 90000, 90000, 400, 650},
      {"at the lowest", std::int32_t(0x80000000), std::int32_t(0x80000000), std::int32_t(0x80000000),
       std::int32_t(0x80000000)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
    ASSERT_TRUE(Key.WriteBinary("WindowCoords", Coords(C.Top, C.Left, C.Height, C.Width)));
    Key.CloseKey();
    Start();
    const QRect Area = Form->screen()->availableGeometry();
    // pos() is the frame's corner and size() is the inside's size, the same mix that
    // FitFramedWindow returns.
    EXPECT_TRUE(Area.contains(QRect(Form->pos(), Form->size()))) << Form->x() << "," << Form->y() << " "
                                                                   << Form->width() << "x" << Form->height();
    EXPECT_GE(Form->width(), Form->minimumWidth());
    EXPECT_GE(Form->height(), Form->minimumHeight());
    if (C.Width == 650) {
      EXPECT_EQ(Form->size(), QSize(650, 400));
    }
    Form.reset();
  }
}

// Closing while maximised writes "Maximised" as "True" and keeps the normal place in WindowCoords,
// so restoring after the next start gives 640 by 380 again.
TEST_F(Settings, AMaximisedWindowOpensMaximisedWithItsNormalPlaceKept) {
  Start();
  Form->setGeometry(20, 30, 640, 380);
  Form->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Form->isMaximized());
  Form->close();
  Form.reset();
  ASSERT_TRUE(Key.OpenKey(SettingsKey, false));
  EXPECT_EQ(Key.ReadString("Maximised"), "True");
  EXPECT_EQ(Key.ReadBinary("WindowCoords"), Coords(30, 20, 380, 640));
  Start();
  EXPECT_TRUE(Form->isMaximized());
  Form->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->size(), QSize(640, 380));
  Form->close();
  Form.reset();
  // This close happened in the normal state, so the flag is written as "False".
  EXPECT_EQ(Key.ReadString("Maximised"), "False");
  Start();
  EXPECT_FALSE(Form->isMaximized());
}

// The window is 760 by 560 in every run. Each of the four runs reads the splitter position at
// start-up and writes it back when closed. The stored height must come back unchanged, and the
// stencil list must keep at least two rows of icons.
TEST_F(Settings, ThePageListKeepsItsHeightOverRestartsAndTheStencilsKeepTheirRoom) {
  const struct {
    const char* Name;
    int Stored;
    int Shown;  // -1: as much as leaves the stencils their room
  } Cases[] = {{"a fair height", 120, 120}, {"taller than the panel", 5000, -1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
    ASSERT_TRUE(Key.WriteBinary("WindowCoords", Coords(0, 0, 560, 760)));
    ASSERT_TRUE(Key.WriteInteger("MRULength", 10));
    ASSERT_TRUE(Key.WriteInteger("Pagelist splitter position", C.Stored));
    Key.CloseKey();
    std::vector<int> Heights;
    for (int Run = 0; Run < 4; ++Run) {
      Start();
      QCoreApplication::processEvents();
      const QList<int> Sizes = Form->LPanelSplitter->sizes();
      Heights.push_back(Sizes.value(0));
      EXPECT_EQ(Form->LPanelSplitter->width(), 150);
      // Integer division gives the number of whole icon rows visible in the stencil list.
      const int StencilRows = Form->Stencil->viewport()->height() / Form->Stencil->gridSize().height();
      EXPECT_GE(StencilRows, 2) << "run " << Run;
      if (C.Shown >= 0) {
        EXPECT_EQ(Sizes.value(0), C.Shown) << "run " << Run;
      }
      Form->close();
      Form.reset();
    }
    // All four heights equal the first, so the height does not drift over repeated closing and
    // starting.
    EXPECT_EQ(std::count(Heights.begin(), Heights.end(), Heights[0]), 4) << Heights[0] << " " << Heights[3];
  }
}

TEST_F(Settings, AFailedMachineWideStepFailsTheWritingButKeepsTheUserValues) {
  // A folder where the temporary file would go: the machine-wide hive cannot change.
  std::filesystem::create_directories(std::filesystem::path(HivePath(TRootKey::LocalMachine) + ".new") / "x");
  Start();
  Form->PDFDir = "/exports/";
  // The writing is reported as failed, but the user's hive has already taken the new PDF folder.
  EXPECT_FALSE(WriteSettings(*Form));
  ASSERT_TRUE(Key.OpenKey(SettingsKey, false));
  EXPECT_EQ(Key.ReadString("PDF Directory"), "/exports/");
  // Closing asks whether to close anyway.
  Form->close();
  // The close attempt raises exactly one box, the one with the failure text, and the recorder
  // answers it OK.
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, "Could not save settings");
}

// The key exists, because MRULength is stored, but it has no WindowCoords. The window then opens
// at the corner with FirstStartSize, which is wider than 600.
TEST_F(Settings, AKeyWithoutWindowCoordsGivesTheTopLeftCornerAtTheFirstStartSize) {
  ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
  ASSERT_TRUE(Key.WriteInteger("MRULength", 10));
  Start();
  EXPECT_EQ(Form->pos(), QPoint(0, 0));
  EXPECT_EQ(Form->size(), Form->FirstStartSize());
  EXPECT_GT(Form->width(), 600);
  QCoreApplication::processEvents();
  // Every control of the page strip gets at least the room it asks for.
  for (QWidget* W : std::initializer_list<QWidget*>{Form->PageTitle, Form->IncludeOutline, Form->IsMaster,
                                                    Form->UseMaster, Form->ExtendedPageProps}) {
    EXPECT_TRUE(W->isVisible()) << W->objectName().toStdString();
    EXPECT_GE(W->width(), W->minimumSizeHint().width()) << W->objectName().toStdString();
    EXPECT_GE(W->height(), W->minimumSizeHint().height()) << W->objectName().toStdString();
  }
  // The tool buttons that do not fit are reached through the bar's extension.
  bool AllShown = true;
  for (QAction* A : Form->Toolbar->actions()) {
    if (A->isSeparator()) continue;
    // A command counts as not shown when it has no widget or its widget is hidden. The bar must
    // then show Qt's extension button, found by Qt's own object name.
    if (QWidget* B = Form->Toolbar->widgetForAction(A); !B || !B->isVisible()) AllShown = false;
  }
  QToolButton* Extension = Form->Toolbar->findChild<QToolButton*>("qt_toolbar_ext_button");
  EXPECT_TRUE(AllShown || (Extension && Extension->isVisible()));
  EXPECT_GE(Form->WorkAreaControl().height(), 50);
}

// With no stored key, PDF showing starts on, the capacity is 10 and the plugin folder is
// "Plugins/" under the program's folder.
TEST_F(Settings, FirstStartAndADamagedHive) {
  Start();
  EXPECT_TRUE(Asked.empty());
  EXPECT_TRUE(EnvironmentInfo.StartPDF);
  EXPECT_EQ(Form->MRU->Capacity, 10);
  EXPECT_EQ(Form->PluginsDir, QFile::encodeName(ProgramFolder()).toStdString() + "Plugins/");
  // The saved documents' folders lie in the user's documents folder, made
  // there, even though the program's folder could be written here.
  const std::string Documents =
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toStdString() + "/Ornivel/";
  const std::string Program = QFile::encodeName(ProgramFolder()).toStdString();
  // The program's folder is writable here, so the choice of the documents folder is not forced by
  // permissions.
  ASSERT_EQ(::access(Program.c_str(), W_OK), 0);
  EXPECT_EQ(Form->DocumentDir, Documents + "Saved Documents/");
  EXPECT_EQ(Form->PDFDir, Documents + "Saved PDF Documents/");
  EXPECT_EQ(Form->SVGDir, Documents + "Saved SVG Documents/");
  for (const char* Folder : {"Saved Documents", "Saved PDF Documents", "Saved SVG Documents"}) {
    EXPECT_TRUE(std::filesystem::is_directory(Documents + Folder)) << Folder;
    EXPECT_FALSE(std::filesystem::exists(Program + Folder)) << Folder;
  }
  Form.reset();

  std::filesystem::create_directories(std::filesystem::path(HivePath(TRootKey::CurrentUser)).parent_path());
  // A key header with no closing bracket leaves the hive file unreadable.
  std::ofstream(HivePath(TRootKey::CurrentUser)) << "REGEDIT4\n[HKEY_CURRENT_USER\\Software\n";
  Start();
  ASSERT_EQ(Asked.size(), 1u);
  // The one message names the damaged hive file with the ".bad-1" suffix, and the grid size falls
  // back to its default of 8.
  EXPECT_NE(Asked[0].Text.toStdString().find("HKEY_CURRENT_USER.reg.bad-1"), std::string::npos);
  EXPECT_EQ(Form->WorkArea().GridSize, 8);
  Form->close();
  Form.reset();
  Start();
  // The third start adds no message, so the count stays at one.
  EXPECT_EQ(Asked.size(), 1u);  // said once
}

TEST_F(Settings, AWindowQuitMaximisedOpensAtTheSamePlaceAtEveryStart) {
  StoreFullSet();  // the key stays open
  ASSERT_TRUE(Key.WriteBinary("WindowCoords", Coords(100, 80, 380, 640)));
  ASSERT_TRUE(Key.WriteString("Maximised", "True"));
  Key.CloseKey();
  // Four runs, each started maximised and closed maximised. The stored normal place and the flag
  // must survive every round unchanged.
  for (int Run = 0; Run < 4; ++Run) {
    SCOPED_TRACE(Run);
    Start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form->isMaximized());
    Form->close();
    Form.reset();
    ASSERT_TRUE(Key.OpenKey(SettingsKey, false));
    EXPECT_EQ(Key.ReadBinary("WindowCoords"), Coords(100, 80, 380, 640));
    EXPECT_EQ(Key.ReadString("Maximised"), "True");
    Key.CloseKey();
  }
}

TEST_F(Settings, AWindowStartedMaximisedAndRestoredKeepsItsPlaceOverRestarts) {
  StoreFullSet();  // the key stays open
  ASSERT_TRUE(Key.WriteBinary("WindowCoords", Coords(167, 80, 380, 640)));
  Key.CloseKey();
  for (int Run = 0; Run < 4; ++Run) {
    SCOPED_TRACE(Run);
    ASSERT_TRUE(Key.OpenKey(SettingsKey, false));
    // Alternates the stored flag, so runs 0 and 2 start maximised and are restored, while runs 1
    // and 3 start normal.
    ASSERT_TRUE(Key.WriteString("Maximised", Run % 2 ? "False" : "True"));
    Key.CloseKey();
    Start();
    QCoreApplication::processEvents();
    if (Form->isMaximized()) {
      Form->showNormal();
      QCoreApplication::processEvents();
    }
    ASSERT_NE(Form->frameGeometry(), Form->geometry());  // the test platform's windows have a frame
    // Coords(167, 80, 380, 640) gives x 80 and y 167 for the inside, not for the frame, whichever
    // way the run started.
    EXPECT_EQ(Form->geometry(), QRect(80, 167, 640, 380));
    Form->close();
    Form.reset();
    ASSERT_TRUE(Key.OpenKey(SettingsKey, false));
    EXPECT_EQ(Key.ReadBinary("WindowCoords"), Coords(167, 80, 380, 640));
    Key.CloseKey();
  }
}

TEST_F(Settings, AStoredPlaceTooLargeForTheScreenFitsWithItsFrame) {
  // One place far off the screen and larger than it, and one off the screen but only a little
  // wider than a small screen.
  for (const std::string& Stored : {Coords(100000, 100000, 50000, 90000), Coords(3000, 5000, 600, 1234)}) {
    ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
    ASSERT_TRUE(Key.WriteBinary("WindowCoords", Stored));
    Key.CloseKey();
    Start();
    QCoreApplication::processEvents();
    const QRect Area = Form->screen()->availableGeometry();
    ASSERT_NE(Form->frameGeometry(), Form->geometry());  // the test platform's windows have a frame
    // Here the whole frame must fit, not only the inside.
    EXPECT_TRUE(Area.contains(Form->frameGeometry()))
        << Form->frameGeometry().x() << "," << Form->frameGeometry().y() << " " << Form->frameGeometry().width()
        << "x" << Form->frameGeometry().height();
    Form->close();
    Form.reset();
  }
}

// The place fitted for the frames of a few window managers.
TEST(WindowPlace, TheFramedWindowFitsTheFreeAreaWhereItCan) {
  // The area's bottom edge is at 24 + 776 = 800.
  const QRect Area(0, 24, 1280, 776);  // below a panel
  const QSize Minimum(600, 300);
  const struct {
    QPoint At;
    QSize Size;
    QMargins Frame;
    QRect Expected;  // the frame's corner and the inside's size
  } Cases[] = {
      {{100000, 100000}, {90000, 50000}, {1, 20, 1, 5}, {0, 24, 1278, 751}},
      {{5000, 3000}, {1234, 600}, {4, 25, 4, 4}, {38, 171, 1234, 600}},
      {{5000, 3000}, {1234, 600}, {}, {46, 200, 1234, 600}},
      {{100, 100}, {640, 380}, {1, 20, 1, 5}, {100, 100, 640, 380}},  // fits as it is
      {{1000, 700}, {640, 380}, {1, 20, 1, 5}, {638, 395, 640, 380}},  // moved in whole
      {{-50, -50}, {2000, 200}, {2, 2, 2, 2}, {0, 24, 1276, 300}},     // never below the minimum
  };
  for (const auto& C : Cases) {
    // Case two: the framed size is 1234 + 4 + 4 = 1242 by 600 + 25 + 4 = 629, pushed in to x 1280
    // - 1242 = 38 and y 800 - 629 = 171. In the last case the width shrinks to 1280 - 4 = 1276,
    // the height of 200 rises to the minimum of 300, and the corner is clamped to (0, 24).
    const QRect Got = FitFramedWindow(Area, Minimum, C.At, C.Size, C.Frame);
    EXPECT_EQ(Got, C.Expected) << Got.x() << "," << Got.y() << " " << Got.width() << "x" << Got.height();
  }
}

}  // namespace
}  // namespace ornivel::test
