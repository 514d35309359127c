// The result mail as its user meets it, against the fake service and a mail sink: a mail server
// that is down when a result comes, then up again (the mail goes once), and a bid placed early
// with Bid Now beside an auction that ends (its result's mail goes at once, not when the early
// bid's auction ends hours later).
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <string>
#include <vector>

#include "bidding/bid_email.h"
#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_item_pages.h"
#include "fake_signin.h"
#include "fake_smtp.h"

using namespace testsupport;

namespace {

// The settings: the user, and the mail account on 127.0.0.1 at `port` (STARTTLS when offered),
// mailing the results to one address.
void writeSettings(E2EProgram& e, int port) {
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nBidsPendWarning=0\r\n",
                  "\r\n[Users]\r\nbuyer1=secret\r\n\r\n[Remote]\r\nActSMTPServer=127.0.0.1\r\nActSMTPPort=" +
                      std::to_string(port) +
                      "\r\nActName=bidder@example.com\r\nActPass=secret\r\nAuthReq=0\r\n"
                      "Email0=me@example.com\r\nEmailEn0=1\r\n");
}

// The item numbers the sink's mails are about, in order.
std::vector<std::string> mailedItems(const FakeSmtp& sink) {
    std::vector<std::string> items;
    for (const ReceivedMail& mail : sink.mails()) {
        const std::string body = FakeSmtp::bodyOf(mail.data);
        const size_t hash = body.find('#');
        items.push_back(hash == std::string::npos ? body : body.substr(hash + 1, body.find("\r\n", hash) - hash - 1));
    }
    return items;
}

// The buttons along the dialog's foot, left to right: each one's middle. A button's frame is a
// dark line as tall as the button; a letter of its caption is shorter.
std::vector<QPoint> footButtons(const QImage& shot) {
    std::vector<QPoint> middles;
    if (shot.isNull()) return middles;
    const int y = shot.height() - 23;
    const auto frame = [&](int x) {
        for (int dy = -8; dy <= 8; ++dy)
            if (qGray(shot.pixel(x, y + dy)) > 200) return false;
        return true;
    };
    std::vector<int> edges;
    for (int x = 0; x < shot.width(); ++x)
        if (frame(x) && (edges.empty() || x > edges.back() + 2)) edges.push_back(x);
    for (size_t i = 0; i + 1 < edges.size(); i += 2) middles.push_back({(edges[i] + edges[i + 1]) / 2, y});
    return middles;
}

TEST(ResultMail, AServerDownAtTheResultThenUpSendsTheMailOnce) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string number = "140000000031";
    const long secondsLeft = 8;
    e.writeItems({{"140000000031", "Hasselblad 500C/M", secondsLeft, 0, "Bid Placed", "1"}});
    // The mail server's port: nothing listens there while the result comes.
    const int port = FakeService::closedPort();
    writeSettings(e, port);
    const WonPages result(e.fake, number, "Hasselblad 500C/M", "US $130.00");
    e.install();

    {
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        const qulonglong main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
        // The result is read, its mail can't reach the server: the log says when it is tried again.
        ASSERT_TRUE(waitUntil(
            [&] {
                return e.operationLog().find("Bid Results Email Waiting - Item " + number + " - ") != std::string::npos;
            },
            (secondsLeft + 30) * 1000))
            << e.operationLog() << program.output();
        EXPECT_NE(e.operationLog().find("End of Auction Update - Item " + number + " - Bid Won"), std::string::npos);
        EXPECT_NE(e.operationLog().find(" - Next Try At "), std::string::npos) << e.operationLog();
        EXPECT_TRUE(e.data.exists(TLMainBids::kBidResultsMailFile));
        e.input.closeBox(main);
        ASSERT_TRUE(program.process().waitForFinished(20000)) << e.input.visibleWindows();
    }

    // The server is up again, and the program starts again: the mail goes, once.
    FakeSmtpOptions up;
    up.port = port;
    FakeSmtp sink(up);
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    ASSERT_NE(e.waitForMainWindow(), 0u) << e.input.visibleWindows() << program.output();
    ASSERT_TRUE(waitUntil([&] { return !sink.mails().empty(); }, 30000)) << e.operationLog() << program.output();
    EXPECT_TRUE(waitUntil([&] { return !e.data.exists(TLMainBids::kBidResultsMailFile); }, 15000))
        << "the mail stays queued after it went";
    waitUntil([] { return false; }, 4000);  // time for a second one, which must not come
    EXPECT_EQ(mailedItems(sink), std::vector<std::string>{number});
    EXPECT_NE(FakeSmtp::bodyOf(sink.mails()[0].data).find("You Won"), std::string::npos);
    EXPECT_EQ(sink.mails()[0].rcptTo, std::vector<std::string>{"me@example.com"});
}

// Bid Now on an item with three hours to go; another item's placed bid ends a minute later. Its
// result is mailed at once: the early bid's auction, still running, holds nothing back.
TEST(ResultMail, AnEarlyBidNowHoldsBackNoOtherResultsMail) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string early = "140000000041", ending = "140000000042";
    const long earlyLeft = 3 * 3600, endingLeft = 60;
    e.writeItems({{"140000000041", "Rolleiflex 3.5F", earlyLeft},
                  {"140000000042", "Nikon FM2 body", endingLeft, 0, "Bid Placed", "1"}});
    FakeSmtp sink;
    writeSettings(e, sink.port());
    // The early item's page names the same end (the dialog refreshes the item when it opens).
    e.serveItemPage(early, "Rolleiflex 3.5F", earlyLeft, "3h");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(early, MakeBidAnswer::Confirm);
    bids.setAcceptBid(early, AcceptBidAnswer::HighBidder);
    const WonPages result(e.fake, ending, "Nikon FM2 body", "US $130.00");

    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_FALSE(e.waitForSelectedCell(main).isEmpty()) << "no row selected at the start";

    // Bid Setup on the first row, an amount, Bid Now, and Yes to the warning.
    const qulonglong dialog = e.openBidDialog(main, "^Bid Setup for eBay Item # " + QString::fromStdString(early));
    ASSERT_NE(dialog, 0u) << e.input.visibleWindows();
    e.input.type(dialog, "200");  // the maximum bid's box has the focus
    const std::vector<QPoint> foot = footButtons(e.input.grab(dialog));
    ASSERT_GE(foot.size(), 2u) << "the dialog's buttons were not found";
    e.input.click(dialog, foot[1].x(), foot[1].y());  // "Bid Now", after "Set Bid"
    const qulonglong warning = e.input.waitForWindow("^PLACE BID NOW$", kStateDeadlineMs);
    ASSERT_NE(warning, 0u) << e.input.visibleWindows();
    e.input.key(warning, "y");
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(early) >= 1; }, 30000))
        << e.input.visibleWindows() << e.operationLog() << program.output();
    e.input.key(dialog, "Escape");

    // The other auction ends; its result is read and mailed while the early bid's runs on.
    ASSERT_TRUE(waitUntil([&] { return !sink.mails().empty(); }, (endingLeft + 40) * 1000))
        << e.operationLog() << program.output();
    EXPECT_EQ(mailedItems(sink), std::vector<std::string>{ending});
    EXPECT_NE(e.operationLog().find("End of Auction Update - Item " + ending + " - Bid Won"), std::string::npos)
        << e.operationLog();
    EXPECT_EQ(bids.acceptBids(early), 1u);
}

}  // namespace
