#include "items/items_guard.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "foundation/main_window_link.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "platform/message_box.h"

namespace TLMainItems {

namespace {

bool downloadBusy() {
    using namespace TLMainState;
    return DownloadBusy || UpdateBusy || SelectedUpdateBusy;
}

// A bid on its way, read from where its offer is: its time left does not matter here.
BidState stateOnItsWay(const AuctionItem& item) { return Bid_State_Of(item, std::nullopt); }

// The index of the first item whose bid is on its way, 0 when none is.
int itemWithBidUnderWay() {
    for (int i = 1; i <= ItemCount; ++i) {
        const AuctionItem* item = Item_At(i);
        if (item && Bid_Under_Way(stateOnItsWay(*item))) return i;
    }
    return 0;
}

// What the box says after the status line's words: which bid, and what to do.
std::string bidUnderWayWords(int index) {
    const AuctionItem* item = Item_At(index);
    if (!item) return {};
    const BidState state = stateOnItsWay(*item);
    const char* doing = state == BidState::Validating ? "is being validated"
                        : state == BidState::Sending  ? "is going out in its second"
                                                      : "is being placed";
    const std::string& number = item->ItemNumber;
    return "The bid on item " + number + " " + doing + ". Nothing has been changed: try again once it is done.";
}

}  // namespace

bool Items_Busy() { return downloadBusy() || itemWithBidUnderWay() != 0; }

bool Refuse_When_Items_Busy(BusyTold told) {
    if (downloadBusy()) {
        TLMainLink::statusLine().setStatus(kBusyDownload);
        return true;
    }
    const int bidding = itemWithBidUnderWay();
    if (!bidding) return false;
    // The bid's own status line follows within a second: the box stays until it is read.
    TLMainLink::statusLine().setStatus(kBusyDownload);
    if (told == BusyTold::StatusLine) return true;
    platform::MsgBox(std::string(kBusyDownload) + "\r\n\r\n" + bidUnderWayWords(bidding),
                     platform::vbOKOnly | platform::vbExclamation | platform::vbSystemModal);
    return true;
}

bool Bid_Not_Yet_Sent(const AuctionItem& item) {
    static const char* const kNotYetSent[] = {"", "OutBid", "BidPending", "Validating Bid", "Bid Validated"};
    return item.BidTimeSecs > 0 &&
           std::find(std::begin(kNotYetSent), std::end(kNotYetSent), item.BidStatus) != std::end(kNotYetSent);
}

}  // namespace TLMainItems
