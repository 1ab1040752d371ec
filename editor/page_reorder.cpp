/*
 * Packs an organiser row's page number and index into one word, and reorders a work area's pages
 * by those words. Rows are checked before anything moves. Each ordinary page then pairs its old
 * number with its new place, and page references are remapped by those pairs.
 */
#include "page_reorder.h"

#include <utility>

namespace ornivel {

std::uint32_t OrganiserRowData(const TOrnivelCanvas& WA, std::int32_t Index) {
  // Page 3 at index 5 gives 3 x 65536 + 5 = 196613.
  return std::uint32_t(WA.GetAbsolutePage(Index)) * 65536u + std::uint32_t(Index);
}

TMultiSwap ReorderPages(TOrnivelCanvas& WA, const std::vector<std::uint32_t>& Rows) {
  const std::size_t Count = WA.Pages.size();
  if (Rows.size() != Count) return {};
  std::vector<bool> Seen(Count, false);
  for (std::uint32_t Data : Rows) {
    const std::size_t Old = Data % 65536;
    if (Old >= Count || Seen[Old]) return {};
    Seen[Old] = true;
  }
  WA.ClearUndo();
  TPages Copy = std::move(WA.Pages);
  WA.Pages.clear();
  WA.Pages.resize(Count);
  TMultiSwap Pairs;
  std::int32_t Current = 0;
  for (std::size_t j = 0; j < Count; ++j) {
    const std::size_t Old = Rows[j] % 65536;
    WA.Pages[j] = std::move(Copy[Old]);
    if (std::int32_t(Old) == WA.Page) Current = std::int32_t(j);
    if (!WA.Pages[j].IsMaster) Pairs.push_back({std::int32_t(Rows[j] / 65536), std::int32_t(j)});
  }
  for (TPageSwap& Pair : Pairs) Pair.NewPage = WA.GetAbsolutePage(Pair.NewPage);
  WA.RemapPageReferences(Pairs);
  WA.SetPage(Current);
  return Pairs;
}

}  // namespace ornivel
