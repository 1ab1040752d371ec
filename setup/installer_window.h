// kipsetup's window: a full-screen wizard of panels over the application's
// picture (start, licence, installation folder, Start-menu group, copy
// progress) that has the install worker read the configuration and starts it
// after the last page.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>

#include "build_thread.h"

namespace ornivel {

// A label that reports clicks, for web links.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override;
};

namespace kipsetup {

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Argument: the source folder as typed (it must end with "/"); empty for
  // the program's own folder. Runs the start-up step.
  explicit TForm1(const std::string& Argument, QWidget* Parent = nullptr);
  ~TForm1() override;

  // The worker, with the texts and choices it shares with this window.
  std::unique_ptr<TBuildThread> Thread;
  std::string SourceDir;     // ends in "/"
  std::string ChosenFolder;  // typed or browsed on the folder page
  bool QuitFlag = false;     // quitting: no configuration, or Exit

  QLabel* Image1;
  QLabel* AppName_LB;
  QLabel* Label3;
  TLinkLabel* weblink;

  QFrame* StartPanel;
  QLabel* StartupText;
  QPushButton* stButton1;
  QPushButton* Button1;

  QFrame* licpanel;
  QLabel* StaticText1;
  QPlainTextEdit* liLicense;
  QPushButton* liAgree;
  QPushButton* Button3;

  QFrame* FolderPanel;
  QLabel* Label1;
  QLineEdit* foFolder;
  QPushButton* foBrowse;
  QPushButton* foContinue;
  QPushButton* foQuit;

  QFrame* GroupPanel;
  QLabel* StaticText3;
  QLineEdit* grGroup;
  QListWidget* grGroups;
  QPushButton* grOK;

  QFrame* Filepanel;
  QLabel* Label2;
  QLabel* fiFilename;
  QProgressBar* fiProg;
  QPushButton* fiStop;

  // The handlers.
  void FormCreate(const std::string& Argument);
  void FormShow();
  void CleanUp();
  void stButton1Click();
  void liAgreeClick();
  void Button1Click();
  void foBrowseClick();
  void foContinueClick();
  void grGroupChange();
  void grGroupsClick(QListWidgetItem* Item);
  void grOKClick();
  void fiStopClick();
  void weblinkClick();
  // The worker has finished (window message 666).
  void ThreadDone(quintptr ThreadId);

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  // Escape presses the visible page's cancel button.
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void Build();
  // Shows Panel and hides the panel shown before.
  void ShowPanel(QFrame* Panel);
  bool Closed_ = false;
};

}  // namespace kipsetup
}  // namespace ornivel
