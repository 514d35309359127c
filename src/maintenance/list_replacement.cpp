#include "maintenance/list_replacement.h"

#include <QDateTime>
#include <QFileInfo>
#include <unordered_set>

#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/whole_file.h"
#include "items/bid_life.h"
#include "items/end_time_zone.h"
#include "items/item_store.h"
#include "items/items_guard.h"
#include "items/remaining_time.h"
#include "platform/clock.h"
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
    const char* saved;      // the file, starting a sentence
};

DoorWords wordsOf(ListDoor door) {
    if (door == ListDoor::Restore)
        return {"Restore", "the backup", "Restore the backup anyway?", "Restore Cancelled....",
                "Backup Files Restore", "The backup"};
    return {"Import Auction Items", "the imported file", "Import the file anyway?", "Auction Items Not Imported....",
            "Auction Items Import", "The imported file"};
}

std::string nameOf(const AuctionItem& item) {
    return item.Title.empty() ? item.ItemNumber : item.Title + " (" + item.ItemNumber + ")";
}

// When the file at `path` was saved, and how long ago, for the question.
std::string savedWhen(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.exists()) return {};
    const QDateTime saved = info.lastModified();
    std::string text = saved.toString("yyyy-MM-dd hh:mm").toStdString();
    const qint64 ago = saved.secsTo(platform::clock().now());
    if (ago >= 0) text += ", " + Age_Words(ago) + " ago";
    return text;
}

// The paragraph of the question on the items that keep the running list's bid.
std::string keptParagraph(const std::vector<TLMainItems::KeptBid>& kept, const DoorWords& words,
                          const std::string& path, bool first) {
    const size_t n = kept.size();
    const bool one = n == 1;
    std::string text = std::string(first ? "Warning! " : "") + std::to_string(n) +
                       (one ? " item keeps its bid and result as this list has it: its bid is"
                            : " items keep their bids and results as this list has them: their bids are") +
                       " out, ended or told since " + words.file + " was saved, and what went out is never sent" +
                       " again.\r\n\r\n";
    const TLMainItems::ItemsByNumber running;
    for (size_t k = 0; k < n && k < kTitlesNamed; ++k) {
        // A raise armed beside the bid placed is kept armed with it.
        const AuctionItem* now = TLMainItems::Item_At(running.indexOf(kept[k].number));
        const bool raise = now && kept[k].state == TLMainItems::BidState::Placed && TLMainItems::Bid_Not_Yet_Sent(*now);
        text += "    " + kept[k].name + " - " + TLMainItems::Kept_State_Words(kept[k].state) +
                (raise ? ", Its Raise To " + std::string(now->MaxBid) + " Stays Armed" : "") +
                (kept[k].added ? " (not in " + std::string(words.file) + ", kept)" : "") + "\r\n";
    }
    if (n > kTitlesNamed) text += "    ... and " + std::to_string(n - kTitlesNamed) + " more\r\n";
    if (const std::string when = savedWhen(path); !when.empty())
        text += std::string("\r\n") + words.saved + " was saved " + when + ".\r\n";
    return text + "\r\n";
}

}  // namespace

std::string Age_Words(long long seconds) {
    const auto part = [](long long n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    if (seconds < 60) return "under a minute";
    const long long minutes = seconds / 60, hours = minutes / 60, days = hours / 24;
    if (days > 0) return part(days, "day") + (hours % 24 ? " " + part(hours % 24, "hour") : "");
    if (hours > 0) return part(hours, "hour") + (minutes % 60 ? " " + part(minutes % 60, "minute") : "");
    return part(minutes, "minute");
}

namespace {

// The armed bids dropped, given what the replacement keeps as this list has it (a raise of a placed
// bid is kept armed beside the bid that stands: it is not dropped).
std::vector<int> armedBidsDropped(const std::vector<AuctionItem>& incoming,
                                  const std::vector<TLMainItems::KeptBid>& kept) {
    std::unordered_set<std::string> heldArmed;
    for (const AuctionItem& item : incoming)
        if (TLMainItems::Bid_Not_Yet_Sent(item)) heldArmed.insert(item.ItemNumber);
    for (const TLMainItems::KeptBid& k : kept) heldArmed.insert(k.number);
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

}  // namespace

std::vector<int> Armed_Bids_Dropped(const std::vector<AuctionItem>& incoming) {
    return armedBidsDropped(incoming, TLMainItems::Running_Bids_Kept(incoming));
}

bool May_Replace_Item_List(const std::vector<AuctionItem>& incoming, ListDoor door, const std::string& path) {
    if (TLMainItems::Refuse_When_Items_Busy()) return false;
    const std::vector<TLMainItems::KeptBid> kept = TLMainItems::Running_Bids_Kept(incoming);
    const std::vector<int> dropped = armedBidsDropped(incoming, kept);
    if (dropped.empty() && kept.empty()) return true;

    const DoorWords words = wordsOf(door);
    const size_t n = dropped.size();
    std::string text;
    std::string names;
    if (n > 0) {
        text = "Warning! " + std::to_string(n) + (n == 1 ? " armed bid" : " armed bids") + " would not be placed: " +
               words.file + " does not hold " + (n == 1 ? "it" : "them") + " armed.\r\n\r\n";
        for (size_t k = 0; k < n && k < kTitlesNamed; ++k) {
            const std::string name = nameOf(*TLMainItems::Item_At(dropped[k]));
            text += "    " + name + "\r\n";
            names += (names.empty() ? "" : ", ") + name;
        }
        if (n > kTitlesNamed) text += "    ... and " + std::to_string(n - kTitlesNamed) + " more\r\n";
        text += "\r\n";
    }
    if (!kept.empty()) text += keptParagraph(kept, words, path, n == 0);
    text += words.question;

    using namespace platform;
    if (MsgBox(text, vbYesNo | vbDefaultButton2 | vbExclamation | vbSystemModal, words.title) != vbYes) {
        TLMainLink::statusLine().setStatus(words.cancelled);
        return false;
    }
    // Work started while the question waited.
    if (TLMainItems::Refuse_When_Items_Busy()) return false;
    if (n > 0)
        modTLMain::Write_Op_Log(std::string(words.logged) + " - " + std::to_string(n) +
                                " Armed Bids Dropped: " + names + (n > kTitlesNamed ? ", ..." : ""));
    return true;
}

bool May_Replace_Item_List_With_File(const std::string& path, ListDoor door) {
    const auto bytes = modTLMain::Read_Whole_File(path);
    std::string why;
    if (!bytes || !TLMainItems::Item_Store_Reads_Whole(*bytes, why)) return !TLMainItems::Refuse_When_Items_Busy();
    return May_Replace_Item_List(TLMainItems::Item_Store_Items(*bytes), door, path);
}

std::string Store_Bytes_Keeping_Running_Bids(const std::string& listFile, const std::string& fileBytes,
                                             std::vector<std::string>* kept) {
    const std::vector<AuctionItem> fromFile = TLMainItems::Item_Store_Items(fileBytes);
    std::vector<AuctionItem> items = fromFile;
    // What is taken from this list has its end written in the zone the file's end times are written
    // in: the list is read in that zone, and so takes every end into this program's zone as a whole.
    const QTimeZone fileZone = TLMainItems::Written_Time_Zone(listFile, fileBytes);
    const std::vector<TLMainItems::KeptBid> keptBids = TLMainItems::Keep_Running_Bids(items, fileZone);
    if (kept)
        for (const TLMainItems::KeptBid& k : keptBids) kept->push_back(k.name);
    if (items == fromFile) return fileBytes;
    // The file's own header, with the count of the list it now holds.
    AuctionItem header;
    size_t at = 0;
    TLMainItems::Read_Record(fileBytes, at, header);
    header.ItemNumber = std::to_string(items.size());
    std::string bytes;
    TLMainItems::Append_Record_Bytes(header, bytes);
    for (const AuctionItem& item : items) TLMainItems::Append_Record_Bytes(item, bytes);
    return bytes;
}

}  // namespace Maintenance
