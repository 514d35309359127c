// list_replacement.h — the one rule of the commands that put a file's item list in place of the
// list in use: the import of an item file and the restore of the backup.
//
// Neither runs while a download or refresh runs or a bid is being validated or placed (the item
// commands' busy check, "Busy, Download In Progress...."): a backup or file that holds that item
// armed would send its bid a second time. When the list holds armed bids still to be sent, before
// their end, that the file does not hold armed, the user is asked first, with their count and the
// first few titles; "No" keeps everything. Bids go on while the question waits, so the busy check
// is made again after it.
#pragma once

#include <string>
#include <vector>

#include "items/auction_item.h"

namespace Maintenance {

enum class ListDoor { Import, Restore };

// The indexes (1 to ItemCount) of the list's armed bids still to be sent, before their end, that
// `incoming` (a file's items) does not hold armed under the same item number.
std::vector<int> Armed_Bids_Dropped(const std::vector<TLMainItems::AuctionItem>& incoming);

// True when the list may be replaced by `incoming`, by the rule above.
bool May_Replace_Item_List(const std::vector<TLMainItems::AuctionItem>& incoming, ListDoor door);
// The same for the item store at `path`. A file that is absent or does not read is no list this
// rule judges (the command's own checks refuse a damaged one): only the busy check applies.
bool May_Replace_Item_List_With_File(const std::string& path, ListDoor door);

}  // namespace Maintenance
