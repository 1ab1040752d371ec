// Threads that find the pixels of wide pens' figures while the painting
// thread goes on with the next figures.
#pragma once

#include <QSize>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "stroke_cache.h"
#include "types.h"

namespace ornivel {

// One figure to find the pixels of, and what was found.
struct TStrokeJob {
  QSize Surface;
  std::int32_t PenWidth = 0;
  bool Separate = false;
  std::vector<TPoint> Points;

  TCoveredRuns Runs;
  std::exception_ptr Failure;
  std::atomic<int> State{0};  // queued, taken, done
};

// The shared threads besides the painting thread: one fewer than the
// processors the process could use when they were made, at most seven.
unsigned StrokeThreadCount();

// Hands Job to the shared threads.
void StartStrokeJob(std::shared_ptr<TStrokeJob> Job);
// Waits until Job is done, doing it on this thread if no other has taken it
// yet; a failure of the job is thrown here.
void FinishStrokeJob(TStrokeJob& Job);

}  // namespace ornivel
