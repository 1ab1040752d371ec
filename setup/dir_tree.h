// The lazily filled folder tree: at first only the root is listed; a
// folder's subfolders are read from disk the first time it is selected or
// expanded. Paths end in "/"; the root "/" stands for the drives.
#pragma once

#include <QObject>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "tree_view.h"

namespace ornivel {

struct RTreeNode {
  std::string Caption;  // the folder's name, or the whole path for the root
  std::string Path;     // ends in "/"
  int Level = 0;        // 0 for the root
  bool HasChildren = false;  // it has subfolders not loaded yet
};

// A folder, then its loaded subfolders, depth first.
using RTreeNodes = std::vector<RTreeNode>;

// A tree node owning a copy of its folder's record.
class TFolderItem : public QTreeWidgetItem {
 public:
  explicit TFolderItem(RTreeNode Node);
  RTreeNode Node;
};

// The record of a tree node of a folder tree.
RTreeNode& NodeOf(QTreeWidgetItem* Item);

// The controller of one tree view: it takes over the view's change and
// expanding events and loads folders on demand. Owned by its tree view.
class RTC : public QObject {
  Q_OBJECT

 public:
  explicit RTC(TTreeView* TreeView);

  TTreeView::TNodeEvent SavedOnChange;  // the view's change handler before
  TTreeView* TreeView;
  bool HasSavedOnChange = false;

  // Calls the saved handler, then loads the node's subfolders the first
  // time.
  void NodeChange(TTreeView* Sender, QTreeWidgetItem* Node);
  // Forwards to NodeChange; expansion is always allowed.
  void NodeExpanding(TTreeView* Sender, QTreeWidgetItem* Node, bool& AllowExpansion);
  // Selects the node of Path, loading the tree towards it; for a path that
  // does not exist, its deepest loaded ancestor, or nothing.
  void SelectPath(std::string Path);
};

// The controller of a tree view, or nothing before FillTree made one.
RTC* ControllerOf(TTreeView* TreeView);

// Unit state.
extern int BaseLevel;               // the level from which the look-ahead counts
constexpr int LookAhead = 1;        // levels loaded below the folder opened
extern std::string SelectFolder;    // selected while filling; empty: "/"
extern std::string RestrictFolder;  // text OK needs in the path; empty: none

// The node of Path (ending in "/") followed by its subfolders down to the
// look-ahead depth. Names beginning with "." are skipped; a folder that
// cannot be read simply has no subfolders.
RTreeNodes ScanFolder(const std::string& Path, int Level);
// The first level of the tree: the root "/", noting only whether it has
// subfolders.
RTreeNodes BuildDriveList();
// Clears the tree view and adds Nodes.
void FillTreeRoot(TTreeView* TreeView, const RTreeNodes& Nodes);
// Adds Nodes under Parent (of level ParentLevel), or as the tree's roots
// without Parent (clearing it first); selects the node of SelectFolder and
// expands the nodes on the way to it. Any depth works.
void FillTree(TTreeView* TreeView, const RTreeNodes& Nodes, QTreeWidgetItem* Parent,
              int ParentLevel);

}  // namespace ornivel
