// Not part of the library's interface: the conflict lists of one agenda fill, kept as numbers until read.
#pragma once

#include "agendaitem.h"

#include <vector>

namespace Orvane {

// A fill works out every new item's conflict list at its end, but a list
// is read only when its item moves or leaves the grid. Turning every entry
// into a guarded pointer at once would cost an update of the neighbour's
// guard block per overlapping pair; instead the fill's lists are numbers
// into one table of guards that the fill's items share, and an item turns
// its own part into guarded pointers the first time its list is used.
struct AgendaConflictTable {
    // The items the lists name, as they were when the fill ended, one
    // guard each; a guard goes null when its item is deleted, as the entry
    // of a list would.
    std::vector<AgendaItem::QPtr> items;
    // The lists' entries as indices into items, one list after the other.
    std::vector<int> entries;
};

} // namespace Orvane
