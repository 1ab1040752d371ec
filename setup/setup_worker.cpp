// The setup workers' thread, gate and boxes.
#include "setup_worker.h"

#include <QCoreApplication>

#include "cp1252.h"

namespace ornivel {

TSetupWorker::TSetupWorker(QObject* Parent) : QThread(Parent) {}

TSetupWorker::~TSetupWorker() {
  // A worker that is waiting at its gate or held there wakes and throws, so the wait cannot hang
  // on a held job.
  Cancel();
  wait();
}

void TSetupWorker::Hold() {
  std::lock_guard lock(Mutex_);
  Held_ = true;
}

void TSetupWorker::Release() {
  {
    std::lock_guard lock(Mutex_);
    Held_ = false;
  }
  Changed_.notify_all();
}

void TSetupWorker::Cancel() {
  {
    std::lock_guard lock(Mutex_);
    Cancelled_ = true;
    Held_ = false;
  }
  Changed_.notify_all();
}

void TSetupWorker::Resume() { start(QThread::HighestPriority); }

void TSetupWorker::CheckGate() {
  std::unique_lock lock(Mutex_);
  // The predicate is checked again after each wakeup, so spurious wakeups do not let a held worker
  // pass.
  Changed_.wait(lock, [this] { return !Held_ || Cancelled_; });
  if (Cancelled_) throw ECancelled();
}

TModalResult TSetupWorker::Box(TMessageKind Kind, const std::string& Text, const std::string& Caption) {
  const auto ask = [&] {
    const QString text = Cp1252ToQString(Text), caption = Cp1252ToQString(Caption);
    switch (Kind) {
      case TMessageKind::mkYesNo:
        return AskYesNo(text, caption);
      case TMessageKind::mkYesNoCancel:
        return AskYesNoCancel(text, caption);
      case TMessageKind::mkOkCancel:
        return AskOkCancel(text, caption);
      case TMessageKind::mkWarning:
        ShowWarning(text, caption);
        break;
      case TMessageKind::mkError:
        ShowError(text, caption);
        break;
      case TMessageKind::mkInformation:
        ShowInformation(text, caption);
        break;
    }
    return TModalResult::mrOk;
  };
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application, or in the window thread, the box is shown directly, with no gate.
  if (!application || QThread::currentThread() == application->thread()) return ask();
  CheckGate();
  TModalResult result = TModalResult::mrNone;
  // The blocking queued call returns only after the window thread has run ask, so capturing result
  // by reference is sound.
  QMetaObject::invokeMethod(application, [&] { result = ask(); }, Qt::BlockingQueuedConnection);
  return result;
}

void TSetupWorker::PostFinished() { emit Finished(ThreadId_); }

void TSetupWorker::run() {
  // The id is taken inside the running thread, before the job starts, so Finished carries it in
  // every case.
  ThreadId_ = reinterpret_cast<quintptr>(QThread::currentThreadId());
  try {
    Execute();
  } catch (const ECancelled&) {
  } catch (const std::exception& error) {
    // The job stops where it failed; the user learns why.
    try {
      // The error box itself passes the gate; if the job is cancelled there, no box is shown, and
      // Finished is still emitted.
      Box(TMessageKind::mkError, error.what(), "Error");
    } catch (const ECancelled&) {
    }
  }
  PostFinished();
}

}  // namespace ornivel
