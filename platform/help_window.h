// The program's own help window: the help file shown at a topic's anchor,
// with Back, Forward and Contents, no browser needed.
#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace ornivel {

class THelpWindow : public QWidget {
 public:
  explicit THelpWindow(QWidget* Owner);

  // Shows the help file at Path, scrolled to topic N's anchor "topic-N"
  // (topic 0: the contents), and brings the window up.
  void ShowTopic(const QString& Path, int Topic);

  QTextBrowser* Browser = nullptr;
  QPushButton *Back = nullptr, *Forward = nullptr, *Contents = nullptr;

 private:
  // Links within the help stay in the window; others go to the desktop.
  void FollowLink(const QUrl& Link);
  QUrl File;
};

// The help window now open or last opened, if it still exists.
THelpWindow* OpenHelpWindow();

// The one help window, made with Owner, or moved to it: a window of the
// dialog that asks for help is not blocked by that dialog.
THelpWindow& HelpWindowFor(QWidget* Owner);

}  // namespace ornivel
