// Start-menu shortcuts: the current user's Programs folder and shell links,
// which are written as desktop entries ("X.lnk" becomes "X.desktop").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ornivel {

struct TIconLocation {
  std::string Path;  // icon file; empty: none
  std::int32_t Index = 0;
};

struct TShortcutInfo {
  std::string Target;            // the program the link starts
  std::string Description;       // empty: none
  std::string Arguments;         // a command line; empty: none
  std::string WorkingDirectory;  // empty: the target's folder
  // Virtual-key code in the low byte, modifiers in the high byte (1 Alt,
  // 2 Control, 4 Shift, 8 Windows key); a low byte of 0 is no hot key.
  std::uint16_t HotKey = 0;
  TIconLocation IconLocation;
  std::int32_t ShowCommand = 0;  // 0: not set
  // The file types the target opens (given to it as its last argument).
  std::vector<std::string> MimeTypes;
  // The target is a document, opened by the desktop with its own program:
  // the link is written as a link to it, not as a program to start.
  bool Document = false;
};

// The show command of a plain window, given to CreateShortcutTo's links.
constexpr std::int32_t SW_SHOW = 5;

// The "Programs" value of the current user's shell folders, ending in "/",
// as a file name.
// Empty ("none") when the key is missing or the value is empty, "/" alone or
// not an absolute path: shortcuts must then be left out, not put at the
// root or in the current folder.
std::string GetProgramsFolder();

// Writes the link FileName ("X.lnk" is written as "X.desktop"): Exec is the
// target and the arguments, Path the working folder (the target's folder by
// default), Comment the description, Icon the icon file; hot key, icon index
// and show command are kept as X-Ornivel-HotKey, X-Ornivel-IconIndex and
// X-Ornivel-ShowCommand. 1 when the file is written; 0 when it is not, or
// when there is no target to start.
// Installation, when given, takes the file over (installations of one
// desktop identity share it).
int CreateShortcut(const std::string& FileName, const TShortcutInfo& Info, const std::string& Installation = "");
// The file a link named FileName is written as: "X.lnk" becomes
// "X.desktop"; any other name gets ".desktop" added.
std::string DesktopFileName(const std::string& FileName);

// CreateShortcut of a link to Target with nothing else set and show command
// SW_SHOW.
int CreateShortcutTo(const std::string& FileName, const std::string& Target);

// The hot key with the modifiers in the shell link's bits: Alt 0x400,
// Control 0x200, Shift 0x100, Windows key 0x800; other high bits dropped.
std::uint16_t HotKeyToShellLink(std::uint16_t HotKey);

// A command line split into its arguments: blanks separate them, double
// quotes hold blanks together and "" inside quotes is one quote.
std::vector<std::string> SplitCommandLine(const std::string& CommandLine);

}  // namespace ornivel
