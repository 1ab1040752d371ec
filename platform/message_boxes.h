// The programs' message boxes and the placing of their dialogs (the editor's
// and the setup tools'). Every box is modal and owned by the application. A test (or any caller that must not
// block) installs an answerer, which then receives each request instead of
// the user.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace ornivel {

// The product name that captions the editor's boxes.
inline constexpr const char* ProductName = "Ornivel";

// The button that closed a box or a dialog.
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

// Which box is asked for: its buttons and icon.
enum class TMessageKind {
  mkYesNoCancel,  // question icon
  mkYesNo,        // question icon
  mkWarning,      // OK only, warning icon
  mkOkCancel,     // warning icon
  mkError,        // OK only, error icon
  mkInformation,  // OK only, information icon
};

struct TMessageRequest {
  TMessageKind Kind;
  QString Text;
  QString Caption;
};

using TMessageAnswerer = std::function<TModalResult(const TMessageRequest& Request)>;
// Null: real boxes again.
void SetMessageAnswerer(TMessageAnswerer Answerer);

TModalResult AskYesNoCancel(const QString& Text, const QString& Caption);
TModalResult AskYesNo(const QString& Text, const QString& Caption);
void ShowWarning(const QString& Text, const QString& Caption);
// The box for an operation that failed with an error.
void ShowError(const QString& Text, const QString& Caption);
TModalResult AskOkCancel(const QString& Text, const QString& Caption);
// A message that needs no answer.
void ShowInformation(const QString& Text, const QString& Caption);

// Receives each dialog that ShowDialogAt would show, instead of the user: it
// may fill the dialog's controls and click its buttons; what it returns is
// ShowDialogAt's result.
using TDialogAnswerer = std::function<TModalResult(QDialog& Dialog)>;
// Null: real dialogs again.
void SetDialogAnswerer(TDialogAnswerer Answerer);

// Shows Dialog modally where it stands, or hands it to the answerer; mrOk
// when it was accepted, else mrCancel.
TModalResult ShowModal(QDialog& Dialog);

// Places Dialog at Owner's left and top plus Offset pixels each and shows it
// modally; mrOk when it was accepted, else mrCancel.
TModalResult ShowDialogAt(QDialog& Dialog, const QWidget& Owner, int Offset);
}  // namespace ornivel
