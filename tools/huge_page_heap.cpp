// The export tool's heap on 2 MiB pages (see huge_page_heap.h).
#include "huge_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace ornivel {

namespace {

constexpr std::uintptr_t SmallPage = 4096;
constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
// The large pages the heap spans: room for the largest documents' runs
// (blocks of up to 32 MiB still come from the heap); only what is touched
// is ever backed.
constexpr std::uintptr_t Span = 15 * HugePage;

// Whether this run's memory is bounded: by a limit of the process's
// address space or data, by the system refusing to promise more memory than
// it has, or by a memory ceiling on the process's group. There the heap that
// hands nothing back and takes large blocks into itself can run out where
// the allocator's own ways, which give freed memory back, get through.
bool MemoryIsBounded() {
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
  }
  std::string value;
  if (std::ifstream("/proc/sys/vm/overcommit_memory") >> value && value == "2") return true;
  // The group's ceiling, in either hierarchy: "0::/path" names the group in
  // the unified one (memory.max "max": none), "N:memory:/path" in the
  // memory controller's own (memory.limit_in_bytes near 2^63: none).
  std::ifstream groups("/proc/self/cgroup");
  for (std::string line; std::getline(groups, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string rest = line.substr(colon + 1);
    if (rest.rfind(":", 0) == 0) {
      std::string ceiling;
      if (std::ifstream("/sys/fs/cgroup" + rest.substr(1) + "/memory.max") >> ceiling && ceiling != "max")
        return true;
    } else if (rest.rfind("memory:", 0) == 0) {
      unsigned long long ceiling = 0;
      if (std::ifstream("/sys/fs/cgroup/memory" + rest.substr(7) + "/memory.limit_in_bytes") >> ceiling &&
          ceiling < (1ull << 62))
        return true;
    }
  }
  return false;
}

}  // namespace

void PlaceHeapOnHugePages() {
  // A tuning for speed must not make a run fail that would otherwise pass.
  if (MemoryIsBounded()) return;
  // Every block from the one heap, the compression thread's too, and
  // nothing given back before the end.
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 1 << 30) != 1 ||
      mallopt(M_ARENA_MAX, 1) != 1)
    return;
  // A large page is only had where nothing of its range is in use yet. So
  // the break moves on to one small page below a 2 MiB boundary: the
  // heap's next growth begins there, and what the allocator writes at that
  // start stays below the large pages. The gap is never touched.
  const auto End = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  if (End == std::uintptr_t(-1)) return;
  const std::uintptr_t Start = (End + SmallPage + HugePage - 1) / HugePage * HugePage - SmallPage;
  if (Start != End && ::sbrk(static_cast<intptr_t>(Start - End)) == reinterpret_cast<void*>(-1)) return;
  // One block across all of them makes the heap grow over them, with the
  // allocator's marks of the rest just above; freed, it is the heap's free
  // top again.
  void* volatile Block = std::malloc(Span + SmallPage);
  const auto At = reinterpret_cast<std::uintptr_t>(Block);
  if (At > Start && At < Start + SmallPage) ::madvise(reinterpret_cast<void*>(Start + SmallPage), Span, MADV_HUGEPAGE);
  std::free(Block);
}

}  // namespace ornivel
