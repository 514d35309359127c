#include "items/items_guard.h"

#include <algorithm>
#include <iterator>

#include "foundation/main_window_link.h"
#include "items/auction_item.h"
#include "items/bid_life.h"

namespace TLMainItems {

bool Items_Busy() {
    using namespace TLMainState;
    if (DownloadBusy || UpdateBusy || SelectedUpdateBusy) return true;
    // A bid on its way, read from where its offer is: its time left does not matter here.
    for (int i = 1; i <= ItemCount; ++i) {
        const AuctionItem* item = Item_At(i);
        if (item && Bid_Under_Way(Bid_State_Of(*item, std::nullopt))) return true;
    }
    return false;
}

bool Refuse_When_Items_Busy() {
    if (!Items_Busy()) return false;
    TLMainLink::statusLine().setStatus(kBusyDownload);
    return true;
}

bool Bid_Not_Yet_Sent(const AuctionItem& item) {
    static const char* const kNotYetSent[] = {"", "OutBid", "BidPending", "Validating Bid", "Bid Validated"};
    return item.BidTimeSecs > 0 &&
           std::find(std::begin(kNotYetSent), std::end(kNotYetSent), item.BidStatus) != std::end(kNotYetSent);
}

}  // namespace TLMainItems
