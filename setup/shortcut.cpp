// The Programs folder and shell links.
#include "shortcut.h"

#include "cp1252.h"
#include "desktop_entry.h"
#include "desktop_records.h"
#include "registry_store.h"

namespace ornivel {

namespace {

// Strips the folder and the ".desktop" ending from a name that DesktopFileName made, so
// "/p/Group/App.desktop" gives "App"; the ending is assumed to be there.
std::string BaseName(const std::string& DesktopFile) {
  const std::string base = DesktopFile.substr(DesktopFile.rfind('/') + 1);
  return base.substr(0, base.size() - std::string(".desktop").size());
}

// Keeps the trailing slash, so "/opt/app/run" gives "/opt/app/"; a path with no slash gives an
// empty string, since rfind's npos plus one wraps to 0.
std::string FolderOf(const std::string& Path) { return Path.substr(0, Path.rfind('/') + 1); }

}  // namespace

std::string DesktopFileName(const std::string& FileName) {
  // When there is no slash, npos plus one wraps to 0, so the whole name is the base.
  const std::size_t slash = FileName.rfind('/') + 1;
  const std::string base = FileName.substr(slash);
  // Only ".lnk" and ".LNK" are stripped, and only after at least one character: "Start/App.LNK"
  // becomes "Start/App.desktop", while ".lnk" alone becomes ".lnk.desktop".
  const bool isLink = base.size() > 4 && (base.compare(base.size() - 4, 4, ".lnk") == 0 ||
                                          base.compare(base.size() - 4, 4, ".LNK") == 0);
  return FileName.substr(0, FileName.size() - (isLink ? 4 : 0)) + ".desktop";
}

std::string GetProgramsFolder() {
  TRegistry reg(TRootKey::CurrentUser);
  if (!reg.OpenKey(std::string("\\") + ShellFoldersKey, false)) return "";
  std::string folder = reg.ReadString("Programs").value_or("");
  // A value such as "/home/u/Programs" passes and gains its trailing slash; "", "Programs" and
  // "///" all give the empty "none" result.
  if (folder.empty() || folder[0] != '/' || folder.find_first_not_of('/') == std::string::npos)
    return "";
  if (folder.back() != '/') folder += '/';
  return Cp1252ToFileName(folder);
}

int CreateShortcut(const std::string& FileName, const TShortcutInfo& Info, const std::string& Installation) {
  // With no target there is nothing to start, so nothing is written and 0 is returned.
  if (Info.Target.empty()) return 0;
  TDesktopEntry entry;
  const std::string file = DesktopFileName(FileName);
  // The entry's name is the link's base name, turned back into Cp1252 text.
  entry.Name = FileNameToCp1252(BaseName(file));
  entry.Exec = {Info.Target};
  for (std::string& argument : SplitCommandLine(Info.Arguments)) entry.Exec.push_back(argument);
  entry.Path = Info.WorkingDirectory.empty() ? FolderOf(Info.Target) : Info.WorkingDirectory;
  entry.Comment = Info.Description;
  entry.MimeTypes = Info.MimeTypes;
  if (Info.Document) entry.Document = Info.Target;
  if (!Info.IconLocation.Path.empty()) {
    entry.Icon = Info.IconLocation.Path;
    entry.Extra.emplace_back("X-Ornivel-IconIndex", std::to_string(Info.IconLocation.Index));
  }
  // A zero virtual-key code means no hot key, whatever modifiers the high byte holds.
  if ((Info.HotKey & 0xFF) != 0)
    entry.Extra.emplace_back("X-Ornivel-HotKey", std::to_string(HotKeyToShellLink(Info.HotKey)));
  if (Info.ShowCommand != 0)
    entry.Extra.emplace_back("X-Ornivel-ShowCommand", std::to_string(Info.ShowCommand));
  // With an installation, the entry's text goes through TakeOverPiece instead of being written
  // straight to the file.
  if (!Installation.empty()) return TakeOverPiece(FilePiece(file), Installation, DesktopEntryText(entry)) ? 1 : 0;
  return WriteDesktopEntry(file, entry) ? 1 : 0;
}

int CreateShortcutTo(const std::string& FileName, const std::string& Target) {
  TShortcutInfo info;
  info.Target = Target;
  info.ShowCommand = SW_SHOW;
  return CreateShortcut(FileName, info);
}

std::uint16_t HotKeyToShellLink(std::uint16_t HotKey) {
  std::uint16_t result = HotKey & 0xFF;
  // Alt and Shift swap places (0x100 and 0x400), while Control and the Windows key keep theirs:
  // 0x0341, Control+Alt with 'A', becomes 0x0641.
  if (HotKey & 0x0100) result |= 0x400;
  if (HotKey & 0x0200) result |= 0x200;
  if (HotKey & 0x0400) result |= 0x100;
  if (HotKey & 0x0800) result |= 0x800;
  return result;
}

std::vector<std::string> SplitCommandLine(const std::string& CommandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false, quoted = false;
  for (std::size_t i = 0; i < CommandLine.size(); ++i) {
    const char c = CommandLine[i];
    // A quote always starts an argument, so a lone "" still yields an empty argument.
    if (c == '"') {
      inArgument = true;
      // Inside quotes, "" adds one quote and skips the second, so "say ""hi""" gives say "hi";
      // outside quotes, each quote only toggles quoting.
      if (quoted && i + 1 < CommandLine.size() && CommandLine[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if ((c == ' ' || c == '\t') && !quoted) {
      // Runs of blanks give no empty arguments, because only an argument that was started is
      // pushed.
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

}  // namespace ornivel
