/*
 * Builds the page properties dialog as a form: the title edit, then the major and minor outline
 * entries, each an edit enabled only while the tick box above it is ticked, and OK and Cancel
 * buttons that accept or reject the dialog.
 */
#include "page_props_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ornivel {

TPageProps::TPageProps(QWidget* Parent) : QDialog(Parent) {
  setObjectName("PageProps");
  setWindowTitle("Page Properties");
  auto* Column = new QVBoxLayout(this);
  auto* Form = new QFormLayout;
  auto Edit = [this](const char* Name) {
    auto* E = new QLineEdit(this);
    E->setObjectName(Name);
    return E;
  };
  auto Box = [this](const char* Name, const char* Caption) {
    auto* B = new QCheckBox(Caption, this);
    B->setObjectName(Name);
    return B;
  };
  Title = Edit("Title");
  HasMajorOutline = Box("HasMajorOutline", "Include Major &Outline Entry");
  MajOutline = Edit("MajOutline");
  HasMinorOutline = Box("HasMinorOutline", "Include &Minor Outline Entry");
  MinOutline = Edit("MinOutline");
  Form->addRow("&Title:", Title);
  Form->addRow(HasMajorOutline);
  Form->addRow("&Entry:", MajOutline);
  Form->addRow(HasMinorOutline);
  Form->addRow("Entr&y:", MinOutline);
  // The program's own ticking follows the same rule as the user's.
  connect(HasMajorOutline, &QCheckBox::toggled, this, [this] { HasMajorOutlineClick(); });
  connect(HasMinorOutline, &QCheckBox::toggled, this, [this] { HasMinorOutlineClick(); });
  // Run once here, so both entry edits start disabled under their unticked boxes.
  HasMajorOutlineClick();
  HasMinorOutlineClick();
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Column->addLayout(Form);
  Column->addWidget(Buttons);
}

void TPageProps::HasMajorOutlineClick() { MajOutline->setEnabled(HasMajorOutline->isChecked()); }

void TPageProps::HasMinorOutlineClick() { MinOutline->setEnabled(HasMinorOutline->isChecked()); }

void TPageProps::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Focus starts on the title each time the dialog is shown.
  Title->setFocus();
}

}  // namespace ornivel
