#include "items/bid_outcome.h"

#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/stored_amounts.h"

namespace TLMainItems {

bool User_Is_High_Bidder(const AuctionItem& item, const std::string& highBidder) {
    const std::string user = vb::Trim(item.UserID);
    return !user.empty() && vb::EqualText(vb::Trim(highBidder), user);
}

bool Bid_Won(const AuctionItem& item, const std::string& highBidder) {
    return User_Is_High_Bidder(item, highBidder) && item.ReserveFlag < 1;
}

bool Group_Bid_Cancelled(const AuctionItem& item) {
    return item.BidTimeSecs <= 0 && item.BidGroup.rfind(kCancelledGroupPrefix, 0) == 0;
}

std::string Never_Placed_Words(const AuctionItem& item, const std::string& words) {
    return item.UnconfirmedBid.empty() ? words : words + " - " + item.UnconfirmedBid.str();
}

bool Final_Price_Above_Max(const AuctionItem& item) {
    const auto finalPrice = modTLMain::Read_Stored_Amount(item.CurrentPrice);
    const auto mine = modTLMain::Read_Stored_Amount(item.MaxBid);
    return finalPrice && mine && *finalPrice > *mine;
}

BidOutcome Bid_Outcome(const AuctionItem& item) {
    const std::string& s = item.BidStatus;
    const bool neverPlaced = s == kItemClosed, notConfirmed = s == kBidNotConfirmed;
    if (!neverPlaced && !notConfirmed && s != kCompleted) return BidOutcome::Open;
    // A bid that went out and whose results were never read: the high bidder on record is one
    // from before the end, and tells nothing.
    if ((notConfirmed && item.ResultDone != "1") || (s == kCompleted && item.UnconfirmedBid == kResultsNotRead))
        return BidOutcome::NotConfirmed;
    if (User_Is_High_Bidder(item, item.HighBidder))
        return Bid_Won(item, item.HighBidder) ? BidOutcome::Won : BidOutcome::Lost;
    if (neverPlaced) return BidOutcome::NeverPlaced;
    if (notConfirmed) return BidOutcome::NotConfirmed;
    if (vb::Trim(item.HighBidder).empty()) return BidOutcome::Uncertain;
    // The user's maximum reaches the final price (or the price does not read): the winner is not
    // known. Without a maximum of the user's there is no bid to weigh: lost.
    const auto mine = modTLMain::Read_Stored_Amount(item.MaxBid);
    const auto finalPrice = modTLMain::Read_Stored_Amount(item.CurrentPrice);
    if (mine && (!finalPrice || *mine >= *finalPrice)) return BidOutcome::Uncertain;
    return BidOutcome::Lost;
}

}  // namespace TLMainItems
