// The program killed at each step of a bid and started again, at once or after the auctions have
// ended: each offer reaches the service once, and each row and the log tell what happened. A bid
// validated whose offer was never handed over goes out in its second after a start in time, or is
// told as missed after its end; one whose offer left is never sent again and its result is read. A
// Bid Now killed after its offer left is the item's bid at the next start, over the list on the disk.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_item_pages.h"
#include "fake_signin.h"
#include "items/bid_outcome.h"

using namespace testsupport;

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

void writeSettings(E2EProgram& e) {
    e.writeConfig("Sound=0\r\nClockSet=0\r\nLastUser=buyer1\r\nBidsPendWarning=0\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

enum class Restart { AtOnce, AfterTheEnds };

// Three bids, 10 s before their ends, the program killed at one moment K: one validated with its
// second 27 s after K, one validated with its second 2.6 s after K (neither handed over yet), one
// whose offer left 0.4 s before K, its answer held by the service. Then started again.
void killedAtEachStepOfABid(Restart restart) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string far = "140000000051", near = "140000000052", gone = "140000000053";
    const int lead = 10;
    e.writeItems({{"140000000051", "Contax G2 body", 78, lead},
                  {"140000000052", "Nikon FM2 body", 54, lead},
                  {"140000000053", "Leica M6 body", 51, lead}});
    writeSettings(e);
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    for (const std::string& n : {far, near, gone}) {
        bids.setMakeBid(n, MakeBidAnswer::Confirm);
        bids.setAcceptBid(n, n == gone ? AcceptBidAnswer::Stall : AcceptBidAnswer::HighBidder);
    }
    const WonPages farResult(e.fake, far, "Contax G2 body", "US $130.00");
    const WonPages nearResult(e.fake, near, "Nikon FM2 body", "US $130.00");
    const WonPages goneResult(e.fake, gone, "Leica M6 body", "US $130.00");
    const Steady::time_point farSecond = e.bidSecond(far, lead), nearSecond = e.bidSecond(near, lead);
    const Steady::time_point kill = nearSecond - milliseconds(2600);
    const Steady::time_point lastEnd = farSecond + std::chrono::seconds(lead);

    {
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        ASSERT_NE(e.waitForMainWindow(), 0u) << e.input.visibleWindows() << program.output();
        ASSERT_LT(Steady::now(), kill - std::chrono::seconds(5)) << "the machine is too slow for this run";
        Wait_Till(kill);
        program.process().kill();
        ASSERT_TRUE(program.process().waitForFinished(5000));
    }
    const std::string firstLog = e.operationLog();
    ASSERT_EQ(bids.acceptBids(gone), 1u) << "its offer left before the kill: " << firstLog;
    ASSERT_EQ(bids.acceptBids(near), 0u) << firstLog;
    ASSERT_GE(bids.makeBids(near), 1u) << "validated before the kill: " << firstLog;
    ASSERT_GE(bids.makeBids(far), 1u) << "validated before the kill: " << firstLog;
    if (restart == Restart::AfterTheEnds) Wait_Till(lastEnd + std::chrono::seconds(3));

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    ASSERT_NE(e.waitForMainWindow(), 0u) << e.input.visibleWindows() << program.output();
    const char* missedEnd = restart == Restart::AtOnce ? TLMainItems::kCompleted : TLMainItems::kItemClosed;
    ASSERT_TRUE(waitUntil(
        [&] {
            return e.storedStatus(gone, TLMainItems::kCompleted) && e.storedStatus(near, missedEnd) &&
                   e.storedStatus(far, missedEnd);
        },
        120000))
        << e.operationLog() << program.output();
    waitUntil([] { return false; }, 2000);  // time for an offer too many, which must not come

    const std::string log = e.operationLog();
    EXPECT_EQ(bids.acceptBids(gone), 1u) << "never sent again: " << log;
    const size_t inFlight = log.find("Bid In Flight At Program End - Item " + gone + " - ");
    ASSERT_NE(inFlight, std::string::npos) << log;
    const std::string line = log.substr(inFlight, log.find("\r\n", inFlight) - inFlight);
    EXPECT_NE(line.find("> Placing Bid"), std::string::npos) << line;
    EXPECT_NE(log.find("End of Auction Update - Item " + gone + " - Bid Won"), std::string::npos) << log;
    for (const std::string& n : {near, far}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(count(log, "Bid In Flight At Program End - Item " + n), 0u) << "never handed over: " << log;
        EXPECT_EQ(count(log, n + " - " + TLMainItems::kBidNotConfirmed), 0u) << log;
        if (restart == Restart::AtOnce) {
            EXPECT_EQ(bids.acceptBids(n), 1u) << log;
            EXPECT_NE(log.find("End of Auction Update - Item " + n + " - Bid Won"), std::string::npos) << log;
        } else {
            EXPECT_EQ(bids.acceptBids(n), 0u) << log;
            EXPECT_EQ(count(log, "Item Closed - No Bid Placed - " + n + " - Bid Status = "), 1u) << log;
        }
    }
    if (restart == Restart::AtOnce) {
        const auto sent = bids.acceptBidRequests(far).front().arrival;
        EXPECT_GE(sent - farSecond, milliseconds(0)) << "never before its second";
        EXPECT_LT(sent - farSecond, milliseconds(1000)) << "in its second";
        EXPECT_LT(bids.acceptBidRequests(near).front().arrival, nearSecond + std::chrono::seconds(lead))
            << "before its auction's end";
    }
}

TEST(Restart, KilledAtEachStepOfABidAndStartedAtOnce) { killedAtEachStepOfABid(Restart::AtOnce); }

TEST(Restart, KilledAtEachStepOfABidAndStartedAfterTheEnds) { killedAtEachStepOfABid(Restart::AfterTheEnds); }

// Bid Now on one item (with no bid: 140.00; armed at 150.00: 160.00); the service holds the answer,
// and the program is killed a second after "Placing Manual Bid". The next start takes the Bid Now's
// bid as the item's bid, placed: an armed 150.00 never goes out, and the result is read after the end.
void bidNowKilledAfterItsOfferLeft(bool armedBefore) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string number = armedBefore ? "140000000062" : "140000000061";
    const std::string title = armedBefore ? "Mamiya C330" : "Rolleiflex 3.5F";
    const std::string amount = armedBefore ? "160.00" : "140.00";
    const long secondsLeft = 100;
    e.writeItems({{number.c_str(), title.c_str(), secondsLeft, armedBefore ? 10 : 0}});
    writeSettings(e);
    e.serveItemPage(number, title, secondsLeft, "1m");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(number, MakeBidAnswer::Confirm);
    bids.setAcceptBid(number, AcceptBidAnswer::Stall);
    const Steady::time_point started = Steady::now();

    {
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        const qulonglong main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
        ASSERT_FALSE(e.waitForSelectedCell(main).isEmpty()) << "no row selected at the start";
        const qulonglong dialog = e.openBidDialog(main, "^Bid Setup for eBay Item # " + QString::fromStdString(number));
        ASSERT_NE(dialog, 0u) << e.input.visibleWindows();
        e.input.key(dialog, "ctrl+a");  // the maximum bid's box has the focus
        e.input.type(dialog, QString::fromStdString(amount));
        Click_Bid_Dialog_Button(e.input, dialog, 1);  // "Bid Now"
        const qulonglong warning = e.input.waitForWindow("^PLACE BID NOW$", kStateDeadlineMs);
        ASSERT_NE(warning, 0u) << e.input.visibleWindows();
        e.input.key(warning, "y");
        ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(number) >= 1; }, 30000))
            << e.input.visibleWindows() << e.operationLog() << program.output();
        ASSERT_NE(e.operationLog().find("Placing Manual Bid for Item - " + number), std::string::npos);
        waitUntil([] { return false; }, 1000);
        ASSERT_LT(Steady::now() - started, std::chrono::seconds(secondsLeft - 70))
            << "the armed bid's own last minute came first: the machine is too slow for this run";
        program.process().kill();
        ASSERT_TRUE(program.process().waitForFinished(5000));
    }
    const WonPages result(e.fake, number, title, "US $130.00");

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    ASSERT_NE(e.waitForMainWindow(), 0u) << e.input.visibleWindows() << program.output();
    ASSERT_TRUE(waitUntil([&] { return e.storedStatus(number, TLMainItems::kCompleted); }, (secondsLeft + 60) * 1000))
        << e.operationLog() << program.output();
    const std::string log = e.operationLog();
    ASSERT_EQ(bids.acceptBids(number), 1u) << "sent once, the armed amount never: " << log;
    EXPECT_EQ(queryValue(bids.acceptBidRequests(number).front().body, "maxbid"), amount);
    EXPECT_EQ(bids.makeBids(number), 1u) << "never validated again: " << log;
    EXPECT_NE(log.find("Bid In Flight At Program End - Item " + number + " - Bid Of " + amount + " Taken From Its Mark"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("End of Auction Update - Item " + number + " - Bid Won"), std::string::npos) << log;
    const auto item = e.storedItem(number);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->MaxBid, amount);
}

TEST(Restart, ABidNowKilledAfterItsOfferLeftIsTheItemsBidAtTheNextStart) { bidNowKilledAfterItsOfferLeft(false); }

TEST(Restart, ABidNowOverAnArmedBidKilledAfterItsOfferLeftIsTheItemsBidAtTheNextStart) {
    bidNowKilledAfterItsOfferLeft(true);
}

}  // namespace
