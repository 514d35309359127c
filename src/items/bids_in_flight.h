// bids_in_flight.h — the marks of bids whose offer may have gone out, kept beside the item store.
//
// A placing writes its item's record here, synced, before its offer leaves: a few hundred bytes
// whatever the size of the list, so the bid's second never waits for the whole list to be
// written. The next full save of the list holds the record itself and empties the file. A load of
// the list reads the records left there (the program ended between a mark and the save after it)
// and puts each in place of its item, as that save would have left it: "Placing Bid", which the
// start then treats as every placing cut off by the program's end.
//
// "Bids In Flight.dat": mark after mark, each the 4 bytes "BidF", the record's length (4 bytes,
// little-endian), the record's bytes as the item store writes them, and their CRC-32 (4 bytes,
// little-endian). A mark cut off (the program ended while writing it) was never made: its offer had
// not left. A mark that does not read is logged and skipped, and the marks around it still count.
#pragma once

#include <functional>
#include <string>

#include "items/auction_item.h"

namespace TLMainItems {

inline constexpr const char* kBidsInFlightFile = "Bids In Flight.dat";

// DataFolder + "Bids In Flight.dat".
std::string Bids_In_Flight_Path();

// Writes the mark of the item's bid (its record as it stands) and syncs it; false when it may not
// be on the disk.
bool Mark_Bid_In_Flight(const AuctionItem& item);

// Puts each marked record in place of the loaded item of its number (added when the list has none),
// logged "Bid In Flight At Program End - Item <n> - <status loaded> > <status marked>" ("... -
// Added As <status marked>"). Run by the list's load.
void Apply_Bids_In_Flight();

// The whole list is on the disk: its marks are no longer needed. Run after each full save.
void Bids_In_Flight_Saved();

// While `needed` says so, a full save leaves the marks in place: a bid whose offer may leave, or has
// left, before its item in the list says so (bidding/armed_placing.h).
void Keep_Bid_Marks_While(std::function<bool()> needed);

void ResetBidsInFlightForTests();

}  // namespace TLMainItems
