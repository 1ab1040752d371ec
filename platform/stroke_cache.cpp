// The kept pixels of wide pens.
#include "stroke_cache.h"

#include <utility>

namespace ornivel {

std::size_t TStrokeCache::THash::operator()(const TStrokeKey& Key) const {
  // Each pair of coordinates stirred in whole (the finaliser of SplitMix64).
  std::uint64_t H = 0x9E3779B97F4A7C15ULL;
  const auto Mix = [&H](std::int32_t A, std::int32_t B) {
    std::uint64_t V = H ^ ((std::uint64_t(std::uint32_t(A)) << 32) | std::uint32_t(B));
    V = (V ^ (V >> 30)) * 0xBF58476D1CE4E5B9ULL;
    V = (V ^ (V >> 27)) * 0x94D049BB133111EBULL;
    H = V ^ (V >> 31);
  };
  Mix(Key.SurfaceWidth, Key.SurfaceHeight);
  Mix(Key.PenWidth, std::int32_t(Key.Points.size()) * 2 + Key.Separate);
  for (const TPoint& P : Key.Points) Mix(P.X, P.Y);
  return std::size_t(H);
}

const TCoveredRuns* TStrokeCache::Find(const TStrokeKey& Key) {
  if (const auto It = Newer.find(Key); It != Newer.end()) return &It->second;
  const auto It = Older.find(Key);
  if (It == Older.end()) return nullptr;
  auto Node = Older.extract(It);
  return &Keep(std::move(Node.key()), std::move(Node.mapped()));
}

const TCoveredRuns& TStrokeCache::Keep(TStrokeKey Key, TCoveredRuns Runs) {
  // A few items more for the key's own room.
  const std::size_t Items = Runs.size() + Key.Points.size() + 4;
  if (NewerItems + Items > Budget && !Newer.empty()) {
    Older = std::move(Newer);
    Newer = TMap();
    NewerItems = 0;
  }
  NewerItems += Items;
  return Newer.insert_or_assign(std::move(Key), std::move(Runs)).first->second;
}

}  // namespace ornivel
