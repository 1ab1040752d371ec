// Message boxes, and dialogs shown modally or handed to an answerer.
#include "message_boxes.h"

#include <QDialog>
#include <QMessageBox>
#include <QWidget>

namespace ornivel {

namespace {

// A function-local static, created on first use; while its std::function is empty, Ask shows real
// boxes.
TMessageAnswerer& Answerer() {
  static TMessageAnswerer A;
  return A;
}

TDialogAnswerer& DialogAnswerer() {
  static TDialogAnswerer A;
  return A;
}

// Buttons other than these four, and NoButton (a box closed without a button), all give mrNone.
TModalResult ResultOf(QMessageBox::StandardButton B) {
  switch (B) {
    case QMessageBox::Yes:
      return TModalResult::mrYes;
    case QMessageBox::No:
      return TModalResult::mrNo;
    case QMessageBox::Ok:
      return TModalResult::mrOk;
    case QMessageBox::Cancel:
      return TModalResult::mrCancel;
    default:
      return TModalResult::mrNone;
  }
}

// An installed answerer gets the request and its result is returned unchanged; otherwise Kind
// picks the icon and buttons, starting from a warning with OK only.
TModalResult Ask(TMessageKind Kind, const QString& Text, const QString& Caption) {
  if (Answerer()) return Answerer()({Kind, Text, Caption});
  QMessageBox::Icon Icon = QMessageBox::Warning;
  QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
  switch (Kind) {
    case TMessageKind::mkYesNoCancel:
      Icon = QMessageBox::Question;
      Buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case TMessageKind::mkYesNo:
      Icon = QMessageBox::Question;
      Buttons = QMessageBox::Yes | QMessageBox::No;
      break;
    case TMessageKind::mkWarning:
      break;
    case TMessageKind::mkOkCancel:
      Buttons = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case TMessageKind::mkError:
      Icon = QMessageBox::Critical;
      break;
    case TMessageKind::mkInformation:
      Icon = QMessageBox::Information;
      break;
  }
  // Owned by the application: no parent window.
  QMessageBox Box(Icon, Caption, Text, Buttons);
  Box.setWindowModality(Qt::ApplicationModal);
  Box.exec();
  // clickedButton is null when the box is closed by Escape or its close button; standardButton
  // then gives NoButton and so mrNone.
  return ResultOf(Box.standardButton(Box.clickedButton()));
}

}  // namespace

// Moving in an empty function makes Ask show real boxes again.
void SetMessageAnswerer(TMessageAnswerer A) { Answerer() = std::move(A); }

void SetDialogAnswerer(TDialogAnswerer A) { DialogAnswerer() = std::move(A); }

TModalResult AskYesNoCancel(const QString& Text, const QString& Caption) {
  const TModalResult R = Ask(TMessageKind::mkYesNoCancel, Text, Caption);
  // Closing the box with Escape or its close button is Cancel.
  return R == TModalResult::mrNone ? TModalResult::mrCancel : R;
}

TModalResult AskYesNo(const QString& Text, const QString& Caption) {
  const TModalResult R = Ask(TMessageKind::mkYesNo, Text, Caption);
  // Every result but mrYes, including mrNone or any other value an answerer returns, becomes mrNo.
  return R == TModalResult::mrYes ? R : TModalResult::mrNo;
}

void ShowWarning(const QString& Text, const QString& Caption) { Ask(TMessageKind::mkWarning, Text, Caption); }

void ShowError(const QString& Text, const QString& Caption) { Ask(TMessageKind::mkError, Text, Caption); }

TModalResult AskOkCancel(const QString& Text, const QString& Caption) {
  const TModalResult R = Ask(TMessageKind::mkOkCancel, Text, Caption);
  // As with AskYesNo, only mrOk stays; anything else is reported as mrCancel.
  return R == TModalResult::mrOk ? R : TModalResult::mrCancel;
}

void ShowInformation(const QString& Text, const QString& Caption) {
  Ask(TMessageKind::mkInformation, Text, Caption);
}

TModalResult ShowDialogAt(QDialog& Dialog, const QWidget& Owner, int Offset) {
  // The frame's top-left includes the title bar; for example, an owner at (100, 50) with Offset 20
  // puts the dialog at (120, 70). The move happens even when an answerer takes the dialog.
  const QPoint Origin = Owner.frameGeometry().topLeft();
  Dialog.move(Origin.x() + Offset, Origin.y() + Offset);
  return ShowModal(Dialog);
}

TModalResult ShowModal(QDialog& Dialog) {
  // The answerer's result passes through as is, so it may be mrYes, mrNo or mrNone, not only mrOk
  // or mrCancel.
  if (DialogAnswerer()) return DialogAnswerer()(Dialog);
  return Dialog.exec() == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
}

}  // namespace ornivel
