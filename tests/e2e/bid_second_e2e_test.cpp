// A bid's second while the user keeps the window busy: a list of 32,000 items, one bid armed on it,
// and just before the bid's second the user sorts the whole list and presses F1, whose help page
// loads the browser library the first time. The program still sends the AcceptBid within a few
// milliseconds of the start of its second (its own account in the log), the fake service receives
// it inside that second, and only once.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e_program.h"
#include "foundation/locale_dates.h"
#include "fake_bid_pages.h"
#include "fake_signin.h"
#include "foundation/startup.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/remaining_time.h"

using namespace testsupport;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kListItems = 32000;
// Within this of the start of its second the program sends the AcceptBid, by its own account in
// the log, on a loaded two-core machine too (quiet, 0 to 2 ms into it). The fake service receives
// it inside its second: quiet, 3 to 12 ms into it, against 230 ms to a second and more while the
// window's work held the request; under load the connection itself takes longer.
constexpr long kSentWithinMs = 100;

// Waits, on the real clock, until `at`.
void waitTill(Steady::time_point at) {
    while (Steady::now() < at) std::this_thread::sleep_for(std::min<Steady::duration>(at - Steady::now(), std::chrono::milliseconds(2)));
}

// A point in the header of the column right of the selected cell: above the selected row (its
// blue measured at the cell's right end, where no text stands) by half a row.
QPoint Header_Right_Of(const QImage& shot, const QRect& cell) {
    const int x = cell.right() - 2;
    const auto selected = [&](int y) {
        const QColor c(shot.pixel(x, y));
        return c.blue() > c.red() + 60;
    };
    int top = cell.top(), bottom = cell.top();
    while (top > 0 && selected(top - 1)) --top;
    while (bottom + 1 < shot.height() && selected(bottom + 1)) ++bottom;
    return {cell.right() + 12, top - (bottom - top + 1) / 2 - 1};
}

TEST(BidSecond, TheOfferLeavesInItsSecondWhileTheUserSortsAndOpensTheHelp) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const auto wm = Start_Window_Manager(e.x);
    ASSERT_TRUE(wm->ready()) << wm->error();

    // The list: one item armed to bid 10 seconds before its end, 75 seconds away, and 31,999 others
    // ending in days, with high bids of every size.
    const std::string number = "150000000001";
    constexpr int kBidTime = 10;
    {
        modTLMain::DataFolder = e.data.dataFolder();
        modTLMain::DisplayDateFormat = "mmm-dd-yy";
        TLMainItems::ResetItemStoreForTests();
        const QDateTime now = QDateTime::currentDateTime();
        for (int k = 0; k < kListItems; ++k) {
            TLMainItems::AuctionItem a;
            a.ItemNumber = std::to_string(150000000001LL + k);
            a.Title = "Rangefinder camera lot " + std::to_string(k);
            a.EndTime = TLMainItems::End_Time_Text(now.addSecs(k == 0 ? 75 : 3 * 86400 + k), false);
            a.CurrentPrice = "US $" + std::to_string(100 + (k * 7919) % 900) + ".00";
            a.BidCount = "3";
            a.Seller = "camerashop (2210) 99.8%";
            a.Category = "General";
            a.UserID = "buyer1";
            a.AfterBidOptions = "0";
            if (k == 0) {
                a.BidTimeSecs = kBidTime;
                a.MaxBid = "150.00";
                a.Quantity = "1";
            }
            TLMainItems::Append_Item(a);
        }
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    }
    e.writeConfig("Sound=0\r\nClockSet=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(number, MakeBidAnswer::Confirm);
    bids.setAcceptBid(number, AcceptBidAnswer::HighBidder);

    // The start of the bid's second, on the steady clock: its end as the list holds it, less its
    // bid time.
    const auto end = TLMainItems::Read_End_Time(TLMainItems::Items[1].EndTime);
    ASSERT_TRUE(end.has_value());
    TLMainItems::ResetItemStoreForTests();
    const qint64 secondWallMs = end->toMSecsSinceEpoch() - kBidTime * 1000LL;
    const Steady::time_point second =
        Steady::now() + std::chrono::milliseconds(secondWallMs - QDateTime::currentMSecsSinceEpoch());

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow(0, 60000);
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    const QRect cell = e.waitForSelectedCell(main, 30000);
    ASSERT_FALSE(cell.isEmpty()) << "no row selected";
    const QPoint header = Header_Right_Of(e.input.grab(main), cell);
    // The validation, 30 seconds before the second.
    ASSERT_TRUE(waitUntil([&] { return bids.makeBids(number) >= 1; }, 60000))
        << program.output() << e.data.read("OperationLog.txt");
    ASSERT_LT(Steady::now(), second - std::chrono::seconds(2)) << "the machine is too slow for this run's timeline";

    // Ready for the user's two commands: the pointer over the header of the column right of the
    // description ("High Bid", a click sorts the list by it), the window holding the keyboard.
    const QString w = QString::number(main);
    e.input.run({"windowraise", w});
    e.input.run({"windowfocus", "--sync", w});
    e.input.run({"mousemove", "--window", w, "--sync", QString::number(header.x()), QString::number(header.y())});
    // The sort first (from the moment the bid's offer is handed to the sender, 750 ms before its
    // second, the bid is out and a sort is refused: the click only says so), the help right behind
    // it: the window is busy from before the second until well after it.
    waitTill(second - std::chrono::milliseconds(200));
    e.input.run({"click", "1"});  // the sort of 32,000 items and its save
    waitTill(second - std::chrono::milliseconds(150));
    e.input.run({"key", "F1"});   // the help page, loading the browser library

    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(number) >= 1; }, 30000)) << program.output();
    const auto accepts = bids.acceptBidRequests(number);
    const double offsetMs = std::chrono::duration<double, std::milli>(accepts.front().arrival - second).count();
    RecordProperty("accept_bid_offset_ms", std::to_string(offsetMs));
    std::printf("AcceptBid arrived %.1f ms into its second\n", offsetMs);
    EXPECT_GE(offsetMs, 0) << "never before its second";
    EXPECT_LT(offsetMs, 1000) << "inside its second";

    // Both commands were the user's: the help window came, and the list is whole (sorted when the
    // click came before the offer was handed to the sender; from then on a sort is refused, in a box
    // naming the bid, which took the help's key: the user answers it and asks for the help again).
    if (const qulonglong refused = e.input.waitForWindow("^Tolvane Rerode II$", 5000)) {
        e.input.key(refused, "Return");
        ASSERT_TRUE(e.input.waitForNoWindow("^Tolvane Rerode II$", 10000)) << e.input.visibleWindows();
        e.input.run({"windowfocus", "--sync", w});
        e.input.key(main, "F1");
    }
    EXPECT_NE(e.input.waitForWindow("^Tolvane Rerode II Help$", 60000), 0u) << e.input.visibleWindows() << program.output();
    EXPECT_TRUE(waitUntil([&] {
        const std::string log = e.data.read("OperationLog.txt");
        return log.find("Bid Placed for Item " + number) != std::string::npos;
    }, 30000)) << e.data.read("OperationLog.txt");
    // The program's own account of when the offer left: whatever the window was doing.
    const std::string log = e.data.read("OperationLog.txt");
    const std::string sent = "Bid Sent for Item " + number + " - ";
    const size_t at = log.find(sent);
    ASSERT_NE(at, std::string::npos) << log;
    const long sentMs = std::stol(log.substr(at + sent.size()));
    std::printf("the program sent it %ld ms into its second\n", sentMs);
    EXPECT_LT(sentMs, kSentWithinMs) << log;
    waitUntil([] { return false; }, 3000);  // time for a second one, which must not come
    EXPECT_EQ(bids.acceptBids(number), 1u);
    const std::vector<std::string> stored = e.storedItemNumbers();
    ASSERT_EQ(stored.size(), static_cast<size_t>(kListItems));
    RecordProperty("list_sorted", TLMainItems::Items[1].CurrentPrice == "US $999.00" ? "yes" : "no");
    TLMainItems::ResetItemStoreForTests();
}

}  // namespace
