/*
 * Tests how Load_ItemGrid fills the item grid from the item store and how the grid model presents
 * the result. Most tests are tables of cases, and each case resets the state it depends on before
 * adding items with addItem and loading the grid. The checks cover cell texts and pictures per
 * column, filtering by category and by the user-only switch, and how the selection and the clicked
 * item's details survive a reload after the list moves. The rest cover bid-status colours, the
 * model's answers to Qt roles, column widths from the column switches, and rows that still stand
 * for their own item after the list changes underneath them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "grid_fixture.h"
#include "items/bid_status.h"
#include "items/remaining_time.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

using Change = void (*)(AuctionItem&);

// One expectation for row 1 of a one-item grid: change is applied to item "900001" before the
// load, and col's text and picture must then match text and picture, where picture 0 means no
// marker.
struct CellCase {
    const char* what;
    Change change;
    int col;
    const char* text;
    int picture;
};

TEST_F(ItemGridTest, FillsEachCellOfARowByItsRules) {
    // Where a marker is shown, the title is indented by blanks: five for lost, unconfirmed or
    // never-placed, three for mail or sleep, six for both, two for a held group, and none for the
    // reserve marker in the price column.
    const CellCase cases[] = {
        {"item number", [](AuctionItem&) {}, 1, "900001", 0},
        {"title alone", [](AuctionItem&) {}, 2, "Item 900001", 0},
        {"won: title alone", [](AuctionItem& a) { a.BidStatus = "Completed"; a.HighBidder = "buyer1"; }, 2,
         "Item 900001", 0},
        {"lost: marker and five blanks",
         [](AuctionItem& a) { a.BidStatus = "Completed"; a.HighBidder = "other"; }, 2, "     Item 900001", kPicLost},
        {"won, the ID in another case: title alone",
         [](AuctionItem& a) { a.BidStatus = "Completed"; a.HighBidder = "BUYER1"; }, 2, "Item 900001", 0},
        {"the user high with the reserve not met: lost",
         [](AuctionItem& a) { a.BidStatus = "Completed"; a.HighBidder = "buyer1"; a.ReserveFlag = 1; }, 2,
         "     Item 900001", kPicLost},
        {"the winner not known, the maximum reaching the price: neither won nor lost",
         [](AuctionItem& a) { a.BidStatus = "Completed"; a.HighBidder = "other"; a.MaxBid = "40.00"; a.AfterBidOptions = "1"; },
         2, "Item 900001", 0},
        {"the winner not known, the results never read: neither won nor lost",
         [](AuctionItem& a) { a.BidStatus = "Completed"; a.MaxBid = "4.00"; }, 2, "Item 900001", 0},
        {"a group's cancelled bid: no mark of a bid to come",
         [](AuctionItem& a) { a.BidGroup = "[Cancelled]-G1"; a.MaxBid = "40.00"; a.AfterBidOptions = "1"; }, 2,
         "Item 900001", 0},
        {"a bid the service never confirmed: its own marker, no lost-bid marker",
         [](AuctionItem& a) { a.BidStatus = kBidNotConfirmed; a.HighBidder = "other"; a.AfterBidOptions = "1"; }, 2,
         "     Item 900001", kPicUnconfirmed},
        {"a bid never placed: its own marker, no lost-bid marker",
         [](AuctionItem& a) { a.BidStatus = "Item Closed"; a.HighBidder = "other"; a.AfterBidOptions = "1"; }, 2,
         "     Item 900001", kPicNeverPlaced},
        {"e-mail after the bid", [](AuctionItem& a) { a.AfterBidOptions = "1"; }, 2, "   Item 900001", kPicMail},
        {"sleep after the bid", [](AuctionItem& a) { a.AfterBidOptions = "2"; }, 2, "   Item 900001", kPicSleep},
        {"both after the bid", [](AuctionItem& a) { a.AfterBidOptions = "3"; }, 2, "      Item 900001",
         kPicMailSleep},
        {"unknown after-bid options write nothing", [](AuctionItem& a) { a.AfterBidOptions = "7"; }, 2, "", 0},
        {"price", [](AuctionItem&) {}, 3, "US 10.00", 0},
        {"reserve not met: marker, no blanks", [](AuctionItem& a) { a.ReserveFlag = 1; }, 3, "US 10.00", kPicReserve},
        {"maximum bid", [](AuctionItem& a) { a.MaxBid = "40.00"; }, 4, "40.00", 0},
        {"fixed price whatever the maximum", [](AuctionItem& a) { a.ListingType = "BIN"; a.MaxBid = "40.00"; }, 4,
         "BIN", 0},
        {"bids", [](AuctionItem&) {}, 5, "3", 0},
        {"day name before the end", [](AuctionItem&) {}, 7, "Tue, Jun-02-26  12:00:00", 0},
        {"no day name when switched off",
         [](AuctionItem&) { modTLC::Set_Config_Value("Options", "DayofWeek", "0"); }, 7, "Jun-02-26  12:00:00", 0},
        {"no day name without a date", [](AuctionItem& a) { a.EndTime = "No End Date"; }, 7, "No End Date", 0},
        {"group", [](AuctionItem& a) { a.BidGroup = "G1"; }, 8, "G1", 0},
        {"held group: marker and two blanks", [](AuctionItem& a) { a.BidGroup = "G1"; a.GroupLock = 1; }, 8, "  G1",
         kPicHeld},
        {"shipping", [](AuctionItem& a) { a.Shipping = "US 9.95"; }, 9, "US 9.95", 0},
        {"alarm: marker only", [](AuctionItem& a) { a.AlarmSetting = "1284"; }, 0, "", kPicAlarm},
    };
    // Each case starts from an empty store and deletes the DayofWeek key, so the case that
    // switches day names off cannot carry over into later cases. The change runs before the load,
    // so the row reflects it.
    for (const auto& c : cases) {
        ResetItemStoreForTests();
        modTLC::Delete_Config_Key("Options", "DayofWeek");
        c.change(item(addItem("900001")));
        Load_ItemGrid();
        EXPECT_EQ(model.TextMatrix(1, c.col), c.text) << c.what;
        EXPECT_EQ(model.CellPicture(1, c.col), c.picture) << c.what;
    }
    // Row 1 now holds the last case's item, so the remaining-time cell is compared with what
    // Get_Remaining_Time gives for item 1 rather than with a fixed text. Row 0 must hold every
    // caption.
    EXPECT_EQ(model.TextMatrix(1, kColRemaining), Get_Remaining_Time(1));
    for (int col = 0; col < kGridCols; ++col) EXPECT_EQ(model.TextMatrix(0, col), kGridCaptions[col]);
}

// userOnly is written to the ShowUserItemsOnly switch. order is compared with ItemOrder as a
// whole, and its leading 0 fills the header slot, so GridRowCount must equal order.size() - 1.
struct FilterCase {
    const char* what;
    const char* userOnly;
    std::vector<long> order;  // ItemOrder from row 1
    int rows;                 // grid rows
};

TEST_F(ItemGridTest, ShowsTheCategoryOnShowAndWithTheSwitchOnlyTheUsersItems) {
    addItem("1");
    addItem("2", "Lenses");
    addItem("3");
    item(addItem("4")).UserID = "someone";
    addItem("5", "cameras");  // another name: the match is exact
    // Items 1, 3 and 4 are in the category on show, while 2 ("Lenses") and 5 ("cameras") are not.
    // With the switch on, item 4 (owned by "someone") drops out, giving {0, 1, 3}, yet Rows stays
    // 7 in both cases.
    const FilterCase cases[] = {
        {"every user", "0", {0, 1, 3, 4}, 3 + 4},
        {"the user's only; the empty rows still count the others", "1", {0, 1, 3}, 3 + 4},
    };
    for (const auto& c : cases) {
        modTLC::Set_Config_Value("Options", "ShowUserItemsOnly", c.userOnly);
        Load_ItemGrid();
        EXPECT_EQ(ItemOrder, c.order) << c.what;
        EXPECT_EQ(GridRowCount, static_cast<int16_t>(c.order.size() - 1)) << c.what;
        EXPECT_EQ(model.Rows(), c.rows) << c.what;
        // The model's rows start below the header, so rowCount is always one less than Rows.
        EXPECT_EQ(model.rowCount(), c.rows - 1) << c.what;
    }
}

// The only item is in another category, so nothing is filled: four rows remain, the cursor sits on
// the header cell, the number box and seller line return to their bare state, the status is
// untouched and the window is resized once.
TEST_F(ItemGridTest, AnEmptyCategoryLeavesTheHeaderCurrentAndTheDetailsEmpty) {
    addItem("1", "Lenses");
    box.itemNumber = "1";
    status.setStatus("before");
    Load_ItemGrid();
    EXPECT_EQ(GridRowCount, 0);
    EXPECT_EQ(model.Rows(), 4);
    EXPECT_EQ(model.Row(), 0);
    EXPECT_EQ(model.Col(), 0);
    EXPECT_EQ(box.itemNumber, "");
    EXPECT_EQ(window.seller, "Seller:");
    EXPECT_EQ(status.status, "before");  // no click ran
    EXPECT_EQ(window.resizes, 1);
}

// restore is the value put in GridRestoreRow before the load.
struct RestoreCase {
    int16_t restore;
    int row;              // selected after the load
    const char* details;  // the item number box: "" when no item was clicked
};

TEST_F(ItemGridTest, SelectsTheRestoreRowAndShowsItsDetails) {
    // With three items the grid has rows 0 to 6. Zero and negative values fall to row 1, 2 and 3
    // select their own rows, 4 is an empty row so no details show, and 40 is brought back to row
    // 6.
    const RestoreCase cases[] = {
        {0, 1, "11"}, {-3, 1, "11"}, {2, 2, "12"}, {3, 3, "13"},
        {4, 4, ""},   // an empty row below the items: nothing clicked
        {40, 6, ""},  // past the grid: its last, empty, row
    };
    for (const char* n : {"11", "12", "13"}) addItem(n);
    for (const auto& c : cases) {
        // Cleared each case so an empty box proves that no click filled it.
        box.itemNumber.clear();
        GridRestoreRow = c.restore;
        Load_ItemGrid();
        EXPECT_EQ(model.Row(), c.row) << c.restore;
        EXPECT_EQ(model.Col(), kColDescription) << c.restore;
        EXPECT_EQ(box.itemNumber, c.details) << c.restore;
    }
}

// The rows can come back in another order (an add sorted in, a sort, a delete): the load selects
// the items that were selected, by number, and shows the details of the one last clicked. Only
// when that item is gone does the row count. A range comes back where its items still stand
// together; an item sorted in between leaves the clicked item alone selected.
TEST_F(ItemGridTest, TheSelectionFollowsItsItemsWhenTheRowsMove) {
    // Moves the last item of the list to index `to` (an add that sorts there).
    const auto sortsIn = [](size_t to) {
        // Rotating moves the last element, the item just added, to index `to` and shifts the rest
        // down one. Index 0 is left alone because the items start at index 1.
        return [to] { std::rotate(Items.begin() + static_cast<long>(to), Items.end() - 1, Items.end()); };
    };
    // current and end go to selectRows, and the row at current is the one clicked. For "a range
    // below an add": rows 3 and 2 (items 13 and 12) are selected, "10" sorts to the top, and they
    // come back as rows 4 and 3 with 13's details.
    const struct {
        const char* name;
        int current, end;  // the rows selected before, the clicked one first
        const char* added;  // an item added to the list, or nullptr
        std::function<void()> change;
        int row, rowSel;    // selected after the load
        const char* details;
    } cases[] = {
        {"an add sorted in above", 2, 2, "10", sortsIn(1), 3, 3, "12"},
        {"an add sorted in below", 2, 2, "14", sortsIn(4), 2, 2, "12"},
        {"a sort that turns the list", 1, 1, nullptr, [] { std::reverse(Items.begin() + 1, Items.end()); }, 3, 3, "11"},
        {"the selected item deleted: its row", 2, 2, nullptr,
         [] {
             // Erasing index 2 removes item 12, and ItemCount is lowered by hand so it still
             // matches the list. Item 12 is gone, so row 2 is kept and now shows 13.
             Items.erase(Items.begin() + 2);
             --ItemCount;
         },
         2, 2, "13"},
        {"a range below an add", 3, 2, "10", sortsIn(1), 4, 3, "13"},
        {"a range clicked at its top", 1, 2, "14", sortsIn(4), 1, 2, "11"},
        {"an add sorted into a range", 1, 2, "14", sortsIn(2), 1, 1, "11"},
    };
    // Each case rebuilds 11, 12 and 13, loads from restore row 0, then selects and clicks so the
    // click records the item. Only after that does it change the list and reload.
    for (const auto& c : cases) {
        ResetItemStoreForTests();
        for (const char* n : {"11", "12", "13"}) addItem(n);
        GridRestoreRow = 0;
        Load_ItemGrid();
        selectRows(c.current, c.end);
        press(kLeftButton, c.current, kColDescription);
        ItemGrid_Click();
        if (c.added) addItem(c.added);
        c.change();
        box.itemNumber.clear();
        Load_ItemGrid();
        EXPECT_EQ(model.Row(), c.row) << c.name;
        EXPECT_EQ(model.RowSel(), c.rowSel) << c.name;
        EXPECT_EQ(model.Col(), kColDescription) << c.name;
        EXPECT_EQ(box.itemNumber, c.details) << c.name;
        // The seller line follows the details item, e.g. "Seller: seller12 (12) 99.5%" for item
        // 12.
        EXPECT_EQ(window.seller, std::string("Seller: seller") + c.details + " (12) 99.5%") << c.name;
        // The load writes the row it ended on back to GridRestoreRow.
        EXPECT_EQ(GridRestoreRow, c.row) << c.name;
    }
}

// The load's own click shows its item while a list refresh or a list add runs (they load the grid
// and click their rows themselves), and leaves their flag set; a running download still holds it.
TEST_F(ItemGridTest, TheLoadsClickShowsItsItemWhileAListRefreshRuns) {
    for (const char* n : {"11", "12"}) addItem(n);
    const struct {
        int16_t* flag;
        const char* details;
        const char* status;
    } cases[] = {
        {&TLMainState::UpdateBusy, "11", ""},
        {&TLMainState::DownloadBusy, "", kBusy},
    };
    for (const auto& c : cases) {
        box.itemNumber.clear();
        status.setStatus("");
        *c.flag = -1;
        // Set before the load. With UpdateBusy the load's click still shows item 11; with
        // DownloadBusy no details show and the status reads kBusy. The load leaves either flag at
        // -1, so the test resets it to 0 afterwards.
        Load_ItemGrid();
        EXPECT_EQ(*c.flag, -1);
        *c.flag = 0;
        EXPECT_EQ(box.itemNumber, c.details);
        EXPECT_EQ(status.status, c.status);
    }
}

// With GridViewMode 1 the load changes nothing: the hand-written text in row 1 stays and no resize
// happens.
TEST_F(ItemGridTest, DoesNothingWhileAFeedbackListIsShown) {
    addItem("1");
    model.setTextMatrix(1, 1, "feedback row");
    GridViewMode = 1;
    Load_ItemGrid();
    EXPECT_EQ(model.TextMatrix(1, 1), "feedback row");
    EXPECT_EQ(window.resizes, 0);
}

struct ColourCase {
    long windows;
    QColor colour;
};

// The Windows value holds red in its low byte, green in the next and blue in the high byte. For
// example, 33023 is 0x0080FF, which gives red 255, green 128 and blue 0. Each case checks the
// conversion both ways.
TEST_F(ItemGridTest, WindowsColoursAreBlueGreenRedFromTheHighByteDown) {
    const ColourCase cases[] = {
        {255, QColor(255, 0, 0)},       {65280, QColor(0, 255, 0)},      {16711680, QColor(0, 0, 255)},
        {33023, QColor(255, 128, 0)},   {65535, QColor(255, 255, 0)},    {16777215, QColor(255, 255, 255)},
        {0x00123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows_Colour(c.windows), c.colour) << c.windows;
        EXPECT_EQ(Windows_Colour_Value(c.colour), c.windows) << c.windows;
    }
}

// All three items show the price US 10.00. Item 1 has no maximum and gets no colour, item 2's
// 40.00 maximum gets ColorBid, and item 3's 5.00 maximum gets ColorOutBid, checked in column 9 so
// the colour is seen to reach across the row.
TEST_F(ItemGridTest, TheBidStatusPaintsTheLoadedRowsInTheirColours) {
    addItem("1");
    AuctionItem& leading = item(addItem("2"));
    leading.MaxBid = "40.00";
    AuctionItem& outbid = item(addItem("3"));
    outbid.MaxBid = "5.00";
    Load_ItemGrid();
    EXPECT_EQ(model.CellBackColor(1, 2), kNoColour);
    EXPECT_EQ(model.CellBackColor(2, 2), ColorBid);
    EXPECT_EQ(model.CellBackColor(3, 9), ColorOutBid);
    // Grid row 2 is model row 1 because the header row is not a model row.
    const QModelIndex cell = model.index(2 - 1, 2);  // model rows start below the header
    EXPECT_EQ(model.data(cell, Qt::BackgroundRole).value<QColor>(), Windows_Colour(ColorBid));
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::BackgroundRole).isValid());
    // the next load starts from clean cells
    item(2).MaxBid.clear();
    // After item 2's maximum is cleared, a reload must drop its colour, so cell colours are reset
    // by each load rather than carried over.
    Load_ItemGrid();
    EXPECT_EQ(model.CellBackColor(2, 2), kNoColour);
}

TEST_F(ItemGridTest, TheModelShowsTextsPicturesAndCaptions) {
    item(addItem("1")).ReserveFlag = 1;
    // The provider turns a cell's picture number into its decoration, here a text the test can
    // read back.
    model.setPictureProvider([](int picture) { return QVariant(QString("picture %1").arg(picture)); });
    Load_ItemGrid();
    const QModelIndex price = model.index(0, kColHighBid);
    EXPECT_EQ(model.data(price, Qt::DisplayRole).toString(), "US 10.00");
    EXPECT_EQ(model.data(price, ItemGridModel::PictureRole).toInt(), kPicReserve);
    EXPECT_EQ(model.data(price, Qt::DecorationRole).toString(), "picture 22");
    // Column 1 has no picture, so it has no decoration, and the price cell has no tooltip.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(price, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Item #");

    // The markers of a bid the service never confirmed and of one never placed say what they mean.
    item(addItem("2")).BidStatus = kBidNotConfirmed;
    item(addItem("3")).BidStatus = "Item Closed";
    Load_ItemGrid();
    EXPECT_EQ(model.data(model.index(1, kColDescription), Qt::ToolTipRole).toString(),
              "Bid Not Confirmed by eBay - It May Not Have Counted");
    EXPECT_EQ(model.data(model.index(2, kColDescription), Qt::ToolTipRole).toString(), "Item Closed - No Bid Placed");
}

// mask is written to the Columns switch. widths lists the expected width of columns 0 to 9, and
// column 2 is expected to be 0 in every case.
struct ColumnsCase {
    const char* mask;
    std::vector<long> widths;  // columns 0 to 9; column 2 is the window's
};

// Mask bits map to columns as 1 to column 0, 2 to 1, 4 to 7, 8 to 6, 16 to 8 and 32 to 9, while
// columns 3, 4 and 5 always show. So "6" shows columns 1 and 7, and "41" (32 + 8 + 1) shows
// columns 0, 6 and 9.
TEST_F(ItemGridTest, ItemColumnsTakeTheirWidthsFromTheColumnSwitches) {
    const ColumnsCase cases[] = {
        {"63", {250, 1350, 0, 1170, 750, 450, 1600, 2200, 1500, 900}},
        {"0", {0, 0, 0, 1170, 750, 450, 0, 0, 0, 0}},
        {"6", {0, 1350, 0, 1170, 750, 450, 0, 2200, 0, 0}},
        {"41", {250, 0, 0, 1170, 750, 450, 1600, 0, 0, 900}},
    };
    for (const auto& c : cases) {
        modTLC::Set_Config_Value("Options", "Columns", c.mask);
        Set_Up_Item_Columns();
        for (int col = 0; col < kGridCols; ++col)
            EXPECT_EQ(model.ColWidth(col), c.widths[static_cast<size_t>(col)]) << c.mask << " column " << col;
        EXPECT_EQ(model.Rows(), 5);
    }
    // A stored ColWidth3 replaces column 3's width. The unreadable ColWidth9 falls back to 900.
    modTLC::Set_Config_Value("Options", "ColWidth3", "2000");
    modTLC::Set_Config_Value("Options", "ColWidth9", "wide");
    modTLC::Set_Config_Value("Options", "Columns", "63");
    Set_Up_Item_Columns();
    EXPECT_EQ(model.ColWidth(3), 2000);
    EXPECT_EQ(model.ColWidth(9), 900);
}

TEST_F(ItemGridTest, ARowRewrittenInPlaceLosesWhatItShowedBefore) {
    AuctionItem& a = item(addItem("1"));
    a.ReserveFlag = 1;
    a.AlarmSetting = "1284";
    Load_ItemGrid();
    a.ReserveFlag = 0;
    a.AlarmSetting.clear();
    a.CurrentPrice = "US 12.00";
    // Rewriting the row from its item drops the reserve and alarm pictures it showed before, shows
    // the new price and keeps the item number.
    model.refreshItemRow(1);
    EXPECT_EQ(model.TextMatrix(1, kColHighBid), "US 12.00");
    EXPECT_EQ(model.CellPicture(1, kColHighBid), 0);
    EXPECT_EQ(model.CellPicture(1, kColAlarm), 0);
    EXPECT_EQ(model.TextMatrix(1, kColItemNumber), "1");
}

// The list can change before the grid shows it (each add of a re-add sorts the list, a delete
// closes the gap): a row still stands for the item it shows, or for none once that item is gone,
// and a row rewritten in place keeps its own item.
struct ListChangeCase {
    const char* what;
    void (*change)();
    // Each entry is the number of the item row r should stand for after the change, or "" when it
    // stands for none.
    std::vector<const char*> rowItems;  // the number of the item each row stands for ("" none)
};

// No load runs after the change. After a reverse or an insert, rows 1 to 3 still stand for items
// 1, 2 and 3, and after the delete row 2 stands for none. The cell texts stay as loaded, and
// rewriting row 1 still writes item "1".
TEST_F(ItemGridTest, EachRowStandsForTheItemItShowsAfterTheListChangedUnderIt) {
    const ListChangeCase cases[] = {
        {"sorted the other way",
         [] { std::reverse(Items.begin() + 1, Items.begin() + 1 + ItemCount); },
         {"1", "2", "3"}},
        {"an item added before the others",
         [] {
             // A copy of the first item renamed "9" is put before the others, and ItemCount is
             // raised by hand to match.
             AuctionItem added = Items[1];
             added.ItemNumber = "9";
             Items.insert(Items.begin() + 1, added);
             ++ItemCount;
         },
         {"1", "2", "3"}},
        {"the middle item deleted",
         [] {
             Items.erase(Items.begin() + 2);
             --ItemCount;
         },
         {"1", "", "3"}},
    };
    for (const auto& c : cases) {
        ResetItemStoreForTests();
        loadWith({"1", "2", "3"});
        c.change();
        for (int r = 1; r <= 3; ++r) {
            // Item_Of_Row gives what the row stands for, and Item_At gives null when that item is
            // gone, which the check reads as "".
            const AuctionItem* onRow = Item_At(Item_Of_Row(r));
            EXPECT_EQ(onRow ? onRow->ItemNumber : "", c.rowItems[static_cast<size_t>(r - 1)]) << c.what << ", row " << r;
            EXPECT_EQ(model.TextMatrix(r, kColItemNumber), std::to_string(r)) << c.what << ", row " << r;
        }
        model.refreshItemRow(1);
        EXPECT_EQ(model.TextMatrix(1, kColItemNumber), "1") << c.what;
    }
}

}  // namespace
