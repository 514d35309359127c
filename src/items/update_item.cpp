/*
 * Refreshes chosen items from their pages, either those in the selected grid rows or a given list
 * of numbers. refreshItems holds SelectedUpdateBusy for the whole run. refreshRows walks the
 * numbers, selects each item's row, downloads its page and stores the values it reads. Each item
 * is looked up by number again after its download, since the list can change while a page loads. A
 * save, the release of the hold, clearing CancelUpdate and re-clicking the remembered row close
 * every run that does not throw.
 */
#include "items/update_item.h"

#include <string>
#include <vector>

#include "foundation/busy_holds.h"
#include "foundation/main_window_link.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/bid_status.h"
#include "items/item_grid_link.h"
#include "items/item_refresh.h"
#include "items/item_store.h"
#include "items/items_guard.h"
#include "items/remaining_time.h"
#include "items/update_items.h"
#include "platform/clock.h"
#include "service/page_parser.h"

namespace TLMainItems {
namespace {

void status(const std::string& text) { TLMainLink::statusLine().setStatus(text); }

// The numbers of the items in the selected rows, top to bottom.
std::vector<std::string> selectedNumbers(const GridSelection& selection) {
    std::vector<std::string> numbers;
    // Selection kind 0 gives no numbers; otherwise rows first to last, inclusive, that map to an
    // item give their numbers.
    if (selection.kind == 0) return numbers;
    for (int r = selection.first; r <= selection.last; ++r)
        if (const AuctionItem* item = Item_At(itemGrid().itemIndexOfRow(r))) numbers.push_back(item->ItemNumber);
    return numbers;
}

// Refreshes the selected items; the failure text when a page could not be had or no page was an
// item page, else "". `passedOver` counts the pages that came but were no item page.
std::string refreshRows(const std::vector<std::string>& numbers, int& passedOver) {
    int fetched = 0;
    for (const std::string& number : numbers) {
        const int i = FindItemIndex(number);
        const AuctionItem* item = Item_At(i);
        if (!item) continue;  // deleted meanwhile
        const int row = Row_Of_Item(i);
        itemGrid().setSelectedRow(row);
        itemGrid().showRowSelected(row);
        status("Updating Item " + number + " in " + item->Category);

        // Counted before the download, so the final check compares pages asked for with pages
        // passed over.
        ++fetched;
        if (Download_Item_Page(number) != "OK") return kUpdateFailed;
        const std::string html = modPageParser::PageHTML;
        // An empty page means cancelled when CancelUpdate is set, else failed; either way the
        // remaining items are not visited.
        if (html.empty()) return TLMainState::CancelUpdate ? kSelectedUpdateCancelled : kUpdateFailed;

        // The index is found again because the item may have moved or gone while its page loaded.
        const int now = FindItemIndex(number);
        AuctionItem* it = Item_At(now);
        if (!it) continue;
        const PageValues values = Read_Page_Values(html, it->EndTime);
        if (!values.itemPage) {
            // Only a non-item page that Settle_No_Item_Page does not settle counts as passed over.
            if (!Settle_No_Item_Page(now, html)) ++passedOver;
            continue;
        }
        const int alerts = Store_Page_Values(*it, values, false);
        const int shown = Row_Of_Item(now);
        if (shown) itemGrid().refreshItemRow(shown);
        Update_Bid_Status(now, shown, false);
        Get_Remaining_Secs(now);
        // Only a readable end with less than one second left marks the item; an end that does not
        // read never does.
        if (RemainingKnown && RemainingSecs < 1) Mark_Closing_Read(now);
        Play_Alerts(alerts);
    }
    // For example, 3 pages with 3 passed over fails, while 3 with 2 passed over succeeds. An empty
    // list (fetched 0) also succeeds.
    return fetched > 0 && passedOver == fetched ? kSelectedUpdateFailed : std::string();
}

}  // namespace

namespace {

void refreshItems(const std::vector<std::string>& numbers) {
    // Taken before refreshRows moves the selection, so the row selected before the run can be
    // clicked again at the end.
    const int restoreRow = itemGrid().restoreRow();
    TLMainState::BusyHold selected(TLMainState::SelectedUpdateBusy);
    const qint64 startMs = platform::clock().tickMs();
    try {
        int passedOver = 0;
        const std::string failure = refreshRows(numbers, passedOver);
        if (failure.empty()) {
            // Elapsed tick time in seconds: 2340 ms shows as "2.34 secs".
            const double secs = static_cast<double>(platform::clock().tickMs() - startMs) / 1000.0;
            status("Update Completed" + Not_Updated_Note(passedOver) + " - " + vb::FormatNumber(secs, "0.00") + " secs");
        } else {
            status(failure);
        }
    } catch (const std::exception& e) {
        status(e.what());
        Save_Auction_Items();
        selected.release();
        TLMainState::CancelUpdate = 0;
        return;
    }
    itemGrid().repaintGrid();
    Save_Auction_Items();
    selected.release();
    TLMainState::CancelUpdate = 0;
    itemGrid().setRestoreRow(restoreRow);
    if (restoreRow > 0) itemGrid().clickRow(restoreRow, true);
}

}  // namespace

void Update_Selected_Item() {
    if (Refuse_When_Items_Busy(BusyTold::StatusLine)) return;
    // An empty grid has nothing to refresh, so the selection is not read.
    if (itemGrid().gridRowCount() == 0) return;
    const GridSelection selection = itemGrid().gridSelection();
    if (selection.kind == 0) return;
    refreshItems(selectedNumbers(selection));
}

// No grid check is made here; numbers that no longer find an item are skipped inside refreshRows.
void Update_Items_By_Number(const std::vector<std::string>& itemNumbers) {
    if (Refuse_When_Items_Busy(BusyTold::StatusLine)) return;
    refreshItems(itemNumbers);
}

}  // namespace TLMainItems
