// The colour dialog's controls, its two pages and what its callers read.
#include "colour_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "colour_panel.h"
#include "colour_shape.h"
#include "gradient_preview.h"
#include "owner_draw_combo.h"
#include "up_down.h"

namespace ornivel {

TGradProps* GradProps = nullptr;

namespace {

// The dialog's fixed client sizes: the options strip on top, with either the solid page (57 + 129
// = 186 high) or the gradient page (57 + 300 = 357 high) under it.
constexpr int ClientWidth = 376;
constexpr int OptionsHeight = 57;
constexpr int SolidHeight = 129;
constexpr int GradientHeight = 300;

// The swatches in screen order from the left.
constexpr TColor SwatchColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                      0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                      0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Returns the control it was given, so that creation, naming and assignment fit in one expression.
template <typename T>
T* Named(T* Control, const QString& Name) {
  Control->setObjectName(Name);
  return Control;
}

QSlider* Bar(QWidget* Parent, const QString& Name, int Min, int Max, const QRect& Place) {
  auto* S = Named(new QSlider(Qt::Horizontal, Parent), Name);
  S->setRange(Min, Max);
  S->setGeometry(Place);
  return S;
}

QLabel* Label(QWidget* Parent, const QString& Text, const QRect& Place, const QString& Name = {}) {
  auto* L = new QLabel(Text, Parent);
  if (!Name.isEmpty()) L->setObjectName(Name);
  L->setGeometry(Place);
  return L;
}

}  // namespace

// Hundredths of the object's size. 45 gives "+0.45"; from 100 on, the last digit is rounded away,
// so 157 gives "+1.60" and -100 gives "-1.00". Zero has no sign, and the decimal point follows the
// locale.
QString PositionText(int Position) {
  int A = Position < 0 ? -Position : Position;
  // Two significant digits: from 1.00 on the hundredths go.
  if (A >= 100) A = (A + 5) / 10 * 10;
  const QString Sign = Position > 0 ? "+" : Position < 0 ? "-" : "";
  return Sign + QString::number(A / 100) + QLocale().decimalPoint() + QString("%1").arg(A % 100, 2, 10, QChar('0'));
}

TGradProps::TGradProps(QWidget* Parent) : QDialog(Parent) {
  setObjectName("GradProps");
  setWindowTitle("Colour Properties");
  BuildOptions();
  BuildSolidPage();
  BuildGradientPage();

  // The preset list: the edited gradient first, then a copy of each preset.
  Presets->clear();
  Presets->addItem("Custom Gradient");
  for (int i = 0; i < GradientPresetCount; ++i) {
    PresetCopies[i] = CloneGradient(*GradientPresets[i]);
    Presets->addItem(GradientPresetNames[i]);
  }
  // The list starts on "Custom Gradient", and ShowSolidClick gives the dialog its solid-page size,
  // since the panels alone set no size.
  SelectCustom();
  ShowSolidClick();
}

// The preview's gradient is cleared before the preset copies are released.
TGradProps::~TGradProps() {
  GradientPreview1->SetGradient(nullptr);
  for (auto& G : PresetCopies) G.reset();
}

void TGradProps::BuildOptions() {
  OptionsPanel = Named(new QWidget(this), "OptionsPanel");
  OptionsPanel->setGeometry(0, 0, ClientWidth, OptionsHeight);
  ShowSolid = Named(new QRadioButton("Use &solid colour", OptionsPanel), "ShowSolid");
  ShowSolid->setGeometry(8, 8, 200, 20);
  ShowSolid->setChecked(true);
  ShowGrad = Named(new QRadioButton("Use &gradient fill", OptionsPanel), "ShowGrad");
  ShowGrad->setGeometry(8, 30, 200, 20);
  OK = Named(new QPushButton("OK", OptionsPanel), "OK");
  OK->setGeometry(288, 4, 80, 24);
  OK->setDefault(true);
  Cancel = Named(new QPushButton("Cancel", OptionsPanel), "Cancel");
  Cancel->setGeometry(288, 30, 80, 24);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ShowSolid, &QRadioButton::toggled, this, [this](bool On) {
    if (On) ShowSolidClick();
  });
  connect(ShowGrad, &QRadioButton::toggled, this, [this](bool On) {
    if (On) ShowGradClick();
  });
}

void TGradProps::BuildSolidPage() {
  SolidPanel = Named(new QWidget(this), "SolidPanel");
  SolidPanel->setGeometry(0, OptionsHeight, ClientWidth, SolidHeight);
  struct TModelBar {
    QSlider** Slider;
    QLabel** Value;
    const char* Name;
    const char* Letter;
  };
  // Builds one model's group: each bar has its letter, a 0..255 slider and a value label named
  // "Lab_" plus the slider's name, placed 20 pixels below the one before it. All three bars of a
  // model call the same handler.
  auto Model = [this](const char* Caption, const QRect& Place, std::initializer_list<TModelBar> Bars,
                      void (TGradProps::*Handler)()) {
    auto* Group = new QGroupBox(Caption, SolidPanel);
    Group->setGeometry(Place);
    int Y = 18;
    for (const TModelBar& B : Bars) {
      Label(Group, B.Letter, {8, Y, 12, 18});
      *B.Slider = Bar(Group, B.Name, 0, 255, {20, Y, 116, 18});
      *B.Value = Label(Group, "0", {140, Y, 30, 18}, QString("Lab_") + B.Name);
      connect(*B.Slider, &QSlider::valueChanged, this, Handler);
      Y += 20;
    }
  };
  Model("&HSB model", {4, 0, 180, 80},
        {{&HueS, &Lab_HueS, "HueS", "H"}, {&SatS, &Lab_SatS, "SatS", "S"}, {&LumS, &Lab_LumS, "LumS", "B"}},
        &TGradProps::HSBChange);
  Model("&RGB model", {188, 0, 184, 80},
        {{&RedS, &Lab_RedS, "RedS", "R"}, {&GreenS, &Lab_GreenS, "GreenS", "G"}, {&BlueS, &Lab_BlueS, "BlueS", "B"}},
        &TGradProps::RGBChange);

  Label(SolidPanel, "Preview:", {8, 84, 50, 20});
  SolidPreview = Named(new TColourShape(SolidPanel), "SolidPreview");
  SolidPreview->setGeometry(60, 84, 60, 20);
  auto* HexLabel = Label(SolidPanel, "He&x:", {188, 84, 34, 20});
  Hex = Named(new QLineEdit("FFFFFF", SolidPanel), "Hex");
  Hex->setMaxLength(6);
  Hex->setGeometry(224, 84, 70, 20);
  HexLabel->setBuddy(Hex);
  connect(Hex, &QLineEdit::textChanged, this, &TGradProps::HexChange);

  TColourPanel** Panels[16] = {&Colour1,  &Colour2,  &Colour3,  &Colour4,  &Colour5,  &Colour6,
                               &Colour7,  &Colour8,  &Colour9,  &Colour10, &Colour11, &Colour12,
                               &Colour13, &Colour14, &Colour15, &Colour16};
  // The swatches are 18 pixels wide on a 22-pixel pitch, so the sixteenth ends at 8 + 15 * 22 + 18
  // = 356, inside the 376 width.
  for (int i = 0; i < 16; ++i) {
    auto* P = Named(new TColourPanel(SolidPanel, SwatchColours[i]), QString("Colour%1").arg(i + 1));
    P->setGeometry(8 + i * 22, 108, 18, 18);
    P->OnClick = [this](TColourPanel& S) { ColPanelClick(S); };
    P->OnMouseDown = [this](TColourPanel& S) { ColPanelMD(S); };
    P->OnMouseUp = [this](TColourPanel& S) { ColPanelMU(S); };
    *Panels[i] = P;
  }
}

// Stop 1 fills the start-stop fields; any other value fills the end-stop fields. The page is
// parentless until EndSelect takes it as a tab.
QWidget* TGradProps::BuildStopPage(int Stop) {
  auto* Page = new QWidget;
  const QString N = QString::number(Stop);
  auto* ColourGroup = new QGroupBox("&Colour", Page);
  ColourGroup->setGeometry(4, 4, 180, 80);
  QSlider** Bars[3] = {Stop == 1 ? &Hue1 : &Hue2, Stop == 1 ? &Sat1 : &Sat2, Stop == 1 ? &Lum1 : &Lum2};
  QLabel** Values[3] = {Stop == 1 ? &Lab_Hue1 : &Lab_Hue2, Stop == 1 ? &Lab_Sat1 : &Lab_Sat2,
                        Stop == 1 ? &Lab_Lum1 : &Lab_Lum2};
  const char* Names[3] = {"Hue", "Sat", "Lum"};
  const char* Letters[3] = {"H", "S", "B"};
  for (int i = 0; i < 3; ++i) {
    const int Y = 18 + i * 20;
    Label(ColourGroup, Letters[i], {6, Y, 12, 18});
    *Bars[i] = Bar(ColourGroup, Names[i] + N, 0, 255, {18, Y, 104, 18});
    *Values[i] = Label(ColourGroup, "0", {124, Y, 28, 18}, QString("Lab_") + Names[i] + N);
    connect(*Bars[i], &QSlider::valueChanged, this, Stop == 1 ? &TGradProps::Col1Change : &TGradProps::Col2Change);
  }
  auto* Prev = Named(new TColourShape(ColourGroup, clBlack), "ColPrev" + N);
  Prev->setGeometry(154, 18, 20, 58);
  (Stop == 1 ? ColPrev1 : ColPrev2) = Prev;

  auto* Extend = Named(new QCheckBox("E&xtend beyond end", Page), "Extend" + N);
  Extend->setGeometry(8, 90, 176, 20);
  Extend->setChecked(true);
  connect(Extend, &QCheckBox::toggled, this, Stop == 1 ? &TGradProps::Extend1Click : &TGradProps::Extend2Click);
  (Stop == 1 ? Extend1 : Extend2) = Extend;

  auto* PositionGroup =
      new QGroupBox(Stop == 1 ? "&Position (relative to &object) " : "Position (relative to &object) ", Page);
  PositionGroup->setGeometry(188, 4, 172, 80);
  for (int Axis = 0; Axis < 2; ++Axis) {
    const QString Name = (Axis == 0 ? "XPos" : "YPos") + N;
    // From -100 to 200 in hundredths of the object, so a stop can sit one object size before it to
    // two sizes along. Ticks every 100 mark -1, 0, 1 and 2.
    QSlider* S = Bar(PositionGroup, Name, -100, 200, {8, 18 + Axis * 30, 110, 26});
    S->setTickInterval(100);
    S->setTickPosition(QSlider::TicksBelow);
    QLabel* L = Label(PositionGroup, "+0.00", {122, 20 + Axis * 30, 46, 20}, QString(Axis == 0 ? "Lab_X" : "Lab_Y") + N);
    connect(S, &QSlider::valueChanged, this, Stop == 1 ? &TGradProps::Pos1Change : &TGradProps::Pos2Change);
    if (Stop == 1)
      (Axis == 0 ? XPos1 : YPos1) = S, (Axis == 0 ? Lab_X1 : Lab_Y1) = L;
    else
      (Axis == 0 ? XPos2 : YPos2) = S, (Axis == 0 ? Lab_X2 : Lab_Y2) = L;
  }

  auto* RadLabel = Label(Page, "&Radius:", {192, 90, 50, 20});
  auto* Rad = Named(new QLineEdit("60", Page), "Rad" + N);
  Rad->setGeometry(244, 90, 50, 20);
  RadLabel->setBuddy(Rad);
  auto* UD = Named(new TUpDown(Page, Rad, 0, 200, 5, 60), "UD_Rad" + N);
  UD->setGeometry(294, 90, 16, 20);
  Label(Page, "%", {314, 90, 16, 20});
  connect(Rad, &QLineEdit::textChanged, this, Stop == 1 ? &TGradProps::Rad1Change : &TGradProps::Rad2Change);
  (Stop == 1 ? Rad1 : Rad2) = Rad;
  (Stop == 1 ? UD_Rad1 : UD_Rad2) = UD;
  return Page;
}

void TGradProps::BuildGradientPage() {
  GradPanel = Named(new QWidget(this), "GradPanel");
  GradPanel->setGeometry(0, OptionsHeight, ClientWidth, GradientHeight);
  // The gradient page starts hidden and disabled; the two Show handlers swap the pages' visibility
  // and enablement together with the dialog's size.
  GradPanel->hide();
  GradPanel->setEnabled(false);

  EndSelect = Named(new QTabWidget(GradPanel), "EndSelect");
  EndSelect->setGeometry(4, 0, 368, 150);
  TabSheet_End0 = Named(BuildStopPage(1), "TabSheet_End0");
  TabSheet_End1 = Named(BuildStopPage(2), "TabSheet_End1");
  EndSelect->addTab(TabSheet_End0, "Start (Back)");
  EndSelect->addTab(TabSheet_End1, "End (Front)");

  Style = Named(new QGroupBox("Gradient Type", GradPanel), "Style");
  Style->setGeometry(4, 156, 120, 60);
  StyleAxial = new QRadioButton("&Axial", Style);
  StyleAxial->setGeometry(8, 18, 100, 18);
  StyleRadial = new QRadioButton("Radia&l", Style);
  StyleRadial->setGeometry(8, 38, 100, 18);
  for (QRadioButton* Item : {StyleAxial, StyleRadial})
    connect(Item, &QRadioButton::toggled, this, [this](bool On) {
      if (On) StyleClick();
    });

  auto* PresetsLabel = Label(GradPanel, "Choose a &preset gradient ...", {130, 156, 240, 16});
  Presets = Named(new TOwnerDrawCombo(GradPanel, 28), "Presets");
  Presets->setGeometry(130, 174, 240, 32);
  PresetsLabel->setBuddy(Presets);
  Presets->OnDrawItem = [this](TCanvas& C, int Index, const TRect& R) { PresetsDrawItem(C, Index, R); };
  // When the user chooses a different item, the index change arrives first and sets the flag, so
  // the activation that follows skips a second load. Choosing the item already chosen sends only
  // the activation, which reloads it.
  connect(Presets, &QComboBox::currentIndexChanged, this, [this] {
    PresetJustChosen = true;
    PresetsClick();
  });
  // Choosing the item that is already chosen loads it again.
  connect(Presets, &QComboBox::activated, this, [this] {
    if (!PresetJustChosen) PresetsClick();
    PresetJustChosen = false;
  });

  Label(GradPanel, "Preview:", {80, 210, 48, 20});
  GradientPreview1 = Named(new TGradientPreview(GradPanel), "GradientPreview1");
  // The control's size is its object box from the first gradient on.
  GradientPreview1->setGeometry(130, 210, 198, 88);
  GradientPreview1->Background = 0x808080;
  GradientPreview1->ObjectCol = clWhite;
  GradientPreview1->Editable = true;
  GradientPreview1->FullDrag = true;
  GradientPreview1->OnChange = [this](TGradientPreview&) { GradientPreview1Change(); };
  GradientPreview1->OnChanging = [this](TGradientPreview&) { GradientPreview1Change(); };
}

TGradProps::TStopControls TGradProps::StopControls(int Stop) const {
  if (Stop == 1)
    return {Hue1, Sat1, Lum1, Lab_Hue1, Lab_Sat1, Lab_Lum1, ColPrev1, Extend1, XPos1, YPos1, Lab_X1, Lab_Y1, Rad1, UD_Rad1};
  return {Hue2, Sat2, Lum2, Lab_Hue2, Lab_Sat2, Lab_Lum2, ColPrev2, Extend2, XPos2, YPos2, Lab_X2, Lab_Y2, Rad2, UD_Rad2};
}

// Every showing starts on "Custom Gradient".
void TGradProps::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  SelectCustom();
}

void TGradProps::ShowSolidClick() {
  GradPanel->setEnabled(false);
  GradPanel->hide();
  SolidPanel->setEnabled(true);
  SolidPanel->show();
  setFixedSize(ClientWidth, OptionsHeight + SolidHeight);
}

void TGradProps::ShowGradClick() {
  SolidPanel->setEnabled(false);
  SolidPanel->hide();
  GradPanel->setEnabled(true);
  GradPanel->show();
  setFixedSize(ClientWidth, OptionsHeight + GradientHeight);
}

TColor TGradProps::GetSolidColour() const { return SolidPreview->BrushColour(); }

// isHidden reports an explicit hide, so the answer follows the page chosen even after the dialog
// itself has closed.
bool TGradProps::IsGradient() const { return !GradPanel->isHidden(); }

std::unique_ptr<TPDFGradient> TGradProps::GetGradient() const {
  const TPDFGradient* G = GradientPreview1->Gradient();
  return G ? CloneGradient(*G) : nullptr;
}

// Index 0 is the edited gradient, 1..GradientPresetCount map to PresetCopies[Index - 1], and
// anything else gives null.
TPDFGradient* TGradProps::PresetGradient(int Index) const {
  if (Index == 0) return GradientPreview1->Gradient();
  if (Index < 1 || Index > GradientPresetCount) return nullptr;
  return PresetCopies[Index - 1].get();
}

// -1 is possible while neither radio button has been checked.
int TGradProps::StyleIndex() const { return StyleAxial->isChecked() ? 0 : StyleRadial->isChecked() ? 1 : -1; }

// A programmatic index change also sets PresetJustChosen through the index signal, with no
// activation after it to clear it, so the flag is cleared here to keep the next real activation
// from being skipped.
void TGradProps::SelectCustom() {
  Presets->setCurrentIndex(0);
  PresetJustChosen = false;
}

}  // namespace ornivel
