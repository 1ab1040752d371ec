// Shortcuts of numeric-keypad keys for one window. Qt on X11 does not match
// a shortcut that carries the keypad modifier, so the key press reaches the
// widgets instead; this catches such a press and runs the window's command.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace ornivel {

class TKeypadShortcuts : public QObject {
 public:
  // Watches the key presses of the application for Window's widgets; goes
  // with Window.
  explicit TKeypadShortcuts(QWidget* Window);

  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QWidget* Window_;
  // Runs the enabled command of Window whose shortcut is Key; false when
  // there is none or the focused widget takes the key itself (as a text
  // field takes "+").
  bool Run(QWidget& Receiver, const QKeyEvent& Key);
};

}  // namespace ornivel
