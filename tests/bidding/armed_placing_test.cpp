// A validated bid's offer armed on the sender's thread: it leaves at its second while the window
// holds the UI thread, its mark (written at its validation, with its second) on the disk first and
// kept there until the list says "Placing Bid", even by the program's end; its answer is read by its
// own placing once the UI thread is free; and a bid disarmed, changed, held, deleted or validated
// again before its second, or a program ended then, never sends it.
#include "bid_fixture.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "bidding/armed_placing.h"
#include "bidding/bid_validation.h"
#include "foundation/program_end.h"
#include "foundation/vb.h"
#include "items/bids_in_flight.h"
#include "items/bid_work_items.h"
#include "service/post_sender.h"

namespace testsupport {
namespace {

class ArmedPlacingTest : public BidTest {
protected:
    // The AcceptBid of every item is answered "highest bidder"; each arrival notes whether the bid's
    // mark was on the disk when it came.
    void answerAcceptBids() {
        serve();
        const std::string marks = data.path(TLMainItems::kBidsInFlightFile);
        fake->handlePrefix(modTLMain::kBidHost, "POST", "/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid",
                           [this, marks](const RecordedRequest&) {
                               QFile f(QString::fromStdString(marks));
                               const bool marked =
                                   f.open(QIODevice::ReadOnly) && !markSeconds(f.readAll().toStdString()).empty();
                               std::lock_guard<std::mutex> hold(lock);
                               ++accepts;
                               markedAtArrival = markedAtArrival && marked;
                               return ScriptedResponse::ok(BidPages::acceptPage(AcceptBidAnswer::HighBidder, ""));
                           });
    }
    size_t acceptCount() {
        std::lock_guard<std::mutex> hold(lock);
        return accepts;
    }
    // Item `number` armed B seconds before an end `secondsToEnd` away, ticked until it is validated.
    int validatedByTheScheduler(const std::string& number, long B, long secondsToEnd) {
        const int i = arm(number, B, secondsToEnd);
        for (int k = 0; k < 4 * 120 && item(i).BidStatus != "Bid Validated"; ++k) tick();
        EXPECT_EQ(item(i).BidStatus, "Bid Validated");
        return i;
    }
    // Item `number` validated by the scheduler for a bid 5 seconds before an end 40 seconds away, made
    // ready, and the UI thread then held over its second (the clock passes it with no turn of the
    // event loop): its offer leaves 5 ms into the second. The item's index.
    int leftWhileHeld(const std::string& number) {
        const int i = validatedByTheScheduler(number, 5, 40);
        const qint64 second = *TLMainBids::Item_End_Ms(i) - 5000;
        while (TLMainBids::Program_Now_Ms() < second - 750) tick();
        EXPECT_TRUE(TLMainBids::Placing_Marked(number));
        time.clock.setTick(time.clock.tickMs() + (second - TLMainBids::Program_Now_Ms()) + 5);
        EXPECT_TRUE(heldUntil([&] { return acceptCount() == 1; })) << "left while the UI thread was held";
        return i;
    }
    // Waits as a held UI thread waits: no turn of its event loop (real time, at most `maxMs`).
    static bool heldUntil(const std::function<bool()>& done, int maxMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return done();
    }
    std::string marks() const {
        return data.exists(TLMainItems::kBidsInFlightFile) ? data.read(TLMainItems::kBidsInFlightFile) : std::string();
    }

    std::mutex lock;
    size_t accepts = 0;
    bool markedAtArrival = true;
};

// The window holds the UI thread from before the bid second until after it (no turn of its event
// loop, no scheduler tick): the offer leaves at its second from the sender, its mark already on the
// disk. A save of the whole list meanwhile (a sort saves) keeps the mark, since the list does not
// say "Placing Bid" yet. Once the UI thread is free, the placing begins and reads the answer that
// came meanwhile.
TEST_F(ArmedPlacingTest, TheOfferLeavesAtItsSecondWhileTheWindowHoldsTheUiThread) {
    answerAcceptBids();
    const std::string number = "110000000001";
    const int i = validatedByTheScheduler(number, 5, 40);
    EXPECT_EQ(TLMainBids::Armed_Placings(), 1u) << "armed at its validation";
    const qint64 second = *TLMainBids::Item_End_Ms(i) - 5000;
    EXPECT_EQ(marks(), "") << "no mark at its validation: its offer is not handed over yet";
    while (TLMainBids::Program_Now_Ms() < second - 750) tick();
    ASSERT_TRUE(TLMainBids::Placing_Marked(number)) << "made ready before its second";
    EXPECT_EQ(remaining(i), 6);
    EXPECT_EQ(item(i).BidStatus, "Bid Validated");
    EXPECT_TRUE(TLMainBids::Bid_Request_Running(number)) << "the bid dialog refuses to change it now";
    EXPECT_EQ(markSeconds(marks()), std::vector<qint64>({second / 1000 * 1000})) << "its mark at the hand-over";

    // Held: the clock passes the second while this thread does not return to its event loop.
    time.clock.setTick(time.clock.tickMs() + (second - TLMainBids::Program_Now_Ms()) + 5);
    ASSERT_TRUE(heldUntil([&] { return acceptCount() == 1; })) << "left while the UI thread was held";
    EXPECT_TRUE(markedAtArrival) << "the mark was on the disk before the offer left";
    EXPECT_EQ(remaining(i), 5) << "inside its second";
    EXPECT_EQ(item(i).BidStatus, "Bid Validated") << "the UI thread has not been back";
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    EXPECT_EQ(markSeconds(marks()).size(), 1u) << "a save while the list lags keeps the mark";

    // Free again: the next tick begins the placing, which reads the answer that came meanwhile.
    tick();
    tick();
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_EQ(item(i).UnconfirmedBid, "");
    EXPECT_TRUE(logged("You are the current high bidder - See Bid Results")) << opLog();
    EXPECT_TRUE(logged("Bid Sent for Item " + number + " - 5 ms Into Its Second")) << opLog();
    EXPECT_EQ(marks(), "") << "the list's save after the answer took the mark over";
    tick(8);
    EXPECT_EQ(acceptCount(), 1u) << "never sent again";
}

// The window holds the UI thread from before the bid's second until four seconds after it: the offer
// leaves in its second, and the lines about it, "Placing Bid" and "Bid Sent", carry the time it left,
// not the time the UI thread got to write them.
TEST_F(ArmedPlacingTest, LinesAboutABidCarryTheTimeItLeftNotTheTimeTheWindowWasFree) {
    answerAcceptBids();
    const std::string number = "110000000001";
    const int i = leftWhileHeld(number);  // held over the second: the user pressed F1
    ASSERT_EQ(acceptCount(), 1u);
    const std::string leftAt = vb::GeneralDate(time.clock.now());
    // Still held four seconds on, then free.
    time.clock.setTick(time.clock.tickMs() + 4000);
    const std::string freeAt = vb::GeneralDate(time.clock.now());
    ASSERT_NE(leftAt, freeAt);
    tick();
    tick();
    ASSERT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_TRUE(logged("Bid Placed for Item " + number)) << opLog();
    for (const std::string line :
         {"Placing Bid for User bob - Item " + number, "Bid Sent for Item " + number + " - 5 ms Into Its Second"}) {
        EXPECT_NE(opLog().find(leftAt + " - " + line + "\r\n"), std::string::npos) << line << "\n" << opLog();
        EXPECT_EQ(loggedCount(line), 1u) << opLog();
    }
}

// Disarmed, changed, held by its group, deleted or validated again before its second, a bid's
// armed offer is taken back, whether before it was made ready or after (its mark then goes with a
// save of the list); it never leaves, and no armed request is left behind.
TEST_F(ArmedPlacingTest, ABidChangedBeforeItsSecondNeverLeaves) {
    struct Case {
        const char* what;
        std::function<void(int)> change;
        bool markStays;  // made ready, the list still holds that very bid (as any validated bid's mark)
    };
    const Case cases[] = {
        {"disarmed", [](int i) { item(i).BidTimeSecs = 0; item(i).BidStatus.clear(); item(i).ConfirmRequest.clear(); },
         false},
        {"amount changed", [](int i) { item(i).MaxBid = "15.00"; item(i).BidStatus.clear(); item(i).ConfirmRequest.clear(); },
         false},
        {"held by its group", [](int i) { item(i).GroupLock = 1; }, true},
        {"deleted", [](int i) {
             TLMainItems::Items.erase(TLMainItems::Items.begin() + i);
             TLMainItems::ItemCount = static_cast<int16_t>(TLMainItems::ItemCount - 1);
             TLMainItems::Item_List_Changed();
         }, false},
        {"validated again", [](int i) { TLMainBids::Validate_Bid(i); }, true},
    };
    for (const bool afterReady : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (afterReady ? ", after it was made ready" : ", before");
            TLMainBids::ResetBidEngineForTests();
            TLMainItems::ResetItemStoreForTests();
            TLMainItems::ResetBidsInFlightForTests();
            answerAcceptBids();
            bidPages->setMakeBid("110000000001", MakeBidAnswer::Stall);  // a second validation never ends
            const std::string number = "110000000001";
            const int i = arm(number, 5, 40);
            item(i).BidStatus = "Bid Validated";
            item(i).ConfirmRequest = std::string(modTLMain::kBidHost) +
                                     "/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid&item=" + number + "&key=k1";
            TLMainBids::Arm_Placing(i);
            ASSERT_EQ(TLMainBids::Armed_Placings(), 1u) << what;
            if (afterReady) {
                while (!TLMainBids::Placing_Marked(number) && remaining(i) > 5) tick(1, 20);
                ASSERT_TRUE(TLMainBids::Placing_Marked(number)) << what;
            } else {
                tick(4, 20);
            }
            const size_t before = acceptCount();
            c.change(i);
            tick(1, 20);  // the scheduler's tick takes it back
            EXPECT_EQ(TLMainBids::Armed_Placings(), 0u) << what;
            EXPECT_FALSE(TLMainBids::Placing_Under_Way(number)) << what;
            if (afterReady)
                EXPECT_EQ(markSeconds(marks()).size(), c.markStays ? 1u : 0u)
                    << what << (c.markStays ? ": the list still holds the bid" : ": its mark went with a save of the list");
            for (int k = 0; k < 4 * 10; ++k) tick(1, 20);  // past the bid second and the end
            ASSERT_TRUE(modWinInet::sender::Wait_For_Turn_For_Tests());
            settle(50);
            EXPECT_EQ(acceptCount(), before) << what << ": nothing left";
            fake->release();
        }
    }
}

// The program ends while a bid's offer is ready for its second: the offer never leaves, its mark
// goes, and the list keeps the bid validated, so a start in time validates it again and places it,
// once.
TEST_F(ArmedPlacingTest, AProgramEndedWhileTheOfferIsReadyNeverSendsItAndTheNextStartPlacesIt) {
    TLMainItems::Load_Auction_Items();  // as the program's start: the list's end save comes last
    answerAcceptBids();
    const std::string number = "110000000001";
    const int i = validatedByTheScheduler(number, 5, 40);
    while (!TLMainBids::Placing_Marked(number) && remaining(i) > 5) tick();
    ASSERT_TRUE(TLMainBids::Placing_Marked(number));
    modTLMain::Run_Program_End_Saves();
    modWinInet::Close_Session();
    EXPECT_EQ(marks(), "");
    TLMainBids::ResetBidEngineForTests();
    TLMainItems::Load_Auction_Items();
    EXPECT_EQ(byNumber(number).BidStatus, "BidPending") << "its offer never left: armed again";
    ASSERT_TRUE(modWinInet::sender::Wait_For_Turn_For_Tests());
    EXPECT_EQ(acceptCount(), 0u);

    for (int k = 0; k < 4 * 12 && byNumber(number).BidStatus != "Bid Placed"; ++k) tick();
    EXPECT_EQ(byNumber(number).BidStatus, "Bid Placed");
    tick(8);
    EXPECT_EQ(acceptCount(), 1u);
}

// The offer left at its second and the program ends before the UI thread is back (the list still
// says "Bid Validated"): the list's end save keeps the bid's mark, so the next start takes the bid as
// possibly out, tells it placed without an answer, and never sends it again.
TEST_F(ArmedPlacingTest, AProgramEndedAfterTheOfferLeftKeepsItsMarkAndNeverSendsItAgain) {
    TLMainItems::Load_Auction_Items();  // as the program's start: the list's end save comes last
    answerAcceptBids();
    const std::string number = "110000000001";
    const int i = leftWhileHeld(number);
    ASSERT_EQ(acceptCount(), 1u);
    EXPECT_EQ(item(i).BidStatus, "Bid Validated");

    modTLMain::Run_Program_End_Saves();
    modWinInet::Close_Session();
    EXPECT_EQ(markSeconds(marks()).size(), 1u) << "the end's save kept the mark of the bid that left";
    TLMainBids::ResetBidEngineForTests();
    TLMainItems::Load_Auction_Items();
    TLMainBids::Restore_Bid_Statuses();
    EXPECT_EQ(byNumber(number).BidStatus, "Bid Placed");
    EXPECT_EQ(byNumber(number).UnconfirmedBid, "No Answer");
    EXPECT_TRUE(logged("Bid In Flight At Program End - Item " + number + " - Bid Validated > Placing Bid")) << opLog();
    tick(8);  // past its second: nothing places it again
    ASSERT_TRUE(modWinInet::sender::Wait_For_Turn_For_Tests());
    settle(50);
    EXPECT_EQ(acceptCount(), 1u) << "never sent again";
}

}  // namespace
}  // namespace testsupport
