// The editor's settings: their defaults, and reading them from and writing
// them to the per-user registry key "Software\Ulvenmark\Ornivel\<version>".
#pragma once

#include <string>

namespace ornivel {

class TForm1;

// The key the settings are written to, and the base of the keys they are
// read from (followed by one of SettingsVersions).
inline constexpr const char* SettingsKeyBase = "Software\\Ulvenmark\\Ornivel\\";
inline constexpr const char* SettingsKey = "Software\\Ulvenmark\\Ornivel\\1.0";

// The folders (beside the program, or under the user's data folder when the
// program's folder cannot be written), the option switches and the
// recent-files capacity.
void SetDefaultDirectories(TForm1& Form);

// Reads the newest known settings key, applying each value at once; a
// missing integer or a value of the wrong type stops the reading there.
// False when no settings key exists.
bool ReadSettings(TForm1& Form);

// Writes every setting; false when the per-user key cannot be opened or a
// value cannot be stored, or when the machine-wide key cannot be opened or
// created (the per-user values are stored all the same).
bool WriteSettings(TForm1& Form);

// Tool tips on or off with EnvironmentInfo.ShowTips, for every window.
void ApplyShowTips();

}  // namespace ornivel
