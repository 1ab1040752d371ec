// Writing the uninstall-information file.
#include "uninstall_info.h"

#include <algorithm>
#include <array>

#include "flags.h"

namespace ornivel {

std::string UninstallInfoBytes(const TPVPList& Config, const std::string& Group, const std::string& MimeDefaults,
                               const std::string& EarlierGroups) {
  // Only these pairs are copied, in the configuration's order rather than this array's; a name
  // that appears twice is copied each time.
  static constexpr std::array<const char*, 10> kept = {"Version", "AppName", "SoftwareKey", "UninstallKey",
                                                       "Files",   "RegKeys", "Flags",       "RegValues",
                                                       "Assns",   "Icons"};
  std::string bytes = PrefixedString("FileType") + PrefixedString(kUninstallFileType);
  // Starts at 1, so the configuration's first pair never goes into the file; FileType is written
  // at the start instead.
  for (std::size_t i = 1; i < Config.size(); ++i)
    if (std::find(kept.begin(), kept.end(), Config[i].Name) != kept.end())
      bytes += PrefixedString(Config[i].Name) + PrefixedString(Config[i].Value);
  if (!MimeDefaults.empty()) bytes += PrefixedString(kMimeDefaults) + PrefixedString(MimeDefaults);
  if (!EarlierGroups.empty()) bytes += PrefixedString(kEarlierGroups) + PrefixedString(EarlierGroups);
  // DesktopRecords is always "1" in files written here.
  bytes += PrefixedString(kDesktopRecords) + PrefixedString("1");
  // Group comes last because the uninstaller counts a file as whole only when its final pair is
  // Group.
  return bytes + PrefixedString("Group") + PrefixedString(Group);
}

bool FlagBit(const std::string& Flags, int Bit) {
  // The cast keeps bytes above 127 from turning negative; an empty Flags value gives false for
  // every bit.
  return !Flags.empty() && ByteToBools(static_cast<std::uint8_t>(Flags[0]))[Bit];
}

}  // namespace ornivel
