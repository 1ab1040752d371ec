// The options dialog's controls.
#include "options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "numeric_filter.h"

namespace ornivel {

TOptions::TOptions(QWidget* Parent) : QDialog(Parent) {
  setObjectName("Options");
  setWindowTitle("Options");
  auto* Column = new QVBoxLayout(this);

  InterfaceOptions = new QGroupBox("Interface Options", this);
  InterfaceOptions->setObjectName("InterfaceOptions");
  auto* Interface = new QVBoxLayout(InterfaceOptions);
  // Makes a named box in Group and adds it to Layout, so each option is one call.
  auto Box = [](QWidget* Group, QVBoxLayout* Layout, const char* Name, const char* Caption) {
    auto* B = new QCheckBox(Caption, Group);
    B->setObjectName(Name);
    Layout->addWidget(B);
    return B;
  };
  ConfirmDelete = Box(InterfaceOptions, Interface, "ConfirmDelete", "Confirm &deletion of objects");
  ShowPropsOnAdd = Box(InterfaceOptions, Interface, "ShowPropsOnAdd", "Show &properties for new objects");
  ShowDocProps = Box(InterfaceOptions, Interface, "ShowDocProps", "Show prope&rties for new documents");
  ShowTips = Box(InterfaceOptions, Interface, "ShowTips", "Show &tooltips on controls");
  SnapToGrid = Box(InterfaceOptions, Interface, "SnapToGrid", "Snap to &grid");
  auto* Grid = new QFormLayout;
  GridSize = new QLineEdit(InterfaceOptions);
  GridSize->setObjectName("GridSize");
  // Starts disabled to match the unticked snap box; SnapToGridClick keeps the two in step from
  // then on.
  GridSize->setEnabled(false);
  Grid->addRow("Grid si&ze:", GridSize);
  Interface->addLayout(Grid);
  Column->addWidget(InterfaceOptions);

  PDFOptions = new QGroupBox("Viewer Options", this);
  PDFOptions->setObjectName("PDFOptions");
  auto* Viewer = new QVBoxLayout(PDFOptions);
  StartPDF = Box(PDFOptions, Viewer, "StartPDF", "&Start viewer on export");
  // Starting the viewer after an export begins ticked.
  StartPDF->setChecked(true);
  Column->addWidget(PDFOptions);

  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Column->addWidget(Buttons);

  // Connected to toggled, which fires for ticks set by code as well as clicks, so filling the
  // dialog also sets whether the grid size is enabled.
  connect(SnapToGrid, &QCheckBox::toggled, this, &TOptions::SnapToGridClick);
  // Each edit of the grid size goes through the filter: whole numbers, no sign, at most 65535.
  connect(GridSize, &QLineEdit::textChanged, this, &TOptions::GridSizeChange);
}

void TOptions::SnapToGridClick() { GridSize->setEnabled(SnapToGrid->isChecked()); }

void TOptions::GridSizeChange() { SanitizeNumericEdit(*GridSize, true, false, false, 65535); }

void TOptions::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Focus starts on the first option each time the dialog is shown.
  ConfirmDelete->setFocus();
}

}  // namespace ornivel
