// The go-to-page dialog: a list of the document's pages to pick one from.
#pragma once

#include <QDialog>

class QListWidget;

namespace ornivel {

class TForm6 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm6(QWidget* Parent = nullptr);

  QListWidget* Pages = nullptr;

  // A double click in the list closes the dialog with OK.
  void PagesDblClick();

 protected:
  void showEvent(QShowEvent* Event) override;
};

}  // namespace ornivel
