// The page properties dialog: a page's title and its two outline entries.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace ornivel {

class TPageProps : public QDialog {
  Q_OBJECT

 public:
  explicit TPageProps(QWidget* Parent = nullptr);

  QLineEdit* Title = nullptr;
  QCheckBox* HasMajorOutline = nullptr;
  QLineEdit* MajOutline = nullptr;
  QCheckBox* HasMinorOutline = nullptr;
  QLineEdit* MinOutline = nullptr;

  // Each entry's edit is enabled exactly while its box is ticked.
  void HasMajorOutlineClick();
  void HasMinorOutlineClick();

 protected:
  void showEvent(QShowEvent* Event) override;
};

}  // namespace ornivel
