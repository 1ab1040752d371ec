// Filling the folder tree.
#include "dir_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "processors.h"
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

// The subfolders of the open folder Folder (links to folders among them),
// names beginning with "." aside, in the order the system lists them; with
// FirstOnly, at most the first. Each entry's type comes with its name, so
// only links and names of unknown type cost a look of their own. Folder is
// closed.
std::vector<std::string> Subfolders(int Folder, bool FirstOnly) {
  std::vector<std::string> names;
  if (Folder < 0) return names;
  // The entries are read straight into a buffer of this thread's: a
  // thousand small folders cost a thousand reads and nothing more.
  thread_local std::vector<char> buffer(1 << 16);
  for (bool done = false; !done;) {
    const ssize_t length = ::getdents64(Folder, buffer.data(), buffer.size());
    if (length <= 0) break;
    for (ssize_t at = 0; at < length && !done;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      if (entry->d_name[0] == '.') continue;
      bool folder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        folder = ::fstatat(Folder, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      if (!folder) continue;
      names.emplace_back(entry->d_name);
      done = FirstOnly;
    }
  }
  ::close(Folder);
  return names;
}

int OpenFolder(const std::string& Path) { return ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// A subfolder of the open folder Parent, opened.
int OpenFolderIn(int Parent, const std::string& Name) {
  return ::openat(Parent, Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The nodes of the subfolders Names of the open folder Folder (Path, of
// level Level), each as ScanFolder gives them, in the order of Names.
std::vector<RTreeNodes> ScanSubfolders(const std::string& Path, int Level, int Folder,
                                       const std::vector<std::string>& Names);

// ScanFolder of Path, whose folder Folder is open (and is closed).
RTreeNodes ScanOpenFolder(const std::string& Path, int Level, int Folder) {
  RTreeNodes nodes(1);
  RTreeNode& self = nodes[0];
  const std::string trimmed = Path.substr(0, Path.size() - (Path.empty() ? 0 : 1));
  const std::string name = trimmed.substr(trimmed.rfind('/') + 1);
  self.Caption = name.empty() ? Path : name;
  self.Path = Path;
  self.Level = Level;
  const bool deeper = Level < BaseLevel + LookAhead;
  // Below the look-ahead only whether there is a subfolder counts.
  const int listed = deeper ? ::dup(Folder) : Folder;
  const std::vector<std::string> folders = Subfolders(listed, !deeper);
  if (deeper) {
    for (RTreeNodes& below : ScanSubfolders(Path, Level, Folder, folders))
      nodes.insert(nodes.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    if (Folder >= 0) ::close(Folder);
  } else {
    nodes[0].HasChildren = !folders.empty();
  }
  return nodes;
}

std::vector<RTreeNodes> ScanSubfolders(const std::string& Path, int Level, int Folder,
                                       const std::vector<std::string>& Names) {
  std::vector<RTreeNodes> scanned(Names.size());
  std::atomic<std::size_t> next = 0;
  const auto scan = [&] {
    for (std::size_t i; (i = next++) < Names.size();)
      scanned[i] = ScanOpenFolder(Path + Names[i] + "/", Level + 1, OpenFolderIn(Folder, Names[i]));
  };
  // Reading a folder is mostly the system's work, which goes on side by
  // side: a large folder is read by a few threads, no more than there are
  // processors for it (more only contend in the system), a few hundred
  // subfolders each at least.
  constexpr std::size_t kFoldersPerThread = 256, kMostThreads = 4;
  const std::size_t threads = std::min({std::size_t(UsableProcessors()), kMostThreads, Names.size() / kFoldersPerThread});
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(scan);
    } catch (const std::system_error&) {
      break;
    }
  }
  scan();
  for (std::thread& helper : helpers) helper.join();
  return scanned;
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
  return ScanOpenFolder(Path, Level, OpenFolder(Path.empty() ? "." : Path));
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
