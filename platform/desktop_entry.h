// Desktop entry files ("X.desktop"): how a shortcut to a program lands on a
// Linux desktop, in the freedesktop.org desktop entry format.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ornivel {

// Name and Comment are code page 1252 text (UTF-8 in the file); Exec, Path
// and Icon are file names, written as they are.
struct TDesktopEntry {
  std::string Name;
  std::vector<std::string> Exec;  // the program, then its arguments
  std::string Path;               // working folder; empty: none
  std::string Comment;            // empty: none
  std::string Icon;               // empty: none
  std::vector<std::string> MimeTypes;  // the file types it opens, given as %f
  // A file name: the entry is then a link (Type=Link) that opens the
  // document with its own program, without Exec and Path.
  std::string Document;
  std::vector<std::pair<std::string, std::string>> Extra;  // "X-..." keys
};

// The file's text: a "[Desktop Entry]" group of Type=Application (or
// Type=Link with the document's URL) and the entry's keys, values escaped and
// Exec quoted as that format requires.
std::string DesktopEntryText(const TDesktopEntry& Entry);

// Writes the file (replacing it whole, or a link standing at its name);
// false when it cannot be written.
bool WriteDesktopEntry(const std::string& FileName, const TDesktopEntry& Entry);

}  // namespace ornivel
