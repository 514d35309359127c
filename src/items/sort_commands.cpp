/*
 * Sorts the item list from four places: the sort button, the dropdown, the grid header and the
 * default-sort menu. Each request is checked against the key range and refused while other work
 * holds the items. It then sorts, saves and reloads the grid, in that order. Header clicks
 * remember the last key they sorted by, so a second click on some columns flips to a paired key.
 */
#include "items/sort_commands.h"

#include "foundation/config_store.h"
#include "items/item_grid.h"
#include "items/item_grid_link.h"
#include "items/item_sort.h"
#include "items/item_store.h"
#include "items/items_guard.h"
#include "platform/test_resets.h"

namespace TLMainItems {
namespace {
// The key the last accepted header click sorted by; -1 until one is accepted, and again after the
// test reset.
int g_lastHeaderKey = -1;

// The sort is saved before the grid reloads, so the grid is rebuilt from the stored order.
void sortNow(int key) {
    Sort_Auction_Items(key);
    Save_Auction_Items();
    Load_ItemGrid();
}
}  // namespace

void Sort_Items_By(int key) {
    if (key < 0 || key >= kSortKeys) return;
    if (Refuse_When_Items_Busy()) return;
    sortNow(key);
}

void Sort_Button_Click() { Sort_Items_By(Default_Sort_Key()); }

// The dropdown counts from 1: entry 1 sorts by key 0, and entry 0 gives -1, which is refused.
void Sort_Dropdown_Click(int n) { Sort_Items_By(n - 1); }

void MnuSortSub_Click(int Index) {
    if (Index < 0 || Index >= kSortKeys) return;
    // Only stores the default key used by the sort button; nothing is sorted here.
    modTLC::Set_Config_Value("Options", "DefaultSort", Index);
}

// The high-bid column alternates 4 and 5 (lastKey 4 gives 5, anything else gives 4), and the
// remaining and ends columns share 0 and 1. Other listed columns always give one key, and unlisted
// ones give -1.
int Header_Sort_Key(int Col, int lastKey) {
    switch (Col) {
        case kColHighBid: return lastKey == 4 ? 5 : 4;
        case kColBids: return 6;
        case kColRemaining:
        case kColEnds: return lastKey == 0 ? 1 : 0;
        case kColGroup: return 8;
        case kColShipping: return 7;
        default: return -1;
    }
}

void ItemGrid_HeaderClick(int Col) {
    // Header sorting only works in view mode 0 or below.
    if (GridViewMode > 0) return;
    const int key = Header_Sort_Key(Col, g_lastHeaderKey);
    if (key < 0) return;
    if (Refuse_When_Items_Busy()) return;
    // The key is remembered only after the busy check passes, so a refused click does not flip the
    // next one.
    g_lastHeaderKey = key;
    sortNow(key);
}

void ResetSortCommandsForTests() { g_lastHeaderKey = -1; }

}  // namespace TLMainItems

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetSortCommandsForTestsReset(platform::ResetFloor::Items, "TLMainItems::ResetSortCommandsForTests",
    [] { TLMainItems::ResetSortCommandsForTests(); });
}  // namespace
