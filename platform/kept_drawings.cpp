// The kept drawings of a canvas: matching by key and the pixels beneath,
// writing back, and placing the pixels in the store that bounds their memory.
#include "kept_drawings.h"

#include <cstring>

namespace ornivel {

namespace {

const QRgb* RunStart(const QImage& Image, const TCoveredRun& Run) {
  return reinterpret_cast<const QRgb*>(Image.constScanLine(Run.Y)) + Run.First;
}

std::size_t Length(const TCoveredRun& Run) { return std::size_t(Run.End - Run.First); }

// What a key takes in the order of places (a copy of it there).
std::size_t PlaceBytes(const std::string& Key) { return Key.size() + 64; }

}  // namespace

void TKeptDrawing::Read(const QImage& Image, QRgb* Into) const {
  for (const TCoveredRun& Run : Runs) {
    std::memcpy(Into, RunStart(Image, Run), Length(Run) * sizeof(QRgb));
    Into += Length(Run);
  }
}

const TKeptDrawing* TKeptDrawings::Match(const std::string& Key, const QImage& Image) const {
  const auto Found = Drawings.find(Key);
  if (Found == Drawings.end()) return nullptr;
  const TKeptDrawing& Drawing = Found->second;
  if (Image.width() != Drawing.SurfaceWidth || Image.height() != Drawing.SurfaceHeight) return nullptr;
  const QRgb* Before = Store.get() + Drawing.Offset;
  for (const TCoveredRun& Run : Drawing.Runs) {
    if (std::memcmp(RunStart(Image, Run), Before, Length(Run) * sizeof(QRgb)) != 0) return nullptr;
    Before += Length(Run);
  }
  return &Drawing;
}

void TKeptDrawings::Write(QImage& Image, const TKeptDrawing& Drawing) const {
  const QRgb* After = Store.get() + Drawing.Offset + Drawing.Count;
  for (const TCoveredRun& Run : Drawing.Runs) {
    std::memcpy(reinterpret_cast<QRgb*>(Image.scanLine(Run.Y)) + Run.First, After, Length(Run) * sizeof(QRgb));
    After += Length(Run);
  }
}

bool TKeptDrawings::Live(const TPlaced& Placed) const {
  // A key kept again since holds a later serial.
  const auto Found = Drawings.find(Placed.Key);
  return Found != Drawings.end() && Found->second.Serial == Placed.Serial;
}

void TKeptDrawings::Erase(const std::string& Key) {
  const auto Found = Drawings.find(Key);
  if (Found == Drawings.end()) return;
  KeptBytes -= Found->second.Bytes;
  Drawings.erase(Found);
}

void TKeptDrawings::DropOldest() {
  if (Live(Order.front())) Erase(Order.front().Key);
  KeptBytes -= PlaceBytes(Order.front().Key);
  Order.pop_front();
}

TKeptDrawing* TKeptDrawings::Place(const std::string& Key, TCoveredRuns Runs, std::int32_t SurfaceWidth,
                                   std::int32_t SurfaceHeight) {
  std::size_t Count = 0;
  for (const TCoveredRun& Run : Runs) Count += Length(Run);
  Erase(Key);
  const std::size_t Room = 2 * Count;
  if (Room > StorePixels) return nullptr;
  if (!Store) Store = std::make_unique_for_overwrite<QRgb[]>(StorePixels);

  // Oldest first, the drawings lie at rising places from Next on, then from
  // the start of the store up to Next. Coming round to the start again, those
  // beyond Next go; then those in the way of the new one; then the oldest
  // while the keys and runs take more than their budget.
  const auto DropFrontWhile = [&](auto&& Goes) {
    while (!Order.empty() && (!Live(Order.front()) || Goes(Drawings.find(Order.front().Key)->second))) DropOldest();
  };
  if (Next + Room > StorePixels) {
    DropFrontWhile([&](const TKeptDrawing& D) { return D.Offset >= Next; });
    Next = 0;
  }
  DropFrontWhile([&](const TKeptDrawing& D) { return D.Offset >= Next && D.Offset < Next + Room; });
  const std::size_t Bytes = Key.size() + Runs.size() * sizeof(TCoveredRun) + sizeof(TKeptDrawing) + 64;
  while (!Order.empty() && KeptBytes + Bytes + PlaceBytes(Key) > KeyBudget) DropOldest();

  TKeptDrawing& Drawing = Drawings[Key];
  Drawing.SurfaceWidth = SurfaceWidth;
  Drawing.SurfaceHeight = SurfaceHeight;
  Drawing.Runs = std::move(Runs);
  Drawing.Count = Count;
  Drawing.Offset = Next;
  Drawing.Serial = ++Serials;
  Drawing.Bytes = Bytes;
  Order.push_back({Key, Drawing.Serial});
  KeptBytes += Bytes + PlaceBytes(Key);
  Next += Room;
  return &Drawing;
}

}  // namespace ornivel
