// Opening a file or an address with the desktop's own handler (a PDF after an
// export, a web link), the program's folder, and its help file and window.
// Tests install an opener that records the calls instead.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ornivel {

// Receives each target that passed the checks of ShellOpen; true when it
// was opened.
using TShellOpener = std::function<bool(const QString& Target)>;
// Null: the desktop's handler again.
void SetShellOpener(TShellOpener Opener);

// Opens an http:, https:, mailto: or ftp: address, or an existing local
// file (a "#fragment" after the path is kept). Anything else is refused:
// false, and nothing is started.
bool ShellOpen(const QString& Target);

// The folder of the running program, ending in "/".
QString ProgramFolder();
// The user's own data folder for the program, ending in "/":
// $XDG_DATA_HOME/Ornivel/, by default ~/.local/share/Ornivel/.
QString UserDataFolder();

// The help, "ornivel-help.html" in the program's folder (an HTML document
// with an anchor "topic-N" per help topic), unless SetHelpFile named another.
QString HelpFilePath();
// Empty: the program's own help file again (tests name a file of their own).
void SetHelpFile(const QString& Path);

// Shows the help file in the program's help window at its contents (Topic
// 0) or at topic N (its anchor "topic-N"); false, opening nothing, when the
// file is missing. The window belongs to Owner (else to the modal dialog or
// the active window): a dialog that asks for help does not block it.
bool ShowHelp(int Topic, QWidget* Owner = nullptr);

}  // namespace ornivel
