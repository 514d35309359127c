#include "items/bid_work_items.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "items/auction_item.h"

namespace TLMainItems {
namespace {

// The list, and the shape of the item list it was made for: a list of another size, count or
// storage is not the one it describes.
struct WorkItems {
    std::vector<int> indexes;  // ascending, no repeats
    bool made = false;
    const AuctionItem* storage = nullptr;
    size_t size = 0;
    int count = -1;
};
WorkItems& workItems() {
    static auto* w = new WorkItems();
    return *w;
}

bool hasWork(const AuctionItem& item) {
    if (item.BidTimeSecs > 0 || item.DialBeforeBid != 0 || !item.StandingBid.empty()) return true;
    const std::string& s = item.BidStatus;
    return s == "BidPending" || s == "Validating Bid" || s == "Bid Validated" || s == "Placing Bid" ||
           s == "Bid Placed" || s == "Validation Failed";
}

void recordShape(WorkItems& w) {
    w.storage = Items.data();
    w.size = Items.size();
    w.count = ItemCount;
}

bool shapeHolds(const WorkItems& w) {
    return w.storage == Items.data() && w.size == Items.size() && w.count == ItemCount;
}

// The one routine that writes the list: made afresh from the fields when it is stale, then
// `index` added (when given and in the list).
void keep(int index) {
    WorkItems& w = workItems();
    if (!w.made || !shapeHolds(w)) {
        w.indexes.clear();
        for (int i = 1; i <= ItemCount && static_cast<size_t>(i) < Items.size(); ++i)
            if (hasWork(Items[static_cast<size_t>(i)])) w.indexes.push_back(i);
        recordShape(w);
        w.made = true;
    }
    if (!Item_At(index)) return;
    const auto at = std::lower_bound(w.indexes.begin(), w.indexes.end(), index);
    if (at == w.indexes.end() || *at != index) w.indexes.insert(at, index);
}

}  // namespace

void Note_Bid_Work(int index) {
    if (workItems().made) keep(index);
}

void Note_Added_Item(int index) {
    WorkItems& w = workItems();
    if (!w.made) return;  // made from the fields at the next look
    // Only an append to the list as it was known keeps it; anything else makes it afresh.
    if (index != ItemCount || w.count != ItemCount - 1 || Items.size() != static_cast<size_t>(ItemCount) + 1) {
        w.made = false;
        return;
    }
    recordShape(w);
    if (const AuctionItem* item = Item_At(index); item && hasWork(*item)) keep(index);
}

void Item_List_Changed() { workItems().made = false; }

int Next_Bid_Work_Item(int after) {
    keep(0);
    const std::vector<int>& v = workItems().indexes;
    const auto at = std::upper_bound(v.begin(), v.end(), after);
    return at == v.end() ? 0 : *at;
}

const std::vector<int>& Bid_Work_Items() {
    keep(0);
    return workItems().indexes;
}

}  // namespace TLMainItems
