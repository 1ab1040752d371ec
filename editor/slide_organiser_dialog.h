// The slide organiser dialog: the pages as rows that the user moves up and
// down; each row carries the page it shows as its data.
#pragma once

#include <QDialog>
#include <cstdint>

class QAction;
class QPushButton;
class QTreeWidget;

namespace ornivel {

class TSO : public QDialog {
  Q_OBJECT

 public:
  explicit TSO(QWidget* Parent = nullptr);

  // Columns "Title", "Master", "Use Master", "Outlines", "Major Outline",
  // "Minor Outline"; the row data is in Qt::UserRole of column 0.
  QTreeWidget* Pages = nullptr;
  QPushButton* ShiftUp = nullptr;
  QPushButton* ShiftDn = nullptr;
  QAction* AShiftUp = nullptr;  // Ctrl+Up
  QAction* AShiftDn = nullptr;  // Ctrl+Down

  // Moves the selected row by Delta places, with its data; nothing when no
  // row is selected or the move would leave the list.
  void ShiftSelected(int Delta);
  void ShiftUpClick() { ShiftSelected(-1); }
  void AShiftDnExecute() { ShiftSelected(+1); }

  // Appends a row; its data is the 32-bit value given.
  void AddRow(const QStringList& Columns, std::uint32_t Data);
  std::uint32_t RowData(int Row) const;

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

}  // namespace ornivel
