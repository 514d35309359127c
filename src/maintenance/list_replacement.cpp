#include "maintenance/list_replacement.h"

#include <unordered_set>

#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/whole_file.h"
#include "items/item_store.h"
#include "items/items_guard.h"
#include "items/remaining_time.h"
#include "platform/message_box.h"

namespace Maintenance {
namespace {

using TLMainItems::AuctionItem;

// The titles named in the question; the rest are counted.
constexpr size_t kTitlesNamed = 5;

struct DoorWords {
    const char* title;      // the box's title
    const char* file;       // what holds the new list
    const char* question;   // the last line of the box
    const char* cancelled;  // the status line after "No"
    const char* logged;     // the operation log's line after "Yes"
};

DoorWords wordsOf(ListDoor door) {
    if (door == ListDoor::Restore)
        return {"Restore", "the backup", "Restore the backup anyway?", "Restore Cancelled....",
                "Backup Files Restore"};
    return {"Import Auction Items", "the imported file", "Import the file anyway?", "Auction Items Not Imported....",
            "Auction Items Import"};
}

std::string nameOf(const AuctionItem& item) {
    return item.Title.empty() ? item.ItemNumber : item.Title + " (" + item.ItemNumber + ")";
}

}  // namespace

std::vector<int> Armed_Bids_Dropped(const std::vector<AuctionItem>& incoming) {
    std::unordered_set<std::string> heldArmed;
    for (const AuctionItem& item : incoming)
        if (TLMainItems::Bid_Not_Yet_Sent(item)) heldArmed.insert(item.ItemNumber);
    std::vector<int> dropped;
    const TLMainItems::Time_Snapshot pass;
    for (int i = 1; i <= TLMainItems::ItemCount; ++i) {
        const AuctionItem* item = TLMainItems::Item_At(i);
        if (!item || !TLMainItems::Bid_Not_Yet_Sent(*item) || heldArmed.count(item->ItemNumber)) continue;
        const auto left = TLMainItems::Remaining_Secs_Of(item->EndTime);
        if (left && *left > 0) dropped.push_back(i);
    }
    return dropped;
}

bool May_Replace_Item_List(const std::vector<AuctionItem>& incoming, ListDoor door) {
    if (TLMainItems::Refuse_When_Items_Busy()) return false;
    const std::vector<int> dropped = Armed_Bids_Dropped(incoming);
    if (dropped.empty()) return true;

    const DoorWords words = wordsOf(door);
    const size_t n = dropped.size();
    std::string text = "Warning! " + std::to_string(n) + (n == 1 ? " armed bid" : " armed bids") +
                       " would not be placed: " + words.file + " does not hold " + (n == 1 ? "it" : "them") +
                       " armed.\r\n\r\n";
    std::string names;
    for (size_t k = 0; k < n && k < kTitlesNamed; ++k) {
        const std::string name = nameOf(*TLMainItems::Item_At(dropped[k]));
        text += "    " + name + "\r\n";
        names += (names.empty() ? "" : ", ") + name;
    }
    if (n > kTitlesNamed) text += "    ... and " + std::to_string(n - kTitlesNamed) + " more\r\n";
    text += std::string("\r\n") + words.question;

    using namespace platform;
    if (MsgBox(text, vbYesNo | vbDefaultButton2 | vbExclamation | vbSystemModal, words.title) != vbYes) {
        TLMainLink::statusLine().setStatus(words.cancelled);
        return false;
    }
    // Work started while the question waited.
    if (TLMainItems::Refuse_When_Items_Busy()) return false;
    modTLMain::Write_Op_Log(std::string(words.logged) + " - " + std::to_string(n) + " Armed Bids Dropped: " + names +
                            (n > kTitlesNamed ? ", ..." : ""));
    return true;
}

bool May_Replace_Item_List_With_File(const std::string& path, ListDoor door) {
    const auto bytes = modTLMain::Read_Whole_File(path);
    std::string why;
    if (!bytes || !TLMainItems::Item_Store_Reads_Whole(*bytes, why)) return !TLMainItems::Refuse_When_Items_Busy();
    return May_Replace_Item_List(TLMainItems::Item_Store_Items(*bytes), door);
}

}  // namespace Maintenance
