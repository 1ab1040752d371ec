// The uninstall-information file "Uninst.kiu" and the registry places both
// setup programs write and remove: the uninstall entry and the
// shared-library counts.
#pragma once

#include <string>

#include "pair_file.h"

namespace ornivel {

inline constexpr const char* kConfigFileType = "Kipweller Config";
inline constexpr const char* kUninstallFileType = "Kipwell Uninstall Information";
inline constexpr const char* kUninstallFileName = "Uninst.kiu";
inline constexpr const char* kUninstallerName = "kipunin.exe";
inline constexpr const char* kPackedUninstallerName = "kipunin.zxe";

// Under HKEY_LOCAL_MACHINE: the uninstall entries (one subkey each) and the
// shared-library counts (one integer value per library path).
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The information file's bytes: FileType, then the configuration's pairs
// after its first one that the uninstaller needs (in their order), then
// "MimeDefaults" and "EarlierGroups" when they are not empty, then
// "DesktopRecords", then "Group".
std::string UninstallInfoBytes(const TPVPList& Config, const std::string& Group,
                               const std::string& MimeDefaults = "", const std::string& EarlierGroups = "");

// "MimeDefaults": a "type|default application" line per file type the
// installation makes the program the default for, naming the default
// application it replaced (empty for none), to be put back on uninstalling.
inline constexpr const char* kMimeDefaults = "MimeDefaults";
// "EarlierGroups": a line per Start-menu group that earlier installations
// into the same folder made and "Group" does not name, whose entries go too.
inline constexpr const char* kEarlierGroups = "EarlierGroups";
// "DesktopRecords" = "1": the installation recorded every desktop piece it
// took over, so a piece without a record holds nothing of it (any more).
// Without it the uninstaller removes such pieces, as the installation's.
inline constexpr const char* kDesktopRecords = "DesktopRecords";

// A flag bit of a "Flags" value (the code of its first character).
bool FlagBit(const std::string& Flags, int Bit);

}  // namespace ornivel
