/*
 * Builds the slide organiser: a single-selection list of page rows, each carrying a 32-bit value
 * in column 0's Qt::UserRole, with buttons and Ctrl+Up/Ctrl+Down shortcuts that move the selected
 * row. The buttons and the keys trigger the same two actions, and both actions call ShiftSelected.
 * The event filter on the list hands the shortcut keys to those actions before the list can use
 * them to move its cursor. The caller fills the list with AddRow and, once the dialog closes,
 * reads the new order back through RowData.
 */
#include "slide_organiser_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ornivel {

TSO::TSO(QWidget* Parent) : QDialog(Parent) {
  setObjectName("SO");
  setWindowTitle("Slide Organiser");
  auto* Column = new QVBoxLayout(this);
  auto* Label = new QLabel("&Slides:", this);
  Pages = new QTreeWidget(this);
  Pages->setObjectName("Pages");
  Label->setBuddy(Pages);
  Pages->setRootIsDecorated(false);
  Pages->setSelectionMode(QAbstractItemView::SingleSelection);
  Pages->installEventFilter(this);
  Pages->setHeaderLabels({"Title", "Master", "Use Master", "Outlines", "Major Outline", "Minor Outline"});
  // A width of -1 leaves the Outlines column at its default width; the others are set in pixels.
  const int Widths[] = {100, 45, 68, -1, 100, 100};
  // Never narrower than the column's caption.
  for (int c = 0; c < 6; ++c)
    if (Widths[c] > 0) Pages->setColumnWidth(c, std::max(Widths[c], Pages->header()->sectionSizeHint(c)));

  AShiftUp = new QAction("Shift Up", this);
  AShiftUp->setShortcut(QKeySequence("Ctrl+Up"));
  AShiftDn = new QAction("Shift Dn", this);
  AShiftDn->setShortcut(QKeySequence("Ctrl+Down"));
  // The keys act wherever the focus is in the dialog; the list would take
  // them for moving its cursor, so it hands them on (eventFilter).
  for (QAction* A : {AShiftUp, AShiftDn}) A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(AShiftUp);
  addAction(AShiftDn);
  connect(AShiftUp, &QAction::triggered, this, [this] { ShiftUpClick(); });
  connect(AShiftDn, &QAction::triggered, this, [this] { AShiftDnExecute(); });
  ShiftUp = new QPushButton("Shift &Up", this);
  ShiftUp->setObjectName("ShiftUp");
  ShiftDn = new QPushButton("Shift &Down", this);
  ShiftDn->setObjectName("ShiftDn");
  connect(ShiftUp, &QPushButton::clicked, AShiftUp, &QAction::trigger);
  connect(ShiftDn, &QPushButton::clicked, AShiftDn, &QAction::trigger);

  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* Row = new QHBoxLayout;
  Row->addWidget(ShiftUp);
  Row->addWidget(ShiftDn);
  Row->addStretch(1);
  Row->addWidget(Buttons);
  Column->addWidget(Label);
  Column->addWidget(Pages, 1);
  Column->addLayout(Row);
  resize(520, 300);
}

void TSO::AddRow(const QStringList& Columns, std::uint32_t Data) {
  auto* Item = new QTreeWidgetItem(Columns);
  // Stored as quint32 so that RowData reads the same value back.
  Item->setData(0, Qt::UserRole, QVariant::fromValue<quint32>(Data));
  Pages->addTopLevelItem(Item);
}

std::uint32_t TSO::RowData(int Row) const {
  const QTreeWidgetItem* Item = Pages->topLevelItem(Row);
  // A row index out of range gives 0, which cannot be told apart from a row whose data is 0.
  return Item ? Item->data(0, Qt::UserRole).value<quint32>() : 0;
}

void TSO::ShiftSelected(int Delta) {
  QTreeWidgetItem* Current = Pages->currentItem();
  // Being current is not enough: the row must also be selected, so a cursor resting on an
  // unselected row moves nothing.
  if (!Current || !Current->isSelected()) return;
  const int i = Pages->indexOfTopLevelItem(Current);
  const int j = i + Delta;
  // Example: with 5 rows, shifting row 0 by -1 gives j = -1, and shifting row 4 by +1 gives j = 5;
  // both leave the list unchanged.
  if (i < 0 || j < 0 || j >= Pages->topLevelItemCount()) return;
  Pages->setUpdatesEnabled(false);
  QTreeWidgetItem* Item = Pages->takeTopLevelItem(i);
  Pages->insertTopLevelItem(j, Item);
  Pages->setUpdatesEnabled(true);
  // The moved row is made current and selected again, so repeated shifts keep moving the same row.
  Pages->setCurrentItem(Item);
  Item->setSelected(true);
}

bool TSO::eventFilter(QObject* Watched, QEvent* Event) {
  // ShortcutOverride is claimed as well as KeyPress: accepting the override makes Qt deliver the
  // key as a KeyPress instead of firing the shortcut, and only the KeyPress triggers the action,
  // so each press acts once.
  if (Watched == Pages && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride)) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    const QKeySequence Pressed(Key->keyCombination());
    for (QAction* A : {AShiftUp, AShiftDn})
      if (Pressed == A->shortcut()) {
        if (Event->type() == QEvent::KeyPress) A->trigger();
        Event->accept();
        return true;
      }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TSO::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The list takes the focus on each show, so the arrow and shift keys work on it at once.
  Pages->setFocus();
}

}  // namespace ornivel
