// The marks of bids whose offer may have gone out: what a placing writes, what the next load reads
// from a whole, cut-off or damaged file, and the save that takes the marks over.
#include <gtest/gtest.h>

#include "foundation/zlib_codec.h"
#include "items/bids_in_flight.h"
#include "items/item_store.h"
#include "items_fixture.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

std::string le(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

class BidsInFlightTest : public ItemsTest {
protected:
    static AuctionItem placing(const std::string& number) {
        AuctionItem a;
        a.ItemNumber = number;
        a.BidTimeSecs = 5;
        a.BidStatus = "Placing Bid";
        a.ConfirmRequest = "bid.example/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid&item=" + number;
        return a;
    }
    // The bytes a placing of the item writes.
    std::string markOf(const std::string& number) {
        EXPECT_TRUE(Mark_Bid_In_Flight(placing(number)));
        const std::string bytes = data.read(kBidsInFlightFile);
        ResetBidsInFlightForTests();
        return bytes;
    }
    // 101 validated and 102 pending, both armed; 103 placed; saved so.
    void saveList() {
        ResetItemStoreForTests();
        const struct {
            const char* number;
            int32_t bidTime;
            const char* status;
        } items[] = {{"101", 5, "Bid Validated"}, {"102", 8, "BidPending"}, {"103", 0, "Bid Placed"}};
        for (const auto& it : items) {
            const int i = add(it.number);
            item(i).BidTimeSecs = it.bidTime;
            item(i).BidStatus = it.status;
        }
        ASSERT_TRUE(Save_Auction_Items());
    }
    static std::vector<std::string> statuses() {
        std::vector<std::string> out;
        for (int i = 1; i <= ItemCount; ++i) out.push_back(item(i).ItemNumber + " " + item(i).BidStatus);
        return out;
    }
    std::string opLog() const { return data.exists("OperationLog.txt") ? data.read("OperationLog.txt") : std::string(); }
};

TEST_F(BidsInFlightTest, AMarkIsTheItemsRecordWithItsLengthAndChecksum) {
    const AuctionItem a = placing("101");
    std::string record;
    Append_Record_Bytes(a, record);
    EXPECT_TRUE(Mark_Bid_In_Flight(a));
    EXPECT_TRUE(Mark_Bid_In_Flight(a));
    const std::string mark = "BidF" + le(static_cast<uint32_t>(record.size())) + record +
                             le(static_cast<uint32_t>(ZLIB().GetCRC32(record)));
    EXPECT_EQ(data.read(kBidsInFlightFile), mark + mark);
}

// Whatever the file holds, a load puts in place only what a whole, checked mark holds; what does not
// read is logged, and the marks around it still count. The first save after it empties the file,
// and the records it wrote stay.
TEST_F(BidsInFlightTest, ALoadPutsEachWholeMarkInPlaceAndASaveTakesThemOver) {
    const std::string m101 = markOf("101"), m102 = markOf("102"), m104 = markOf("104");
    std::string badBytes = m102, badLength = m102;
    badBytes[12] ^= 0x20;
    badLength[4] = '\xff';
    const std::vector<std::string> asSaved = {"101 Bid Validated", "102 BidPending", "103 Bid Placed"};
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> after;  // the list after the load
        std::string logged;              // a line the load writes ("" none)
    };
    const Case cases[] = {
        {"no file", "", asSaved, ""},
        {"a mark of each of two items", m101 + m102,
         {"101 Placing Bid", "102 Placing Bid", "103 Bid Placed"},
         "Bid In Flight At Program End - Item 102 - BidPending > Placing Bid"},
        {"the last mark cut off while it was written", m101 + m102.substr(0, m102.size() - 3),
         {"101 Placing Bid", "102 BidPending", "103 Bid Placed"}, "Bids In Flight File - Mark 2 Cut Off - Not Read"},
        {"a damaged mark between two marks", m101 + badBytes + m104,
         {"101 Placing Bid", "102 BidPending", "103 Bid Placed", "104 Placing Bid"},
         "Bids In Flight File Damaged - Mark 2 Not Read"},
        {"a damaged length between two marks", m101 + badLength + m104,
         {"101 Placing Bid", "102 BidPending", "103 Bid Placed", "104 Placing Bid"},
         "Bids In Flight File Damaged - Mark 2 Not Read"},
        {"stray bytes before a mark", "xyz" + m101, {"101 Placing Bid", "102 BidPending", "103 Bid Placed"},
         "Bids In Flight File Damaged - 3 Bytes Not Read"},
        {"bytes of something else", std::string("\0\1garbage", 9), asSaved,
         "Bids In Flight File Damaged - 9 Bytes Not Read"},
        {"a mark of an item the saved list does not hold yet", m104,
         {"101 Bid Validated", "102 BidPending", "103 Bid Placed", "104 Placing Bid"},
         "Bid In Flight At Program End - Item 104 - Added As Placing Bid"},
    };
    for (const Case& c : cases) {
        saveList();
        data.write(kBidsInFlightFile, c.file);
        data.write("OperationLog.txt", "");
        Load_Auction_Items();
        EXPECT_EQ(statuses(), c.after) << c.what;
        if (!c.logged.empty()) EXPECT_NE(opLog().find(" - " + c.logged + "\r\n"), std::string::npos) << c.what << opLog();
        if (item(1).BidStatus == "Placing Bid") EXPECT_EQ(item(1).ConfirmRequest, placing("101").ConfirmRequest) << c.what;

        ASSERT_TRUE(Save_Auction_Items()) << c.what;
        EXPECT_EQ(data.read(kBidsInFlightFile), "") << c.what;
        Load_Auction_Items();
        EXPECT_EQ(statuses(), c.after) << c.what << ": the save holds the marked records";
    }
}

}  // namespace
