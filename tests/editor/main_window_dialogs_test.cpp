// The main window's dialogs: their making, the options command and the
// document properties command.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <functional>

#include "colour_dialog.h"
#include "colour_panel.h"
#include "colour_shape.h"
#include "constants.h"
#include "document_props_dialog.h"
#include "gradient_preview.h"
#include "main_window_fixture.h"
#include "object_props_dialog.h"
#include "options_dialog.h"

namespace ornivel::test {
namespace {

// The main window with its dialogs answered by scripts, one per dialog
// class; the offsets at which they were shown are kept.
class MainWindowDialogs : public MainWindow {
 protected:
  // Scripts answering each dialog kind; an empty one cancels the dialog.
  std::function<TModalResult(TOptions&)> OnOptions;
  std::function<TModalResult(TDocumentProperties&)> OnDocument;
  std::function<TModalResult(TGradProps&)> OnColour;
  // Horizontal offset of each shown dialog from the frame it is placed against, in order of
  // showing.
  std::vector<int> Offsets;
  // Tests change the global EnvironmentInfo; TearDown puts this copy back so later tests start
  // from the same settings.
  TEnvironmentInfo SavedEnvironment = EnvironmentInfo;

  void SetUp() override {
    MainWindow::SetUp();
    Start();
    SetDialogAnswerer([this](QDialog& D) {
      const QWidget* Owner = D.parentWidget();
      // The colour dialog is measured against the document properties dialog that opens it, giving
      // the 30 in the expected offsets, while the others are measured against their owner and give
      // 100.
      if (auto* G = dynamic_cast<TGradProps*>(&D)) {
        Offsets.push_back(D.x() - Form->DocumentProperties->frameGeometry().x());
        return OnColour ? OnColour(*G) : TModalResult::mrCancel;
      }
      Offsets.push_back(D.x() - Owner->frameGeometry().x());
      if (auto* O = dynamic_cast<TOptions*>(&D)) return OnOptions ? OnOptions(*O) : TModalResult::mrCancel;
      if (auto* P = dynamic_cast<TDocumentProperties*>(&D)) return OnDocument ? OnDocument(*P) : TModalResult::mrCancel;
      // Any other dialog fails the test and is cancelled.
      ADD_FAILURE() << "unexpected dialog " << D.objectName().toStdString();
      return TModalResult::mrCancel;
    });
  }
  void TearDown() override {
    SetDialogAnswerer(nullptr);
    EnvironmentInfo = SavedEnvironment;
    MainWindow::TearDown();
  }
  TOrnivelCanvas& WA() { return Form->WorkArea(); }
};

TEST_F(MainWindowDialogs, TheDialogsAreMadeOnceInTheirOrder) {
  QStringList Names;
  // Only direct children, in creation order, so the list checks both the owner and the order of
  // making.
  for (QDialog* D : Form->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) Names << D->objectName();
  EXPECT_EQ(Names, QStringList({"Form2", "DocumentProperties", "StencilProperties", "PageProps", "Form6", "SO", "Options",
                                "GradProps", "Log"}));
  EXPECT_EQ(GradProps->parent(), Form.get());
  // Destroying the window resets the global dialog pointers, as the two checks show.
  Form.reset();
  EXPECT_EQ(GradProps, nullptr);
  EXPECT_EQ(Form2, nullptr);
}

TEST_F(MainWindowDialogs, OptionsAreFilledAndTakenBackOnOk) {
  ASSERT_TRUE(Form->Options1->isEnabled());
  EXPECT_EQ(Form->Options1->text(), "&Options ...");
  EXPECT_EQ(Form->Options1->statusTip(), "Options|Change options and preferences");
  EnvironmentInfo.StartPDF = false;
  EnvironmentInfo.ConfirmDelete = true;
  EnvironmentInfo.ShowPropsOnAdd = false;
  EnvironmentInfo.ShowDocProps = true;
  EnvironmentInfo.ShowTips = false;
  WA().SnapToGrid = false;
  WA().GridSize = 8;
  OnOptions = [](TOptions& O) {
    EXPECT_FALSE(O.StartPDF->isChecked());
    EXPECT_TRUE(O.ConfirmDelete->isChecked());
    EXPECT_TRUE(O.ShowDocProps->isChecked());
    EXPECT_FALSE(O.SnapToGrid->isChecked());
    // The grid size field is enabled only while snapping is checked.
    EXPECT_FALSE(O.GridSize->isEnabled());
    EXPECT_EQ(O.GridSize->text(), "8");
    O.StartPDF->setChecked(true);
    O.ShowTips->setChecked(true);
    O.ConfirmDelete->setChecked(false);
    O.SnapToGrid->setChecked(true);
    EXPECT_TRUE(O.GridSize->isEnabled());
    // The trailing x is dropped: the grid size is read as 12.
    O.GridSize->setText("12x");
    return TModalResult::mrOk;
  };
  Form->Options1->trigger();
  // The options dialog is shown 100 pixels right of its owner's frame.
  EXPECT_EQ(Offsets, std::vector<int>{100});
  EXPECT_TRUE(EnvironmentInfo.StartPDF);
  EXPECT_TRUE(EnvironmentInfo.ShowTips);
  EXPECT_FALSE(EnvironmentInfo.ConfirmDelete);
  EXPECT_TRUE(EnvironmentInfo.ShowDocProps);
  EXPECT_TRUE(WA().SnapToGrid);
  EXPECT_EQ(WA().GridSize, 12);

  // Cancel takes nothing back; an emptied grid size is 0, which does not snap.
  OnOptions = [](TOptions& O) {
    O.StartPDF->setChecked(false);
    return TModalResult::mrCancel;
  };
  Form->Options1->trigger();
  EXPECT_TRUE(EnvironmentInfo.StartPDF);
  OnOptions = [](TOptions& O) {
    O.GridSize->clear();
    return TModalResult::mrOk;
  };
  Form->Options1->trigger();
  // An emptied field gives 0, and SnapValue then returns its input unchanged.
  EXPECT_EQ(WA().GridSize, 0);
  EXPECT_EQ(WA().SnapValue(13), 13);
  // Changing options does not mark the document modified.
  EXPECT_FALSE(Form->Modified);
}

TEST_F(MainWindowDialogs, DocumentPropertiesTakeTextSizeSwitchesAndAGradientBackground) {
  ASSERT_TRUE(Form->DocumentProperties1->isEnabled());
  DocumentInfo.Title = "Old";
  DocumentInfo.Author = "Me";
  DocumentInfo.Background = RGB(0, 0, 128);
  OnDocument = [this](TDocumentProperties& D) {
    EXPECT_EQ(D.Title->text(), "Old");
    EXPECT_EQ(D.Author->text(), "Me");
    EXPECT_EQ(D.BGC->BrushColour(), RGB(0, 0, 128));
    EXPECT_TRUE(D.BG_Grad->isHidden());
    // 432 by 324 is the page size the document starts with.
    EXPECT_EQ(D.SizeX->text(), "432");
    EXPECT_EQ(D.SizeY->text(), "324");
    EXPECT_TRUE(D.FullScreen->isChecked());
    D.Title->setText(QString::fromUtf8("Café Ω"));
    // An empty width leaves the page width as it was, as the 432 check below shows.
    D.SizeX->clear();
    D.SizeY->setText("500");
    D.Compress->setChecked(!WA().Compressed);
    // This button opens the colour dialog, answered by OnColour.
    D.BGCB->click();
    return TModalResult::mrOk;
  };
  OnColour = [](TGradProps& G) {
    EXPECT_TRUE(G.ShowGrad->isEnabled());
    G.ShowGrad->setChecked(true);
    return TModalResult::mrOk;
  };
  const bool Compressed = WA().Compressed;
  Form->DocumentProperties1->trigger();
  EXPECT_EQ(Offsets, (std::vector<int>{100, 30}));
  // Document text is code page 1252: é becomes 0xE9, and Ω, which the code page lacks, becomes a
  // question mark.
  EXPECT_EQ(DocumentInfo.Title, "Caf\xE9 ?");
  EXPECT_EQ(WA().PageWidth, 432);
  EXPECT_EQ(WA().PageHeight, 500);
  EXPECT_EQ(WA().Compressed, !Compressed);
  ASSERT_TRUE(DocumentInfo.UseGradient);
  ASSERT_NE(DocumentInfo.BackgroundGradient, nullptr);
  EXPECT_DOUBLE_EQ(DocumentInfo.BackgroundGradient->End.X, 1.0);  // "Top Left - Bottom Right"
  // The document keeps its own gradient, not the one the dialog's preview holds.
  EXPECT_NE(DocumentInfo.BackgroundGradient, Form->DocumentProperties->BG_Grad->Gradient());
  EXPECT_TRUE(Form->Modified);

  // Shown again with the gradient; back to a white page.
  Offsets.clear();
  OnDocument = [](TDocumentProperties& D) {
    EXPECT_TRUE(D.BGC->isHidden());
    EXPECT_FALSE(D.BG_Grad->isHidden());
    D.BGCB->click();
    return TModalResult::mrOk;
  };
  OnColour = [](TGradProps& G) {
    EXPECT_TRUE(G.ShowGrad->isChecked());
    G.ShowSolid->setChecked(true);
    // Clicking the Colour16 panel with solid chosen drops the gradient and gives a white
    // background, as the checks below show.
    G.ColPanelClick(*G.Colour16);
    return TModalResult::mrOk;
  };
  Form->DocumentProperties1->trigger();
  EXPECT_FALSE(DocumentInfo.UseGradient);
  EXPECT_EQ(DocumentInfo.BackgroundGradient, nullptr);
  EXPECT_EQ(DocumentInfo.Background, clWhite);
}

TEST_F(MainWindowDialogs, CancelledDocumentPropertiesChangeNothing) {
  DocumentInfo.Title = "Kept";
  OnDocument = [](TDocumentProperties& D) {
    D.Title->setText("Changed");
    D.SizeX->setText("100");
    return TModalResult::mrCancel;
  };
  Form->DocumentProperties2->trigger();  // the page pop-up's default entry
  // Offset 100 from the owner, as for the options dialog.
  EXPECT_EQ(Offsets, std::vector<int>{100});
  EXPECT_EQ(DocumentInfo.Title, "Kept");
  EXPECT_EQ(WA().PageWidth, 432);
  // A cancelled dialog leaves the document unmodified.
  EXPECT_FALSE(Form->Modified);
}

TEST_F(MainWindowDialogs, NewShowsDocumentPropertiesWhenAsked) {
  int Shown = 0;
  OnDocument = [&](TDocumentProperties& D) {
    ++Shown;
    EXPECT_EQ(D.Title->text(), "New Document");
    return TModalResult::mrCancel;
  };
  // ShowDocProps decides whether New opens the dialog.
  EnvironmentInfo.ShowDocProps = false;
  Form->New1->trigger();
  EXPECT_EQ(Shown, 0);
  EnvironmentInfo.ShowDocProps = true;
  Form->New1->trigger();
  EXPECT_EQ(Shown, 1);
}

}  // namespace
}  // namespace ornivel::test
