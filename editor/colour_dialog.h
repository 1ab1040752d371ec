// The "Colour Properties" dialog: one solid colour, chosen in a hue,
// saturation and brightness model and a red, green and blue model kept in
// step, a hexadecimal field or sixteen fixed swatches; or, where the caller
// allows it, a two-stop gradient edited on its own page with a live,
// draggable preview and six preset gradients that carry the current colours.
//
// The caller checks ShowSolid (or ShowGrad to start from a gradient),
// enables ShowGrad only when a gradient is allowed, gives GradientPreview1
// a copy of the starting gradient and calls LoadGradientControls, calls
// SetSolidColour, shows the dialog and, on OK, reads GetSolidColour,
// IsGradient and GetGradient. The dialog keeps its state between uses.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "gradient.h"
#include "gradient_presets.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace ornivel {

class TColourPanel;
class TColourShape;
class TGradientPreview;
class TOwnerDrawCombo;
class TUpDown;
class TCanvas;
struct TRect;

class TGradProps : public QDialog {
  Q_OBJECT

 public:
  // FormCreate: the preset list from GradientPresets (which must exist),
  // the solid page shown.
  explicit TGradProps(QWidget* Parent = nullptr);
  // FormDestroy: the edited gradient and the preset copies are freed.
  ~TGradProps() override;
  TGradProps(const TGradProps&) = delete;
  TGradProps& operator=(const TGradProps&) = delete;

  // Shows Colour on the solid page: both models, the preview and the hex field.
  void SetSolidColour(TColor Colour);
  // The colour of SolidPreview.
  TColor GetSolidColour() const;
  // The gradient page is the one shown.
  bool IsGradient() const;
  // A new copy of the edited gradient (null when there is none).
  std::unique_ptr<TPDFGradient> GetGradient() const;
  // Sets every control of the gradient page from the edited gradient.
  void LoadGradientControls();

  // Handlers.
  void ShowSolidClick();
  void ShowGradClick();
  void HSBChange();
  void RGBChange();
  void HexChange();
  void ColPanelClick(TColourPanel& Sender);
  void ColPanelMD(TColourPanel& Sender);
  void ColPanelMU(TColourPanel& Sender);
  void Col1Change();
  void Col2Change();
  void Pos1Change();
  void Pos2Change();
  void Rad1Change();
  void Rad2Change();
  void Extend1Click();
  void Extend2Click();
  void StyleClick();
  void PresetsClick();
  void PresetsDrawItem(TCanvas& Canvas, int Index, const TRect& Rect);
  void GradientPreview1Change();

  // The gradient attached to a preset item: item 0 ("Custom Gradient") is
  // the edited gradient, the others the dialog's own copies.
  TPDFGradient* PresetGradient(int Index) const;
  // The Style item chosen: 0 axial, 1 radial, -1 none.
  int StyleIndex() const;

  // Options.
  QWidget* OptionsPanel = nullptr;
  QRadioButton* ShowSolid = nullptr;
  QRadioButton* ShowGrad = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* Cancel = nullptr;

  // The solid page.
  QWidget* SolidPanel = nullptr;
  QSlider *HueS = nullptr, *SatS = nullptr, *LumS = nullptr;
  QLabel *Lab_HueS = nullptr, *Lab_SatS = nullptr, *Lab_LumS = nullptr;
  QSlider *RedS = nullptr, *GreenS = nullptr, *BlueS = nullptr;
  QLabel *Lab_RedS = nullptr, *Lab_GreenS = nullptr, *Lab_BlueS = nullptr;
  TColourShape* SolidPreview = nullptr;
  QLineEdit* Hex = nullptr;
  TColourPanel *Colour1 = nullptr, *Colour2 = nullptr, *Colour3 = nullptr, *Colour4 = nullptr;
  TColourPanel *Colour5 = nullptr, *Colour6 = nullptr, *Colour7 = nullptr, *Colour8 = nullptr;
  TColourPanel *Colour9 = nullptr, *Colour10 = nullptr, *Colour11 = nullptr, *Colour12 = nullptr;
  TColourPanel *Colour13 = nullptr, *Colour14 = nullptr, *Colour15 = nullptr, *Colour16 = nullptr;

  // The gradient page; suffix 1 is the start stop, 2 the end stop.
  QWidget* GradPanel = nullptr;
  QTabWidget* EndSelect = nullptr;
  QWidget *TabSheet_End0 = nullptr, *TabSheet_End1 = nullptr;
  QSlider *Hue1 = nullptr, *Sat1 = nullptr, *Lum1 = nullptr;
  QSlider *Hue2 = nullptr, *Sat2 = nullptr, *Lum2 = nullptr;
  QLabel *Lab_Hue1 = nullptr, *Lab_Sat1 = nullptr, *Lab_Lum1 = nullptr;
  QLabel *Lab_Hue2 = nullptr, *Lab_Sat2 = nullptr, *Lab_Lum2 = nullptr;
  TColourShape *ColPrev1 = nullptr, *ColPrev2 = nullptr;
  QCheckBox *Extend1 = nullptr, *Extend2 = nullptr;
  QSlider *XPos1 = nullptr, *YPos1 = nullptr, *XPos2 = nullptr, *YPos2 = nullptr;
  QLabel *Lab_X1 = nullptr, *Lab_Y1 = nullptr, *Lab_X2 = nullptr, *Lab_Y2 = nullptr;
  QLineEdit *Rad1 = nullptr, *Rad2 = nullptr;
  TUpDown *UD_Rad1 = nullptr, *UD_Rad2 = nullptr;
  QGroupBox* Style = nullptr;  // "Gradient Type": "&Axial", "Radia&l"
  QRadioButton *StyleAxial = nullptr, *StyleRadial = nullptr;
  TOwnerDrawCombo* Presets = nullptr;
  TGradientPreview* GradientPreview1 = nullptr;

 protected:
  // FormShow: "Custom Gradient" chosen.
  void showEvent(QShowEvent* Event) override;

 private:
  // The controls of one stop's tab.
  struct TStopControls {
    QSlider *Hue, *Sat, *Lum;
    QLabel *LabHue, *LabSat, *LabLum;
    TColourShape* Prev;
    QCheckBox* Extend;
    QSlider *X, *Y;
    QLabel *LabX, *LabY;
    QLineEdit* Rad;
    TUpDown* UD;
  };
  TStopControls StopControls(int Stop) const;
  static TGradientStop& StopOf(TPDFGradient& G, int Stop) { return Stop == 1 ? G.Start : G.End; }

  void BuildOptions();
  void BuildSolidPage();
  void BuildGradientPage();
  QWidget* BuildStopPage(int Stop);
  // The hex field from the RGB bars, unless a hex entry is being echoed.
  void UpdateHex();
  // The RGB bars take Colour's bytes quietly, then the RGB change runs.
  void TakeRgb(TColor Colour);
  // A stop's colour bars changed: its swatch, and while Updating every
  // preset item's colour at that end.
  void StopColourChange(int Stop);
  void StopPositionChange(int Stop);
  void StopRadiusChange(int Stop);
  void StopExtendClick(int Stop);
  // After an edit of the gradient: repaint the preview, choose "Custom
  // Gradient", repaint the list.
  void EditedGradient();
  void SelectCustom();

  bool Updating = false;
  bool HexEcho = false;
  // The last choice in the list came through a change of its index, so the
  // activation that follows it is the same choice.
  bool PresetJustChosen = false;
  std::array<std::unique_ptr<TPDFGradient>, GradientPresetCount> PresetCopies;
};

// The colour dialog of the running program; made with the main window.
extern TGradProps* GradProps;

// A position bar's label: position / 100 with two decimals and at most two
// significant digits, "+" in front above 0.
QString PositionText(int Position);

// The largest radius in per cent that a gradient's record holds.
constexpr int MaxRadiusPercent = 25599;

}  // namespace ornivel
