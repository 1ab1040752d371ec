// What the packing tool puts in an installer folder: the editor, its read-me,
// its licence and a shared icon, a configuration that asks for every part of
// the job, the compressed data files and the compressed uninstaller.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pair_file.h"

namespace ornivel::installer_pack {

// The shared icon installed into the System folder (a PNG; the same bytes
// on every run).
std::string PackIcon();

struct TPackFile {
  std::string Source;       // the file's path on this machine ("" for the icon)
  std::string Content;      // its bytes
  std::string Destination;  // as the file list gives it
  char Flags = '0';
};

struct TPack {
  TPVPList Config;
  std::vector<TPackFile> Files;
  std::string Uninstaller;  // the built kipunin
  std::string Installer;    // the built kipsetup
};

// The pack of the build in BuildDir (holding editor/ornivel and its
// editor/ornivel-help.html, setup/kipunin
// and setup/kipsetup) and the sources in SourceDir (README.md, LICENSE), installing
// to InstallTo by default. EInOutError when a file is missing.
TPack MakePack(const std::string& BuildDir, const std::string& SourceDir, const std::string& InstallTo);

// Writes the pack into Folder (ending in "/", made when missing): "Main.kc2",
// "kzdata<N>.kd2" of at most Split bytes before compression, "kipunin.zxe"
// and the installer "kipsetup". EInOutError when a file cannot be written.
void WritePack(const TPack& Pack, const std::string& Folder, std::size_t Split);

}  // namespace ornivel::installer_pack
