// Filling the folder tree.
#include "dir_tree.h"

#include <QTreeWidgetItemIterator>

#include "filestuf.h"
#include "restore.h"

namespace ornivel {

int BaseLevel = 0;
std::string SelectFolder;
std::string RestrictFolder;

namespace {

const std::string kRoot = "/";

bool BeginsWith(const std::string& S, const std::string& Prefix) {
  return S.compare(0, Prefix.size(), Prefix) == 0;
}

}  // namespace

TFolderItem::TFolderItem(RTreeNode Node) : Node(std::move(Node)) {
  setText(0, QString::fromStdString(this->Node.Caption));
  setChildIndicatorPolicy(this->Node.HasChildren ? ShowIndicator
                                                 : DontShowIndicatorWhenChildless);
}

RTreeNode& NodeOf(QTreeWidgetItem* Item) { return static_cast<TFolderItem*>(Item)->Node; }

RTC::RTC(TTreeView* TreeView) : QObject(TreeView), TreeView(TreeView) {}

RTC* ControllerOf(TTreeView* TreeView) {
  return TreeView->findChild<RTC*>(QString(), Qt::FindDirectChildrenOnly);
}

void RTC::NodeChange(TTreeView* Sender, QTreeWidgetItem* Node) {
  if (HasSavedOnChange) SavedOnChange(Sender, Node);
  RTreeNode& node = NodeOf(Node);
  if (!node.HasChildren) return;
  node.HasChildren = false;
  Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  BaseLevel = node.Level;
  RTreeNodes nodes = ScanFolder(node.Path, node.Level);
  nodes.erase(nodes.begin());
  const int level = node.Level;
  FillTree(Sender, nodes, Node, level);
  BaseLevel = 0;
}

void RTC::NodeExpanding(TTreeView* Sender, QTreeWidgetItem* Node, bool& AllowExpansion) {
  NodeChange(Sender, Node);
  AllowExpansion = true;
}

void RTC::SelectPath(std::string Path) {
  if (Path.empty() || Path.back() != '/') Path += '/';
  QTreeWidgetItem* nearest = nullptr;
  std::size_t nearestLength = 0;
  for (QTreeWidgetItemIterator it(TreeView); *it; ++it) {
    const RTreeNode& node = NodeOf(*it);
    if (node.Path == Path) {
      TreeView->Select(*it);
      return;
    }
    if (node.HasChildren && BeginsWith(Path, node.Path) && node.Path.size() > nearestLength) {
      nearest = *it;
      nearestLength = node.Path.size();
    }
  }
  if (nearest) {
    TRestore restore(SelectFolder);
    SelectFolder = Path;
    if (TreeView->OnChange) TreeView->OnChange(TreeView, nearest);
  }
  // A folder that does not exist: its deepest loaded ancestor.
  QTreeWidgetItem* current = TreeView->currentItem();
  if (current && NodeOf(current).Path == Path) return;
  QTreeWidgetItem* ancestor = nullptr;
  for (QTreeWidgetItemIterator it(TreeView); *it; ++it) {
    const std::string& path = NodeOf(*it).Path;
    if (BeginsWith(Path, path) && (!ancestor || path.size() > NodeOf(ancestor).Path.size()))
      ancestor = *it;
  }
  if (ancestor) TreeView->Select(ancestor);
}

RTreeNodes ScanFolder(const std::string& Path, int Level) {
  RTreeNodes nodes(1);
  RTreeNode& self = nodes[0];
  const std::string trimmed = Path.substr(0, Path.size() - (Path.empty() ? 0 : 1));
  const std::string name = trimmed.substr(trimmed.rfind('/') + 1);
  self.Caption = name.empty() ? Path : name;
  self.Path = Path;
  self.Level = Level;
  bool hasChildren = false;
  for (const std::string& folder : FindFiles(Path + "*.*", faDirectory, false)) {
    if (Level < BaseLevel + LookAhead) {
      RTreeNodes below = ScanFolder(Path + folder + "/", Level + 1);
      nodes.insert(nodes.end(), std::make_move_iterator(below.begin()),
                   std::make_move_iterator(below.end()));
    } else {
      hasChildren = true;
    }
  }
  nodes[0].HasChildren = hasChildren;
  return nodes;
}

RTreeNodes BuildDriveList() {
  BaseLevel = -1;
  return ScanFolder(kRoot, 0);
}

void FillTreeRoot(TTreeView* TreeView, const RTreeNodes& Nodes) {
  FillTree(TreeView, Nodes, nullptr, 0);
}

void FillTree(TTreeView* TreeView, const RTreeNodes& Nodes, QTreeWidgetItem* Parent,
              int ParentLevel) {
  if (SelectFolder.empty()) SelectFolder = kRoot;
  if (!Parent) TreeView->clear();
  if (!ControllerOf(TreeView)) {
    RTC* controller = new RTC(TreeView);
    controller->HasSavedOnChange = bool(TreeView->OnChange);
    controller->SavedOnChange = TreeView->OnChange;
    TreeView->OnChange = [controller](TTreeView* Sender, QTreeWidgetItem* Node) {
      controller->NodeChange(Sender, Node);
    };
    TreeView->OnExpanding = [controller](TTreeView* Sender, QTreeWidgetItem* Node) {
      bool allow = true;
      controller->NodeExpanding(Sender, Node, allow);
    };
  }
  // The last node made on each level: the parent of the next deeper node.
  std::vector<QTreeWidgetItem*> levels;
  const auto setLevel = [&levels](int Level, QTreeWidgetItem* Item) {
    if (Level < 0) return;
    if (levels.size() <= std::size_t(Level)) levels.resize(Level + 1);
    levels[Level] = Item;
  };
  if (Parent) setLevel(ParentLevel, Parent);
  // Made detached and attached in one go, which keeps large folders quick.
  std::vector<TFolderItem*> made;
  QList<QTreeWidgetItem*> tops;
  for (const RTreeNode& node : Nodes) {
    auto* item = new TFolderItem(node);
    QTreeWidgetItem* parent =
        node.Level >= 1 && std::size_t(node.Level - 1) < levels.size() ? levels[node.Level - 1]
                                                                        : nullptr;
    if (parent && parent != Parent)
      parent->addChild(item);
    else
      tops.append(item);
    setLevel(node.Level, item);
    made.push_back(item);
  }
  if (Parent)
    Parent->addChildren(tops);
  else
    TreeView->addTopLevelItems(tops);
  TreeView->sortItems(0, Qt::AscendingOrder);
  for (TFolderItem* item : made) {
    if (item->Node.Path == SelectFolder)
      TreeView->Select(item);
    else if (item->Node.HasChildren && BeginsWith(SelectFolder, item->Node.Path))
      TreeView->Expand(item);
  }
}

}  // namespace ornivel
