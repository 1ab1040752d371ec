// Writing desktop entry files.
#include "desktop_entry.h"

#include <QFile>
#include <QUrl>

#include "cp1252.h"
#include "new_file.h"

namespace ornivel {

namespace {

std::string Utf8(const std::string& Text) { return Cp1252ToQString(Text).toUtf8().toStdString(); }

// A string value: backslash, line ends and tabs escaped, and a leading
// blank kept as "\s".
std::string Escaped(const std::string& Value) {
  std::string out;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

// One argument of Exec: quoted when it holds a reserved character, with
// '"', '`', '$' and '\' escaped inside the quotes; '%' doubled, as a field
// code would otherwise be read.
std::string ExecArgument(const std::string& Argument) {
  static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string text;
  for (const char c : Argument) text += c == '%' ? std::string("%%") : std::string(1, c);
  if (!text.empty() && text.find_first_of(reserved) == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string DesktopEntryText(const TDesktopEntry& Entry) {
  std::string exec;
  for (const std::string& argument : Entry.Exec) {
    if (!exec.empty()) exec += ' ';
    exec += ExecArgument(argument);
  }
  if (!Entry.MimeTypes.empty()) exec += " %f";
  std::string text = Entry.Document.empty() ? "[Desktop Entry]\nType=Application\n" : "[Desktop Entry]\nType=Link\n";
  const auto key = [&text](const std::string& Key, const std::string& Value) {
    text += Key + "=" + Escaped(Value) + "\n";
  };
  key("Name", Utf8(Entry.Name));
  if (!Entry.Document.empty()) {
    key("URL", QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(Entry.Document))).toEncoded().toStdString());
  } else {
    // Exec is a string value too: its quoting is escaped once more.
    key("Exec", exec);
    if (!Entry.Path.empty()) key("Path", Entry.Path);
  }
  if (!Entry.Comment.empty()) key("Comment", Utf8(Entry.Comment));
  if (!Entry.Icon.empty()) key("Icon", Entry.Icon);
  if (!Entry.MimeTypes.empty()) {
    std::string types;
    for (const std::string& type : Entry.MimeTypes) types += type + ";";
    key("MimeType", types);
  }
  for (const auto& [name, value] : Entry.Extra) key(name, Utf8(value));
  return text;
}

bool WriteDesktopEntry(const std::string& FileName, const TDesktopEntry& Entry) {
  return PlaceNewFile(FileName, DesktopEntryText(Entry));
}

}  // namespace ornivel
