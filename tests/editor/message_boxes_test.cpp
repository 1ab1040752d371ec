// Dialogs shown through ShowDialogAt: placed beside their owner, and answered
// by an installed answerer instead of the user.
#include "message_boxes.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QWidget>

namespace ornivel::test {
namespace {

TEST(DialogAnswerer, ReceivesThePlacedDialogAndGivesTheResult) {
  QWidget Owner;
  Owner.move(40, 60);
  QDialog Dialog;
  auto* Edit = new QLineEdit(&Dialog);
  QPoint SeenAt;
  SetDialogAnswerer([&](QDialog& D) {
    SeenAt = D.pos();
    Edit->setText("typed");
    return TModalResult::mrOk;
  });
  EXPECT_EQ(ShowDialogAt(Dialog, Owner, 20), TModalResult::mrOk);
  EXPECT_EQ(SeenAt, Owner.frameGeometry().topLeft() + QPoint(20, 20));
  EXPECT_EQ(Edit->text(), "typed");
  SetDialogAnswerer([](QDialog&) { return TModalResult::mrCancel; });
  EXPECT_EQ(ShowDialogAt(Dialog, Owner, 0), TModalResult::mrCancel);
  SetDialogAnswerer(nullptr);
}

}  // namespace
}  // namespace ornivel::test
