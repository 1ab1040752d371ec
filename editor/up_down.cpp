// The up-down arrows of a numeric edit.
#include "up_down.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ornivel {

TUpDown::TUpDown(QWidget* Parent, QLineEdit* Associate, int Min, int Max, int Increment, int Position)
    : QWidget(Parent), Edit(Associate), Lowest(Min), Highest(Max), Step(Increment), Pos(Position) {
  auto* Column = new QVBoxLayout(this);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  Up = new QToolButton(this);
  Up->setArrowType(Qt::UpArrow);
  Down = new QToolButton(this);
  Down->setArrowType(Qt::DownArrow);
  // The buttons take no focus, so typing stays in the edit. Auto-repeat steps again and again
  // while a button is held.
  for (QToolButton* B : {Up, Down}) {
    B->setFocusPolicy(Qt::NoFocus);
    B->setAutoRepeat(true);
    B->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    B->setFixedWidth(16);
    Column->addWidget(B);
  }
  connect(Up, &QToolButton::clicked, this, [this] { StepBy(1); });
  connect(Down, &QToolButton::clicked, this, [this] { StepBy(-1); });
  // The filter catches the Up and Down keys pressed in the edit.
  Edit->installEventFilter(this);
}

void TUpDown::SetPosition(int Value) { Pos = std::clamp(Value, Lowest, Highest); }

void TUpDown::StepBy(int Steps) {
  bool Ok = false;
  // A number typed in the edit replaces Pos; unreadable text keeps the last Pos. The 64-bit
  // arithmetic keeps a huge entry or step from overflowing. Example: with 0 to 100 in steps of 5,
  // "98" plus one step gives 103, which is clamped to 100.
  const qlonglong Typed = Edit->text().toLongLong(&Ok);
  if (Ok) Pos = int(std::clamp<qlonglong>(Typed, Lowest, Highest));
  Pos = int(std::clamp<qlonglong>(qlonglong(Pos) + qlonglong(Steps) * Step, Lowest, Highest));
  Edit->setText(QString::number(Pos));
}

bool TUpDown::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Edit && Event->type() == QEvent::KeyPress && isEnabled()) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
      StepBy(Key == Qt::Key_Up ? 1 : -1);
      // Returning true consumes the key, so the edit never sees it. While the arrows are disabled,
      // the keys pass through to the edit.
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace ornivel
