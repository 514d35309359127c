// Refreshing items against the fake service: the whole list (UpdateItems), the end times only
// (UpdateEndingTime) and the selected rows (Update_Selected_Item).
#include <gtest/gtest.h>

#include <algorithm>

#include "item_commands_fixture.h"
#include "items/item_store.h"
#include "items/item_refresh.h"
#include "items/items_guard.h"
#include "items/update_item.h"
#include "items/update_items.h"
#include "platform/clock.h"
#include "platform/timers.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

// Item numbers of the three listings; served pages and request counts are keyed by them.
constexpr const char* kA = "100000000001";
constexpr const char* kB = "100000000002";
constexpr const char* kC = "100000000003";

// The status line with the fake clock's time of each message.
class TimedStatusLine final : public RecordingStatusLine {
public:
    // Records the fake clock's tick beside each status, so the gap between page fetches can be
    // measured.
    void setStatus(const std::string& text) override {
        RecordingStatusLine::setStatus(text);
        ticks.push_back(platform::clock().tickMs());
    }
    // ticks[k] belongs to statuses[k].
    std::vector<qint64> ticks;
};

class UpdateItemsTest : public ItemCommandsTest {
protected:
    // A refreshed page: a new price and one bid more.
    ItemPageContent changed(const std::string& number) {
        // The fixture's page for this number, changed so that the refresh finds a new price and a
        // new bid count to store.
        ItemPageContent c = page(number);
        c.price = "US $12.00";
        c.bidCount = "4";
        return c;
    }
    bool sawStatus(const std::string& text) const {
        return std::find(status.statuses.begin(), status.statuses.end(), text) != status.statuses.end();
    }
    // Matches a whole log line: the text must follow " - " and end the line with CR LF.
    bool logged(const std::string& text) const { return opLog().find(" - " + text + "\r\n") != std::string::npos; }
    size_t alerts() const {
        // Counts the sounds named "Alert" played so far.
        const auto names = soundNames();
        return static_cast<size_t>(std::count(names.begin(), names.end(), "Alert"));
    }
};

TEST_F(UpdateItemsTest, ChangesSetAlarmBitsLogTheNewEndAndEndWithASummary) {
    // Ten minutes, which the finished run turns into a countdown of 600 seconds.
    TLMainState::AutoUpdateMinutes = 10;
    const int a = addRunning(kA);
    item(a).AlarmSetting = "1283";  // 5 minutes, bid count and high bid watched
    const int b = addRunning(kB);   // no alarm
    const int c = addRunning(kC);   // ended an hour ago, not refreshed since
    item(c).EndTime = End_Time_Text(now().addSecs(-3600), false);
    // An item with no end date and an item already marked done: neither is fetched.
    const int noEnd = addRunning("100000000004");
    item(noEnd).EndTime = "No End Date";
    const int done = addRunning("100000000005");
    item(done).EndTime = End_Time_Text(now().addSecs(-7200), false);
    item(done).ResultDone = "1";
    showAllRows();
    // The row clicked before the run, to which the run returns at the end.
    grid.restore = 2;
    const std::string oldEnd = item(a).EndTime;
    // A and B get the changed page, while C's page gives an end date already past, so the run
    // marks C done.
    for (const char* n : {kA, kB}) serve(changed(n));
    ItemPageContent ended = changed(kC);
    ended.endDate = "May 31, 2026";
    serve(ended);
    // What the parser makes of the changed page's end; both A and B must move to it.
    const std::string newEnd = parsedEnd(changed(kA));

    UpdateItems();

    EXPECT_EQ(item(a).AlarmState, "7");
    EXPECT_EQ(item(b).AlarmState, "1");  // a changed end always counts
    for (int i : {a, b}) {
        EXPECT_EQ(item(i).EndTime, newEnd);
        EXPECT_EQ(item(i).BidCount, "4");
        // The page's "US $12.00" is stored without the dollar sign.
        EXPECT_EQ(item(i).CurrentPrice, "US 12.00");
        EXPECT_EQ(item(i).MinBid, "US 1,235.56");
        EXPECT_EQ(item(i).Title, "Item " + item(i).ItemNumber);  // a refresh never changes the title
    }
    EXPECT_EQ(item(c).ResultDone, "1");
    EXPECT_NE(opLog().find(std::string("Item ") + kA + " Ending Date Changed " + oldEnd + " > " + newEnd),
              std::string::npos);
    EXPECT_EQ(alerts(), 5u);  // three for A, one each for B and C
    // Three due items give three fetches, one page each.
    EXPECT_EQ(pageRequests(kA) + pageRequests(kB) + pageRequests(kC), 3u);
    EXPECT_EQ(pageRequests("100000000004") + pageRequests("100000000005"), 0u);
    EXPECT_TRUE(sawStatus(std::string("Updating Item ") + kB + " in Default"));
    const std::string last = status.statuses.back();
    // The summary counts the three refreshed items and ends with the elapsed time in seconds.
    EXPECT_EQ(last.rfind("Update Completed - 3 Items - ", 0), 0u) << last;
    EXPECT_EQ(last.substr(last.size() - 5), " secs");
    EXPECT_EQ(grid.rowsRefreshed, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(grid.clicks.size(), 4u);  // each refreshed row, then the row clicked before
    // Clicks on refreshed rows clear the status line; only the closing click on row 2 keeps it,
    // which leaves the summary on show.
    EXPECT_EQ(grid.clicks[0].row, 1);
    EXPECT_FALSE(grid.clicks[0].keepStatusLine);
    EXPECT_EQ(grid.clicks[3].row, 2);
    EXPECT_TRUE(grid.clicks[3].keepStatusLine);
    EXPECT_FALSE(TLMainState::UpdateBusy);
    EXPECT_FALSE(TLMainState::DownloadBusy);
    EXPECT_EQ(TLMainState::AutoUpdateCountdown, 600);

    // Reloading from the store shows that the alarm state was saved, not only held in memory.
    Load_Auction_Items();
    EXPECT_EQ(item(1).AlarmState, "7");

    service.clearRequests();
    UpdateItems();  // the ended item was refreshed for the last time
    EXPECT_EQ(pageRequests(kC), 0u);
    EXPECT_EQ(pageRequests(kA), 1u);
}

// One scope case: the two option values written to the configuration, the items whose pages must
// be fetched, and the text in the box.
struct Scope {
    const char* what;
    bool manual;
    const char* manualOption;
    const char* autoOption;
    std::vector<const char*> fetched;
    std::string box = kC;  // the text in the item-number box
};

TEST_F(UpdateItemsTest, TheScopeChoosesTheItems) {
    // With ManualOption "0" a manual run takes all items whatever AutoUpdateOpt says; with "1" it
    // follows AutoUpdateOpt like an automatic run. Blanks, a tab or a line end around the box's
    // number are ignored, but extra characters leave no number and nothing is fetched.
    const Scope cases[] = {
        {"auto, all items", false, "0", "0", {kA, kB, kC}},
        {"auto, the category on show", false, "0", "1", {kA, kC}},
        {"auto, the item in the box", false, "0", "2", {kC}},
        {"the number in the box as pasted, a tab after it", false, "0", "2", {kC}, std::string(kC) + "\t"},
        {"the number in the box between blanks and a line end", false, "0", "2", {kC}, std::string(" ") + kC + " \r\n"},
        {"no number in the box", false, "0", "2", {}, std::string(kC) + "x"},
        {"manual takes all items by default", true, "0", "1", {kA, kB, kC}},
        {"manual with the automatic choice", true, "1", "1", {kA, kC}},
    };
    addRunning(kA);
    // B alone is in another category, so the cases limited to the category on show fetch A and C.
    item(addRunning(kB)).Category = "Other";
    addRunning(kC);
    for (const char* n : {kA, kB, kC}) serve(changed(n));
    for (const auto& s : cases) {
        SCOPED_TRACE(s.what);
        box.itemNumber = s.box;
        // Requests and statuses are cleared so that each case counts only its own run.
        service.clearRequests();
        status.statuses.clear();
        modTLC::Set_Config_Value("Options", "ManualOption", s.manualOption);
        modTLC::Set_Config_Value("Options", "AutoUpdateOpt", s.autoOption);
        // A value of −1 asks for a manual run, and the run must set it back to 0.
        TLMainState::ManualUpdateRequest = s.manual ? -1 : 0;
        UpdateItems();
        EXPECT_EQ(TLMainState::ManualUpdateRequest, 0);
        EXPECT_EQ(status.statuses.front(),
                  s.manual ? "Updating Auction Items - Manual" : "Updating Auction Items - Auto");
        for (const char* n : {kA, kB, kC}) {
            const bool expected = std::find(s.fetched.begin(), s.fetched.end(), std::string(n)) != s.fetched.end();
            EXPECT_EQ(pageRequests(n), expected ? 1u : 0u) << n;
        }
    }
}

TEST_F(UpdateItemsTest, FetchesAtMostOnePageASecond) {
    TimedStatusLine timed;
    for (const char* n : {kA, kB, kC}) {
        addRunning(n);
        serve(changed(n));
    }
    UpdateItems();
    std::vector<qint64> starts;
    // Only the per-item statuses mark the start of a fetch; their ticks are the start times.
    for (size_t k = 0; k < timed.statuses.size(); ++k)
        if (timed.statuses[k].rfind("Updating Item ", 0) == 0) starts.push_back(timed.ticks[k]);
    ASSERT_EQ(starts.size(), 3u);
    for (size_t k = 1; k < starts.size(); ++k) {
        // Each start follows the one before by at least the interval and by less than 200 ms more.
        EXPECT_GE(starts[k] - starts[k - 1], kUpdatePageIntervalMs);
        EXPECT_LT(starts[k] - starts[k - 1], kUpdatePageIntervalMs + 200);  // no more than the pace asks
    }
}

TEST_F(UpdateItemsTest, TheFirstFailedDownloadEndsTheRunAndKeepsWhatCameBefore) {
    for (const char* n : {kA, kB, kC}) addRunning(n);
    showAllRows();
    grid.restore = 1;
    serve(changed(kA));
    ScriptedResponse refused = ScriptedResponse::ok("");
    // The connection closes with no answer, which is a download failure for B.
    refused.fault = Fault::CloseAtOnce;
    service.route(itemHost(), "GET", itemPagePath(kB), refused);
    // C is served but never asked for, because the run ends at B.
    serve(changed(kC));

    UpdateItems();

    EXPECT_EQ(status.statuses.back(), kUpdateFailed);
    // A failed run never reports completion.
    for (const auto& s : status.statuses) EXPECT_EQ(s.find("Update Completed"), std::string::npos);
    EXPECT_EQ(pageRequests(kC), 0u);
    for (const auto& click : grid.clicks) EXPECT_FALSE(click.keepStatusLine);  // no closing click
    // The restore row is left as it was set, and no closing click takes place.
    EXPECT_EQ(grid.restore, 1);
    Load_Auction_Items();
    // A's refresh was saved before B failed, and B keeps its old price.
    EXPECT_EQ(item(1).CurrentPrice, "US 12.00");
    EXPECT_EQ(item(2).CurrentPrice, "US 10.00");
    EXPECT_FALSE(TLMainState::UpdateBusy);
}

TEST_F(UpdateItemsTest, TheStopButtonEndsTheRunAfterTheItemInHand) {
    for (const char* n : {kA, kB, kC}) {
        addRunning(n);
        serve(changed(n));
    }
    grid.restore = 3;
    showAllRows();
    // Fires 1.5 seconds in, while the one-second pacing holds the second item; the run finishes B
    // and stops before C.
    platform::Timer stop([] { TLMainState::CancelUpdate = -1; });
    stop.setInterval(1500);  // while the second item waits for its turn to end
    stop.setEnabled(true);
    UpdateItems();
    stop.setEnabled(false);

    EXPECT_EQ(status.statuses.back(), kUpdateCancelled);
    EXPECT_EQ(pageRequests(kA) + pageRequests(kB), 2u);
    EXPECT_EQ(pageRequests(kC), 0u);
    // B, the item in hand when Stop came, is stored; C keeps its old price.
    EXPECT_EQ(item(2).CurrentPrice, "US 12.00");
    EXPECT_EQ(item(3).CurrentPrice, "US 10.00");
    // The run clears the stop flag, so the next run is not cancelled at once.
    EXPECT_EQ(TLMainState::CancelUpdate, 0);
    ASSERT_FALSE(grid.clicks.empty());
    EXPECT_EQ(grid.clicks.back().row, 3);
    // A cancelled run still returns to the restore row and keeps its status line.
    EXPECT_TRUE(grid.clicks.back().keepStatusLine);
}

TEST_F(UpdateItemsTest, KeepsItsOwnValuesWhileOthersUseThePageValuesDuringItsWait) {
    addRunning(kA);
    serve(changed(kA));
    // Another routine fetches a page of its own while the refresh waits for its turn to end.
    platform::Timer other([] {
        modPageParser::PageHTML = "<html><title>Other</title><body>Current bid: US $99.00</body></html>";
        modPageParser::PagePrice = "US 99.00";
        modPageParser::PageBidCount = "99";
    });
    // Every 500 ms, so the parser globals are overwritten while the refresh waits.
    other.setInterval(500);
    other.setEnabled(true);
    UpdateItems();
    other.setEnabled(false);
    // The item gets the refresh's own values, not the 99.00 written in the meantime.
    EXPECT_EQ(item(1).CurrentPrice, "US 12.00");
    EXPECT_EQ(item(1).BidCount, "4");
    EXPECT_EQ(modPageParser::PagePrice, "US 12.00");  // written for its readers
    EXPECT_EQ(modPageParser::PageBidCount, "4");
}

TEST_F(UpdateItemsTest, AnItemDeletedDuringTheRunIsLeftAlone) {
    addRunning(kA);
    addRunning(kB);
    serve(changed(kA));
    serve(changed(kB));
    bool removed = false;
    // Runs once, early in the run.
    platform::Timer remove([&removed] {
        if (removed) return;
        removed = true;
        Items.erase(Items.begin() + 1);  // kA goes while its page is fetched
        // The list and the count are kept apart, so both must change together.
        --ItemCount;
    });
    remove.setInterval(10);
    remove.setEnabled(true);
    UpdateItems();
    remove.setEnabled(false);
    ASSERT_EQ(ItemCount, 1);
    // Only B is left, in position 1, and it holds its own page's price, so none of kA's values was
    // written into another item.
    EXPECT_EQ(item(1).ItemNumber, kB);
    EXPECT_EQ(item(1).CurrentPrice, "US 12.00");
}

TEST_F(UpdateItemsTest, TheEndTimeUpdateRereadsOnlyTheEndsOfRunningItems) {
    // Only A is running with a readable end: B ended a minute ago and C has no end date.
    const int a = addRunning(kA);
    item(addRunning(kB)).EndTime = End_Time_Text(now().addSecs(-60), false);
    item(addRunning(kC)).EndTime = "No End Date";
    for (const char* n : {kA, kB, kC}) serve(changed(n));
    const std::string newEnd = parsedEnd(changed(kA));

    UpdateEndingTime();
    EXPECT_EQ(item(a).EndTime, newEnd);
    // Price and alarm state stay as they were, because this update takes only the end.
    EXPECT_EQ(item(a).CurrentPrice, "US 10.00");
    EXPECT_EQ(item(a).AlarmState, "0");
    EXPECT_EQ(pageRequests(kA), 1u);
    EXPECT_EQ(pageRequests(kB) + pageRequests(kC), 0u);
    // One grid load for the whole run.
    EXPECT_EQ(grid.gridLoads, 1);
    // The default wording names a time zone change; with ManualEndTimeUpdate at −1 the same run
    // reports an ending time update.
    EXPECT_EQ(status.statuses.back(), "Time Zone Change Update Completed....");
    EXPECT_NE(opLog().find("Time Zone Change Item Update Completed"), std::string::npos);
    EXPECT_FALSE(TLMainState::UpdateBusy);

    TLMainState::ManualEndTimeUpdate = -1;
    UpdateEndingTime();
    EXPECT_EQ(status.statuses.back(), "Ending Time Update Completed....");
    Load_Auction_Items();
    // The new end was saved to the store.
    EXPECT_EQ(item(1).EndTime, newEnd);
}

// ---- The selected rows --------------------------------------------------------------------

class UpdateSelectedTest : public UpdateItemsTest {
protected:
    void SetUp() override {
        // Three running items with all rows shown; this selection makes the refresh cover all
        // three rows, and row 2 is the one to return to.
        UpdateItemsTest::SetUp();
        for (const char* n : {kA, kB, kC}) addRunning(n);
        showAllRows();
        grid.selection = {1, 3, 2};
        grid.restore = 2;
    }
    std::vector<std::string> requestedNumbers() const {
        // The item number is whatever follows the last '=' in each request to the item host, kept
        // in request order.
        std::vector<std::string> n;
        for (const auto& r : service.requests())
            if (r.host == itemHost()) n.push_back(r.target.substr(r.target.rfind('=') + 1));
        return n;
    }
};

TEST_F(UpdateSelectedTest, RefreshesTheSelectedRowsTopToBottom) {
    // Ended a minute ago; a selected row is fetched even so.
    item(2).EndTime = End_Time_Text(now().addSecs(-60), false);  // ended
    for (const char* n : {kA, kB, kC}) serve(changed(n));
    Update_Selected_Item();

    EXPECT_EQ(requestedNumbers(), (std::vector<std::string>{kA, kB, kC}));
    // Each row is shown as its item is refreshed, from top to bottom.
    EXPECT_EQ(grid.rowsShown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid.rowsRefreshed, (std::vector<int>{1, 2, 3}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(item(i).CurrentPrice, "US 12.00");
        EXPECT_EQ(item(i).BidCount, "4");
        EXPECT_EQ(item(i).AlarmState, "1");  // the end changed; no alarm watches the rest
    }
    EXPECT_EQ(item(1).ResultDone, "");
    EXPECT_EQ(item(2).ResultDone, "");  // its page gives a later end: it runs again
    const std::string last = status.statuses.back();
    EXPECT_EQ(last.rfind("Update Completed - ", 0), 0u) << last;
    // Unlike the whole-list summary, this one gives no item count.
    EXPECT_EQ(last.find("Items"), std::string::npos);
    // One repaint and one closing click on row 2, which keeps the status line.
    EXPECT_EQ(grid.repaints, 1);
    ASSERT_EQ(grid.clicks.size(), 1u);
    EXPECT_EQ(grid.clicks[0].row, 2);
    EXPECT_TRUE(grid.clicks[0].keepStatusLine);
    EXPECT_FALSE(TLMainState::SelectedUpdateBusy);
    Load_Auction_Items();
    EXPECT_EQ(item(3).CurrentPrice, "US 12.00");
}

TEST_F(UpdateSelectedTest, AnItemThatEndedGetsItsResultMark) {
    ItemPageContent ended = changed(kA);
    ended.endDate = "May 31, 2026";
    serve(ended);
    // Only row 1 is taken in this case.
    grid.selection = {1, 1, 1};
    Update_Selected_Item();
    // Its page's end is already past, so the refresh marks it done.
    EXPECT_EQ(item(1).ResultDone, "1");
}

TEST_F(UpdateSelectedTest, AFailureStopsAtItsRowAndKeepsTheRowsBefore) {
    serve(changed(kA));
    ScriptedResponse refused = ScriptedResponse::ok("");
    refused.fault = Fault::CloseAtOnce;
    service.route(itemHost(), "GET", itemPagePath(kB), refused);
    serve(changed(kC));
    // A's refresh comes before B's failure and is saved; C is never asked for.
    Update_Selected_Item();
    EXPECT_EQ(status.statuses.back(), kUpdateFailed);
    EXPECT_EQ(pageRequests(kC), 0u);
    Load_Auction_Items();
    EXPECT_EQ(item(1).CurrentPrice, "US 12.00");
    EXPECT_EQ(item(3).CurrentPrice, "US 10.00");
}

// A page that did not come (no answer, a server error, an empty page) ends the run there,
// whichever refresh it is. A page answered 200 that shows none of an item page's marks (the
// service's page for a removed item, a garbled page, the sign-in form) changes nothing in its
// item, is logged with the item's number, and the run goes on to the next item.
TEST_F(UpdateSelectedTest, APageThatIsNoItemPageIsPassedOverAndAPageThatDidNotComeEndsTheRun) {
    // One kind of answer for B's page; endsRun tells whether the run must stop there.
    struct Case {
        const char* what;
        int status;
        std::string page;
        bool endsRun;
    };
    const Case cases[] = {
        {"server error", 503, "<html><body><h1>Service Unavailable</h1></body></html>", true},
        {"empty", 200, "", true},
        {"removed item", 200, removedItemPage(kB), false},
        {"garbled", 200, garbledItemPage(), false},
        {"sign-in form", 200, signInItemPage(), false},
    };
    struct Run {
        const char* name;
        void (*run)();
    };
    // Both refreshes run against every case and must treat B's page the same way.
    const Run runs[] = {{"selected rows", [] { Update_Selected_Item(); }}, {"whole list", [] { UpdateItems(); }}};
    // The status and log line for a page that is not an item page.
    const std::string passedOver = std::string("Error! Item Update Failed - Not an Item Page - ") + kB;
    for (const Run& r : runs) {
        for (const Case& c : cases) {
            const std::string what = std::string(r.name) + ", " + c.what;
            serve(changed(kA));
            // The changed pages for A and C, and this case's answer for B.
            serve(changed(kB)).failItemPage(c.status, -1, c.page);
            serve(changed(kC));
            // Fresh prices for A and C, and a reserve flag and minimum bid on B, so that any write
            // into B would show.
            item(1).CurrentPrice = item(3).CurrentPrice = "US 10.00";
            item(2).ReserveFlag = 1;
            item(2).MinBid = "US 11.00";
            const AuctionItem before = item(2);
            service.clearRequests();
            status.statuses.clear();
            // Empties the operation log so that logged() sees only this run.
            data.write("OperationLog.txt", "");
            r.run();
            EXPECT_EQ(item(1).CurrentPrice, "US 12.00") << what;
            // B keeps every stored field, whatever its page was.
            EXPECT_EQ(item(2).CurrentPrice, before.CurrentPrice) << what;
            EXPECT_EQ(item(2).BidCount, before.BidCount) << what;
            EXPECT_EQ(item(2).EndTime, before.EndTime) << what;
            EXPECT_EQ(item(2).MinBid, before.MinBid) << what;
            EXPECT_EQ(item(2).ReserveFlag, 1) << what;
            EXPECT_EQ(item(2).AlarmState, before.AlarmState) << what;
            EXPECT_EQ(item(2).ResultDone, before.ResultDone) << what;
            if (c.endsRun) {
                // A run that ends at B fails, leaves C untouched and writes no passed-over line.
                EXPECT_EQ(status.statuses.back(), kUpdateFailed) << what;
                EXPECT_EQ(pageRequests(kC), 0u) << what;
                EXPECT_EQ(item(3).CurrentPrice, "US 10.00") << what;
                EXPECT_EQ(opLog().find(passedOver), std::string::npos) << what;
            } else {
                // A passed-over page lets the run go on to C and complete.
                EXPECT_EQ(status.statuses.back().rfind("Update Completed - ", 0), 0u) << what;
                EXPECT_TRUE(sawStatus(passedOver)) << what;
                EXPECT_TRUE(logged(passedOver)) << what << "\n" << opLog();
                EXPECT_EQ(pageRequests(kC), 1u) << what;
                EXPECT_EQ(item(3).CurrentPrice, "US 12.00") << what;
            }
            // Reloading shows that what was saved matches what the run left in memory.
            Load_Auction_Items();
            EXPECT_EQ(item(1).CurrentPrice, "US 12.00") << what << ": saved";
            EXPECT_EQ(item(2).CurrentPrice, before.CurrentPrice) << what << ": saved";
        }
    }
}

// A refresh never closes as a success for items it passed over: it counts them, and one in which
// no page was an item page ends as failed.
TEST_F(UpdateSelectedTest, ARefreshThatPassedOverItemsNeverClosesAsASuccessForThem) {
    struct Case {
        const char* what;
        void (*run)();
        std::vector<const char*> removed;   // answered with the removed-item page
        std::vector<const char*> signIn;    // answered with the sign-in form
        const char* closing;  // the last status up to its time, when it is a completion
        const char* exact;    // else the last status
    };
    // With one removed page, a whole-list run reports "2 Items - 1 Not Updated" while a
    // selected-rows run counts only the item not updated. When no page at all was an item page,
    // each refresh ends with its own failure status.
    const Case cases[] = {
        {"whole list, every page the sign-in form", [] { UpdateItems(); }, {}, {kA, kB, kC}, nullptr, kUpdateFailed},
        {"whole list, one removed", [] { UpdateItems(); }, {kB}, {}, "Update Completed - 2 Items - 1 Not Updated - ",
         nullptr},
        {"one row, removed", [] { Update_Items_By_Number({kB}); }, {kB}, {}, nullptr, kSelectedUpdateFailed},
        {"selected rows, every page the sign-in form", [] { Update_Selected_Item(); }, {}, {kA, kB, kC}, nullptr,
         kSelectedUpdateFailed},
        {"selected rows, one removed", [] { Update_Selected_Item(); }, {kB}, {}, "Update Completed - 1 Not Updated - ",
         nullptr},
    };
    for (const Case& c : cases) {
        for (const char* n : {kA, kB, kC}) {
            ItemPages& pages = serve(changed(n));
            pages.failItemPage(200, 0);  // the page itself, unless the case says otherwise
            for (const char* r : c.removed)
                if (std::string(r) == n) pages.failItemPage(200, -1, removedItemPage(n));
            for (const char* s : c.signIn)
                if (std::string(s) == n) pages.failItemPage(200, -1, signInItemPage());
        }
        status.statuses.clear();
        c.run();
        ASSERT_FALSE(status.statuses.empty()) << c.what;
        const std::string last = status.statuses.back();
        if (c.exact) {
            EXPECT_EQ(last, c.exact) << c.what;
        } else {
            // A completion must begin with the expected text and end with the elapsed seconds.
            EXPECT_EQ(last.rfind(c.closing, 0), 0u) << c.what << ": " << last;
            EXPECT_EQ(last.substr(last.size() - 5), " secs") << c.what << ": " << last;
        }
        // An exact failure must not mention completion at all, and a completion must begin with
        // it.
        EXPECT_EQ(last.find("Update Completed"), c.exact ? std::string::npos : 0u) << c.what << ": " << last;
    }
}

// A listing the service removed after its auction ended is settled by the first refresh that
// meets its page: marked done (the row's "Final Closing"), logged once, and passed by from then on;
// a timed refresh with nothing else to do ends without an error. A removed listing still running,
// or an ended item answered with the sign-in form, is passed over as before and asked for again.
TEST_F(UpdateSelectedTest, ARemovedListingThatEndedIsSettledOnceAndPassedByAfter) {
    struct Case {
        const char* what;
        bool ended;
        bool removed;  // else the sign-in form
        bool settled;
    };
    const Case cases[] = {
        {"removed, ended", true, true, true},
        {"removed, running", false, true, false},
        {"sign-in form, ended", true, false, false},
    };
    struct Run {
        const char* name;
        void (*run)();
        const char* failed;
        int times;
    };
    // The timed refresh runs twice to show that a settled item is not fetched again; the one-row
    // refresh runs once.
    const Run runs[] = {{"timed refresh", [] { UpdateItems(); }, kUpdateFailed, 2},
                        {"one row", [] { Update_Items_By_Number({kB}); }, kSelectedUpdateFailed, 1}};
    for (const Run& r : runs) {
        for (const Case& c : cases) {
            const std::string what = std::string(r.name) + ", " + c.what;
            // Every item ended two hours ago and is marked done, so no item but B is due.
            for (int i = 1; i <= ItemCount; ++i) {  // only kB is due
                item(i).EndTime = End_Time_Text(now().addSecs(-7200), false);
                item(i).ResultDone = "1";
            }
            item(2).ResultDone.clear();
            // B ended ten minutes ago, or ends in ten minutes when the case keeps it running.
            item(2).EndTime = End_Time_Text(now().addSecs(c.ended ? -600 : 600), false);
            // B's page is the removed-listing page or the sign-in form, as the case says.
            serve(changed(kB)).failItemPage(200, -1, c.removed ? removedItemPage(kB) : signInItemPage());
            service.clearRequests();
            data.write("OperationLog.txt", "");
            const std::string note = std::string("Item ") + kB + " Listing No Longer Exists - Auction Ended";
            for (int run = 1; run <= r.times; ++run) {
                status.statuses.clear();
                r.run();
                ASSERT_FALSE(status.statuses.empty()) << what;
                const std::string last = status.statuses.back();
                // Only a settled case avoids the failure status, and it does so on every run.
                EXPECT_EQ(last == r.failed, !c.settled) << what << " run " << run << ": " << last;
                if (c.settled) EXPECT_EQ(last.rfind("Update Completed", 0), 0u) << what << " run " << run << ": " << last;
            }
            // A settled item is asked for once across both timed runs; the others are asked for on
            // every run.
            EXPECT_EQ(pageRequests(kB), c.settled ? 1u : static_cast<size_t>(r.times)) << what;
            EXPECT_EQ(item(2).ResultDone, c.settled ? "1" : "") << what;
            EXPECT_EQ(opLog().find(note) != std::string::npos, c.settled) << what << opLog();
            // Settling writes the listing note instead of the passed-over line.
            if (c.settled) EXPECT_EQ(opLog().find("Not an Item Page"), std::string::npos) << what << opLog();
            Load_Auction_Items();
            EXPECT_EQ(item(2).ResultDone, c.settled ? "1" : "") << what << ": saved";
        }
    }
}

TEST_F(UpdateSelectedTest, TheStopButtonCutsThePageAndEndsTheRun) {
    serve(changed(kA));
    // Set before the run starts, so the first page is cut.
    TLMainState::CancelUpdate = -1;
    Update_Selected_Item();
    EXPECT_EQ(status.statuses.back(), kSelectedUpdateCancelled);
    // A's page was cut, so nothing of it is stored; only one request was made, and the flag is
    // reset.
    EXPECT_EQ(item(1).CurrentPrice, "US 10.00");
    EXPECT_EQ(TLMainState::CancelUpdate, 0);
    EXPECT_EQ(requestedNumbers(), std::vector<std::string>{kA});
}

TEST_F(UpdateSelectedTest, TheBidSetUpRefreshesItsItemsByNumber) {
    for (const char* n : {kA, kB, kC}) serve(changed(n));
    // Items are taken in the order given, and the unknown number is skipped without a request.
    Update_Items_By_Number({kC, "999999999999", kA});
    EXPECT_EQ(requestedNumbers(), (std::vector<std::string>{kC, kA}));
    EXPECT_EQ(item(1).CurrentPrice, "US 12.00");
    EXPECT_EQ(item(2).CurrentPrice, "US 10.00");
    EXPECT_EQ(status.statuses.back().rfind("Update Completed - ", 0), 0u);

    // While a download is busy, the run does nothing but report it.
    TLMainState::DownloadBusy = -1;
    service.clearRequests();
    Update_Items_By_Number({kB});
    EXPECT_EQ(status.statuses.back(), kBusyDownload);
    EXPECT_TRUE(requestedNumbers().empty());
}

// The same end written for the other clock format (after the user switched between 12 and 24
// hours) is no change of the end: no alert, no log line; the text takes the new form.
TEST_F(UpdateItemsTest, AnEndInTheOtherClockFormatIsNoChange) {
    const int a = addRunning(kA);
    const QDateTime end = now().addSecs(3600);
    // The item holds the end in one clock format and the page gives the same instant in the other,
    // so the two texts differ.
    item(a).EndTime = End_Time_Text(end, true);
    TLMainItems::PageValues values;
    values.endTime = End_Time_Text(end, false);
    ASSERT_NE(values.endTime, item(a).EndTime);
    // Zero: the same instant counts as no change, although the new text is still stored.
    EXPECT_EQ(TLMainItems::Store_Page_Values(item(a), values, false), 0);
    EXPECT_EQ(opLog().find("Ending Date Changed"), std::string::npos);
    EXPECT_EQ(item(a).EndTime, values.endTime);

    values.endTime = End_Time_Text(end.addSecs(60), false);  // a real change still counts
    // A minute later is a change, so one is returned and the log line is written.
    EXPECT_EQ(TLMainItems::Store_Page_Values(item(a), values, false), 1);
    EXPECT_NE(opLog().find("Ending Date Changed"), std::string::npos);
}

}  // namespace
