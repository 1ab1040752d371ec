// The open and save dialogs of the file and export commands: Qt's file
// dialog at a size that shows its name, size and date columns whole.
#pragma once

#include <QSize>
#include <QString>

class QFileDialog;
class QWidget;

namespace ornivel {

// The size the dialogs open at, within the free area of Owner's screen.
QSize FileDialogSize(const QWidget* Owner);

// Sizes Dialog so, with its detail columns widened to their contents.
void FitFileDialog(QFileDialog& Dialog, const QWidget* Owner);

// The chosen file, or an empty text on Cancel. Save dialogs ask no
// overwrite question (the commands ask it, or need none).
QString ChooseFile(QWidget* Owner, const QString& Title, const QString& Start, const QString& Filter, bool Save);

}  // namespace ornivel
