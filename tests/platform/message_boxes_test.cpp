// Dialogs shown through ShowDialogAt: placed beside their owner, and answered
// by an installed answerer instead of the user; boxes likewise.
#include "message_boxes.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QWidget>
#include <vector>

namespace ornivel::test {
namespace {

// Each kind of box goes to the installed answerer in call order, so the recorded list also shows
// that every call reached it once and carried its caption.
TEST(MessageAnswerer, ReceivesEachBoxWithItsKind) {
  std::vector<TMessageKind> kinds;
  SetMessageAnswerer([&](const TMessageRequest& Request) {
    kinds.push_back(Request.Kind);
    EXPECT_EQ(Request.Caption, "Caption");
    return TModalResult::mrYes;
  });
  ShowInformation("Done.", "Caption");
  ShowError("Failed.", "Caption");
  // AskYesNo returns whatever the answerer gives, not a user's choice.
  EXPECT_EQ(AskYesNo("Sure?", "Caption"), TModalResult::mrYes);
  SetMessageAnswerer(nullptr);
  EXPECT_EQ(kinds, (std::vector<TMessageKind>{TMessageKind::mkInformation, TMessageKind::mkError,
                                              TMessageKind::mkYesNo}));
}

TEST(DialogAnswerer, ReceivesThePlacedDialogAndGivesTheResult) {
  QWidget Owner;
  Owner.move(40, 60);
  QDialog Dialog;
  auto* Edit = new QLineEdit(&Dialog);
  QPoint SeenAt;
  SetDialogAnswerer([&](QDialog& D) {
    SeenAt = D.pos();
    // Text set inside the answerer is still there afterwards, so the answerer gets the caller's
    // own dialog.
    Edit->setText("typed");
    return TModalResult::mrOk;
  });
  // An offset of 20 should place the dialog 20 right and 20 down from the owner's frame corner
  // before the answerer sees it.
  EXPECT_EQ(ShowDialogAt(Dialog, Owner, 20), TModalResult::mrOk);
  EXPECT_EQ(SeenAt, Owner.frameGeometry().topLeft() + QPoint(20, 20));
  EXPECT_EQ(Edit->text(), "typed");
  // A replaced answerer takes over, and its result is what ShowDialogAt returns.
  SetDialogAnswerer([](QDialog&) { return TModalResult::mrCancel; });
  EXPECT_EQ(ShowDialogAt(Dialog, Owner, 0), TModalResult::mrCancel);
  SetDialogAnswerer(nullptr);
}

}  // namespace
}  // namespace ornivel::test
