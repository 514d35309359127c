#include "items/delete_items.h"

#include <QDir>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <QFile>
#include <string>
#include <vector>

#include "foundation/item_files.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "items/auction_item.h"
#include "items/bid_work_items.h"
#include "items/item_grid_link.h"
#include "items/item_refresh.h"
#include "items/item_store.h"
#include "items/items_guard.h"
#include "items/remaining_time.h"
#include "platform/message_box.h"

namespace TLMainItems {
namespace {

constexpr int kConfirmStyle =
    platform::vbYesNo + platform::vbExclamation + platform::vbDefaultButton2 + platform::vbSystemModal;  // 4404

bool confirmed(const std::string& text, const std::string& caption) {
    return platform::MsgBox(text, kConfirmStyle, caption) == platform::vbYes;
}

void removeFile(const std::string& path) { QFile::remove(QString::fromStdString(path)); }

// The item's saved page, bid result, bid history and photo.
// The files kept for items: the saved pages and the photos, listed once for a whole delete (a
// look for four files of each of thousands of items would cost a look at the disk each).
struct ItemFiles {
    ItemFiles() {
        for (const char* folder : {modTLMain::kSavedItemsFolder, modTLMain::kItemPhotosFolder}) {
            const std::string path = modTLMain::DataFolder + folder;
            const QDir dir(QString::fromStdString(path));
            for (const QString& name : dir.entryList(QDir::Files)) present.insert(path + name.toStdString());
        }
    }
    void remove(const char* folder, const std::string& number, const char* suffix) {
        const std::string path = modTLMain::Item_File_Path(folder, number, suffix);
        if (!path.empty() && present.count(path)) removeFile(path);
    }
    std::unordered_set<std::string> present;
};

void removeItemFiles(ItemFiles& files, const std::string& number) {
    for (const char* suffix : {".html", "BR.html", "BH.txt"}) files.remove(modTLMain::kSavedItemsFolder, number, suffix);
    files.remove(modTLMain::kItemPhotosFolder, number, ".jpg");
}

// Deletes the items at these indexes of the list as it stands: their files and history lines,
// then the list without them, saved, and the grid reloaded. Nothing here waits.
void deleteItems(const std::vector<int>& indexes) {
    std::vector<bool> drop(static_cast<size_t>(ItemCount) + 1, false);
    std::string lines;
    std::unordered_set<std::string> deleted;
    ItemFiles files;
    const std::string stamp = History_Stamp();
    for (const int i : indexes) {
        const AuctionItem* item = Item_At(i);
        if (!item || drop[static_cast<size_t>(i)]) continue;
        removeItemFiles(files, item->ItemNumber);
        lines += Item_History_Line_At(stamp, "Deleted", item->ItemNumber, item->Title);
        drop[static_cast<size_t>(i)] = true;
        deleted.insert(item->ItemNumber);
    }
    Append_Item_History(lines);

    // The list closes up in place (a new copy of a long list costs fresh memory).
    size_t to = 1;
    for (size_t k = 1; k <= static_cast<size_t>(ItemCount); ++k) {
        if (drop[k]) continue;
        if (to != k) Items[to] = std::move(Items[k]);
        ++to;
    }
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(to), Items.end());
    ItemCount = static_cast<int16_t>(Items.size() - 1);
    Item_List_Changed();

    Save_Auction_Items();
    itemGrid().loadItemGrid();
    // The box never goes on naming an item that is gone (the selection may have come to rest on
    // an empty row, which shows no item's number).
    if (ItemCount == 0 || itemGrid().gridRowCount() == 0 ||
        deleted.count(Item_Number_Of(TLMainLink::itemNumberBox().itemNumberText())))
        TLMainLink::itemNumberBox().setItemNumberText("");
    itemGrid().setSelectedRow(1);
    TLMainLink::statusLine().setStatus(kItemsDeleted);
}

// The ended items of the category on show, with what tells whether that is still so later: the
// list as it stood (its storage, count and saves) and the end text of the first of the category's
// other items to end.
struct ClosedItems {
    std::vector<int> indexes;
    std::string category;
    const AuctionItem* storage = nullptr;
    int count = 0;
    long saves = 0;
    std::optional<std::string> firstToEnd;
};

ClosedItems closedItemsOnShow() {
    const Time_Snapshot now;
    ClosedItems c;
    c.category = itemGrid().currentCategory();
    c.storage = Items.data();
    c.count = ItemCount;
    c.saves = Item_Store_Save_Count();
    long soonest = 0;
    for (int i = 1; i <= ItemCount; ++i) {
        const AuctionItem* item = Item_At(i);
        if (!item || item->Category != c.category) continue;
        Get_Remaining_Secs(i);
        if (!RemainingKnown) continue;
        if (RemainingSecs < 0) {
            c.indexes.push_back(i);
        } else if (!c.firstToEnd || RemainingSecs < soonest) {
            soonest = RemainingSecs;
            c.firstToEnd = item->EndTime;
        }
    }
    return c;
}

// The ended items as of now: those found before, unless the list was changed or saved since, the
// category on show is another, or one more item has ended meanwhile; then the list is looked
// through again.
std::vector<int> closedItemsNow(ClosedItems before) {
    const bool same = before.storage == Items.data() && before.count == ItemCount &&
                      before.saves == Item_Store_Save_Count() && before.category == itemGrid().currentCategory();
    const bool noneEnded = !before.firstToEnd || Remaining_Secs_Of(*before.firstToEnd).value_or(-1) >= 0;
    if (same && noneEnded) return std::move(before.indexes);
    return closedItemsOnShow().indexes;
}

}  // namespace

std::string Bid_Due_Question(const std::string& itemNumber) {
    return "Item " + itemNumber + " has a bid due within a minute. Delete it anyway?";
}

void Delete_Item(int NoConfirm) {
    if (Refuse_When_Items_Busy()) return;
    ItemGridLink& grid = itemGrid();
    const GridSelection selection = grid.gridSelection();
    if (selection.kind <= 0) return;
    std::vector<std::string> numbers;
    for (int r = selection.first; r <= selection.last; ++r)
        if (const AuctionItem* item = Item_At(grid.itemIndexOfRow(r))) numbers.push_back(item->ItemNumber);
    if (numbers.empty()) return;

    const std::string caption = "Delete Auction Item(s)";
    if (NoConfirm != 1) {
        std::string question = "Delete Multiple Selected Auction Items?";
        if (selection.first == selection.last) {
            const AuctionItem& item = Items[static_cast<size_t>(FindItemIndex(numbers.front()))];
            question = "Delete Auction Item - " + item.ItemNumber + "\r\n\r\n\"" + item.Title + "\" ?";
        }
        if (!confirmed(question, caption)) return;
    }
    // A bid due within a minute is deleted only when the user says so for that item. The list may
    // change while a question waits: it is indexed again after each.
    ItemsByNumber where;
    for (const std::string& number : numbers) {
        const AuctionItem* item = Item_At(where.indexOf(number));
        if (!item || (item->BidStatus != "BidPending" && item->BidStatus != "Bid Validated")) continue;
        if (!confirmed(Bid_Due_Question(number), caption)) return;
        where = ItemsByNumber();
    }
    if (Refuse_When_Items_Busy()) return;  // work started while the questions waited
    std::vector<int> indexes;
    indexes.reserve(numbers.size());
    for (const std::string& number : numbers) indexes.push_back(where.indexOf(number));
    deleteItems(indexes);
}

void MnuSubPopupDeleteClosed_Click() {
    if (Refuse_When_Items_Busy()) return;
    ClosedItems closed = closedItemsOnShow();
    if (closed.indexes.empty()) return;
    if (!confirmed("Delete " + std::to_string(closed.indexes.size()) + " Closed Auction Items",
                   "Delete Closed Auction Items"))
        return;
    if (Refuse_When_Items_Busy()) return;
    deleteItems(closedItemsNow(std::move(closed)));  // closed as of now
}

}  // namespace TLMainItems
