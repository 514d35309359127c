// A bid whose proxy goes down between its validation and its second, as the user meets it: the
// program started with its proxy in https_proxy, the bid validated through it, then the proxy gone.
// Nothing of the offer reaches the service, and the program never says the bid was sent or placed:
// the log says it was not, and names the proxy; the item ends closed with no bid placed, the proxy
// named as its cause (its result pages don't come either: the proxy is still down).
#include <gtest/gtest.h>

#include <string>

#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_proxy.h"
#include "fake_signin.h"
#include "items/bid_outcome.h"

using namespace testsupport;

namespace {

TEST(BidProxy, AProxyDownAfterTheValidationPlacesNoBidAndIsNamed) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string number = "160000000001";
    const long secondsLeft = 60;
    e.writeItems({{"160000000001", "Contax G2 body", secondsLeft, 10}});
    e.writeConfig("Sound=0\r\nClockSet=0\r\nLastUser=buyer1\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(number, MakeBidAnswer::Confirm);
    bids.setAcceptBid(number, AcceptBidAnswer::HighBidder);

    // The user's proxy carries everything to the service until it goes down.
    FakeProxy proxy;
    e.install();
    for (const char* other : {"http_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        e.installed.env.remove(other);
    e.installed.env.insert("https_proxy", QString::fromStdString(proxy.address()));

    const auto log = [&] { return e.data.read("OperationLog.txt"); };
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    ASSERT_NE(e.waitForMainWindow(), 0u) << e.input.visibleWindows() << program.output();
    ASSERT_TRUE(waitUntil([&] { return log().find("Bid Validated for Item " + number) != std::string::npos; },
                          secondsLeft * 1000))
        << log() << program.output();
    ASSERT_FALSE(proxy.requestLines().empty()) << "the validation went through the proxy";
    proxy.goDown();

    const std::string notPlaced = " - Bid Not Placed for Item " + number +
                                  " - Its Offer Never Left - Proxy Connection Failed - Proxy " + proxy.address() +
                                  " - ";
    EXPECT_TRUE(waitUntil([&] { return log().find(notPlaced) != std::string::npos; }, 40000)) << log();
    const std::string told =
        "End of Auction Update - Item " + number + " - Item Closed - No Bid Placed - " + TLMainItems::kProxyFailed;
    EXPECT_TRUE(waitUntil([&] { return log().find(told) != std::string::npos; }, 60000)) << log();
    EXPECT_EQ(log().find("Bid Placed for Item " + number), std::string::npos) << log();
    EXPECT_EQ(log().find("Bid Sent for Item " + number), std::string::npos) << log();
    EXPECT_EQ(bids.acceptBids(number), 0u);
    // The list keeps the bid as never placed, and why.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto items = e.storedItems();
            return items.size() == 1 && items[0].BidStatus == TLMainItems::kItemClosed &&
                   items[0].UnconfirmedBid == TLMainItems::kProxyFailed;
        },
        10000));
}

}  // namespace
