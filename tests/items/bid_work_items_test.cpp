// The items the bid scheduler may have work for: which items are on the list, and that it follows
// the list through every way it changes (an add, a load, a sort, a delete, a replacement).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/bid_work_items.h"
#include "items/item_sort.h"
#include "items_fixture.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

class BidWorkItemsTest : public ItemsTest {
protected:
    // The numbers of the items on the list, in list order.
    static std::vector<std::string> onList() {
        std::vector<std::string> n;
        for (int i : Bid_Work_Items()) n.push_back(item(i).ItemNumber);
        return n;
    }
    // Appends an item ending in `secs` seconds; `armed` gives it a bid 10 seconds before.
    int addEnding(const std::string& number, int secs, bool armed) {
        const int i = add(number);
        item(i).EndTime = End_Time_Text(now().addSecs(secs), false);
        if (armed) item(i).BidTimeSecs = 10;
        return i;
    }
};

TEST_F(BidWorkItemsTest, AnItemIsOnTheListWhenArmedDiallingOrItsBidIsUnderWay) {
    struct Case {
        const char* number;
        int bidTimeSecs;
        int dial;
        const char* status;
        bool on;
    };
    const Case cases[] = {
        {"11", 10, 0, "", true},
        {"12", 0, 1, "", true},
        {"13", 0, 0, "BidPending", true},
        {"14", 0, 0, "Validating Bid", true},
        {"15", 0, 0, "Bid Validated", true},
        {"16", 0, 0, "Placing Bid", true},
        {"17", 0, 0, "Bid Placed", true},
        {"18", 0, 0, "Validation Failed", true},
        {"21", 0, 0, "", false},
        {"22", 0, 0, "Completed", false},
        {"23", 0, 0, "Item Closed", false},
        {"24", 0, 0, "OutBid", false},
        {"25", -1, 0, "", false},
    };
    const auto append = [](const Case& c) {
        AuctionItem a;
        a.ItemNumber = c.number;
        a.BidTimeSecs = c.bidTimeSecs;
        a.DialBeforeBid = static_cast<int16_t>(c.dial);
        a.BidStatus = c.status;
        ASSERT_TRUE(Append_Item(a));
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        append(c);
        if (c.on) expected.push_back(c.number);
    }
    EXPECT_EQ(onList(), expected);

    // The same list read back from the file, and the list followed item by item as they come.
    Save_Auction_Items();
    Load_Auction_Items(ListLoad::Replacement);
    EXPECT_EQ(onList(), expected);
    ResetItemStoreForTests();
    EXPECT_TRUE(Bid_Work_Items().empty());
    for (const Case& c : cases) {
        append(c);
        const std::vector<std::string> now = onList();
        EXPECT_EQ(!now.empty() && now.back() == c.number, c.on) << c.number;
    }
    EXPECT_EQ(onList(), expected);
}

TEST_F(BidWorkItemsTest, TheListFollowsItsItemsThroughEveryChangeOfTheList) {
    addEnding("31", 3000, false);
    addEnding("32", 1000, true);
    addEnding("33", 2000, false);
    addEnding("34", 500, true);
    EXPECT_EQ(onList(), (std::vector<std::string>{"32", "34"}));

    // Armed where the program arms it: on the list from then on, even once its bid is taken off.
    item(3).BidTimeSecs = 10;
    Note_Bid_Work(3);
    item(3).BidTimeSecs = 0;
    EXPECT_EQ(onList(), (std::vector<std::string>{"32", "33", "34"}));
    EXPECT_EQ(Next_Bid_Work_Item(0), 2);
    EXPECT_EQ(Next_Bid_Work_Item(2), 3);
    EXPECT_EQ(Next_Bid_Work_Item(4), 0);

    // Sorted by the end: the items move, the list with them (and made afresh from the fields).
    Sort_Auction_Items(0);
    EXPECT_EQ(item(1).ItemNumber, "34");
    EXPECT_EQ(onList(), (std::vector<std::string>{"34", "32"}));

    // An item gone: the indexes after it close up.
    Items.erase(Items.begin() + 1);
    ItemCount = static_cast<int16_t>(Items.size() - 1);
    EXPECT_EQ(onList(), (std::vector<std::string>{"32"}));

    // The list replaced as a whole with one of the same length.
    std::vector<AuctionItem> other = Items;
    for (size_t k = 1; k < other.size(); ++k) other[k].BidTimeSecs = other[k].ItemNumber == "31" ? 10 : 0;
    Items = other;
    Item_List_Changed();
    EXPECT_EQ(onList(), (std::vector<std::string>{"31"}));
}

}  // namespace
