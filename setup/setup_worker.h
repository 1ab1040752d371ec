// What the installer's and the uninstaller's workers share: a thread that
// reports to its window by queued signals, asks the window thread to show
// its boxes (waiting for the answer), and stops at one gate, checked between
// blocks and steps, where the window can hold it still or end it.
#pragma once

#include <QThread>
#include <condition_variable>
#include <mutex>
#include <string>

#include "errors.h"
#include "message_boxes.h"

namespace ornivel {

// Thrown at the gate once the window has ended the job.
class ECancelled : public Exception {
 public:
  ECancelled() : Exception("Cancelled") {}
};

class TSetupWorker : public QThread {
  Q_OBJECT

 public:
  explicit TSetupWorker(QObject* Parent = nullptr);
  // Ends a job that is still running (at its next gate) and waits for it.
  ~TSetupWorker() override;

  // Window side: hold the worker at its next gate, let it go on, or end it
  // there (a held worker is let go to end).
  void Hold();
  void Release();
  void Cancel();
  // Starts the job at the highest ordinary priority.
  void Resume();

  // Worker side: waits while held; ECancelled once ended.
  void CheckGate();
  // Shows a box in the window thread (after passing the gate) and returns
  // its answer.
  TModalResult Box(TMessageKind Kind, const std::string& Text, const std::string& Caption);

 signals:
  // The job has ended (window message 666): the worker's thread id.
  void Finished(quintptr ThreadId);

 protected:
  // The job. An exception ends it: an error box tells what failed (nothing
  // when the window ended it); Finished follows in every case.
  virtual void Execute() = 0;
  // Emits Finished with this thread's id.
  void PostFinished();
  quintptr ThreadId() const { return ThreadId_; }

 private:
  void run() final;

  std::mutex Mutex_;
  std::condition_variable Changed_;
  bool Held_ = false;
  bool Cancelled_ = false;
  quintptr ThreadId_ = 0;
};

}  // namespace ornivel
