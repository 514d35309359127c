// A bid's mark and the disk: the mark is made when the offer is handed to the sender, and the
// second itself writes none; a start that finds a bid validated but never handed over places it as
// usual, or tells it missed after its end, one whose offer was handed over never sends it again; a full data folder keeps the mark in the runtime folder; a bid no disk can
// mark is never sent; and a disk that does not answer holds neither the bid's second nor the list's
// whole save, which lands whole afterwards.
#include <QDir>

#include "bid_fixture.h"
#include "bidding/bid_validation.h"
#include "file_size_limit.h"
#include "foundation/data_file.h"
#include "foundation/disk_writes.h"
#include "foundation/program_end.h"
#include "foundation/whole_file.h"
#include "items/bid_outcome.h"
#include "items/bids_in_flight.h"

using namespace testsupport;

namespace {

class BidMarksTest : public BidTest {
protected:
    void TearDown() override {
        modTLMain::Hold_Disk_Writes_For_Tests(false);
        modTLMain::Set_Disk_Writes_Inline(true);
        BidTest::TearDown();
    }
    // Ticks until item `i` has `status` (at most `maxTicks`).
    void tickUntil(int i, const std::string& status, int maxTicks = 400) {
        for (int k = 0; k < maxTicks && item(i).BidStatus != status; ++k) tick();
    }
    // Ticks until the AcceptBid of the item has gone out (at most `maxTicks`); the seconds left then.
    long tickUntilSent(const std::string& number, int i, int maxTicks = 200) {
        for (int k = 0; k < maxTicks && bidPages->acceptBids(number) == 0; ++k) tick(1, 20);
        return remaining(i);
    }
    // The program ends (killed): its requests go with it; the next start reads the list and marks.
    void restart() {
        TLMainBids::ResetBidEngineForTests();
        TLMainItems::Load_Auction_Items();
        TLMainBids::Restore_Bid_Statuses();
    }
    qint64 secondOf(int i, long B) const {
        return *TLMainBids::Item_End_Ms(i) / 1000 * 1000 - B * 1000;
    }
};

// The mark is made when the offer is handed to the sender, a moment before its second, never at the
// validation, and the second itself writes none. Killed at each step and started again (at once, or
// after the end): a bid whose offer was never handed over goes out in its second (validated again),
// or is told as missed once its end has passed; one whose offer left is never sent again.
TEST_F(BidMarksTest, TheMarkIsMadeAtTheHandOverAndAStartTellsEachStepTruly) {
    serve();
    enum class Kill { Validated, OfferLeft };
    struct Case {
        const char* what;
        Kill kill;
        bool startAfterTheEnd;
        const char* afterStart;  // the item's status once the start has read the list
        size_t acceptBids;       // the offers the service ever sees
        const char* end;         // the item's status once its end is told
    };
    const Case cases[] = {
        {"killed validated, started before the second", Kill::Validated, false, "BidPending", 1, TLMainItems::kCompleted},
        {"killed validated, started after the end", Kill::Validated, true, "BidPending", 0, TLMainItems::kItemClosed},
        {"killed after the offer left, started at once", Kill::OfferLeft, false, "Bid Placed", 1,
         TLMainItems::kCompleted},
        {"killed after the offer left, started after the end", Kill::OfferLeft, true, "Bid Placed", 1,
         TLMainItems::kCompleted},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLMainBids::ResetBidEngineForTests();
        TLMainItems::ResetItemStoreForTests();
        links.messages.missed.clear();
        data.write("OperationLog.txt", "");
        const std::string number = "11000000000" + std::to_string(++n);
        bidPages->setAcceptBid(number, AcceptBidAnswer::Stall);
        ended(number, kUser, "US $12.00");
        align();
        const int i = arm(number, 5, 50);
        tick();  // pending from its last minute on
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());  // the list on disk holds the armed bid
        tickUntil(i, "Bid Validated");
        ASSERT_EQ(item(i).BidStatus, "Bid Validated");
        EXPECT_GT(remaining(i), 5 + 20) << "validated well before its second";
        EXPECT_EQ(data.read(TLMainItems::kBidsInFlightFile), "") << "the validation makes no mark";
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());  // saved validated
        if (c.kill == Kill::Validated) {
            for (int k = 0; k < 4 * 10; ++k) tick();
            EXPECT_EQ(data.read(TLMainItems::kBidsInFlightFile), "") << "not handed over yet";
        } else {
            const long saves = TLMainItems::Item_Store_Save_Count();
            EXPECT_EQ(tickUntilSent(number, i), 5) << "in its second";
            const std::string mark = data.read(TLMainItems::kBidsInFlightFile);
            EXPECT_EQ(markSeconds(mark), std::vector<qint64>({secondOf(i, 5)})) << "made at the hand-over, for its second";
            tick();
            EXPECT_EQ(data.read(TLMainItems::kBidsInFlightFile), mark) << "the second wrote no mark";
            EXPECT_EQ(TLMainItems::Item_Store_Save_Count(), saves) << "nor saved the list";
        }
        TLMainBids::ResetBidEngineForTests();  // killed: its requests go with it
        fake->release();
        bidPages->setAcceptBid(number, AcceptBidAnswer::HighBidder);  // an offer of the next start is answered
        if (c.startAfterTheEnd) {
            // Nothing runs while the program is down: the files stay as it left them.
            const std::string marks = data.read(TLMainItems::kBidsInFlightFile);
            const std::string store = data.read(TLMainItems::kItemStoreFile);
            TLMainItems::ResetItemStoreForTests();
            time.advanceMs(60000);
            data.write(TLMainItems::kBidsInFlightFile, marks);
            data.write(TLMainItems::kItemStoreFile, store);
        }
        restart();
        EXPECT_EQ(item(i).BidStatus, c.afterStart);
        EXPECT_EQ(logged("Bid In Flight At Program End - Item " + number + " - Bid Validated > Placing Bid"),
                  c.kill == Kill::OfferLeft)
            << opLog();
        for (int k = 0; k < 4 * 70 && item(i).BidStatus != c.end; ++k) tick();
        EXPECT_EQ(item(i).BidStatus, c.end);
        EXPECT_EQ(bidPages->acceptBids(number), c.acceptBids) << "never sent twice";
        EXPECT_FALSE(logged("End of Auction Update - Item " + number + " - " + TLMainItems::kBidNotConfirmed));
        if (c.kill == Kill::Validated && c.startAfterTheEnd) {
            EXPECT_TRUE(logged("Item Closed - No Bid Placed - " + number + " - Bid Status = BidPending")) << opLog();
            EXPECT_EQ(links.messages.missed.size(), 1u) << "told as a bid the program missed";
        } else {
            EXPECT_TRUE(links.messages.missed.empty());
        }
        fake->release();
    }
}

// The data folder is full at the bid's second: the mark goes to the runtime folder, the bid goes out
// in its second, the list can't be saved. Killed, then started again before the end with room on the
// disk, the program reads the mark there: the bid is never sent again and is told as it came out.
TEST_F(BidMarksTest, AFullDataFolderKeepsTheMarkInTheRuntimeFolderAndAStartReadsItThere) {
    serve();
    const std::string number = "110000000001";
    bidPages->setAcceptBid(number, AcceptBidAnswer::HighBidder);
    ended(number, kUser, "US $11.00");
    align();
    const int i = arm(number, 5, 40);
    item(i).CommentText = std::string(100000, 'c');  // a list larger than the room left
    tick();
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    // What the data folder's marks file holds (here bytes of nothing) already fills the room left there.
    std::string others;
    for (int k = 0; others.size() < 64 * 1024; ++k)
        others += "BidM" + std::string("\x08\0\0\0", 4) + std::string(8, 'x') + std::string("\0\0\0\0", 4);
    data.write(TLMainItems::kBidsInFlightFile, others);
    data.write("OperationLog.txt", "");
    {
        FileSizeLimit full(others.size());
        tickUntil(i, "Bid Validated");
        EXPECT_EQ(tickUntilSent(number, i), 5) << "the bid goes out in its second";
        tickUntil(i, "Bid Placed");
    }
    EXPECT_TRUE(logged("Bid Mark Kept In The Runtime Folder - Item " + number + " - " +
                       TLMainItems::Runtime_Bids_In_Flight_Path() +
                       " - The Data Folder Did Not Take It (File too large)"))
        << opLog();
    time.advanceMs(10);
    EXPECT_NE(std::find(boxes.texts().begin(), boxes.texts().end(), TLMainItems::kItemsNotSaved), boxes.texts().end());

    restart();  // killed; the space freed; started again before the end
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_TRUE(logged("Bid In Flight At Program End - Item " + number + " - BidPending > Placing Bid")) << opLog();
    for (int k = 0; k < 4 * 20 && item(i).BidStatus != TLMainItems::kCompleted; ++k) tick();
    EXPECT_EQ(bidPages->acceptBids(number), 1u) << "never sent again";
    EXPECT_EQ(item(i).BidStatus, TLMainItems::kCompleted);
    EXPECT_EQ(TLMainItems::Bid_Outcome(item(i)), TLMainItems::BidOutcome::Won);
    EXPECT_TRUE(links.messages.missed.empty()) << "no missed-bid message";
    EXPECT_FALSE(logged("Item Closed - No Bid Placed - " + number)) << opLog();
}

// The data folder can't take the list (here a folder stands in its file's place) from before the bid
// to after its result: each save goes to the runtime folder instead, told once, and the program's
// end names what is kept where. The next start, with the data folder free again, reads the list
// there: the bid stays won, its result is not read again, and the list goes back to the data folder.
TEST_F(BidMarksTest, AListTheDataFolderCannotTakeKeepsItsResultsInTheRuntimeFolder) {
    serve();
    const std::string number = "110000000001";
    bidPages->setAcceptBid(number, AcceptBidAnswer::HighBidder);
    ended(number, kUser, "US $11.00");
    TLMainItems::Load_Auction_Items();  // as the program's start: the end's saves and what they tell
    align();
    const int i = arm(number, 5, 40);
    const std::string store = TLMainItems::Item_Store_Path();
    QDir().mkpath(QString::fromStdString(store));
    data.write("OperationLog.txt", "");
    for (int k = 0; k < 4 * 60 && item(i).BidStatus != TLMainItems::kCompleted; ++k) tick();
    ASSERT_EQ(item(i).BidStatus, TLMainItems::kCompleted);
    EXPECT_EQ(bidPages->acceptBids(number), 1u);
    const std::string runtime = modTLMain::Runtime_File_For_Data_Folder("Auction Items");
    std::string why;
    const auto kept = TLMainItems::Whole_Item_Store_File(runtime, why);
    ASSERT_TRUE(kept.has_value()) << why;
    ASSERT_EQ(TLMainItems::Item_Store_Items(*kept).size(), 1u);
    EXPECT_EQ(TLMainItems::Item_Store_Items(*kept)[0].BidStatus, TLMainItems::kCompleted) << "the result is kept";
    const std::string keptLine = "Auction Items Kept In The Runtime Folder - " + runtime + " - The Data Folder Did Not Take Them (";
    const size_t keptAt = opLog().find(keptLine);
    EXPECT_NE(keptAt, std::string::npos) << opLog();
    EXPECT_EQ(opLog().find(keptLine, keptAt + 1), std::string::npos) << "told once: " << opLog();
    time.advanceMs(10);
    size_t told = 0;
    for (const std::string& text : boxes.texts()) told += text.find("It is kept in " + runtime) != std::string::npos;
    EXPECT_EQ(told, 1u) << "told once, not at each save";
    const std::vector<std::string> reports = modTLMain::Program_End_Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(modTLMain::DataFolder), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("It is kept in " + runtime), std::string::npos) << reports[0];

    // Killed; the data folder free again; started again.
    QDir(QString::fromStdString(store)).removeRecursively();
    data.write("OperationLog.txt", "");
    const size_t historyReads = requestsTo("/ws/eBayISAPI.dll?ViewBids").size();
    restart();
    ASSERT_EQ(TLMainItems::ItemCount, 1);
    EXPECT_EQ(item(1).BidStatus, TLMainItems::kCompleted);
    EXPECT_EQ(TLMainItems::Bid_Outcome(item(1)), TLMainItems::BidOutcome::Won);
    EXPECT_TRUE(logged("Auction Items Taken From The Runtime Folder - " + runtime +
                       " - The Data Folder Did Not Take The Last Save"))
        << opLog();
    for (int k = 0; k < 4 * 10; ++k) tick();
    EXPECT_EQ(requestsTo("/ws/eBayISAPI.dll?ViewBids").size(), historyReads) << "its result is not read again";
    EXPECT_FALSE(logged("End of Auction Update - Item " + number + " - Bid Won"));
    EXPECT_TRUE(TLMainItems::Whole_Item_Store_File(store, why).has_value()) << "back in the data folder: " << why;
    EXPECT_FALSE(modTLMain::File_Exists(runtime));
    EXPECT_TRUE(modTLMain::Program_End_Reports().empty());
    EXPECT_EQ(bidPages->acceptBids(number), 1u);
}

// The data folder is full at the sign-in: the cookies the service signed the user in with can't be
// written. The session is kept for the run, so the offer and the bid carry it and the bid goes out
// in its second; the full disk is told once.
TEST_F(BidMarksTest, AFullDataFolderAtTheSignInKeepsTheSessionAndTheBidCarriesIt) {
    serve();
    const std::string number = "110000000001";
    bidPages->setAcceptBid(number, AcceptBidAnswer::HighBidder);
    ended(number, kUser, "US $11.00");
    // The jar already holds the cookies of other users, more than the room left.
    std::string others = "[carol Session]\r\n";
    for (int k = 0; others.size() < 64 * 1024; ++k) others += "c" + std::to_string(k) + "=carol's cookie\r\n";
    data.write("tl2upsc.dat", others);
    data.write("OperationLog.txt", "");
    align();
    const int i = arm(number, 5, 40);
    {
        FileSizeLimit full(others.size());
        tickUntil(i, "Bid Validated");
        EXPECT_EQ(tickUntilSent(number, i), 5) << "the bid goes out in its second";
        tickUntil(i, "Bid Placed");
    }
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    const auto offers = bidPages->makeBidRequests(number);
    const auto bids = bidPages->acceptBidRequests(number);
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_EQ(bids.size(), 1u);
    for (const auto* request : {&offers[0], &bids[0]})
        for (const char* cookie :
             {FakeSignIn::kSessionCookie1, FakeSignIn::kSessionCookie2, FakeSignIn::kPersistentCookie})
            EXPECT_NE(request->header("Cookie").find(cookie), std::string::npos) << request->target << " " << cookie;
    const std::string told = "Cookies Not Saved - " + data.path("tl2upsc.dat") +
                             " (File too large) - The Sign-In Is Kept For This Run And Saved When The Disk Takes It";
    EXPECT_EQ(loggedCount(told), 1u) << opLog();
    EXPECT_EQ(statusCount(told), 1u);
    EXPECT_TRUE(data.read("tl2upsc.dat") == others) << "the jar's file as it was";
}

// No folder takes the mark (here both places hold folders): the offer never leaves, and the bid is
// told as never placed.
TEST_F(BidMarksTest, ABidNoDiskCanMarkIsNeverSentAndToldAsNotPlaced) {
    serve();
    const std::string number = "110000000001";
    ended(number, "carol", "US $25.00");
    QDir().mkpath(QString::fromStdString(data.path(TLMainItems::kBidsInFlightFile)));
    QDir().mkpath(QString::fromStdString(TLMainItems::Runtime_Bids_In_Flight_Path()));
    const int i = arm(number, 5, 40);
    tickUntil(i, "Validation Failed", 4 * 40);
    EXPECT_TRUE(logged("Bid Mark Not Written - Item " + number + " - Operation not permitted")) << opLog();
    EXPECT_TRUE(logged("Error! Bid Not Placed - Its Mark Could Not Be Written - Item " + number)) << opLog();
    EXPECT_EQ(statusCount("Error! Bid Not Placed - Its Mark Could Not Be Written - Item " + number), 1u);
    for (int k = 0; k < 4 * 20 && item(i).BidStatus != TLMainItems::kItemClosed; ++k) tick();
    EXPECT_EQ(bidPages->acceptBids(number), 0u);
    EXPECT_EQ(item(i).BidStatus, TLMainItems::kItemClosed);
    EXPECT_TRUE(logged("End of Auction Update - Item " + number + " - " + TLMainItems::kItemClosedNoBid +
                       " - Mark Not Written"))
        << opLog();
    QDir(QString::fromStdString(TLMainItems::Runtime_Bids_In_Flight_Path())).removeRecursively();
}

// The disk answers nothing (its thread is held): the validation's mark and a whole save of the list
// wait there, and the bid still goes out in its second, its mark made in the runtime folder. Once the
// disk answers, the list lands whole, holding the bid as placed, and takes the marks over.
TEST_F(BidMarksTest, ADiskThatDoesNotAnswerHoldsNeitherTheBidsSecondNorTheEventLoop) {
    serve();
    modTLMain::Set_Disk_Writes_Inline(false);
    const std::string number = "110000000001";
    bidPages->setAcceptBid(number, AcceptBidAnswer::Outbid);
    align();
    const int i = arm(number, 5, 40);
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    modTLMain::Wait_For_Disk_Writes();
    const std::string store = TLMainItems::Item_Store_Path();
    const std::string before = *modTLMain::Read_Whole_File(store);

    modTLMain::Hold_Disk_Writes_For_Tests(true);
    tickUntil(i, "Bid Validated");
    TLMainItems::Save_Auction_Items();
    EXPECT_TRUE(modTLMain::Disk_Writes_Waiting(store));
    EXPECT_EQ(tickUntilSent(number, i), 5) << "in its second, the disk still held";
    tickUntil(i, "Bid Placed");
    EXPECT_EQ(item(i).BidStatus, "Bid Placed");
    EXPECT_TRUE(modTLMain::Disk_Writes_Waiting(store)) << "the whole save waits on the disk thread";
    const std::string runtime = TLMainItems::Runtime_Bids_In_Flight_Path();
    ASSERT_TRUE(modTLMain::File_Exists(runtime)) << "the placing's own mark, in the runtime folder";

    modTLMain::Hold_Disk_Writes_For_Tests(false);
    modTLMain::Wait_For_Disk_Writes();
    std::string why;
    const auto saved = TLMainItems::Whole_Item_Store_File(store, why);
    ASSERT_TRUE(saved.has_value()) << why;
    EXPECT_NE(*saved, before);
    const auto items = TLMainItems::Item_Store_Items(*saved);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].BidStatus, "Bid Placed");
    EXPECT_EQ(data.read(TLMainItems::kBidsInFlightFile), "") << "the save took the marks over";
    EXPECT_FALSE(modTLMain::File_Exists(runtime));
    EXPECT_EQ(bidPages->acceptBids(number), 1u);
}

}  // namespace
