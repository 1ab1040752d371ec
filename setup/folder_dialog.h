// "Browse for Folder": the installer's small modal dialog that shows the
// folder tree, preselects a folder and returns the one chosen.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "tree_view.h"

namespace ornivel {

class TFolderDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFolderDialog(QWidget* Parent = nullptr);

  QLabel* Label1;
  TTreeView* TreeView1;
  QPushButton* Button1;  // "OK"
  QPushButton* Button2;  // "Cancel"
  bool TreeLoaded = false;

  // Browse(Folder, no restriction).
  int BrowseFrom(const std::string& Folder);
  // Loads the tree the first time, preselects Folder (when given) and shows
  // the dialog modally; its result (QDialog::Accepted on OK). OK is enabled
  // only for paths holding Restrict (letter case counts), when given.
  int Browse(const std::string& Folder, const std::string& Restrict);
  // Enables OK for the changed node.
  void TreeView1Change(TTreeView* Sender, QTreeWidgetItem* Node);
  // The selected folder's path, "/" when nothing is selected.
  std::string GetFolder() const;
};

}  // namespace ornivel
