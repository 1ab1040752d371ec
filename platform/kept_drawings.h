// The pixels of drawings that a canvas keeps from one paint to the next: for
// each key, the rows the drawing may touch with their pixels before and after
// it, so that the same drawing over the same pixels is written back directly.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "canvas.h"
#include "stroke_cache.h"

namespace ornivel {

// One drawing: the runs it may touch, where their pixels lie in the store
// (one run after the other, before the drawing and then after it), and the
// pen state the canvas ended with.
struct TKeptDrawing {
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;
  TCoveredRuns Runs;
  std::size_t Count = 0;   // pixels in the runs
  std::size_t Offset = 0;  // of the pixels before, in the store
  std::uint64_t Serial = 0;
  std::size_t Bytes = 0;   // its key and runs, as the store counts them
  TFont EndFont;
  TBrush EndBrush;

  // Copies the pixels of the runs in Image (which holds them all) to Into.
  void Read(const QImage& Image, QRgb* Into) const;
};

class TKeptDrawings {
 public:
  // The store holds StorePixels pixels (the screen's canvas keeps 96 MiB),
  // and keys and runs of up to KeyBudget bytes besides.
  explicit TKeptDrawings(std::size_t StorePixels = std::size_t(16) << 20, std::size_t KeyBudget = std::size_t(16) << 20)
      : StorePixels(StorePixels), KeyBudget(KeyBudget) {}

  // The drawing kept under Key when Image is of its size and holds its
  // pixels before now; null otherwise.
  const TKeptDrawing* Match(const std::string& Key, const QImage& Image) const;
  // Writes the pixels after Drawing into Image.
  void Write(QImage& Image, const TKeptDrawing& Drawing) const;
  // A drawing kept under Key from now on, in place of what was kept there,
  // with room for its pixels before and after; null when it is larger than
  // the store.
  TKeptDrawing* Place(const std::string& Key, TCoveredRuns Runs, std::int32_t SurfaceWidth,
                      std::int32_t SurfaceHeight);
  QRgb* Before(const TKeptDrawing& Drawing) { return Store.get() + Drawing.Offset; }
  QRgb* After(const TKeptDrawing& Drawing) { return Store.get() + Drawing.Offset + Drawing.Count; }
  std::size_t Count() const { return Drawings.size(); }
  // The memory the keys and runs take, by the store's count.
  std::size_t KeyBytes() const { return KeptBytes; }

 private:
  // The pixels lie in one store, placed one after another and round again
  // from its start, so that its pages are taken once and kept: the drawings
  // a new one needs room from go, the oldest first.
  std::size_t StorePixels;
  std::size_t KeyBudget;
  std::size_t KeptBytes = 0;  // of the drawings and of the order's keys
  std::unique_ptr<QRgb[]> Store;
  std::size_t Next = 0;  // where the next drawing's pixels go
  struct TPlaced {
    std::string Key;
    std::uint64_t Serial;
  };
  std::deque<TPlaced> Order;  // oldest first
  std::unordered_map<std::string, TKeptDrawing> Drawings;
  std::uint64_t Serials = 0;
  bool Live(const TPlaced& Placed) const;
  // The oldest place goes, and its drawing with it while it holds one.
  void DropOldest();
  void Erase(const std::string& Key);
};

}  // namespace ornivel
