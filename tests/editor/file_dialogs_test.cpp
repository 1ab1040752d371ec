// The open and save dialogs of the file and export commands: the size they
// open at and their columns.
#include "file_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <string>

#include "filestuf.h"
#include "path_text.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

TEST(FileDialogs, OpenAtASizeThatShowsTheSizeAndDateColumnsWhole) {
  TTempFolder Folder;
  ASSERT_TRUE(WriteStringToFile(Folder / "a slide show with a rather long name of its own.ovd", "x"));
  QWidget Owner;
  Owner.show();
  for (const bool Save : {false, true}) {
    SCOPED_TRACE(Save ? "save" : "open");
    bool Seen = false;
    QTimer::singleShot(0, [&] {
      auto* D = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(D);
      Seen = true;
      EXPECT_EQ(D->size(), FileDialogSize(&Owner));
      EXPECT_TRUE(Owner.screen()->availableGeometry().size().expandedTo(D->size()) ==
                  Owner.screen()->availableGeometry().size());
      EXPECT_EQ(D->testOption(QFileDialog::DontConfirmOverwrite), Save);
      auto* Tree = D->findChild<QTreeView*>("treeView");
      ASSERT_TRUE(Tree);
      QCoreApplication::processEvents();
      const QHeaderView* Header = Tree->header();
      // Every column after the name as wide as it asks, and all of them in sight.
      for (int c = 1; c < Header->count(); ++c) {
        if (!Header->isSectionHidden(c)) {
          EXPECT_GE(Header->sectionSize(c), Header->sectionSizeHint(c)) << c;
        }
      }
      EXPECT_LE(Header->length(), Tree->viewport()->width());
      D->reject();
    });
    EXPECT_TRUE(ChooseFile(&Owner, "Dialog", PathText(Folder.Path()), "All files (*)", Save).isEmpty());
    EXPECT_TRUE(Seen);
  }
}

}  // namespace
}  // namespace ornivel::test
