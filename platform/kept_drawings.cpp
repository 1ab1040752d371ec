// The kept drawings of a canvas: matching by key and the pixels beneath,
// writing back, and the budget that bounds their memory.
#include "kept_drawings.h"

#include <cstring>

namespace ornivel {

namespace {

std::size_t PixelsOf(const TKeptDrawing& Drawing) { return Drawing.Before.size() + Drawing.After.size(); }

const QRgb* RunStart(const QImage& Image, const TCoveredRun& Run) {
  return reinterpret_cast<const QRgb*>(Image.constScanLine(Run.Y)) + Run.First;
}

}  // namespace

std::vector<QRgb> TKeptDrawing::Read(const QImage& Image, const TCoveredRuns& Runs) {
  std::vector<QRgb> Pixels;
  std::size_t Count = 0;
  for (const TCoveredRun& Run : Runs) Count += std::size_t(Run.End - Run.First);
  Pixels.reserve(Count);
  for (const TCoveredRun& Run : Runs) {
    const QRgb* Start = RunStart(Image, Run);
    Pixels.insert(Pixels.end(), Start, Start + (Run.End - Run.First));
  }
  return Pixels;
}

const TKeptDrawing* TKeptDrawings::Match(const std::string& Key, const QImage& Image) {
  const auto Found = Entries.find(Key);
  if (Found == Entries.end()) return nullptr;
  const TKeptDrawing& Drawing = Found->second.Drawing;
  if (Image.width() != Drawing.SurfaceWidth || Image.height() != Drawing.SurfaceHeight) return nullptr;
  const QRgb* Before = Drawing.Before.data();
  for (const TCoveredRun& Run : Drawing.Runs) {
    const std::size_t Count = std::size_t(Run.End - Run.First);
    if (std::memcmp(RunStart(Image, Run), Before, Count * sizeof(QRgb)) != 0) return nullptr;
    Before += Count;
  }
  Order.splice(Order.begin(), Order, Found->second.Place);
  return &Drawing;
}

void TKeptDrawings::Write(QImage& Image, const TKeptDrawing& Drawing) {
  const QRgb* After = Drawing.After.data();
  for (const TCoveredRun& Run : Drawing.Runs) {
    const std::size_t Count = std::size_t(Run.End - Run.First);
    std::memcpy(reinterpret_cast<QRgb*>(Image.scanLine(Run.Y)) + Run.First, After, Count * sizeof(QRgb));
    After += Count;
  }
}

void TKeptDrawings::Keep(const std::string& Key, TKeptDrawing Drawing) {
  if (PixelsOf(Drawing) > PixelBudget) return;
  if (const auto Found = Entries.find(Key); Found != Entries.end()) {
    Pixels -= PixelsOf(Found->second.Drawing);
    Order.erase(Found->second.Place);
    Entries.erase(Found);
  }
  Pixels += PixelsOf(Drawing);
  Order.push_front(Key);
  Entries.emplace(Key, TEntry{std::move(Drawing), Order.begin()});
  while (Pixels > PixelBudget) {
    const auto Oldest = Entries.find(Order.back());
    Pixels -= PixelsOf(Oldest->second.Drawing);
    Entries.erase(Oldest);
    Order.pop_back();
  }
}

}  // namespace ornivel
