// The stencil properties dialog's controls.
#include "stencil_props_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace ornivel {

namespace {

// The icons' captions, by icon index.
constexpr const char* IconCaptions[] = {"Text", "Line", "Curve", "Rectangle", "Polygon", "Group", "Image", "Guideline"};

}  // namespace

TStencilProperties::TStencilProperties(QWidget* Parent) : QDialog(Parent) {
  setObjectName("StencilProperties");
  setWindowTitle("Stencil Properties");
  auto* Column = new QVBoxLayout(this);
  auto* Form = new QFormLayout;
  // Shown for information only: disabled, so the user cannot change it.
  Package = new QLineEdit("Default stencils (Default.stn)", this);
  Package->setObjectName("Package");
  Package->setEnabled(false);
  Form->addRow("&Package:", Package);
  StencilName = new QLineEdit(this);
  StencilName->setObjectName("StencilName");
  // The stencil file keeps a name's length in one byte; every character
  // becomes one code page 1252 byte.
  StencilName->setMaxLength(255);
  // Adding a row with a text creates a label whose buddy is the field, so Alt+N moves focus to the
  // name.
  Form->addRow("&Name:", StencilName);
  auto* Count = new QHBoxLayout;
  Count->addWidget(new QLabel("Objects:", this));
  NoOfObjects = new QLabel("0", this);
  NoOfObjects->setObjectName("NoOfObjects");
  NoOfObjects->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The stretch pushes the right-aligned count to the row's far end.
  Count->addWidget(NoOfObjects, 1);
  Form->addRow(Count);
  Column->addLayout(Form);

  auto* IconLabel = new QLabel("&Icon:", this);
  Icons = new QListWidget(this);
  Icons->setObjectName("Icons");
  IconLabel->setBuddy(Icons);
  Icons->setViewMode(QListView::IconMode);
  Icons->setMovement(QListView::Static);
  // Adjust lays the icons out again whenever the list is resized.
  Icons->setResizeMode(QListView::Adjust);
  Icons->setSelectionMode(QAbstractItemView::SingleSelection);
  Icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Row i holds caption i, so a row number is the icon index.
  for (const char* Caption : IconCaptions) Icons->addItem(Caption);
  Column->addWidget(IconLabel);
  Column->addWidget(Icons, 1);

  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Column->addWidget(Buttons);
  resize(320, 300);
}

void TStencilProperties::SetImages(const std::vector<QIcon>& Images) {
  // Item i gets Images[i]. Items past the end of Images get an empty icon, and images past the
  // last item are not used.
  for (int i = 0; i < Icons->count(); ++i)
    Icons->item(i)->setIcon(std::size_t(i) < Images.size() ? Images[std::size_t(i)] : QIcon());
}

int TStencilProperties::SelectedIcon() const {
  const QList<QListWidgetItem*> Chosen = Icons->selectedItems();
  // Reads the selection, not the current row. An empty selection gives -1.
  return Chosen.isEmpty() ? -1 : Icons->row(Chosen.first());
}

void TStencilProperties::SelectIcon(int Index) {
  // Clearing first means that an out-of-range Index leaves nothing selected. In single-selection
  // mode, setCurrentRow also selects the row.
  Icons->clearSelection();
  if (Index >= 0 && Index < Icons->count()) Icons->setCurrentRow(Index);
}

void TStencilProperties::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Runs after the base show on every showing, so the name field always starts with focus.
  StencilName->setFocus();
}

}  // namespace ornivel
