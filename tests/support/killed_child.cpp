// Children killed midway.
#include "killed_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ornivel::test {

// Work runs in a forked child, and the Kill it is given sends SIGKILL to that child. If Work
// returns without calling it, the child exits with 1 and the result is false.
bool RunKilledMidway(const std::function<void(const std::function<void()>& Kill)>& Work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    Work([] { ::kill(::getpid(), SIGKILL); });
    ::_exit(1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace ornivel::test
