// The pixels that wide pens cover, kept from one paint to the next: a wide
// line or curve is stroked and scan-converted once for its points, width and
// surface size, and every later paint writes the kept rows directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "types.h"

namespace ornivel {

// The pixels First ... End - 1 of row Y.
struct TCoveredRun {
  std::int32_t Y = 0;
  std::int32_t First = 0;
  std::int32_t End = 0;
};
using TCoveredRuns = std::vector<TCoveredRun>;

// What a wide pen's covered pixels follow from, all of it.
struct TStrokeKey {
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;
  std::int32_t PenWidth = 0;
  bool Separate = false;  // segments of two points each, not one polyline
  std::vector<TPoint> Points;
  friend bool operator==(const TStrokeKey&, const TStrokeKey&) = default;
};

class TStrokeCache {
 public:
  // The cache keeps about Budget items: runs and the points of the keys, so
  // that figures covering no pixel count too.
  explicit TStrokeCache(std::size_t Budget = std::size_t(1) << 20) : Budget(Budget) {}

  // The kept runs of Key, or null.
  const TCoveredRuns* Find(const TStrokeKey& Key);
  // Keeps Runs for Key; the result stays valid until the next Keep.
  const TCoveredRuns& Keep(TStrokeKey Key, TCoveredRuns Runs);
  std::size_t Count() const { return Newer.size() + Older.size(); }

 private:
  struct THash {
    std::size_t operator()(const TStrokeKey& Key) const;
  };
  using TMap = std::unordered_map<TStrokeKey, TCoveredRuns, THash>;
  // Two generations bound the memory: when the newer one has taken the
  // budget, it becomes the older and the older one goes. A figure found in
  // the older one moves to the newer, so whatever one paint shows stays.
  std::size_t Budget;
  TMap Newer, Older;
  std::size_t NewerItems = 0;
};

}  // namespace ornivel
