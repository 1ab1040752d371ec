// The export tool's heap, laid at start over 2 MiB pages.
#pragma once

namespace ornivel {

// Grows the heap at once over a span of 2 MiB pages (transparent huge
// pages, where the system offers them) and keeps every block of the run in
// that one heap, handing nothing back before the end. A run touches a few
// MiB once, and each fresh 4 KiB page would cost a fault of its own. Where
// the system has no such pages, the heap is just grown early. Where the
// run's memory is bounded (a limit on the process, strict accounting by the
// system, a ceiling on its group) nothing is changed: the allocator's own
// ways give freed memory back and so get through where this heap would not.
void PlaceHeapOnHugePages();

}  // namespace ornivel
