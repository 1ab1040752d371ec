// The stencil properties dialog: where user stencils are kept, the
// stencil's name, its number of objects and its icon, chosen among the main
// window's stencil images.
#pragma once

#include <QDialog>
#include <QIcon>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace ornivel {

class TStencilProperties : public QDialog {
  Q_OBJECT

 public:
  explicit TStencilProperties(QWidget* Parent = nullptr);

  // The icons the items show, by icon index: the main window's stencil
  // images. Until it has them the items show their captions alone.
  void SetImages(const std::vector<QIcon>& Images);
  // The index of the selected icon, -1 for none.
  int SelectedIcon() const;
  // Selects icon Index; none when there is no such icon.
  void SelectIcon(int Index);

  QLineEdit* Package = nullptr;
  QLineEdit* StencilName = nullptr;
  QLabel* NoOfObjects = nullptr;
  QListWidget* Icons = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};

}  // namespace ornivel
