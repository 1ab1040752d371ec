/*
 * Checks and opens local files and web addresses, and finds the program's folder, the user's data
 * folder and the help file. ShellOpen refuses empty targets and local paths that are relative or
 * not existing files. It then passes the whole target, fragment included, to the installed opener,
 * or else to DesktopOpen. DesktopOpen turns a local path into a file URL whose fragment is the
 * text after the last "#". The opener and the help-file override are function-local statics, so
 * each is created on first use.
 */
#include "shell_open.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "help_window.h"

namespace ornivel {

namespace {

// An empty std::function here means ShellOpen falls back to DesktopOpen.
TShellOpener& Opener() {
  static TShellOpener O;
  return O;
}

QString& HelpFileOverride() {
  static QString Path;
  return Path;
}

bool IsWebAddress(const QString& Target) {
  for (const char* Scheme : {"http:", "https:", "mailto:", "ftp:"})
    if (Target.startsWith(QLatin1String(Scheme), Qt::CaseInsensitive)) return true;
  return false;
}

// Where a local Target's "#fragment" starts (its length when it has none):
// a file whose own name holds "#" keeps it.
qsizetype FragmentStart(const QString& Target) {
  // For example, an existing file "/d/a#b.pdf" returns its full length, so the "#" stays in the
  // name; "/d/h.html#topic-3" returns the index of its "#".
  if (QFileInfo(Target).isFile()) return Target.size();
  const qsizetype Hash = Target.lastIndexOf('#');
  return Hash < 0 ? Target.size() : Hash;
}

bool DesktopOpen(const QString& Target) {
  // In StrictMode a malformed address gives an invalid QUrl, which openUrl refuses.
  if (IsWebAddress(Target)) return QDesktopServices::openUrl(QUrl(Target, QUrl::StrictMode));
  const qsizetype Hash = FragmentStart(Target);
  QUrl Url = QUrl::fromLocalFile(Target.left(Hash));
  // Hash + 1 skips the "#": "/d/h.html#topic-2" becomes file /d/h.html with fragment "topic-2".
  if (Hash < Target.size()) Url.setFragment(Target.mid(Hash + 1));
  return QDesktopServices::openUrl(Url);
}

}  // namespace

void SetShellOpener(TShellOpener O) { Opener() = std::move(O); }

bool ShellOpen(const QString& Target) {
  if (Target.isEmpty()) return false;
  if (!IsWebAddress(Target)) {
    // A local file: it must exist; a relative name would depend on the
    // current folder.
    const QFileInfo File(Target.left(FragmentStart(Target)));
    // The check uses the path without its fragment, but the opener still receives the whole
    // Target.
    if (!File.isAbsolute() || !File.isFile()) return false;
  }
  return Opener() ? Opener()(Target) : DesktopOpen(Target);
}

QString ProgramFolder() {
  // /proc/self/exe is the Linux link to the running executable; canonicalFilePath resolves it, so
  // the folder is the real file's.
  const QFileInfo Exe(QStringLiteral("/proc/self/exe"));
  QString Folder = QFileInfo(Exe.canonicalFilePath()).absolutePath();
  if (!Folder.endsWith('/')) Folder += '/';
  return Folder;
}

QString UserDataFolder() {
  const QByteArray Data = qgetenv("XDG_DATA_HOME");
  // An empty XDG_DATA_HOME is treated like an unset one.
  QString Base = Data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : QFile::decodeName(Data);
  if (!Base.endsWith('/')) Base += '/';
  return Base + QStringLiteral("Ornivel/");
}

QString HelpFilePath() {
  return HelpFileOverride().isEmpty() ? ProgramFolder() + QStringLiteral("ornivel-help.html") : HelpFileOverride();
}

void SetHelpFile(const QString& Path) { HelpFileOverride() = Path; }

bool ShowHelp(int Topic, QWidget* Owner) {
  const QString Path = HelpFilePath();
  if (!QFileInfo(Path).isFile()) return false;
  // Owner is tried first, then the modal widget, then the active window; all three may be null.
  if (!Owner) Owner = QApplication::activeModalWidget();
  if (!Owner) Owner = QApplication::activeWindow();
  THelpWindow& Window = HelpWindowFor(Owner);
  // Without an owner to go with, it goes when it is closed.
  Window.setAttribute(Qt::WA_DeleteOnClose, Owner == nullptr);
  Window.ShowTopic(Path, Topic);
  return true;
}

}  // namespace ornivel
