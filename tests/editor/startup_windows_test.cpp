// The splash window, the about box and the docking tool bar.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QRubberBand>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QMenu>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "about_box.h"
#include "banner_form.h"
#include "docking_toolbar.h"
#include "filestuf.h"
#include "main_window.h"
#include "registry_store.h"
#include "settings.h"
#include "shell_open.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

TEST(BannerForm, ShowsEachStepWithDotsUntilItIsFreed) {
  ShowBanner();
  ASSERT_TRUE(BannerForm);
  EXPECT_EQ(BannerForm->MessageLabel->text(), "Initialising ...");
  EXPECT_EQ(BannerForm->appname->text(), "Ornivel");
  EXPECT_EQ(BannerForm->VersionLabel->text(), "Version 1.0");
  EXPECT_EQ(BannerForm->size(), QSize(343, 113));
  BannerForm->SetStatus("Searching for plugins");
  EXPECT_EQ(BannerForm->MessageLabel->text(), "Searching for plugins ...");
  FreeBanner();
  EXPECT_FALSE(BannerForm);
}

TEST(BannerForm, StartUpWritesItsStepsAndFreesIt) {
  ShowBanner();
  std::vector<std::string> Steps;
  {
    TForm1 Form;
    const auto Show = Form.SplashStatus;
    Form.SplashStatus = [&](const std::string& Text) {
      Steps.push_back(Text);
      Show(Text);
    };
    Form.show();
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(BannerForm);
  EXPECT_NE(std::find(Steps.begin(), Steps.end(), "Searching for plugins"), Steps.end());
  EXPECT_NE(std::find(Steps.begin(), Steps.end(), "Loading font tables"), Steps.end());
}

TEST(BannerForm, StartUpWarningsAreNotHiddenUnderIt) {
  TTempFolder Folder;
  const std::string Plugins = Folder / "plugins/";
  std::filesystem::create_directories(Plugins);
  std::filesystem::copy_file(std::string(ORNIVEL_TEST_PLUGIN_DIR) + "unresolved.ovp", Plugins + "broken.ovp");
  const struct {
    const char* Name;
    std::function<void()> Damage;
    const char* Says;
  } Cases[] = {
      {"damaged registry file",
       [] {
         std::filesystem::create_directories(std::filesystem::path(HivePath(TRootKey::CurrentUser)).parent_path());
         std::ofstream(HivePath(TRootKey::CurrentUser)) << "REGEDIT4\n[HKEY_CURRENT_USER\\Software\n";
       },
       ".reg.bad-1"},
      {"damaged stencil file",
       [] {
         QDir().mkpath(UserDataFolder());
         ASSERT_TRUE(WriteScrambledFile(TForm1::UserStencilFile(), "OVX"));
       },
       "Error loading stencils"},
      {"plug-in that fails",
       [&] {
         TRegistry Key;
         ASSERT_TRUE(Key.OpenKey(SettingsKey, true));
         ASSERT_TRUE(Key.WriteInteger("MRULength", 10));
         ASSERT_TRUE(Key.WriteString("Plugins Directory", Plugins));
       },
       "broken.ovp"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Damage();
    std::vector<std::string> Said;
    std::vector<bool> SplashShown;
    SetMessageAnswerer([&](const TMessageRequest& R) {
      Said.push_back(R.Text.toStdString());
      SplashShown.push_back(BannerForm && BannerForm->isVisible());
      return TModalResult::mrOk;
    });
    ShowBanner();
    {
      TForm1 Form;
      Form.show();
      QCoreApplication::processEvents();
    }
    EXPECT_FALSE(BannerForm);
    SetMessageAnswerer(nullptr);
    ASSERT_EQ(Said.size(), 1u);
    EXPECT_NE(Said[0].find(C.Says), std::string::npos) << Said[0];
    EXPECT_EQ(SplashShown, std::vector<bool>{false});
    QDir(UserDataFolder()).removeRecursively();
  }
  FreePlugins();
  // Start-up goes on with the splash window once the box is closed.
  SetMessageAnswerer([](const TMessageRequest&) { return TModalResult::mrOk; });
  ShowBanner();
  ShowStartUpWarning("A warning");
  EXPECT_TRUE(BannerForm->isVisible());
  FreeBanner();
  SetMessageAnswerer(nullptr);
}

TEST(AboutBox, EnterAndEscCloseItAndTheAddressOpensInTheBrowser) {
  TAboutBox Box;
  std::vector<QString> Opened;
  SetShellOpener([&](const QString& Target) {
    Opened.push_back(Target);
    return true;
  });
  int Shown = 0;
  SetDialogAnswerer([&](QDialog& D) {
    ++Shown;
    D.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Box.Label5->text(), MakerWebAddress);
    EXPECT_EQ(Box.Label1->text(), "Ornivel");
    EXPECT_EQ(Box.Label2->text(), "Version 1.0");
    // The address is opened with the shell, the box stays.
    QTest::mouseClick(Box.Label5, Qt::LeftButton);
    EXPECT_TRUE(D.isVisible());
    QTest::keyClick(&D, Shown == 1 ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_FALSE(D.isVisible());
    return D.result() == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
  });
  EXPECT_EQ(Box.ShowCentered(), TModalResult::mrOk);
  EXPECT_EQ(Box.ShowCentered(), TModalResult::mrOk);
  const QRect Screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(Box.pos(), QPoint((Screen.width() - Box.width()) / 2, (Screen.height() - Box.height()) / 2));
  EXPECT_EQ(Opened, (std::vector<QString>{MakerWebAddress, MakerWebAddress}));
  // A click on the picture at the bottom closes it as well.
  SetDialogAnswerer([&](QDialog& D) {
    D.show();
    QTest::mouseClick(Box.Image3, Qt::LeftButton);
    EXPECT_FALSE(D.isVisible());
    return D.result() == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
  });
  EXPECT_EQ(Box.ShowCentered(), TModalResult::mrOk);
  SetDialogAnswerer(nullptr);
  SetShellOpener(nullptr);
}

TEST(AboutBox, ThePicturesAtTheBottomSayWhatTheyAre) {
  TAboutBox Box;
  // Red lettering inside the frame: the frame itself is left out.
  auto Lettered = [](const QLabel& L) {
    const QImage Picture = L.pixmap().toImage();
    int Red = 0;
    for (int Y = 3; Y < Picture.height() - 3; ++Y)
      for (int X = 3; X < Picture.width() - 3; ++X) Red += qRed(Picture.pixel(X, Y)) > 200;
    return Red;
  };
  EXPECT_GT(Lettered(*Box.Image3), 20);
  EXPECT_GT(Lettered(*Box.Image2), 20);
  EXPECT_EQ(Box.Image3->toolTip(), "Close");
}

TEST(AboutBox, PluginLines) {
  const struct {
    const char* Names;
    const char* Label;
    bool Grows;
  } Cases[] = {
      {"", "Plugins loaded: none", false},
      {"A, B", "Plugins loaded: ", true},
  };
  for (const auto& C : Cases) {
    TAboutBox Box;
    EXPECT_EQ(Box.size(), QSize(336, 211));
    Box.SetPluginLines(C.Names);
    EXPECT_EQ(Box.Plugins->text(), C.Label);
    EXPECT_EQ(Box.PluginsText->text(), C.Names);
    EXPECT_EQ(Box.height(), 211 + (C.Grows ? Box.PluginsText->height() : 0));
    // The bottom pictures keep to the bottom.
    EXPECT_EQ(Box.Image3->geometry().bottom(), Box.height() - 11);
  }
}

TEST(DockingToolbar, TheNearestEdgeWinsAndTiesKeepTheEarlierOne) {
  const QSize Site(600, 400);
  const struct {
    QRect Rect;
    TAlign Edge;
  } Cases[] = {
      {QRect(10, 10, 200, 24), TAlign::alLeft},    // left and top tie
      {QRect(50, 5, 200, 24), TAlign::alTop},
      {QRect(380, 100, 200, 24), TAlign::alRight},  // 20 from the right
      {QRect(100, 360, 200, 24), TAlign::alBottom}, // 16 from the bottom, after the right was tested
      {QRect(390, 366, 200, 24), TAlign::alRight},  // right 10, bottom 10: the earlier wins
      {QRect(390, 370, 200, 24), TAlign::alBottom}, // bottom 6 beats right 10
  };
  for (const auto& C : Cases) EXPECT_EQ(ChooseDockEdge(Site, C.Rect), C.Edge) << C.Rect.x() << "," << C.Rect.y();
}

TEST(DockingToolbar, DockingSwapsTheDockedAndTheFloatingSize) {
  TForm1 Form;
  Form.show();
  QCoreApplication::processEvents();
  TDockingToolbar& Bar = *Form.Toolbar;
  EXPECT_EQ(Bar.DockedWidth, 24);
  EXPECT_EQ(Bar.UndockedWidth, 200);
  EXPECT_EQ(Bar.UndockedHeight, 100);
  // Floating: the bar takes its floating size and keeps its edge.
  Bar.Dock(nullptr, QRect());
  EXPECT_EQ(Bar.size(), QSize(200, 100));
  EXPECT_EQ(Bar.Align, TAlign::alTop);
  Bar.setFixedSize(260, 80);  // another floating size
  // Dropped near the top edge of the window.
  Bar.Dock(&Form, QRect(100, 3, 260, 80));
  EXPECT_EQ(Bar.Align, TAlign::alTop);
  EXPECT_EQ(Form.toolBarArea(&Bar), Qt::TopToolBarArea);
  EXPECT_EQ(Bar.UndockedWidth, 260);
  EXPECT_EQ(Bar.UndockedHeight, 80);
  // Floating again restores the last floating size.
  Bar.Dock(nullptr, QRect());
  EXPECT_EQ(Bar.size(), QSize(260, 80));
  Bar.Dock(&Form, QRect(2, 100, 260, 80));
  EXPECT_EQ(Bar.Align, TAlign::alLeft);
  EXPECT_EQ(Form.toolBarArea(&Bar), Qt::LeftToolBarArea);
}

TEST(DockingToolbar, FloatingItsButtonsStandInRowsThatFillTheFloatingSize) {
  TForm1 Form;
  Form.show();
  QCoreApplication::processEvents();
  TDockingToolbar& Bar = *Form.Toolbar;
  const QList<QAction*> All = Bar.actions();
  std::vector<QAction*> Commands;
  for (QAction* A : All)
    if (!A->isSeparator()) Commands.push_back(A);
  Bar.Dock(nullptr, QRect());
  QCoreApplication::processEvents();
  ASSERT_EQ(Bar.size(), QSize(200, 100));
  ASSERT_TRUE(Bar.Rows);
  EXPECT_TRUE(Bar.Rows->isVisible());
  std::set<int> Tops;
  std::size_t Shown = 0;
  for (QToolButton* B : Bar.RowButtons) {
    SCOPED_TRACE(B->text().toStdString());
    EXPECT_TRUE(B->isVisible());
    EXPECT_TRUE(Bar.rect().contains(QRect(B->mapTo(&Bar, QPoint(0, 0)), B->size())));
    Tops.insert(B->mapTo(&Bar, QPoint(0, 0)).y());
    ++Shown;
  }
  EXPECT_GE(Tops.size(), 3u);  // rows down the bar, not one row
  // The rows fill the room the bar gives them: no row has room for the
  // first button of the next one, and the last row has room for "»" only.
  {
    const QRect Room = Bar.Rows->geometry();
    std::map<int, std::vector<QToolButton*>> Lines;
    for (QToolButton* B : Bar.RowButtons) Lines[B->mapTo(Bar.Rows, QPoint(0, 0)).y()].push_back(B);
    const int Gap = Bar.style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, &Bar);
    for (auto L = Lines.begin(); std::next(L) != Lines.end(); ++L) {
      QToolButton* Next = std::next(L)->second.front();
      const auto At = std::find(All.begin(), All.end(), Next->defaultAction());
      const int Before = At != All.begin() && (*std::prev(At))->isSeparator() ? Gap : 0;
      const int End = L->second.back()->mapTo(Bar.Rows, QPoint(L->second.back()->width(), 0)).x();
      EXPECT_GT(End + Before + Next->sizeHint().width(), Room.width()) << Next->text().toStdString();
    }
    const int Bottom = Bar.More->mapTo(Bar.Rows, QPoint(0, Bar.More->height())).y();
    EXPECT_LT(Room.height() - Bottom, Bar.More->height());
  }
  // Every command once: in a row, or behind "»".
  ASSERT_TRUE(Bar.More);
  EXPECT_TRUE(Bar.More->isVisible());
  EXPECT_TRUE(Bar.rect().contains(QRect(Bar.More->mapTo(&Bar, QPoint(0, 0)), Bar.More->size())));
  EXPECT_EQ(Shown + std::size_t(Bar.More->menu()->actions().size()), Commands.size());
  // A click in a row runs its command.
  Form.TB_Dropper->setChecked(false);
  const auto Dropper = std::find_if(Bar.RowButtons.begin(), Bar.RowButtons.end(),
                                    [&](QToolButton* B) { return B->defaultAction() == Form.TB_Dropper; });
  if (Dropper != Bar.RowButtons.end()) {
    QTest::mouseClick(*Dropper, Qt::LeftButton);
    EXPECT_TRUE(Form.TB_Dropper->isChecked());
  }
  EXPECT_EQ(Bar.RowButtons.front()->defaultAction(), Form.TB_New);
  ASSERT_GE(Bar.RowButtons.size(), 2u);
  ASSERT_EQ(Bar.RowButtons[1]->defaultAction(), Form.TB_Open);
  int Opened = 0;
  Form.ChooseOpenFile = [&](const std::string&) -> std::optional<std::string> {
    ++Opened;
    return std::nullopt;
  };
  QTest::mouseClick(Bar.RowButtons[1], Qt::LeftButton);
  EXPECT_EQ(Opened, 1);
  // Docked again, the bar's own row of buttons is back.
  Bar.Dock(&Form, QRect(100, 3, 200, 100));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Bar.Rows);
  for (QAction* A : Commands) EXPECT_TRUE(A->isVisible()) << A->text().toStdString();
}

// Where a dragged bar is let go and where it should dock then.
struct TDrop {
  const char* Name;
  QPoint At;  // the pointer, in the window
  TAlign Edge;
  Qt::ToolBarArea Area;
};

// A drag as Qt carries it out: the bar leaves its area as a window of its
// own and Qt gives it one row of all its buttons; dropped, Qt puts it at the
// left end of the area under the pointer and tells of each change after it.
TEST(DockingToolbar, ADragFloatsTheBarAtItsFloatingSizeAndReachesEveryEdge) {
  TForm1 Form;
  Form.resize(900, 600);
  Form.show();
  QCoreApplication::processEvents();
  TDockingToolbar& Bar = *Form.Toolbar;
  const TDrop Cases[] = {
      {"top", {450, 40}, TAlign::alTop, Qt::TopToolBarArea},
      {"left", {6, 300}, TAlign::alLeft, Qt::LeftToolBarArea},
      {"bottom", {450, 590}, TAlign::alBottom, Qt::BottomToolBarArea},
      {"right", {894, 300}, TAlign::alRight, Qt::RightToolBarArea},
      {"top again", {300, 30}, TAlign::alTop, Qt::TopToolBarArea},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QSize Row = Bar.sizeHint();
    Bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    Bar.show();
    emit Bar.topLevelChanged(true);
    Bar.setGeometry(QRect(Form.mapToGlobal(QPoint(100, 100)), Row));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Bar.isFloating());
    EXPECT_EQ(Bar.size(), QSize(200, 100));

    QCursor::setPos(Form.mapToGlobal(C.At));
    Form.addToolBar(Qt::TopToolBarArea, &Bar);
    Bar.show();
    emit Bar.topLevelChanged(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar.Align, C.Edge);
    EXPECT_EQ(Form.toolBarArea(&Bar), C.Area);
  }
}

// The middle of the bar's handle, in the bar.
QPoint HandleOf(const TDockingToolbar& Bar) {
  const int Margin = Bar.layout()->contentsMargins().left();
  const int Extent = Bar.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, &Bar);
  return Bar.orientation() == Qt::Horizontal ? QPoint(Margin + Extent / 2, Bar.height() / 2)
                                             : QPoint(Bar.width() / 2, Margin + Extent / 2);
}

// Presses the bar's handle, moves the pointer in steps to To (global), runs
// Held while the button is still down, then lets go: through the window
// system's events of the window pressed, as a pointer's would come.
void DragHandle(TDockingToolbar& Bar, QPoint To, const std::function<void()>& Held = {}) {
  QWindow* Window = Bar.window()->windowHandle();
  const QPoint From = Bar.mapToGlobal(HandleOf(Bar));
  QCursor::setPos(From);
  QTest::mousePress(Window, Qt::LeftButton, {}, Window->mapFromGlobal(From));
  const int Steps = 12;
  for (int i = 1; i <= Steps; ++i) {
    const QPoint At = From + (To - From) * i / Steps;
    QCursor::setPos(At);
    QTest::mouseMove(Window, Window->mapFromGlobal(At));
  }
  QCoreApplication::processEvents();
  if (Held) Held();
  QTest::mouseRelease(Window, Qt::LeftButton, {}, Window->mapFromGlobal(To));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The docking place the window shows while a bar is dragged over it, in the
// window's coordinates, once it is up (it follows an animation).
std::optional<QRect> DockingPlace(QMainWindow& Form) {
  const auto Shown = [&]() -> QRubberBand* {
    for (QRubberBand* Band : Form.findChildren<QRubberBand*>())
      if (Band->isVisible()) return Band;
    return nullptr;
  };
  if (!QTest::qWaitFor([&] { return Shown() != nullptr; }, 3000)) return std::nullopt;
  return Shown()->geometry();
}

// Dragged by its handle, the bar floats, shows the docking place of the
// edge it is dragged to and docks there when let go; over the menu bar and
// the status bar, which lie outside the window's tool bar areas, too.
TEST(DockingToolbar, DraggedByItsHandleItShowsAndTakesTheEdgeItIsDraggedTo) {
  TForm1 Form;
  Form.resize(900, 600);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  TDockingToolbar& Bar = *Form.Toolbar;
  const QSize Docked = Bar.size();
  const QRect Menu = Form.menuWidget()->geometry(), Status = Form.statusBar()->geometry();
  const TDrop Cases[] = {
      {"over the status bar", {450, Status.center().y()}, TAlign::alBottom, Qt::BottomToolBarArea},
      {"over the menu bar", {450, Menu.center().y()}, TAlign::alTop, Qt::TopToolBarArea},
      {"left", {4, 300}, TAlign::alLeft, Qt::LeftToolBarArea},
      {"right", {896, 300}, TAlign::alRight, Qt::RightToolBarArea},
      {"over the status bar's last pixel", {600, Status.bottom()}, TAlign::alBottom, Qt::BottomToolBarArea},
      {"over the status bar by the left edge", {2, Status.center().y()}, TAlign::alLeft, Qt::LeftToolBarArea},
      {"over the menu bar by the right edge", {897, Menu.center().y()}, TAlign::alRight, Qt::RightToolBarArea},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    DragHandle(Bar, Form.mapToGlobal(QPoint(450, 300)));
    ASSERT_TRUE(Bar.isFloating());
    EXPECT_EQ(Bar.size(), QSize(200, 100));
    std::optional<QRect> Place;
    DragHandle(Bar, Form.mapToGlobal(C.At), [&] { Place = DockingPlace(Form); });
    // Qt moves the bar into its place in an animation too, then tells.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Bar.isFloating(); }, 3000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Place);
    if (Place) {
      switch (C.Edge) {
        case TAlign::alTop: EXPECT_EQ(Place->top(), Menu.bottom() + 1); break;
        case TAlign::alBottom: EXPECT_EQ(Place->bottom(), Status.top() - 1); break;
        case TAlign::alLeft: EXPECT_EQ(Place->left(), 0); break;
        case TAlign::alRight: EXPECT_EQ(Place->right(), Form.width() - 1); break;
        case TAlign::alNone: break;
      }
    }
    EXPECT_EQ(Bar.Align, C.Edge);
    EXPECT_EQ(Form.toolBarArea(&Bar), C.Area);
    if (C.Edge == TAlign::alBottom) {
      // Above the status bar, as high as it was at the top.
      EXPECT_EQ(Bar.geometry().bottom(), Status.top() - 1);
      EXPECT_EQ(Bar.height(), Docked.height());
    }
  }
}

}  // namespace
}  // namespace ornivel::test
