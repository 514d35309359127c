// items_guard.h — the one check of the item commands that change or download items while other
// work runs on the list.
//
// While a page download, a list refresh or import, or the refresh of the selected rows runs, or
// while the bid of some item is on its way (being validated, its offer handed to the sender to go
// out in its second, or being placed: bid_life.h), the commands that would refresh the selected
// rows, replace, reorder or remove items (import, restore, sort, delete, delete all, delete closed,
// category delete) refuse: the status line reads "Busy, Download In Progress...." and nothing
// changes. A bid on its way passes in a second or two, and the status line is the bid's own then:
// that refusal is told in a box as well, naming the bid. A command that asks first checks again
// once it is answered.
#pragma once

namespace TLMainItems {

struct AuctionItem;

inline constexpr const char* kBusyDownload = "Busy, Download In Progress....";

// True while DownloadBusy, UpdateBusy or SelectedUpdateBusy is set, or an item's bid is on its way.
bool Items_Busy();

// How a refusal is told: a command that changes items or bids says so in a box as well when a bid
// is on its way (the bid's own status overwrites the status line within a second); a refresh, which
// changes no bid and is simply asked again, in the status line alone.
enum class BusyTold { Box, StatusLine };
// Items_Busy(), telling the user when it is: true when the command must not run.
bool Refuse_When_Items_Busy(BusyTold told = BusyTold::Box);

// An armed bid not yet sent: BidTimeSecs above 0 and the status "", "OutBid", "BidPending",
// "Validating Bid" or "Bid Validated". One whose placing is out ("Placing Bid") or through has gone.
bool Bid_Not_Yet_Sent(const AuctionItem& item);

}  // namespace TLMainItems
