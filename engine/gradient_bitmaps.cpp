// The shared store of gradient screen bitmaps: looking up by picture and
// maker, and dropping the least recently used beyond the budget.
#include "gradient_bitmaps.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace ornivel {

std::size_t TGradientBitmaps::THash::operator()(const TKey& Key) const {
  const TGradientPicture& P = Key.Picture;
  std::uint64_t H = 0x9E3779B97F4A7C15ULL ^ Key.Maker.hash_code();
  const auto Mix = [&H](std::uint64_t V) {
    V ^= H;
    V = (V ^ (V >> 30)) * 0xBF58476D1CE4E5B9ULL;
    V = (V ^ (V >> 27)) * 0x94D049BB133111EBULL;
    H = V ^ (V >> 31);
  };
  const auto Pair = [](std::int32_t A, std::int32_t B) {
    return (std::uint64_t(std::uint32_t(A)) << 32) | std::uint32_t(B);
  };
  Mix(Pair(P.Kind, P.Width));
  Mix(Pair(P.Height, P.StartExtend * 2 + P.EndExtend));
  Mix(Pair(P.X1, P.Y1));
  Mix(Pair(P.X2, P.Y2));
  Mix(Pair(std::int32_t(P.StartColour), std::int32_t(P.EndColour)));
  Mix(Pair(P.Shown.Left, P.Shown.Top));
  Mix(Pair(P.Shown.Right, P.Shown.Bottom));
  // Adding zero makes -0 the +0 it equals.
  Mix(std::bit_cast<std::uint64_t>(P.StartRadius + 0.0));
  Mix(std::bit_cast<std::uint64_t>(P.EndRadius + 0.0));
  return std::size_t(H);
}

const TBitmap& TGradientBitmaps::Bitmap(const TCanvas& Maker, const TGradientPicture& Picture) {
  TKey Key{Picture, typeid(Maker)};
  if (!(Key == Key)) {
    Unkeyed.reset();
    Unkeyed = RenderGradientBitmap(Maker, Picture);
    return *Unkeyed;
  }
  if (const auto Found = Index.find(Key); Found != Index.end()) {
    Order.splice(Order.begin(), Order, Found->second);
    return *Found->second->Kept;
  }
  std::unique_ptr<TBitmap> Made = RenderGradientBitmap(Maker, Picture);
  const std::size_t Bytes = std::size_t(std::max(Made->Width(), 0)) * std::size_t(std::max(Made->Height(), 0)) * 4 +
                            sizeof(TEntry) + sizeof(TKey) + 64;
  // The oldest go until the new one fits; it stays even when it alone is
  // larger than the budget, until the next one comes.
  while (!Order.empty() && KeptBytes + Bytes > BudgetBytes) {
    KeptBytes -= Order.back().Bytes;
    Index.erase(Order.back().Key);
    Order.pop_back();
  }
  Order.push_front(TEntry{Key, std::move(Made), Bytes});
  Index.emplace(std::move(Key), Order.begin());
  KeptBytes += Bytes;
  return *Order.front().Kept;
}

void TGradientBitmaps::Clear() {
  Index.clear();
  Order.clear();
  Unkeyed.reset();
  KeptBytes = 0;
}

TGradientBitmaps& ScreenGradientBitmaps() {
  static thread_local TGradientBitmaps Store;
  return Store;
}

}  // namespace ornivel
