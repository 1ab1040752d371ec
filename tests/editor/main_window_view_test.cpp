// What the main window's work area shows after Open, New and a failed load,
// how often it paints meanwhile, and the window's first size and layout.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "filestuf.h"
#include "image.h"
#include "main_window_fixture.h"
#include "pictures.h"
#include "registry_env.h"
#include "rectangle.h"
#include "registry_store.h"
#include "restore.h"
#include "work_area_widget.h"

namespace ornivel::test {
namespace {

// One box per page, each in a colour of its own at a place of its own: what
// the screen shows tells the pages apart.
struct TPageBox {
  TRect Box;
  TColor Colour;
};
constexpr TPageBox PageBoxes[] = {
    {{40, 40, 140, 120}, RGB(200, 30, 30)},
    {{160, 60, 260, 140}, RGB(30, 160, 30)},
    {{280, 160, 400, 300}, RGB(30, 30, 200)},
};

class MainWindowView : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    Start();
  }
  TOrnivelCanvas& WA() { return Form->WorkArea(); }
  TWorkAreaWidget& Control() { return Form->WorkAreaControl(); }

  // Three pages, page 0 stored as the current one.
  std::string ThreePages() {
    TTestDocument Doc;
    Doc.WorkArea.SetPageCount(3);
    for (std::int32_t p = 0; p < 3; ++p) {
      const TPageBox& B = PageBoxes[p];
      Doc.AddRectangle(p, B.Box.Left, B.Box.Top, B.Box.Right, B.Box.Bottom).FillColour = B.Colour;
    }
    Doc.WorkArea.SetPage(0);
    const std::string Path = Folder / "three.ovd";
    EXPECT_EQ(SaveDocumentFile(Doc.Parts(), Path, nullptr).Result, TSaveResult::Saved);
    return Path;
  }
  // The middle of a box on the screen.
  QPoint Middle(const TRect& R) {
    const TPoint P = WA().ScreenPoint({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    return {P.X, P.Y};
  }
  // What the control shows: its paint, as the screen gets it.
  QImage Shown() { return Control().grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static QRgb Rgb(TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
  // Each page's box is seen exactly where the shown page has it.
  void ExpectPageShown(std::int32_t Page) {
    const QImage Screen = Shown();
    for (std::int32_t p = 0; p < 3; ++p) {
      SCOPED_TRACE("box of page " + std::to_string(p));
      const QRgb At = Screen.pixel(Middle(PageBoxes[p].Box));
      if (p == Page)
        EXPECT_EQ(At, Rgb(PageBoxes[p].Colour));
      else
        EXPECT_NE(At, Rgb(PageBoxes[p].Colour));
    }
    // What is shown is what a fresh paint of the model gives.
    const QImage Front = Control().FrontBuffer().convertToFormat(QImage::Format_RGB32);
    WA().Repaint();
    EXPECT_TRUE(Control().FrontBuffer().convertToFormat(QImage::Format_RGB32) == Front);
    EXPECT_TRUE(Shown() == Front);
  }
  // Full paints of the work area while Run runs and its events are handled.
  int PaintsDuring(const std::function<void()>& Run) {
    int Paints = 0;
    WA().OnPaint = [&Paints](TOrnivelCanvas&) { ++Paints; };
    Run();
    QCoreApplication::processEvents();
    WA().OnPaint = nullptr;
    return Paints;
  }
};

TEST_F(MainWindowView, OpenShowsTheStoredPageWithTheModelsSelectionAndMenus) {
  const std::string Path = ThreePages();
  Chosen.push_back(Path);
  Form->Open1->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(Status(), Path + " opened successfully");
  ASSERT_EQ(WA().Page, 0);
  EXPECT_TRUE(WA().Selection.empty());
  EXPECT_FALSE(Form->ObjectMenu->menuAction()->isEnabled());
  EXPECT_FALSE(Form->TB_Delete->isEnabled());
  ExpectPageShown(0);
  // A press where only the last page's box lies hits nothing.
  QTest::mouseClick(&Control(), Qt::LeftButton, {}, Middle(PageBoxes[2].Box));
  EXPECT_TRUE(WA().Selection.empty());
  EXPECT_EQ(WA().Pages[2].Objects[0]->X1, PageBoxes[2].Box.Left);
  ExpectPageShown(0);
  // A press on the box that is shown selects it, and the menus follow.
  QTest::mouseClick(&Control(), Qt::LeftButton, {}, Middle(PageBoxes[0].Box));
  EXPECT_EQ(WA().Selection, TPDFSelection{0});
  EXPECT_TRUE(Form->ObjectMenu->menuAction()->isEnabled());
}

TEST_F(MainWindowView, OpenFromTheCommandLineShowsTheStoredPage) {
  const std::string Path = ThreePages();
  Form.reset();
  Form = MakeForm({QString::fromStdString(Path)});
  Start();
  ASSERT_EQ(Form->FileName, Path);
  ExpectPageShown(0);
}

// The pictures the platform's loader has loaded.
int PictureLoads = 0;

// A PDF without its time of making.
std::string Timeless(std::string PDF) {
  const auto At = PDF.find("/CreationDate (");
  if (At != std::string::npos) PDF.erase(At, PDF.find(')', At) - At);
  return PDF;
}

// A document opened renders the pictures of the page it shows, not the
// others; its exports are those of the document with every picture loaded,
// a JPEG damaged after its header left out as it is then.
TEST_F(MainWindowView, OpeningRendersThePicturesOfThePageShownOnly) {
  const TRestore KeepLoader(PictureLoader);
  const TRestore KeepMaker(BitmapMaker);
  const TRestore KeepProber(PictureProber);
  InstallPlatformPictures();
  PictureLoader = [](const std::string& File) {
    ++PictureLoads;
    return LoadPlatformPicture(File);
  };
  std::vector<std::string> Files;
  for (int i = 0; i < 4; ++i) {
    QImage Image(16, 12, QImage::Format_RGB32);
    Image.fill(QColor(40 * i, 200 - 40 * i, 90));
    Files.push_back(Folder / ("p" + std::to_string(i) + ".jpg"));
    ASSERT_TRUE(Image.save(QString::fromStdString(Files.back()), "JPG"));
  }
  // The last one ends soon after its header.
  const std::string Whole = ReadFileToString(Files[3]);
  const auto Scan = Whole.find("\xFF\xDA");
  ASSERT_NE(Scan, std::string::npos);
  ASSERT_TRUE(WriteStringToFile(Files[3], Whole.substr(0, Scan + 20)));
  const std::string Path = Folder / "pictures.ovd";
  {
    TTestDocument Doc;
    Doc.WorkArea.SetPageCount(2);
    for (std::size_t i = 0; i < Files.size(); ++i) {
      Doc.WorkArea.SetPage(std::int32_t(i / 2));
      Doc.WorkArea.Add(TPDFImage::CreateImage(std::int32_t(30 * i), 20, Files[i]));
    }
    Doc.WorkArea.SetPage(0);
    ASSERT_EQ(SaveDocumentFile(Doc.Parts(), Path, nullptr).Result, TSaveResult::Saved);
  }
  std::string Expected;
  {
    TTestDocument Doc;
    LoadDocumentFile(Doc.Parts(), Path, nullptr);
    Expected = Timeless(Doc.WorkArea.GeneratePDF());
  }
  PictureLoads = 0;
  ASSERT_GT(Form->LoadDocument(Path), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(PictureLoads, 2);
  EXPECT_EQ(Timeless(WA().GeneratePDF()), Expected);
  EXPECT_EQ(PictureLoads, 4);
  auto Picture = [this](std::size_t i) -> TPDFImage& {
    return static_cast<TPDFImage&>(*WA().Pages[i / 2].Objects.at(i % 2));
  };
  EXPECT_TRUE(Picture(2).Loaded);
  EXPECT_FALSE(Picture(3).Loaded);
  EXPECT_EQ(Picture(3).X2 - Picture(3).X1, PlaceholderSize);
}

TEST_F(MainWindowView, LoadingPaintsOnceNotOncePerObject) {
  TTestDocument Doc;
  for (std::int32_t i = 0; i < 40; ++i) Doc.AddRectangle(0, 10 + 5 * i, 10 + 3 * i, 60 + 5 * i, 50 + 3 * i);
  const std::string Path = Folder / "forty.ovd";
  ASSERT_EQ(SaveDocumentFile(Doc.Parts(), Path, nullptr).Result, TSaveResult::Saved);
  EXPECT_EQ(PaintsDuring([&] { ASSERT_GT(Form->LoadDocument(Path), 0); }), 1);
  EXPECT_EQ(WA().Pages[0].Objects.size(), 40u);
  // The page list and the panel follow the new document the load starts
  // with and the page shown at the end, not each object placed.
  int PageChanges = 0;
  const TNotifyEvent Handler = WA().OnPageChanged;
  WA().OnPageChanged = [&](TOrnivelCanvas& Sender) {
    ++PageChanges;
    Handler(Sender);
  };
  ASSERT_GT(Form->LoadDocument(ThreePages()), 0);
  EXPECT_EQ(PageChanges, 2);
  WA().OnPageChanged = Handler;
  EXPECT_EQ(Form->PageList->count(), 3);
  EXPECT_EQ(Form->PageList->currentRow(), 0);
  EXPECT_EQ(PaintsDuring([&] { ASSERT_TRUE(Form->NewDocument()); }), 1);
}

TEST_F(MainWindowView, NewAndAFailedLoadShowTheEmptyPage) {
  const std::string Path = ThreePages();
  ASSERT_GT(Form->LoadDocument(Path), 0);
  WA().SetPage(2);
  WA().AddToSelection(0);
  WA().Repaint();
  ASSERT_EQ(Shown().pixel(Middle(PageBoxes[2].Box)), Rgb(PageBoxes[2].Colour));
  Form->New1->trigger();
  QCoreApplication::processEvents();
  ExpectPageShown(-1);

  // A file whose objects are damaged: "Load failed", an empty document, and
  // the screen shows that, not the previous document.
  ASSERT_GT(Form->LoadDocument(Path), 0);
  WA().SetPage(2);
  WA().Repaint();
  TTestDocument Damaged;
  Damaged.WorkArea.SetPageCount(3);
  Damaged.AddRectangle(2, 280, 160, 400, 300);
  std::string Image = Damaged.Image();
  Image[ObjectsStartOf(Damaged)] = char(0x7F);  // a type code nobody knows
  const std::string BadPath = Folder / "damaged.ovd";
  ASSERT_TRUE(WriteScrambledFile(BadPath, Image));
  Chosen.push_back(BadPath);
  Answers.push_back(TModalResult::mrOk);
  Form->Open1->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, "Not a valid file, or later version.");
  EXPECT_EQ(Status(), "Load failed");
  EXPECT_EQ(WA().PageCount(), 3);
  ExpectPageShown(-1);
}

TEST_F(MainWindowView, APageSwitchPaintsOnce) {
  ASSERT_GT(Form->LoadDocument(ThreePages()), 0);
  EXPECT_EQ(PaintsDuring([&] { Form->TB_Next->trigger(); }), 1);
  ExpectPageShown(1);
  EXPECT_EQ(PaintsDuring([&] { Form->PageList->setCurrentRow(2); }), 1);
  ExpectPageShown(2);
}

TEST_F(MainWindowView, ADragReleasePaintsOnceForAllTheObjectsMoved) {
  WA().SnapToGrid = false;
  for (std::int32_t i = 0; i < 6; ++i) WA().Add(std::make_unique<TPDFRectangle>(20 + 50 * i, 40, 60 + 50 * i, 90));
  for (std::int32_t i = 0; i < 6; ++i)
    if (!WA().IsSelected(i)) WA().AddToSelection(i);
  WA().RepaintSelection();
  const QPoint From = Middle({20, 40, 60, 90});
  QTest::mousePress(&Control(), Qt::LeftButton, {}, From);
  QTest::mouseMove(&Control(), From + QPoint(20, 15));
  QTest::mouseMove(&Control(), From + QPoint(40, 30));
  EXPECT_EQ(PaintsDuring([&] { QTest::mouseRelease(&Control(), Qt::LeftButton, {}, From + QPoint(40, 30)); }), 1);
  EXPECT_GT(WA().Pages[0].Objects[5]->X1, 270);
  EXPECT_TRUE(Form->Modified);
  const QImage Front = Control().FrontBuffer().copy();
  WA().Repaint();
  EXPECT_TRUE(Control().FrontBuffer() == Front);
}

TEST_F(MainWindowView, AClickOnABoxOffTheGridSelectsItAndMovesNothing) {
  WA().SnapToGrid = true;
  WA().GridSize = 8;
  // Placed off the grid by a file made with another grid, or none.
  TPDFObject& Box = WA().Add(std::make_unique<TPDFRectangle>(20, 40, 60, 90));
  Box.SetBounds({21, 43, 61, 93});
  WA().Selection.clear();
  Form->Modified = false;
  QTest::mouseClick(&Control(), Qt::LeftButton, {}, Middle({21, 43, 61, 93}));
  EXPECT_EQ(WA().Selection, TPDFSelection{0});
  EXPECT_EQ((TRect{Box.X1, Box.Y1, Box.X2, Box.Y2}), (TRect{21, 43, 61, 93}));
  EXPECT_FALSE(Form->Modified);
}

// The first start: no stored window place.
class FirstStart : public MainWindow {
 protected:
  TRegistryEnvironment Registry;
};

TEST_F(FirstStart, OpensLargeEnoughForEveryToolButtonAndTheWholePagePanel) {
  Start();
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->pos(), QPoint(0, 0));
  EXPECT_GT(Form->width(), 600);
  EXPECT_GT(Form->height(), 300);
  // No tool button waits behind the overflow arrow, unless the screen is
  // too narrow for them all; the window never outgrows the screen.
  const QSize Screen = Form->screen()->availableGeometry().size();
  EXPECT_LE(Form->frameGeometry().width(), std::max(Screen.width(), 600));
  EXPECT_LE(Form->frameGeometry().height(), std::max(Screen.height(), 300));
  if (Form->Toolbar->sizeHint().width() + 64 > Screen.width()) {
    // As wide as the screen lets it be.
    EXPECT_GE(Form->frameGeometry().width() + 64, Screen.width());
    return;
  }
  EXPECT_GE(Form->Toolbar->width(), Form->Toolbar->sizeHint().width());
  for (QAction* A : Form->Toolbar->actions()) {
    if (A->isSeparator()) continue;
    QWidget* Button = Form->Toolbar->widgetForAction(A);
    ASSERT_NE(Button, nullptr) << A->text().toStdString();
    EXPECT_TRUE(Button->isVisible()) << A->text().toStdString();
  }
}

TEST_F(FirstStart, AtTheMinimumSizeThePagePanelIsWholeAndTheTitleHoldsTwentyCharacters) {
  Start();
  Form->resize(Form->minimumSize());
  QCoreApplication::processEvents();
  ASSERT_EQ(Form->size(), QSize(600, 300));
  const QFontMetrics Metrics(Form->PageTitle->font());
  EXPECT_GE(Form->PageTitle->width(), Metrics.averageCharWidth() * 20);
  for (QAbstractButton* B : std::initializer_list<QAbstractButton*>{Form->IncludeOutline, Form->IsMaster,
                                                                     Form->UseMaster, Form->ExtendedPageProps}) {
    SCOPED_TRACE(B->text().toStdString());
    EXPECT_TRUE(B->isVisible());
    // The caption whole: the control gets the width it asks for, and lies
    // within the window.
    EXPECT_GE(B->width(), B->sizeHint().width());
    EXPECT_LE(B->mapTo(Form.get(), QPoint(B->width(), 0)).x(), Form->width());
  }
}

}  // namespace
}  // namespace ornivel::test
