// The hourglass while a long operation of the main window runs: put up by
// the window's first stage of the operation, taken down when the operation's
// scope ends, however it ends.
#pragma once

#include <QApplication>

namespace ornivel {

class TBusyCursor {
 public:
  // Flag is the window's "the hourglass is up".
  explicit TBusyCursor(bool& Flag) : Flag_(Flag) {}
  ~TBusyCursor() {
    if (Flag_) QApplication::restoreOverrideCursor();
    Flag_ = false;
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool& Flag_;
};

}  // namespace ornivel
