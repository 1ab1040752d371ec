// A tree view with the change and expanding events of the setup tools'
// folder tree: one handler each, which a controller can take over.
#pragma once

#include <QTreeWidget>
#include <functional>

namespace ornivel {

class TTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  using TNodeEvent = std::function<void(TTreeView* Sender, QTreeWidgetItem* Node)>;

  explicit TTreeView(QWidget* Parent = nullptr);

  // The selected node changed (also when the program selects one).
  TNodeEvent OnChange;
  // A node is being expanded, by the user or by Expand.
  TNodeEvent OnExpanding;

  // Tells OnExpanding, then expands Node.
  void Expand(QTreeWidgetItem* Node);
  // Makes Node the selected node, expanding its ancestors so that it shows
  // (without telling OnExpanding: they are loaded already).
  void Select(QTreeWidgetItem* Node);

 private:
  bool Quiet_ = false;  // expansions of our own are not told twice
};

}  // namespace ornivel
