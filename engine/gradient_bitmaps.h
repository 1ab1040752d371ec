// The screen bitmaps of gradients, shared by every gradient that shows the
// same picture and bounded in the memory they take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "canvas.h"
#include "gradient_raster.h"

namespace ornivel {

class TGradientBitmaps {
 public:
  // The store keeps bitmaps of up to BudgetBytes in all, the most recently
  // used ones; the screen's store keeps 32 MiB.
  explicit TGradientBitmaps(std::size_t BudgetBytes = std::size_t(32) << 20) : BudgetBytes(BudgetBytes) {}
  TGradientBitmaps(const TGradientBitmaps&) = delete;
  TGradientBitmaps& operator=(const TGradientBitmaps&) = delete;

  // Picture as a bitmap made by Maker: the kept one, or a new one kept from
  // now on in place of the least recently used ones beyond the budget.
  // Valid until the next call.
  const TBitmap& Bitmap(const TCanvas& Maker, const TGradientPicture& Picture);

  // Drops every kept bitmap.
  void Clear();
  std::size_t Count() const { return Index.size(); }
  // The memory the kept bitmaps take, their keys included.
  std::size_t Bytes() const { return KeptBytes; }

 private:
  struct TKey {
    TGradientPicture Picture;
    std::type_index Maker;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  struct THash {
    std::size_t operator()(const TKey& Key) const;
  };
  struct TEntry {
    TKey Key;
    std::unique_ptr<TBitmap> Kept;
    std::size_t Bytes;
  };
  using TOrder = std::list<TEntry>;  // most recently used first
  using TIndex = std::unordered_map<TKey, TOrder::iterator, THash>;

  std::size_t BudgetBytes;
  std::size_t KeptBytes = 0;
  TOrder Order;
  TIndex Index;
  // A picture that equals no other (a radius that is not a number) is made
  // anew at every call and kept here alone.
  std::unique_ptr<TBitmap> Unkeyed;
};

// The store of this thread's screen: gradients on every surface and paint
// buffer share it, so a buffer made anew for a new window size finds them.
TGradientBitmaps& ScreenGradientBitmaps();

}  // namespace ornivel
