// The message log window: its designed lines, appending and clearing.
#include "log_dialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace ornivel::test {
namespace {

TEST(MessageLog, StartsWithItsTitleLineAndAnEmptyLineAndAppendsLines) {
  TLog Dialog;
  EXPECT_EQ(Dialog.windowTitle(), "Message Log");
  EXPECT_TRUE(Dialog.Log->isReadOnly());
  EXPECT_EQ(Dialog.Text(), "Ornivel Message Log\n");
  Dialog.AddMessage("Writing page 1");
  // Document text is code page 1252: 0x80 is the euro sign.
  Dialog.AddMessage("Cost \x80 5");
  EXPECT_EQ(Dialog.Text(), QString::fromUtf8("Ornivel Message Log\n\nWriting page 1\nCost \u20ac 5"));
  // The caret is at the end, so the last line is in view.
  EXPECT_EQ(Dialog.Log->textCursor().position(), Dialog.Log->document()->characterCount() - 1);
}

TEST(MessageLog, ClearEmptiesTheMemoAndOkClosesTheWindow) {
  TLog Dialog;
  Dialog.AddMessage("one");
  QTest::mouseClick(Dialog.Clear, Qt::LeftButton);
  EXPECT_EQ(Dialog.Text(), "");
  Dialog.AddMessage("two");
  EXPECT_EQ(Dialog.Text(), "two");

  QSignalSpy Accepted(&Dialog, &QDialog::accepted);
  Dialog.show();
  QTest::mouseClick(Dialog.OK, Qt::LeftButton);
  EXPECT_EQ(Accepted.count(), 1);
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(Dialog.isVisible());
}

}  // namespace
}  // namespace ornivel::test
