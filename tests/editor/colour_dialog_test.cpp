/*
 * Drives the TGradProps colour dialog through its own widgets and checks what it shows and what it
 * edits. One fixture dialog is built per test. Prepare sets it up as a caller would: solid page
 * shown, gradient checkbox enabled or not, an optional starting gradient cloned into the preview
 * and loaded into the controls, then the solid colour. The tests then move sliders, type into
 * fields, click swatches, pick presets and send synthetic mouse events. They read back the RGB and
 * HSB bars, the hex field, the labels and the gradient held by the preview.
 */
#include "colour_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <tuple>

#include "colour.h"
#include "colour_panel.h"
#include "colour_shape.h"
#include "errors.h"
#include "gradient_preview.h"
#include "message_boxes.h"
#include "owner_draw_combo.h"
#include "qt_canvas.h"
#include "up_down.h"

namespace ornivel::test {
namespace {

using T3 = std::tuple<int, int, int>;

// Sends the event synchronously. A release reports no buttons held, while a press or move reports
// the left button as held.
void Mouse(QWidget& W, QEvent::Type Type, int X, int Y) {
  const QPointF P(X, Y);
  QMouseEvent E(Type, P, W.mapToGlobal(P), Qt::LeftButton,
                Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &E);
}

class ColourDialog : public testing::Test {
 protected:
  TGradProps Dialog;

  // What a caller does before showing the dialog.
  void Prepare(TColor Solid, const TPDFGradient* Start, bool GradientAllowed = true) {
    Dialog.ShowSolid->setChecked(true);
    // A disabled ShowGrad keeps the dialog on the solid page; the ShowModal test shows that
    // clicking it then does nothing.
    Dialog.ShowGrad->setEnabled(GradientAllowed);
    if (Start) {
      Dialog.GradientPreview1->SetGradient(CloneGradient(*Start));
      Dialog.LoadGradientControls();
    }
    Dialog.SetSolidColour(Solid);
  }
  // Starts from one of the program's presets, with black as the solid colour.
  void PrepareWithPreset(int Index) { Prepare(clBlack, GradientPresets[Index].get()); }
  T3 Rgb() const { return {Dialog.RedS->value(), Dialog.GreenS->value(), Dialog.BlueS->value()}; }
  T3 Hsb() const { return {Dialog.HueS->value(), Dialog.SatS->value(), Dialog.LumS->value()}; }
  // The gradient the preview holds, which every gradient control writes into; tests compare its
  // address with the preset items and with GetGradient's copy.
  TPDFGradient& Edited() { return *Dialog.GradientPreview1->Gradient(); }
  // Only changes the combo index; the test of choosing the same preset again emits activated
  // itself to model a user's pick.
  void Choose(int Preset) { Dialog.Presets->setCurrentIndex(Preset); }
};

// Pins the designed defaults. The solid page is 376x186; checking ShowGrad grows the dialog to
// 376x357 and hides and disables the solid panel.
TEST_F(ColourDialog, StartsOnTheSolidPageWithTheDesignedControls) {
  EXPECT_EQ(Dialog.windowTitle(), "Colour Properties");
  EXPECT_FALSE(Dialog.IsGradient());
  EXPECT_EQ(Dialog.size(), QSize(376, 186));
  EXPECT_EQ(Dialog.Hex->text(), "FFFFFF");
  EXPECT_EQ(Dialog.Hex->maxLength(), 6);
  EXPECT_EQ(Dialog.Lab_X1->text(), "+0.00");
  EXPECT_EQ(Dialog.Rad1->text(), "60");
  EXPECT_EQ(Dialog.UD_Rad1->Position(), 60);
  EXPECT_TRUE(Dialog.Extend1->isChecked());
  EXPECT_EQ(Dialog.GradientPreview1->size(), QSize(198, 88));
  // ASSERT, so the item texts read below never index past seven items.
  ASSERT_EQ(Dialog.Presets->count(), 7);
  EXPECT_EQ(Dialog.Presets->itemText(0), "Custom Gradient");
  EXPECT_EQ(Dialog.Presets->itemText(5), "Radial: Top Left");
  EXPECT_EQ(Dialog.Presets->currentIndex(), 0);
  EXPECT_EQ(Dialog.Colour2->Colour(), 0x000080u);
  EXPECT_EQ(Dialog.Colour13->Colour(), 0xFF0000u);
  Dialog.ShowGrad->setChecked(true);
  EXPECT_TRUE(Dialog.IsGradient());
  EXPECT_EQ(Dialog.size(), QSize(376, 357));
  EXPECT_TRUE(Dialog.SolidPanel->isHidden());
  EXPECT_FALSE(Dialog.SolidPanel->isEnabledTo(&Dialog));
}

// The press lowers the swatch, and only the release raises it and applies white. White reads hue
// 0, saturation 0, brightness 255 in the HSB bars.
TEST_F(ColourDialog, WhiteSwatchShowsWhiteInEveryModel) {
  Prepare(RGB(10, 20, 30), nullptr);
  Mouse(*Dialog.Colour16, QEvent::MouseButtonPress, 5, 5);
  EXPECT_TRUE(Dialog.Colour16->Lowered());
  Mouse(*Dialog.Colour16, QEvent::MouseButtonRelease, 5, 5);
  EXPECT_FALSE(Dialog.Colour16->Lowered());
  EXPECT_EQ(Rgb(), T3(255, 255, 255));
  EXPECT_EQ(Hsb(), T3(0, 0, 255));
  EXPECT_EQ(Dialog.Hex->text(), "FFFFFF");
  EXPECT_EQ(Dialog.GetSolidColour(), clWhite);
  EXPECT_EQ(Dialog.Lab_RedS->text(), "255");
}

TEST_F(ColourDialog, HexEntryIsFilteredAndNotEchoed) {
  Prepare(clWhite, nullptr);
  const struct {
    const char *Typed, *Shown;
    T3 Bars;
  } Cases[] = {
      {"ff", "FF", {0, 0, 255}},
      {"00a0zz", "00A0", {0, 0, 160}},
      {"00A000", "00A000", {0, 0xA0, 0}},
      {"", "0", {0, 0, 0}},
      {"123456", "123456", {0x12, 0x34, 0x56}},
  };
  // Typed text is upper-cased, stripped of non-hex characters and read as a number filling RRGGBB
  // from the right. "00a0zz" keeps "00A0", value 0xA0, so only blue is 160; an empty field shows
  // "0" and means black. The field is not rewritten to six digits while typing.
  for (const auto& C : Cases) {
    Dialog.Hex->setText(C.Typed);
    EXPECT_EQ(Dialog.Hex->text(), C.Shown) << C.Typed;
    EXPECT_EQ(Rgb(), C.Bars) << C.Typed;
    const auto [r, g, b] = C.Bars;
    EXPECT_EQ(Dialog.GetSolidColour(), RGB(r, g, b)) << C.Typed;
  }
  // The next change of the bars writes the field again.
  Dialog.GreenS->setValue(1);
  // Red 0x12 and blue 0x56 are left from the last case, so green 1 gives "120156".
  EXPECT_EQ(Dialog.Hex->text(), "120156");
}

// Red maps to HSB 255, 255, 127. Moving hue to 85 recomputes RGB as 0, 254, 0, and the hex field
// and solid colour follow.
TEST_F(ColourDialog, TheModelsFollowEachOtherWithoutEcho) {
  Prepare(RGB(255, 0, 0), nullptr);
  EXPECT_EQ(Hsb(), T3(255, 255, 127));
  EXPECT_EQ(Dialog.Hex->text(), "FF0000");
  Dialog.HueS->setValue(85);
  EXPECT_EQ(Hsb(), T3(85, 255, 127));  // not moved back by the RGB bars
  EXPECT_EQ(Rgb(), T3(0, 254, 0));
  EXPECT_EQ(Dialog.Hex->text(), "00FE00");
  EXPECT_EQ(Dialog.GetSolidColour(), RGB(0, 254, 0));
  EXPECT_EQ(Dialog.Lab_HueS->text(), "85");
}

// Going from black to red leaves the blue bar at 0; HSB, the colour and the hex field must still
// follow. Setting red a second time moves no bar, and the hex field keeps FF0000.
TEST_F(ColourDialog, SetSolidColourWithTheSameBlueStillUpdatesEverything) {
  Prepare(RGB(0, 0, 0), nullptr);
  Dialog.SetSolidColour(RGB(255, 0, 0));
  EXPECT_EQ(Hsb(), T3(255, 255, 127));
  EXPECT_EQ(Dialog.GetSolidColour(), RGB(255, 0, 0));
  EXPECT_EQ(Dialog.Hex->text(), "FF0000");
  Dialog.SetSolidColour(RGB(255, 0, 0));  // no bar moves at all
  EXPECT_EQ(Dialog.Hex->text(), "FF0000");
}

// Editing the start hue while preset 2 is chosen switches the combo to Custom, item 0. It
// recolours the start of every item, and the program's GradientPresets keep red to yellow.
TEST_F(ColourDialog, ColourEditRecoloursEveryPresetAndChoosesCustom) {
  PrepareWithPreset(1);
  Choose(2);  // "Left - Right"
  Dialog.Hue1->setValue(85);
  // Built from the dialog's own saturation and brightness, so the expectation holds whatever
  // values those bars hold.
  const TColor Green = HsbToRgb(HSB(85, Dialog.Sat1->value(), Dialog.Lum1->value()));
  EXPECT_EQ(Dialog.Presets->currentIndex(), 0);
  // Inclusive bound: items run from 0, the custom gradient, up to GradientPresetCount.
  for (int i = 0; i <= GradientPresetCount; ++i) EXPECT_EQ(Dialog.PresetGradient(i)->Start.Colour, Green) << i;
  EXPECT_EQ(Dialog.ColPrev1->BrushColour(), Green);
  // The program's presets keep red and yellow.
  for (const auto& G : GradientPresets) {
    EXPECT_EQ(G->Start.Colour, RGB(255, 0, 0));
    EXPECT_EQ(G->End.Colour, RGB(255, 255, 0));
  }
  // A preset item is drawn in the new colour.
  const QImage Item = Dialog.Presets->DrawItem(2, 200, false);
  // Masked to the low 24 bits, so the fourth byte of PixelToColor's result is ignored. Pixel (2,2)
  // is black, and (3,3) already shows the new start colour.
  EXPECT_EQ(PixelToColor(Item.pixel(2, 2)) & 0xFFFFFF, clBlack);
  EXPECT_EQ(PixelToColor(Item.pixel(3, 3)) & 0xFFFFFF, Green);
}

TEST_F(ColourDialog, ChoosingRadialTopLeftLoadsItsGeometry) {
  PrepareWithPreset(0);
  // The radius controls are disabled for preset 0's kind and enabled once a radial gradient is
  // loaded.
  EXPECT_FALSE(Dialog.Rad1->isEnabledTo(Dialog.GradPanel));
  Choose(5);
  EXPECT_EQ(Edited().Kind, gkRadial);
  EXPECT_TRUE(Dialog.StyleRadial->isChecked());
  for (QWidget* W : std::initializer_list<QWidget*>{Dialog.Rad1, Dialog.UD_Rad1, Dialog.Rad2, Dialog.UD_Rad2})
    EXPECT_TRUE(W->isEnabledTo(Dialog.GradPanel));
  EXPECT_EQ(Dialog.Rad1->text(), "100");
  EXPECT_EQ(Dialog.Rad2->text(), "0");
  // Slider units are hundredths of the preview, so 60 shows as "+0.60" in Lab_X1.
  EXPECT_EQ(T3(Dialog.XPos1->value(), Dialog.YPos1->value(), Dialog.XPos2->value()), T3(60, 60, 10));
  EXPECT_EQ(Dialog.YPos2->value(), 10);
  EXPECT_EQ(Dialog.Lab_X1->text(), "+0.60");
  // The chosen item stays until the next edit; item 0 is the new gradient.
  EXPECT_EQ(Dialog.Presets->currentIndex(), 5);
  // Item 0 is the edited gradient itself, while item 5 stays a separate object that edits do not
  // touch.
  EXPECT_EQ(Dialog.PresetGradient(0), &Edited());
  EXPECT_NE(Dialog.PresetGradient(5), &Edited());
  // -30 hundredths gives Start.X -0.3 and the label "-0.30". Any such edit drops the combo back to
  // Custom.
  Dialog.XPos1->setValue(-30);
  EXPECT_DOUBLE_EQ(Edited().Start.X, -0.3);
  EXPECT_EQ(Dialog.Lab_X1->text(), "-0.30");
  EXPECT_EQ(Dialog.Presets->currentIndex(), 0);
}

TEST_F(ColourDialog, GradientControlsWriteTheEditedGradient) {
  PrepareWithPreset(0);
  Dialog.StyleRadial->setChecked(true);
  EXPECT_EQ(Edited().Kind, gkRadial);
  // A typed radius is read in percent: 45 gives End.Radius 0.45.
  Dialog.Rad2->setText("45");
  EXPECT_DOUBLE_EQ(Edited().End.Radius, 0.45);
  Dialog.Extend2->setChecked(false);
  EXPECT_FALSE(Edited().End.Extend);
  Dialog.YPos2->setValue(150);
  EXPECT_DOUBLE_EQ(Edited().End.Y, 1.5);
  EXPECT_EQ(Dialog.Lab_Y2->text(), "+1.50");
  // One step of the up-down control takes the radius from 45 to 50, and the gradient follows.
  Dialog.UD_Rad2->StepBy(1);
  EXPECT_EQ(Dialog.Rad2->text(), "50");
  EXPECT_DOUBLE_EQ(Edited().End.Radius, 0.5);
  // Axial gradients have no radii, so Rad2 is disabled again.
  Dialog.StyleAxial->setChecked(true);
  EXPECT_EQ(Edited().Kind, gkAxial);
  EXPECT_FALSE(Dialog.Rad2->isEnabledTo(Dialog.GradPanel));
  // GetGradient returns a separate object at a different address, carrying the edits made so far.
  auto Copy = Dialog.GetGradient();
  EXPECT_NE(Copy.get(), &Edited());
  EXPECT_DOUBLE_EQ(Copy->End.Y, 1.5);
}

// Up to magnitude 100 the label shows exact hundredths with a sign, and zero has no sign. Beyond
// 100 the value is shown to the tenth: 123 gives "+1.20" and 155 gives "+1.60".
TEST_F(ColourDialog, PositionLabels) {
  const struct {
    int Position;
    const char* Text;
  } Cases[] = {{0, "0.00"},    {5, "+0.05"},   {60, "+0.60"},  {-33, "-0.33"}, {100, "+1.00"},
               {123, "+1.20"}, {155, "+1.60"}, {200, "+2.00"}, {-100, "-1.00"}};
  for (const auto& C : Cases)
    EXPECT_EQ(PositionText(C.Position), QString(C.Text).replace('.', QLocale().decimalPoint())) << C.Position;
}

TEST_F(ColourDialog, DraggedEndPointKeepsItsFractionWhileTheBarStopsAtItsEnd) {
  PrepareWithPreset(1);  // "Left - Right": end point at pixel (198, 44)
  Dialog.ShowGrad->setChecked(true);
  TGradientPreview& P = *Dialog.GradientPreview1;
  // The press lands exactly on the end point, so the moves that follow drag it.
  Mouse(P, QEvent::MouseButtonPress, 198, 44);
  Mouse(P, QEvent::MouseMove, 500, 44);
  // A move to pixel 500 is beyond the slider's range, so the bar stops at its maximum of 200.
  EXPECT_EQ(Dialog.XPos2->value(), 200);  // followed during the drag
  Mouse(P, QEvent::MouseButtonRelease, 693, 44);
  // Pixel 693 across a preview 198 pixels wide is 3.5 widths. The gradient keeps 3.5, while the
  // slider, capped at 200, cannot show 350.
  EXPECT_DOUBLE_EQ(Edited().End.X, 3.5);
  EXPECT_EQ(Dialog.XPos2->value(), 200);
  EXPECT_EQ(Dialog.Lab_X2->text(), PositionText(200));
}

TEST_F(ColourDialog, CallerWithoutGradientGetsTheSolidColourOnly) {
  Prepare(RGB(1, 2, 3), GradientPresets[4].get(), false);
  // The callback stands in for the user of the modal dialog, and its answer is what ShowModal is
  // expected to return.
  SetDialogAnswerer([](QDialog& D) {
    auto& G = static_cast<TGradProps&>(D);
    G.ShowGrad->click();  // disabled: nothing happens
    G.OK->click();
    return D.result() == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
  });
  EXPECT_EQ(ShowModal(Dialog), TModalResult::mrOk);
  // Reset, so the callback, which casts every dialog to TGradProps, is not applied to later
  // dialogs.
  SetDialogAnswerer(nullptr);
  EXPECT_FALSE(Dialog.ShowGrad->isEnabledTo(&Dialog));
  // The preset loaded in Prepare does not turn the dialog into a gradient dialog when gradients
  // are not allowed.
  EXPECT_FALSE(Dialog.IsGradient());
  EXPECT_EQ(Dialog.GetSolidColour(), RGB(1, 2, 3));
}

TEST_F(ColourDialog, TypedRadiusIsLimitedToWhatTheGradientCanSave) {
  PrepareWithPreset(4);
  Dialog.Rad1->setText("65535");
  // A typed 65535 is cut to MaxRadiusPercent, and the gradient stores that value divided by 100.
  // The result can be saved and loaded back into the controls.
  EXPECT_EQ(Dialog.Rad1->text(), QString::number(MaxRadiusPercent));
  EXPECT_DOUBLE_EQ(Edited().Start.Radius, MaxRadiusPercent / 100.0);
  EXPECT_NO_THROW(Edited().SaveToString());
  EXPECT_NO_THROW(Dialog.LoadGradientControls());
}

TEST_F(ColourDialog, LoadingARadiusBeyondSixteenBitsFailsButLeavesTheDialogWorking) {
  TPDFGradient Huge(0, 0, 0, 0);
  // Radius 400 is 40000 percent, which LoadGradientControls rejects with ERangeError.
  Huge.Start.Radius = 400;  // 40000 %
  Dialog.GradientPreview1->SetGradient(CloneGradient(Huge));
  EXPECT_THROW(Dialog.LoadGradientControls(), ERangeError);
  // After the failed load the colour controls still write into the preview's gradient.
  Dialog.Hue2->setValue(170);
  EXPECT_EQ(Edited().End.Colour, HsbToRgb(HSB(170, Dialog.Sat2->value(), Dialog.Lum2->value())));
}

TEST_F(ColourDialog, PresetsTakeTheColoursOfALoadedGradient) {
  TPDFGradient Blue(0, 0, 0, 0);
  Blue.Start.Colour = RGB(0, 0, 255);
  Blue.End.Colour = RGB(0, 128, 0);
  Prepare(clBlack, &Blue);
  // Choosing preset 3 takes only its geometry; the colours stay those of the loaded gradient.
  Choose(3);
  EXPECT_EQ(Edited().Start.Colour, RGB(0, 0, 255));
  EXPECT_EQ(Edited().End.Colour, RGB(0, 128, 0));
  EXPECT_DOUBLE_EQ(Edited().End.X, 1.0);  // the geometry of "Top Left - Bottom Right"
}

TEST_F(ColourDialog, ChoosingTheChosenPresetAgainLoadsItAgain) {
  PrepareWithPreset(0);
  Choose(2);  // a user's choice: the index changes, then the item is activated
  emit Dialog.Presets->activated(2);
  Edited().End.X = 0.25;  // as a drag leaves it, with the item still chosen
  // activated fires again for the same index, with no change of index, and the preset's End.X of
  // 1.0 replaces 0.25.
  emit Dialog.Presets->activated(2);
  EXPECT_DOUBLE_EQ(Edited().End.X, 1.0);
}

}  // namespace
}  // namespace ornivel::test
