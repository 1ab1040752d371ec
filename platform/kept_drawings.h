// The pixels of drawings that a canvas keeps from one paint to the next: for
// each key, the rows the drawing may touch with their pixels before and after
// it, so that the same drawing over the same pixels is written back directly.
#pragma once

#include <QImage>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas.h"
#include "stroke_cache.h"

namespace ornivel {

// One drawing: the runs it may touch, the pixels of those runs (one after
// the other) before and after it, and the pen state the canvas ended with.
struct TKeptDrawing {
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;
  TCoveredRuns Runs;
  std::vector<QRgb> Before;
  std::vector<QRgb> After;
  TFont EndFont;
  TBrush EndBrush;

  // The pixels of the runs in Image (which holds them all).
  static std::vector<QRgb> Read(const QImage& Image, const TCoveredRuns& Runs);
};

class TKeptDrawings {
 public:
  // The drawing kept under Key when Image is of its size and holds its
  // Before pixels now; null otherwise.
  const TKeptDrawing* Match(const std::string& Key, const QImage& Image);
  // Keeps Drawing under Key, in place of what was kept there.
  void Keep(const std::string& Key, TKeptDrawing Drawing);
  // Writes the After pixels of Drawing into Image.
  static void Write(QImage& Image, const TKeptDrawing& Drawing);

 private:
  // The least recently matched drawings go first once their pixels pass
  // the budget, so that one paint of a full page stays whole.
  static constexpr std::size_t PixelBudget = std::size_t(16) << 20;
  using TOrder = std::list<std::string>;
  struct TEntry {
    TKeptDrawing Drawing;
    TOrder::iterator Place;
  };
  std::unordered_map<std::string, TEntry> Entries;
  TOrder Order;  // most recently used first
  std::size_t Pixels = 0;
};

}  // namespace ornivel
