/*
 * Keeps one help window for the whole program, held by a QPointer that clears itself when the
 * window is destroyed. ShowTopic points the browser at a topic's fragment anchor in the help file.
 * Clicked links come to FollowLink instead of the browser: those in the same file navigate in
 * place, and anything else goes to ShellOpen. HelpWindowFor creates the window, or reparents it to
 * a new owner while keeping its place on screen.
 */
#include "help_window.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell_open.h"

namespace ornivel {

namespace {

QPointer<THelpWindow>& Current() {
  static QPointer<THelpWindow> Window;
  return Window;
}

QUrl TopicUrl(const QUrl& File, int Topic) {
  QUrl Url = File;
  Url.setFragment(QStringLiteral("topic-") + QString::number(Topic));
  return Url;
}

}  // namespace

THelpWindow::THelpWindow(QWidget* Owner) : QWidget(Owner, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle("Ornivel Help");
  resize(640, 520);
  auto* Column = new QVBoxLayout(this);
  auto* Buttons = new QHBoxLayout;
  Contents = new QPushButton("&Contents", this);
  Back = new QPushButton("&Back", this);
  Forward = new QPushButton("&Forward", this);
  for (QPushButton* B : {Contents, Back, Forward}) {
    B->setAutoDefault(false);
    Buttons->addWidget(B);
  }
  Buttons->addStretch(1);
  Browser = new QTextBrowser(this);
  Browser->setObjectName("HelpText");
  // Off, so that every clicked link reaches FollowLink through anchorClicked.
  Browser->setOpenLinks(false);
  Column->addLayout(Buttons);
  Column->addWidget(Browser, 1);
  Back->setEnabled(false);
  Forward->setEnabled(false);
  connect(Browser, &QTextBrowser::backwardAvailable, Back, &QPushButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, Forward, &QPushButton::setEnabled);
  connect(Back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
  connect(Forward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
  connect(Contents, &QPushButton::clicked, this, [this] { Browser->setSource(TopicUrl(File, 0)); });
  connect(Browser, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);
}

void THelpWindow::ShowTopic(const QString& Path, int Topic) {
  File = QUrl::fromLocalFile(Path);
  // A different file's history would lead Back into pages of the old file; comparing without the
  // fragment keeps the history across topics of the same file.
  if (Browser->source().adjusted(QUrl::RemoveFragment) != File) Browser->clearHistory();
  // Shown first, so that the text is laid out at the window's width before
  // it is scrolled to the anchor.
  show();
  raise();
  activateWindow();
  Browser->setSource(TopicUrl(File, Topic));
}

void THelpWindow::FollowLink(const QUrl& Link) {
  const QUrl Target = Browser->source().resolved(Link);
  if (Target.adjusted(QUrl::RemoveFragment) == File)
    Browser->setSource(Target);
  else
    ShellOpen(Target.isLocalFile() ? Target.toLocalFile() : Target.toString());
}

THelpWindow* OpenHelpWindow() { return Current().data(); }

THelpWindow& HelpWindowFor(QWidget* Owner) {
  QPointer<THelpWindow>& W = Current();
  if (!W) {
    W = new THelpWindow(Owner);
  } else if (W->parentWidget() != Owner) {
    const QRect Place = W->geometry();
    // Reparenting hides the window and may move it, so its geometry is saved first and set again
    // afterwards.
    W->setParent(Owner, Qt::Window);
    W->setGeometry(Place);
  }
  return *W;
}

}  // namespace ornivel
