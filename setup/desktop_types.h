// The desktop's side of a file association: a shared-mime-info package for
// the type in the user's MIME database, the type in the program's desktop
// entry, and the program as the type's default application in
// mimeapps.list, so that file managers offer the program for the files.
#pragma once

#include <string>

#include "install_config.h"

namespace ornivel {

// "application/x-" and the association's description in small letters with
// "-" between its words ("Ornivel Document": application/x-ornivel-document).
std::string MimeTypeOf(const TAssociation& Association);

// Writes the package (type, "*." + Ext glob, the description as comment, the
// icon's name when given) into $XDG_DATA_HOME/mime/packages/ and updates the
// database. False when the package cannot be written. Installation, when
// given, takes the package over (it is shared by the installations of the
// type).
bool RegisterMimeType(const TAssociation& Association, const std::string& IconName,
                      const std::string& Installation = "");
// Removes the package (gives it back for Installation: another installation
// using it keeps it) and updates the database; a database that holds no
// package any more is removed whole, as it holds nothing else. The record is
// given back, and the database updated, also when a run cut short removed
// the package already. A package without a record is removed only for an
// installation that did not record its pieces (Recorded false).
void UnregisterMimeType(const TAssociation& Association, const std::string& Installation = "", bool Recorded = false);

// Puts IconFile (a square picture) into the user's hicolor icon theme under
// the type's icon name ("application-x-ornivel-document"), which the desktop
// shows for the type's files; false when it is no such picture. Taken over
// for Installation, when given, as the package is.
bool InstallTypeIcon(const std::string& Type, const std::string& IconFile, const std::string& Installation = "");
// Removes it again (gives it back for Installation, as the package is), with
// the theme's folders left empty, also when a run cut short removed the icon
// already.
void RemoveTypeIcon(const std::string& Type, const std::string& Installation = "", bool Recorded = false);

// The desktop-file id of a desktop entry below $XDG_DATA_HOME/applications/
// ("Ornivel/Ornivel.desktop" is "Ornivel-Ornivel.desktop"); empty for a
// file elsewhere.
std::string DesktopFileId(const std::string& DesktopFile);

// The desktop-file id of the main shortcut of an installation: AppName in
// the group Group of the Programs folder.
std::string MainShortcutId(const std::string& Programs, const std::string& Group, const std::string& AppName);
// The default application a "MimeDefaults" list names for Type.
std::string MimeDefaultOf(const std::string& MimeDefaults, const std::string& Type);

// The [Default Applications] entry of Type in $XDG_CONFIG_HOME/mimeapps.list
// ("" when none).
std::string DefaultApplication(const std::string& Type);
// Sets it; an empty Id removes the entry, and a list left empty goes.
bool SetDefaultApplication(const std::string& Type, const std::string& Id);

}  // namespace ornivel
