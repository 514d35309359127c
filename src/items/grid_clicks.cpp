/*
 * Turns presses, clicks and double clicks on the item grid into actions on the items behind its
 * rows. It also lets code select an item the same way. ItemGrid_MouseDown records each press,
 * handles most right-button cells at once, and leaves GridClickSource and GridClickShift for
 * ItemGrid_Click. ItemGrid_Click reads the selection through Get_GridSelection, whose
 * SelectionKind is 0 for none, 1 for one row and 2 for several, and then acts by column.
 * GridViewMode 1 and 2 switch the handlers to the feedback lists, where rows index FeedbackLinks
 * or SellerFeedbackItems (row 1 is element 0) instead of items.
 */
#include "items/grid_clicks.h"

#include <algorithm>

#include "foundation/config_store.h"
#include "foundation/item_files.h"
#include "foundation/main_window_link.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/auction_item.h"
#include "items/bid_history_view.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/categories.h"
#include "items/item_grid.h"
#include "items/item_grid_model.h"
#include "items/item_photo.h"
#include "items/item_popup_commands.h"
#include "items/item_store.h"
#include "items/item_window_links.h"
#include "items/item_windows.h"
#include "items/remaining_time.h"
#include "platform/input_box.h"
#include "service/national_sites.h"

namespace TLMainItems {
namespace {

void setStatus(const std::string& text) { TLMainLink::statusLine().setStatus(text); }

AuctionItem* itemOfRow(int row) { return Item_At(Item_Of_Row(row)); }

// The item on `row` loses its alarm: the setting, every change bit but the end-time one, the
// alarm colours of "My Bid" and "Time Remaining", and the picture.
void alarmOff(int row) {
    AuctionItem* item = itemOfRow(row);
    if (!item) return;
    ItemGridModel& g = ItemGrid();
    item->AlarmSetting.clear();
    // Masking with 1 keeps only bit 0: a state of "13" becomes "1", and "6" becomes "0".
    item->AlarmState = std::to_string(static_cast<long>(vb::Val(item->AlarmState)) & 1);
    // The description cell's colour is the row's plain background, so copying it wipes the alarm
    // colours.
    const long colour = g.CellBackColor(row, kColDescription);
    g.setCellBackColor(row, kColMyBid, colour);
    g.setCellBackColor(row, kColRemaining, colour);
    g.setCellPicture(row, kColAlarm, 0);
}

// The item on `row` gets the default alarm, while it runs and the alarm options are on.
void alarmOn(int row) {
    const int index = Item_Of_Row(row);
    AuctionItem* item = Item_At(index);
    if (!item) return;
    // Get_Remaining_Secs fills RemainingKnown and RemainingSecs, so an item whose time left is
    // unknown or used up gets no alarm.
    Get_Remaining_Secs(index);
    if (!RemainingKnown || RemainingSecs <= 0) return;
    const std::string values = modTLC::Get_Config_Value("Options", "AlarmValues", "0");
    // Values that do not decode leave the item as it was, with no picture set.
    if (!modTLMain::Decode_Alarm_Values(values)) return;
    item->AlarmSetting = values;
    ItemGrid().setCellPicture(row, kColAlarm, kPicAlarm);
}

void showDetails(int row) {
    ItemGridModel& g = ItemGrid();
    // Consuming the source means a later ItemGrid_Click without a new press does nothing in column
    // 2.
    GridClickSource = 0;
    if (const AuctionItem* item = itemOfRow(row)) {
        itemLink<ItemWindow>().setSellerLabel("Seller: " + item->Seller);
        TLMainLink::itemNumberBox().setItemNumberText(item->ItemNumber);
        itemLink<ItemWindow>().setAutoDialMarker(item->DialBeforeBid != 0);
        // The flag suppresses exactly one status update: the click that finds it set clears it,
        // and the next click shows the comment.
        if (CommentShownFlag)
            CommentShownFlag = 0;
        else
            setStatus(item->CommentText);
    }
    // These let a later Load_ItemGrid select the same item again after the rows are rebuilt.
    GridRestoreRow = static_cast<int16_t>(g.Row());
    GridClickColumn = static_cast<int16_t>(g.Col());
}

bool savedBidResultsReadable(const std::string& itemNumber) {
    const std::string path = modTLMain::Item_File_Path(modTLMain::kSavedItemsFolder, itemNumber, "BR.html");
    // An empty path and an unreadable file both count as having no saved results.
    return !path.empty() && modTLMain::Read_Whole_File(path).has_value();
}

void openPopupAfterRightClick() {
    GridClickSource = 0;
    // Nothing here turns the entry back on; it is only ever disabled before the popup shows.
    if (!savedBidResultsReadable(TLMainLink::Item_Number_In_Box())) ItemPopup.bidResultsEnabled = false;
    Show_Item_Popup();
}

// The address a feedback double click opens: the alternate browser with an argument list (web
// addresses only), else the program's browser window.
void openFeedbackPage(const std::string& address) {
    if (address.empty()) return;
    // The alternate browser is used only when the option reads as exactly 1. Addresses that are
    // not web addresses are then dropped silently.
    if (vb::Val(modTLC::Get_Config_Value("Options", "AltBrowser", "0")) == 1) {
        if (!Web_Address(address)) return;
        const std::string program = modTLC::Get_Config_Value("Options", "AltBrowserPath", "");
        // An empty program path and a failed start both report the same status.
        if (program.empty() || !itemLink<BrowserViews>().startProgram(program, {address})) setStatus(kAltBrowserFailed);
        return;
    }
    itemLink<BrowserViews>().openServicePage(address);
}

std::string allFeedbackAddress() {
    const modTLMain::NationalSite* site = modTLMain::National_Site(modTLMain::CurrentSiteIndex);
    // When there is no site for the current index, site 0's feedback host is used. A configured
    // Locale/AllFeedback value overrides the built address.
    if (!site) site = modTLMain::National_Site(0);
    return modTLC::Get_Config_Value("Locale", "AllFeedback",
                                    std::string("http://") + site->feedbackHost + "/ws/eBayISAPI.dll?LeaveFeedback2");
}

// The selection covers several rows and the press at `row` falls inside it, in column 2.
bool pressInsideMultiRowSelection(const ItemGridModel& g, int row) {
    // A one-row selection never counts, so the press is treated as a fresh click.
    if (g.Row() == g.RowSel()) return false;
    const int first = std::min(g.Row(), g.RowSel());
    // The end is clamped to the item rows. With Row 3, RowSel 9 and GridRowCount 6, the range is
    // 3..6, and a press on row 7 falls outside it.
    const int last = std::min<int>(std::max(g.Row(), g.RowSel()), GridRowCount);
    return row >= first && row <= last && g.Col() == kColDescription && g.ColSel() == kColDescription;
}

}  // namespace

bool Web_Address(const std::string& address) {
    const std::string a = vb::LCase(vb::Left(address, 8));
    return vb::Left(a, 7) == "http://" || a == "https://";
}

void Get_GridSelection() {
    ItemGridModel& g = ItemGrid();
    // Everything is zeroed first, so every early return below leaves SelectionKind at 0.
    SelectionFirstRow = SelectionLastRow = SelectionKind = 0;
    // A multi-column selection collapses to the current column.
    if (g.Col() != g.ColSel()) g.setColSel(g.Col());
    if (g.Row() != g.RowSel()) {
        SelectionFirstRow = static_cast<int16_t>(std::min(g.Row(), g.RowSel()));
        SelectionLastRow = static_cast<int16_t>(std::max(g.Row(), g.RowSel()));
        // A range that starts outside the item rows yields kind 0, although the first and last
        // rows stay set.
        if (SelectionFirstRow > GridRowCount || SelectionFirstRow < 1) return;
        // The range is clamped to the item rows, and the grid's own selection is shrunk to match.
        // With Row 8, RowSel 3 and 6 items, the selection becomes 3..6 and kind 2. If only 3 items
        // exist, it becomes 3..3 and kind 1.
        if (SelectionLastRow > GridRowCount) {
            SelectionLastRow = GridRowCount;
            g.setRow(SelectionFirstRow);
            g.setRowSel(SelectionLastRow);
            SelectionKind = SelectionFirstRow == SelectionLastRow ? 1 : 2;
        } else {
            SelectionKind = 2;
        }
        return;
    }
    if (g.Row() < 1 || g.Row() > GridRowCount) return;  // the header or an empty row
    SelectionFirstRow = SelectionLastRow = static_cast<int16_t>(g.Row());
    SelectionKind = 1;
}

void ItemGrid_Click() {
    ItemGridModel& g = ItemGrid();
    if (GridViewMode == 2) {
        if (g.Col() == kColItemNumber && g.Row() >= 1 && static_cast<size_t>(g.Row()) <= SellerFeedbackItems.size())
            TLMainLink::itemNumberBox().setItemNumberText(SellerFeedbackItems[static_cast<size_t>(g.Row()) - 1]);
        return;
    }
    if (GridViewMode == 1) return;

    // A right press on a caption arrives here from ItemGrid_MouseDown with source 2. Only the
    // alarm caption acts: it clears every row's alarm and saves.
    if (GridClickSource == 2 && g.MouseRow == 0) {
        if (g.MouseCol == kColAlarm) {
            for (int r = 1; r <= GridRowCount; ++r) alarmOff(r);
            Save_Auction_Items();
            GridClickSource = 0;
            g.setRow(1);
            g.repaintGrid();
        } else {
            GridClickSource = 0;
        }
        return;
    }
    // While an alarm row is highlighted, the first click only restores columns 1 to 8 of that row
    // to the saved colour, and does nothing else.
    if (AlarmHighlightOn) {
        AlarmHighlightOn = 0;
        for (int c = 1; c <= 8; ++c) g.setCellBackColor(AlarmHighlightRow, c, AlarmHighlightColor);
        g.setCol(kColItemNumber);
        g.repaintGrid();
        return;
    }
    if (TLMainState::SoundPlaying == -1) TLMainState::SoundPlaying = 0;
    // No item action runs while a download or update is busy. Program_Click clears UpdateBusy for
    // its own call.
    if (TLMainState::DownloadBusy || TLMainState::UpdateBusy) {
        setStatus(kBusy);
        return;
    }
    Get_GridSelection();
    if (SelectionKind == 0) return;
    SelectedRow = SelectionFirstRow;

    switch (g.Col()) {
        case kColAlarm:
            // One row toggles its alarm; several rows only switch alarms on, never off.
            if (SelectionKind == 1) {
                const AuctionItem* item = itemOfRow(SelectedRow);
                if (item && !item->AlarmSetting.empty())
                    alarmOff(SelectedRow);
                else
                    alarmOn(SelectedRow);
            } else {
                for (int r = SelectionFirstRow; r <= SelectionLastRow; ++r) alarmOn(r);
            }
            // The items are saved after every alarm-column click, even when no alarm changed.
            Save_Auction_Items();
            break;
        case kColMyBid:
            // Bidding needs a current user; without one, only the status line changes.
            if (UserState::CurrentUserID.empty()) {
                setStatus(kNoUserForBid);
                break;
            }
            GridRestoreRow = SelectionFirstRow;
            GridClickColumn = static_cast<int16_t>(g.Col());
            if (const AuctionItem* item = itemOfRow(SelectedRow)) {
                TLMainLink::itemNumberBox().setItemNumberText(item->ItemNumber);
                // Buy-it-now items get their number in the box but no bid form.
                if (item->ListingType != "BIN") itemWindows().showBidForm();
            }
            break;
        case kColDescription:
            // Source 1 shows the row's details. Source 2 with the mouse still over column 2 opens
            // the item popup.
            if (GridClickSource == 1)
                showDetails(g.Row());
            else if (GridClickSource == 2 && g.MouseCol == kColDescription)
                openPopupAfterRightClick();
            break;
        default:
            break;
    }
}

void Program_Click() {
    // The refresh's flag is set again however the click ends.
    struct Paused {
        // The member initialiser runs before the constructor body, so the saved value is the flag
        // as it was before it was cleared.
        int16_t was = TLMainState::UpdateBusy;
        Paused() { TLMainState::UpdateBusy = 0; }
        ~Paused() { TLMainState::UpdateBusy = was; }
    } paused;
    GridClickSource = 1;
    ItemGrid_Click();
}

void ItemGrid_MouseDown(int Button, int Shift, long X, long Y) {
    // The feedback lists take no presses; their clicks and double clicks are handled by mode.
    if (GridViewMode > 0) return;
    ItemGridModel& g = ItemGrid();
    MouseDownX = X;
    MouseDownY = Y;
    GridMouseDown = 1;
    // A middle press keeps a shown photo and stops here, so GridClickSource keeps its old value.
    // Any other press hides the photo first.
    if (Photo_Shown(0)) {
        if (Button == kMiddleButton) return;
        Hide_Item_Photo(0);
    }
    const int row = g.MouseRow, col = g.MouseCol;

    if (Button == kRightButton && row == 0) {
        GridClickSource = 2;
        ItemGrid_Click();  // the header's right click acts at once
        return;
    }
    bool clickFollows = false;
    if (Button == kRightButton && (row < 0 || col < 0)) return;  // no cell under the mouse
    if (Button == kRightButton) {
        switch (col) {
            case kColDescription:
                // Single-item captions are set first. A press inside a multi-row selection keeps
                // that selection and switches to the selection captions.
                Set_Item_Popup_Captions(false);
                if (pressInsideMultiRowSelection(g, row)) {
                    GridClickSource = 0;
                    Set_Item_Popup_Captions(true);
                    Show_Item_Popup();
                    return;
                }
                g.setCol(kColDescription);
                g.setRow(row);
                GridClickSource = 1;
                ItemGrid_Click();
                // The row gets its details now. The second ItemGrid_Click at the end, after
                // GridClickSource takes the button's value, opens the popup.
                clickFollows = true;
                break;
            case kColAlarm:
                g.setCol(kColAlarm);
                g.setRow(row);
                itemLink<AlarmDialog>().showAlarmDialog();
                break;
            case kColEnds:
                // The end column reacts only with a modifier held, and any nonzero Shift state
                // counts.
                if (!Shift) break;
                g.setCol(kColEnds);
                g.setRow(row);
                if (AuctionItem* item = itemOfRow(row)) {
                    // Masking with 14 clears just bit 0, the bit alarmOff keeps: "13" becomes
                    // "12". The end cell's colour is then reset.
                    item->AlarmState = std::to_string(static_cast<long>(vb::Val(item->AlarmState)) & 14);
                    g.setCellBackColor(row, kColEnds, g.CellBackColor(row, kColDescription));
                    Save_Auction_Items();
                }
                return;
            case kColShipping: {
                g.setRow(row);
                AuctionItem* item = itemOfRow(row);
                if (!item) return;
                const std::string shipping = platform::InputBox("Edit shipping costs.", "Shipping Costs", item->Shipping);
                // An empty answer, from cancelling or a blank entry, leaves the shipping cost
                // unchanged.
                if (!shipping.empty()) {
                    item->Shipping = shipping;
                    g.setTextMatrix(row, kColShipping, shipping);
                    Save_Auction_Items();
                }
                return;
            }
            case kColItemNumber:
            case kColMyBid:
            case kColBids:
            case kColRemaining:
                // These columns act like a left click on the pressed cell. The early return keeps
                // GridClickSource at 1 instead of the button value.
                g.setRow(row);
                g.setCol(col);
                GridClickSource = 1;
                ItemGrid_Click();
                return;
            default:
                break;
        }
    }
    // A left press on High Bid flips HoverOff between 0 and 1, but only while the bid history is
    // shown.
    if (Button == kLeftButton && col == kColHighBid && BidHistoryShown) HoverOff = HoverOff ? 0 : 1;
    // The click event that follows the press reads these to tell a left press from a right one.
    GridClickSource = static_cast<int16_t>(Button);
    GridClickShift = static_cast<int16_t>(Shift);
    if (clickFollows) ItemGrid_Click();  // the popup of a right press on one row
}

void ItemGrid_DblClick() {
    ItemGridModel& g = ItemGrid();
    if (GridViewMode == 1) {
        // Column 1 only: a row opens its leave page, the column's caption the page of every
        // feedback still to leave.
        const int row = g.MouseRow;
        // In the feedback list, only column 1 reacts. The caption opens the page for all feedback
        // still to leave; a row opens its own link.
        if (g.MouseCol != kColItemNumber) return;
        if (row == 0)
            openFeedbackPage(allFeedbackAddress());
        else if (row >= 1 && static_cast<size_t>(row) <= FeedbackLinks.size())
            openFeedbackPage(FeedbackLinks[static_cast<size_t>(row) - 1]);
        return;
    }
    if (g.MouseRow == 0) return;  // a caption: only the feedback list's opens anything
    if (GridViewMode == 2) {
        // The seller feedback list uses the grid's current cell, not the mouse cell, and opens
        // that item's page.
        if (g.Col() == kColItemNumber && g.Row() >= 1 && static_cast<size_t>(g.Row()) <= SellerFeedbackItems.size()) {
            TLMainLink::itemNumberBox().setItemNumberText(SellerFeedbackItems[static_cast<size_t>(g.Row()) - 1]);
            itemLink<BrowserViews>().ViewEbayItem();
        }
        return;
    }
    if (g.Col() != kColDescription || g.Row() < 1 || g.Row() > GridRowCount) return;
    const AuctionItem* item = itemOfRow(g.Row());
    if (!item) return;
    // An ended item's result: a click near the start of its description shows the bid's answer page.
    const bool ended = Bid_Outcome(*item) != BidOutcome::Open;
    // The press's X is measured against the widths of columns 0 and 1 plus 195. With widths 300
    // and 1200, a press before X 1695 on an ended item shows the bid results instead of the item
    // page.
    if (ended && MouseDownX < g.ScreenColWidth(0) + g.ScreenColWidth(1) + 195) {
        itemLink<BrowserViews>().MnuSubPopupBidResults_Click();
        return;
    }
    SelectedRow = static_cast<int16_t>(g.Row());
    TLMainLink::itemNumberBox().setItemNumberText(item->ItemNumber);
    setStatus(item->CommentText);
    itemLink<BrowserViews>().ViewEbayItem();
}

void ItemNumBox_DblClick() { TLMainLink::itemNumberBox().setItemNumberText(""); }

void SelectItem(const std::string& Category, int ItemIndex) {
    if (TLMainState::DownloadBusy || TLMainState::UpdateBusy) {
        setStatus(kBusy);
        return;
    }
    // The category must match a name exactly; its position in CategoryNames is the index passed
    // on.
    const auto it = std::find(CategoryNames.begin(), CategoryNames.end(), Category);
    if (it == CategoryNames.end()) return;  // no such category: nothing changes
    MnuSubSelectAucCat_Click(static_cast<int>(it - CategoryNames.begin()));
    ItemGridModel& g = ItemGrid();
    for (int r = 1; r <= GridRowCount; ++r) {
        // If the item is not on any row, only the category changes.
        if (Item_Of_Row(r) != ItemIndex) continue;
        SelectedRow = static_cast<int16_t>(r);
        if (const AuctionItem* item = Item_At(ItemIndex)) TLMainLink::itemNumberBox().setItemNumberText(item->ItemNumber);
        g.setRow(static_cast<int>(r));
        g.setCol(kColDescription);
        // The highlight is only prepared here: its row, zeroed counters, and the colour
        // ItemGrid_Click restores later. AlarmHighlightOn is not set.
        AlarmHighlightRow = static_cast<int16_t>(r);
        AlarmDisplayTicks = 0;
        AlarmDisplayCount = 0;
        AlarmHighlightColor = g.CellBackColor(static_cast<int>(r), kColDescription);
        return;
    }
}

}  // namespace TLMainItems
