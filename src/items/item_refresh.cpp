/*
 * Holds the steps that adding, refreshing and deleting items share. A refresh downloads the page
 * into PageHTML, reads its values into a PageValues with Read_Page_Values, and writes them into
 * the record with Store_Page_Values, which sets alarm bits and counts the alerts. The caller then
 * plays those alerts with Play_Alerts. Pages that are not item pages go to Settle_No_Item_Page or
 * Pass_Over_No_Item_Page. Row lookup, config numbers, debug dumps and item-history lines are small
 * helpers used along the way.
 */
#include "items/item_refresh.h"

#include "items/remaining_time.h"

#include <QFile>

#include "foundation/config_store.h"
#include "foundation/debug_tools.h"
#include "foundation/busy_holds.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/small_routines.h"
#include "foundation/vb.h"
#include "items/bid_life.h"
#include "items/bid_status.h"
#include "items/item_grid_link.h"
#include "platform/clock.h"
#include "service/item_page.h"
#include "service/national_sites.h"
#include "service/page_parser.h"
#include "service/service_query.h"
#include "service/wininet.h"

namespace TLMainItems {

std::string Item_Page_URL(const std::string& itemNumber) {
    return std::string(modTLMain::National_Site(0)->itemHost) + "/" + modTLMain::View_Item_Path(itemNumber);
}

std::string Download_Item_Page(const std::string& itemNumber) {
    // The hold keeps DownloadBusy raised for as long as busy is in scope, which covers the whole
    // download.
    TLMainState::BusyHold busy(TLMainState::DownloadBusy);
    modWinInet::HttpURL = Item_Page_URL(itemNumber);
    return Get_ItemPage(modWinInet::HttpURL, "");
}

PageValues Read_Page_Values(const std::string& html, const std::string& oldEndTime) {
    using namespace modPageParser;
    // The parser reads the shared PageHTML, so it is set before Build_Page_Text. The HTML dump
    // comes before the text is built, and the text dump after.
    PageHTML = html;
    Dump_Page(DumpSwitch::UpdateItemPage, PageHTML, "HTMLUpdateItems");
    Build_Page_Text();
    Dump_Page(DumpSwitch::UpdateItemPage, PageText, "TEXTUpdateItems");
    PageValues v;
    v.itemPage = Item_Page_Marks_Found();
    // EndDateDisplay is used only when the title-and-end read answers "OK". Otherwise the item's
    // old end is kept.
    v.endTime = Get_Title_And_End() == "OK" ? EndDateDisplay : oldEndTime;
    v.bidCount = Get_Bid_Count();
    v.price = Get_Current_Price();
    v.minBid = Get_Min_Bid();
    v.reserveNotMet = ReserveNotMet;
    PageBidCount = v.bidCount;
    PagePrice = v.price;
    return v;
}

// Example: with AlarmState "0", a changed end and a changed price while the high bid is watched,
// bits = 1 | 4 = 5, AlarmState becomes "5", and 2 is returned. If the bits were already set,
// AlarmState is not rewritten, but the alerts are still counted.
int Store_Page_Values(AuctionItem& item, const PageValues& values, bool silentEndChange) {
    const bool watching = modTLMain::Decode_Alarm_Values(item.AlarmSetting);
    const bool bidCountOn = watching && modTLMain::AlarmBidCountOn;
    const bool highBidOn = watching && modTLMain::AlarmHighBidOn;
    // An empty or non-numeric AlarmState reads as 0.
    long bits = static_cast<long>(vb::Val(item.AlarmState));
    const long bitsBefore = bits;
    int alerts = 0;

    // The end is compared as the moment it names: the same end written for another clock format
    // (12 or 24 hours, seconds shown or not) is no change.
    bool endChanged = values.endTime != item.EndTime;
    if (endChanged) {
        const auto before = Read_End_Time(item.EndTime), after = Read_End_Time(values.endTime);
        // When either end does not read as a time, the differing texts count as a change.
        if (before && after && *before == *after) endChanged = false;
    }
    if (!silentEndChange && endChanged) {
        bits |= 1;
        modTLMain::Write_Op_Log("Item " + item.ItemNumber + " Ending Date Changed " + item.EndTime + " > " +
                                values.endTime);
        ++alerts;
    }
    // The new end is stored even when the change is silent.
    item.EndTime = values.endTime;
    if (!values.bidCount.empty()) {
        if (values.bidCount != item.BidCount && bidCountOn) {
            bits |= 2;
            ++alerts;
        }
        item.BidCount = values.bidCount;
    }
    if (!values.price.empty()) {
        if (values.price != item.CurrentPrice && highBidOn) {
            bits |= 4;
            ++alerts;
        }
        item.CurrentPrice = values.price;
    }
    if (!values.minBid.empty()) item.MinBid = values.minBid;
    // The reserve flag is always overwritten, unlike the text values above it.
    item.ReserveFlag = values.reserveNotMet;
    if (bits != bitsBefore) item.AlarmState = std::to_string(bits);
    return alerts;
}

void Pass_Over_No_Item_Page(const std::string& itemNumber) {
    const std::string text = "Error! Item Update Failed - Not an Item Page - " + itemNumber;
    TLMainLink::statusLine().setStatus(text);
    modTLMain::Write_Op_Log(text);
}

bool Settle_No_Item_Page(int index, const std::string& html) {
    AuctionItem* item = Item_At(index);
    if (!item) return false;
    const std::string number = item->ItemNumber;
    const std::optional<long> left = Remaining_Secs_Of(item->EndTime);
    // An end that does not read, or an auction still running, means the item is passed over rather
    // than closed.
    if (!left || *left > 0 || !modPageParser::Is_Removed_Listing_Page(html)) {
        Pass_Over_No_Item_Page(number);
        return false;
    }
    Mark_Closing_Read(index);
    modTLMain::Write_Op_Log("Item " + number + kRemovedEndedNote);
    // Row 0 means the item has no row in the grid, so nothing is redrawn.
    if (const int row = Row_Of_Item(index)) itemGrid().refreshItemRow(row);
    return true;
}

std::string Not_Updated_Note(int passedOver) {
    // Example: 3 gives " - 3 Not Updated".
    return passedOver > 0 ? " - " + std::to_string(passedOver) + " Not Updated" : std::string();
}

void Play_Event_Sound(const std::string& event) {
    // Sound is off unless configured. The file played is [Sounds] event, falling back to the
    // event's own name.
    if (Config_True("Options", "Sound", false))
        TLMainLink::sounds().SoundEffects(modTLC::Get_Config_Value("Sounds", event, event), 1);
}

void Play_Alerts(int count) {
    for (int k = 0; k < count; ++k) Play_Event_Sound("Alert");
}

void Dump_Page(DumpSwitch which, const std::string& text, const std::string& name) {
    const auto item = which == DumpSwitch::AddItemPage ? TLMainLink::MenuItem::MnuDBAddItemPage
                                                       : TLMainLink::MenuItem::MnuDBUpdateItemPage;
    // Dumps happen only when debug output is on and the matching menu item is checked.
    if (!modDebug::DebugOutput || !TLMainLink::menus().menuChecked(item)) return;
    std::string n = name;
    modDebug::Save_Debug_Page(text, n);
}

// Grid rows are 1-based, so 0 can mean "not shown". The scan is linear and returns the first row
// that maps to the index.
int Row_Of_Item(int index) {
    ItemGridLink& grid = itemGrid();
    const int rows = grid.gridRowCount();
    for (int r = 1; r <= rows; ++r)
        if (grid.itemIndexOfRow(r) == index) return r;
    return 0;
}

long Config_Number(const std::string& section, const std::string& key, long def) {
    const std::string v = vb::Trim(modTLC::Get_Config_Value(section, key, std::to_string(def)));
    // A number written with decimals is read through CDbl first, so "7.0" reads as 7. Anything
    // else not numeric gives def.
    return vb::IsNumeric(v) ? vb::CLng(vb::CDbl(v)) : def;
}

}  // namespace TLMainItems

namespace TLMainItems {

std::string Item_History_Line(const std::string& what, const std::string& itemNumber, const std::string& title) {
    return Item_History_Line_At(History_Stamp(), what, itemNumber, title);
}

// The stamp comes from the platform clock, so tests can fix it.
std::string History_Stamp() { return vb::GeneralDate(platform::clock().now()); }

std::string Item_History_Line_At(const std::string& stamp, const std::string& what, const std::string& itemNumber,
                                 const std::string& title) {
    // Example: stamp, "Added", "123", "Lamp" gives "<stamp> - Added - 123 - Lamp\r\n".
    return stamp + " - " + what + " - " + itemNumber + " - " + title + "\r\n";
}

bool Append_Item_History(const std::string& lines) {
    // The log is appended within kItemHistoryCap.
    return modTLMain::Append_Log_Text(modTLMain::DataFolder + "ItemHistory.txt", lines, modTLMain::kItemHistoryCap);
}

}  // namespace TLMainItems
