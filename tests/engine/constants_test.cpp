/*
 * Pins the shared constant tables: the six dash patterns and their names, the default tab stops
 * and the single settings version.
 */
#include <gtest/gtest.h>

#include "constants.h"

namespace ornivel {
namespace {

TEST(DashTable, HoldsTheSixPatternsInOrder) {
  const TDashTable expected = {{}, {}, {4}, {2}, {1, 4}, {4, 4, 1, 4}};
  EXPECT_EQ(DashTable, expected);
  EXPECT_STREQ(DashNames[5], "Dash Dot");
}

TEST(DefaultTabRack, Has160StopsEvery36Points) {
  ASSERT_EQ(DefaultTabRack.size(), 160u);
  EXPECT_EQ(DefaultTabRack.front(), 0);
  EXPECT_EQ(DefaultTabRack[1], 36);
  // The last of the 160 stops is 159 times 36, which is 5724.
  EXPECT_EQ(DefaultTabRack.back(), 5724);
}

TEST(SettingsVersions, HasTheSingleVersion) {
  EXPECT_EQ(SettingsVersions, std::vector<std::string>{"1.0"});
}

}  // namespace
}  // namespace ornivel
