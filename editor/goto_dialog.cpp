/*
 * Builds the go-to-page dialog: a labelled page list whose OK button, Cancel button and double
 * click close the dialog, and which takes the focus each time the dialog is shown.
 */
#include "goto_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace ornivel {

TForm6::TForm6(QWidget* Parent) : QDialog(Parent) {
  setObjectName("Form6");
  setWindowTitle("Go To Page");
  auto* Column = new QVBoxLayout(this);
  auto* Label = new QLabel("Select &Page:", this);
  Pages = new QListWidget(this);
  Pages->setObjectName("Pages");
  Label->setBuddy(Pages);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click accepts the dialog through PagesDblClick, so the caller reads the chosen row
  // just as after OK.
  connect(Pages, &QListWidget::itemDoubleClicked, this, [this] { PagesDblClick(); });
  Column->addWidget(Label);
  Column->addWidget(Pages);
  Column->addWidget(Buttons);
}

void TForm6::PagesDblClick() { accept(); }

void TForm6::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Focus moves to the list on every show, after the base class has run, so the arrow keys move
  // through the pages at once.
  Pages->setFocus();
}

}  // namespace ornivel
