// auction_item.h — the item record and the process-wide item list.
//
// Items[0] is never an item: it is the header of the store file (item count and format
// version), rewritten at each save. Items occupy Items[1] to Items[ItemCount] and every loop
// over the list runs in that order; the grid shows them in that order too. Everything runs on
// the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "items/item_text.h"

namespace TLMainItems {

// One auction item. The members are kept in the order of the store file (item_store.h); texts
// are the program's UTF-8 bytes, each an ItemText (a std::string to read, in one word: a list of
// thousands of records is mostly empty texts).
struct AuctionItem {
    ItemText ItemNumber;         // 0  the service's item number (digits); header: the item count
    ItemText Title;              // 1  header: the store's format version "41"
    ItemText EndTime;            // 2  local end "date time" as the page parser writes it, or "No End Date"
    ItemText CurrentPrice;       // 3  currency word, a blank and the amount
    ItemText BidCount;           // 4
    ItemText Reserved1;          // 5
    ItemText MinBid;             // 6
    ItemText HighBidder;         // 7  the high bidder's ID or a marker such as "No Bids Yet"
    ItemText Seller;             // 8  "ID (score) 99.8%"
    ItemText CommentText;        // 9  the user's comment (also called Comment)
    ItemText Shipping;           // 10 shipping cost, "Free" or "See Listing"
    ItemText Category;           // 11
    ItemText UserID;             // 12 the auction-service user whose item and bid this is
    ItemText AlarmState;         // 13 change bits as decimal text: 1 end, 2 bid count, 4 price
    ItemText MaxBid;             // 14 the user's maximum bid, "#,##0.00"; "" = none
    int32_t BidTimeSecs = 0;     // 15 seconds before the end to bid; 0 = no bid armed
    ItemText Quantity;           // 16
    int16_t DialBeforeBid = 0;   // 17 1 = dial up before this bid (the set-up dialog's AutoDial box)
    ItemText BidStatus;          // 18 "", "BidPending", "Validating Bid", ... "OutBid", "Completed", "Item Closed",
                                 //    "Bid Not Confirmed"
    ItemText UnconfirmedBid;     // 19 what the bid's placing met when the service did not confirm it
                                 //    ("Http Status 503", "No Answer"); "" = confirmed, or none placed;
                                 //    for a bid never placed, what kept its offer in ("Proxy Failed")
    ItemText Reserved3;          // 20 emptied by the bid set-up dialog; nothing reads it
    ItemText AlarmSetting;       // 21 the alarm values as decimal text; "" = alarm off
    ItemText ResultDone;         // 22 "1" once the end-of-auction result update has run
    int16_t ReserveFlag = 0;     // 23 1 = reserve not met (the page parser's ReserveNotMet)
    ItemText ConfirmRequest;     // 24 the confirm-bid request kept from validation
    ItemText AfterBidOptions;    // 25 bits: 1 e-mail the result, 2 sleep after the bid
    ItemText ControlGroup;       // 26 the bid group whose completion releases this held item
    ItemText BidGroup;           // 27 the item's bid group; "" = none
    int32_t GroupLock = 0;       // 28 1 = held: the scheduler skips the item
    int32_t GroupNeed = 0;       // 29 wanted wins in the bid group
    int32_t GroupWins = 0;       // 30 wins counted so far
    ItemText ListingType;        // 31 "BIN" for a fixed-price item
    ItemText StandingBid;        // 32 a bid placed earlier that still stands at the service while the user's new
                                 //    bid on the item takes its cycle (bid_life.h); "" = none
    ItemText Reserved5;          // 33
    ItemText Reserved6;          // 34
    ItemText Reserved7;          // 35
    ItemText Reserved8;          // 36
    ItemText Reserved9;          // 37
    ItemText Reserved10;         // 38
    ItemText Reserved11;         // 39
    ItemText Reserved12;         // 40

    bool operator==(const AuctionItem&) const = default;
};

// The list: element 0 is the header, items from 1. Its size is ItemCount + 1 after every load
// and every add.
inline std::vector<AuctionItem> Items(1);
inline int16_t ItemCount = 0;

// At most this many items fit the 16-bit count.
inline constexpr int kMaxItems = 32767;

// The number of the item being added (the bid set-up dialog takes its item from it; also called
// NewItemNumber).
inline std::string AddedItemNumber;

// The item at index i (1 to ItemCount), or nullptr.
inline AuctionItem* Item_At(int i) {
    return i >= 1 && i <= ItemCount && static_cast<size_t>(i) < Items.size() ? &Items[static_cast<size_t>(i)] : nullptr;
}

}  // namespace TLMainItems
