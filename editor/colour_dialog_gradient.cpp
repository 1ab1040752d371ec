// The colour dialog's gradient page: the stops' colours, positions, radii
// and extension, the kind, the preset list and the live preview. Every edit
// recolours or reshapes the edited gradient; colour edits reach the preset
// copies too, so choosing a preset changes only the geometry and the kind.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <cmath>
#include <limits>

#include "colour.h"
#include "colour_dialog.h"
#include "colour_shape.h"
#include "errors.h"
#include "gradient_preview.h"
#include "gradient_raster.h"
#include "numeric_filter.h"
#include "owner_draw_combo.h"
#include "up_down.h"

namespace ornivel {

namespace {

// Trunc(V * 100 + 0.5), kept within what an integer holds.
std::int64_t Percent(double V) {
  // Adding 0.5 before truncating rounds halves upward for positive values: 0.456 gives 45.6 + 0.5
  // = 46.1, so 46. A NaN fails both comparisons below and comes out as -1e15.
  const double P = std::trunc(V * 100 + 0.5);
  if (!(P > -1e15)) return std::int64_t(-1e15);
  if (!(P < 1e15)) return std::int64_t(1e15);
  return std::int64_t(P);
}

// The percentage is clamped to the bar's own minimum and maximum, so a stop coordinate outside the
// bar's range lands on one of its ends.
int BarPosition(const QSlider* Bar, double Fraction) {
  return int(std::clamp<std::int64_t>(Percent(Fraction), Bar->minimum(), Bar->maximum()));
}

}  // namespace

// Runs after every change written into the edited gradient: it redraws the preview, calls
// SelectCustom, then repaints the preset list, whose icons show the preset gradients.
void TGradProps::EditedGradient() {
  GradientPreview1->update();
  SelectCustom();
  Presets->update();
}

void TGradProps::StopColourChange(int Stop) {
  // The labels and the swatch follow the bars even while Updating is off, so loading controls
  // refreshes them here without writing to any gradient.
  const TStopControls C = StopControls(Stop);
  C.LabHue->setNum(C.Hue->value());
  C.LabSat->setNum(C.Sat->value());
  C.LabLum->setNum(C.Lum->value());
  const TColor Colour =
      HsbToRgb(HSB(std::uint8_t(C.Hue->value()), std::uint8_t(C.Sat->value()), std::uint8_t(C.Lum->value())));
  C.Prev->SetBrushColour(Colour);
  if (!Updating) return;
  // The loop runs to GradientPresetCount inclusive and skips any index for which PresetGradient
  // gives null.
  for (int i = 0; i <= GradientPresetCount; ++i)
    if (TPDFGradient* G = PresetGradient(i)) StopOf(*G, Stop).Colour = Colour;
  EditedGradient();
}

void TGradProps::Col1Change() { StopColourChange(1); }
void TGradProps::Col2Change() { StopColourChange(2); }

void TGradProps::StopPositionChange(int Stop) {
  const TStopControls C = StopControls(Stop);
  C.LabX->setText(PositionText(C.X->value()));
  C.LabY->setText(PositionText(C.Y->value()));
  TPDFGradient* G = GradientPreview1->Gradient();
  if (!Updating || !G) return;
  // The bars hold percentages: a value of 25 becomes a coordinate of 0.25, the reverse of
  // BarPosition.
  StopOf(*G, Stop).X = C.X->value() / 100.0;
  StopOf(*G, Stop).Y = C.Y->value() / 100.0;
  EditedGradient();
}

void TGradProps::Pos1Change() { StopPositionChange(1); }
void TGradProps::Pos2Change() { StopPositionChange(2); }

void TGradProps::StopRadiusChange(int Stop) {
  QLineEdit* Rad = StopControls(Stop).Rad;
  // No more than the gradient's record holds, so that any typed radius can
  // be saved and loaded into the controls again.
  SanitizeNumericEdit(*Rad, true, false, false, MaxRadiusPercent);
  TPDFGradient* G = GradientPreview1->Gradient();
  if (!Updating || !G) return;
  // Prefixing "0" turns empty text into 0; "150" reads as 0150 and becomes a radius of 1.5.
  StopOf(*G, Stop).Radius = ("0" + Rad->text()).toInt() / 100.0;
  EditedGradient();
}

void TGradProps::Rad1Change() { StopRadiusChange(1); }
void TGradProps::Rad2Change() { StopRadiusChange(2); }

void TGradProps::StopExtendClick(int Stop) {
  TPDFGradient* G = GradientPreview1->Gradient();
  if (!Updating || !G) return;
  StopOf(*G, Stop).Extend = StopControls(Stop).Extend->isChecked();
  EditedGradient();
}

void TGradProps::Extend1Click() { StopExtendClick(1); }
void TGradProps::Extend2Click() { StopExtendClick(2); }

void TGradProps::StyleClick() {
  // Only index 1 is radial; any other index gives an axial gradient. The radius controls are
  // enabled or disabled before the Updating check, so that step runs even while controls are being
  // loaded.
  const bool Radial = StyleIndex() == 1;
  for (QWidget* W : std::initializer_list<QWidget*>{Rad1, UD_Rad1, Rad2, UD_Rad2}) W->setEnabled(Radial);
  TPDFGradient* G = GradientPreview1->Gradient();
  if (!Updating || !G) return;
  G->Kind = Radial ? gkRadial : gkAxial;
  EditedGradient();
}

void TGradProps::LoadGradientControls() {
  // Updating comes back on however the loading ends.
  struct TUpdatingAgain {
    bool& Flag;
    ~TUpdatingAgain() { Flag = true; }
  } Again{Updating};
  // With Updating off, handlers triggered by the setValue and setChecked calls below only refresh
  // labels and swatches, instead of writing half-loaded values back into the gradient.
  Updating = false;
  TPDFGradient* G = GradientPreview1->Gradient();
  // With no gradient, nothing is loaded, and the guard still turns Updating on.
  if (!G) return;
  if (G->Kind == gkAxial) StyleAxial->setChecked(true);
  if (G->Kind == gkRadial) StyleRadial->setChecked(true);
  for (int Stop = 1; Stop <= 2; ++Stop) {
    const TStopControls C = StopControls(Stop);
    const TGradientStop& S = StopOf(*G, Stop);
    const THsb V = RgbToHsb(S.Colour);
    C.Hue->setValue(HueOf(V));
    C.Sat->setValue(SaturationOf(V));
    C.Lum->setValue(BrightnessOf(V));
    C.X->setValue(BarPosition(C.X, S.X));
    C.Y->setValue(BarPosition(C.Y, S.Y));
    // A radius of 1.5 gives 150, which is shown both as text and as the up-down's position.
    const std::int64_t Radius = Percent(S.Radius);
    C.Rad->setText(QString::number(Radius));
    // The up-down's position is a 16-bit value.
    if (Radius < std::numeric_limits<std::int16_t>::min() || Radius > std::numeric_limits<std::int16_t>::max())
      throw ERangeError("Gradient radius out of range");
    C.UD->SetPosition(int(Radius));
    C.Extend->setChecked(S.Extend);
  }
  // The presets carry the loaded gradient's colours, as after a colour edit.
  for (auto& Copy : PresetCopies) {
    Copy->Start.Colour = G->Start.Colour;
    Copy->End.Colour = G->End.Colour;
  }
  Presets->update();
}

void TGradProps::GradientPreview1Change() { LoadGradientControls(); }

void TGradProps::PresetsClick() {
  const int Index = Presets->currentIndex();
  // Index 0 and -1 (no selection) are ignored, and so is an index that has no preset.
  const TPDFGradient* Chosen = Index >= 1 ? PresetGradient(Index) : nullptr;
  if (!Chosen) return;
  // The chosen preset goes through CloneGradient before the preview takes it; the controls are
  // then loaded from the preview's gradient.
  GradientPreview1->SetGradient(CloneGradient(*Chosen));
  LoadGradientControls();
  GradientPreview1->update();
}

void TGradProps::PresetsDrawItem(TCanvas& Canvas, int Index, const TRect& Rect) {
  // Each item has a 20-pixel icon at offset 3, an outline from offset 2 to 24, and its text from
  // offset 28.
  Canvas.FillRect(Rect);
  Canvas.TextOut(Rect.Left + 28, Rect.Top + 6, Presets->itemText(Index).toStdString());
  if (TPDFGradient* G = PresetGradient(Index)) {
    constexpr int Side = 20;
    // FitTo is applied to the preset gradient itself, with a 20 by 20 square, every time the item
    // is drawn.
    G->FitTo(TPDFObject(0, 0, Side, Side));
    const auto Bitmap = RenderGradientBitmap(
        Canvas, DefinedPicture(*G, TGradientPicture{G->Kind, G->X1, G->Y1, G->X2, G->Y2, Side, Side, G->Start.Radius,
                                                    G->End.Radius, G->Start.Colour, G->End.Colour, G->Start.Extend,
                                                    G->End.Extend}));
    Canvas.Draw(Rect.Left + 3, Rect.Top + 3, *Bitmap);
  }
  Canvas.Pen = TPen{clBlack, 1, TPenStyle::psSolid};
  // A clear brush leaves only the outline, drawn over the icon.
  Canvas.Brush.Style = TBrushStyle::bsClear;
  Canvas.Rectangle(Rect.Left + 2, Rect.Top + 2, Rect.Left + 24, Rect.Top + 24);
}

}  // namespace ornivel
