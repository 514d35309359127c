#include "items/bid_life.h"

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

namespace TLMainItems {
namespace {

using S = BidState;
using M = BidMove;

constexpr unsigned bit(S s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned kAll = (1u << kBidStateCount) - 1;
// A bid not yet out and not under way: the set-up may change it.
constexpr unsigned kSetUp = bit(S::None) | bit(S::Armed) | bit(S::Validated) | bit(S::Refused);
// No bid went out, and none is under way: a reader of the item's page may mark what it read.
constexpr unsigned kNoBidOut = bit(S::None) | bit(S::Armed) | bit(S::Closed);

// The table of moves: the states each move may be made from.
constexpr std::array<unsigned, kBidMoveCount> kAllowed = [] {
    std::array<unsigned, kBidMoveCount> t{};
    auto set = [&t](M m, unsigned states) { t[static_cast<size_t>(m)] = states; };
    set(M::Arm, kSetUp);
    set(M::Change, kSetUp);
    set(M::Disarm, kSetUp | bit(S::Closed));
    set(M::GroupJoin, kSetUp);
    set(M::GroupLeave, kSetUp | bit(S::Closed));
    // The group's wanted wins and controlling group: a bid that is out keeps those it went out under.
    set(M::GroupRule, kSetUp | bit(S::Validating) | bit(S::Closed));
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
    set(M::Placing, bit(S::Validated));
    set(M::Placed, bit(S::Placing));
    set(M::PlacingEnded, bit(S::Placing));
    set(M::RestoredAfterStart, bit(S::Validating) | bit(S::Placing));
    // A validation cut off by the end closes its own bid.
    set(M::Ended, bit(S::Armed) | bit(S::Validating) | bit(S::Validated));
    set(M::ResultRead, bit(S::Refused) | bit(S::Ended));
    set(M::ResultFailed, bit(S::Refused) | bit(S::Ended));
    set(M::Outbid, bit(S::None) | bit(S::Armed));
    set(M::ClosingRead, kNoBidOut);
    set(M::DebugResult, kNoBidOut);
    return t;
}();

// The set-up moves are made only on an auction that still runs.
bool needsRunningAuction(M move) { return move == M::Arm || move == M::Change || move == M::GroupJoin; }

constexpr const char* kStateNames[] = {"None",   "Armed",  "Validating", "Validated", "Refused",
                                       "Placing", "Placed", "Ended",      "Closed",    "Result Read"};
static_assert(std::size(kStateNames) == kBidStateCount, "a name for every state");
constexpr const char* kMoveNames[] = {
    "Arm",          "Change",      "Disarm",      "Group Join",           "Group Leave",       "Group Rule",
    "Group Win",    "Group Cancel", "Hold",       "Release",              "Pending",           "Reopen",
    "Validating",   "Validated",   "Validation Failed", "Validation Discarded", "Placing",     "Placed",
    "Placing Ended", "Restored After Start", "Ended", "Result Read",       "Result Failed",     "Outbid",
    "Closing Read", "Debug Result"};
static_assert(std::size(kMoveNames) == kBidMoveCount, "a name for every move");

// Why the item's bid can't take `move` in `state`, in the user's words.
std::string reasonOf(const AuctionItem& item, BidState state) {
    const std::string& n = item.ItemNumber;
    switch (state) {
    case S::Validating: return "The bid on item " + n + " is being validated";
    case S::Placing: return "The bid on item " + n + " is being placed";
    case S::Placed: return "The bid on item " + n + " has been placed: its result is read after the auction ends";
    case S::Ended: return "The auction of item " + n + " has ended: its bid's result is awaited";
    case S::ResultRead: return "The auction of item " + n + " has ended and its result is recorded";
    case S::Closed: return "The auction of item " + n + " has ended without its bid";
    default: break;
    }
    return "The bid on item " + n + " is " + Bid_State_Name(state);
}

std::string refusalOf(const AuctionItem& item, BidMove move, BidState state, std::optional<long> left) {
    if (!Bid_Move_Allowed(move, state)) {
        std::string why = reasonOf(item, state);
        if (state == S::None || state == S::Armed || state == S::Validated || state == S::Refused)
            why += std::string(": no ") + Bid_Move_Name(move) + " from there";
        return why;
    }
    if (needsRunningAuction(move)) {
        if (!left) return "The end time of item " + item.ItemNumber + " is unknown";
        if (*left <= 0) return "The auction of item " + item.ItemNumber + " has ended";
    }
    return {};
}

// The item and whether `move` may be made on it now; logs a refusal.
struct Checked {
    AuctionItem* item = nullptr;
    std::string refusal;
};

Checked check(int index, BidMove move) {
    Checked c;
    c.item = Item_At(index);
    if (!c.item) {
        c.refusal = "Item Not Found In List";
        return c;
    }
    const std::optional<long> left = Remaining_Secs_Of(c.item->EndTime);
    c.refusal = refusalOf(*c.item, move, Bid_State_Of(*c.item, left), left);
    if (!c.refusal.empty())
        modTLMain::Write_Op_Log("Bid Move Refused - Item " + c.item->ItemNumber + " - " + Bid_Move_Name(move) + " - " +
                                c.refusal);
    return c;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// ---- Import and restore ----------------------------------------------------------------------------

// The running list's item keeps its bid and result over a file's copy of it.
bool keptByRunningList(const AuctionItem& running, BidState state, std::optional<long> left) {
    switch (state) {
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
bool resultAwaited(BidState state) {
    return state == S::Placing || state == S::Placed || state == S::Ended || state == S::Refused;
}

// The bid and its result, as the running list keeps them. The end time is the file's: a file's end
// times are taken into the running list's zone as a whole.
void takeBidAndResult(AuctionItem& to, const AuctionItem& from) {
    to.UserID = from.UserID;
    to.MaxBid = from.MaxBid;
    to.BidTimeSecs = from.BidTimeSecs;
    to.Quantity = from.Quantity;
    to.DialBeforeBid = from.DialBeforeBid;
    to.BidStatus = from.BidStatus;
    to.UnconfirmedBid = from.UnconfirmedBid;
    to.ResultDone = from.ResultDone;
    to.ConfirmRequest = from.ConfirmRequest;
    to.AfterBidOptions = from.AfterBidOptions;
    to.ControlGroup = from.ControlGroup;
    to.BidGroup = from.BidGroup;
    to.GroupLock = from.GroupLock;
    to.GroupNeed = from.GroupNeed;
    to.GroupWins = from.GroupWins;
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

std::string nameOf(const AuctionItem& item) {
    return item.Title.empty() ? item.ItemNumber : item.Title + " (" + item.ItemNumber + ")";
}

std::vector<KeptBid> keepRunningBids(std::vector<AuctionItem>& incoming, bool apply) {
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
        if (!keptByRunningList(*now, state, left) || sameBidAndResult(in, *now)) continue;
        kept.push_back({in.ItemNumber, nameOf(*now), state, false});
        if (apply) takeBidAndResult(in, *now);
    }
    for (int i = 1; i <= ItemCount; ++i) {
        const AuctionItem* now = Item_At(i);
        if (!now || inFile.count(now->ItemNumber)) continue;
        const std::optional<long> left = Remaining_Secs_Of(now->EndTime);
        const BidState state = Bid_State_Of(*now, left);
        if (!resultAwaited(state) || !keptByRunningList(*now, state, left)) continue;
        if (incoming.size() >= static_cast<size_t>(kMaxItems)) break;
        kept.push_back({now->ItemNumber, nameOf(*now), state, true});
        if (apply) incoming.push_back(*now);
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

const char* Bid_State_Name(BidState state) { return kStateNames[static_cast<size_t>(state)]; }
const char* Bid_Move_Name(BidMove move) { return kMoveNames[static_cast<size_t>(move)]; }

BidState Bid_State_Of(const AuctionItem& item, std::optional<long> remainingSecs) {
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

BidState Bid_State(int index) {
    const AuctionItem* item = Item_At(index);
    return item ? Bid_State_Of(*item, Remaining_Secs_Of(item->EndTime)) : S::None;
}

bool Bid_Is_Out(BidState state) {
    return state == S::Placing || state == S::Placed || state == S::Ended || state == S::ResultRead;
}

bool Bid_Move_Allowed(BidMove move, BidState state) { return (kAllowed[static_cast<size_t>(move)] & bit(state)) != 0; }

std::string Check_Bid_Move(int index, BidMove move) { return check(index, move).refusal; }

std::string Bid_Move_Refusal(int index, BidMove move) {
    const AuctionItem* item = Item_At(index);
    if (!item) return "Item Not Found In List";
    const std::optional<long> left = Remaining_Secs_Of(item->EndTime);
    return refusalOf(*item, move, Bid_State_Of(*item, left), left);
}

// ---- The bid set-up dialog -------------------------------------------------------------------------

std::string Arm_Bid(int index, const BidSetup& setup) {
    const Checked c = check(index, M::Arm);
    if (!c.refusal.empty()) return c.refusal;
    AuctionItem& it = *c.item;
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

std::string Change_Bid(int index, const std::string& maxBid, const std::string& quantity, const std::string& user) {
    const Checked c = check(index, M::Change);
    if (!c.refusal.empty()) return c.refusal;
    c.item->MaxBid = maxBid;
    c.item->Quantity = quantity;
    c.item->UserID = user;
    return {};
}

std::string Disarm_Bid(int index) {
    const Checked c = check(index, M::Disarm);
    if (!c.refusal.empty()) return c.refusal;
    AuctionItem& it = *c.item;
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

// ---- Bid groups ------------------------------------------------------------------------------------

std::string Join_Group(int index, const std::string& group, int32_t need, int32_t wins, const std::string& control) {
    const Checked c = check(index, M::GroupJoin);
    if (!c.refusal.empty()) return c.refusal;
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
    c.item->BidStatus = kItemClosed;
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
    c.item->BidTimeSecs = 0;
    c.item->BidStatus = "Validation Failed";
    c.item->UnconfirmedBid.clear();  // refused: no cause of a placing's to tell
    Note_Bid_Work(index);  // its end is the scheduler's to tell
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
    return {};
}

std::string Placing_Ended(int index, const std::string& cause) {
    const Checked c = check(index, M::PlacingEnded);
    if (!c.refusal.empty()) return c.refusal;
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
    } else {
        // The program ended before the placing's answer came: the service never confirmed it.
        c.item->BidStatus = "Bid Placed";
        c.item->BidTimeSecs = 0;
        c.item->UnconfirmedBid = "No Answer";
    }
    return {};
}

// ---- The result update -----------------------------------------------------------------------------

std::string Result_Read(int index, const std::string& endStatus) {
    const Checked c = check(index, M::ResultRead);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = endStatus;
    c.item->ResultDone = "1";
    return {};
}

std::string Result_Failed(int index, const std::string& endStatus, const std::string& unconfirmed) {
    const Checked c = check(index, M::ResultFailed);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = endStatus;
    if (!unconfirmed.empty()) c.item->UnconfirmedBid = unconfirmed;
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
    if (item && Bid_Move_Allowed(M::ClosingRead, Bid_State(index))) item->ResultDone = "1";
}

std::string Debug_Result(int index, bool resultDone) {
    const Checked c = check(index, M::DebugResult);
    if (!c.refusal.empty()) return c.refusal;
    c.item->BidStatus = kCompleted;
    if (resultDone) c.item->ResultDone = "1";
    return {};
}

// ---- Import and restore ----------------------------------------------------------------------------

std::vector<KeptBid> Keep_Running_Bids(std::vector<AuctionItem>& incoming) { return keepRunningBids(incoming, true); }

std::vector<KeptBid> Running_Bids_Kept(const std::vector<AuctionItem>& incoming) {
    std::vector<AuctionItem> copy = incoming;
    return keepRunningBids(copy, false);
}

std::string Kept_State_Words(BidState state) {
    switch (state) {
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
