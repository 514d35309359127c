// A bid set up as a user sets it up: the bid set-up dialog opened from the toolbar, an amount
// typed, "Set Bid"; the program then places the bid once, at its time, at the fake service.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <algorithm>

#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_item_pages.h"
#include "fake_signin.h"

using namespace testsupport;

namespace {

TEST(BidSetup, TheDialogArmsAnItemThatIsPlacedOnce) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string number = "140000000009";
    const long secondsLeft = 95;
    e.writeItems({{"140000000009", "Voigtlander Bessa R", secondsLeft}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    // The item's page names the same end (the dialog refreshes the item when it opens).
    e.serveItemPage(number, "Voigtlander Bessa R", secondsLeft, "1m");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(number, MakeBidAnswer::Confirm);
    bids.setAcceptBid(number, AcceptBidAnswer::HighBidder);

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    const qulonglong dialog = e.openBidDialog(main, "^Bid Setup for eBay Item # " + QString::fromStdString(number));
    ASSERT_NE(dialog, 0u) << e.input.visibleWindows();
    e.input.type(dialog, "200");  // the maximum bid's box has the focus; the bid time stays 15 s
    // "Set Bid" is the first of the buttons along the dialog's foot.
    const QImage shot = e.input.grab(dialog);
    ASSERT_FALSE(shot.isNull());
    e.input.click(dialog, 40, shot.height() - 23);
    EXPECT_TRUE(e.input.waitForNoWindow("^Bid Setup for eBay Item")) << "Set Bid left the dialog open";

    // The bid goes out at 15 s before the end, once.
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(number) >= 1; }, (secondsLeft + 30) * 1000))
        << e.input.visibleWindows() << program.output();
    // The result update, after the end, reads the item's bid history: by then the bid's road is
    // over, and a second bid would have come before it.
    const long placed = bids.acceptBidRequests(number).front().sequence;
    EXPECT_TRUE(waitUntil([&] {
        for (const RecordedRequest& r : e.fake.requests())
            if (r.sequence > placed && r.target == historyPagePath(number)) return true;
        return false;
    }, 60 * 1000 + kStateDeadlineMs)) << "no result update after the end: " << program.output();
    EXPECT_EQ(bids.acceptBids(number), 1u);
}

}  // namespace
