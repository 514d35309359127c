// bid_work_items.h — the items the bid scheduler may have work for, kept beside the list so that a
// tick looks at those few and not at every record.
//
// An item is on it when it is armed (BidTimeSecs > 0), marked to dial before its bid, its bid is
// on its way or through ("BidPending", "Validating Bid", "Bid Validated", "Placing Bid", "Bid
// Placed", "Validation Failed"), or a bid placed earlier stands beside its new one (StandingBid). Once on, an item stays on until the list changes as a whole (a
// load, a delete, a sort, a replacement), when the list is made afresh from the items' fields: so
// it holds every item with work and perhaps a few that have none left, which the scheduler's own
// tests pass over.
//
// The doors: Note_Bid_Work wherever an item is armed, marked for dialling, added, or its bid
// request starts; Item_List_Changed wherever the list is loaded, cut, reordered or replaced. A
// list whose size or storage moved since the last look is also made afresh.
#pragma once

#include <vector>

namespace TLMainItems {

// Item `index` (1 to ItemCount) may have work: it goes on the list.
void Note_Bid_Work(int index);
// Item `index` was added at the end of the list: on the list when its fields give it work.
void Note_Added_Item(int index);
// The list changed as a whole: made afresh at the next look.
void Item_List_Changed();

// The first index above `after` that may have work (ascending), or 0 after the last.
int Next_Bid_Work_Item(int after);
// Every index on the list, ascending.
const std::vector<int>& Bid_Work_Items();

}  // namespace TLMainItems
