/*
 * Tests the reading of a saved bid-history page into rows, and the list that shows those rows
 * beside the item grid. Read_Bid_History gets text made of a fixed two-line header plus one line
 * per bid, and each case names the rows it should give. The fixture tests write a saved file under
 * an item's number, then show or hide the list. They check its captions, widths, place on screen
 * and rows, and the shared flags BidHistoryShown and HoverOff.
 */
#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "service/page_globals.h"

using namespace testsupport;
using namespace TLMainItems;

namespace TLMainItems {
// Lets gtest print a row in a failure message as its four fields between braces, so a failed
// comparison of row vectors reads as text.
void PrintTo(const BidHistoryRow& r, std::ostream* os) {
    *os << '{' << r.key << " | " << r.bidder << " | " << r.amount << " | " << r.when << '}';
}
}  // namespace TLMainItems

namespace {

const std::string CRLF = "\r\n";
// Every page in these cases starts with these two CRLF-ended lines; the "no header" case shows
// that text without them gives no rows.
const std::string kHeader = "Bid History" + CRLF + "BidderBid AmountDate of bid" + CRLF;

// Builds a page as the header, then each given bid line with its CRLF; for example, lines({"a"})
// gives kHeader + "a\r\n".
std::string lines(std::initializer_list<const char*> ls) {
    std::string t = kHeader;
    for (const char* l : ls) t += std::string(l) + CRLF;
    return t;
}

// A label printed when the case fails, the page text, and the rows expected, keyed Key1, Key2 and
// so on in page order.
struct HistoryCase {
    const char* what;
    std::string text;
    std::vector<BidHistoryRow> rows;
};

TEST(BidHistory, ReadsARowPerBidLine) {
    // The bidder is normalised ("PRIVATE user" becomes "Private", "Starting price" becomes
    // "Starting Price"), while amounts and times keep their text. A line with no currency word or
    // no decimals stops the reading, and the rows before it are kept.
    const HistoryCase cases[] = {
        {"lines ending in PST",
         lines({"alice (12) US 12.50 Jun-01-26 10:00:00 PST", "bob (3) US 11.00 Jun-01-26 09:00:00 PST"}),
         {{"Key1", "alice (12)", "US 12.50", "Jun-01-26 10:00:00 PST"},
          {"Key2", "bob (3)", "US 11.00", "Jun-01-26 09:00:00 PST"}}},
        {"the nearer of PDT and PST ends each line",
         lines({"alice (12) US 12.50 Jun-01-26 10:00:00 PST", "bob (3) US 11.00 Jun-01-26 09:00:00 PDT"}),
         {{"Key1", "alice (12)", "US 12.50", "Jun-01-26 10:00:00 PST"},
          {"Key2", "bob (3)", "US 11.00", "Jun-01-26 09:00:00 PDT"}}},
        {"starting price and private bidders",
         lines({"PRIVATE user US 12.50 Jun-01-26 10:00:00 pdt", "Starting price US 1.00 May-30-26 08:00:00 PDT"}),
         {{"Key1", "Private", "US 12.50", "Jun-01-26 10:00:00 pdt"},
          {"Key2", "Starting Price", "US 1.00", "May-30-26 08:00:00 PDT"}}},
        {"another currency", lines({"carol (7) GBP 12.50 01-Jun-26 10:00:00 PST"}),
         {{"Key1", "carol (7)", "GBP 12.50", "01-Jun-26 10:00:00 PST"}}},
        {"a line without a currency word ends the list",
         lines({"alice (12) US 12.50 Jun-01-26 10:00:00 PST", "bob (3) 11.00 Jun-01-26 09:00:00 PST",
                "dan (1) US 10.00 Jun-01-26 08:00:00 PST"}),
         {{"Key1", "alice (12)", "US 12.50", "Jun-01-26 10:00:00 PST"}}},
        {"an amount without decimals ends the list",
         lines({"alice (12) EUR 12 Jun-01-26 10:00:00 PST", "bob (3) US 11.00 Jun-01-26 09:00:00 PST"}),
         {}},
        {"no header: no rows", "alice (12) US 12.50 Jun-01-26 10:00:00 PST" + CRLF, {}},
        {"no zone in the text: no rows", lines({"alice (12) US 12.50 Jun-01-26 10:00:00", "bob (3) US 11.00"}), {}},
        {"bids without line ends: each begins where the one before ended",
         kHeader + "alice (12) US 12.50 Jun-01-26 10:00:00 PST bob (3) US 11.00 Jun-01-26 09:00:00 PDT" +
             "carol (7) GBP 10.00 01-Jun-26 08:00:00 PST",
         {{"Key1", "alice (12)", "US 12.50", "Jun-01-26 10:00:00 PST"},
          {"Key2", "bob (3)", "US 11.00", "Jun-01-26 09:00:00 PDT"},
          {"Key3", "carol (7)", "GBP 10.00", "01-Jun-26 08:00:00 PST"}}},
        {"lines ended by LF alone",
         "Bid History\nBidderBid AmountDate of bid\nalice (12) US 12.50 Jun-01-26 10:00:00 PST\n"
         "bob (3) US 11.00 Jun-01-26 09:00:00 PST\n",
         {{"Key1", "alice (12)", "US 12.50", "Jun-01-26 10:00:00 PST"},
          {"Key2", "bob (3)", "US 11.00", "Jun-01-26 09:00:00 PST"}}},
    };
    // Each case is checked on its own; c.what names the case that failed.
    for (const auto& c : cases) EXPECT_EQ(Read_Bid_History(c.text), c.rows) << c.what;
}

TEST_F(ItemGridTest, TheBidHistoryListShowsTheSavedFileBesideTheRow) {
    // Ten items put item 10 low enough for the list to fit above its row, while item 2 sits near
    // the top.
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) addItem(n);
    Load_ItemGrid();
    // The list's place is worked out from the grid's area and the row of the item shown.
    model.Area = {0, 1000, 9000, 6000};
    // The saved page of item 10 lives under its number plus "BH.txt"; item 2 gets no file.
    data.write("Saved Items/10BH.txt", lines({"alice (12) US 12.50 Jun-01-26 10:00:00 PST"}));
    modPageParser::BidHistoryText = "the last bid-history page";

    Init_Bid_History_Grid();
    EXPECT_EQ(history.captions, (std::vector<std::string>{"User ID", "Bid Amount", "Bid Date/Time"}));
    // The widths add up to 4600 (1150 + 1150 + 2300), the list's width in the areas checked below.
    EXPECT_EQ(history.widths, (std::vector<long>{1150, 1150, 2300}));

    Show_Bid_History(10);
    ASSERT_EQ(history.rows.size(), 1u);
    EXPECT_EQ(history.rows[0].bidder, "alice (12)");
    EXPECT_TRUE(history.visible);
    // The top is 3400 - 2200 + 20 = 1220, which puts the 2200-twip list above item 10's row.
    EXPECT_EQ(history.area, (TwipRect{1650, 3400 - 2200 + 20, 4600, 2200}));
    EXPECT_EQ(modPageParser::BidHistoryText, "the last bid-history page");  // a variable of its own
    EXPECT_NE(BidHistoryFileText.find("alice"), std::string::npos);

    // For item 2 the top is 1480 + 240 = 1720, below its row, with the same left, width and
    // height.
    Show_Bid_History(2);  // no file: an empty list, below the row near the top
    EXPECT_TRUE(history.rows.empty());
    EXPECT_EQ(history.area, (TwipRect{1650, 1480 + 240, 4600, 2200}));
    // Hiding clears both the list's visibility and the shared BidHistoryShown flag.
    Hide_Bid_History();
    EXPECT_FALSE(history.visible);
    EXPECT_FALSE(BidHistoryShown);
    // Cleared so later tests don't start with this parser text.
    modPageParser::BidHistoryText.clear();
}

// The list grows with the grid's columns when the font writes wider than the widths were set for;
// it still stands 50 twips right of the item-number column, and below the row when its new
// height no longer fits above it.
// A file larger than what is read lists the bids that lie wholly within the part read.
TEST_F(ItemGridTest, OfAHugeBidHistoryOnlyTheStartIsRead) {
    std::string text = kHeader;
    size_t withinCap = 0;
    // Appends bid lines until the text runs 65536 bytes past the read cap, so the cap falls inside
    // the file.
    for (int i = 0; text.size() < static_cast<size_t>(kBidHistoryReadCap) + 65536; ++i) {
        text += "bidder" + std::to_string(i) + " (3) US 11.00 Jun-01-26 09:00:00 PST";
        // A bid counts as read when its text, before its CRLF, ends at or within the cap;
        // withinCap is one more than the last such index.
        if (text.size() <= static_cast<size_t>(kBidHistoryReadCap)) withinCap = static_cast<size_t>(i) + 1;
        text += CRLF;
    }
    data.write("Saved Items/10BH.txt", text);
    Load_Bid_History_File("10");
    ASSERT_EQ(history.rows.size(), withinCap);
    EXPECT_EQ(history.rows.back().bidder, "bidder" + std::to_string(withinCap - 1) + " (3)");
    // The text kept is cut to exactly the cap, whatever the file's size.
    EXPECT_EQ(BidHistoryFileText.size(), static_cast<size_t>(kBidHistoryReadCap));
}

TEST_F(ItemGridTest, TheBidHistoryListGrowsAsTheGridsColumnsDo) {
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) addItem(n);
    Load_ItemGrid();
    model.Area = {0, 1000, 9000, 6000};
    // With a 1.5 scale the expected width is 4600 × 1.5 = 6900 and the height is 2200 × 1.5 =
    // 3300.
    model.setWidthScale(1.5);
    Show_Bid_History(10);
    // The left edge follows the first two columns' screen widths, scaled too, plus 50.
    const long left = model.ScreenColWidth(0) + model.ScreenColWidth(1) + 50;
    EXPECT_EQ(history.area, (TwipRect{left, 3400 + 240, 6900, 3300}));
}

TEST_F(ItemGridTest, TheSavedBidHistoryPageIsTheListsSwitch) {
    data.write("Saved Items/10BH.txt", lines({"alice (12) US 12.50 Jun-01-26 10:00:00 PST"}));
    // Bid_History_Saved answers by whether the item's saved page exists; an empty item number
    // gives false.
    EXPECT_TRUE(Bid_History_Saved("10"));
    EXPECT_FALSE(Bid_History_Saved("2"));
    EXPECT_FALSE(Bid_History_Saved("")) << "a row without an item";
}

// A left press on the High Bid column leaves HoverOff at 0 while the list is hidden; while
// BidHistoryShown is set, each press flips HoverOff, here 0 to 1 and back to 0.
TEST_F(ItemGridTest, ALeftPressOnHighBidWhileTheHistoryShowsHoldsTheHover) {
    loadWith({"1"});
    press(kLeftButton, 1, kColHighBid);
    EXPECT_EQ(HoverOff, 0);
    BidHistoryShown = true;
    press(kLeftButton, 1, kColHighBid);
    EXPECT_EQ(HoverOff, 1);
    press(kLeftButton, 1, kColHighBid);
    EXPECT_EQ(HoverOff, 0);
}

}  // namespace
