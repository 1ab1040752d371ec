// Registering file types with the desktop.
#include "desktop_types.h"

#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ascii_case.h"
#include "desktop_records.h"
#include "cp1252.h"
#include "filestuf.h"
#include "new_file.h"
#include "shortcut.h"
#include "system_folders.h"

namespace ornivel {

namespace {

namespace fs = std::filesystem;

std::string MimeFolder() { return DataHomeFolder() + "mime/"; }

// The package is named after the part after "/": "application/x-ornivel-document" gives
// "packages/x-ornivel-document.xml"; MimeTypeOf always yields a "/".
std::string PackageFile(const TAssociation& Association) {
  const std::string type = MimeTypeOf(Association);
  return MimeFolder() + "packages/" + type.substr(type.find('/') + 1) + ".xml";
}

// Converts the CP1252 text to UTF-8, then escapes the characters that are special in XML text and
// in double-quoted attributes; single quotes stay as they are, because the package quotes its
// attributes with double quotes only.
std::string Xml(const std::string& Text) {
  std::string out;
  for (const char c : Cp1252ToQString(Text).toUtf8().toStdString()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The inner block destroys the finished process before the change hook runs, and the hook may end
// the program; the tool's output is discarded, and its errors reach this program's standard error.
void UpdateDatabase() {
  {
    QProcess update;
    update.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    update.setStandardOutputFile(QProcess::nullDevice());
    update.start("update-mime-database", {QFile::decodeName(QByteArray::fromStdString(MimeFolder()))});
    update.waitForFinished(-1);
  }
  DesktopChanged();
}

std::string MimeAppsList() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // $XDG_CONFIG_HOME when set and not empty, otherwise $HOME/.config, and /tmp/.config when HOME
  // is also unset or empty.
  std::string folder = config && *config ? config : std::string(home && *home ? home : "/tmp") + "/.config";
  if (folder.back() != '/') folder += '/';
  return folder + "mimeapps.list";
}

// The list's text as a new list starts from: nothing is read through a link
// planted at its name, which the new list replaces.
std::string MimeAppsText(const std::string& File) {
  return fs::is_regular_file(fs::symlink_status(File)) ? ReadFileToString(File) : std::string();
}

// Splits on "\n" without keeping a trailing empty line: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    lines.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// "Ornivel Document!" lowered by LowerAZ is "ornivel document!", becomes "ornivel-document-", and
// has its trailing "-" dropped; leading separators are skipped, runs collapse to a single "-", and
// text with no plain characters gives "application/x-document".
std::string MimeTypeOf(const TAssociation& Association) {
  std::string subtype;
  for (const char c : LowerAZ(Association.Description.empty() ? Association.Ext : Association.Description)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+';
    if (plain)
      subtype += c;
    else if (!subtype.empty() && subtype.back() != '-')
      subtype += '-';
  }
  while (!subtype.empty() && subtype.back() == '-') subtype.pop_back();
  return "application/x-" + (subtype.empty() ? std::string("document") : subtype);
}

bool RegisterMimeType(const TAssociation& Association, const std::string& IconName, const std::string& Installation) {
  // A folder that cannot be made is not reported here; it shows up as a failed write of the
  // package.
  std::error_code ignored;
  fs::create_directories(MimeFolder() + "packages", ignored);
  std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + MimeTypeOf(Association) + "\">\n"
      "    <comment>" + Xml(Association.Description.empty() ? Association.Ext : Association.Description) + "</comment>\n";
  if (!IconName.empty()) package += "    <icon name=\"" + Xml(IconName) + "\"/>\n";
  package += "    <glob pattern=\"*." + Xml(Association.Ext) + "\"/>\n  </mime-type>\n</mime-info>\n";
  const std::string file = PackageFile(Association);
  // Without an installation the package is simply replaced; with one it is recorded as a shared
  // piece, so uninstalling can restore what it held. The database is updated only after a
  // successful write.
  if (!(Installation.empty() ? PlaceNewFile(file, package) : TakeOverPiece(FilePiece(file), Installation, package)))
    return false;
  UpdateDatabase();
  return true;
}

void UnregisterMimeType(const TAssociation& Association, const std::string& Installation, bool Recorded) {
  const std::string file = PackageFile(Association);
  // symlink_status makes a link at the name count as present, even a dangling one.
  const bool present = fs::exists(fs::symlink_status(file));
  // The database still knows the type when a run cut short removed the
  // package before it updated the database.
  const bool known = fs::exists(fs::symlink_status(MimeFolder() + MimeTypeOf(Association) + ".xml"));
  bool recorded = false;
  if (Installation.empty())
    ::unlink(file.c_str());
  else
    recorded = RemovePiece(FilePiece(file), Installation, Recorded);
  // Nothing remains to undo when no record was given back, no package or link stood at the name,
  // and the database has no compiled entry for the type.
  if (!recorded && !present && !known) return;
  std::error_code error;
  // The iterator equals end both for an empty folder and for one that cannot be opened; any
  // remaining package keeps the database, which is rebuilt, and otherwise the whole mime folder is
  // deleted.
  if (fs::directory_iterator(MimeFolder() + "packages", error) != fs::directory_iterator()) {
    UpdateDatabase();
  } else if (fs::remove_all(MimeFolder(), error) > 0 && !error) {
    // A database that holds no package any more holds nothing else.
    DesktopChanged();
  }
}

namespace {

// "application/x-ornivel-document" becomes "application-x-ornivel-document".
std::string IconName(std::string Type) {
  std::replace(Type.begin(), Type.end(), '/', '-');
  return Type;
}

std::string IconsFolder() { return DataHomeFolder() + "icons/"; }

}  // namespace

bool InstallTypeIcon(const std::string& Type, const std::string& IconFile, const std::string& Installation) {
  QImageReader reader(QFile::decodeName(QByteArray::fromStdString(IconFile)));
  const QSize size = reader.size();
  // Only square PNG pictures are accepted, and the reader gets their size from the file; a 48 by
  // 48 picture goes into "hicolor/48x48/mimetypes/".
  if (reader.format() != "png" || size.isEmpty() || size.width() != size.height()) return false;
  const std::string folder =
      IconsFolder() + "hicolor/" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "/mimetypes/";
  std::error_code error;
  fs::create_directories(folder, error);
  const std::string picture = ReadFileToString(IconFile);
  const std::string file = folder + IconName(Type) + ".png";
  // An empty or unreadable picture gives false, though the size folder may already have been made.
  return !picture.empty() &&
         (Installation.empty() ? PlaceNewFile(file, picture) : TakeOverPiece(FilePiece(file), Installation, picture));
}

void RemoveTypeIcon(const std::string& Type, const std::string& Installation, bool Recorded) {
  const std::string theme = IconsFolder() + "hicolor/";
  std::error_code error;
  // Every size folder of the theme is visited, since the size of the icon installed earlier is not
  // known here; an unreadable theme folder ends the loop at once.
  for (const auto& size : fs::directory_iterator(theme, error)) {
    const fs::path folder = size.path() / "mimetypes";
    const std::string file = folder / (IconName(Type) + ".png");
    if (Installation.empty())
      ::unlink(file.c_str());
    else
      RemovePiece(FilePiece(file), Installation, Recorded);
    // An icon that is still there, kept for another installation or not removable, leaves its
    // folders in place.
    if (fs::exists(fs::symlink_status(file))) continue;
    // The folders made for it go when nothing else is in them, also when a
    // run cut short removed the icon and its record already.
    for (fs::path empty = folder; empty.string().size() >= IconsFolder().size() - 1; empty = empty.parent_path())
      if (!fs::is_empty(empty, error) || !fs::remove(empty, error)) break;
  }
}

std::string DesktopFileId(const std::string& DesktopFile) {
  const std::string applications = DataHomeFolder() + "applications/";
  // Subfolders become dashes in the id; an entry outside applications/, such as one on the
  // desktop, has no id.
  if (!DesktopFile.starts_with(applications)) return "";
  std::string id = DesktopFile.substr(applications.size());
  for (char& c : id)
    if (c == '/') c = '-';
  return id;
}

std::string MainShortcutId(const std::string& Programs, const std::string& Group, const std::string& AppName) {
  return DesktopFileId(DesktopFileName(Programs + Cp1252ToFileName(Group) + "/" + Cp1252ToFileName(AppName) + ".lnk"));
}

std::string MimeDefaultOf(const std::string& MimeDefaults, const std::string& Type) {
  // Lines have the form "Type|Id", and the first match wins; the "|" in the prefix keeps
  // "text/plain" from matching a "text/plain2" line.
  for (const std::string& line : SplitLines(MimeDefaults))
    if (line.starts_with(Type + "|")) return line.substr(Type.size() + 1);
  return "";
}

std::string DefaultApplication(const std::string& Type) {
  bool defaults = false;
  // Tracks the current group, and the first entry for Type inside a [Default Applications] group
  // wins; its value is returned whole, including any ";"-separated list.
  for (const std::string& line : Lines(ReadFileToString(MimeAppsList()))) {
    if (line.starts_with("[")) defaults = line == "[Default Applications]";
    else if (defaults && line.starts_with(Type + "=")) return line.substr(Type.size() + 1);
  }
  return "";
}

bool SetDefaultApplication(const std::string& Type, const std::string& Id) {
  const std::string file = MimeAppsList();
  std::vector<std::string> lines = Lines(MimeAppsText(file));
  // An empty Id starts as already placed, so no new entry is written and existing entries for Type
  // are only dropped.
  bool defaults = false, placed = Id.empty();
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.starts_with("[")) {
      // Leaving a defaults group with the entry not yet placed appends it at that group's end,
      // before the next header.
      if (defaults && !placed) out.push_back(Type + "=" + Id), placed = true;
      defaults = line == "[Default Applications]";
    } else if (defaults && line.starts_with(Type + "=")) {
      // The first existing entry is replaced in place; every later entry for Type in any defaults
      // group is dropped by the continue.
      if (!placed) out.push_back(Type + "=" + Id), placed = true;
      continue;
    }
    out.push_back(line);
  }
  if (!placed) {
    // When the list ends inside a defaults group, the entry joins that group; otherwise a new
    // group is opened at the end.
    if (!defaults) out.push_back("[Default Applications]");
    out.push_back(Type + "=" + Id);
  }
  // A list holding nothing but empty groups is no one's.
  const bool empty = std::all_of(out.begin(), out.end(), [](const std::string& L) { return L.empty() || L.starts_with("["); });
  // The list counts as empty when it has no lines or only blank lines and headers; it is then
  // deleted, and success is reported when nothing is at the name or the unlink works.
  if (empty) return !fs::exists(fs::symlink_status(file)) || ::unlink(file.c_str()) == 0;
  std::string text;
  for (const std::string& line : out) text += line + "\n";
  std::error_code ignored;
  fs::create_directories(fs::path(file).parent_path(), ignored);
  return PlaceNewFile(file, text, ModeOf(file, 0644));
}

}  // namespace ornivel
