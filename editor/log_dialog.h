// The message log window: the lines the work area logs and the export
// progress, kept for the whole run and never saved.
#pragma once

#include <QDialog>
#include <QStringList>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace ornivel {

class TLog : public QDialog {
  Q_OBJECT

 public:
  // The log installs itself as the program's log sink while it lives.
  explicit TLog(QWidget* Parent = nullptr);
  ~TLog() override;

  // Appends Text (code page 1252) as a new line and keeps the end in view.
  // The lines go into the memo together: at once when the memo is read or
  // shown, and while it is shown, when the pending messages next run.
  void AddMessage(const std::string& Text);
  // Empties the memo.
  void ClearClick();
  // The memo's text, lines joined by "\n".
  QString Text();

 protected:
  void showEvent(QShowEvent* Event) override;

 public:

  QPlainTextEdit* Log = nullptr;  // read only
  QPushButton* OK = nullptr;
  QPushButton* Clear = nullptr;

 private:
  // Appends the lines not in the memo yet.
  void Flush();
  QStringList Pending;
  bool FlushPosted = false;
};

// The message log of the running program; made with the main window.
extern TLog* Log;

}  // namespace ornivel
