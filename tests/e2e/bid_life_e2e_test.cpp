// A bid that is out is never bid again, whatever the user does: an import of the list as it was
// before the bid, and Set Bid on two rows of which one holds a placed bid. Each is driven as the
// user drives it, against the fake service, and the bid goes out once and its result is read.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <optional>

#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_item_pages.h"
#include "fake_signin.h"
#include "items/item_store.h"
#include "service/national_sites.h"

using namespace testsupport;

namespace {

std::optional<TLMainItems::AuctionItem> stored(const E2EProgram& e, const std::string& number) {
    for (const auto& it : e.storedItems())
        if (it.ItemNumber == number) return it;
    return std::nullopt;
}

bool storedStatus(const E2EProgram& e, const std::string& number, const std::string& status) {
    const auto it = stored(e, number);
    return it && it->BidStatus == status;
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

// Two rows selected: one holds a bid already placed (its auction runs a little longer), the other
// none. Set Bid with a new maximum arms the second and leaves the placed one as it is, saying why;
// the placed bid's result is read after its end.
TEST(BidLife, SetBidOnTwoRowsLeavesThePlacedOneAsItIs) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string placed = "140000000021", other = "140000000022";
    const long placedLeft = 45;
    e.writeItems(
        {{"140000000021", "Nikon F2 body", placedLeft, 0, "Bid Placed"}, {"140000000022", "Canon F-1 body", 3 * 3600}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    const WonPages result(e.fake, placed, "Nikon F2 body", "US $130.00");

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_FALSE(e.waitForSelectedCell(main).isEmpty()) << "no row selected at the start";
    e.input.key(main, "shift+Down");  // the first two rows
    QPoint button{-1, -1};
    waitUntil(
        [&] {
            button = Find_Bid_Button(e.input.grab(main));
            return button.x() >= 0;
        },
        10000);
    ASSERT_GE(button.x(), 0);
    e.input.click(main, button.x(), button.y());
    const qulonglong dialog = e.input.waitForWindow("^Bid Setup - Multiple Items Selected", 15000);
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
    EXPECT_EQ(left->BidStatus, "Bid Placed");
    EXPECT_EQ(left->MaxBid, "150.00");
    EXPECT_EQ(left->BidTimeSecs, 0);
    const auto armed = stored(e, other);
    ASSERT_TRUE(armed.has_value());
    EXPECT_EQ(armed->MaxBid, "25.00");
    EXPECT_EQ(armed->BidTimeSecs, 15);

    // The placed bid's result is read after its end.
    EXPECT_TRUE(waitUntil([&] { return storedStatus(e, placed, "Completed"); }, (placedLeft + 30) * 1000))
        << e.operationLog() << program.output();
    EXPECT_NE(e.operationLog().find("End of Auction Update - Item " + placed + " - Bid Won"), std::string::npos)
        << e.operationLog();
}

}  // namespace
