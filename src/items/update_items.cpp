/*
 * UpdateItems refreshes the item list from the items' pages, started manually or by the
 * auto-update countdown. UpdateEndingTime rewrites only end times. Both work from a snapshot of
 * item numbers, hold UpdateBusy, and look each item up by number again after its download.
 * UpdateItems limits its run by scope, spaces pages by kUpdatePageIntervalMs, and stops at the
 * first failed or cancelled page. UpdateEndingTime skips a failing item and goes on. Both save the
 * list once at the end.
 */
#include "items/update_items.h"

#include <string>
#include <vector>

#include "foundation/busy_holds.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/bid_status.h"
#include "items/item_grid_link.h"
#include "items/item_refresh.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "service/page_parser.h"

namespace TLMainItems {
namespace {

void status(const std::string& text) { TLMainLink::statusLine().setStatus(text); }

// The numbers are taken once at the start, so items added during the run are not visited and
// deleted ones are skipped.
std::vector<std::string> itemNumbers() {
    std::vector<std::string> numbers;
    for (int i = 1; i <= ItemCount; ++i)
        if (const AuctionItem* item = Item_At(i)) numbers.push_back(item->ItemNumber);
    return numbers;
}

void reloadAutoUpdateCountdown() {
    // The countdown is in seconds: 5 minutes loads 300.
    TLMainState::AutoUpdateCountdown = TLMainState::AutoUpdateMinutes * 60;
}

// Waits, yielding, until the pace allows the next page: one interval after `startedMs`.
void keepPace(qint64 startedMs) {
    // If a page came back faster than the interval, the rest of the interval is waited out. A
    // slower page leaves `left` at 0 or below, and there is no wait.
    const qint64 left = startedMs + kUpdatePageIntervalMs - platform::clock().tickMs();
    if (left > 0) platform::timers().waitMs(left);
}

enum class RunEnd { Complete, Cancelled, Failed };

}  // namespace

void UpdateItems() {
    using namespace TLMainState;
    CancelUpdate = 0;
    reloadAutoUpdateCountdown();
    const int restoreRow = itemGrid().restoreRow();
    BusyHold updating(UpdateBusy);
    const qint64 startMs = platform::clock().tickMs();

    const long autoScope = Config_Number("Options", "AutoUpdateOpt", 0);
    if (ManualUpdateRequest) {
        ManualUpdateRequest = 0;
        status("Updating Auction Items - Manual");
        // A manual run with ManualOption 0 updates everything (scope 0); otherwise it uses the
        // auto scope.
        UpdateScope = static_cast<int16_t>(Config_Number("Options", "ManualOption", 0) == 0 ? 0 : autoScope);
    } else {
        status("Updating Auction Items - Auto");
        UpdateScope = static_cast<int16_t>(autoScope);
    }
    const std::string category = itemGrid().currentCategory();
    const std::string boxNumber = TLMainLink::Item_Number_In_Box();

    int count = 0;
    int passedOver = 0;  // pages that came but were no item page
    RunEnd end = RunEnd::Complete;
    for (const std::string& number : itemNumbers()) {
        const int i = FindItemIndex(number);
        AuctionItem* item = Item_At(i);
        if (!item) continue;  // deleted meanwhile
        // Scope 1 keeps only the grid's current category, scope 2 only the item whose number is in
        // the box, and scope 0 keeps all items.
        if (UpdateScope == 1 && item->Category != category) continue;
        if (UpdateScope == 2 && item->ItemNumber != boxNumber) continue;
        if (item->EndTime == kNoEndDate) continue;
        Get_Remaining_Secs(i);
        // Ended is judged before the download, and an end that does not read counts as not ended.
        const bool ended = RemainingKnown && RemainingSecs <= 0;
        // Refreshed once after its end already, or its bid's result is recorded by the result update.
        if (ended && (item->ResultDone == "1" || Bid_State(i) == BidState::ResultRead)) continue;

        const std::string itemCategory = item->Category;
        if (const int row = Row_Of_Item(i)) itemGrid().clickRow(row, false);  // the details follow
        status("Updating Item " + number + " in " + itemCategory);
        ++count;

        // Taken before the download, so the pace counts download time too.
        const qint64 started = platform::clock().tickMs();
        const std::string result = Download_Item_Page(number);
        const std::string html = modPageParser::PageHTML;
        keepPace(started);
        // A non-OK result, or an empty page without a cancel, fails the run; an empty page after a
        // cancel is a cancel.
        if (result != "OK" || (html.empty() && !CancelUpdate)) {
            status(kUpdateFailed);
            end = RunEnd::Failed;
            break;
        }
        if (html.empty()) {
            end = RunEnd::Cancelled;
            break;
        }

        const int now = FindItemIndex(number);
        if (AuctionItem* it = Item_At(now)) {
            const PageValues values = Read_Page_Values(html, it->EndTime);
            if (!values.itemPage) {
                if (!Settle_No_Item_Page(now, html)) ++passedOver;
            } else {
                const int alerts = Store_Page_Values(*it, values, TimeZoneShiftActive != 0);
                // Uses the pre-download `ended`, so an item already over when its turn came is
                // marked once it has been refreshed.
                if (ended) Mark_Closing_Read(now);
                const int row = Row_Of_Item(now);
                if (row) itemGrid().refreshItemRow(row);
                Update_Bid_Status(now, row, true);
                Play_Alerts(alerts);
            }
        }
        // The cancel is checked after the current page is stored, so the page in hand is not lost.
        if (CancelUpdate) {
            end = RunEnd::Cancelled;
            break;
        }
    }

    // A run that updated nothing because no page was an item page (the service answered every
    // page with its sign-in or error page) failed, however many pages came.
    if (end == RunEnd::Complete && count > 0 && passedOver == count) {
        status(kUpdateFailed);
        end = RunEnd::Failed;
    }
    // The list is saved however the run ended, including a failure.
    Save_Auction_Items();
    if (end == RunEnd::Cancelled) {
        CancelUpdate = 0;  // the stop is spent on this run
        status(kUpdateCancelled);
    } else if (end == RunEnd::Complete) {
        const double secs = static_cast<double>(platform::clock().tickMs() - startMs) / 1000.0;
        // Items updated is pages fetched less pages passed over: 10 fetched with 2 passed over
        // shows "8 Items".
        status("Update Completed - " + std::to_string(count - passedOver) + " Items" + Not_Updated_Note(passedOver) +
               " - " + vb::FormatNumber(secs, "0.00") + " secs");
    }
    reloadAutoUpdateCountdown();
    updating.release();
    itemGrid().setRestoreRow(restoreRow);
    // A failed run leaves the earlier row unclicked.
    if (end != RunEnd::Failed && restoreRow >= 1) itemGrid().clickRow(restoreRow, true);
}

void UpdateEndingTime() {
    using namespace TLMainState;
    CancelUpdate = 0;
    reloadAutoUpdateCountdown();
    BusyHold updating(UpdateBusy);
    for (const std::string& number : itemNumbers()) {
        const int i = FindItemIndex(number);
        const AuctionItem* item = Item_At(i);
        if (!item || item->EndTime == kNoEndDate) continue;
        Get_Remaining_Secs(i);
        // Items already ended are skipped; those whose end does not read are still fetched.
        if (RemainingKnown && RemainingSecs < 1) continue;  // ended
        status("Updating Item " + number + " in " + item->Category);
        // Unlike UpdateItems, a failed or empty page skips only this item, with no pacing between
        // pages.
        if (Download_Item_Page(number) != "OK" || modPageParser::PageHTML.empty()) continue;
        modPageParser::Build_Page_Text();
        // Build_Page_Text runs before Get_Title_And_End. If the end is not read or comes back
        // empty, the old end text stays.
        if (modPageParser::Get_Title_And_End() != "OK" || modPageParser::EndDateDisplay.empty()) continue;
        // The parsed display text is stored as the new end text, on the item found again by
        // number.
        if (AuctionItem* it = Item_At(FindItemIndex(number))) it->EndTime = modPageParser::EndDateDisplay;
    }
    Save_Auction_Items();
    // The whole grid is rebuilt here rather than row by row.
    itemGrid().loadItemGrid();
    // Any run that is not a manual end-time update is reported, and written to the log, as a
    // time-zone update.
    if (ManualEndTimeUpdate) {
        status("Ending Time Update Completed....");
    } else {
        status("Time Zone Change Update Completed....");
        modTLMain::Write_Op_Log("Time Zone Change Item Update Completed");
    }
}

}  // namespace TLMainItems
