/*
 * Prints item summaries on a platform print device: three text rows and a rule for each item.
 * PrinterPage keeps a cursor in twips (CurrentX, CurrentY), which row and emptyLine advance.
 * roomFor starts a new page when the next piece would cross the page bottom. Print_Items checks
 * that there is something to print and that nothing is busy, then asks the user to ready the
 * printer. It opens a device and hands it to Print_To, which begins the job, prints the chosen
 * items and ends it, and the outcome sets the status on failure.
 */
#include "maintenance/item_printing.h"

#include "foundation/main_window_link.h"
#include "items/categories.h"
#include "items/item_grid.h"
#include "platform/message_box.h"

namespace Maintenance {
namespace {

// All three are in twips. The rule stops kRuleInset short of the page width and sits kRuleGap
// below the third row, taking twice that height. The right-hand column starts at kLastColumn.
constexpr long kRuleInset = 720;
constexpr long kRuleGap = 100;
constexpr long kLastColumn = 8300;

bool busy() {
    if (!TLMainState::DownloadBusy && !TLMainState::UpdateBusy) return false;
    TLMainLink::statusLine().setStatus("Busy, Download In Progress....");
    return true;
}

// The selected item's index, 0 when the selection names none.
int selectedIndex() {
    const int index = TLMainItems::Item_Of_Row(TLMainItems::SelectedRow);
    return TLMainItems::Item_At(index) ? index : 0;
}

}  // namespace

void PrinterPage::roomFor(long height) {
    // A page break happens only once something is on the page (CurrentY > 0). A piece taller than
    // a page is therefore drawn where it starts instead of forcing an empty page.
    if (CurrentY > 0 && CurrentY + height > m_device.pageHeightTwips()) {
        m_device.newPage();
        CurrentY = 0;
    }
}

void PrinterPage::emptyLine() {
    roomFor(m_device.rowHeightTwips());
    CurrentY += m_device.rowHeightTwips();
}

void PrinterPage::row(std::initializer_list<Cell> cells) {
    const long height = m_device.rowHeightTwips();
    roomFor(height);
    const long width = m_device.pageWidthTwips();
    // Each cell's width runs to the next cell's column, and the last cell's to the page width. For
    // example, cells at 0, 2000 and 8300 on a 12000-twip page get widths 2000, 6300 and 3700. The
    // width is at least 1 even when columns overlap.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const auto next = std::next(it);
        const long end = next == cells.end() ? width : next->column;
        CurrentX = it->column;
        m_device.drawText(CurrentX, CurrentY, it->text, std::max(1L, end - it->column));
    }
    CurrentX = 0;
    CurrentY += height;
}

// Each item checks the busy flags itself. Once a download or refresh starts, the remaining items
// are left out of the job without notice.
void PrinterPage::PrintItem(const TLMainItems::AuctionItem& item) {
    if (busy()) return;
    const long ruleLength = m_device.pageWidthTwips() - kRuleInset;
    row({{0, item.ItemNumber}, {2000, item.Title}, {kLastColumn, item.EndTime}});
    row({{0, "Bids = " + item.BidCount}, {2000, "High Bidder = " + item.HighBidder},
         {kLastColumn, "Current Bid = " + item.CurrentPrice}});
    row({{0, "User = " + item.UserID}, {3500, "Category = " + item.Category}, {kLastColumn, "Seller = " + item.Seller}});
    // The space is reserved first, so the rule and the gap around it never split across a page.
    roomFor(kRuleGap * 2);
    m_device.drawLine(CurrentX, CurrentY + kRuleGap, CurrentX + ruleLength, CurrentY + kRuleGap, 4);
    CurrentX = 0;
    CurrentY += kRuleGap * 2;
}

PrintOutcome Print_To(platform::PrintDevice& device, PrintChoice choice) {
    // A device that will not begin gives NoPrinter before anything is drawn.
    if (!device.begin(12)) return PrintOutcome::NoPrinter;
    PrinterPage page(device);
    // Every printout opens with one empty line.
    page.emptyLine();
    if (choice == PrintChoice::Selected) {
        // When the selection resolves to no item, the job holds only the leading empty line.
        if (const int index = selectedIndex()) page.PrintItem(TLMainItems::Items[static_cast<size_t>(index)]);
    } else {
        const std::string category = TLMainItems::Current_Category_Name();
        for (int i = 1; i <= TLMainItems::ItemCount; ++i) {
            const auto& item = TLMainItems::Items[static_cast<size_t>(i)];
            if (choice == PrintChoice::Category && item.Category != category) continue;
            page.PrintItem(item);
        }
    }
    return device.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

void Print_Items(PrintChoice choice) {
    const char* title = "Print All Items";
    if (choice == PrintChoice::All) {
        if (TLMainItems::ItemCount == 0) return;
    } else {
        if (TLMainItems::GridRowCount == 0) return;
        title = choice == PrintChoice::Category ? "Print Category Items" : "Print Selected Item";
    }
    // With no selected item this returns before the busy check and the question to the user.
    if (choice == PrintChoice::Selected && selectedIndex() == 0) return;
    if (busy()) return;
    if (platform::MsgBox("Ready Printer, Press OK when ready", platform::vbOKCancel | platform::vbSystemModal, title) !=
        platform::vbOK)
        return;
    const std::unique_ptr<platform::PrintDevice> device = platform::openPrintDevice();
    // A missing device counts as NoPrinter. A Printed outcome leaves the status line as it was.
    const PrintOutcome outcome = device ? Print_To(*device, choice) : PrintOutcome::NoPrinter;
    if (outcome == PrintOutcome::NoPrinter) TLMainLink::statusLine().setStatus(kNoPrinter);
    if (outcome == PrintOutcome::Failed) TLMainLink::statusLine().setStatus(kPrintFailed);
}

}  // namespace Maintenance
