// Takes blocks in the way that parts the export tool's tuned heap from the
// allocator's own, on the heap named by its argument ("tuned" or "default");
// exits 0 when every block was had and 1 when one was not.
#include <cstdlib>
#include <cstring>

#include "huge_page_heap.h"

namespace {

// Where the blocks are kept, so that none is taken out as unused.
void* volatile Kept;

void* Take(std::size_t Size) {
  void* Block = std::malloc(Size);
  if (Block) std::memset(Block, 1, 64);
  Kept = Block;
  return Block;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "tuned") == 0) ornivel::PlaceHeapOnHugePages();
  // Large blocks, each with a small one after it that stays: freed, the
  // large ones leave holes between the small ones. Then one larger block.
  void* Large[16];
  for (void*& Block : Large)
    if (!(Block = Take(std::size_t(16) << 20)) || !Take(1024)) return 1;
  for (void* Block : Large) std::free(Block);
  return Take(std::size_t(320) << 20) ? 0 : 1;
}
