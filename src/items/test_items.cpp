/*
 * Debug tools that write test values into item records and then redraw the whole grid with
 * loadItemGrid. The DB_ tools ask for their values through the message window and split the answer
 * at commas. They find items by number and pass end times on to Set_Item_End_From_Now or
 * Set_Item_End_Time. Install_Debug_Item_Tools must run before the debug menu's entries reach any
 * of them.
 */
#include "items/test_items.h"

#include <algorithm>
#include <vector>

#include "foundation/debug_tools.h"
#include "foundation/locale_dates.h"
#include "foundation/message_dialog.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/item_grid_link.h"
#include "items/item_store.h"
#include "platform/clock.h"

namespace TLMainItems {
namespace {

// Seven prices used in turn by item position: item 8 starts the cycle again at "28.00".
constexpr const char* kPseudoPrices[] = {"28.00", "30.00", "38.00", "35.00", "45.00", "25.00", "27.00"};

std::string ask(const std::string& prompt) {
    Messages::Args a;
    a.Text = prompt;
    a.Btn1Caption = "OK";
    a.InputHeight = 285;
    // The typed answer comes back trimmed, so " 60 " reads as "60".
    return vb::Trim(Messages::DisplayMsg(a));
}

// "a, b, c" as trimmed parts.
std::vector<std::string> parts(const std::string& answer) {
    std::vector<std::string> out;
    for (const auto& p : vb::Split(answer, ",")) out.push_back(vb::Trim(p));
    return out;
}

// An unknown number (index below 1) or non-numeric seconds changes nothing, not even the grid.
void endFromNowByNumber(const std::string& itemNumber, const std::string& seconds) {
    const int index = FindItemIndex(itemNumber);
    if (index > 0 && vb::IsNumeric(seconds)) Set_Item_End_From_Now(index, vb::CLng(seconds));
}

}  // namespace

void Set_Item_End_Time(int index, const QDateTime& end) {
    // When Item_At gives no item, only the grid is redrawn.
    if (AuctionItem* item = Item_At(index)) item->EndTime = End_Time_Text(end, true);
    itemGrid().loadItemGrid();
}

void Set_Item_End_From_Now(int index, long seconds) {
    if (AuctionItem* item = Item_At(index))
        item->EndTime = End_Time_Text(platform::clock().now().addSecs(seconds), false);
    itemGrid().loadItemGrid();
}

void Set_Pseudo_Items() {
    const QDateTime now = platform::clock().now();
    const std::string base = "123456789012";
    for (int i = 1; i <= ItemCount; ++i) {
        AuctionItem& item = Items[static_cast<size_t>(i)];
        const std::string n = std::to_string(i);
        // The number keeps 12 characters by cutting base by the digits of i. For i = 7 this gives
        // "12345678901" + "7", and for i = 12 it gives "1234567890" + "12".
        item.ItemNumber = vb::Left(base, static_cast<long>(base.size() - std::min(n.size(), base.size()))) + n;
        item.Seller = kTestSeller;
        item.HighBidder = kTestBidder;
        item.CurrentPrice = std::string("US ") + kPseudoPrices[(i - 1) % 7];
        item.Shipping = "US 9.95";
        item.Category = "Cameras";
        const bool ended = i % 2 == 0;
        // Even items end 4 hours before `now` and odd items 4 hours after it, all measured from
        // one reading of the clock.
        item.EndTime = End_Time_Text(now.addSecs(ended ? -4 * 3600 : 4 * 3600), false);
        if (ended) Debug_Result(i, false);
    }
    itemGrid().loadItemGrid();
}

void Special_Items() {
    for (int i = 1; i <= ItemCount; ++i) {
        AuctionItem& item = Items[static_cast<size_t>(i)];
        item.Seller = kTestSeller;
        item.UserID = kTestBidder;
        if (i <= 3) {
            // A fixed past date, so items 1 to 3 read as ended whatever the clock says.
            item.EndTime = End_Time_Text(QDateTime(QDate(2007, 6, 5), QTime(12, 0)), false);
            Mark_Closing_Read(i);
        }
        if (i == 1 || i == 3) {
            item.HighBidder = kTestBidder;
            Debug_Result(i, true);
        }
    }
    itemGrid().loadItemGrid();
}

void DB_Set_Item_End_Time() {
    const int index = itemGrid().itemIndexOfRow(itemGrid().selectedRow());
    // A selected row that maps to no item gives an index below 1, and then nothing is asked.
    if (index < 1) return;
    const QDateTime t = vb::CDate(ask("Date/Time"));
    // A date that CDate cannot read gives an invalid QDateTime and leaves the item as it was.
    if (t.isValid()) Set_Item_End_Time(index, t);
}

void DB_Set_Item_Remaining_Time() {
    const auto p = parts(ask("Item Number, Remaining Time"));
    // For example "123456789017, 60" puts that item's end 60 seconds from now. An answer with
    // fewer than two parts does nothing.
    if (p.size() >= 2) endFromNowByNumber(p[0], p[1]);
}

void DB_Set_Items_Remaining_Time() {
    const auto p = parts(ask("Remaining Time, Item Numbers"));
    // The first part is the seconds, and at most the next two parts are used as numbers. With "60,
    // a, b, c", items a and b are set and c is ignored.
    for (size_t i = 1; i < p.size() && i <= 2; ++i) endFromNowByNumber(p[i], p[0]);
}

void Install_Debug_Item_Tools() {
    auto& hooks = modDebug::Debug_Hooks();
    hooks.setItemEndTime = DB_Set_Item_End_Time;
    hooks.setItemRemainingTime = DB_Set_Item_Remaining_Time;
    hooks.setItemsRemainingTime = DB_Set_Items_Remaining_Time;
    hooks.setPseudoItems = Set_Pseudo_Items;
    hooks.special = Special_Items;
    hooks.setItemEndFromNow = [](long row, long seconds) {
        // This hook takes a grid row and turns it into an item index before setting the end.
        Set_Item_End_From_Now(itemGrid().itemIndexOfRow(static_cast<int>(row)), seconds);
    };
}

}  // namespace TLMainItems
