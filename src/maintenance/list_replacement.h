// list_replacement.h — the one rule of the commands that put a file's item list in place of the
// list in use: the import of an item file and the restore of the backup.
//
// Neither runs while a download or refresh runs or a bid is being validated or placed (the item
// commands' busy check, "Busy, Download In Progress...."): a backup or file that holds that item
// armed would send its bid a second time. When the list holds armed bids still to be sent, before
// their end, that the file does not hold armed, the user is asked first, with their count and the
// first few titles; "No" keeps everything. Bids go on while the question waits, so the busy check
// is made again after it.
//
// Neither ever arms a bid that is out or already placed, nor replaces a result the list in use
// holds: an item whose bid is out, ended or told in the list in use keeps its bid and result as the
// list has them (items/bid_life.h, Keep_Running_Bids), and one the file lacks whose result is still
// to be read is kept too. The question names those items and says how old the file is.
#pragma once

#include <string>
#include <vector>

#include "items/auction_item.h"

namespace Maintenance {

enum class ListDoor { Import, Restore };

// The indexes (1 to ItemCount) of the list's armed bids still to be sent, before their end, that
// `incoming` (a file's items) does not hold armed under the same item number, and that the
// replacement does not keep as this list has them (Keep_Running_Bids: a raise armed beside a bid
// placed keeps both).
std::vector<int> Armed_Bids_Dropped(const std::vector<TLMainItems::AuctionItem>& incoming);

// True when the list may be replaced by `incoming`, by the rule above; `path` is the file it comes
// from (its age is told).
bool May_Replace_Item_List(const std::vector<TLMainItems::AuctionItem>& incoming, ListDoor door,
                           const std::string& path = {});
// The same for the item store at `path`. A file that is absent or does not read is no list this
// rule judges (the command's own checks refuse a damaged one): only the busy check applies.
bool May_Replace_Item_List_With_File(const std::string& path, ListDoor door);

// The bytes of the item store `fileBytes` (a store that reads whole, the file `listFile`) with what
// the list in use knows better put in (Keep_Running_Bids: the bids out, ended or told, with their
// results and ends, and validations of the same bid): the file's own bytes when that changes
// nothing. What is taken from the list in use has its end written in the zone the file's ends are
// written in. `kept` gets the items whose bids are kept.
std::string Store_Bytes_Keeping_Running_Bids(const std::string& listFile, const std::string& fileBytes,
                                             std::vector<std::string>* kept = nullptr);

// "3 hours 5 minutes", "2 days 4 hours", "under a minute": how long ago a file was saved.
std::string Age_Words(long long seconds);

}  // namespace Maintenance
