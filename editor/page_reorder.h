// The slide organiser's reordering of a document's pages, apart from the
// dialog: the rows' data in their new order goes in, the pages follow.
#pragma once

#include <cstdint>
#include <vector>

#include "ornivel_canvas.h"

namespace ornivel {

// The data of the organiser's row for page Index: its page number in the
// high 16 bits, its index in the low 16.
std::uint32_t OrganiserRowData(const TOrnivelCanvas& WorkArea, std::int32_t Index);

// Puts the pages in the order of Rows (each an OrganiserRowData taken
// before the reordering), remaps every page reference, and keeps the page
// that was current current at its new place; the undo history is emptied.
// Master pages have no number of their own, so only ordinary pages make
// pairs. Returns the pairs handed to RemapPageReferences. Rows that are not
// one row per page change nothing and give no pairs.
TMultiSwap ReorderPages(TOrnivelCanvas& WorkArea, const std::vector<std::uint32_t>& Rows);

}  // namespace ornivel
