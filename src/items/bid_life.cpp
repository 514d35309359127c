#include "items/bid_life.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_set>

#include "foundation/logs.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/bid_work_items.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include <QString>

#include "platform/locale_info.h"
#include "platform/test_resets.h"

namespace TLMainItems {
namespace {

using S = BidState;
using M = BidMove;

constexpr unsigned bit(S s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned kAll = (1u << kBidStateCount) - 1;
// A bid not yet out and not under way: the set-up may change it.
constexpr unsigned kSetUp = bit(S::None) | bit(S::Armed) | bit(S::Validated) | bit(S::Refused);
// The same, and a bid placed while its auction runs: the user's to raise (a new cycle, the placed
// bid standing beside it), to regroup, or to cancel (it stands at the service all the same).
constexpr unsigned kUsersBid = kSetUp | bit(S::Placed);
// No bid went out, and none is under way: a reader of the item's page may mark what it read.
constexpr unsigned kNoBidOut = bit(S::None) | bit(S::Armed) | bit(S::Closed);

// The table of moves: the states each move may be made from.
constexpr std::array<unsigned, kBidMoveCount> kAllowed = [] {
    std::array<unsigned, kBidMoveCount> t{};
    auto set = [&t](M m, unsigned states) { t[static_cast<size_t>(m)] = states; };
    set(M::Arm, kUsersBid);
    set(M::Change, kUsersBid);
    set(M::Disarm, kUsersBid | bit(S::Closed));
    set(M::GroupJoin, kUsersBid);
    set(M::GroupLeave, kUsersBid | bit(S::Closed));
    // The group's wanted wins and controlling group: a bid on its way, or whose auction has ended,
    // keeps those it went out under; a placed bid's win counts under the rule its group has at its end.
    set(M::GroupRule, kUsersBid | bit(S::Validating) | bit(S::Closed));
    // The group's count of wins is every member's, a bid whose result is awaited included: its own
    // result is counted against it.
    set(M::GroupWin, kAll);
    set(M::GroupCancel, bit(S::Armed) | bit(S::Validating) | bit(S::Validated) | bit(S::Closed));
    set(M::Hold, kSetUp | bit(S::Validating) | bit(S::Closed));
    set(M::Release, kSetUp | bit(S::Validating) | bit(S::Closed));  // a bid that is out is held by nothing
    set(M::Pending, bit(S::Armed));
    set(M::Reopen, bit(S::Armed) | bit(S::Closed));
    set(M::Validating, kSetUp);
    set(M::Validated, bit(S::Validating));
    set(M::ValidationFailed, kSetUp | bit(S::Validating));
    set(M::ValidationDiscarded, bit(S::Validating));
    // The offer handed to the sender: at its second the placing takes it over.
    set(M::Placing, bit(S::Validated) | bit(S::Sending));
    set(M::Placed, bit(S::Placing));
    set(M::PlacingEnded, bit(S::Placing));
    // A start finds what the last run left under way: a validation, a validated bid whose offer was
    // never handed over, a placing.
    set(M::RestoredAfterStart, bit(S::Validating) | bit(S::Validated) | bit(S::Placing));
    // A validation cut off by the end closes its own bid.
    set(M::Ended, bit(S::Armed) | bit(S::Validating) | bit(S::Validated));
    set(M::Standing, kSetUp | bit(S::Closed));
    set(M::ResultRead, bit(S::Refused) | bit(S::Ended));
    set(M::ResultFailed, bit(S::Refused) | bit(S::Ended));
    set(M::Outbid, bit(S::None) | bit(S::Armed));
    set(M::ClosingRead, kNoBidOut);
    set(M::DebugResult, kNoBidOut);
    return t;
}();

// The set-up moves are made only on an auction that still runs.
bool needsRunningAuction(M move) { return move == M::Arm || move == M::Change || move == M::GroupJoin; }

constexpr const char* kStateNames[] = {"None",    "Armed",  "Validating", "Validated", "Sending",    "Refused",
                                       "Placing", "Placed", "Ended",      "Closed",    "Result Read"};
static_assert(std::size(kStateNames) == kBidStateCount, "a name for every state");
constexpr const char* kMoveNames[] = {
    "Arm",           "Change",               "Disarm", "Group Join",         "Group Leave", "Group Rule",
    "Group Win",     "Group Cancel",         "Hold",   "Release",            "Pending",     "Reopen",
    "Validating",    "Validated",            "Validation Failed",            "Validation Discarded",
    "Placing",       "Placed",               "Placing Ended",                "Restored After Start",
    "Ended",         "Earlier Bid Stands",   "Result Read",                  "Result Failed",
    "Outbid",        "Closing Read",         "Debug Result"};
static_assert(std::size(kMoveNames) == kBidMoveCount, "a name for every move");

// Why the item's bid can't take `move` in `state`, in the user's words.
std::string reasonOf(const AuctionItem& item, BidState state) {
    const std::string& n = item.ItemNumber;
    switch (state) {
    case S::Validating: return "The bid on item " + n + " is being validated";
    case S::Sending: return "The bid on item " + n + " is handed over to go out in its second";
    case S::Placing: return "The bid on item " + n + " is being placed";
    case S::Placed: return "The bid on item " + n + " has been placed: its result is read after the auction ends";
    case S::Ended: return "The auction of item " + n + " has ended: its bid's result is awaited";
    case S::ResultRead: return "The auction of item " + n + " has ended and its result is recorded";
    case S::Closed: return "The auction of item " + n + " has ended without its bid";
    default: break;
    }
    return "The bid on item " + n + " is " + Bid_State_Name(state);
}

std::string otherAccountsBid(const AuctionItem& item, BidState state, const std::string& user);

// `user`: the program user a set-up move is made for (nothing for the engine's own moves).
std::string refusalOf(const AuctionItem& item, BidMove move, BidState state, std::optional<long> left,
                      const std::string* user) {
    if (!Bid_Move_Allowed(move, state)) {
        std::string why = reasonOf(item, state);
        if (state == S::None || state == S::Armed || state == S::Validated || state == S::Refused)
            why += std::string(": no ") + Bid_Move_Name(move) + " from there";
        return why;
    }
    if (needsRunningAuction(move)) {
        if (!left) return "The end time of item " + item.ItemNumber + " is unknown";
        if (*left <= 0) return "The auction of item " + item.ItemNumber + " has ended";
        if (user) return otherAccountsBid(item, state, *user);
    }
    return {};
}

// The item and whether `move` may be made on it now (the state it was in); logs a refusal.
struct Checked {
    AuctionItem* item = nullptr;
    BidState state = S::None;
    std::string refusal;
};

Checked check(int index, BidMove move, const std::string* user = nullptr) {
    Checked c;
    c.item = Item_At(index);
    if (!c.item) {
        c.refusal = "Item Not Found In List";
        return c;
    }
    const std::optional<long> left = Remaining_Secs_Of(c.item->EndTime);
    c.state = Bid_State_Of(*c.item, left);
    c.refusal = refusalOf(*c.item, move, c.state, left, user);
    if (!c.refusal.empty())
        modTLMain::Write_Op_Log("Bid Move Refused - Item " + c.item->ItemNumber + " - " + Bid_Move_Name(move) + " - " +
                                c.refusal);
    return c;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Where the offers are (the bidding room's sender); none until it says.
std::function<bool(std::string_view)> g_offerHandedOver;

// ---- The bid that stands beside a new cycle --------------------------------------------------------

// A bid placed while its auction ran, kept while the user's new bid on the item takes its cycle:
// what reading and telling its result needs, and the group and result options it went out under,
// with the group's wins when it was raised. Kept in the item's StandingBid as its texts, each ended
// by a tab; a record of the first four alone (written before the group was kept) leaves the item's
// group and options as they are, and one of the first eight its wins.
struct Earlier {
    std::string amount, user, quantity, unconfirmed;
    std::optional<std::string> afterBidOptions, bidGroup, controlGroup;
    int32_t groupNeed = 0;
    std::optional<int32_t> groupWins;
};

constexpr size_t kStandingParts = 9;
constexpr size_t kStandingPartsWithoutWins = 8;
constexpr size_t kStandingPartsWithoutGroup = 4;

std::optional<int32_t> numberIn(const std::string& text) {
    bool ok = false;
    const int32_t n = QString::fromStdString(text).toInt(&ok);
    return ok ? std::optional<int32_t>(n) : std::nullopt;
}

std::optional<Earlier> standingOf(const AuctionItem& item) {
    const std::string text = item.StandingBid;
    if (text.empty()) return std::nullopt;
    std::vector<std::string> parts;
    for (size_t at = 0; at < text.size();) {
        const size_t tab = text.find('\t', at);
        if (tab == std::string::npos || parts.size() == kStandingParts) return std::nullopt;
        parts.push_back(text.substr(at, tab - at));
        at = tab + 1;
    }
    if ((parts.size() != kStandingParts && parts.size() != kStandingPartsWithoutWins &&
         parts.size() != kStandingPartsWithoutGroup) ||
        parts[0].empty())
        return std::nullopt;
    Earlier e{parts[0], parts[1], parts[2], parts[3], {}, {}, {}, 0, {}};
    if (parts.size() >= kStandingPartsWithoutWins) {
        const std::optional<int32_t> need = numberIn(parts[7]);
        if (!need) return std::nullopt;
        e.groupNeed = *need;
        e.afterBidOptions = parts[4];
        e.bidGroup = parts[5];
        e.controlGroup = parts[6];
    }
    if (parts.size() == kStandingParts && !(e.groupWins = numberIn(parts[8]))) return std::nullopt;
    return e;
}

// A placed bid (state Placed) becomes the one that stands while a new cycle begins on the item. The
// set-up dialog joins the item to the new bid's group before it arms the item: the record taken at
// the join, the bid as it went out, is kept.
void keepStanding(AuctionItem& it, BidState state) {
    if (state != S::Placed || standingOf(it)) return;
    std::string text;
    for (const std::string& part :
         {it.MaxBid.str(), it.UserID.str(), it.Quantity.str(), it.UnconfirmedBid.str(), it.AfterBidOptions.str(),
          it.BidGroup.str(), it.ControlGroup.str(), std::to_string(it.GroupNeed), std::to_string(it.GroupWins)}) {
        std::string clean = part;
        for (char& ch : clean)
            if (ch == '\t') ch = ' ';
        text += clean + '\t';
    }
    it.StandingBid = text;
}

// The wins of the group the bid that stands went out in, as the group has them now: a win counts
// in every member, so those of its members (the item too, when its new bid stayed in the group).
// The wins the item held while in another group are that group's. With no member left, the wins
// the group had when the bid was raised.
int32_t groupWinsNow(const AuctionItem& it, const Earlier& earlier) {
    const std::string& group = *earlier.bidGroup;
    std::optional<int32_t> wins;
    if (!group.empty()) {
        for (int k = 1; k <= ItemCount; ++k) {
            const AuctionItem& m = Items[static_cast<size_t>(k)];
            if (m.BidGroup == group && vb::EqualText(m.UserID, earlier.user))
                wins = std::max(wins.value_or(0), m.GroupWins);
        }
    }
    return wins ? *wins : earlier.groupWins.value_or(it.GroupWins);
}

// The bid placed before the new cycle is the item's bid again: placed, disarmed, with the amount,
// user and quantity it went out with, its group (counting the group's wins as they are now) and
// result options, and what its placing met; its result is read after the end. False (nothing
// changed) when none stands.
bool standAgain(AuctionItem& it) {
    const std::optional<Earlier> earlier = standingOf(it);
    if (!earlier) return false;
    if (earlier->bidGroup) {
        it.GroupWins = groupWinsNow(it, *earlier);
        it.AfterBidOptions = *earlier->afterBidOptions;
        it.BidGroup = *earlier->bidGroup;
        it.ControlGroup = *earlier->controlGroup;
        it.GroupNeed = earlier->groupNeed;
    }
    it.MaxBid = earlier->amount;
    it.UserID = earlier->user;
    it.Quantity = earlier->quantity;
    it.UnconfirmedBid = earlier->unconfirmed;
    it.BidStatus = "Bid Placed";
    it.BidTimeSecs = 0;
    it.GroupLock = 0;
    it.DialBeforeBid = 0;
    it.ResultDone.clear();
    it.StandingBid.clear();
    modTLMain::Write_Op_Log("Earlier Bid Stands - Item " + it.ItemNumber + " - Amt. " + it.MaxBid +
                            " - Its Result Is Read After The Auction Ends");
    return true;
}

// A bid at the service under another of the program's users (placed while its auction runs, or
// standing beside a new cycle) is that user's: no bid of `user` is set up over it, since the service
// would hold both and the end would tell only one. Why, in the user's words; "" when no such bid is.
std::string otherAccountsBid(const AuctionItem& item, BidState state, const std::string& user) {
    std::string amount, account;
    if (const std::optional<Earlier> earlier = standingOf(item)) {
        amount = earlier->amount;
        account = earlier->user;
    } else if (state == S::Placed) {
        amount = item.MaxBid;
        account = item.UserID;
    } else {
        return {};
    }
    if (vb::EqualText(account, user)) return {};
    return "The bid of " + amount + " on item " + item.ItemNumber + " stands under the account " + account +
           ": switch to that user to raise it";
}

// ---- Import and restore ----------------------------------------------------------------------------

// The running list's item keeps its bid and result over a file's copy of it.
bool keptByRunningList(const AuctionItem& running, BidState state, std::optional<long> left) {
    if (standingOf(running)) return true;  // a bid stands at the service beside the new cycle
    switch (state) {
    case S::Sending:
    case S::Placing:
    case S::Placed:
    case S::Ended:
    case S::Closed:
    case S::ResultRead: return true;
    case S::Refused: return !left || *left <= 0;  // its end is still to be told, as a bid never placed
    default: break;
    }
    return Group_Bid_Cancelled(running);  // the group has its wins
}

// A bid whose result is still to be read: an item the file lacks is added to keep it.
bool resultAwaited(const AuctionItem& running, BidState state) {
    return state == S::Sending || state == S::Placing || state == S::Placed || state == S::Ended ||
           state == S::Refused || standingOf(running);
}

// The bid and its result, as the running list keeps them (its end is taken apart: see endIn).
void takeBidAndResult(AuctionItem& to, const AuctionItem& from) {
    Copy_Bid_Fields(to, from);
    to.CurrentPrice = from.CurrentPrice;
    to.BidCount = from.BidCount;
    to.HighBidder = from.HighBidder;
    to.ReserveFlag = from.ReserveFlag;
}

bool sameBidAndResult(const AuctionItem& a, const AuctionItem& b) {
    AuctionItem taken = a;
    takeBidAndResult(taken, b);
    return taken == a;
}

// The running list's end of an item, written in the zone of the file it goes into: a file's end times
// are read in the zone they were written in, and so taken into the running list's zone as a whole.
std::string endIn(const AuctionItem& running, const QTimeZone& writtenIn) {
    return End_Time_In_Zone(running.EndTime, platform::userTimeZone(), writtenIn);
}

// The running list holds the item validated for a bid the file holds armed the same: the same
// user, amount, quantity, lead time and group, not yet under way in the file.
bool sameBidValidated(const AuctionItem& in, const AuctionItem& running, BidState state) {
    if (state != S::Validated || running.BidTimeSecs <= 0) return false;
    const std::string& s = in.BidStatus;
    if (!(s.empty() || s == "BidPending" || s == kOutBid || s == "Bid Validated")) return false;
    return vb::EqualText(in.UserID, running.UserID) && in.MaxBid == running.MaxBid && in.Quantity == running.Quantity &&
           in.BidTimeSecs == running.BidTimeSecs && in.BidGroup == running.BidGroup &&
           in.ControlGroup == running.ControlGroup && in.GroupLock == running.GroupLock &&
           in.GroupNeed == running.GroupNeed;
}

// The state a kept item is named by: a new cycle's bid not yet out is named by the bid that stands.
BidState keptState(const AuctionItem& running, BidState state) {
    return !Bid_Is_Out(state) && standingOf(running) ? S::Placed : state;
}

std::string nameOf(const AuctionItem& item) {
    return item.Title.empty() ? item.ItemNumber : item.Title + " (" + item.ItemNumber + ")";
}

std::vector<KeptBid> keepRunningBids(std::vector<AuctionItem>& incoming, bool apply, const QTimeZone& writtenIn) {
    std::vector<KeptBid> kept;
    const ItemsByNumber running;
    const Time_Snapshot pass;
    std::unordered_set<std::string> inFile;
    const size_t count = incoming.size();
    for (size_t k = 0; k < count; ++k) {
        AuctionItem& in = incoming[k];
        inFile.insert(in.ItemNumber);
        const int i = running.indexOf(in.ItemNumber);
        const AuctionItem* now = Item_At(i);
        if (!now) continue;
        const std::optional<long> left = Remaining_Secs_Of(now->EndTime);
        const BidState state = Bid_State_Of(*now, left);
        if (!keptByRunningList(*now, state, left)) {
            // A bid validated, its offer armed for its second: the same bid in the file keeps it, and
            // the offer goes out as armed.
            if (apply && sameBidValidated(in, *now, state)) {
                in.BidStatus = now->BidStatus;
                in.ConfirmRequest = now->ConfirmRequest;
                in.EndTime = endIn(*now, writtenIn);
            }
            continue;
        }
        // What the running list knows better of it stays: its bid and result (named when the file's
        // differ), and its end.
        if (!sameBidAndResult(in, *now)) kept.push_back({in.ItemNumber, nameOf(*now), keptState(*now, state), false});
        if (apply) {
            takeBidAndResult(in, *now);
            in.EndTime = endIn(*now, writtenIn);
        }
    }
    for (int i = 1; i <= ItemCount; ++i) {
        const AuctionItem* now = Item_At(i);
        if (!now || inFile.count(now->ItemNumber)) continue;
        const std::optional<long> left = Remaining_Secs_Of(now->EndTime);
        const BidState state = Bid_State_Of(*now, left);
        if (!resultAwaited(*now, state) || !keptByRunningList(*now, state, left)) continue;
        if (incoming.size() >= static_cast<size_t>(kMaxItems)) break;
        kept.push_back({now->ItemNumber, nameOf(*now), keptState(*now, state), true});
        if (apply) {
            incoming.push_back(*now);
            incoming.back().EndTime = endIn(*now, writtenIn);
        }
    }
    // A group's wins counted in the running list stay counted in the file's members of the group.
    if (apply) {
        for (const KeptBid& k : kept) {
            const AuctionItem* now = Item_At(running.indexOf(k.number));
            if (!now || now->BidGroup.empty() || startsWith(now->BidGroup, kCancelledGroupPrefix)) continue;
            for (AuctionItem& in : incoming)
                if (in.BidGroup == now->BidGroup && vb::EqualText(in.UserID, now->UserID) &&
                    in.GroupWins < now->GroupWins)
                    in.GroupWins = now->GroupWins;
        }
    }
    return kept;
}

}  // namespace

void Copy_Bid_Fields(AuctionItem& to, const AuctionItem& from) {
    to.UserID = from.UserID;
    to.MaxBid = from.MaxBid;
    to.BidTimeSecs = from.BidTimeSecs;
    to.Quantity = from.Quantity;
    to.DialBeforeBid = from.DialBeforeBid;
    to.BidStatus = from.BidStatus;
    to.UnconfirmedBid = from.UnconfirmedBid;
    to.ResultDone = from.ResultDone;
    to.ConfirmRequest = from.ConfirmRequest;
    to.StandingBid = from.StandingBid;
    to.AfterBidOptions = from.AfterBidOptions;
    to.ControlGroup = from.ControlGroup;
    to.BidGroup = from.BidGroup;
    to.GroupLock = from.GroupLock;
    to.GroupNeed = from.GroupNeed;
    to.GroupWins = from.GroupWins;
}

const char* Bid_State_Name(BidState state) { return kStateNames[static_cast<size_t>(state)]; }
const char* Bid_Move_Name(BidMove move) { return kMoveNames[static_cast<size_t>(move)]; }

namespace {

BidState stateOfFields(const AuctionItem& item, std::optional<long> remainingSecs) {
    const std::string& s = item.BidStatus;
    if (s == "Validating Bid") return S::Validating;
    if (s == "Bid Validated") return S::Validated;
    if (s == "Validation Failed") return S::Refused;
    if (s == "Placing Bid") return S::Placing;
    if (s == "Bid Placed") return remainingSecs && *remainingSecs <= 0 ? S::Ended : S::Placed;
    if (s == kCompleted || s == kBidNotConfirmed) return S::ResultRead;
    if (s == kItemClosed) {
        if (item.BidTimeSecs <= 0) return S::ResultRead;
        return remainingSecs && *remainingSecs > 0 ? S::Armed : S::Closed;
    }
    return item.BidTimeSecs > 0 ? S::Armed : S::None;
}

}  // namespace

BidState Bid_State_Of(const AuctionItem& item, std::optional<long> remainingSecs) {
    const BidState fields = stateOfFields(item, remainingSecs);
    // Where the offer is decides: one handed to the sender is out, whatever the words say yet.
    if (!Bid_Is_Out(fields) && Offer_Handed_To_Sender(item.ItemNumber.view())) return S::Sending;
    return fields;
}

void Read_Offers_With(std::function<bool(std::string_view)> handedToSender) {
    g_offerHandedOver = std::move(handedToSender);
}

bool Offer_Handed_To_Sender(std::string_view itemNumber) { return g_offerHandedOver && g_offerHandedOver(itemNumber); }

BidState Bid_State(int index) {
    const AuctionItem* item = Item_At(index);
    return item ? Bid_State_Of(*item, Remaining_Secs_Of(item->EndTime)) : S::None;
}

bool Bid_Is_Out(BidState state) {
    return state == S::Sending || state == S::Placing || state == S::Placed || state == S::Ended ||
           state == S::ResultRead;
}

bool Bid_Under_Way(BidState state) { return state == S::Validating || state == S::Sending || state == S::Placing; }

bool Bid_Move_Allowed(BidMove move, BidState state) { return (kAllowed[static_cast<size_t>(move)] & bit(state)) != 0; }

std::string Check_Bid_Move(int index, BidMove move) { return check(index, move).refusal; }

std::string Bid_Move_Refusal(int index, BidMove move, const std::string& user) {
    const AuctionItem* item = Item_At(index);
    if (!item) return "Item Not Found In List";
    const std::optional<long> left = Remaining_Secs_Of(item->EndTime);
    return refusalOf(*item, move, Bid_State_Of(*item, left), left, &user);
}

// ---- The bid set-up dialog -------------------------------------------------------------------------

std::string Arm_Bid(int index, const BidSetup& setup) {
    const Checked c = check(index, M::Arm, &setup.user);
    if (!c.refusal.empty()) return c.refusal;
    AuctionItem& it = *c.item;
    keepStanding(it, c.state);
    it.MaxBid = setup.maxBid;
    it.ResultDone.clear();
    it.Reserved3.clear();
    it.UserID = setup.user;
    it.AfterBidOptions = setup.afterBidOptions;
    it.BidStatus.clear();
    it.UnconfirmedBid.clear();
    it.BidTimeSecs = setup.leadSecs;
    it.Quantity = setup.quantity;
    if (setup.dialBeforeBid) it.DialBeforeBid = *setup.dialBeforeBid;
    Note_Bid_Work(index);
    return {};
}

std::string Change_Bid(int index, const std::string& maxBid, const std::string& quantity, const std::string& user,
                       const std::string& afterBidOptions) {
    const Checked c = check(index, M::Change, &user);
    if (!c.refusal.empty()) return c.refusal;
    if (c.state == S::Placed) {
        // A new cycle for the new bid, the placed one standing beside it.
        keepStanding(*c.item, c.state);
        c.item->BidStatus.clear();
        c.item->UnconfirmedBid.clear();
        c.item->ResultDone.clear();
    }
    c.item->MaxBid = maxBid;
    c.item->Quantity = quantity;
    c.item->UserID = user;
    c.item->AfterBidOptions = afterBidOptions;
    Note_Bid_Work(index);
    return {};
}

std::string Disarm_Bid(int index) {
    const Checked c = check(index, M::Disarm);
    if (!c.refusal.empty()) return c.refusal;
    AuctionItem& it = *c.item;
    if (c.state == S::Placed) {
        // It stands at the service: nothing of it is armed, and its result is read after the end.
        it.DialBeforeBid = 0;
        it.GroupLock = 0;
        return {};
    }
    if (standAgain(it)) return {};
    it.MaxBid.clear();
    it.BidGroup.clear();
    it.ControlGroup.clear();
    it.ConfirmRequest.clear();
    it.BidStatus.clear();
    it.ResultDone.clear();
    it.UnconfirmedBid.clear();
    it.GroupLock = 0;
    it.BidTimeSecs = 0;
    it.DialBeforeBid = 0;
    it.AfterBidOptions = "0";
    it.Quantity = "1";
    return {};
}

std::string Bid_Standing_At_Service(int index) {
    const AuctionItem* item = Item_At(index);
    if (!item) return {};
    if (Bid_State(index) == S::Placed) return item->MaxBid;
    const std::optional<Earlier> earlier = standingOf(*item);
    return earlier ? earlier->amount : std::string();
}

// ---- Bid groups ------------------------------------------------------------------------------------

std::string Join_Group(int index, const std::string& user, const std::string& group, int32_t need, int32_t wins,
                       const std::string& control) {
    const Checked c = check(index, M::GroupJoin, &user);
    if (!c.refusal.empty()) return c.refusal;
    keepStanding(*c.item, c.state);
    c.item->BidGroup = group;
    c.item->GroupNeed = need;
    c.item->GroupWins = wins;
    c.item->ControlGroup = control;
    return {};
}

std::string Leave_Group(int index) {
    const Checked c = check(index, M::GroupLeave);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidGroup.clear();
    c.item->ControlGroup.clear();
    c.item->GroupLock = 0;
    c.item->GroupNeed = 0;
    c.item->GroupWins = 0;
    return {};
}

std::string Set_Group_Rule(int index, const std::string& control, std::optional<int32_t> need) {
    const Checked c = check(index, M::GroupRule);
    if (!c.refusal.empty()) return c.refusal;
    c.item->ControlGroup = control;
    if (need) c.item->GroupNeed = *need;
    return {};
}

std::string Count_Group_Win(int index) {
    const Checked c = check(index, M::GroupWin);
    if (!c.refusal.empty()) return c.refusal;
    ++c.item->GroupWins;
    return {};
}

std::string Cancel_Group_Bid(int index) {
    const Checked c = check(index, M::GroupCancel);
    if (!c.refusal.empty()) return c.refusal;
    AuctionItem& k = *c.item;
    // The new cycle is cancelled; the bid that stands beside it is back in the group it went out in,
    // its win counted there.
    if (standAgain(k)) return {};
    const std::string& s = k.BidStatus;
    // A status on its way to a bid is emptied; a missed bid stays closed.
    if (s == "BidPending" || s == "Validating Bid" || s == "Bid Validated" || s == "OutBid") k.BidStatus.clear();
    k.BidTimeSecs = 0;
    if (!startsWith(k.BidGroup, kCancelledGroupPrefix)) k.BidGroup = kCancelledGroupPrefix + k.BidGroup;
    k.ConfirmRequest.clear();
    return {};
}

std::string Hold_Bid(int index, bool hold) {
    const Checked c = check(index, hold ? M::Hold : M::Release);
    if (!c.refusal.empty()) return c.refusal;
    c.item->GroupLock = hold ? 1 : 0;
    return {};
}

// ---- The scheduler, validation and placing ---------------------------------------------------------

std::string Bid_Pending(int index) {
    const Checked c = check(index, M::Pending);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = "BidPending";
    return {};
}

std::string Reopen_Bid(int index) {
    const Checked c = check(index, M::Reopen);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus.clear();
    return {};
}

std::string Close_Missed_Bid(int index) {
    const Checked c = check(index, M::Ended);
    if (!c.refusal.empty()) return c.refusal;
    if (!standAgain(*c.item)) c.item->BidStatus = kItemClosed;
    return {};
}

std::string Earlier_Bid_Stands(int index) {
    const Checked c = check(index, M::Standing);
    if (!c.refusal.empty()) return c.refusal;
    if (!standAgain(*c.item)) return "No earlier bid on item " + c.item->ItemNumber + " stands at the service";
    return {};
}

std::string Start_Validating(int index) {
    const Checked c = check(index, M::Validating);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = "Validating Bid";
    c.item->UnconfirmedBid.clear();  // a new try: nothing of an earlier placing's is told
    Note_Bid_Work(index);  // its result is the scheduler's to fetch
    return {};
}

std::string Bid_Validated(int index, const std::string& confirmRequest) {
    const Checked c = check(index, M::Validated);
    if (!c.refusal.empty()) return c.refusal;
    c.item->ConfirmRequest = confirmRequest;
    c.item->BidStatus = "Bid Validated";
    return {};
}

std::string Validation_Failed(int index) {
    const Checked c = check(index, M::ValidationFailed);
    if (!c.refusal.empty()) return c.refusal;
    Note_Bid_Work(index);  // its end is the scheduler's to tell
    if (standAgain(*c.item)) return {};
    c.item->BidTimeSecs = 0;
    c.item->BidStatus = "Validation Failed";
    c.item->UnconfirmedBid.clear();  // refused: no cause of a placing's to tell
    return {};
}

std::string Validation_Discarded(int index) {
    const Checked c = check(index, M::ValidationDiscarded);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = c.item->BidTimeSecs > 0 ? "BidPending" : "";
    return {};
}

std::string Start_Placing(int index) {
    const Checked c = check(index, M::Placing);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = "Placing Bid";
    c.item->UnconfirmedBid.clear();
    Note_Bid_Work(index);  // its result is the scheduler's to fetch
    return {};
}

std::string Bid_Placed(int index, const std::string& unconfirmed) {
    const Checked c = check(index, M::Placed);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidTimeSecs = 0;
    c.item->BidStatus = "Bid Placed";
    c.item->UnconfirmedBid = unconfirmed;
    c.item->StandingBid.clear();  // the new bid went out: it is the one the service holds now
    return {};
}

std::string Placing_Ended(int index, const std::string& cause) {
    const Checked c = check(index, M::PlacingEnded);
    if (!c.refusal.empty()) return c.refusal;
    if (standAgain(*c.item)) return {};
    c.item->BidTimeSecs = 0;
    c.item->BidStatus = "Validation Failed";
    c.item->UnconfirmedBid = cause;  // told with the bid never placed
    return {};
}

std::string Restore_After_Start(int index) {
    const Checked c = check(index, M::RestoredAfterStart);
    if (!c.refusal.empty()) return c.refusal;
    if (c.item->BidStatus == "Validating Bid") {
        c.item->BidStatus = "BidPending";
    } else if (c.item->BidStatus == "Bid Validated") {
        // Its offer never left: a timed bid is validated again for its second (or closed as a
        // missed bid once its end has passed); a Bid Now that never went is no bid, or the bid
        // placed before it stands again.
        if (c.item->BidTimeSecs > 0) c.item->BidStatus = "BidPending";
        else if (!standAgain(*c.item)) c.item->BidStatus.clear();
    } else {
        // The program ended before the placing's answer came: the service never confirmed it.
        c.item->BidStatus = "Bid Placed";
        c.item->BidTimeSecs = 0;
        c.item->UnconfirmedBid = "No Answer";
        c.item->StandingBid.clear();
    }
    return {};
}

// ---- The result update -----------------------------------------------------------------------------

std::string Result_Read(int index, const std::string& endStatus) {
    const Checked c = check(index, M::ResultRead);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = endStatus;
    c.item->ResultDone = "1";
    c.item->StandingBid.clear();
    return {};
}

std::string Result_Failed(int index, const std::string& endStatus, const std::string& unconfirmed) {
    const Checked c = check(index, M::ResultFailed);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = endStatus;
    if (!unconfirmed.empty()) c.item->UnconfirmedBid = unconfirmed;
    c.item->StandingBid.clear();
    return {};
}

// ---- Other readers of the item's page --------------------------------------------------------------

bool Mark_Outbid(int index) {
    AuctionItem* item = Item_At(index);
    if (!item || (!item->BidStatus.empty() && item->BidStatus != "BidPending")) return false;
    if (!Bid_Move_Allowed(M::Outbid, Bid_State(index))) return false;
    item->BidStatus = kOutBid;
    return true;
}

void Mark_Closing_Read(int index) {
    AuctionItem* item = Item_At(index);
    // A bid that stands beside a new cycle has its result read by the result update.
    if (item && !standingOf(*item) && Bid_Move_Allowed(M::ClosingRead, Bid_State(index))) item->ResultDone = "1";
}

std::string Debug_Result(int index, bool resultDone) {
    const Checked c = check(index, M::DebugResult);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = kCompleted;
    if (resultDone) c.item->ResultDone = "1";
    return {};
}

// ---- Import and restore ----------------------------------------------------------------------------

std::vector<KeptBid> Keep_Running_Bids(std::vector<AuctionItem>& incoming, const QTimeZone& writtenIn) {
    return keepRunningBids(incoming, true, writtenIn);
}

std::vector<KeptBid> Running_Bids_Kept(const std::vector<AuctionItem>& incoming) {
    std::vector<AuctionItem> copy = incoming;
    return keepRunningBids(copy, false, platform::userTimeZone());
}

std::string Kept_State_Words(BidState state) {
    switch (state) {
    case S::Sending: return "Bid Going Out In Its Second";
    case S::Placing: return "Placing Bid";
    case S::Placed: return "Bid Placed";
    case S::Ended: return "Bid Placed, Result Awaited";
    case S::Closed: return "Item Closed";
    case S::ResultRead: return "Result Recorded";
    case S::Refused: return "Validation Failed";
    default: break;
    }
    return "Cancelled By Its Group";
}

}  // namespace TLMainItems

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h): no offer is held.
const platform::TestReset kResetBidLifeForTestsReset(platform::ResetFloor::Items, "TLMainItems::Read_Offers_With",
                                                     [] { TLMainItems::Read_Offers_With(nullptr); });
}  // namespace
