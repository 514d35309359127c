// Validation and placing against the fake service: the requests the service receives, the
// confirm request kept, the bid's second, the answers read, and what a failing or silent service
// leaves behind.
#include "bid_fixture.h"
#include "fake_proxy.h"

#include <functional>

#include "bidding/bid_email.h"
#include "bidding/bid_validation.h"
#include "items/bid_outcome.h"
#include "items/bid_work_items.h"
#include "items/bids_in_flight.h"
#include "foundation/busy_holds.h"
#include "foundation/message_dialog.h"
#include "foundation/small_routines.h"
#include "items/item_grid.h"
#include "items/item_grid_link.h"
#include "items/item_grid_model.h"
#include "items/remaining_time.h"

namespace testsupport {
namespace {

class ValidationTest : public BidTest {
protected:
    // Ticks until item `i` leaves `status` (at most `maxTicks`).
    void tickWhile(int i, const std::string& status, int maxTicks = 400, int settleMs = 3000) {
        for (int k = 0; k < maxTicks && item(i).BidStatus == status; ++k) tick(1, settleMs);
    }
    // Ticks until item `i` has `status` (at most `maxTicks`).
    void tickUntil(int i, const std::string& status, int maxTicks = 400, int settleMs = 3000) {
        for (int k = 0; k < maxTicks && item(i).BidStatus != status; ++k) tick(1, settleMs);
    }
    // Item `i` validated and armed `B` seconds before an end `secondsToEnd` away.
    int validated(const std::string& number, long B, long secondsToEnd) {
        const int i = arm(number, B, secondsToEnd);
        item(i).BidStatus = "Bid Validated";
        item(i).ConfirmRequest = std::string(modTLMain::kBidHost) +
                                 "/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid&item=" + number + "&maxbid=12%2E50&key=k1";
        return i;
    }
    std::string resultPage(const std::string& number) const { return data.read("Saved Items/" + number + "BR.html"); }
};

TEST_F(ValidationTest, AValidatedBidIsPlacedOnceInItsSecond) {
    serve();
    modTLMain::Make_Folder(data.path("Debug"));
    const std::string number = "110012345678";
    const int i = arm(number, 10, 45, "1,250.00");
    grid.rowItems = {i};
    tickUntil(i, "Bid Validated");

    // The sign-in first (naming the item), then the offer: over HTTPS, the query in the address
    // and, from its "?", in the body.
    EXPECT_TRUE(logged("eBay Sign In Initiated for bob - Item " + number + " - Sign In Succeeded")) << opLog();
    const auto offers = bidPages->makeBidRequests(number);
    ASSERT_EQ(offers.size(), 1u);
    const std::string query = "?MfcISAPICommand=MakeBid&co_partnerid=&item=" + number +
                              "&fb=1&user=bob&offerToken=&maxbid=1%2C250.00&quant=1";
    EXPECT_TRUE(offers[0].https);
    EXPECT_EQ(offers[0].method, "POST");
    EXPECT_EQ(offers[0].host, modTLMain::kBidHost);
    EXPECT_EQ(offers[0].target, "/ws/eBayISAPI.dll" + query);
    EXPECT_EQ(offers[0].body, query);
    EXPECT_EQ(offers[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_NE(offers[0].header("Cookie").find(FakeSignIn::kPersistentCookie), std::string::npos);

    const std::string confirm = std::string(modTLMain::kBidHost) +
                                "/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid&item=" + number +
                                "&maxbid=1%2C250%2E00&key=" + BidPages::keySent();
    EXPECT_EQ(item(i).ConfirmRequest, confirm);
    EXPECT_TRUE(logged("Validating Bid for User bob - Item " + number + " - Amt. 1,250.00")) << opLog();
    EXPECT_TRUE(logged("Bid Validated for Item " + number + " - Bid Amount 1,250.00")) << opLog();
    EXPECT_EQ(window.status, "Bid Validated for Item " + number);
    EXPECT_EQ(grid.cell(1, 1), TLMainItems::ColorVal);
    EXPECT_EQ(grid.cell(1, 9), TLMainItems::ColorVal);
    EXPECT_TRUE(data.exists("Debug/LastHTMLValidatePage.htm"));

    long placedAt = 99999;
    for (int k = 0; k < 4 * 40 && placedAt == 99999; ++k) {
        tick();
        if (bidPages->acceptBids(number) > 0) placedAt = remaining(i);
    }
    tick(8);
    EXPECT_EQ(placedAt, 10);
    const auto bids = bidPages->acceptBidRequests(number);
    ASSERT_EQ(bids.size(), 1u);
    EXPECT_TRUE(bids[0].https);
    EXPECT_EQ(bids[0].target, confirm.substr(confirm.find('/')));
    EXPECT_EQ(bids[0].body, confirm);
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_EQ(item(i).BidTimeSecs, 0);
    EXPECT_EQ(resultPage(number), BidPages::acceptPage(AcceptBidAnswer::HighBidder, "") + "\r\n");
    EXPECT_TRUE(logged("Placing Bid for User bob - Item " + number)) << opLog();
    EXPECT_TRUE(logged("You are the current high bidder - See Bid Results")) << opLog();
    TLMainItems::Load_Auction_Items();
    EXPECT_EQ(byNumber(number).BidStatus, "Bid Placed");
}

// A refusal fails the validation at once; no answer, a server error or a page with neither the form
// nor a refusal gets the second attempt, and the failure's line names the item.
TEST_F(ValidationTest, RefusedOffersFailWithTheirReason) {
    struct Case {
        MakeBidAnswer answer;
        const char* line;
        size_t offers;
        const char* noAnswer;  // what the line after each failed attempt adds
    };
    const Case cases[] = {
        {MakeBidAnswer::MinimumBid, "Bid Validation Failed for Item 110000000001 - Your Bid 12.50 - Minimum Bid 14.00", 1, ""},
        {MakeBidAnswer::Ended, "Auction Already Ended", 1, ""},
        {MakeBidAnswer::Removed, "Bid Validation Failed for Item 110000000001 - Listing No Longer Exists", 1, ""},
        {MakeBidAnswer::NoForm, "Bid Validation Failed for Item 110000000001 - Check Bid Results", 2, ""},
        {MakeBidAnswer::Nothing, "Bid Validation Failed for Item 110000000001 - Check Bid Results", 2, ""},
        {MakeBidAnswer::ServerError, "Bid Validation Failed for Item 110000000001 - Check Bid Results", 2,
         " - Http Status 500"},
    };
    serve();
    bidPages->setMinimumBid("US $14.00");
    modTLC::Set_Config_Value("Options", "Sound", "1");
    modTLC::Set_Config_Value("Options", "ShowBidResults", "1");
    for (const Case& c : cases) {
        TLMainBids::ResetBidEngineForTests();
        TLMainItems::ResetItemStoreForTests();
        window.played.clear();
        links.view.shown.clear();
        data.write("OperationLog.txt", "");
        const std::string number = "110000000001";
        bidPages->setMakeBid(number, c.answer);
        const int i = arm(number, 10, 40, "12.50");
        tickWhile(i, "");
        tickWhile(i, "BidPending");
        tickWhile(i, "Validating Bid", 60);
        const std::string what = c.line;
        EXPECT_EQ(item(i).BidStatus, "Validation Failed") << what;
        EXPECT_EQ(item(i).BidTimeSecs, 0) << what;
        EXPECT_EQ(item(i).ConfirmRequest, "") << what;
        EXPECT_TRUE(logged(c.line)) << what << opLog();
        EXPECT_EQ(window.status, "Bid Validation Failed for Item " + number) << what;
        EXPECT_EQ(bidPages->makeBids(number), c.offers) << what;
        EXPECT_EQ(links.view.shown, std::vector<int>({i})) << what;
        size_t alerts = 0;
        for (const auto& p : window.played) alerts += p.name == "Alert";
        EXPECT_EQ(alerts, 1u) << what;
        EXPECT_TRUE(data.exists("Saved Items/" + number + "BR.html")) << what;
        if (c.offers == 2) {
            EXPECT_EQ(loggedCount("Error! No Bid Validation Results Returned! - bob - Item " + number + c.noAnswer), 2u)
                << what << opLog();
            EXPECT_TRUE(logged("Attempting Validation Again For Item " + number)) << opLog();
        }
        if (c.offers == 1) EXPECT_EQ(opLog().find("Error! No Bid Validation Results Returned!"), std::string::npos) << what;
        if (c.answer == MakeBidAnswer::Nothing) EXPECT_EQ(resultPage(number), "\r\n");
        fake->clearRequests();
        bidPages = std::make_unique<BidPages>(*fake);
        bidPages->setMinimumBid("US $14.00");
    }
}

// The service removed the listing before its end: the offer is answered with its "Invalid Item"
// page. The validation fails at once, and the item ends as a bid never placed, its result e-mail
// queued, although the result update finds no pages.
TEST_F(ValidationTest, ARemovedListingFailsAtOnceAndEndsAsABidNeverPlaced) {
    serve();
    const std::string number = "110000000001";
    bidPages->setMakeBid(number, MakeBidAnswer::Removed);
    ResultPages& pages = resultPages(number);
    pages.history->setHistoryPage(removedItemPage(number));
    pages.page->failItemPage(200, -1, removedItemPage(number));
    const int i = arm(number, 10, 45);
    item(i).AfterBidOptions = "1";
    for (int k = 0; k < 4 * 60 && item(i).BidStatus != "Item Closed"; ++k) tick();

    EXPECT_EQ(item(i).BidStatus, "Item Closed");
    EXPECT_EQ(bidPages->makeBids(number), 1u);
    EXPECT_EQ(bidPages->acceptBids(number), 0u);
    EXPECT_TRUE(logged("Bid Validation Failed for Item " + number + " - Listing No Longer Exists")) << opLog();
    EXPECT_EQ(opLog().find("Error! No Bid Validation Results Returned!"), std::string::npos) << opLog();
    EXPECT_FALSE(logged("Attempting Validation Again For Item " + number)) << opLog();
    EXPECT_TRUE(logged("End of Auction Update - Item " + number + " - Item Closed - No Bid Placed")) << opLog();
    EXPECT_EQ(TLMainItems::Bid_Outcome(item(i)), TLMainItems::BidOutcome::NeverPlaced);
    EXPECT_EQ(TLMainBids::Bid_Result_Line(item(i)), "No Bid Placed");
    EXPECT_EQ(links.mail.queue, std::vector<std::string>{number});
    EXPECT_EQ(links.mail.sendTimerStarts, 1);
}

// The service ended the auction early: the offer (or the bid) is answered "ended". The row shows
// it at once: the item's end becomes the one the answer page shows, or the moment of the answer
// where it shows none, so the row counts down no more ("Closed") and loses the colour of a
// running bid; nothing more is sent for it.
TEST_F(ValidationTest, AnAuctionFoundEndedShowsItAtOnce) {
    struct Case {
        const char* what;
        bool atPlacing;
        bool pageEnd;  // the answer page shows the end
    };
    const Case cases[] = {
        {"at validation, no end on the page", false, false},
        {"at validation, the end on the page", false, true},
        {"at placing, no end on the page", true, false},
        {"at placing, the end on the page", true, true},
    };
    serve();
    for (const Case& c : cases) {
        TLMainBids::ResetBidEngineForTests();
        TLMainItems::ResetItemStoreForTests();
        bidPages = std::make_unique<BidPages>(*fake);
        data.write("OperationLog.txt", "");
        const std::string number = "110000000001", what = c.what;
        const int i = c.atPlacing ? validated(number, 5, 20) : arm(number, 10, 60);
        grid.rowItems = {i};
        // The service ended it 3 seconds from now, before either request.
        const QDateTime endedAt = time.clock.now().addSecs(3);
        std::string pageEnd;
        if (c.pageEnd) {
            const std::string shown = endedAt.toUTC().addSecs(-7 * 3600).toString("MMM dd, yyyy hh:mm:ss").toStdString() + " PDT";
            bidPages->setEndedAt(shown);
            modPageParser::PageHTML = c.atPlacing ? BidPages::endedAcceptPage(shown) : BidPages::endedPage(shown);
            modPageParser::Build_Page_Text();
            ASSERT_EQ(modPageParser::Get_Title_And_End(), "OK") << what;
            pageEnd = modPageParser::EndDateDisplay;
            ASSERT_EQ(TLMainItems::End_Moment_Ms(pageEnd), endedAt.toMSecsSinceEpoch()) << what;
        }
        if (c.atPlacing)
            bidPages->setAcceptBid(number, AcceptBidAnswer::Ended);
        else
            bidPages->setMakeBid(number, MakeBidAnswer::Ended);
        const std::string road = c.atPlacing ? "Bid Validated" : "BidPending";
        const int loads = grid.gridLoads;
        for (int k = 0; k < 4 * 60 && (item(i).BidStatus.empty() || item(i).BidStatus == road ||
                                        item(i).BidStatus == "Validating Bid" || item(i).BidStatus == "Placing Bid");
             ++k)
            tick();

        // Ended at placing is a bid never placed, as at validation.
        ASSERT_EQ(item(i).BidStatus, "Validation Failed") << what;
        EXPECT_TRUE(logged(c.atPlacing ? "Auction Already Ended - See Bid Results" : "Auction Already Ended"))
            << what << opLog();
        EXPECT_EQ(item(i).EndTime, c.pageEnd ? pageEnd : endIn(0)) << what;
        EXPECT_LE(remaining(i), 0) << what;
        EXPECT_EQ(TLMainItems::Get_Remaining_Time(i), "Closed") << what;
        EXPECT_GT(grid.gridLoads, loads) << what;  // the row redrawn at once
        grid.cells.clear();
        TLMainItems::Load_ItemGrid();
        ASSERT_EQ(TLMainItems::Item_Of_Row(1), i) << what;
        EXPECT_EQ(TLMainItems::ItemGrid().TextMatrix(1, TLMainItems::kColRemaining), "Closed") << what;
        EXPECT_EQ(grid.cell(1, 1), -1) << what;  // no colour of a running bid
        const std::string shownEnd = item(i).EndTime;
        TLMainItems::ResetItemStoreForTests();
        TLMainItems::Load_Auction_Items();
        EXPECT_EQ(byNumber(number).EndTime, shownEnd) << what << ": saved";
        EXPECT_EQ(bidPages->makeBids(number), c.atPlacing ? 0u : 1u) << what;
        EXPECT_EQ(bidPages->acceptBids(number), c.atPlacing ? 1u : 0u) << what;
    }
}

// A server error at the offer costs no bid: the second attempt validates it and it is placed once.
// Two of them fail the validation, and after its result update the item is no lost bid: its bid
// was never placed.
TEST_F(ValidationTest, AServerErrorAtTheOfferIsAnsweredBySecondAttempt) {
    struct Case {
        int errors;
        size_t accepts;
        const char* line;
        const char* end;
    };
    const Case cases[] = {
        {1, 1, "Bid Validated for Item 110000000001 - Bid Amount 12.50", "Completed"},
        {2, 0, "Bid Validation Failed for Item 110000000001 - Check Bid Results", "Item Closed"},
    };
    serve();
    for (const Case& c : cases) {
        TLMainBids::ResetBidEngineForTests();
        TLMainItems::ResetItemStoreForTests();
        data.write("OperationLog.txt", "");
        const std::string number = "110000000001";
        bidPages = std::make_unique<BidPages>(*fake);
        bidPages->setMakeBid(number, MakeBidAnswer::ServerError, c.errors);
        resultPages(number).history->setHistoryPage(bidHistoryHtml({{"carol", "(12)", "US $25.00"}}));
        ItemPageContent page;
        page.itemNumber = number;
        page.priceLabel = "Winning bid:";
        page.price = "US $25.00";
        page.bidCount = "9";
        page.minBid.clear();
        resultPages(number).page->setItemPage(itemPageHtml(page));
        const int i = arm(number, 10, 45, "12.50");
        for (int k = 0; k < 4 * 60 && item(i).BidStatus != c.end; ++k) tick();
        const std::string what = c.end;
        EXPECT_EQ(bidPages->makeBids(number), 2u) << what;
        EXPECT_EQ(bidPages->acceptBids(number), c.accepts) << what;
        EXPECT_TRUE(logged(c.line)) << what << opLog();
        EXPECT_EQ(item(i).BidStatus, c.end) << what;
        EXPECT_EQ(item(i).HighBidder, "carol") << what;
        EXPECT_EQ(item(i).BidCount, "9") << what;
    }
}

// A proxy that fails the offer is named in the log and the status line while there is still time
// to act before the bid's second.
TEST_F(ValidationTest, AFailingProxyIsNamedBeforeTheBidSecond) {
    serve();
    testsupport::FakeProxy refusing("HTTP/1.1 407 Proxy Authentication Required\r\n");
    const std::string line = "Proxy Authorization Required - Proxy " + refusing.address() + " Answered 407 To CONNECT";
    const std::string number = "110000000001";
    const int i = arm(number, 10, 40);
    {
        testsupport::ProxyEnvironment environment(refusing.address());
        tickUntil(i, "Validation Failed", 200, 100);
    }

    EXPECT_EQ(item(i).BidStatus, "Validation Failed");
    EXPECT_GT(remaining(i), 10) << "told before the bid's second";
    EXPECT_NE(opLog().find("Error! No Bid Validation Results Returned! - bob - Item " + number + " - " + line),
              std::string::npos)
        << opLog();
    EXPECT_GE(statusCount(line), 1u);
    EXPECT_GE(statusCount("Bid Validation Failed for Item " + number + " - " + line), 1u);
    EXPECT_EQ(bidPages->makeBids(number), 0u);
}

// Between the validation and the bid's second the proxy goes down, or answers the offer's CONNECT
// with 403, or (with no proxy) the service takes no connection: nothing of the offer leaves. The bid
// was never placed: no "Bid Sent" and no "Bid Placed" line; the log and the status line say so at
// once and name the cause, the row's mark and the result mail once its end is told. While the
// auction runs the offer is tried once more. An offer the service received and dropped unanswered
// is another matter: it stays placed, not confirmed, and is never sent again.
TEST_F(ValidationTest, AnOfferThatNeverLeftIsNeverPlacedAndNamesItsCause) {
    struct Case {
        const char* what;
        bool throughProxy;
        const char* cause;                                          // "" the bid is placed
        std::function<std::string(FakeProxy&, FakeService&)> fail;  // makes it fail; what the line names
    };
    const Case cases[] = {
        {"the proxy goes down", true, TLMainItems::kProxyFailed,
         [](FakeProxy& proxy, FakeService&) {
             proxy.goDown();
             return "Proxy Connection Failed - Proxy " + proxy.address() + " - ";
         }},
        {"the proxy answers 403 to CONNECT", true, TLMainItems::kProxyFailed,
         [](FakeProxy& proxy, FakeService&) {
             proxy.refuse("HTTP/1.1 403 Forbidden\r\n");
             return "Proxy Refused Connection - Proxy " + proxy.address() + " Answered 403 To CONNECT";
         }},
        {"the connection is refused", false, TLMainItems::kConnectionFailed,
         [](FakeProxy&, FakeService& service) {
             service.stop();
             return std::string("Can't Connect to eBay");
         }},
        {"the service drops the offer it received", true, "",
         [this](FakeProxy&, FakeService&) {
             bidPages->setAcceptBid("110000000001", AcceptBidAnswer::Drop);
             return std::string();
         }},
    };
    testsupport::ProxyEnvironment environment("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLMainBids::ResetBidEngineForTests();
        TLMainItems::ResetItemStoreForTests();
        modWinInet::ResetForTests();
        bidPages.reset();
        result.clear();
        fake.reset();
        serve();
        links.mail.queue.clear();
        data.write("OperationLog.txt", "");
        FakeProxy proxy;
        if (c.throughProxy) environment.use(proxy.address());
        else ::unsetenv("https_proxy");
        const std::string number = "110000000001";
        ended(number, "carol", "US $25.00");
        const int i = arm(number, 5, 40);
        item(i).AfterBidOptions = "1";
        grid.rowItems = {i};
        tickUntil(i, "Bid Validated");
        ASSERT_EQ(item(i).BidStatus, "Bid Validated");
        const size_t connects = proxy.requestLines().size();
        const std::string named = c.fail(proxy, *fake);
        // From here a failed send waits out its pause on the fake clock: the ticks let real answers
        // in for a short while only.
        tickWhile(i, "Bid Validated", 4 * 40, 300);
        tickWhile(i, "Placing Bid", 4 * 10, 300);

        const std::string notPlaced = "Bid Not Placed for Item " + number + " - Its Offer Never Left - " + named;
        if (!*c.cause) {
            EXPECT_EQ(item(i).BidStatus, "Bid Placed");
            EXPECT_EQ(bidPages->acceptBids(number), 1u);
            EXPECT_TRUE(logged("Bid Placed for Item " + number)) << opLog();
            EXPECT_TRUE(logged("Bid Not Confirmed for Item " + number + " - No Answer")) << opLog();
            EXPECT_NE(opLog().find(" - Bid Sent for Item " + number + " - "), std::string::npos) << opLog();
            EXPECT_EQ(opLog().find("Bid Not Placed"), std::string::npos) << opLog();
            tick(8);
            EXPECT_EQ(bidPages->acceptBids(number), 1u) << "never sent again";
            continue;
        }
        EXPECT_EQ(item(i).BidStatus, "Validation Failed");
        EXPECT_EQ(item(i).UnconfirmedBid, c.cause);
        EXPECT_GT(remaining(i), 0) << "told while the auction runs";
        EXPECT_EQ(bidPages->acceptBids(number), 0u);
        EXPECT_FALSE(logged("Bid Placed for Item " + number)) << opLog();
        EXPECT_EQ(opLog().find("Bid Sent for Item " + number), std::string::npos) << opLog();
        EXPECT_NE(opLog().find(" - " + notPlaced), std::string::npos) << opLog();
        EXPECT_EQ(window.status.rfind(notPlaced, 0), 0u) << window.status;
        if (std::string(c.what) == "the proxy answers 403 to CONNECT")
            EXPECT_EQ(proxy.requestLines().size() - connects, 2u) << "tried once more while the auction ran";

        // Its end told: the row's mark, the log and the mail name the cause.
        for (int k = 0; k < 4 * 60 && item(i).BidStatus != TLMainItems::kItemClosed; ++k) tick(1, 300);
        EXPECT_EQ(item(i).BidStatus, TLMainItems::kItemClosed);
        EXPECT_EQ(TLMainItems::Bid_Outcome(item(i)), TLMainItems::BidOutcome::NeverPlaced);
        EXPECT_TRUE(logged("End of Auction Update - Item " + number + " - Item Closed - No Bid Placed - " + c.cause))
            << opLog();
        EXPECT_EQ(links.mail.queue, std::vector<std::string>({number}));
        EXPECT_EQ(TLMainBids::Bid_Result_Line(item(i)), std::string("No Bid Placed - ") + c.cause);
        TLMainItems::Load_ItemGrid();
        TLMainItems::ItemGridModel& g = TLMainItems::ItemGrid();
        ASSERT_EQ(TLMainItems::Item_Of_Row(1), i);
        EXPECT_EQ(g.CellPicture(1, TLMainItems::kColDescription), TLMainItems::kPicNeverPlaced);
        EXPECT_EQ(g.data(g.index(0, TLMainItems::kColDescription), Qt::ToolTipRole).toString().toStdString(),
                  std::string("Item Closed - No Bid Placed - ") + c.cause);
        EXPECT_EQ(bidPages->acceptBids(number), 0u);
    }
}

TEST_F(ValidationTest, ASilentServiceFailsTheValidationBeforeTheBidSecond) {
    serve();
    ScriptedResponse silent;
    silent.fault = Fault::StallBeforeHeaders;
    fake->route(FakeSignIn::signInHost(), "", "/ws/eBayISAPI.dll?SignIn", silent);
    const std::string number = "110000000001";
    bidPages->setMakeBid(number, MakeBidAnswer::Stall);
    const int i = arm(number, 3, 40);
    tickWhile(i, "");
    tickWhile(i, "BidPending");
    ASSERT_EQ(item(i).BidStatus, "Validating Bid");
    tickWhile(i, "Validating Bid", 200, 20);
    EXPECT_EQ(item(i).BidStatus, "Validation Failed");
    EXPECT_GT(remaining(i), 3);
    // The one attempt had the time up to a second before the bid's second: none was left for another.
    EXPECT_EQ(bidPages->makeBids(number), 1u);
    EXPECT_FALSE(logged("Attempting Validation Again For Item " + number)) << opLog();
    EXPECT_EQ(bidPages->acceptBids(number), 0u);
    fake->release();
}

// A validation that the auction's end cuts off is a missed bid: closed, logged, the user told, and
// nothing more is sent for it (no second attempt after the end, no result update).
TEST_F(ValidationTest, AValidationCutOffByTheEndIsAMissedBid) {
    serve();
    const std::string number = "110000000001";
    bidPages->setMakeBid(number, MakeBidAnswer::Stall);
    const int i = arm(number, 3, 3);
    item(i).BidTimeSecs = 0;  // Validate pressed three seconds before the end
    TLMainBids::Validate_Bid(i);
    tickWhile(i, "Validating Bid", 200, 20);
    EXPECT_EQ(item(i).BidStatus, "Item Closed");
    EXPECT_TRUE(logged("Item Closed - No Bid Placed - " + number + " - Bid Status = Validating Bid")) << opLog();
    EXPECT_EQ(links.messages.missed.size(), 1u);
    tick(40);
    EXPECT_EQ(bidPages->makeBids(number), 1u);
    EXPECT_EQ(item(i).BidStatus, "Item Closed") << "no result update for a bid never placed";
    fake->release();
}

// The placing's answer is read and told; an answer that does not confirm the bid still leaves it
// placed (it may have gone in), and says so. An answer that bidding has ended is a bid never placed.
TEST_F(ValidationTest, PlacingAnswersAreReadAndAMissingAnswerLeavesTheBidPlaced) {
    struct Case {
        AcceptBidAnswer answer;
        const char* message;  // logged and shown
        const char* unconfirmed;  // the last line logged and shown when the bid is not confirmed
        const char* status = "Bid Placed";
    };
    const Case cases[] = {
        {AcceptBidAnswer::Outbid, "You Have Been Outbid - Current bid: US $31.00 - See Bid Results", ""},
        {AcceptBidAnswer::HighBidder, "You are the current high bidder - See Bid Results", ""},
        {AcceptBidAnswer::Ended, "Auction Already Ended - See Bid Results", "", "Validation Failed"},
        {AcceptBidAnswer::Empty, "Error! No Bid Results Returned! - bob - Item 110000000001",
         "Bid Not Confirmed for Item 110000000001 - Http Status 200"},
        {AcceptBidAnswer::Drop, "Error! No Bid Results Returned! - bob - Item 110000000001",
         "Bid Not Confirmed for Item 110000000001 - No Answer"},
        {AcceptBidAnswer::Unavailable, "Bid Not Confirmed for Item 110000000001 - Http Status 503",
         "Bid Not Confirmed for Item 110000000001 - Http Status 503"},
    };
    serve();
    for (const Case& c : cases) {
        TLMainBids::ResetBidEngineForTests();
        TLMainItems::ResetItemStoreForTests();
        bidPages = std::make_unique<BidPages>(*fake);
        data.write("OperationLog.txt", "");
        const std::string number = "110000000001";
        bidPages->setAcceptBid(number, c.answer);
        const int i = validated(number, 5, 8);
        tickUntil(i, c.status, 40);
        tick(2);
        EXPECT_EQ(item(i).BidStatus, c.status) << c.message;
        EXPECT_EQ(bidPages->acceptBids(number), 1u) << c.message;  // never sent again
        EXPECT_TRUE(logged(c.message)) << c.message << opLog();
        EXPECT_EQ(window.status, *c.unconfirmed ? c.unconfirmed : c.message);
        const bool placed = std::string(c.status) == "Bid Placed";
        EXPECT_EQ(logged("Bid Placed for Item " + number), placed) << opLog();
        EXPECT_EQ(logged("Bid Not Placed for Item " + number + " - Auction Already Ended"), !placed) << opLog();
        EXPECT_EQ(opLog().find("Bid Not Confirmed") != std::string::npos, *c.unconfirmed != 0) << c.message << opLog();
    }
}

// The item leaves the list while its offer is out (by a road that did not wait for it): the answer
// is told as the answer for an item no longer in the list, never as a bid placed.
TEST_F(ValidationTest, APlacingsAnswerForAnItemGoneFromTheListIsToldSo) {
    serve();
    const std::string number = "110000000001";
    bidPages->setAcceptBid(number, AcceptBidAnswer::Stall);
    const int i = validated(number, 5, 8);
    for (int k = 0; k < 4 * 8 && bidPages->acceptBids(number) == 0; ++k) tick(1, 20);
    ASSERT_EQ(bidPages->acceptBids(number), 1u);
    ASSERT_EQ(item(i).BidStatus, "Placing Bid");
    TLMainItems::Items.erase(TLMainItems::Items.begin() + i);
    --TLMainItems::ItemCount;
    TLMainItems::Item_List_Changed();
    fake->release();
    tick();
    EXPECT_TRUE(logged("Bid Answer For Item " + number + " - Item No Longer In The List")) << opLog();
    EXPECT_FALSE(logged("Bid Placed for Item " + number)) << opLog();
    EXPECT_EQ(TLMainItems::ItemCount, 0);
}

// Before its offer leaves, a placing writes the bid's mark to the disk, not the whole list. A
// program ended after the mark and before the list's save comes back knowing the bid may be out:
// it fetches the result and never sends the offer again, and the list's save takes the mark over.
TEST_F(ValidationTest, AProgramEndedBetweenTheMarkAndTheListsSaveNeverBidsAgain) {
    serve();
    const std::string number = "110000000001";
    bidPages->setAcceptBid(number, AcceptBidAnswer::Stall);
    ended(number, "carol", "US $25.00");
    const int i = validated(number, 5, 8);
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    const std::string stored = data.read(TLMainItems::kItemStoreFile);
    const long saves = TLMainItems::Item_Store_Save_Count();
    for (int k = 0; k < 4 * 8 && bidPages->acceptBids(number) == 0; ++k) tick(1, 20);
    ASSERT_EQ(bidPages->acceptBids(number), 1u);
    ASSERT_EQ(item(i).BidStatus, "Placing Bid");
    EXPECT_EQ(TLMainItems::Item_Store_Save_Count(), saves) << "the offer did not wait for the list";
    EXPECT_EQ(data.read(TLMainItems::kItemStoreFile), stored);
    const std::string mark = data.read(TLMainItems::kBidsInFlightFile);
    EXPECT_LT(mark.size(), 512u) << "the bid's fields alone";
    EXPECT_EQ(markSeconds(mark).size(), 1u) << "one mark, written before the offer was let go";

    // The program ends with the offer out; the next start reads the list and the mark.
    TLMainBids::ResetBidEngineForTests();
    TLMainItems::Load_Auction_Items();
    EXPECT_EQ(item(i).BidStatus, "Placing Bid");
    EXPECT_TRUE(logged("Bid In Flight At Program End - Item " + number + " - Bid Validated > Placing Bid")) << opLog();
    fake->release();
    tick();
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_EQ(item(i).BidTimeSecs, 0);
    EXPECT_EQ(item(i).UnconfirmedBid, "No Answer");
    EXPECT_EQ(data.read(TLMainItems::kBidsInFlightFile), "") << "the list's save took the mark over";
    for (int k = 0; k < 4 * 30 && item(i).BidStatus != TLMainItems::kBidNotConfirmed; ++k) tick();
    EXPECT_EQ(item(i).BidStatus, TLMainItems::kBidNotConfirmed);
    EXPECT_EQ(bidPages->acceptBids(number), 1u) << "never sent again";
    TLMainItems::Load_Auction_Items();
    EXPECT_EQ(item(i).BidStatus, TLMainItems::kBidNotConfirmed);
}

// A bid-result page that can't be written (here "Saved Items" is a file) is named in the operation
// log; the bid's own road goes on as usual.
TEST_F(ValidationTest, AResultPageThatCannotBeWrittenIsNamedInTheLog) {
    serve();
    data.write("Saved Items", "not a folder");
    const std::string number = "110000000001";
    const int i = validated(number, 5, 8);
    tickUntil(i, "Bid Placed", 40);
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_EQ(bidPages->acceptBids(number), 1u);
    EXPECT_TRUE(logged("Bid Results Page Not Saved - " + data.path("Saved Items/" + number + "BR.html"))) << opLog();
}

TEST_F(ValidationTest, AnEmptyConfirmRequestIsNeverPosted) {
    serve();
    const int i = validated("110000000001", 5, 8);
    item(i).ConfirmRequest.clear();
    tick(4 * 4);
    EXPECT_EQ(item(i).BidStatus, "Validation Failed");
    EXPECT_EQ(item(i).BidTimeSecs, 0);
    EXPECT_TRUE(logged("Error! Empty Confirm Request - Item 110000000001")) << opLog();
    EXPECT_EQ(fake->requestCount(), 0u);
}

TEST_F(ValidationTest, APlacingInsideAnotherValidationSendsInItsSecondAndEachReadsItsOwnAnswer) {
    serve();
    const std::string slow = "110000000001", quick = "110000000002";
    bidPages->setMakeBid(slow, MakeBidAnswer::Stall);
    bidPages->setAcceptBid(quick, AcceptBidAnswer::Outbid);
    const int s = arm(slow, 10, 41);
    const int q = validated(quick, 5, 10);
    long placedAt = 99999;
    for (int k = 0; k < 4 * 8; ++k) {  // the offer's first attempt waits unanswered meanwhile
        tick(1, 20);
        if (placedAt == 99999 && bidPages->acceptBids(quick) > 0) placedAt = remaining(q);
    }
    EXPECT_EQ(placedAt, 5);
    EXPECT_EQ(item(s).BidStatus, "Validating Bid");  // its offer is still unanswered
    EXPECT_EQ(item(q).BidStatus, "Bid Placed");
    EXPECT_EQ(resultPage(quick), BidPages::acceptPage(AcceptBidAnswer::Outbid, "US $31.00") + "\r\n");
    bidPages->setMakeBid(slow, MakeBidAnswer::Confirm);  // the second attempt is answered
    fake->release();                                       // the first one gets no answer
    tickWhile(s, "Validating Bid", 80, 20);
    EXPECT_EQ(item(s).BidStatus, "Bid Validated");
    EXPECT_NE(item(s).ConfirmRequest.find("item=" + slow), std::string::npos);
    fake->release();
}

TEST_F(ValidationTest, APlacingUnderAStalledRefreshOrAnOpenWindowStillGoesInItsSecond) {
    serve();
    time.timers.setWaitStepMs(50);
    const std::string number = "110000000001";
    const int i = arm(number, 4, 75);
    long placedAt = 99999;
    auto watch = [&] {
        if (placedAt == 99999 && bidPages->acceptBids(number) > 0) placedAt = remaining(i);
        return placedAt != 99999 && remaining(i) < 0;
    };
    // A list refresh that does not stop when asked: the whole bid runs inside its wait.
    TLMainState::AutoUpdateDue = -1;
    links.deferred.duringUpdate = [&] { platform::timers().waitUntil(watch, 100000); };
    tick(2);
    EXPECT_EQ(placedAt, 4);
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_EQ(bidPages->acceptBids(number), 1u);

    // A window the user opened, left open past the bid second.
    const std::string other = "110000000002";
    const int j = arm(other, 4, 50);
    placedAt = 99999;
    platform::Timer watcher([&] {
        if (placedAt == 99999 && bidPages->acceptBids(other) > 0) placedAt = remaining(j);
    });
    watcher.setInterval(50);
    watcher.setEnabled(true);
    Messages* open = nullptr;
    Messages::SetAnswerHookForTests([&](Messages& m) { open = &m; });
    platform::Timer closer([&] {
        if (open && remaining(j) < -2) open->clickButton(1);
    });
    closer.setInterval(250);
    closer.setEnabled(true);
    const std::string answer = Messages::DisplayMsg("Delete the selected items?", 8, false, 0, "Yes", "No", "", false,
                                                    false, "", "", "", 0, "", "", "");
    Messages::SetAnswerHookForTests(nullptr);
    EXPECT_EQ(answer, "MsgBtn1");
    EXPECT_EQ(placedAt, 4);
    EXPECT_EQ(item(j).BidStatus == "Bid Placed" || item(j).BidStatus == "Completed", true);
}

TEST_F(ValidationTest, OneRequestPerItemAndDiscardedResultsOfAChangedItem) {
    serve();
    const std::string number = "110000000001";
    bidPages->setMakeBid(number, MakeBidAnswer::Stall);
    const int i = arm(number, 10, 3000);
    TLMainBids::Validate_Bid(i);
    EXPECT_EQ(item(i).BidStatus, "Validating Bid");  // before anything waits
    EXPECT_TRUE(TLMainBids::Bid_Request_Running(number));
    TLMainBids::Validate_Bid(i);
    TLMainBids::Place_Bid(i);
    tick(4, 50);
    EXPECT_EQ(item(i).BidStatus, "Validating Bid");
    EXPECT_EQ(bidPages->makeBids(number), 1u);
    EXPECT_EQ(fake->requests().size(), 3u);  // one sign-in, one offer

    // The user changes the amount while the offer waits: its answer is not kept.
    item(i).MaxBid = "15.00";
    bidPages->setMakeBid(number, MakeBidAnswer::Confirm);
    tick(4 * 12, 50);
    EXPECT_TRUE(logged("Validation Result Discarded - Item " + number)) << opLog();
    EXPECT_EQ(item(i).ConfirmRequest, "");
    EXPECT_EQ(item(i).BidStatus, "BidPending");  // validated again in time
    EXPECT_FALSE(TLMainBids::Bid_Request_Running(number));
    fake->release();
}

// Validate or Bid Now on an item with no timed bid validates it; a timed bid the user disarms
// while its offer waits is dropped.
TEST_F(ValidationTest, AnUnarmedItemIsValidatedAndADisarmedOneIsDropped) {
    serve();
    struct Case { const char* name; bool armed; bool disarmMeanwhile; const char* status; bool discarded; };
    const Case cases[] = {
        {"validated at once, never armed", false, false, "Bid Validated", false},
        {"a timed bid disarmed while it waits", true, true, "", true},
    };
    for (const Case& c : cases) {
        TLMainItems::ResetItemStoreForTests();
        data.write("OperationLog.txt", "");
        const std::string number = "110000000001";
        bidPages->setMakeBid(number, MakeBidAnswer::Stall);
        const int i = arm(number, 10, 3000);
        if (!c.armed) item(i).BidTimeSecs = 0;
        TLMainBids::Validate_Bid(i);
        tick(4, 50);
        if (c.disarmMeanwhile) {
            item(i).BidTimeSecs = 0;
            item(i).BidStatus = "Validating Bid";
        }
        bidPages->setMakeBid(number, MakeBidAnswer::Confirm);
        fake->release();
        tick(4 * 12, 50);
        EXPECT_EQ(item(i).BidStatus, c.status) << c.name;
        EXPECT_EQ(logged("Validation Result Discarded - Item " + number), c.discarded) << c.name << opLog();
        EXPECT_FALSE(TLMainBids::Bid_Request_Running(number)) << c.name;
    }
}

TEST_F(ValidationTest, TheSignInIsSkippedOnlyForAUserWithAValidatedBid) {
    serve();
    modTLC::Set_Config_Value("Users", "alice", "pw2");
    const int waiting = validated("110000000001", 5, 3000);
    const int mine = arm("110000000002", 10, 3000);
    const int hers = arm("110000000003", 10, 3000, "12.50", "alice");
    TLMainBids::Validate_Bid(mine);
    TLMainBids::Validate_Bid(hers);
    settle();
    settle();
    EXPECT_EQ(item(mine).BidStatus, "Bid Validated");
    EXPECT_EQ(item(hers).BidStatus, "Bid Validated");
    EXPECT_FALSE(logged("eBay Sign In Initiated for bob - Item 110000000002 - Sign In Succeeded")) << opLog();
    EXPECT_TRUE(logged("eBay Sign In Initiated for alice - Item 110000000003 - Sign In Succeeded")) << opLog();
    (void)waiting;
}

TEST_F(ValidationTest, AnAmountOrQuantityNoOfferCanCarryFailsWithoutARequest) {
    struct Case { const char* maxBid; const char* quantity; const char* error; };
    const Case cases[] = {
        {"0.00", "1", "Error! Improper Bid Amount."},
        {"", "1", "Error! Improper Bid Amount."},
        {"12.50", "0", "Invalid Item Quantity"},
        {"12.50", "10000", "Invalid Item Quantity"},
        {"12.50", "2.5", "Invalid Item Quantity"},
    };
    serve();
    for (const Case& c : cases) {
        TLMainItems::ResetItemStoreForTests();
        const int i = arm("110000000001", 10, 3000, c.maxBid);
        item(i).Quantity = c.quantity;
        TLMainBids::Validate_Bid(i);
        EXPECT_EQ(item(i).BidStatus, "Validation Failed") << c.maxBid << " " << c.quantity;
        EXPECT_EQ(item(i).BidTimeSecs, 0);
        EXPECT_EQ(window.status, c.error);
        EXPECT_TRUE(logged(std::string(c.error) + " - Item 110000000001")) << opLog();
    }
    settle();
    EXPECT_EQ(fake->requestCount(), 0u);
}

}  // namespace
}  // namespace testsupport
