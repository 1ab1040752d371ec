// The folder dialog.
#include "folder_dialog.h"

#include <QApplication>

#include "dir_tree.h"
#include "message_boxes.h"

namespace ornivel {

TFolderDialog::TFolderDialog(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle("Browse for Folder");
  setFixedSize(272, 303);
  Label1 = new QLabel("Select folder:", this);
  Label1->setGeometry(8, 8, 256, 16);
  TreeView1 = new TTreeView(this);
  TreeView1->setGeometry(8, 26, 256, 238);
  TreeView1->setIndentation(19);
  // This is set before the tree is first filled, so FillTree's controller saves this handler and
  // calls it before loading each changed node.
  TreeView1->OnChange = [this](TTreeView* Sender, QTreeWidgetItem* Node) {
    TreeView1Change(Sender, Node);
  };
  Button1 = new QPushButton("OK", this);
  Button1->setGeometry(110, 272, 75, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Button2->setGeometry(190, 272, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // These globals are shared with the folder tree, and clearing them keeps an earlier dialog's
  // choices out of this one.
  SelectFolder.clear();
  RestrictFolder.clear();
}

int TFolderDialog::BrowseFrom(const std::string& Folder) { return Browse(Folder, ""); }

int TFolderDialog::Browse(const std::string& Folder, const std::string& Restrict) {
  // The drive list is read once per dialog, and later calls reuse the loaded tree.
  if (!TreeLoaded) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillTreeRoot(TreeView1, BuildDriveList());
    TreeLoaded = true;
    QApplication::restoreOverrideCursor();
  }
  // Both are set before SelectPath, so filling selects and expands toward Folder, and the change
  // handler judges OK against this restriction.
  SelectFolder = Folder;
  RestrictFolder = Restrict;
  // The controller exists here, because FillTreeRoot creates one for the view.
  if (!Folder.empty()) ControllerOf(TreeView1)->SelectPath(Folder);
  return ShowModal(*this) == TModalResult::mrOk ? QDialog::Accepted : QDialog::Rejected;
}

void TFolderDialog::TreeView1Change(TTreeView*, QTreeWidgetItem* Node) {
  // The restriction may occur anywhere in the path: with Restrict "App", "/opt/App/" enables OK
  // while "/opt/app/" does not.
  Button1->setEnabled(RestrictFolder.empty() ||
                      NodeOf(Node).Path.find(RestrictFolder) != std::string::npos);
}

std::string TFolderDialog::GetFolder() const {
  QTreeWidgetItem* current = TreeView1->currentItem();
  // "/" is also the root node's path, so the result always ends in "/".
  return current ? NodeOf(current).Path : "/";
}

}  // namespace ornivel
