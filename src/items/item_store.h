// item_store.h — the item store "Auction Items.dat" in the data folder, and lookups in the list.
//
// The file is the whole list, header record first, records back to back with no separators:
// each record is its 41 members in order; a text is a 2-byte unsigned little-endian byte count
// and that many bytes (no terminator), a Long 4 bytes and an Integer 2 bytes, little-endian.
// The header holds the item count as decimal text in ItemNumber and the format version "41" in
// Title, everything else empty; an empty list is one 93-byte record.
//
// A save writes a new file beside the old one and renames it over, so a failed save keeps the
// old file; the user is told "Error! Auction Items Not Saved". A load reads what the file
// holds and drops cut-off records and records without an item number; a record whose number
// breaks the item-number rule is not loaded either (logged with its place in the file), and a
// file that did not read whole is kept aside and the user told once, with the newest backup of it
// that reads whole. Texts are stored as UTF-8; a text that is not (the older program wrote
// Windows-1252) is read as Windows-1252. A file of another
// version is loaded as it stands and copied aside once, as "Auction Items.dat.v<version>",
// before the first save replaces it. A load also reads the marks of bids whose offer may have gone
// out since the last save (items/bids_in_flight.h); a save that succeeds takes them over.
#pragma once

#include <unordered_map>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/item_files.h"
#include "items/auction_item.h"

namespace TLMainItems {

inline constexpr const char* kItemStoreFile = "Auction Items.dat";
inline constexpr const char* kItemStoreVersion = "41";
inline constexpr const char* kItemsNotSaved = "Error! Auction Items Not Saved";
inline constexpr const char* kIncompatibleStore =
    "Your current auction data file is not compatible with this version of Tolvane Rerode II";
// The largest text a record can hold; longer texts are cut at save (whole characters kept).
inline constexpr size_t kMaxStoredText = 65535;

// DataFolder + "Auction Items.dat".
std::string Item_Store_Path();

// Why the list is read. The program's start reads it with the marks its last run left of bids whose
// offer may have gone out (bids_in_flight.h). A list that replaces the running one while the program
// runs (an import, a delete of all items) is read as its file has it: the running program knows its
// own bids, and no mark sets a bid's state then.
enum class ListLoad { ProgramStart, Replacement };

// Replaces Items and ItemCount with the file's list (an absent or empty file gives an empty list).
void Load_Auction_Items(ListLoad load = ListLoad::ProgramStart);
// Writes the whole list. False when the file could not be replaced (the old one is kept and
// the user is told); the program's callers go on either way.
bool Save_Auction_Items();
// What the last save could not put in the data folder, for the program's end to tell: "" when the
// list is there; else a sentence naming the data folder and where the list is kept (the runtime
// folder), or that no place took it.
std::string Item_Store_Kept_Elsewhere();
// How many saves were asked for since the start.
long Item_Store_Save_Count();

// The index (1 to ItemCount) of the first item whose number is exactly `itemNumber`, else 0.
int16_t FindItemIndex(const std::string& itemNumber);

// The items of the list as it stands now, found by number through one index rather than a
// search of the list per number: for commands that look up a whole selection. Made again after
// anything that may change the list (a question answered, a wait).
class ItemsByNumber {
public:
    ItemsByNumber();
    // What FindItemIndex gives for the number, as the list stood when this was made.
    int indexOf(const std::string& number) const;

private:
    std::unordered_map<std::string, int> m_where;
};

// True when `count` more items no longer fit the list (its count is a 16-bit number).
bool Item_Store_Full(int count = 1);
// Adds the item at the end of the list; false (nothing added) when the list is full.
bool Append_Item(const AuctionItem& item);
// The one item-number rule (foundation/item_files.h): a number is 1 to 19 digits, and comes in
// without the white space around it.
using modTLMain::Item_Number_Of;
using modTLMain::Trim_White_Space;
using modTLMain::Valid_Item_Number;

// Checks the bytes of an item store whole, as a load reads them: true when every record the
// header counts reads as an item whose number keeps the rule and nothing follows them; else false
// with the first reason, for the user.
bool Item_Store_Reads_Whole(std::string_view bytes, std::string& why);
// The items the bytes of an item store hold, as a load reads them (the header left out).
std::vector<AuctionItem> Item_Store_Items(std::string_view bytes);

// The bytes of the item store file at `path` when it reads whole (a header whose count and
// version are numbers, and every record as Item_Store_Reads_Whole checks them); nothing, with the
// reason for the user, when it does not.
std::optional<std::string> Whole_Item_Store_File(const std::string& path, std::string& why);
// True while the item store on disk is damaged: from a load that found it not whole until the list
// is saved whole over it. The backups leave their copies of the store as they are meanwhile.
bool Item_Store_Damaged();
// Where the backups keep their copies of the item store, newest first: "Backup/" and
// "Backup/previous/" in the data folder.
std::vector<std::string> Item_Store_Backup_Paths();

// The bytes of one record, and the record read from `bytes` at `offset` (moved past it);
// false when the bytes end inside the record (`item` then holds only what was read of it).
void Append_Record_Bytes(const AuctionItem& item, std::string& out);
bool Read_Record(std::string_view bytes, size_t& offset, AuctionItem& item);
// The file's bytes for the list as it stands (header first). Texts over the limit are cut in
// the records themselves, each cut written to the operation log.
std::string Item_Store_Bytes();

void ResetItemStoreForTests();

}  // namespace TLMainItems
