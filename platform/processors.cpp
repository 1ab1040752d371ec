// The processors this process may run on, from its CPU set.
#include "processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace ornivel {

unsigned UsableProcessors() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof Set, &Set) == 0) return unsigned(std::max(1, CPU_COUNT(&Set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace ornivel
