// armed_placing.h — a validated bid's placing request, armed on the HTTP client's sender thread
// (service/post_sender.h), so that it leaves at the start of the bid's second whatever the window
// is doing then: loading the browser library, building a dialog, a message box, a sort, a refresh.
//
// Three steps, each on the UI thread:
//   - validation: a timed bid's confirm request is prepared and armed for its bid second; it may
//     not leave yet;
//   - kPlacingLeadMs before the second, the scheduler's tick makes it ready: the offer is handed
//     over. The mark that the bid goes out in that second, with the bid, is written first
//     (items/bids_in_flight.h: written through, its sync left to the disk thread), and only then
//     may it leave. From here it leaves at the second on its
//     own, whether or not the UI thread is free then; and until the list says "Placing Bid" no save,
//     not even the program's end, takes the mark over;
//   - at (or after) the second, the placing begins as it always has (Place_Bid: the bid's move to
//     "Placing Bid", the log) and takes the request over: it has left, or leaves now, and nothing
//     takes it back; its answer, come or to come, is read by the placing's own continuation on the
//     UI thread, which makes the bid's next move. The sender never writes an item.
// A placing begun without a ready request (Bid Now, a validation that ended late) arms one then,
// free to leave at once. One atomic hand-off decides between the sender's "left" and the UI
// thread's "taken back": a request taken back never leaves, and one that left is never taken back.
// Nor is it sent again once a byte of it may be out; one whose connection or proxy failed before
// that is sent once more while the auction runs, and ends as a bid never placed when that fails too.
//
// Until it leaves, an armed request follows its item: each scheduler tick takes back the request of
// an item that no longer waits validated for it (disarmed, changed, held by its group, validated
// again, deleted) and moves the others' moments with the program's clock and the items' ends.
// While it is ready, the offer is handed over: the bid's life reads its state as Sending
// (items/bid_life.h), which every road refuses to arm again, change, cancel, hold or replace, and
// the bid counts as a request under way (Bid_Request_Running).
#pragma once

#include <QtGlobal>

#include <optional>
#include <string>

#include "service/http_request.h"

namespace TLMainBids {

// How long before its bid second a timed bid's request is made ready (its mark written, the
// request free to leave at the second): the scheduler's first tick this close to the second.
inline constexpr qint64 kPlacingLeadMs = 750;

// The start of item `index`'s bid second in program time (its end less its bid time, in whole
// seconds); nothing for an item with no timed bid or no readable end.
std::optional<qint64> Bid_Second_Ms(int index);

// Arms the placing request of item `index`, just validated for a timed bid: it waits on the sender
// for the item's bid second, and may not leave before it is made ready.
void Arm_Placing(int index);

// The scheduler's tick at `nowMs` (program time) for validated item `index`: once the bid second is
// kPlacingLeadMs away or less, the bid's mark is written and its request (armed now when none was)
// may leave at the second. Nothing when the mark could not be written: the placing then marks the
// bid itself before its request may leave, or ends it never placed.
void Ready_Placing(int index, qint64 nowMs);

// The placing of item `index` has begun ("Placing Bid", its mark on the disk): the request made ready for it,
// else the one armed at its validation, else one armed now; the last two leave at once. `deadline`
// bounds a request that was not ready. `done` reads its answer (one that came already is handed
// over from the event loop).
modWinInet::HttpRequest Send_Placing(int index, modWinInet::Deadline deadline, modWinInet::HttpDone done);

// The bid's mark is on the disk already (its request was made ready).
bool Placing_Marked(const std::string& itemNumber);
// Its request was made ready and its placing has not begun: it may leave any moment, or has left.
bool Placing_Under_Way(const std::string& itemNumber);
// When its request left the sender, its placing not yet begun (the window held the program at the
// bid's second), on platform::clock().tickMs(); nothing when it has not left.
std::optional<qint64> Placing_Left_At(const std::string& itemNumber);

// Takes back the armed request of the item with this number when it has not left: true when no
// request of the item waits on the sender any longer, false when one has left.
bool Disarm_Placing(const std::string& itemNumber);

// The scheduler's tick: armed requests of items that no longer wait validated for them are taken
// back; the others' moments follow the program's clock and their items' ends.
void Check_Armed_Placings();

// Requests armed whose placing has not begun (for tests).
size_t Armed_Placings();

void ResetArmedPlacingsForTests();

}  // namespace TLMainBids
