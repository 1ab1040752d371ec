// The kept pixels of wide pens: what one paint shows stays, and figures
// that cover no pixel count against the budget by their points.
#include "stroke_cache.h"

#include <gtest/gtest.h>

namespace ornivel {
namespace {

TStrokeKey Figure(std::int32_t Index, std::size_t Points) {
  TStrokeKey Key{1920, 1080, 3, false, {}};
  for (std::size_t i = 0; i < Points; ++i) Key.Points.push_back({-5000 - Index, std::int32_t(i)});
  return Key;
}

TEST(StrokeCache, FiguresBeyondTheSurfaceCountByTheirPoints) {
  TStrokeCache Cache(10000);
  for (std::int32_t i = 0; i < 4000; ++i) Cache.Keep(Figure(i, 500), {});
  // Two generations of some 10,000 points at most.
  EXPECT_LE(Cache.Count(), 2u * 10000u / 500u);
  EXPECT_NE(Cache.Find(Figure(3999, 500)), nullptr);
  EXPECT_EQ(Cache.Find(Figure(0, 500)), nullptr);
}

TEST(StrokeCache, AFigureFoundAgainStaysWithTheNewer) {
  TStrokeCache Cache(100);
  Cache.Keep(Figure(0, 10), {{1, 2, 3}});
  for (std::int32_t i = 1; i < 30; ++i) {
    Cache.Keep(Figure(i, 10), {});
    const TCoveredRuns* Runs = Cache.Find(Figure(0, 10));
    ASSERT_NE(Runs, nullptr) << i;
    ASSERT_EQ(Runs->size(), 1u);
    EXPECT_EQ((*Runs)[0].End, 3);
  }
}

}  // namespace
}  // namespace ornivel
