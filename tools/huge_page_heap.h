// The export tool's heap, laid at start over 2 MiB pages.
#pragma once

namespace ornivel {

// Grows the heap at once over a span of 2 MiB pages (transparent huge
// pages, where the system offers them) and keeps every block of the run in
// that one heap, handing nothing back before the end. A run touches a few
// MiB once, and each fresh 4 KiB page would cost a fault of its own. Where
// the system has no such pages, the heap is just grown early.
void PlaceHeapOnHugePages();

}  // namespace ornivel
