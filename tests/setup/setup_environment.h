// What the setup tests' environment sets up for the whole run.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string>

namespace ornivel::test {

// $TMPDIR of the run (ending in "/"): the private temporary folder is made
// inside it, and nothing else may appear there.
std::string RunTempDir();

// A test parameter's description as a test name: letters and digits kept,
// everything else "_".
std::string ParamName(const std::string& What);

// A full disk for the scope: files of this process cannot grow beyond Bytes
// (writes past it fail instead of raising the signal).
class TFullDisk {
 public:
  explicit TFullDisk(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &Old_);
    rlimit small = Old_;
    small.rlim_cur = Bytes;
    OldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TFullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &Old_);
    std::signal(SIGXFSZ, OldHandler_);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

 private:
  rlimit Old_{};
  void (*OldHandler_)(int) = nullptr;
};

}  // namespace ornivel::test
