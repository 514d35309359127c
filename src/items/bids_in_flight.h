// bids_in_flight.h — the marks of bids whose offer may have gone out, kept beside the item store.
//
// A mark says one thing: the listed item's bid (its user, amount, quantity and lead time) goes out
// in a given second, so it may be out once that second has come. The mark is written and synced
// when the bid is validated, with the second it is for, on the disk thread (disk_writes.h): the bid's
// second itself waits for no disk. A placing whose bid has no such mark on the disk by then (Bid
// Now, or a validation whose mark has not reached the disk) writes one for the present second before
// its offer leaves. When the data folder can't take a mark (a full disk), it goes to the user's
// runtime folder; a start reads both. When no place takes it, the offer does not leave, and the bid
// is told as not placed: a bid is never sent without its mark.
//
// The program's start reads the marks the last run left (once: a list read while the program runs,
// an import or a delete of all items, never takes a bid's state from a mark, for the running program
// knows its own bids). For a listed item that still holds that very bid, not yet out, the last
// mark decides: one whose second has come means the bid may be out, and the item
// becomes "Placing Bid" (which the start turns into a placed bid that was not confirmed: it is never
// sent again); one whose second has not come changes nothing, and the bid goes out as usual. A mark
// never sets an amount, a user or an item: any mark for an item the list does not hold so is ignored,
// and the ignored marks are logged in one line. A whole save of the list takes over, once it is on
// the disk, the marks it makes needless (the saved list shows those bids out, or no longer holds
// them); the program's end takes over all of them once the list is saved, but for the bids whose
// offer is handed to the sender, which may leave, or has left, before the list says so
// (Offer_Handed_To_Sender, bid_life.h).
//
// The file, "Bids In Flight.dat" (and "Bids In Flight <data folder's checksum>.dat" in the runtime
// folder): mark after mark, each the 4 bytes "BidM", the body's length (4 bytes, little-endian),
// the body and its CRC-32 (4 bytes, little-endian). The body: the item number, the user, the amount,
// the quantity and the item's bid status when marked, each a text as the item store writes texts
// (a 2-byte length and the bytes), then the lead time (4 bytes), the second (milliseconds since the
// epoch by the program's clock, 8 bytes) and the program's clock offset then (8 bytes); all
// little-endian. A mark "BidF" of the program before (the item's record, written as its offer left)
// is read as a mark whose second has come, at the start of the file only. A mark cut off at the
// file's end was never made (its offer had not left). A file that holds anything else is read in one
// pass all the same, its whole marks still counting; it is copied aside once, and named in one line.
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "items/auction_item.h"

namespace TLMainItems {

inline constexpr const char* kBidsInFlightFile = "Bids In Flight.dat";

// DataFolder + "Bids In Flight.dat".
std::string Bids_In_Flight_Path();
// The marks' file in the runtime folder for this data folder, or "" when there is no runtime folder.
std::string Runtime_Bids_In_Flight_Path();

// The item's bid, just validated, goes out in the second that starts at `secondMs` (the program's
// clock): its mark is written on the disk thread.
void Mark_Bid_Second(const AuctionItem& item, qint64 secondMs);
// Before the item's offer leaves, at the second that starts at `secondMs` (nothing: now): true when
// its mark is on the disk, written ahead for this very bid and a second no later, or now. False
// when no place took it: the offer must not leave.
bool Mark_Bid_In_Flight(const AuctionItem& item, std::optional<qint64> secondMs = std::nullopt);

// Applies the marks the last run left to the loaded list, as above. Run by the list's load at the
// program's start.
void Apply_Bids_In_Flight();

// The marks a whole save of the list as it stands makes needless (all of them at the program's end).
struct MarksTakenOver {
    std::vector<long> ids;
    bool rest = false;  // the files also hold bytes no mark stands for (what a load could not read)
};
MarksTakenOver Marks_Made_Needless(bool all);
// The save that made them needless is on the disk: they leave the files. Run on the disk thread;
// what failed, for the error log ("" nothing).
std::string Take_Over_Marks(const MarksTakenOver& marks);
// Marks are held (some bid may be out): the program's end saves the list to take them over.
bool Bid_Marks_Held();
// The list on the disk was replaced by one the next start reads, and the program ends without
// saving its own (a restore, refused while a bid is on its way): that list holds every bid of this
// run that went out, so the marks are taken over now, but for those of bids whose offer may have
// left before the list says so. The next start then sets no bid's state from a mark of this run.
// What failed, for the error log ("" nothing).
std::string Take_Over_Marks_Of_Replaced_List();

void ResetBidsInFlightForTests();

}  // namespace TLMainItems
