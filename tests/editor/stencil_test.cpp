// The stencil list on the real main window: the stencil file at start-up and
// shut-down, placing stencils by drop, double click, menu and armed click,
// making, renaming and deleting user stencils, and the list's drawing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>

#include "filestuf.h"
#include "guide.h"
#include "line.h"
#include "main_window_fixture.h"
#include "object_props_dialog.h"
#include "path_text.h"
#include "rectangle.h"
#include "settings.h"
#include "shell_open.h"
#include "stencil_list.h"
#include "stencil_props_dialog.h"
#include "work_area_widget.h"
#include "wrapped_text.h"

namespace ornivel::test {
namespace {

std::string Bytes24(std::size_t N) { return {char(N & 0xFF), char((N >> 8) & 0xFF), char((N >> 16) & 0xFF)}; }

std::string Header() { return std::string("OVS\x01\x10") + "Default Stencils"; }

// One stencil record of these objects.
std::string Record(const std::string& Name, std::uint8_t Icon, const std::vector<TPDFObject*>& Objects) {
  // Record layout: a length byte and the name bytes, the icon byte, the object count byte, then
  // for each object its type code, a 24-bit data size and the data; lengths and counts above 255
  // wrap in the char casts.
  std::string S;
  S += char(Name.size());
  S += Name;
  S += char(Icon);
  S += char(Objects.size());
  for (TPDFObject* Obj : Objects) {
    // Each object is saved through the same `SaveObject` the program uses, so the expected bytes
    // can be compared with what the window reads back and writes.
    const TStringRep Rep = LookupTableManager->SaveObject(*Obj);
    S += char(Rep.Code);
    S += Bytes24(Rep.Data.size());
    S += Rep.Data;
  }
  return S;
}

// Fixture on the full main window; after `Begin`, grid snapping and the properties-on-add dialog
// are off, so placements land exactly on the given page points without asking.
class Stencils : public MainWindow {
 protected:
  // Only the saved form of these two goes into record files; objects read back are compared with
  // their `SaveToString`.
  TPDFRectangle Box{10, 30, 50, 70};
  TPDFLine Stroke{0, 10, 40, 10};

  void SetUp() override {
    MainWindow::SetUp();
    // Set off here and again in `Begin`, because start-up reads the stored option.
    EnvironmentInfo.ShowPropsOnAdd = false;
  }
  void TearDown() override {
    // Removes any dialog answerer a test installed and resets the option before the window is torn
    // down.
    SetDialogAnswerer(nullptr);
    EnvironmentInfo.ShowPropsOnAdd = false;
    MainWindow::TearDown();
  }

  static std::string UserFile() { return TForm1::UserStencilFile(); }
  static void WriteUserFile(const std::string& Content) {
    // The user data folder may not exist, since the damaged-file test removes it; the file is
    // written scrambled, as `ReadScrambledFile` later reads it.
    QDir().mkpath(UserDataFolder());
    ASSERT_TRUE(WriteScrambledFile(UserFile(), Content));
  }
  void StartWith(const std::string& Content) {
    // The file must be in place before `Begin`, because the stencil list is loaded when the window
    // starts.
    WriteUserFile(Content);
    Begin();
  }
  // Large enough for a zoom of at least one pixel per point.
  void Begin() {
    // Selecting the row first makes it the stencil the drag carries; `BeginDrag` then hands its
    // mime data to `RunDrag`, which sends enter, move and drop to the work-area widget at the
    // pixel of the page point.
    Form->resize(1400, 1000);
    Start();
    // Lets queued events run so layout and zoom are settled before the zoom check below.
    QCoreApplication::processEvents();
    // Off so a drop or click at a page point places the object at that point, not at a grid point.
    WA().SnapToGrid = false;
    // Start-up reads the option (on by default); placements here show no dialog.
    EnvironmentInfo.ShowPropsOnAdd = false;
    // `PixelOf` maps pixel i to point i * 1000 / `ZoomX`, so a zoom of at least 1000 gives every
    // point a pixel.
    ASSERT_GE(WA().ZoomX, 1000);
  }
  // The work-area pixel that shows page point P.
  QPoint PixelOf(std::int32_t X, std::int32_t Y) {
    QPoint R(-1, -1);
    // Takes the first column whose point i * 1000 / `ZoomX` + `OffsetX` equals X, and likewise for
    // rows; with `ZoomX` 2000 and `OffsetX` 0, point 100 is found at pixel 200. A point outside
    // the visible area leaves -1 and fails the expectations.
    for (int i = 0; i < WA().Width; ++i)
      if (i * 1000 / WA().ZoomX + WA().OffsetX == X) {
        R.setX(i);
        break;
      }
    for (int i = 0; i < WA().Height; ++i)
      if (i * 1000 / WA().ZoomY + WA().OffsetY == Y) {
        R.setY(i);
        break;
      }
    EXPECT_GE(R.x(), 0);
    EXPECT_GE(R.y(), 0);
    return R;
  }
  TOrnivelCanvas& WA() { return Form->WorkArea(); }
  // The current page's list; deleted objects stay in it flagged `Deleted`.
  TPDFObjects& Objects() { return WA().Pages[std::size_t(WA().Page)].Objects; }
  // The list item's text at `Index`, with the built-ins first.
  std::string Caption(int Index) { return Form->Stencil->item(Index)->text().toStdString(); }
  // Drags stencil Index from the list onto the work area at page point
  // (PX, PY).
  void DropAt(int Index, int PX, int PY) {
    const QPoint At = PixelOf(PX, PY);
    const int X = At.x(), Y = At.y();
    Form->Stencil->setCurrentRow(Index);
    Form->Stencil->RunDrag = [&](std::unique_ptr<QMimeData> Data) {
      TWorkAreaWidget& Target = Form->WorkAreaControl();
      // The enter event must be accepted, showing the work area takes the list's data.
      QDragEnterEvent Enter(QPoint(X, Y), Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&Target, &Enter);
      EXPECT_TRUE(Enter.isAccepted());
      QDragMoveEvent Move(QPoint(X, Y), Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&Target, &Move);
      QDropEvent Drop(QPointF(X, Y), Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&Target, &Drop);
    };
    Form->Stencil->BeginDrag();
  }
  // The dialog's answers: the fields it was shown with are kept.
  void AnswerProperties(TModalResult Result, const std::string& Name = "", std::int32_t Icon = -1) {
    // Each call records the fields as shown and whether the dialog opened at its own place,
    // overwrites the name only when given and the icon only when not negative, and returns
    // `Result`.
    Form->RunStencilProperties = [=, this](TForm1::TStencilFields& F, bool AtOwnPlace) {
      Shown.push_back(F);
      ShownAtOwnPlace.push_back(AtOwnPlace);
      if (!Name.empty()) F.Name = Name;
      if (Icon >= 0) F.Icon = Icon;
      return Result;
    };
  }
  // One entry per dialog run, in order, holding the fields before the answer changed them.
  std::vector<TForm1::TStencilFields> Shown;
  std::vector<bool> ShownAtOwnPlace;

  // A user stencil of the given rectangles made through Add as Stencil.
  void MakeStencil(const std::string& Name, std::initializer_list<std::array<std::int32_t, 4>> Rects) {
    // Only the rectangles added here are selected, so earlier objects stay out of the stencil; the
    // answer names it and gives icon 3, and the selection is cleared afterwards.
    const std::size_t Before = Objects().size();
    for (const auto& R : Rects) WA().Add(std::make_unique<TPDFRectangle>(R[0], R[1], R[2], R[3]));
    for (std::size_t j = Before; j < Objects().size(); ++j) WA().AddToSelection(std::int32_t(j));
    AnswerProperties(TModalResult::mrOk, Name, 3);
    Form->AddtoStencil2Click();
    Form->SelectNone1Click();
  }
};

TEST_F(Stencils, BuiltInsComeFirstWithMenusAndNoFileMeansNoMessage) {
  // With no user stencil file, start-up shows only the seven built-ins and asks nothing.
  Begin();
  const std::vector<std::string> Names{"Text", "Line", "Bézier Curve", "Rectangle", "Image", "Guideline",
                                       "Active Region"};
  ASSERT_EQ(Form->Stencil->count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Caption(i), Names[std::size_t(i)]);
    EXPECT_EQ(Form->InsertMenu->actions()[i]->text().toStdString(), Names[std::size_t(i)]);
    // Each stencil's entry in the stencil menu opens a sub-menu of five items; index 2 is not
    // checked here.
    QMenu* Sub = Form->StencilMenu->actions()[i]->menu();
    ASSERT_NE(Sub, nullptr);
    const QList<QAction*> Entries = Sub->actions();
    ASSERT_EQ(Entries.size(), 5);
    EXPECT_EQ(Entries[0]->text(), "&Add to Page");
    EXPECT_TRUE(Entries[0]->isEnabled());
    EXPECT_FALSE(Entries[1]->isEnabled());  // "&Copy to Clipboard"
    EXPECT_FALSE(Entries[3]->isEnabled());  // built-ins are never deleted
    EXPECT_FALSE(Entries[4]->isEnabled());  // nor edited
  }
  // The built-ins' icon numbers skip 4 and 5.
  const std::vector<std::int32_t> Icons{0, 1, 2, 3, 6, 7, 8};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Form->Stencils[std::size_t(i)].Icon, Icons[std::size_t(i)]);
  EXPECT_TRUE(Asked.empty());
}

TEST_F(Stencils, OneStencilFileReadsBackAndWritesTheSameBytes) {
  // A header and one record of two objects must read back as an eighth stencil and, when
  // rewritten, give the same bytes.
  const std::string File = Header() + Record("Two things", 3, {&Box, &Stroke});
  StartWith(File);
  ASSERT_EQ(Form->Stencil->count(), 8);
  EXPECT_EQ(Caption(7), "Two things");
  const TStencil& S = Form->Stencils[7];
  EXPECT_EQ(S.Icon, 3);
  ASSERT_EQ(S.Objects->Objects.size(), 2u);
  EXPECT_EQ(S.Objects->Objects[0]->SaveToString(), Box.SaveToString());
  EXPECT_EQ(S.Objects->Objects[1]->SaveToString(), Stroke.SaveToString());
  // Removing the file first makes the comparison see only bytes the write produced.
  ASSERT_TRUE(QFile::remove(PathText(UserFile())));
  ASSERT_TRUE(Form->WriteUserStencilFile());
  EXPECT_EQ(ReadScrambledFile(UserFile()), File);
  EXPECT_EQ(Form->InsertMenu->actions().size(), 8);
  // Delete is enabled for the user stencil, unlike for the built-ins.
  EXPECT_TRUE(Form->StencilMenu->actions()[7]->menu()->actions()[3]->isEnabled());
}

TEST_F(Stencils, AnIconPastTheNinePicturesIsKeptAndDrawsNoIcon) {
  // Icon 200 has no picture, yet it is kept as read and written back unchanged.
  StartWith(Header() + Record("Odd", 200, {&Box}));
  ASSERT_EQ(Form->Stencil->count(), 8);
  EXPECT_EQ(Form->Stencils[7].Icon, 200);
  Form->Stencil->grab();  // draws without an icon
  ASSERT_TRUE(Form->WriteUserStencilFile());
  EXPECT_EQ(ReadScrambledFile(UserFile()), Header() + Record("Odd", 200, {&Box}));
}

TEST_F(Stencils, ADamagedFileIsCopiedAsideAndKeepsWhatWasReadBeforeIt) {
  const std::string Good = Record("First", 1, {&Box});
  std::string UnknownCode = Record("Unknown", 1, {&Box});
  // Offset 1 + 7 + 2 = 10 in a record named `Unknown`: one length byte, seven name bytes, the icon
  // byte and the count byte come first.
  UnknownCode[std::size_t(1 + 7 + 2)] = char(200);  // the object's type code
  const std::string Whole = Record("Second", 2, {&Box, &Stroke});
  struct TCase {
    const char* Name;
    std::string File;
    int UserStencils;
  } Cases[] = {
      {"wrong magic", "OVX\x01\x10" "Default Stencils" + Good, 0},
      {"wrong format", "OVS\x02\x10" "Default Stencils" + Good, 0},
      {"short title", std::string("OVS\x01\x10") + "Default", 0},
      {"second record ends early", Header() + Good + Whole.substr(0, Whole.size() - 3), 1},
      {"record ends in its name", Header() + Good + std::string("\x09Sec"), 1},
      {"unknown type code", Header() + Good + UnknownCode, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh window and an empty user folder for each case, so the copy set aside is always the
    // one ending in -1.
    Form.reset();
    QDir(UserDataFolder()).removeRecursively();
    WriteUserFile(C.File);
    Form = MakeForm();
    // Answers the single error message, which must name that copy.
    Answers.push_back(TModalResult::mrOk);
    Asked.clear();
    Begin();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_TRUE(Asked[0].Text.startsWith("Error loading stencils"));
    EXPECT_EQ(Asked[0].Caption, "Ornivel");
    EXPECT_EQ(Form->Stencil->count(), 7 + C.UserStencils);
    EXPECT_EQ(Form->InsertMenu->actions().size(), 7 + C.UserStencils);
    if (C.UserStencils) {
      EXPECT_EQ(Caption(7), "First");
    }
    const std::string Aside = NativePath(UserDataFolder()) + "default.stn.bad-1";
    EXPECT_EQ(ReadScrambledFile(Aside), C.File);
    EXPECT_TRUE(Asked[0].Text.contains(PathText(Aside)));
  }
}

TEST_F(Stencils, DroppedLineAndGuideTakeTheDropPointAsTheirReference) {
  Begin();
  // The built-in Line dropped at point 200,100 starts there and runs 60 points right to 260,100.
  // The new line is selected and the document modified, and the list is disarmed back to the
  // select tool.
  DropAt(1, 200, 100);
  ASSERT_EQ(Objects().size(), 1u);
  const TPDFObject& L = *Objects()[0];
  EXPECT_EQ(L.GetClass().Name, std::string("TPDFLine"));
  EXPECT_EQ((std::array{L.X1, L.Y1, L.X2, L.Y2}), (std::array{200, 100, 260, 100}));
  EXPECT_EQ(WA().Selection, TPDFSelection{0});
  EXPECT_TRUE(Form->Modified);
  EXPECT_TRUE(Form->Stencil->selectedItems().isEmpty());
  EXPECT_FALSE(Form->StencilLatched);
  EXPECT_EQ(WA().Tool, TTool::tSelect);

  Form->SelectNone1Click();
  // The Guideline, row 5, dropped at 150,120, also takes the drop point as its first point.
  DropAt(5, 150, 120);
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_EQ(Objects()[1]->X1, 150);
  EXPECT_EQ(Objects()[1]->Y1, 120);
}

TEST_F(Stencils, DropsFromElsewhereAreIgnored) {
  Begin();
  // Text data without the list's format places nothing, even with a stencil row selected.
  Form->Stencil->setCurrentRow(1);
  QMimeData Other;
  Other.setText("Line");
  QDropEvent Drop(QPointF(50, 50), Qt::CopyAction, &Other, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Form->WorkAreaControl(), &Drop);
  EXPECT_TRUE(Objects().empty());
}

TEST_F(Stencils, TwoObjectsDropWithTheTopmostAtTheDropPoint) {
  Begin();
  // A 40-high rectangle and then a 10-high one at 40,10. The dialog showed the default name, icon
  // 0 and a count of 2, and not at its own place.
  MakeStencil("Pair", {{20, 30, 60, 70}, {40, 10, 80, 20}});
  ASSERT_EQ(Form->Stencil->count(), 8);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Name, "New Stencil");
  EXPECT_EQ(Shown[0].Icon, 0);
  EXPECT_EQ(Shown[0].ObjectCount, 2);
  EXPECT_FALSE(ShownAtOwnPlace[0]);
  Objects().clear();
  Form->SelectNone1Click();
  // Dropped at 100,100, the 10-high rectangle moves from 40,10 to 100,100, a shift of +60,+90, and
  // the other moves by the same shift from 20,30 to 80,120.
  DropAt(7, 100, 100);
  ASSERT_EQ(Objects().size(), 2u);
  // The stencil holds them in selection order; the one 10 high was on top.
  for (const auto& Obj : Objects()) {
    const bool Top = Obj->Y2 - Obj->Y1 == 10;
    EXPECT_EQ((std::array{Obj->X1, Obj->Y1}), Top ? (std::array{100, 100}) : (std::array{80, 120}));
  }
  // Both placed objects are selected; sorted because their order is not checked.
  TPDFSelection Placed = WA().Selection;
  std::sort(Placed.begin(), Placed.end());
  EXPECT_EQ(Placed, (TPDFSelection{0, 1}));
}

TEST_F(Stencils, DoubleClickAndMenusPlaceAtTheStoredPlace) {
  Begin();
  // Insert menu and sub-menu place at the stencil's stored place: the rectangle at 0,0 to 100,100
  // and the line starting at 20,80.
  Form->InsertMenu->actions()[3]->trigger();  // "Rectangle"
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ((std::array{Objects()[0]->X1, Objects()[0]->Y1, Objects()[0]->X2, Objects()[0]->Y2}),
            (std::array{0, 0, 100, 100}));
  Form->StencilMenu->actions()[1]->menu()->actions()[0]->trigger();  // "Line", "&Add to Page"
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_EQ(Objects()[1]->X1, 20);
  EXPECT_EQ(Objects()[1]->Y1, 80);
  Form->Stencil->setCurrentRow(5);
  // `AddtoPage1` acts on the current row, leaves an undo step and the list disarmed.
  Form->AddtoPage1->trigger();
  ASSERT_EQ(Objects().size(), 3u);
  EXPECT_EQ(Objects()[2]->GetClass().Name, std::string("TPDFGuide"));
  EXPECT_TRUE(WA().UndoPossible());
  EXPECT_FALSE(Form->StencilLatched);
}

TEST_F(Stencils, APlacedObjectsCommandsAreReadyAtOnce) {
  Begin();
  // With no confirmation, Delete removes at once.
  EnvironmentInfo.ConfirmDelete = false;
  TWorkAreaWidget& Area = Form->WorkAreaControl();
  const struct {
    const char* Name;
    std::function<void(int Index)> Place;
  } Ways[] = {
      {"Insert menu", [&](int Index) { Form->InsertMenu->actions()[Index]->trigger(); }},
      {"double click", [&](int Index) {
         Form->Stencil->setCurrentRow(Index);
         Form->StencilDblClick(-1);
       }},
      {"drop", [&](int Index) { DropAt(Index, 60, 60); }},
      {"armed click", [&](int Index) {
         Form->Stencil->setCurrentRow(Index);
         QTest::mouseClick(&Area, Qt::LeftButton, Qt::NoModifier, PixelOf(60, 60));
       }},
  };
  // For each of the four ways and each built-in, placing must leave exactly one object selected,
  // with the delete, properties, copy and cut commands and the object menu enabled. Deleting then
  // flags one more object and disables Delete again.
  for (const auto& Way : Ways)
    for (int Index = 0; Index < TForm1::BuiltInStencils; ++Index) {
      SCOPED_TRACE(std::string(Way.Name) + " " + Caption(Index));
      Form->SelectNone1Click();
      ASSERT_FALSE(Form->Delete1->isEnabled());
      Way.Place(Index);
      ASSERT_EQ(WA().Selection.size(), 1u);
      for (QAction* A : {Form->Delete1, Form->TB_Delete, Form->Properties1, Form->Copy1, Form->Cut1})
        EXPECT_TRUE(A->isEnabled()) << A->text().toStdString();
      EXPECT_TRUE(Form->ObjectMenu->menuAction()->isEnabled());
      const std::size_t Live = std::size_t(std::count_if(Objects().begin(), Objects().end(),
                                                         [](const auto& O) { return !O->Deleted; }));
      Form->Delete1->trigger();
      EXPECT_EQ(std::count_if(Objects().begin(), Objects().end(), [](const auto& O) { return !O->Deleted; }),
                std::ptrdiff_t(Live) - 1);
      EXPECT_FALSE(Form->Delete1->isEnabled());
    }
  // Paste and a duplicated slide select their objects the same way.
  Form->InsertMenu->actions()[3]->trigger();
  Form->Copy1->trigger();
  Form->SelectNone1Click();
  Form->Paste1->trigger();
  EXPECT_TRUE(Form->Delete1->isEnabled());
  Form->SelectNone1Click();
  Form->Duplicate2Click();
  EXPECT_FALSE(WA().Selection.empty());
  EXPECT_EQ(Form->Delete1->isEnabled(), !WA().Selection.empty());
}

TEST_F(Stencils, ShowPropsOnAddRemovesThePlacedObjectUnlessOk) {
  Begin();
  // With the option on, the object properties dialog runs once per placement; Cancel leaves the
  // object on the page flagged deleted, and OK keeps it.
  EnvironmentInfo.ShowPropsOnAdd = true;
  int Runs = 0;
  TModalResult Result = TModalResult::mrCancel;
  Form->RunObjectProperties = [&] {
    ++Runs;
    return Result;
  };
  Form->InsertMenu->actions()[0]->trigger();
  EXPECT_EQ(Runs, 1);
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_TRUE(Objects()[0]->Deleted);  // an undo step brings it back
  Result = TModalResult::mrOk;
  Form->InsertMenu->actions()[0]->trigger();
  EXPECT_EQ(Runs, 2);
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_FALSE(Objects()[1]->Deleted);
}

TEST_F(Stencils, ArmedClickPlacesWithoutUndoAndCtrlKeepsItArmed) {
  Begin();
  TWorkAreaWidget& Area = Form->WorkAreaControl();
  // Selecting a row arms the stencil and sets the special tool; a Ctrl click places at the clicked
  // point and stays armed.
  Form->Stencil->setCurrentRow(3);
  EXPECT_TRUE(Form->StencilLatched);
  EXPECT_EQ(WA().Tool, TTool::tSpecial);
  QTest::mouseClick(&Area, Qt::LeftButton, Qt::ControlModifier, PixelOf(40, 50));
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->X1, 40);
  EXPECT_EQ(Objects()[0]->Y1, 50);
  EXPECT_TRUE(Form->StencilLatched);
  EXPECT_EQ(WA().Tool, TTool::tSpecial);
  // A plain click places and disarms; armed placement leaves no undo step, though the canvas stays
  // undoable.
  QTest::mouseClick(&Area, Qt::LeftButton, Qt::NoModifier, PixelOf(120, 60));
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_EQ(Objects()[1]->X1, 120);
  EXPECT_FALSE(Form->StencilLatched);
  EXPECT_TRUE(Form->Stencil->selectedItems().isEmpty());
  EXPECT_EQ(WA().Tool, TTool::tSelect);
  EXPECT_FALSE(WA().UndoPossible());
  EXPECT_TRUE(WA().Undoable);

  Form->Stencil->setCurrentRow(3);
  // A right click while armed places nothing and clears the list's selection.
  QTest::mouseClick(&Area, Qt::RightButton, Qt::NoModifier, QPoint(40, 50));
  EXPECT_EQ(Objects().size(), 2u);
  EXPECT_TRUE(Form->Stencil->selectedItems().isEmpty());
}

TEST_F(Stencils, DraggingSelectedObjectsOntoTheListMakesAStencil) {
  Begin();
  WA().Add(std::make_unique<TPDFRectangle>(10, 10, 50, 50));
  WA().AddToSelection(0);
  AnswerProperties(TModalResult::mrOk, "Mine", 5);
  // Point 20,20 inside the list, mapped through the main window into work-area coordinates, the
  // frame `OnDropOutside` takes.
  const QPoint InList = Form->WorkAreaControl().mapFrom(Form.get(), Form->Stencil->mapTo(Form.get(), QPoint(20, 20)));
  WA().OnDropOutside(WA(), InList.x(), InList.y());
  ASSERT_EQ(Form->Stencil->count(), 8);
  EXPECT_EQ(Caption(7), "Mine");
  EXPECT_EQ(Form->Stencils[7].Icon, 5);
  EXPECT_EQ(Form->InsertMenu->actions()[7]->text(), "Mine");
  EXPECT_EQ(Form->StencilMenu->actions()[7]->text(), "Mine");
  // Ending anywhere else makes none.
  WA().OnDropOutside(WA(), -300, 20);
  EXPECT_EQ(Form->Stencil->count(), 8);
  AnswerProperties(TModalResult::mrCancel);
  WA().OnDropOutside(WA(), InList.x(), InList.y());
  EXPECT_EQ(Form->Stencil->count(), 8);
}

TEST_F(Stencils, DeletingRenumbersTheLaterStencilsMenus) {
  Begin();
  MakeStencil("A", {{0, 0, 10, 10}});
  MakeStencil("B", {{0, 0, 20, 20}});
  MakeStencil("C", {{0, 0, 30, 30}});
  Objects().clear();
  // `HotStencil` at 8 must be reset to -1 by deleting stencil 7.
  Form->HotStencil = 8;
  Answers.push_back(TModalResult::mrYes);
  Form->StencilMenu->actions()[7]->menu()->actions()[3]->trigger();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, "Delete this stencil?");
  EXPECT_EQ(Form->HotStencil, -1);
  ASSERT_EQ(Form->Stencil->count(), 9);
  EXPECT_EQ(Caption(7), "B");
  EXPECT_EQ(Caption(8), "C");
  ASSERT_EQ(Form->InsertMenu->actions().size(), 9);
  // Index 8 now places C (X2 30) and sub-menu 7 places B (X2 20), showing the menus were
  // renumbered.
  Form->InsertMenu->actions()[8]->trigger();
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->X2, 30);
  Form->StencilMenu->actions()[7]->menu()->actions()[0]->trigger();
  EXPECT_EQ(Objects()[1]->X2, 20);
  // No keeps it.
  Answers.push_back(TModalResult::mrNo);
  Form->StencilMenu->actions()[8]->menu()->actions()[3]->trigger();
  EXPECT_EQ(Form->Stencil->count(), 9);
}

TEST_F(Stencils, DeletingFromTheStencilsOwnSubMenuFreesTheMenuOnlyAfterTheCommand) {
  Begin();
  MakeStencil("A", {{0, 0, 10, 10}});
  MakeStencil("B", {{0, 0, 20, 20}});
  // `QPointer` turns null once the menu or action is deleted, showing when they go.
  QPointer<QMenu> Sub = Form->StencilMenu->actions()[7]->menu();
  QPointer<QAction> Insert = Form->InsertMenu->actions()[7];
  QAction* Delete = Sub->actions()[3];
  ASSERT_EQ(Delete->text(), "&Delete Stencil");
  // Heard after the window's own handler, still inside the menu's command.
  bool AliveAfterHandler = false;
  // Connected after the window's handler, so it runs after the delete within the same trigger, and
  // records whether the sub-menu and insert entry still exist then.
  QObject::connect(Delete, &QAction::triggered, [&] { AliveAfterHandler = !Sub.isNull() && !Insert.isNull(); });
  Answers.push_back(TModalResult::mrYes);
  // Chosen as a user does: the sub-menu open, its item picked by key.
  Sub->popup(QPoint(0, 0));
  QTest::qWait(1);
  Sub->setActiveAction(Delete);
  QTest::keyClick(Sub, Qt::Key_Return);
  EXPECT_TRUE(AliveAfterHandler);
  ASSERT_EQ(Form->Stencil->count(), 8);
  EXPECT_EQ(Caption(7), "B");
  // The entries left their menus at once, and go when the event is over.
  ASSERT_EQ(Form->StencilMenu->actions().size(), 8);
  EXPECT_EQ(Form->StencilMenu->actions()[7]->text(), "B");
  ASSERT_EQ(Form->InsertMenu->actions().size(), 8);
  // Runs the pending deferred deletions, after which both pointers must be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Sub.isNull());
  EXPECT_TRUE(Insert.isNull());
  // The next page and the next command work on what is left.
  Form->TB_AppendSlideClick();
  Form->InsertMenu->actions()[7]->trigger();
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->X2, 20);
}

TEST_F(Stencils, PropertiesRenameAndChangeTheIconAtTheDialogsOwnPlace) {
  Begin();
  MakeStencil("Old", {{0, 0, 10, 10}});
  Shown.clear();
  ShownAtOwnPlace.clear();
  AnswerProperties(TModalResult::mrOk, "New name", 6);
  // Properties of stencil 7 show its name, icon 3 from `MakeStencil` and one object, opened at its
  // own place. The answer renames it in the list and both menus and sets icon 6.
  Form->StencilMenu->actions()[7]->menu()->actions()[4]->trigger();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Name, "Old");
  EXPECT_EQ(Shown[0].Icon, 3);
  EXPECT_EQ(Shown[0].ObjectCount, 1);
  EXPECT_TRUE(ShownAtOwnPlace[0]);
  EXPECT_EQ(Caption(7), "New name");
  EXPECT_EQ(Form->Stencils[7].Icon, 6);
  EXPECT_EQ(Form->InsertMenu->actions()[7]->text(), "New name");
  EXPECT_EQ(Form->StencilMenu->actions()[7]->text(), "New name");
}

TEST_F(Stencils, TheWindowsOwnDialogNamesANewStencil) {
  Begin();
  WA().Add(std::make_unique<TPDFRectangle>(0, 0, 10, 10));
  WA().AddToSelection(std::int32_t(Objects().size()) - 1);
  std::vector<QString> Seen;
  // The window's real dialog runs here; the answerer reads the name and object-count fields, then
  // sets the name and picks icon 2.
  SetDialogAnswerer([&](QDialog& D) {
    auto& P = static_cast<TStencilProperties&>(D);
    Seen.push_back(P.StencilName->text() + " " + P.NoOfObjects->text());
    P.StencilName->setText("Mine");
    P.SelectIcon(2);
    return TModalResult::mrOk;
  });
  Form->AddtoStencil2Click();
  EXPECT_EQ(Seen, std::vector<QString>{"New Stencil 1"});
  EXPECT_EQ(Caption(7), "Mine");
  EXPECT_EQ(Form->Stencils[7].Icon, 2);
  // On screen the new cell shows the curve's icon, as the built-in curve does
  // (once the list has laid out its new item).
  QCoreApplication::processEvents();
  const QImage Shot = Form->Stencil->viewport()->grab().toImage();
  // Takes 32 by 32 pixels at each item's icon position; stencil 7, with icon 2, must match Bézier
  // Curve, whose icon is 2, and differ from Text's icon 0.
  auto IconOf = [&](std::int32_t Index) { return Shot.copy(QRect(Form->StencilItemPos(Index), QSize(32, 32))); };
  ASSERT_TRUE(Shot.rect().contains(Form->StencilCell(7)));
  EXPECT_EQ(IconOf(7), IconOf(2));
  EXPECT_NE(IconOf(7), IconOf(0));
}

TEST_F(Stencils, ANewStencilsNameKeepsAtMost255Bytes) {
  Begin();
  WA().Add(std::make_unique<TPDFRectangle>(0, 0, 10, 10));
  WA().AddToSelection(std::int32_t(Objects().size()) - 1);
  SetDialogAnswerer([&](QDialog& D) {
    // 300 copies of U+00E9; the stored name must be 255 bytes of 0xE9, one per character, the most
    // a one-byte length holds.
    static_cast<TStencilProperties&>(D).StencilName->setText(QString(300, QChar(0xE9)));
    return TModalResult::mrOk;
  });
  Form->AddtoStencil2Click();
  EXPECT_EQ(Form->Stencils[7].Name, std::string(255, '\xE9'));
}

TEST_F(Stencils, ThePlacedObjectsPropertiesDialogKeepsItOnlyOnOk) {
  Begin();
  EnvironmentInfo.ShowPropsOnAdd = true;
  // These local `Answers` and `Shown` hide the fixture's members; the answerer alternates Cancel
  // and OK and checks the dialog is `Form2`.
  std::vector<TModalResult> Answers{TModalResult::mrCancel, TModalResult::mrOk};
  std::size_t Shown = 0;
  SetDialogAnswerer([&](QDialog& D) {
    EXPECT_EQ(&D, Form2);
    return Answers[Shown++ % 2];
  });
  TWorkAreaWidget& Area = Form->WorkAreaControl();
  const QImage Empty = Area.grab().toImage();
  Form->Stencil->setCurrentRow(3);
  Form->AddtoPage1->trigger();
  // A cancelled placement leaves the rectangle flagged deleted, so the work area looks as before.
  EXPECT_EQ(Area.grab().toImage(), Empty);  // the cancelled rectangle is not shown
  Form->Stencil->setCurrentRow(3);
  Form->AddtoPage1->trigger();
  EXPECT_NE(Area.grab().toImage(), Empty);
  EXPECT_EQ(Shown, 2u);
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_TRUE(Objects()[0]->Deleted);
  EXPECT_FALSE(Objects()[1]->Deleted);
}

TEST_F(Stencils, ThePopUpOffersDeleteAndPropertiesForUserStencilsOnly) {
  Begin();
  MakeStencil("Mine", {{0, 0, 10, 10}});
  // Row 2 is a built-in and row 7 the user stencil; a right press disarms, and only the user
  // stencil enables Delete and Properties.
  for (int Row : {2, 7}) {
    Form->Stencil->setCurrentRow(Row);
    EXPECT_TRUE(Form->StencilLatched);
    Form->StencilMouseDown(Qt::RightButton, QPoint(5, 5));
    EXPECT_FALSE(Form->StencilLatched);
    EXPECT_EQ(Form->DeleteStencil1->isEnabled(), Row >= 7);
    EXPECT_EQ(Form->StencilProperties1->isEnabled(), Row >= 7);
    EXPECT_FALSE(Form->CopytoClipboard1->isEnabled());
    Form->StencilPopup->hide();
  }
}

TEST_F(Stencils, AStencilTheFileCannotHoldIsNotWritten) {
  Begin();
  MakeStencil("Fine", {{0, 0, 10, 10}});
  // A 256-byte name cannot fit the record's one-byte length, so the write fails and no file is
  // created.
  Form->Stencils[7].Name = std::string(256, 'n');
  EXPECT_FALSE(Form->WriteUserStencilFile());
  EXPECT_FALSE(QFileInfo::exists(PathText(UserFile())));
  // Not modified, so closing asks only about the stencil file; Cancel keeps the window open and
  // `close` returns false.
  Form->Modified = false;
  Answers.push_back(TModalResult::mrCancel);
  EXPECT_FALSE(Form->close());
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, "Could not save stencil");
}

TEST_F(Stencils, ALargerSelectionIsRefused) {
  Begin();
  {
    // One paint for the page rather than one per added rectangle.
    TOrnivelCanvas::TRepaintHold Hold(WA());
    // 256 objects, one more than a record's one-byte object count holds.
    for (int i = 0; i < 256; ++i) WA().Add(std::make_unique<TPDFRectangle>(0, 0, 10, 10));
    for (int i = 0; i < 256; ++i) WA().AddToSelection(i);
  }
  AnswerProperties(TModalResult::mrOk, "Too many");
  Answers.push_back(TModalResult::mrOk);
  // Refused with a message, answered OK, before the properties dialog is shown, and no stencil is
  // added.
  Form->AddtoStencil2Click();
  EXPECT_TRUE(Shown.empty());
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Form->Stencil->count(), 7);
}

TEST_F(Stencils, HotTrackingFramesAndTheArmedLook) {
  Begin();
  TStencilList& L = *Form->Stencil;
  // Two cells per row: the next cell is one pitch to the right, and cell 2 is one pitch down.
  const QRect Cell0 = Form->StencilCell(0), Cell1 = Form->StencilCell(1);
  EXPECT_EQ(Cell1.left() - Cell0.left(), Form->StencilPitchX);
  EXPECT_EQ(Form->StencilCell(2).top() - Cell0.top(), Form->StencilPitchY);
  EXPECT_GT(Form->StencilPitchY, 0);
  const QPalette& P = Form->palette();
  const QRgb Face = P.color(QPalette::Button).rgb(), Light = P.color(QPalette::Light).rgb(),
             Dark = P.color(QPalette::Dark).rgb();
  auto Pixel = [&](QPoint At) {
    const QImage Shot = L.viewport()->grab().toImage();
    return QColor(Shot.pixel(At)).rgb();
  };
  const QPoint Inner0 = Cell0.topLeft() + QPoint(1, 1);

  // Hovering raises the cell, light top-left and dark bottom-right; moving away erases that frame
  // to the face colour, and leaving the list clears `HotStencil`.
  Form->StencilMouseMove(Cell1.center());
  EXPECT_EQ(Form->HotStencil, 1);
  EXPECT_EQ(Pixel(Cell1.topLeft()), Light);  // raised
  EXPECT_EQ(Pixel(Cell1.bottomRight()), Dark);
  Form->StencilMouseMove(Cell0.center());
  EXPECT_EQ(Form->HotStencil, 0);
  EXPECT_EQ(Pixel(Cell1.topLeft()), Face);  // erased
  Form->StencilExit();
  EXPECT_EQ(Form->HotStencil, -1);
  EXPECT_EQ(Pixel(Cell0.topLeft()), Face);

  // An armed cell is sunken with a 0xE0 grey inside; hovering elsewhere keeps it, and hovering the
  // selected item makes nothing hot.
  L.setCurrentRow(0);  // armed: sunken on light grey
  EXPECT_EQ(Pixel(Cell0.topLeft()), Dark);
  EXPECT_EQ(Pixel(Cell0.bottomRight()), Light);
  EXPECT_EQ(Pixel(Inner0), qRgb(0xE0, 0xE0, 0xE0));
  Form->StencilMouseMove(Cell1.center());
  EXPECT_EQ(Pixel(Cell0.topLeft()), Dark);  // the armed frame stays
  Form->StencilMouseMove(Cell0.center());   // onto the selected item
  EXPECT_EQ(Form->HotStencil, -1);
  // Disarmed but still selected keeps the sunken frame, now on the face colour; the viewport is
  // updated before the grab.
  Form->SetStencilLatched(false);  // selected, not armed: on the face colour
  L.viewport()->update();
  EXPECT_EQ(Pixel(Cell0.topLeft()), Dark);
  EXPECT_EQ(Pixel(Inner0), Face);
}

TEST_F(Stencils, CaptionsWrapAtSpacesCentredOnTheLabel) {
  // Every character 5 pixels wide.
  auto Width = [](const std::string& S) { return std::int32_t(S.size() * 5); };
  const QRect R(10, 100, 60, 20);
  struct TCase {
    const char* Text;
    std::vector<TWrappedLine> Lines;
  } Cases[] = {
      {"a b c", {{10 + (60 - 25) / 2, 100, "a b c"}}},
      {"Active Region", {{10 + (60 - 30) / 2, 100, "Active"}, {10 + (60 - 30) / 2, 113, "Region"}}},
      {"one two three four", {{10 + (60 - 35) / 2, 100, "one two"}, {10 + (60 - 50) / 2, 113, "three four"}}},
      {"Extraordinarily", {{10 + (60 - 75) / 2, 100, "Extraordinarily"}}},
      {"", {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::vector<TWrappedLine> Got = WrapText(R, C.Text, Width, 13);
    ASSERT_EQ(Got.size(), C.Lines.size());
    for (std::size_t i = 0; i < Got.size(); ++i) {
      EXPECT_EQ(Got[i].Text, C.Lines[i].Text);
      EXPECT_EQ(Got[i].X, C.Lines[i].X);
      EXPECT_EQ(Got[i].Y, C.Lines[i].Y);
    }
  }
}

}  // namespace
}  // namespace ornivel::test
