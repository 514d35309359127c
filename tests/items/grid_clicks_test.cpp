/*
 * Drives the item grid through simulated presses, clicks and double clicks on the fixture's model,
 * then checks the shared TLMainItems state and what the fixture's status line, item box, windows,
 * popups and browser received. Most tests add items, call Load_ItemGrid and only then press,
 * because the grid acts on the rows that load put in the model. Where a click changes an item,
 * Load_Auction_Items reads the store back so the check after it shows the change was saved.
 * GridViewMode switches the grid to the feedback list (1) or the seller analysis (2), where clicks
 * act on other lists.
 */
#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "items/comment_window.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

// The view's selection as set (row to rowSel, col to colSel), the first row, last row and kind
// Get_GridSelection should report, and the model's row and row-selection it should leave behind.
struct SelectionCase {
    const char* what;
    int row, rowSel, col, colSel;
    int16_t first, last, kind;
    int rowAfter, rowSelAfter;
};

// With 5 items in 12 rows, a selection from 2 to 9 is cut to 2..5 (kind 2) and the model's RowSel
// is moved to 5; from 5 to 9 it becomes the single row 5 (kind 1). From 7 to 9 it starts past the
// items, so kind is 0 while first and last keep 7 and 9. An empty row alone reports 0 and 0.
TEST_F(ItemGridTest, ReadsTheSelectionCutToTheItemRows) {
    const SelectionCase cases[] = {
        {"one row", 3, 3, 2, 2, 3, 3, 1, 3, 3},
        {"selected upwards", 5, 2, 2, 2, 2, 5, 2, 5, 2},
        {"reaching below the items: cut", 2, 9, 2, 2, 2, 5, 2, 2, 5},
        {"cut to one row", 5, 9, 2, 2, 5, 5, 1, 5, 5},
        {"starting below the items", 7, 9, 2, 2, 7, 9, 0, 7, 9},
        {"an empty row", 7, 7, 2, 2, 0, 0, 0, 7, 7},
        {"the header", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"several columns: the current one", 4, 4, 2, 6, 4, 4, 1, 4, 4},
    };
    // Rows 6 to 11 of the view hold no item, which is what the cutting cases select into.
    model.setRows(12);
    GridRowCount = 5;
    for (const auto& c : cases) {
        model.setSelectionFromView(c.row, c.col, c.rowSel, c.colSel);
        Get_GridSelection();
        EXPECT_EQ(SelectionFirstRow, c.first) << c.what;
        EXPECT_EQ(SelectionLastRow, c.last) << c.what;
        EXPECT_EQ(SelectionKind, c.kind) << c.what;
        EXPECT_EQ(model.Row(), c.rowAfter) << c.what;
        EXPECT_EQ(model.RowSel(), c.rowSelAfter) << c.what;
        // The column selection always collapses to the current column: the "several columns" case,
        // 2 to 6, leaves ColSel at 2.
        EXPECT_EQ(model.ColSel(), c.col) << c.what;
    }
}

TEST_F(ItemGridTest, AClickOnTheDescriptionShowsTheItemsDetails) {
    addItem("1");
    AuctionItem& a = item(addItem("2"));
    a.DialBeforeBid = 1;
    a.CommentText = "ask about the lens cap";
    Load_ItemGrid();
    // A left click on the description fills the seller line, the item box and the status line, and
    // records the row and column for a later restore.
    leftClick(2, kColDescription);
    EXPECT_EQ(window.seller, "Seller: seller2 (12) 99.5%");
    EXPECT_EQ(box.itemNumber, "2");
    EXPECT_TRUE(window.phoneShown);
    EXPECT_EQ(status.status, "ask about the lens cap");
    EXPECT_EQ(SelectedRow, 2);
    EXPECT_EQ(GridRestoreRow, 2);
    EXPECT_EQ(GridClickColumn, kColDescription);
    EXPECT_EQ(GridClickSource, 0);

    // after a refresh the click leaves the status line alone, once
    status.setStatus("Update Completed");
    // With the flag set, the next description click keeps the refresh message and clears the flag;
    // the click after that shows the comment again. Item 1 has no DialBeforeBid, so the phone is
    // hidden.
    CommentShownFlag = 1;
    leftClick(1, kColDescription);
    EXPECT_EQ(status.status, "Update Completed");
    EXPECT_EQ(CommentShownFlag, 0);
    EXPECT_FALSE(window.phoneShown);
    leftClick(2, kColDescription);
    EXPECT_EQ(status.status, "ask about the lens cap");
}

TEST_F(ItemGridTest, AClickWhileADownloadRunsOnlySaysSo) {
    loadWith({"1", "2"});
    // While DownloadBusy is -1 a click only puts kBusy on the status line: SelectedRow and the
    // item box stay as they were.
    TLMainState::DownloadBusy = -1;
    SelectedRow = 0;
    box.itemNumber.clear();
    leftClick(2, kColDescription);
    EXPECT_EQ(status.status, kBusy);
    EXPECT_EQ(SelectedRow, 0);
    EXPECT_EQ(box.itemNumber, "");
}

// settingAfter and stateAfter are the item's AlarmSetting and AlarmState after the click, and
// picture is the alarm column's expected picture.
struct AlarmCase {
    const char* what;
    const char* setting;       // the item's alarm before
    const char* alarmValues;   // [Options] AlarmValues
    int endsIn;                // seconds from now
    const char* settingAfter;
    const char* stateAfter;
    int picture;
};

TEST_F(ItemGridTest, AClickInColumnASwitchesTheItemsAlarm) {
    const AlarmCase cases[] = {
        {"on while the item runs", "", "1284", 3600, "1284", "7", kPicAlarm},
        {"not once the item ended", "", "1284", -60, "", "7", 0},
        {"not while every alarm switch is off", "", "1280", 3600, "", "7", 0},
        {"off: the end-time bit stays", "1284", "1284", 3600, "", "1", 0},
    };
    for (const auto& c : cases) {
        // The store is emptied each case so the single item is always item 1 and row 1.
        ResetItemStoreForTests();
        AuctionItem& a = item(addItem("1"));
        a.AlarmSetting = c.setting;
        a.AlarmState = "7";
        a.EndTime = End_Time_Text(now().addSecs(c.endsIn), false);
        modTLC::Set_Config_Value("Options", "AlarmValues", c.alarmValues);
        Load_ItemGrid();
        // The description keeps ColorBid and My Bid carries ColorAlert, so the check after the
        // loop can see the alert colour replaced.
        model.setCellBackColor(1, kColDescription, ColorBid);
        model.setCellBackColor(1, kColMyBid, ColorAlert);
        leftClick(1, kColAlarm);
        EXPECT_EQ(item(1).AlarmSetting, c.settingAfter) << c.what;
        EXPECT_EQ(item(1).AlarmState, c.stateAfter) << c.what;
        EXPECT_EQ(model.CellPicture(1, kColAlarm), c.picture) << c.what;
        Load_Auction_Items();  // saved
        EXPECT_EQ(item(1).AlarmSetting, c.settingAfter) << c.what;
    }
    // Checked after the last case, which switches the alarm off: My Bid and Remaining take the
    // description's colour back.
    EXPECT_EQ(model.CellBackColor(1, kColMyBid), ColorBid);  // the alarm colour went with the alarm
    EXPECT_EQ(model.CellBackColor(1, kColRemaining), ColorBid);
}

// Item 2 already has an alarm, and item 3 ended a minute ago.
TEST_F(ItemGridTest, AClickInColumnAOnSeveralRowsSetsTheRunningItemsAlarms) {
    addItem("1");
    item(addItem("2")).AlarmSetting = "1000";
    item(addItem("3")).EndTime = End_Time_Text(now().addSecs(-60), false);
    modTLC::Set_Config_Value("Options", "AlarmValues", "1284");
    Load_ItemGrid();
    selectRows(1, 3, kColAlarm);
    // The press lands on the last row of the selection, and ItemGrid_Click then acts on all three
    // rows.
    press(kLeftButton, 3, kColAlarm);
    ItemGrid_Click();
    EXPECT_EQ(item(1).AlarmSetting, "1284");
    // Across several rows the alarm is set to AlarmValues rather than switched, so an existing
    // alarm is not turned off. The ended item 3 gets none.
    EXPECT_EQ(item(2).AlarmSetting, "1284");  // set again, not switched off
    EXPECT_EQ(item(3).AlarmSetting, "");
}

TEST_F(ItemGridTest, AClickOnMyBidOpensTheBidSetupForTheUsersRunningBids) {
    addItem("1");
    item(addItem("2")).ListingType = "BIN";
    Load_ItemGrid();

    // Without a current user the click only says kNoUserForBid and opens no bid form.
    UserState::CurrentUserID.clear();
    leftClick(1, kColMyBid);
    EXPECT_EQ(status.status, kNoUserForBid);
    EXPECT_TRUE(windows.bidForms.empty());

    UserState::CurrentUserID = "buyer1";
    leftClick(2, kColMyBid);
    EXPECT_EQ(box.itemNumber, "2");
    EXPECT_TRUE(windows.bidForms.empty());  // fixed price: no bid

    leftClick(1, kColMyBid);
    EXPECT_EQ(box.itemNumber, "1");
    EXPECT_EQ(windows.bidForms.size(), 1u);
    EXPECT_EQ(GridRestoreRow, 1);
    EXPECT_EQ(GridClickColumn, kColMyBid);
}

TEST_F(ItemGridTest, TheFirstClickAfterAnAlarmMarkOnlyTakesTheMarkAway) {
    loadWith({"1", "2"});
    // Row 2 carries the alarm mark in column 3; the first click clears AlarmHighlightOn and
    // repaints columns 1 to 8 of that row with AlarmHighlightColor, without showing item 1.
    model.setCellBackColor(2, 3, ColorAlert);
    AlarmHighlightOn = 1;
    AlarmHighlightRow = 2;
    AlarmHighlightColor = ColorBid;
    box.itemNumber.clear();
    leftClick(1, kColDescription);
    EXPECT_EQ(AlarmHighlightOn, 0);
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(model.CellBackColor(2, c), ColorBid) << c;
    EXPECT_EQ(box.itemNumber, "");
    leftClick(1, kColDescription);
    EXPECT_EQ(box.itemNumber, "1");
}

TEST_F(ItemGridTest, ARightPressOnTheAlarmCaptionTakesEveryAlarmAway) {
    for (const char* n : {"1", "2", "3"}) {
        AuctionItem& a = item(addItem(n));
        a.AlarmSetting = "1284";
        a.AlarmState = "5";
    }
    Load_ItemGrid();
    // Row 0 is the caption row; only the alarm column's caption clears alarms.
    press(kRightButton, 0, kColHighBid);  // another caption: nothing
    EXPECT_EQ(item(2).AlarmSetting, "1284");
    EXPECT_EQ(GridClickSource, 0);

    // Every item loses its alarm setting, its state becomes "1" and its picture goes; the model's
    // row returns to 1.
    press(kRightButton, 0, kColAlarm);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(item(i).AlarmSetting, "") << i;
        EXPECT_EQ(item(i).AlarmState, "1") << i;
        EXPECT_EQ(model.CellPicture(i, kColAlarm), 0) << i;
    }
    EXPECT_EQ(GridClickSource, 0);
    EXPECT_EQ(model.Row(), 1);
    Load_Auction_Items();
    EXPECT_EQ(item(3).AlarmSetting, "");
}

// The entry of a shown popup with the ID.
const ScriptedPopupMenus::Entry* entry(const std::vector<ScriptedPopupMenus::Entry>& entries, long id) {
    for (const auto& e : entries) {
        // Entries that open a submenu are passed over, so an ID matches only a plain entry;
        // nullptr when none does.
        if (e.id == id && e.submenu.empty()) return &e;
    }
    return nullptr;
}

TEST_F(ItemGridTest, ARightPressOnOneRowSelectsItShowsItAndOpensThePopup) {
    loadWith({"1", "2", "3"});
    data.write("Saved Items/2BR.html", "<html>won</html>");
    for (int row : {2, 3}) {
        press(kRightButton, row, kColDescription);
        EXPECT_EQ(model.Row(), row);
        EXPECT_EQ(box.itemNumber, std::to_string(row));
        // The scripted popups keep every menu shown, so the count grows by one for each press: one
        // after row 2, two after row 3.
        ASSERT_EQ(popups.shown().size(), static_cast<size_t>(row - 1));
        const auto& entries = popups.shown().back().entries;
        EXPECT_EQ(entry(entries, kPopupDelete)->text, "Delete Item\tDelete");
        EXPECT_EQ(entry(entries, kPopupSetupBid)->text, "Setup Item Bid");
        EXPECT_EQ(entry(entries, kPopupUpdate)->text, "Update Item");
        EXPECT_TRUE(entry(entries, kPopupComment)->enabled);
        EXPECT_TRUE(entry(entries, kPopupLog)->enabled);
        // Only item 2 has a saved bid-results page, written just above, so only its popup enables
        // that entry.
        EXPECT_EQ(entry(entries, kPopupBidResults)->enabled, row == 2) << "only with saved bid results";
        EXPECT_EQ(GridClickSource, 0);
    }
    // The sixth entry is the move submenu, listing two categories.
    const auto& moveTo = popups.shown().back().entries[5];
    EXPECT_EQ(moveTo.text, "Move Item To");
    ASSERT_EQ(moveTo.submenu.size(), 2u);
    EXPECT_EQ(moveTo.submenu[1].text, "Lenses");
}

TEST_F(ItemGridTest, ARightPressInsideASelectionOfSeveralRowsOpensThePopupForThemAll) {
    loadWith({"1", "2", "3"});
    selectRows(1, 3);
    box.itemNumber = "kept";
    // A right press inside a multi-row selection keeps the selection and the item box, and offers
    // plural texts with the single-item entries disabled.
    press(kRightButton, 2, kColDescription);
    ASSERT_EQ(popups.shown().size(), 1u);
    const auto& entries = popups.shown().back().entries;
    EXPECT_EQ(entry(entries, kPopupDelete)->text, "Delete Items\tDelete");
    EXPECT_EQ(entry(entries, kPopupSetupBid)->text, "Setup Items Bids");
    EXPECT_EQ(entry(entries, kPopupUpdate)->text, "Update Items");
    EXPECT_EQ(entries[5].text, "Move Items To");
    for (long id : {kPopupComment, kPopupBidResults, kPopupLog}) EXPECT_FALSE(entry(entries, id)->enabled) << id;
    EXPECT_EQ(box.itemNumber, "kept");  // no details shown
    EXPECT_EQ(model.RowSel(), 3);       // the selection stays
}

TEST_F(ItemGridTest, RightPressesOnOtherColumnsActByColumn) {
    AuctionItem& a = item(addItem("1"));
    a.AlarmState = "7";
    a.Shipping = "US 9.95";
    Load_ItemGrid();
    model.setCellBackColor(1, kColDescription, ColorBid);
    model.setCellBackColor(1, kColEnds, ColorAlert);

    // The alarm dialog is shown and the column becomes current, but the item's alarm is not
    // switched.
    press(kRightButton, 1, kColAlarm);
    EXPECT_EQ(alarm.shown, 1);
    EXPECT_EQ(model.Col(), kColAlarm);
    EXPECT_EQ(item(1).AlarmSetting, "");  // no click follows the dialog

    press(kRightButton, 1, kColEnds);  // without Shift: nothing
    EXPECT_EQ(item(1).AlarmState, "7");
    // The fourth argument gives the press with Shift; only then does the Ends column change
    // AlarmState from "7" to "6" and repaint its cell with the description's colour.
    press(kRightButton, 1, kColEnds, 1);
    EXPECT_EQ(item(1).AlarmState, "6");
    EXPECT_EQ(model.CellBackColor(1, kColEnds), ColorBid);

    // The prompt is seeded with the current shipping text; an empty answer keeps it, a new one
    // updates the item, the cell and the store.
    inputs.answer("");
    press(kRightButton, 1, kColShipping);
    ASSERT_EQ(inputs.asked().size(), 1u);
    EXPECT_EQ(inputs.asked()[0].prompt, "Edit shipping costs.");
    EXPECT_EQ(inputs.asked()[0].title, "Shipping Costs");
    EXPECT_EQ(inputs.asked()[0].text, "US 9.95");
    EXPECT_EQ(item(1).Shipping, "US 9.95");  // an empty answer changes nothing
    inputs.answer("US 4.50");
    press(kRightButton, 1, kColShipping);
    EXPECT_EQ(item(1).Shipping, "US 4.50");
    EXPECT_EQ(model.TextMatrix(1, kColShipping), "US 4.50");
    Load_Auction_Items();
    EXPECT_EQ(item(1).Shipping, "US 4.50");

    // On My Bid a right press acts as a left click: a bid form opens and no popup is shown.
    press(kRightButton, 1, kColMyBid);  // as a click there
    EXPECT_EQ(windows.bidForms.size(), 1u);
    EXPECT_TRUE(popups.shown().empty());
}

TEST_F(ItemGridTest, APressWhileThePhotoShowsHidesItExceptTheMiddleButton) {
    loadWith({"1"});
    Photo_Elements()[0].visible = true;
    // The middle button leaves the photo shown and sets GridMouseDown; a left press hides it and
    // records the button in GridClickSource.
    press(kMiddleButton, 1, kColDescription);
    EXPECT_TRUE(Photo_Shown(0));
    EXPECT_EQ(GridMouseDown, 1);
    press(kLeftButton, 1, kColDescription);
    EXPECT_FALSE(Photo_Shown(0));
    EXPECT_FALSE(photo.placed[0].visible);
    EXPECT_EQ(GridClickSource, kLeftButton);
}

TEST_F(ItemGridTest, ADoubleClickOnTheDescriptionOpensTheItemsPage) {
    addItem("1");
    AuctionItem& done = item(addItem("2"));
    done.BidStatus = "Completed";
    done.CommentText = "won it";
    Load_ItemGrid();
    // A point 100 past the combined width of the first two columns; the later press 200 further on
    // falls outside the completed item's marker.
    const long marker = model.ColWidth(0) + model.ColWidth(1) + 100;

    model.setRow(2);
    model.setCol(kColDescription);
    press(kLeftButton, 2, kColDescription, 0, marker);
    ItemGrid_DblClick();
    // On a completed item a double click over the marker opens the bid results instead of the
    // item's page.
    EXPECT_EQ(browser.bidResults, 1);  // the marker of a completed item
    EXPECT_EQ(browser.itemViews, 0);

    press(kLeftButton, 2, kColDescription, 0, marker + 200);
    ItemGrid_DblClick();
    EXPECT_EQ(browser.itemViews, 1);
    EXPECT_EQ(box.itemNumber, "2");
    EXPECT_EQ(status.status, "won it");
    EXPECT_EQ(SelectedRow, 2);

    // A double click on a caption, on another column or on an empty row opens nothing further:
    // itemViews stays at 1.
    model.MouseRow = 0;  // a caption, the item's description still current
    ItemGrid_DblClick();
    EXPECT_EQ(browser.itemViews, 1);
    model.MouseRow = 2;
    model.setCol(kColHighBid);
    ItemGrid_DblClick();
    model.setRow(3);  // an empty row
    model.setCol(kColDescription);
    ItemGrid_DblClick();
    EXPECT_EQ(browser.itemViews, 1);
}

struct FeedbackCase {
    const char* what;
    const char* altBrowser;
    int row;
    std::vector<std::string> pages;   // opened in the program's browser
    std::vector<std::string> started; // the alternate browser's argument lists (one address each)
    const char* status;
};

TEST_F(ItemGridTest, ADoubleClickInTheFeedbackListOpensTheFeedbackPage) {
    const std::string all = "http://feedback.example/ws/eBayISAPI.dll?LeaveFeedback2";
    modTLC::Set_Config_Value("Locale", "AllFeedback", all);
    modTLC::Set_Config_Value("Options", "AltBrowserPath", "/usr/bin/otherbrowser");
    // The first link holds a space and an '&', so handing it over as one argument shows it was not
    // split; the second is not a web address and the third is empty.
    FeedbackLinks = {"https://feedback.example/leave?item=1&user=a b", "javascript:alert(1)", ""};
    const FeedbackCase cases[] = {
        {"the caption: every feedback", "0", 0, {all}, {}, ""},
        {"a row: its link", "0", 1, {FeedbackLinks[0]}, {}, ""},
        {"the alternate browser gets the address as one argument", "1", 1, {}, {FeedbackLinks[0]}, ""},
        {"only web addresses go to a browser", "1", 2, {}, {}, ""},
        {"an empty link opens nothing", "0", 3, {}, {}, ""},
    };
    // Feedback view: row 0 opens the AllFeedback address, and row n opens FeedbackLinks[n-1].
    GridViewMode = 1;
    model.setRows(6);
    for (const auto& c : cases) {
        browser.servicePages.clear();
        browser.started.clear();
        modTLC::Set_Config_Value("Options", "AltBrowser", c.altBrowser);
        model.MouseRow = c.row;
        model.MouseCol = kColItemNumber;
        ItemGrid_DblClick();
        EXPECT_EQ(browser.servicePages, c.pages) << c.what;
        ASSERT_EQ(browser.started.size(), c.started.size()) << c.what;
        for (size_t i = 0; i < c.started.size(); ++i) {
            EXPECT_EQ(browser.started[i].program, "/usr/bin/otherbrowser") << c.what;
            EXPECT_EQ(browser.started[i].arguments, std::vector<std::string>{c.started[i]}) << c.what;
        }
    }
    // When the alternate browser cannot be started, the status line says kAltBrowserFailed.
    browser.startSucceeds = false;
    modTLC::Set_Config_Value("Options", "AltBrowser", "1");
    model.MouseRow = 1;
    ItemGrid_DblClick();
    EXPECT_EQ(status.status, kAltBrowserFailed);
    // Only column 1 opens anything: a row's link there, every feedback on its caption.
    browser.startSucceeds = true;
    modTLC::Set_Config_Value("Options", "AltBrowser", "0");
    for (int col = 0; col < 4; ++col) {
        browser.servicePages.clear();
        model.MouseRow = 1;
        model.MouseCol = col;
        ItemGrid_DblClick();
        EXPECT_EQ(browser.servicePages,
                  col == kColItemNumber ? std::vector<std::string>{FeedbackLinks[0]} : std::vector<std::string>{})
            << "column " << col;
        browser.servicePages.clear();
        model.MouseRow = 0;
        ItemGrid_DblClick();
        EXPECT_EQ(browser.servicePages.size(), col == kColItemNumber ? 1u : 0u) << "caption of column " << col;
    }
}

TEST_F(ItemGridTest, TheSellerAnalysisPutsTheRowsItemNumberInTheBox) {
    // Seller analysis: row n takes its number from SellerFeedbackItems[n-1], not from the row's
    // text, so row 2 gives "777" and row 3 lies past the two-entry list.
    GridViewMode = 2;
    SellerFeedbackRows = 2;
    SellerFeedbackItems = {"666", "777"};
    model.setRows(5);
    // The row shows the comment and title; the number comes from the analysis's list.
    model.setTextMatrix(2, kColItemNumber, "Fast delivery\r\n\r\nBlue teapot");
    model.setTextMatrix(3, kColItemNumber, "888");
    model.setRow(3);
    model.setCol(kColItemNumber);
    model.MouseRow = 3;
    ItemGrid_Click();
    ItemGrid_DblClick();
    EXPECT_EQ(box.itemNumber, "");  // past the list
    model.setRow(2);
    model.MouseRow = 2;
    ItemGrid_Click();
    EXPECT_EQ(box.itemNumber, "777");
    box.itemNumber.clear();
    // The double click puts the number in the box again and opens the item's page.
    ItemGrid_DblClick();
    EXPECT_EQ(box.itemNumber, "777");
    EXPECT_EQ(browser.itemViews, 1);
}

TEST_F(ItemGridTest, SelectItemShowsTheAlarmedItemInItsCategory) {
    addItem("1");
    addItem("2", "Lenses");
    const int lens = addItem("3", "Lenses");
    Load_ItemGrid();

    // While UpdateBusy is -1, SelectItem only sets kBusy and the category stays.
    TLMainState::UpdateBusy = -1;
    SelectItem("Lenses", lens);
    EXPECT_EQ(status.status, kBusy);
    EXPECT_EQ(CurrentCategoryIndex, 0);
    TLMainState::UpdateBusy = 0;

    AlarmDisplayTicks = AlarmDisplayCount = 9;
    // Switches to Lenses (index 1), where item 3 is the second row; it becomes current and shown,
    // the alarm mark takes the row's description colour, and both alarm display counters are
    // reset.
    SelectItem("Lenses", lens);
    EXPECT_EQ(CurrentCategoryIndex, 1);
    EXPECT_EQ(SelectedRow, 2);
    EXPECT_EQ(model.Row(), 2);
    EXPECT_EQ(box.itemNumber, "3");
    EXPECT_EQ(AlarmHighlightRow, 2);
    EXPECT_EQ(AlarmHighlightColor, model.CellBackColor(2, kColDescription));
    EXPECT_EQ(AlarmDisplayTicks, 0);
    EXPECT_EQ(AlarmDisplayCount, 0);

    SelectItem("Tripods", 1);  // no such category: nothing changes
    EXPECT_EQ(CurrentCategoryIndex, 1);
    // The category changes even though the item is not shown there; no row is chosen and the
    // highlight row stays at 2.
    SelectItem("Cameras", lens);  // not on show there: the category changes, no row is chosen
    EXPECT_EQ(CurrentCategoryIndex, 0);
    EXPECT_EQ(AlarmHighlightRow, 2);
    EXPECT_EQ(box.itemNumber, "1");  // the load's first row

    box.itemNumber = "123";
    // A double click on the item number box empties it.
    ItemNumBox_DblClick();
    EXPECT_EQ(box.itemNumber, "");
}

}  // namespace
