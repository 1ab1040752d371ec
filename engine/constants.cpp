/*
 * Defines the program-wide tables: six dash patterns matched by index with DashNames, the default
 * tab rack, the document and environment records, and the settings versions.
 */
#include "constants.h"

namespace ornivel {

namespace {

TDashTable MakeDashTable() {
  // Index 0 (Current) and 1 (Solid) are empty; index 5 is dash 4, gap 4, dash 1, gap 4.
  return {{}, {}, {4}, {2}, {1, 4}, {4, 4, 1, 4}};
}

TTabRack MakeDefaultTabRack() {
  TTabRack rack(160);
  // Stop i lies at 36 × i points: 0, 36, 72 … up to 5724.
  for (int i = 0; i < 160; ++i) rack[i] = 36 * i;
  return rack;
}

}  // namespace

TDashTable DashTable = MakeDashTable();
const std::array<const char*, 6> DashNames = {"Current", "Solid",  "Dashed",
                                              "Short Dashes", "Dotted", "Dash Dot"};
TTabRack DefaultTabRack = MakeDefaultTabRack();

TDocumentInfo DocumentInfo;
TEnvironmentInfo EnvironmentInfo;

const std::vector<std::string> SettingsVersions = {"1.0"};

}  // namespace ornivel
