/*
 * Builds and acts on the item grid's right-click menu. Set_Item_Popup_Captions records in
 * ItemPopup whether several items are selected, and Show_Item_Popup reads that to word the items
 * and disable some of them. Show_Item_Popup then tracks the menu and hands the chosen id to
 * Item_Popup_Command. Item_Popup_Command sends category ids to MnuSubPopupCats_Click and every
 * other id to its handler. The handlers work from the grid selection, SelectedRow, or the item
 * number box, and report through the status line.
 */
#include "items/item_popup_commands.h"

#include "foundation/c_menu.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "foundation/bid_engine_state.h"
#include "items/auction_item.h"
#include "items/categories.h"
#include "items/comment_window.h"
#include "items/delete_items.h"
#include "items/item_grid.h"
#include "items/item_store.h"
#include "items/item_window_links.h"
#include "items/item_windows.h"
#include "items/update_item.h"

namespace TLMainItems {
namespace {

void setStatus(const std::string& text) { TLMainLink::statusLine().setStatus(text); }

// The line of the text at 1-based position p, with its CR LF: from after the last CR LF before p
// to the first CR LF at or after the line's start (the text's end when none follows).
struct Line {
    // Both ends are 1-based positions in the text, and the end includes the line's trailing CR LF
    // when it has one.
    long start, end;  // 1-based, inclusive
};
// Example: in "ab\r\ncd\r\nef", p = 6 finds the CR LF at 3, so the line starts at 5. It then finds
// the CR LF at 7, so the line ends at 8 and reads "cd\r\n". For p = 9 no CR LF follows, so the
// line ends at Len = 10 ("ef").
Line lineAt(const std::string& text, long p) {
    const long before = p > 1 ? vb::InStrRev(text, vb::vbCrLf, p - 1) : 0;
    const long start = before ? before + 2 : 1;
    const long crlf = vb::InStr(start, text, vb::vbCrLf);
    return {start, crlf ? crlf + 1 : vb::Len(text)};
}
// Mid is 1-based, so an inclusive span has length end − start + 1.
std::string lineText(const std::string& text, const Line& l) { return vb::Mid(text, l.start, l.end - l.start + 1); }

}  // namespace

// With several items selected, Comment, Display Bid Results and Display Log Entries are disabled,
// and Feedback Analyzer is too because it shares logEnabled.
void Set_Item_Popup_Captions(bool plural) {
    ItemPopup.plural = plural;
    ItemPopup.commentEnabled = ItemPopup.bidResultsEnabled = ItemPopup.logEnabled = !plural;
}

void Show_Item_Popup() {
    const bool p = ItemPopup.plural;
    cMenu menu;
    // The last AddItem argument disables the item, so it is passed the negation of the enabled
    // flag.
    menu.AddItem(kPopupComment, "Comment", false, false, !ItemPopup.commentEnabled);
    menu.AddItem(kPopupCopy, "Copy Description");
    menu.AddItem(kPopupReport, "Report a Problem with Item");
    menu.AddItem(kPopupDelete, p ? "Delete Items\tDelete" : "Delete Item\tDelete");  // the key beside it
    menu.AddItem(kPopupDeleteClosed, "Delete Closed Items");
    cMenu moveTo;
    moveTo.setCaption(p ? "Move Items To" : "Move Item To");
    for (size_t k = 0; k < CategoryNames.size(); ++k)
        moveTo.AddItem(kPopupCategory + static_cast<long>(k), CategoryNames[k]);
    menu.AddItem(0, moveTo);
    menu.AddItem(kPopupSetupBid, p ? "Setup Items Bids" : "Setup Item Bid");
    menu.AddItem(kPopupUpdate, p ? "Update Items" : "Update Item");
    menu.AddItem(kPopupPhotos, itemLink<ItemWindow>().photosCaption());
    menu.AddItem(kPopupSeparator, "-");
    menu.AddItem(kPopupBidResults, "Display Bid Results", false, false, !ItemPopup.bidResultsEnabled);
    menu.AddItem(kPopupLog, "Display Log Entries", false, false, !ItemPopup.logEnabled);
    menu.AddItem(kPopupFeedback, "Feedback Analyzer", false, false, !ItemPopup.logEnabled);
    long chosen = 0;
    try {
        chosen = menu.TrackPopup(TLMainLink::window().widget());
    } catch (const vb::RuntimeError&) {
        // With no window the menu is dropped and no command runs.
        return;  // no window to show it on
    }
    Item_Popup_Command(chosen);
}

// An id matched by no case, such as one from a dismissed menu, does nothing.
void Item_Popup_Command(long id) {
    if (id >= kPopupCategory) {
        MnuSubPopupCats_Click(static_cast<int>(id - kPopupCategory));
        return;
    }
    switch (id) {
        case kPopupComment: MnuSubPopupComment_Click(); break;
        case kPopupCopy: itemLink<ItemWindow>().MnuSubPopupCopy_Click(); break;
        case kPopupReport: itemLink<ItemWindow>().MnuSubPopupReport_Click(); break;
        case kPopupDelete: MnuSubPopupDelete_Click(); break;
        case kPopupDeleteClosed: MnuSubPopupDeleteClosed_Click(); break;
        case kPopupSetupBid: MnuSubPopupSetupBid_Click(); break;
        case kPopupUpdate: MnuSubPopupUpdate_Click(); break;
        case kPopupPhotos: itemLink<ItemWindow>().mnuTogglePhotos_Click(); break;
        case kPopupBidResults: itemLink<BrowserViews>().MnuSubPopupBidResults_Click(); break;
        case kPopupLog: MnuSubPopupLog_Click(); break;
        case kPopupFeedback: itemLink<ItemWindow>().MnuSubPopupFeedback_Click(); break;
        default: break;
    }
}

void MnuSubPopupDelete_Click() { Delete_Item(0); }

// Shows every line of OperationLog.txt that contains the item number, under a heading. The first
// such line is preceded by the nearest "Program Started" line before it. A missing or unreadable
// file reads as empty text and gets the beep.
void MnuSubPopupLog_Click() {
    const AuctionItem* item = Item_At(Item_Of_Row(SelectedRow));
    if (!item || item->ItemNumber.empty()) return;
    const std::string& n = item->ItemNumber;
    const std::string text = modTLMain::Read_Whole_File(modTLMain::DataFolder + "OperationLog.txt").value_or("");

    const long first = vb::InStr(text, n);
    if (first == 0) {
        itemLink<ItemWindow>().beep();
        setStatus(kNoLogEntries + n);
        return;
    }
    Line line = lineAt(text, first);
    std::string box = lineText(text, line);
    // Searching back from the end of the first matching line finds the last program start at or
    // before it.
    const long started = vb::InStrRev(text, "Program Started", line.end);
    if (started > 0) box = lineText(text, lineAt(text, started)) + box;
    box = "LOG ENTRIES FOR ITEM " + n + vb::vbCrLf + vb::vbCrLf + box;
    // Each search starts after the line just added, so a line that holds the number twice is added
    // once, and the loop ends because line.end only moves forward.
    for (long next = vb::InStr(line.end + 1, text, n); next > 0; next = vb::InStr(line.end + 1, text, n)) {
        line = lineAt(text, next);
        box += lineText(text, line);
    }
    TLMainLink::logBox().showLogBox(box, TLMainLink::LogView::Other);
}

// Gives up when the grid is empty, no user is set, or nothing is selected. Otherwise the first
// selected row becomes the current and restore row, and its number goes into the number box. The
// bid form opens only for items whose ListingType is not "BIN".
void MnuSubPopupSetupBid_Click() {
    if (GridRowCount == 0) return;
    if (UserState::CurrentUserID.empty()) {
        setStatus("No User! Can't Setup Bid...");
        return;
    }
    Get_GridSelection();  // the rows selected now, whichever column they were selected in
    if (SelectionKind == 0) return;
    SelectedRow = SelectionFirstRow;
    GridRestoreRow = SelectionFirstRow;
    const AuctionItem* item = Item_At(Item_Of_Row(SelectedRow));
    if (!item) return;
    TLMainLink::itemNumberBox().setItemNumberText(item->ItemNumber);
    if (item->ListingType == "BIN") return;
    itemWindows().showBidForm();
}

void MnuSubPopupUpdate_Click() {
    // While MinuteWarningGiven is set, updates are refused and the status line says bids are
    // pending.
    if (TLMainState::MinuteWarningGiven) {
        setStatus(kBidsPending);
        return;
    }
    Update_Selected_Item();
}

// Refused while a download or update is running. Otherwise each selected row's item gets the
// category, the items are saved once, and the grid is reloaded so the rows show the change. Rows
// without an item are skipped.
void MnuSubPopupCats_Click(int Index) {
    if (TLMainState::DownloadBusy || TLMainState::UpdateBusy) {
        setStatus(kBusy);
        return;
    }
    if (Index < 0 || static_cast<size_t>(Index) >= CategoryNames.size()) return;
    Get_GridSelection();  // the rows selected now, also when no click read them
    if (SelectionKind == 0) return;
    const std::string& category = CategoryNames[static_cast<size_t>(Index)];
    for (int r = SelectionFirstRow; r <= SelectionLastRow; ++r)
        if (AuctionItem* item = Item_At(Item_Of_Row(r))) item->Category = category;
    Save_Auction_Items();
    Load_ItemGrid();
}

void MnuSubPopupComment_Click() {
    // The item is taken from the number box, not from the selected row.
    CommentItemIndex = FindItemIndex(TLMainLink::Item_Number_In_Box());
    Open_Comment_Window();
}

}  // namespace TLMainItems
