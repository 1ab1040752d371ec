// The message log window: the memo of logged lines with its OK and Clear buttons.
#include "log_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "cp1252.h"
#include "message_log.h"

namespace ornivel {

TLog* Log = nullptr;

TLog::TLog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("Log");
  setWindowTitle("Message Log");
  resize(400, 300);
  auto* Column = new QVBoxLayout(this);
  Log = new QPlainTextEdit(this);
  Log->setObjectName("Log");
  Log->setReadOnly(true);
  Log->setLineWrapMode(QPlainTextEdit::NoWrap);
  Log->setPlainText("Ornivel Message Log\n");
  Column->addWidget(Log, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Clear = new QPushButton("&Clear", this);
  Clear->setObjectName("Clear");
  Clear->setAutoDefault(false);
  OK = new QPushButton("OK", this);
  OK->setObjectName("OK");
  OK->setDefault(true);
  Buttons->addWidget(Clear);
  Buttons->addWidget(OK);
  Column->addLayout(Buttons);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Clear, &QPushButton::clicked, this, &TLog::ClearClick);
  // The program's log lines come here from now on.
  SetLogSink([this](const std::string& Line) { AddMessage(Line); });
}

TLog::~TLog() { SetLogSink(nullptr); }

void TLog::AddMessage(const std::string& Text) {
  Pending.append(Cp1252ToQString(Text));
  if (!isVisible() || FlushPosted) return;
  FlushPosted = true;
  QTimer::singleShot(0, this, [this] { Flush(); });
}

void TLog::Flush() {
  FlushPosted = false;
  if (Pending.isEmpty()) return;
  // One paragraph per line, as the memo's lines: the designed empty line
  // stays and the messages follow it. Laying the memo out once for all the
  // lines since the last time costs what one line did.
  Log->appendPlainText(Pending.join(QChar('\n')));
  Pending.clear();
  Log->moveCursor(QTextCursor::End);
  Log->ensureCursorVisible();
}

void TLog::showEvent(QShowEvent* Event) {
  Flush();
  QDialog::showEvent(Event);
}

void TLog::ClearClick() {
  Pending.clear();
  Log->clear();
}

QString TLog::Text() {
  Flush();
  return Log->toPlainText();
}

}  // namespace ornivel
