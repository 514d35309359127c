/*
 * Resets the main window's program-wide TLMainState values for tests, maps each MenuItem to its
 * name on the window, and reads the item-number box through the shared item-number rule.
 */
#include "foundation/main_window_link.h"

#include "foundation/busy_holds.h"
#include "foundation/item_files.h"

#include <iterator>

namespace TLMainState {
// Clears the busy holds first, then puts each value declared in TLMainState back to zero, false or
// empty.
void ResetForTests() {
    ResetBusyHoldsForTests();
    DownloadBusy = UpdateBusy = SelectedUpdateBusy = CancelUpdate = QuietCommand = 0;
    TrayTipCountdown = ManualUpdateRequest = ManualEndTimeUpdate = TimeZoneShiftActive = 0;
    SoundPlaying = MainWindowState = LastWindowState = 0;
    ForceExit = false;
    BidTestMode = VersionOverride = 0;
    UpdateVersionReply.clear();
    SiteCurrency.clear();
    AutoUpdateMinutes = AutoUpdateCountdown = 0;
}
}  // namespace TLMainState

namespace TLMainLink {
namespace {

struct NamedItem {
    MenuItem item;
    std::string_view name;
};
// Looked up by a linear scan, so entry order does not matter.
constexpr NamedItem kMenuNames[] = {
    {MenuItem::MnuDB, "MnuDB"},
    {MenuItem::MnuDBHttpEnabled, "MnuDBHttpEnabled"},
    {MenuItem::MnuDBValidatePage, "MnuDBValidatePage"},
    {MenuItem::MnuDBAddItemPage, "MnuDBAddItemPage"},
    {MenuItem::MnuDBUpdateItemPage, "MnuDBUpdateItemPage"},
    {MenuItem::MnuDBBrowserText, "MnuDBBrowserText"},
    {MenuItem::MnuDBIncrementalFN, "MnuDBIncrementalFN"},
    {MenuItem::MnuDBBidTestMode, "MnuDBBidTestMode"},
    {MenuItem::MnuDBSubClass, "MnuDBSubClass"},
    {MenuItem::MnuDBSuspend, "MnuDBSuspend"},
    {MenuItem::MnuDBNonSession, "MnuDBNonSession"},
};
// Fails to compile when an enumerator is added without an entry here; only the count is checked,
// not duplicates.
static_assert(std::size(kMenuNames) == static_cast<size_t>(MenuItem::MnuDBNonSession) + 1,
              "every menu item has its name");

}  // namespace

// Returns an empty view only for a value outside the table.
std::string_view menuItemName(MenuItem item) {
    for (const NamedItem& n : kMenuNames)
        if (n.item == item) return n.name;
    return {};
}

// Reads the box's raw text and applies Item_Number_Of, so an empty or non-number box gives "".
std::string Item_Number_In_Box() { return modTLMain::Item_Number_Of(itemNumberBox().itemNumberText()); }

}  // namespace TLMainLink
