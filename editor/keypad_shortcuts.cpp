// The keypad shortcuts' catching of key presses that Qt did not match.
#include "keypad_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace ornivel {

namespace {

// A field that takes typing types a printable key with any modifiers: a
// line edit only claims its keys without Shift, with Shift or with the
// keypad modifier alone, not with Shift and the keypad's together.
bool TypesText(const QWidget& Receiver, const QKeyEvent& Key) {
  const QString Text = Key.text();
  if (Text.isEmpty() || !Text.at(0).isPrint()) return false;
  if (Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  return Receiver.testAttribute(Qt::WA_InputMethodEnabled);
}

}  // namespace

TKeypadShortcuts::TKeypadShortcuts(QWidget* Window) : QObject(Window), Window_(Window) {
  qApp->installEventFilter(this);
}

bool TKeypadShortcuts::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if ((Type != QEvent::KeyPress && Type != QEvent::ShortcutOverride) || !Watched->isWidgetType()) return false;
  const auto& Key = static_cast<const QKeyEvent&>(*Event);
  if (!(Key.modifiers() & Qt::KeypadModifier)) return false;
  auto& Receiver = static_cast<QWidget&>(*Watched);
  if (Receiver.window() != Window_) return false;
  if (Type == QEvent::ShortcutOverride) {
    // Claimed for the field, the key is typed, by Qt's shortcuts or ours.
    if (!TypesText(Receiver, Key)) return false;
    Event->accept();
    return true;
  }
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
