// A bid that is out is never bid again, whatever the user does: an import of the list as it was
// before the bid, and Set Bid on two rows of which one holds a placed bid. Each is driven as the
// user drives it, against the fake service, and the bid goes out once and its result is read.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <chrono>
#include <optional>
#include <thread>

#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_item_pages.h"
#include "fake_signin.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "service/national_sites.h"

using namespace testsupport;

namespace {

std::optional<TLMainItems::AuctionItem> stored(const E2EProgram& e, const std::string& number) {
    return e.storedItem(number);
}

bool storedStatus(const E2EProgram& e, const std::string& number, const std::string& status) {
    return e.storedStatus(number, status);
}

// A visible window whose title matches, other than `notThis` (0 when none came in time).
qulonglong waitForAnotherWindow(const E2EProgram& e, const QString& titleRegex, qulonglong notThis, int timeoutMs) {
    qulonglong found = 0;
    waitUntil(
        [&] {
            bool ok = false;
            for (const QString& id : e.input.run({"search", "--onlyvisible", "--name", titleRegex}, &ok).split('\n'))
                if (id.trimmed().toULongLong() != 0 && id.trimmed().toULongLong() != notThis)
                    found = id.trimmed().toULongLong();
            return found != 0;
        },
        timeoutMs);
    return found;
}

using Steady = std::chrono::steady_clock;

void waitTill(Steady::time_point at) { Wait_Till(at); }

Steady::time_point bidSecond(const E2EProgram& e, const std::string& number, int lead) { return e.bidSecond(number, lead); }

// The item's page while its auction runs: its price, and no end (the item keeps its own).
std::string runningPage(const std::string& number, const std::string& title, const std::string& price) {
    ItemPageContent c;
    c.itemNumber = number;
    c.title = title;
    c.price = price;
    c.bidCount = "3";
    c.minBid.clear();
    c.endDate.clear();
    return itemPageHtml(c);
}

void clickDialogButton(const E2EProgram& e, qulonglong dialog, int nth) { Click_Bid_Dialog_Button(e.input, dialog, nth); }

// The item's bid went out 25 seconds before its end. The user then imports the list as it was
// before the bid, with the item armed: the question names the item, Yes imports the file, and the
// item keeps its placed bid. No second offer goes out, and the result is read after the end.
TEST(BidLife, AnImportOverAPlacedBidNeverSendsItAgain) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string number = "140000000011";
    const long secondsLeft = 80;
    e.writeItems({{"140000000011", "Leica M3 body", secondsLeft, 25}});
    // The list as it stands before the bid, kept by the user as a file.
    e.data.write("Backup/Before The Bid.dat", e.data.read(TLMainItems::kItemStoreFile));
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(number, MakeBidAnswer::Confirm);
    bids.setAcceptBid(number, AcceptBidAnswer::HighBidder);
    const WonPages result(e.fake, number, "Leica M3 body", "US $130.00");

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(number) >= 1; }, (secondsLeft + 20) * 1000))
        << e.input.visibleWindows() << program.output() << e.operationLog();

    // File -> Import Auction Items (the last command before Exit), and the file by its name.
    e.input.key(main, "alt+f");
    e.input.run({"key", "--delay", "150", "Up", "Up", "Return"});
    const QString title = "^Import Auction Items$";
    const qulonglong chooser = e.input.waitForWindow(title, 15000);
    ASSERT_NE(chooser, 0u) << e.input.visibleWindows();
    e.input.type(chooser, QString::fromStdString(e.data.path("Backup/Before The Bid.dat")));
    e.input.key(chooser, "Return");
    const qulonglong ask = waitForAnotherWindow(e, title, chooser, 15000);
    ASSERT_NE(ask, 0u) << "the import asked nothing about the placed bid: " << e.input.visibleWindows();
    e.input.key(ask, "y");  // Yes: the file is imported, the item keeping its bid
    const qulonglong imported = e.input.waitForWindow("^Tolvane Rerode II$", 15000);
    ASSERT_NE(imported, 0u) << e.input.visibleWindows();
    e.input.key(imported, "Return");
    EXPECT_NE(
        e.operationLog().find("Auction Items Import - 1 Bids Kept As The List Had Them: Leica M3 body (140000000011)"),
        std::string::npos)
        << e.operationLog();
    EXPECT_TRUE(storedStatus(e, number, "Bid Placed"));

    // The auction ends and its result is read; the one offer stays the only one.
    EXPECT_TRUE(waitUntil([&] { return storedStatus(e, number, "Completed"); }, (secondsLeft + 30) * 1000))
        << e.operationLog() << program.output();
    EXPECT_EQ(bids.acceptBids(number), 1u) << e.operationLog();
    EXPECT_EQ(bids.makeBids(number), 1u) << e.operationLog();
    EXPECT_NE(e.operationLog().find("End of Auction Update - Item " + number + " - Bid Won"), std::string::npos)
        << e.operationLog();
}

// Two rows selected: one holds a bid already placed whose auction has just ended, the other none.
// Set Bid with a new maximum arms the second and leaves the placed one as it is, saying why; the
// placed bid's result is read after its end.
TEST(BidLife, SetBidOnTwoRowsLeavesThePlacedOneAsItIs) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string placed = "140000000021", other = "140000000022";
    const long placedLeft = -2;
    // The running item first: the dialog shows the first row's item.
    e.writeItems(
        {{"140000000022", "Canon F-1 body", 3 * 3600}, {"140000000021", "Nikon F2 body", placedLeft, 0, "Bid Placed"}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    const WonPages result(e.fake, placed, "Nikon F2 body", "US $130.00");

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_FALSE(e.waitForSelectedCell(main).isEmpty()) << "no row selected at the start";
    e.input.key(main, "shift+Down");  // the first two rows
    const qulonglong dialog = e.openBidDialog(main, "^Bid Setup - Multiple Items Selected");
    ASSERT_NE(dialog, 0u) << e.input.visibleWindows();
    e.input.type(dialog, "25");  // the maximum bid's box has the focus
    const QImage shot = e.input.grab(dialog);
    ASSERT_FALSE(shot.isNull());
    e.input.click(dialog, 40, shot.height() - 23);  // "Set Bid"

    const qulonglong told = e.input.waitForWindow("^Tolvane Rerode II$", 15000);
    ASSERT_NE(told, 0u) << "Set Bid said nothing of the placed bid: " << e.input.visibleWindows();
    e.input.key(told, "Return");
    EXPECT_TRUE(e.input.waitForNoWindow("^Bid Setup - Multiple Items Selected")) << "Set Bid left the dialog open";

    const auto left = stored(e, placed);
    ASSERT_TRUE(left.has_value());
    EXPECT_TRUE(left->BidStatus == "Bid Placed" || left->BidStatus == "Completed") << left->BidStatus.str();
    EXPECT_EQ(left->MaxBid, "150.00");
    EXPECT_EQ(left->BidTimeSecs, 0);
    const auto armed = stored(e, other);
    ASSERT_TRUE(armed.has_value());
    EXPECT_EQ(armed->MaxBid, "25.00");
    EXPECT_EQ(armed->BidTimeSecs, 15);

    // The placed bid's result is read after its end.
    EXPECT_TRUE(waitUntil([&] { return storedStatus(e, placed, "Completed"); }, 30000))
        << e.operationLog() << program.output();
    EXPECT_NE(e.operationLog().find("End of Auction Update - Item " + placed + " - Bid Won"), std::string::npos)
        << e.operationLog();
}

// A bid placed while its auction runs three more hours: Cancel Bid in its dialog cancels what can
// be cancelled and says, over the dialog, that the bid stands at the service; Enter answers the box,
// the dialog closes, and the item keeps its placed bid, whose result is read after the end.
TEST(BidLife, CancelBidOnAPlacedBidSaysItStandsAndKeepsIt) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string number = "140000000041";
    const long secondsLeft = 3 * 3600;
    e.writeItems({{"140000000041", "Pentax LX body", secondsLeft, 0, "Bid Placed"}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    e.serveItemPage(number, "Pentax LX body", secondsLeft, "3h");

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_FALSE(e.waitForSelectedCell(main).isEmpty()) << "no row selected at the start";
    const qulonglong dialog = e.openBidDialog(main, "^Bid Setup for eBay Item # " + QString::fromStdString(number));
    ASSERT_NE(dialog, 0u) << e.input.visibleWindows();
    clickDialogButton(e, dialog, 2);  // "Cancel Bid"

    const qulonglong told = e.input.waitForWindow("^Cancel Bid$", 15000);
    ASSERT_NE(told, 0u) << "Cancel Bid said nothing of the bid at the service: " << e.input.visibleWindows();
    e.input.key(told, "Return");
    EXPECT_TRUE(e.input.waitForNoWindow("^Cancel Bid$")) << "Enter left the box open";
    EXPECT_TRUE(e.input.waitForNoWindow("^Bid Setup for eBay Item")) << "Cancel Bid left the dialog open";

    const auto kept = stored(e, number);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->BidStatus, "Bid Placed");
    EXPECT_EQ(kept->MaxBid, "150.00");
    EXPECT_NE(e.operationLog().find("Bid Stands At The Service - Item " + number + " - Amt. 150.00"), std::string::npos)
        << e.operationLog();
}

// Bid Now with 100 seconds left places 12.00. A rival bids 15.00. The user sets a bid of 20.00 on
// the same row: it is armed again, the placed bid standing beside it, and the new bid goes out in
// its second. Two offers, the second at 20.00, and the result is read after the end.
TEST(BidLife, ABidPlacedEarlyIsRaisedBySetBidAndItsResultIsRead) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string number = "140000000031", title = "Rolleiflex 2.8F";
    const long secondsLeft = 100;
    e.writeItems({{"140000000031", "Rolleiflex 2.8F", secondsLeft}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(number, MakeBidAnswer::Confirm);
    bids.setAcceptBid(number, AcceptBidAnswer::HighBidder);
    WonPages result(e.fake, number, title, "US $20.00");
    result.page.setItemPage(runningPage(number, title, "US $10.00"));

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_FALSE(e.waitForSelectedCell(main).isEmpty()) << "no row selected at the start";

    // Bid Now, 12.00.
    qulonglong dialog = e.openBidDialog(main, "^Bid Setup for eBay Item # " + QString::fromStdString(number));
    ASSERT_NE(dialog, 0u) << e.input.visibleWindows();
    e.input.type(dialog, "12");  // the maximum bid's box has the focus
    clickDialogButton(e, dialog, 1);
    const qulonglong ask = e.input.waitForWindow("^PLACE BID NOW$", 15000);
    ASSERT_NE(ask, 0u) << e.input.visibleWindows();
    e.input.key(ask, "y");
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(number) >= 1; }, 30000)) << e.operationLog() << program.output();
    ASSERT_TRUE(waitUntil([&] { return storedStatus(e, number, "Bid Placed"); }, 15000)) << e.operationLog();

    // A rival bids higher. The user sets 20.00 on the row.
    result.page.setItemPage(runningPage(number, title, "US $15.00"));
    e.input.key(dialog, "Escape");
    ASSERT_TRUE(e.input.waitForNoWindow("^Bid Setup for eBay Item")) << "Esc left the dialog open";
    dialog = e.openBidDialog(main, "^Bid Setup for eBay Item # " + QString::fromStdString(number));
    ASSERT_NE(dialog, 0u) << e.input.visibleWindows();
    e.input.key(dialog, "ctrl+a");
    e.input.type(dialog, "20");
    clickDialogButton(e, dialog, 0);
    ASSERT_TRUE(e.input.waitForNoWindow("^Bid Setup for eBay Item"))
        << "Set Bid said something: " << e.input.visibleWindows();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto it = stored(e, number);
            return it && it->MaxBid == "20.00" && it->BidTimeSecs == 15;
        },
        15000))
        << e.operationLog();
    EXPECT_EQ(stored(e, number)->StandingBid, "12.00\tbuyer1\t1\t\t0\t\t\t0\t0\t");

    // The new bid goes out in its second, at 20.00; the result is read after the end.
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(number) >= 2; }, (secondsLeft + 10) * 1000))
        << e.operationLog() << program.output();
    EXPECT_NE(bids.acceptBidRequests(number)[1].target.find("maxbid=20"), std::string::npos)
        << bids.acceptBidRequests(number)[1].target;
    ItemPageContent won;
    won.itemNumber = number;
    won.title = title;
    won.priceLabel = "Winning bid:";
    won.price = "US $20.00";
    won.bidCount = "4";
    won.minBid.clear();
    won.endDate.clear();
    result.page.setItemPage(itemPageHtml(won));
    EXPECT_TRUE(waitUntil([&] { return storedStatus(e, number, "Completed"); }, 40000)) << e.operationLog();
    EXPECT_NE(e.operationLog().find("End of Auction Update - Item " + number + " - Bid Won"), std::string::npos) << e.operationLog();
    EXPECT_EQ(bids.acceptBids(number), 2u) << e.operationLog();
    EXPECT_EQ(bids.makeBids(number), 2u) << e.operationLog();
}

// Two bids validated and marked for their seconds. The user imports the list as it was before
// them (both armed, the same bids): 1.2 s before the first one's second the import goes through,
// the second's offer being with the sender 0.5 s before its second, the import is refused. Each
// bid's offer goes out once, in its second.
TEST(BidLife, AnImportJustBeforeAValidatedBidsSecondLeavesItToGoOutOnceInItsSecond) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string first = "140000000041", second = "140000000042";
    e.writeItems({{"140000000041", "Contax G2 body", 90, 30}, {"140000000042", "Hasselblad 500C/M", 95, 10}});
    const std::string file = e.data.path("Backup/Before The Bids.dat");
    e.data.write("Backup/Before The Bids.dat", e.data.read(TLMainItems::kItemStoreFile));
    e.writeConfig("Sound=0\r\nClockSet=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    for (const std::string& n : {first, second}) {
        bids.setMakeBid(n, MakeBidAnswer::Confirm);
        bids.setAcceptBid(n, AcceptBidAnswer::HighBidder);
    }
    const WonPages firstResult(e.fake, first, "Contax G2 body", "US $130.00");
    const Steady::time_point firstSecond = bidSecond(e, first, 30), secondSecond = bidSecond(e, second, 10);

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

    // File -> Import Auction Items, the file's name typed; Return `beforeMs` before the bid second.
    const auto importAt = [&](Steady::time_point bidSecondAt, int beforeMs) {
        ASSERT_LT(Steady::now(), bidSecondAt - std::chrono::seconds(12)) << "the machine is too slow for this run";
        waitTill(bidSecondAt - std::chrono::seconds(12));
        e.input.key(main, "alt+f");
        e.input.run({"key", "--delay", "150", "Up", "Up", "Return"});
        const qulonglong chooser = e.input.waitForWindow("^Import Auction Items$", 8000);
        ASSERT_NE(chooser, 0u) << e.input.visibleWindows();
        e.input.type(chooser, QString::fromStdString(file));
        e.input.run({"windowfocus", "--sync", QString::number(chooser)});
        waitTill(bidSecondAt - std::chrono::milliseconds(beforeMs));
        e.input.run({"key", "Return"});
    };
    const auto offsetMs = [&](const std::string& n, Steady::time_point at) {
        return std::chrono::duration<double, std::milli>(bids.acceptBidRequests(n).front().arrival - at).count();
    };

    ASSERT_TRUE(waitUntil([&] { return bids.makeBids(first) >= 1; }, 60000)) << e.operationLog() << program.output();
    importAt(firstSecond, 1200);
    const qulonglong imported = e.input.waitForWindow("^Tolvane Rerode II$", 15000);
    ASSERT_NE(imported, 0u) << "the import went no further: " << e.input.visibleWindows() << e.operationLog();
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(first) >= 1; }, 10000)) << e.operationLog();
    e.input.key(imported, "Return");
    EXPECT_GE(offsetMs(first, firstSecond), 0) << "never before its second";
    EXPECT_LT(offsetMs(first, firstSecond), 1000) << "inside its second";

    ASSERT_TRUE(waitUntil([&] { return bids.makeBids(second) >= 1; }, 30000)) << e.operationLog();
    importAt(secondSecond, 500);
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(second) >= 1; }, 10000)) << e.operationLog();
    EXPECT_GE(offsetMs(second, secondSecond), 0) << "never before its second";
    EXPECT_LT(offsetMs(second, secondSecond), 1000) << "inside its second";
    EXPECT_TRUE(e.input.waitForNoWindow("^Import Auction Items$", 10000)) << e.input.visibleWindows();

    waitUntil([] { return false; }, 3000);  // time for a second offer, which must not come
    EXPECT_EQ(bids.acceptBids(first), 1u) << e.operationLog();
    EXPECT_EQ(bids.acceptBids(second), 1u) << e.operationLog();
    const std::string log = e.operationLog();
    EXPECT_EQ(log.find("Bid In Flight At Program End"), std::string::npos) << log;
    size_t imports = 0;
    for (size_t at = log.find("Auction Items Imported - "); at != std::string::npos;
         at = log.find("Auction Items Imported - ", at + 1))
        ++imports;
    EXPECT_EQ(imports, 1u) << "the second import was refused: " << log;
    EXPECT_TRUE(waitUntil([&] { return storedStatus(e, first, "Completed"); }, 30000)) << e.operationLog();
}

}  // namespace
