// bid_outcome.h — what an item's bid came to once its auction is over.
//
// One rule, read by everything that tells the user about a finished bid: the grid (the
// description's marker and the row's colour), the result update (its log line and sound), the
// result e-mail's outcome line and the bid group's win count.
//
// An ended bid is kept under one of three status words, by the road it took: "Item Closed" (it
// never went out: its validation failed, or the program missed its second), "Bid Not Confirmed"
// (the service never confirmed its placing) or "Completed". A bid that went out and whose final
// results could not be read is not confirmed whoever is on record as high bidder (that record is
// from before the end): a "Bid Not Confirmed" item without its results (ResultDone not "1"), or a
// "Completed" one whose UnconfirmedBid says kResultsNotRead. Otherwise, when the user's own ID (in any case)
// is the high bidder, the user's bid counted, whatever the road: it is won when the reserve was
// met, else lost. Otherwise the road tells: never placed, not confirmed, or, for "Completed", lost
// when another bidder is shown high at a final price above the user's maximum. When no high bidder
// is known (the result pages never came) or the user's maximum reaches the final price, the winner
// cannot be told: the outcome is uncertain, neither won nor lost. Any other status is no ended bid.
#pragma once

#include <string>

namespace TLMainItems {

struct AuctionItem;

inline constexpr const char* kCompleted = "Completed";
inline constexpr const char* kItemClosed = "Item Closed";
// The end of an item whose bid the service never confirmed (its placing met a server error, no
// answer, or a page without the bid's outcome) and whose user is not the winner: the bid may not
// have counted, so the item is no ordinary lost bid.
inline constexpr const char* kBidNotConfirmed = "Bid Not Confirmed";
// What a bid that never went out is told as: the grid marker's tip and the result update's log
// line say the first, the result e-mail's outcome line the second.
inline constexpr const char* kItemClosedNoBid = "Item Closed - No Bid Placed";
inline constexpr const char* kNoBidPlaced = "No Bid Placed";
// Why a bid was never placed when its placing ended with nothing of its offer out: it could not
// get through the user's proxy, or through the connection, the program ended first, or no disk took
// the bid's mark. Kept in the item's UnconfirmedBid and told after the words above.
inline constexpr const char* kProxyFailed = "Proxy Failed";
inline constexpr const char* kConnectionFailed = "Connection Failed";
inline constexpr const char* kPlacingCancelled = "Cancelled";
inline constexpr const char* kMarkNotWritten = "Mark Not Written";
// Those words of a bid never placed (kItemClosedNoBid, kNoBidPlaced), followed by its cause when
// its placing left one (" - Proxy Failed").
std::string Never_Placed_Words(const AuctionItem& item, const std::string& words);
// What a bid that went out is not confirmed by when its final results could not be read (the
// pages did not come, or the listing was removed after the bid), kept in UnconfirmedBid where the
// placing itself met nothing worse.
inline constexpr const char* kResultsNotRead = "Final Results Not Read";

enum class BidOutcome {
    Open,          // no ended bid: to come, under way, waiting for its result, or none set
    Won,           // the user is the high bidder and the reserve was met
    Lost,          // the user is the high bidder with the reserve not met, or "Completed" otherwise
    NotConfirmed,  // "Bid Not Confirmed", another bidder high; or a bid that went out, its results not read
    NeverPlaced,   // "Item Closed", another bidder high (or none)
    Uncertain,     // "Completed", the winner not known: none read, or the maximum reaching the price
};

BidOutcome Bid_Outcome(const AuctionItem& item);

// The rule's parts, for a high bidder just read: `highBidder` is the item's user (any case,
// blanks around either aside); and that with the item's reserve met.
bool User_Is_High_Bidder(const AuctionItem& item, const std::string& highBidder);
bool Bid_Won(const AuctionItem& item, const std::string& highBidder);
// The item's final price (CurrentPrice) is above the user's maximum (MaxBid); false when either
// amount does not read.
bool Final_Price_Above_Max(const AuctionItem& item);

// A bid group's remaining armed bids are cancelled once the group has its wins (or its result
// update failed): the group's name gains this prefix and the bid is disarmed.
inline constexpr const char* kCancelledGroupPrefix = "[Cancelled]-";
// The item's bid was cancelled so by its group: no bid is set any more, and the list shows none
// (no bid colour, no e-mail or sleep mark), only the group's cancelled name.
bool Group_Bid_Cancelled(const AuctionItem& item);

// What the result e-mail and the status line say of an uncertain outcome.
inline constexpr const char* kCheckListingForWinner = "Check Listing for Winner";

}  // namespace TLMainItems
