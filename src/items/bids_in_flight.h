// bids_in_flight.h — the marks of bids whose offer may have gone out, kept beside the item store.
//
// A mark says one thing: the listed item's bid (its user, amount, quantity and lead time) was handed
// to the sender to go out in a given second (a Bid Now: at once), so it may be out once that second
// has come. It is made when the offer is handed over, and only then: a bid validated whose offer was
// never handed over is not out, however near its second the program ended. The mark is written
// through to the system before the offer may leave (a program killed from then on keeps it) without
// waiting for the disk, which the disk thread (disk_writes.h) has it reach just after: the bid's
// second waits for no disk. When the data folder can't take a mark (a full disk), or its disk is slow
// now, it goes to the user's runtime folder; a start reads both. When no place takes it, the offer
// does not leave, and the bid is told as not placed: a bid is never sent without its mark.
//
// A mark carries the bid it stands for: its set-up, group, result options and the placed bid it
// raises. The program's start reads the marks the last run left (once: a list read while the program
// runs, an import or a delete of all items, never takes a bid's state from a mark, for the running
// program knows its own bids). For a listed item that still holds that very bid, not yet out, a mark
// whose second has come means the bid may be out, and the item becomes "Placing Bid" (which the start
// turns into a placed bid that was not confirmed: it is never sent again). A listed item whose list
// on the disk is older than the bid handed over (a Bid Now or a raise, its offer out before the list
// was saved: no bid, an armed, validated, refused or missed one, or the placed bid the mark's bid
// raised) takes the mark's bid as its own, on its way out; the older bid is never sent. A mark never
// adds an item, and never changes an item whose bid is out, ended or told otherwise: such marks are
// ignored, and logged in one line. A whole save of the list takes over, once it is on the disk, the
// marks it makes needless (the saved list shows those bids out, or no longer holds them); the
// program's end takes over all of them once the list is saved, but for the bids whose offer is handed
// to the sender, which may leave, or has left, before the list says so (Offer_Handed_To_Sender,
// bid_life.h).
//
// The file, "Bids In Flight.dat" (and "Bids In Flight <data folder's checksum>.dat" in the runtime
// folder): mark after mark, each the 4 bytes "BidB", the body's length (4 bytes, little-endian), the
// body and its CRC-32 (4 bytes, little-endian). The body: the mark's own part behind its length (4
// bytes), then the bid as an item record of the item store holding only the item's number and its
// bid's fields. The mark's own part: the item number, the user, the amount, the quantity and the
// item's bid status when marked, each a text as the item store writes texts (a 2-byte length and the
// bytes), then the lead time (4 bytes), the second (milliseconds since the epoch by the program's
// clock, 8 bytes) and the program's clock offset then (8 bytes); all little-endian. A mark "BidM" of
// the program before is the mark's own part alone, and a mark "BidF" (the item's record, written as
// its offer left) is read as a mark whose second has come, at the start of the file only. A mark cut
// off at the file's end was never made (its offer had not left). A file that holds anything else is
// read in one pass all the same, its whole marks still counting; it is copied aside once, and named
// in one line.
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

// The item's offer is handed to the sender, to leave at the second that starts at `secondMs`
// (nothing: now): true when its mark, with the item's bid as it stands, is written (now, or earlier
// for this very bid and second). False when no place took it: the offer must not leave.
bool Mark_Bid_In_Flight(const AuctionItem& item, std::optional<qint64> secondMs = std::nullopt);

// Applies the marks the last run left to the loaded list, as above; then a bid left "Bid Validated"
// (its offer never handed over) is armed again ("BidPending": validated again, at once when its
// second is near, or closed as a missed bid once its end has passed), logged "Bid Status Restored".
// Run by the list's load at the program's start.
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
