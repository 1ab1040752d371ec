// The options dialog: the interface switches, snapping to the grid with its
// size, and whether the viewer starts after an export. The options command
// of the main window fills it and reads it back.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace ornivel {

class TOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TOptions(QWidget* Parent = nullptr);

  // The grid size edit is enabled exactly while snapping is ticked.
  void SnapToGridClick();
  // Keeps the grid size an integer 0 ... 65535.
  void GridSizeChange();

  QGroupBox* InterfaceOptions = nullptr;
  QCheckBox* ConfirmDelete = nullptr;
  QCheckBox* ShowPropsOnAdd = nullptr;
  QCheckBox* ShowDocProps = nullptr;
  QCheckBox* ShowTips = nullptr;
  QCheckBox* SnapToGrid = nullptr;
  QLineEdit* GridSize = nullptr;
  QGroupBox* PDFOptions = nullptr;
  QCheckBox* StartPDF = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};

}  // namespace ornivel
