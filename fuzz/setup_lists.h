// What both setup programs read from a list of pairs before they act on it:
// every list of the configuration or the uninstall information, parsed
// against placeholders of a folder that does not exist. Nothing is acted on.
#pragma once

#include <exception>
#include <string>

#include "dos_date.h"
#include "install_config.h"
#include "pair_file.h"
#include "path_checks.h"
#include "uninstall_info.h"

namespace ornivel::fuzz {

inline void ParseSetupLists(const TPVPList& Pairs) {
  static const TPlaceholders P = PlaceholdersFor("/nonexistent/ornivel-fuzz/");
  const std::string Flags = FindPairValue("Flags", Pairs);
  for (int Bit = 0; Bit < 8; ++Bit) FlagBit(Flags, Bit);
  IsPlainFileName(FindPairValue("AppName", Pairs));
  IsPlainFileName(FindPairValue("Group", Pairs));
  const std::string Key = KeyNameOf(FindPairValue("UninstallKey", Pairs));
  if (!Key.empty()) IsSoundKeyPath(std::string(kUninstallKey) + "\\" + Key);
  if (const auto Date = ParseHexDate(FindPairValue("UninstallDate", Pairs))) DosDateTimeToTime(*Date);
  auto Guarded = [](auto&& Parse) {
    try {
      Parse();
    } catch (const EConfigError&) {
    }
  };
  Guarded([&] { ParseFileList(FindPairValue("Files", Pairs), P); });
  Guarded([&] {
    const auto Keys = ParseKeyList(FindPairValue("SoftwareKey", Pairs), FindPairValue("RegKeys", Pairs));
    ParseValueList(FindPairValue("RegValues", Pairs), Keys.size());
  });
  Guarded([&] { ParseAssociations(FindPairValue("Assns", Pairs)); });
  Guarded([&] {
    for (const TIconLine& Icon : ParseIcons(FindPairValue("Icons", Pairs))) StrSub(Icon.Target, P);
  });
}

}  // namespace ornivel::fuzz
