// The keypad shortcuts' catching of key presses that Qt did not match.
#include "keypad_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace ornivel {

TKeypadShortcuts::TKeypadShortcuts(QWidget* Window) : QObject(Window), Window_(Window) {
  qApp->installEventFilter(this);
}

bool TKeypadShortcuts::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType()) return false;
  const auto& Key = static_cast<const QKeyEvent&>(*Event);
  if (!(Key.modifiers() & Qt::KeypadModifier)) return false;
  auto& Receiver = static_cast<QWidget&>(*Watched);
  if (Receiver.window() != Window_) return false;
  return Run(Receiver, Key);
}

bool TKeypadShortcuts::Run(QWidget& Receiver, const QKeyEvent& Key) {
  const QKeySequence Pressed(Key.keyCombination());
  QAction* Command = nullptr;
  for (QAction* A : Window_->findChildren<QAction*>())
    if (A->isEnabled() && A->shortcuts().contains(Pressed)) {
      Command = A;
      break;
    }
  if (!Command) return false;
  // As for a matched shortcut: a widget that wants the key keeps it.
  QKeyEvent Override(QEvent::ShortcutOverride, Key.key(), Key.modifiers(), Key.nativeScanCode(),
                     Key.nativeVirtualKey(), Key.nativeModifiers(), Key.text(), Key.isAutoRepeat(),
                     quint16(Key.count()));
  Override.ignore();
  QCoreApplication::sendEvent(&Receiver, &Override);
  if (Override.isAccepted()) return false;
  Command->trigger();
  return true;
}

}  // namespace ornivel
