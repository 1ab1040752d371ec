// kipunin's window: asks whether to uninstall, runs the uninstall worker,
// shows its progress on two status lines and offers the errors it logged.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>

#include "unbuild_thread.h"

namespace ornivel::kipunin {

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Argument: the path of "Uninst.kiu" (a bare name lies in the current
  // folder). Runs the start-up step, which asks the question.
  explicit TForm1(const std::string& Argument, QWidget* Parent = nullptr);
  ~TForm1() override;

  std::unique_ptr<TUnbuildThread> Thread;
  std::string InfoFolder;  // the folder of the argument, ending in "/"
  std::string ErrorLog;
  bool QuitFlag = false;   // the program ends without showing the window
  int ExitCode = 0;        // of the program, when QuitFlag is set
  bool Terminated = false; // a job that failed ended the program

  QLabel* Label1;
  QLabel* appname;
  QLabel* Label2;
  QLabel* regdone1;
  QLabel* Label3;
  QLabel* filesdone1;
  QLabel* errorlabel;
  QPushButton* finished;
  QPushButton* stop;
  QPushButton* ErrorDetails;

  void FormCreate(const std::string& Argument);
  // Appends two blanks, Message, CR and LF to the error log.
  void AddError(const std::string& Message);
  void stopClick();
  void finishedClick();
  void ErrorDetailsClick();
  // Window messages 667, 668 and 666.
  void RegDone(quintptr ThreadId);
  void FilesDone(quintptr ThreadId);
  void ThreadDone(quintptr ThreadId);

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void Build();
};

}  // namespace ornivel::kipunin
