// The document properties dialog's controls and its background button.
#include "document_props_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "colour_dialog.h"
#include "colour_shape.h"
#include "gradient_presets.h"
#include "gradient_preview.h"
#include "message_boxes.h"
#include "numeric_filter.h"

namespace ornivel {

// Stacks three group boxes (page defaults, export switches, document information) over an
// OK/Cancel row; each widget is parented to the dialog or a group box, so Qt deletes them with the
// dialog. Each export check box starts checked, and the caller fills in the real values before
// showing the dialog.
TDocumentProperties::TDocumentProperties(QWidget* Parent) : QDialog(Parent) {
  setObjectName("DocumentProperties");
  setWindowTitle("Document Properties");
  auto* Column = new QVBoxLayout(this);

  PageProps = new QGroupBox("Page Defaults", this);
  PageProps->setObjectName("PageProps");
  auto* Page = new QFormLayout(PageProps);
  auto* Background = new QHBoxLayout;
  BGCB = new QPushButton("Background &Colour", PageProps);
  BGCB->setObjectName("BGCB");
  BGCB->setAutoDefault(false);
  // The swatch and the gradient share one place; one of them is shown.
  auto* Swatch = new QWidget(PageProps);
  // BGC and BG_Grad both sit at 0,0 on this 22 by 22 holder. Hiding one shows the other in the
  // same spot, so the layout does not move when the kind of background changes.
  Swatch->setFixedSize(22, 22);
  BGC = new TColourShape(Swatch, clBlack);
  BGC->setObjectName("BGC");
  BGC->setGeometry(0, 0, 22, 22);
  BG_Grad = new TGradientPreview(Swatch);
  BG_Grad->setObjectName("BG_Grad");
  BG_Grad->setGeometry(0, 0, 22, 22);
  BG_Grad->Background = 0x808080;
  BG_Grad->ObjectCol = clWhite;
  // The dialog starts out showing the solid swatch; BG_Grad becomes visible only after a gradient
  // is chosen in BGCBClick.
  BG_Grad->hide();
  Background->addWidget(BGCB);
  Background->addWidget(Swatch);
  Background->addStretch(1);
  Page->addRow(Background);
  auto* Size = new QHBoxLayout;
  SizeX = new QLineEdit(PageProps);
  SizeX->setObjectName("SizeX");
  SizeY = new QLineEdit(PageProps);
  SizeY->setObjectName("SizeY");
  Size->addWidget(SizeX);
  Size->addWidget(new QLabel("×", PageProps));
  Size->addWidget(SizeY);
  auto* SizeLabel = new QLabel("&Size (points):", PageProps);
  SizeLabel->setBuddy(SizeX);
  Page->addRow(SizeLabel, Size);
  Column->addWidget(PageProps);

  PDFProps = new QGroupBox("Export Properties", this);
  PDFProps->setObjectName("PDFProps");
  auto* Export = new QVBoxLayout(PDFProps);
  // Makes a check box that starts checked and adds it to the export column, in the order of the
  // calls below.
  auto Box = [&](const char* Name, const char* Caption) {
    auto* B = new QCheckBox(Caption, PDFProps);
    B->setObjectName(Name);
    B->setChecked(true);
    Export->addWidget(B);
    return B;
  };
  FullScreen = Box("FullScreen", "Start in &Full Screen mode");
  IncludeOutlines = Box("IncludeOutlines", "Include &outline tree");
  Compress = Box("Compress", "&Compress document");
  Column->addWidget(PDFProps);

  DocumentProps = new QGroupBox("Document Properties", this);
  DocumentProps->setObjectName("DocumentProps");
  auto* Info = new QFormLayout(DocumentProps);
  // Adds a labelled line edit as the next row of the document information form; the label's "&"
  // gives the mnemonic.
  auto Edit = [&](const char* Name, const char* Label) {
    auto* E = new QLineEdit(DocumentProps);
    E->setObjectName(Name);
    Info->addRow(Label, E);
    return E;
  };
  Title = Edit("Title", "&Title:");
  Subject = Edit("Subject", "S&ubject:");
  Author = Edit("Author", "&Author:");
  Column->addWidget(DocumentProps);

  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Column->addWidget(Buttons);

  connect(BGCB, &QPushButton::clicked, this, &TDocumentProperties::BGCBClick);
  // E is captured by value, so each lambda cleans up its own edit after every text change, whether
  // typed or set by code.
  for (QLineEdit* E : {SizeX, SizeY})
    connect(E, &QLineEdit::textChanged, this, [this, E] { MakeNumeric(*E); });
}

void TDocumentProperties::MakeNumeric(QLineEdit& Sender) { SanitizeNumericEdit(Sender, true, false, false, 65535); }

void TDocumentProperties::BGCBClick() {
  // With no GradProps set, the button does nothing.
  if (!GradProps) return;
  TGradProps& G = *GradProps;
  G.SetSolidColour(BGC->BrushColour());
  G.ShowGrad->setEnabled(true);
  // The preview's gradient counts only while BG_Grad is visible, so a hidden preview that still
  // holds one is read as solid.
  const TPDFGradient* Shown = BG_Grad->isHidden() ? nullptr : BG_Grad->Gradient();
  if (Shown) {
    G.GradientPreview1->SetGradient(CloneGradient(*Shown));
    G.ShowGrad->setChecked(true);
  } else {
    G.ShowSolid->setChecked(true);
    // For a solid background, the colour dialog's gradient preview starts from a copy of the
    // top-left to bottom-right preset, so switching to gradient has something to show.
    G.GradientPreview1->SetGradient(CloneGradient(*GradientPresets[PresetTopLeftBottomRight]));
  }
  G.LoadGradientControls();
  // Any result other than OK leaves BGC and BG_Grad as they were.
  if (ShowDialogAt(G, *this, 30) != TModalResult::mrOk) return;
  // The solid colour is taken back even when a gradient was chosen, so BGC keeps it for a later
  // switch back.
  BGC->SetBrushColour(G.GetSolidColour());
  // Afterwards exactly one of BGC and BG_Grad is visible, and that is what the caller reads as the
  // choice.
  if (G.IsGradient()) {
    BGC->hide();
    BG_Grad->SetGradient(G.GetGradient());
    BG_Grad->show();
    BG_Grad->update();
  } else {
    BGC->show();
    // The hidden preview is emptied so no stale gradient is left behind it.
    BG_Grad->SetGradient(nullptr);
    BG_Grad->hide();
  }
}

void TDocumentProperties::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Focus goes to the background button each time the dialog is shown, not only the first time.
  BGCB->setFocus();
}

}  // namespace ornivel
