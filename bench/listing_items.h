// listing_items.h — unarmed items with the texts of real listings, for benchmarks of long lists.
#pragma once

#include <string>

#include "items/auction_item.h"

namespace benchitems {

// The k-th item of a long list: number `number`, ending at `endTime` (an end-time text).
inline TLMainItems::AuctionItem Listing_Item(long long number, int k, const std::string& endTime) {
    TLMainItems::AuctionItem a;
    a.ItemNumber = std::to_string(number);
    a.Title = "Vintage brass pocket watch, working, engraved case, lot " + std::to_string(k);
    a.EndTime = endTime;
    a.CurrentPrice = "US $12.50";
    a.BidCount = "3";
    a.MinBid = "US $13.00";
    a.HighBidder = "b***r (25)";
    a.Seller = "seller" + std::to_string(k % 500) + " (1234) 99.5%";
    a.Shipping = "US $4.95";
    a.Category = "Watches";
    a.UserID = "buyer1";
    a.AfterBidOptions = "0";
    return a;
}

}  // namespace benchitems
