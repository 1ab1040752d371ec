// The document properties, stencil properties and options dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "colour_dialog.h"
#include "colour_panel.h"
#include "colour_shape.h"
#include "document_props_dialog.h"
#include "gradient_preview.h"
#include "message_boxes.h"
#include "options_dialog.h"
#include "stencil_props_dialog.h"

namespace ornivel::test {
namespace {

// The designed start states of the three dialogs. Focus is only checked while a dialog is shown,
// because focusWidget needs a shown window.
TEST(SmallDialogs, DesignedStatesAndFocus) {
  TDocumentProperties D;
  EXPECT_EQ(D.windowTitle(), "Document Properties");
  EXPECT_EQ(D.BGCB->text(), "Background &Colour");
  EXPECT_EQ(D.BGC->BrushColour(), clBlack);
  EXPECT_TRUE(D.BG_Grad->isHidden());
  EXPECT_FALSE(D.BG_Grad->Editable);
  EXPECT_FALSE(D.BG_Grad->FullDrag);
  // These three options start checked, unlike the options dialog's boxes, which start unchecked.
  for (QCheckBox* B : {D.FullScreen, D.IncludeOutlines, D.Compress}) EXPECT_TRUE(B->isChecked());
  D.show();
  EXPECT_EQ(D.focusWidget(), D.BGCB);
  D.hide();

  TStencilProperties S;
  EXPECT_EQ(S.windowTitle(), "Stencil Properties");
  EXPECT_EQ(S.Package->text(), "Default stencils (Default.stn)");
  EXPECT_FALSE(S.Package->isEnabled());
  EXPECT_EQ(S.StencilName->text(), "");
  EXPECT_EQ(S.NoOfObjects->text(), "0");
  EXPECT_EQ(S.NoOfObjects->alignment() & Qt::AlignRight, Qt::AlignRight);
  // The list holds eight icons, from "Text" at index 0 to "Guideline" at index 7.
  ASSERT_EQ(S.Icons->count(), 8);
  EXPECT_EQ(S.Icons->item(0)->text(), "Text");
  EXPECT_EQ(S.Icons->item(7)->text(), "Guideline");
  S.show();
  EXPECT_EQ(S.focusWidget(), S.StencilName);
  S.hide();

  TOptions O;
  EXPECT_EQ(O.windowTitle(), "Options");
  for (QCheckBox* B : {O.ConfirmDelete, O.ShowPropsOnAdd, O.ShowDocProps, O.ShowTips, O.SnapToGrid})
    EXPECT_FALSE(B->isChecked()) << B->objectName().toStdString();
  EXPECT_TRUE(O.StartPDF->isChecked());
  EXPECT_FALSE(O.GridSize->isEnabled());
  O.show();
  EXPECT_EQ(O.focusWidget(), O.ConfirmDelete);
  O.hide();
}

TEST(SmallDialogs, SizeAndGridEditsAreFilteredToIntegers) {
  TDocumentProperties D;
  TOptions O;
  const struct {
    const char *Typed, *Kept;
  } Cases[] = {{"12a3", "123"}, {"70000", "65535"}, {"", "0"}, {"007", "007"}, {"-5", "5"}, {"1.5", "15"}};
  // Only digits are kept, and values are capped at 65535. An empty edit becomes "0", leading zeros
  // stay, and a sign or point is dropped, so "1.5" becomes "15". Each case is checked in all three
  // edits.
  for (const auto& C : Cases)
    for (QLineEdit* E : {D.SizeX, D.SizeY, O.GridSize}) {
      E->setText(C.Typed);
      EXPECT_EQ(E->text(), C.Kept) << C.Typed << " in " << E->objectName().toStdString();
    }
}

TEST(SmallDialogs, SnappingEnablesTheGridSize) {
  TOptions O;
  O.SnapToGrid->setChecked(true);
  EXPECT_TRUE(O.GridSize->isEnabled());
  O.SnapToGrid->setChecked(false);
  EXPECT_FALSE(O.GridSize->isEnabled());
}

TEST(SmallDialogs, StencilIconsAreChosenByIndex) {
  TStencilProperties S;
  S.SelectIcon(3);
  EXPECT_EQ(S.SelectedIcon(), 3);
  // Index 8 is one past the last of the eight icons, so no icon is selected and the result is -1.
  S.SelectIcon(8);
  EXPECT_EQ(S.SelectedIcon(), -1);
  QPixmap Red(16, 16);
  Red.fill(Qt::red);
  // Only two images are given, so items 0 and 1 get an icon and item 2 keeps a null one.
  S.SetImages({QIcon(Red), QIcon(Red)});
  EXPECT_FALSE(S.Icons->item(1)->icon().isNull());
  EXPECT_TRUE(S.Icons->item(2)->icon().isNull());
}

// The background button with the colour dialog answered by a script.
class BackgroundButton : public testing::Test {
 protected:
  // Reached by the code under test through the global GradProps pointer, which TearDown clears
  // again.
  TGradProps Colours;
  TDocumentProperties D;
  std::function<TModalResult(TGradProps&)> Answer;
  QPoint Offset;

  void SetUp() override {
    GradProps = &Colours;
    D.move(200, 150);
    SetDialogAnswerer([this](QDialog& Dialog) {
      // Records where the colour dialog was placed relative to the properties dialog's frame
      // corner, then hands it to the test's own answer.
      Offset = Dialog.pos() - D.frameGeometry().topLeft();
      return Answer(static_cast<TGradProps&>(Dialog));
    });
  }
  void TearDown() override {
    SetDialogAnswerer(nullptr);
    GradProps = nullptr;
  }
};

TEST_F(BackgroundButton, SolidBackgroundStartsFromTheBackgroundPreset) {
  D.BGC->SetBrushColour(RGB(0, 0, 128));
  Colours.ShowGrad->setEnabled(false);  // as another caller left it
  Answer = [](TGradProps& G) {
    EXPECT_TRUE(G.ShowSolid->isChecked());
    // Opening for a solid colour enables the gradient choice again, even though it was left
    // disabled.
    EXPECT_TRUE(G.ShowGrad->isEnabled());
    EXPECT_EQ(G.GetSolidColour(), RGB(0, 0, 128));
    EXPECT_DOUBLE_EQ(G.GradientPreview1->Gradient()->End.X, 1.0);  // "Top Left - Bottom Right"
    EXPECT_DOUBLE_EQ(G.GradientPreview1->Gradient()->End.Y, 1.0);
    // Choosing the sixteenth colour panel gives white, as the checks after the click show.
    G.ColPanelClick(*G.Colour16);
    return TModalResult::mrOk;
  };
  D.BGCBClick();
  // The colour dialog opens 30 pixels right of and below the frame's corner.
  EXPECT_EQ(Offset, QPoint(30, 30));
  EXPECT_EQ(D.BGC->BrushColour(), clWhite);
  EXPECT_FALSE(D.BGC->isHidden());
  EXPECT_TRUE(D.BG_Grad->isHidden());
  // A solid choice leaves no gradient on the preview.
  EXPECT_EQ(D.BG_Grad->Gradient(), nullptr);
}

TEST_F(BackgroundButton, ChosenGradientIsShownAndEditedAgainAsACopy) {
  Answer = [](TGradProps& G) {
    G.ShowGrad->setChecked(true);
    G.Hue1->setValue(170);
    return TModalResult::mrOk;
  };
  D.BGCBClick();
  EXPECT_TRUE(D.BGC->isHidden());
  EXPECT_FALSE(D.BG_Grad->isHidden());
  ASSERT_NE(D.BG_Grad->Gradient(), nullptr);
  // The preview holds its own gradient, not the dialog's object, so later edits on one do not
  // reach the other.
  EXPECT_NE(D.BG_Grad->Gradient(), Colours.GradientPreview1->Gradient());
  const TColor Blue = D.BG_Grad->Gradient()->Start.Colour;
  EXPECT_EQ(D.BG_Grad->ObjectWidth(), 22);

  D.BG_Grad->Gradient()->End.X = 0.75;
  Answer = [&](TGradProps& G) {
    EXPECT_TRUE(G.ShowGrad->isChecked());
    EXPECT_TRUE(G.IsGradient());
    EXPECT_NE(G.GradientPreview1->Gradient(), D.BG_Grad->Gradient());
    EXPECT_DOUBLE_EQ(G.GradientPreview1->Gradient()->End.X, 0.75);
    // The end X of 0.75 appears in the dialog's position control as 75.
    EXPECT_EQ(G.XPos2->value(), 75);
    G.ShowSolid->setChecked(true);  // but Cancel
    return TModalResult::mrCancel;
  };
  D.BGCBClick();
  EXPECT_FALSE(D.BG_Grad->isHidden());
  // Cancel discards the switch to solid, so the copied gradient and its start colour stay.
  EXPECT_EQ(D.BG_Grad->Gradient()->Start.Colour, Blue);
}

}  // namespace
}  // namespace ornivel::test
