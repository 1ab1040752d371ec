// The up-down arrows beside an edit that holds a number: the edit keeps the
// value, whatever was typed; the arrows (and the Up and Down keys in the
// edit) step it by Increment within Min ... Max.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ornivel {

class TUpDown : public QWidget {
  Q_OBJECT

 public:
  TUpDown(QWidget* Parent, QLineEdit* Associate, int Min, int Max, int Increment, int Position);

  int Min() const { return Lowest; }
  int Max() const { return Highest; }
  int Increment() const { return Step; }
  int Position() const { return Pos; }
  // The position alone; the edit keeps its text.
  void SetPosition(int Value);
  // One step up (+1) or down (-1) from the edit's value, written to the edit.
  void StepBy(int Steps);

  QToolButton* Up = nullptr;
  QToolButton* Down = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QLineEdit* Edit;
  int Lowest, Highest, Step, Pos;
};

}  // namespace ornivel
