// The file dialogs' size and their running.
#include "file_dialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

namespace ornivel {

QSize FileDialogSize(const QWidget* Owner) {
  // Room for a long name and the size, type and date columns.
  QSize Size(860, 520);
  if (const QScreen* S = Owner ? Owner->screen() : nullptr) Size = Size.boundedTo(S->availableGeometry().size());
  return Size;
}

void FitFileDialog(QFileDialog& Dialog, const QWidget* Owner) {
  Dialog.resize(FileDialogSize(Owner));
  Dialog.setViewMode(QFileDialog::Detail);
  // The columns after the name take the width their captions and contents
  // need; the name column has the rest.
  if (auto* Tree = Dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* Header = Tree->header();
    Header->setStretchLastSection(false);
    Header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < Header->count(); ++c) Header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
}

QString ChooseFile(QWidget* Owner, const QString& Title, const QString& Start, const QString& Filter, bool Save) {
  QFileDialog Dialog(Owner, Title, Start, Filter);
  Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  Dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (Save) Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  FitFileDialog(Dialog, Owner);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  return Dialog.selectedFiles().front();
}

}  // namespace ornivel
