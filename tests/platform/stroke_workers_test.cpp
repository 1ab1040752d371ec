// The threads that work out wide pens' pixels: as many as the processors the
// process may run on, not the machine's whole count.
#include "stroke_workers.h"
#include "processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>

namespace ornivel {
namespace {

// The first Count processors of the set this thread may use now.
cpu_set_t FirstOf(const cpu_set_t& All, int Count) {
  cpu_set_t Some;
  CPU_ZERO(&Some);
  for (int Cpu = 0; Cpu < CPU_SETSIZE && CPU_COUNT(&Some) < Count; ++Cpu) {
    if (CPU_ISSET(Cpu, &All)) CPU_SET(Cpu, &Some);
  }
  return Some;
}

TEST(StrokeWorkers, AsManyAsTheProcessorsTheProcessMayUse) {
  // Each count is read in a process of its own, whose threads are made
  // after its processors were narrowed (as taskset does).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  cpu_set_t All;
  ASSERT_EQ(sched_getaffinity(0, sizeof All, &All), 0);
  for (const int Count : {1, 2, 3}) {
    if (CPU_COUNT(&All) < Count) continue;
    const cpu_set_t Some = FirstOf(All, Count);
    ASSERT_EQ(sched_setaffinity(0, sizeof Some, &Some), 0);
    EXPECT_EQ(UsableProcessors(), unsigned(Count));
    ASSERT_EQ(sched_setaffinity(0, sizeof All, &All), 0);
    EXPECT_EXIT(
        {
          sched_setaffinity(0, sizeof Some, &Some);
          std::_Exit(int(StrokeThreadCount()));
        },
        testing::ExitedWithCode(Count - 1), "")
        << Count << " processors";
  }
}

}  // namespace
}  // namespace ornivel
