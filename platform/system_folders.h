// The folders of the desktop platform that the setup tools install into: the
// Windows folder and the System folder, kept under the user's data folder;
// and the user's data and configuration folders themselves.
#pragma once

#include <string>

namespace ornivel {

// $XDG_DATA_HOME, else ~/.local/share, ending in "/".
std::string DataHomeFolder();
// $XDG_CONFIG_HOME, else ~/.config, ending in "/".
std::string ConfigHomeFolder();
// $ORNIVEL_WINDOWS_DIR, else DataHomeFolder() + "kip/windows/"; ends in "/".
std::string WindowsFolder();
// $ORNIVEL_SYSTEM_DIR, else DataHomeFolder() + "kip/system/"; ends in "/".
std::string SystemFolder();

}  // namespace ornivel
