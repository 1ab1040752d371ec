// The shared threads for wide pens' figures.
#include "stroke_workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "processors.h"
#include "wide_pen.h"

namespace ornivel {
namespace {

// Queued is 0, matching the State{0} a new TStrokeJob starts with.
enum : int { Queued, Taken, Done };

// Catching everything keeps an exception from ending a worker thread; Finish rethrows it on the
// waiting thread.
void Run(TStrokeJob& Job) {
  try {
    Job.Runs = WidePenRuns(Job.Surface, Job.PenWidth, Job.Points, Job.Separate);
  } catch (...) {
    Job.Failure = std::current_exception();
  }
}

class TStrokeWorkers {
 public:
  TStrokeWorkers() {
    // The painting thread does its share while it waits.
    const unsigned Count = std::clamp(UsableProcessors(), 1u, 8u) - 1;
    for (unsigned i = 0; i < Count; ++i) Threads.emplace_back([this] { Work(); });
  }
  ~TStrokeWorkers() {
    {
      // Setting Stopping under the lock means a worker between its predicate check and its sleep
      // cannot miss it.
      std::lock_guard Lock(Guard);
      Stopping = true;
    }
    Wake.notify_all();
    for (std::thread& T : Threads) T.join();
  }
  TStrokeWorkers(const TStrokeWorkers&) = delete;
  TStrokeWorkers& operator=(const TStrokeWorkers&) = delete;

  unsigned Count() const { return unsigned(Threads.size()); }

  void Start(std::shared_ptr<TStrokeJob> Job) {
    // The job stays Queued, so FinishStrokeJob runs it on the calling thread.
    if (Threads.empty()) return;  // done when finished
    {
      std::lock_guard Lock(Guard);
      Queue.push_back(std::move(Job));
    }
    Wake.notify_one();
  }

  void Finish(TStrokeJob& Job) {
    int Expected = Queued;
    // Only one thread can move a job from Queued to Taken, so exactly one of this thread and a
    // worker runs it.
    if (Job.State.compare_exchange_strong(Expected, Taken)) {
      Run(Job);
      Job.State = Done;  // a worker that takes it from the queue later skips it
    } else if (Job.State != Done) {
      std::unique_lock Lock(Guard);
      // Workers set Done under Guard before notify_all, so the wake-up cannot fall between this
      // predicate check and the wait.
      Finished.wait(Lock, [&] { return Job.State == Done; });
    }
    if (Job.Failure) std::rethrow_exception(Job.Failure);
  }

 private:
  void Work() {
    for (;;) {
      std::shared_ptr<TStrokeJob> Job;
      {
        std::unique_lock Lock(Guard);
        Wake.wait(Lock, [&] { return Stopping || !Queue.empty(); });
        // Stopping is checked before the queue, so jobs still queued are left unrun.
        if (Stopping) return;
        Job = std::move(Queue.front());
        Queue.pop_front();
      }
      int Expected = Queued;
      // Finish already took this job; dropping the pointer is all that is left.
      if (!Job->State.compare_exchange_strong(Expected, Taken)) continue;
      Run(*Job);
      {
        std::lock_guard Lock(Guard);
        Job->State = Done;
      }
      Finished.notify_all();
    }
  }

  std::mutex Guard;
  std::condition_variable Wake, Finished;
  std::deque<std::shared_ptr<TStrokeJob>> Queue;
  bool Stopping = false;
  std::vector<std::thread> Threads;
};

TStrokeWorkers& Workers() {
  // The threads start on first use and are joined by the destructor at program exit.
  static TStrokeWorkers Shared;
  return Shared;
}

}  // namespace

unsigned StrokeThreadCount() { return Workers().Count(); }

void StartStrokeJob(std::shared_ptr<TStrokeJob> Job) { Workers().Start(std::move(Job)); }

void FinishStrokeJob(TStrokeJob& Job) { Workers().Finish(Job); }

}  // namespace ornivel
