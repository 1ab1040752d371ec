/*
 * Drives TFolderDialog and its tree helpers over a small folder tree made in a temporary folder,
 * checking which folders the tree loads, which path GetFolder returns and when Button1 is enabled.
 * The fixture installs a dialog answerer, so each BrowseFrom runs the current Answer callback on
 * the shown dialog instead of waiting for a user, and the dialog's result after that becomes mrOk
 * or mrCancel. Answer clicks Button1 unless a test replaces it before the browse it should answer.
 * Find and Captions read the tree through each node's Path and its children's captions. TearDown
 * clears the answerer so it does not outlive the fixture.
 */
#include "folder_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <fstream>
#include <map>

#include "dir_tree.h"
#include "message_boxes.h"
#include "temp_folder.h"

namespace ornivel {
namespace {

namespace fs = std::filesystem;
using test::TTempFolder;

// Walks every item in pre-order and returns the first whose node path equals Path exactly, or
// null; folder node paths end with a slash, so Tree / "a2/" matches while Tree / "a2" would not.
QTreeWidgetItem* Find(TTreeView* Tree, const std::string& Path) {
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if (NodeOf(*it).Path == Path) return *it;
  return nullptr;
}

// Only loaded children are listed, so a folder that is not yet expanded gives an empty list even
// when it has subfolders.
std::vector<std::string> Captions(QTreeWidgetItem* Item) {
  std::vector<std::string> captions;
  for (int i = 0; i < Item->childCount(); ++i)
    captions.push_back(Item->child(i)->text(0).toStdString());
  return captions;
}

// Shows dialogs without blocking: the answerer presses a button.
class FolderDialog : public testing::Test {
 protected:
  void SetUp() override {
    // The answer runs while the dialog is shown; the button it presses sets the result, which
    // decides the modal result handed back to BrowseFrom.
    SetDialogAnswerer([this](QDialog& Dialog) {
      if (Answer) Answer(static_cast<TFolderDialog&>(Dialog));
      return Dialog.result() == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
    });
    // Siblings with and without subfolders at several levels along the path to a/b/c; files has
    // none at all.
    for (const char* folder : {"a/b/c", "a/b/c2/deep", "a/b2/x", "a2/y", "files"})
      fs::create_directories(Tree / folder);
  }
  void TearDown() override { SetDialogAnswerer({}); }

  std::function<void(TFolderDialog&)> Answer = [](TFolderDialog& Dialog) {
    Dialog.Button1->click();
  };
  TTempFolder Tree;
};

TEST_F(FolderDialog, BrowsingOpensTheTreeDownToTheFolderOnly) {
  TFolderDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Browse for Folder");
  EXPECT_EQ(dialog.Label1->text(), "Select folder:");
  // The path is given without a trailing slash, and GetFolder returns it with one.
  EXPECT_EQ(dialog.BrowseFrom(Tree / "a/b/c"), QDialog::Accepted);
  EXPECT_EQ(dialog.GetFolder(), Tree / "a/b/c/");
  QTreeWidgetItem* root = dialog.TreeView1->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), "/");
  EXPECT_EQ(NodeOf(root).Path, "/");
  // Along the path every folder is loaded with its subfolders ...
  EXPECT_EQ(Captions(Find(dialog.TreeView1, Tree.Path())),
            (std::vector<std::string>{"a", "a2", "files"}));
  EXPECT_EQ(Captions(Find(dialog.TreeView1, Tree / "a/b/")),
            (std::vector<std::string>{"c", "c2"}));
  // ... the siblings' subfolders are not, but they know they have some.
  for (const char* sibling : {"a2/", "a/b2/", "a/b/c2/"}) {
    QTreeWidgetItem* item = Find(dialog.TreeView1, Tree / sibling);
    ASSERT_NE(item, nullptr) << sibling;
    EXPECT_EQ(item->childCount(), 0) << sibling;
    EXPECT_TRUE(NodeOf(item).HasChildren) << sibling;
  }
  // files has no subfolders, and its node knows this without being expanded.
  EXPECT_FALSE(NodeOf(Find(dialog.TreeView1, Tree / "files/")).HasChildren);
  // Expanding one loads it then.
  QTreeWidgetItem* a2 = Find(dialog.TreeView1, Tree / "a2/");
  // Expanding loads a2's one child y, and afterwards a2's HasChildren reads false.
  dialog.TreeView1->Expand(a2);
  EXPECT_EQ(Captions(a2), std::vector<std::string>{"y"});
  EXPECT_FALSE(NodeOf(a2).HasChildren);
}

// Expanding and choosing in the second dialog leaves the first dialog's tree and folder as they
// were, and a rejected browse still moves the first dialog's selection.
TEST_F(FolderDialog, ASecondDialogWorksOnItsOwnTree) {
  TFolderDialog first, second;
  first.BrowseFrom(Tree / "a/b");
  // This answer expands a/b2 in the second dialog, selects x inside it and accepts.
  Answer = [this](TFolderDialog& Dialog) {
    QTreeWidgetItem* b2 = Find(Dialog.TreeView1, Tree / "a/b2/");
    ASSERT_NE(b2, nullptr);
    Dialog.TreeView1->Expand(b2);
    Dialog.TreeView1->setCurrentItem(Find(Dialog.TreeView1, Tree / "a/b2/x/"));
    Dialog.Button1->click();
  };
  EXPECT_EQ(second.BrowseFrom(Tree / "a2/"), QDialog::Accepted);
  EXPECT_EQ(second.GetFolder(), Tree / "a/b2/x/");
  EXPECT_EQ(first.GetFolder(), Tree / "a/b/");
  EXPECT_EQ(Find(first.TreeView1, Tree / "a/b2/x/"), nullptr);
  Answer = [](TFolderDialog& Dialog) { Dialog.Button2->click(); };
  // Button2 rejects, yet GetFolder then reports a/b/c, the folder just browsed to.
  EXPECT_EQ(first.BrowseFrom(Tree / "a/b/c"), QDialog::Rejected);
  EXPECT_EQ(first.GetFolder(), Tree / "a/b/c/");
}

// Paths keep their case: "data" must not choose "Data", and a restriction
// counts letter case too.
TEST_F(FolderDialog, PathsMatchExactly) {
  // Two folders whose names differ only in letter case.
  fs::create_directories(Tree / "Data/inner");
  fs::create_directories(Tree / "data/inner");
  TFolderDialog dialog;
  dialog.BrowseFrom(Tree / "data/");
  EXPECT_EQ(dialog.GetFolder(), Tree / "data/");
  EXPECT_EQ(dialog.TreeView1->currentItem()->text(0), "data");
  // The second argument to Browse is the restriction; Button1 follows whether the selected
  // folder's name matches it exactly.
  dialog.Browse(Tree / "Data/", "Data");
  EXPECT_EQ(dialog.GetFolder(), Tree / "Data/");
  EXPECT_TRUE(dialog.Button1->isEnabled());
  dialog.Browse(Tree / "data/", "Data");
  EXPECT_EQ(dialog.GetFolder(), Tree / "data/");
  EXPECT_FALSE(dialog.Button1->isEnabled());
  // A folder that does not exist selects its deepest existing ancestor, not
  // a folder of another case.
  TFolderDialog fresh;
  fresh.BrowseFrom(Tree / "DATA/inner");
  EXPECT_EQ(fresh.GetFolder(), Tree.Path());
}

TEST_F(FolderDialog, AFolderFortyLevelsDownShows) {
  // Forty nested folders named level0 to level39 below Tree, so the tree has to hold every
  // ancestor down to the last one.
  std::string deep = Tree.Path();
  for (int i = 0; i < 40; ++i) deep += "level" + std::to_string(i) + "/";
  fs::create_directories(deep);
  TFolderDialog dialog;
  dialog.BrowseFrom(deep);
  EXPECT_EQ(dialog.GetFolder(), deep);
  // Counts the parents from the selected item up to the root item, which must equal the node's
  // Level, and exceeds 40 because Tree's own ancestors lie above the forty levels.
  int depth = 0;
  for (QTreeWidgetItem* item = dialog.TreeView1->currentItem(); item->parent();
       item = item->parent())
    ++depth;
  EXPECT_EQ(depth, NodeOf(dialog.TreeView1->currentItem()).Level);
  EXPECT_GT(depth, 40);
}

TEST_F(FolderDialog, AnUnreadableFolderHasNoSubfolders) {
  fs::create_directories(Tree / "locked/inside");
  ASSERT_EQ(::chmod((Tree / "locked").c_str(), 0), 0);
  // Mode 0 removes read access, but a process running as root still reads the folder, so the
  // expected child count follows what access reports.
  const bool readable = ::access((Tree / "locked").c_str(), R_OK) == 0;  // root reads anyway
  TFolderDialog dialog;
  dialog.BrowseFrom(Tree / "locked");
  EXPECT_EQ(dialog.GetFolder(), Tree / "locked/");
  EXPECT_EQ(dialog.TreeView1->currentItem()->childCount(), readable ? 1 : 0);
  ::chmod((Tree / "locked").c_str(), 0700);
}

// GetFolder gives the root before any browse, with no item selected and with the root item
// selected.
TEST_F(FolderDialog, WithNothingSelectedTheFolderIsTheRoot) {
  TFolderDialog dialog;
  EXPECT_EQ(dialog.GetFolder(), "/");
  dialog.BrowseFrom(Tree / "a");
  dialog.TreeView1->setCurrentItem(nullptr);
  EXPECT_EQ(dialog.GetFolder(), "/");
  dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0));
  EXPECT_EQ(dialog.GetFolder(), "/");
}

// The scanned folder's node comes first and then one node per subfolder; the regular file and the
// dotted folder give no node.
TEST(ScanFolder, LooksOneLevelAheadAndSkipsDottedNames) {
  TTempFolder tree;
  for (const char* folder : {"one/sub", "two", ".hidden/sub"}) fs::create_directories(tree / folder);
  std::ofstream(tree / "file") << "not a folder";
  // BaseLevel is shared state that ScanFolder reads; it is reset right away so other tests see 0.
  BaseLevel = 2;
  const RTreeNodes nodes = ScanFolder(tree.Path(), 2);
  BaseLevel = 0;
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].Path, tree.Path());
  // Tree.Path() ends with a slash, so filename() of it is empty; parent_path() first drops the
  // slash and gives the folder's own name.
  EXPECT_EQ(nodes[0].Caption, fs::path(tree.Path()).parent_path().filename().string());
  // The scanned folder's own node reports HasChildren false even though it has subfolders.
  EXPECT_FALSE(nodes[0].HasChildren);
  std::map<std::string, bool> below;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    // With BaseLevel and the level argument both 2, each subfolder node is at Level 3.
    EXPECT_EQ(nodes[i].Level, 3);
    EXPECT_EQ(nodes[i].Path, tree / nodes[i].Caption + "/");
    below[nodes[i].Caption] = nodes[i].HasChildren;
  }
  // one holds sub, so it knows it has subfolders; two holds none.
  EXPECT_EQ(below, (std::map<std::string, bool>{{"one", true}, {"two", false}}));
  // On this system the drive list is a single root node "/" that has subfolders.
  const RTreeNodes drives = BuildDriveList();
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].Caption, "/");
  EXPECT_TRUE(drives[0].HasChildren);
}

}  // namespace
}  // namespace ornivel
