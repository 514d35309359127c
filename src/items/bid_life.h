// bid_life.h — the life of an item's bid: the one module that writes the bid's fields.
//
// An item's bid is its fields BidStatus, MaxBid, BidTimeSecs, BidGroup, ControlGroup, GroupLock,
// GroupNeed, GroupWins, ResultDone, UnconfirmedBid, ConfirmRequest and StandingBid, with the
// set-up's user, quantity, result options and dial mark. Every change of them is one of the moves
// below, one routine per move, and each routine knows the states its move may be made from (the
// table in bid_life.cpp, Bid_Move_Allowed). Apart from the item store's own load and save (and the
// apply of the marks of bids in flight at the program's start), nothing else writes those fields.
//
// The states, read from the fields, the time left and where the bid's offer is:
//   None        no bid set: not armed, nothing under way, no result awaited or kept
//   Armed       BidTimeSecs above 0 and "", "BidPending" or "OutBid" (or "Item Closed" whose end
//               moved later); held back by its group or not
//   Validating  "Validating Bid": the validation runs
//   Validated   "Bid Validated": the confirmation waits for the bid's second
//   Sending     its offer is handed to the sender: made ready to leave at its second (or gone), its
//               placing not begun, whatever the words say yet (they say "Bid Validated")
//   Refused     "Validation Failed": the service refused the bid, which never went out; its end
//               is still to be told
//   Placing     "Placing Bid": the offer may be out
//   Placed      "Bid Placed" while the auction runs: the bid stands at the service
//   Ended       "Bid Placed" once the auction has ended: its result is awaited
//   Closed      "Item Closed" while still armed: the end came without the bid (a missed bid)
//   ResultRead  "Completed", "Bid Not Confirmed", or "Item Closed" once its end was told
//
// A bid that is out (Sending, Placing, Placed, Ended, and every ResultRead) is never sent again.
// One on its way (Sending, Placing), or whose auction has ended (Ended, ResultRead), is never armed
// again, changed, cancelled, held or replaced by any road: such a move is refused, changes nothing
// on any item, and says why (the dialog shows it, the engine's roads log "Bid Move Refused - Item
// <n> - <move> - <why>"). A bid placed while its auction runs (Placed) is the user's to raise: Set
// Bid or Bid Now starts a new cycle with the new bid, and the placed one is kept beside it as the
// bid that stands (StandingBid). Whenever that new cycle ends without a bid of its own out (Cancel
// Bid, a refused validation, a placing that never went, a missed second, its group's cancel, its
// end), the standing bid is the item's bid again ("Bid Placed"), with the result options it went out
// with, in its own group counting that group's wins as they are then; its result is read and told
// after the end. Only the program user it was placed under raises it: another user's set-up of the
// item is refused, naming the account. An import or restore keeps such an item's bid and result as
// the running list has them (Keep_Running_Bids).
#pragma once

#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TLMainItems {

struct AuctionItem;

enum class BidState {
    None,
    Armed,
    Validating,
    Validated,
    Sending,
    Refused,
    Placing,
    Placed,
    Ended,
    Closed,
    ResultRead
};
inline constexpr int kBidStateCount = 11;

enum class BidMove {
    // The bid set-up dialog: Set Bid (one row or several), Validate and Bid Now, Cancel Bid.
    Arm,
    Change,
    Disarm,
    // Bid groups: a member joins (Set Bid) or leaves (Clear); the group's rule (its wanted wins and
    // controlling group, written on every member); a win counted; the group's cancel; held back by
    // the controlling group, and released.
    GroupJoin,
    GroupLeave,
    GroupRule,
    GroupWin,
    GroupCancel,
    Hold,
    Release,
    // The scheduler, validation and placing.
    Pending,
    Reopen,
    Validating,
    Validated,
    ValidationFailed,
    ValidationDiscarded,
    Placing,
    Placed,
    PlacingEnded,  // the placing answered that bidding has ended: the bid was never placed
    RestoredAfterStart,
    Ended,     // the end came without the bid: a missed bid is closed
    Standing,  // the bid placed before the new cycle is the item's bid again
    // The result update.
    ResultRead,
    ResultFailed,
    // Other readers of an item's page: the outbid verdict, the refresh's last read of an ended
    // auction, and the debug tools' pseudo results.
    Outbid,
    ClosingRead,
    DebugResult,
};
inline constexpr int kBidMoveCount = static_cast<int>(BidMove::DebugResult) + 1;

// Copies the fields of an item's bid (those above, with the set-up's user, quantity, result options
// and dial mark) from one record to another: for the item store's own readers and writers of a
// bid kept elsewhere (an import's running list, a bid's mark).
void Copy_Bid_Fields(AuctionItem& to, const AuctionItem& from);

const char* Bid_State_Name(BidState state);
const char* Bid_Move_Name(BidMove move);

// The item's state; `remainingSecs` is the time to its end (nothing: unknown), which tells a
// placed bid from one whose auction has ended and a missed bid from one whose end moved later.
BidState Bid_State_Of(const AuctionItem& item, std::optional<long> remainingSecs);
// The state of item `index` now (None when there is no such item).
BidState Bid_State(int index);

// Where the offers are: true when the offer of the item with this number is handed to the sender
// (made ready to leave at its second, or gone) and its placing has not begun. The bidding room,
// which keeps the sender's offers, fills it in (bidding/armed_placing.h); until then no offer is.
void Read_Offers_With(std::function<bool(std::string_view itemNumber)> handedToSender);
// The offer of the item with this number is handed to the sender, as the bidding room says.
bool Offer_Handed_To_Sender(std::string_view itemNumber);

// From Sending on: the bid may have gone out, or its auction is over.
bool Bid_Is_Out(BidState state);
// A request of the bid runs, or its offer may leave any moment (Validating, Sending, Placing): what
// would change the list under it waits.
bool Bid_Under_Way(BidState state);

// The table: whether `move` may be made from `state`. The set-up moves (Arm, Change, GroupJoin)
// also need the auction to be running, with an end that reads.
bool Bid_Move_Allowed(BidMove move, BidState state);
// Why `move` may not be made on item `index` now, in the user's words ("The bid on item 1 has been
// placed: its result is read after the auction ends"); "" when it may. `user` is the program user
// the move is made for: a set-up move (Arm, Change, GroupJoin) is refused on an item whose bid
// stands at the service under another user ("The bid of 12.00 on item 1 stands under the account
// bob: switch to that user to raise it"), the one rule every road of the set-up meets.
std::string Bid_Move_Refusal(int index, BidMove move, const std::string& user);
// The same, a refusal written to the log as every refused move is: for a road that must know
// before it starts on the move.
std::string Check_Bid_Move(int index, BidMove move);

// ---- The bid set-up dialog -------------------------------------------------------------------------

struct BidSetup {
    std::string maxBid;  // the canonical amount
    std::string quantity;
    std::string user;
    std::string afterBidOptions;  // "0" to "3"
    int32_t leadSecs = 0;
    std::optional<int16_t> dialBeforeBid;  // nothing: the item's mark is left as it is
};

// Each routine makes its move on item `index` when the table allows it, and returns "" then;
// otherwise it changes nothing and returns why (as Bid_Move_Refusal).

// Set Bid: armed with the set-up, its status, result mark and confirmation cleared for a new cycle.
std::string Arm_Bid(int index, const BidSetup& setup);
// Validate and Bid Now: the amount, quantity, user and result options of a validation made at once.
std::string Change_Bid(int index, const std::string& maxBid, const std::string& quantity, const std::string& user,
                       const std::string& afterBidOptions);
// Cancel Bid: no bid, no group; the quantity back to "1". A bid that stands at the service (placed
// while its auction runs, or placed before the new cycle) is the item's bid still: it is left
// placed, and its result is read after the end.
std::string Disarm_Bid(int index);
// The amount of the bid that stands at the service for item `index` while its auction runs (its
// placed bid, or the one placed before its new cycle); "" when none does.
std::string Bid_Standing_At_Service(int index);

// ---- Bid groups ------------------------------------------------------------------------------------

// `user`: the program user whose group it joins.
std::string Join_Group(int index, const std::string& user, const std::string& group, int32_t need, int32_t wins,
                       const std::string& control);
std::string Leave_Group(int index);
// The group's own rule, on a member whatever its state: its controlling group, and its wanted wins
// when given.
std::string Set_Group_Rule(int index, const std::string& control, std::optional<int32_t> need);
std::string Count_Group_Win(int index);
// The group has its wins (or its result can't be counted): an armed bid not yet out is disarmed
// and its group named "[Cancelled]-" + name. A bid that is out is left as it is (refused, logged).
std::string Cancel_Group_Bid(int index);
// Held back by the controlling group (true), or released (false).
std::string Hold_Bid(int index, bool hold);

// ---- The scheduler, validation and placing ---------------------------------------------------------

std::string Bid_Pending(int index);       // "" or "OutBid" to "BidPending"
std::string Reopen_Bid(int index);        // "Item Closed" to "" when the end moved later
// To "Item Closed"; an item whose earlier bid stands goes back to it ("Bid Placed").
std::string Close_Missed_Bid(int index);
// The new cycle's bid never went out and the auction has ended: the bid placed before it is the
// item's bid again ("Bid Placed"), its result to read.
std::string Earlier_Bid_Stands(int index);
std::string Start_Validating(int index);  // to "Validating Bid"
std::string Bid_Validated(int index, const std::string& confirmRequest);
// "Validation Failed", disarmed; an item whose earlier bid stands goes back to it ("Bid Placed").
std::string Validation_Failed(int index);
std::string Validation_Discarded(int index);  // back to "BidPending" ("" when unarmed)
std::string Start_Placing(int index);         // "Placing Bid", its last unconfirmed note cleared
// "Bid Placed", disarmed; `unconfirmed` says what the placing met when the service did not confirm it.
std::string Bid_Placed(int index, const std::string& unconfirmed);
// The placing ended with no bid placed ("Validation Failed", disarmed, or the earlier bid that
// stands again): it was answered that bidding has ended, or its offer never left (no disk took the
// bid's mark; or the connection or the proxy failed before a byte of it was out, `cause` then saying
// which: kProxyFailed, kConnectionFailed; kMarkNotWritten when no disk took the mark).
std::string Placing_Ended(int index, const std::string& cause = {});
// After a start: "Validating Bid" and "Bid Validated" (its offer never handed over) back to
// "BidPending" (a Bid Now's to no bid, or to the bid that stands), "Placing Bid" to "Bid Placed"
// (disarmed, "No Answer").
std::string Restore_After_Start(int index);

// ---- The result update -----------------------------------------------------------------------------

// The result pages were read: the item ends `endStatus` with its result marked read.
std::string Result_Read(int index, const std::string& endStatus);
// The pages did not come: the item ends `endStatus`; `unconfirmed` (when not empty) says why a bid
// that went out is not confirmed.
std::string Result_Failed(int index, const std::string& endStatus, const std::string& unconfirmed);

// ---- Other readers of the item's page --------------------------------------------------------------

// The outbid verdict marks "OutBid" only a bid not yet under way ("" or "BidPending"); false
// (nothing changed, nothing logged: the verdict is still told) for any other.
bool Mark_Outbid(int index);
// The refresh read an ended auction's page for the last time. An item whose bid went out (or is
// under way) is left to the result update to mark: its result is that update's alone.
void Mark_Closing_Read(int index);
// The debug tools' pseudo result ("Completed", with the result mark when asked).
std::string Debug_Result(int index, bool resultDone);

// ---- Import and restore ----------------------------------------------------------------------------

// A file's list is about to replace the running list. An item of it that the running list holds
// with a bid that is out, ended or told (Sending, Placing, Placed, Ended, Closed, ResultRead, a
// validation refused once its auction ended, a bid its group cancelled, a bid that stands beside a
// new cycle) keeps its bid, its result and its end as the running list has them; an item the file
// lacks whose bid is out and whose result is still to be read is added at the end. An item the
// running list holds validated (its offer not yet handed over) that the file holds armed with the
// same bid keeps its validation and its end. What is taken from the running list has its end
// written in `writtenIn`, the zone the file's end times are written in. The items that keep the
// running list's bid, in the file's order.
struct KeptBid {
    std::string number;
    std::string name;    // "title (number)", or the number alone
    BidState state;      // in the running list (Placed for a bid that stands beside a new cycle)
    bool added = false;  // the file did not hold it
};
std::vector<KeptBid> Keep_Running_Bids(std::vector<AuctionItem>& incoming, const QTimeZone& writtenIn);
// The same, only telling what it would keep.
std::vector<KeptBid> Running_Bids_Kept(const std::vector<AuctionItem>& incoming);

// The bid's own words for a kept item's state in the import's question ("Bid Placed", "Result
// Read", ...).
std::string Kept_State_Words(BidState state);

}  // namespace TLMainItems
