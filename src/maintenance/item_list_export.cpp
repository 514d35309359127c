/*
 * Builds a text listing of the items and writes it to a file the user picks. The listing is either
 * one tab-separated row per item under a header row, or a block of labelled lines per item.
 * Export_Item_List refuses while a download or refresh holds the busy flags. It then picks the
 * dialog texts for the whole list or the category on show, asks for a path, builds the whole text
 * with Item_List_Text in one pass, and writes it. Item_List_Text walks the indexes 1 to ItemCount
 * and skips any index that Item_At does not resolve.
 */
#include "maintenance/item_list_export.h"

#include <fstream>

#include "foundation/main_window_link.h"
#include "foundation/small_routines.h"
#include "items/auction_item.h"
#include "items/categories.h"
#include "items/item_grid.h"
#include "platform/save_dialog.h"

namespace Maintenance {
namespace {

using TLMainItems::AuctionItem;

// Every row and line ends in a carriage return and line feed on any platform, because the file is
// written in binary mode.
constexpr const char* kCrLf = "\r\n";

// A field of the tab form: the separators of rows and columns become blanks.
void appendCell(std::string& out, std::string_view field) {
    // Only the characters just appended are scanned, so earlier rows keep their tabs and line
    // ends. For example, a title "A\tB" is written as "A B", which keeps a row at twelve columns.
    const size_t from = out.size();
    out += field;
    for (size_t i = from; i < out.size(); ++i)
        if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

// The twelve cells follow the order of the twelve header names in Item_List_Text, and the two
// lists must stay aligned.
void appendTabRow(std::string& out, const AuctionItem& it) {
    const TLMainItems::ItemText* cells[] = {&it.ItemNumber, &it.Title,       &it.EndTime, &it.BidCount,
                                            &it.MaxBid,     &it.CurrentPrice, &it.Shipping, &it.CommentText,
                                            &it.Seller,     &it.HighBidder,  &it.Category, &it.UserID};
    // A tab goes before every cell but the first, so a row has eleven tabs and no trailing one.
    bool first = true;
    for (const TLMainItems::ItemText* cell : cells) {
        if (!first) out += '\t';
        first = false;
        appendCell(out, *cell);
    }
    out += kCrLf;
}

// The block form writes eleven labelled lines with no UserID line, and a blank line after each
// item. Values are copied as they are, so a field holding a line break spans several lines here.
void appendBlock(std::string& out, const AuctionItem& it) {
    const std::pair<const char*, const TLMainItems::ItemText*> lines[] = {
        {"Item - ", &it.ItemNumber},   {"Title - ", &it.Title},       {"Ends - ", &it.EndTime},
        {"Bids - ", &it.BidCount},     {"User Bid - ", &it.MaxBid},   {"High Bid - ", &it.CurrentPrice},
        {"Shipping - ", &it.Shipping}, {"Comment - ", &it.CommentText}, {"Seller - ", &it.Seller},
        {"High Bidder - ", &it.HighBidder}, {"Category - ", &it.Category}};
    for (const auto& [label, field] : lines) {
        out += label;
        out += *field;
        out += kCrLf;
    }
    out += kCrLf;
}

// The words of one command: the dialog's title, filter and proposed file name, and the status
// shown while exporting, after success and on failure.
struct CommandTexts {
    const char* title;
    const char* filter;
    const char* fileName;
    const char* exporting;
    const char* complete;
    const char* failed;
};

constexpr CommandTexts kAllTexts{"Export Auction Item", "Text File (*.txt)|*.txt", "Tolvane Rerode II Item List",
                                 "Exporting Auction Item List ", "List Export Complete....", "List Export Failed...."};
constexpr CommandTexts kCategoryTexts{"Export Auction Category Items", "Text File (*.txt)|*.txt",
                                      "Tolvane Rerode II Category Item List", "Exporting Auction Category Item List ",
                                      "Category List Export Complete....", "Category List Export Failed...."};

}  // namespace

// The header row appears only in the tab form. The category match is exact string equality. With
// no matching items the result is just the header, or an empty string in the block form.
std::string Item_List_Text(bool tabDelimited, bool onlyCategory, const std::string& category) {
    std::string out;
    if (tabDelimited)
        out = "Item #\tItem Name\tAuction Ends\tBids\tUsers Bid\tHigh Bid\tShipping\tComment\tSeller\tHigh Bidder\t"
              "Category\tUser ID\r\n";
    for (int i = 1; i <= TLMainItems::ItemCount; ++i) {
        const AuctionItem* it = TLMainItems::Item_At(i);
        if (!it || (onlyCategory && it->Category != category)) continue;
        if (tabDelimited)
            appendTabRow(out, *it);
        else
            appendBlock(out, *it);
    }
    return out;
}

void Export_Item_List(ListExport kind) {
    auto& status = TLMainLink::statusLine();
    if (TLMainState::DownloadBusy || TLMainState::UpdateBusy) {
        status.setStatus(kBusyDownload);
        return;
    }
    if (TLMainItems::ItemCount == 0 || TLMainItems::GridRowCount == 0) return;

    // The four kinds reduce to two flags. Only AllTab swaps its filter for the Excel one; the
    // category tab form keeps the .txt filter.
    const bool onlyCategory = kind == ListExport::CategoryText || kind == ListExport::CategoryTab;
    const bool tab = kind == ListExport::AllTab || kind == ListExport::CategoryTab;
    // The texts are copied so the filter can be changed without touching the constants.
    CommandTexts texts = onlyCategory ? kCategoryTexts : kAllTexts;
    if (kind == ListExport::AllTab) texts.filter = "Excel File (*.xls)|*.xls";

    status.setStatus(texts.exporting + TLMainLink::Item_Number_In_Box());
    const platform::SaveAnswer answer = platform::saveDialog().chooseFileToSave(texts.title, texts.filter, texts.fileName);
    // An empty path means no file was chosen. The status then shows the dialog's error or, when it
    // gave none, the cancel text.
    if (answer.path.empty()) {
        status.setStatus(texts.failed + (answer.error.empty() ? std::string(platform::kCancelSelected) : answer.error));
        return;
    }
    // This one-second pause happens only for the whole-list export.
    if (!onlyCategory) modTLMain::Wait_Seconds(1);

    // One pass that does not yield: the list written is the list of one moment.
    const std::string bytes = Item_List_Text(tab, onlyCategory, TLMainItems::Current_Category_Name());
    // Any existing file is truncated. A failed open, write or close all end in the same failure
    // status, which names the path.
    std::ofstream file(answer.path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file) file.close();
    if (!file) {
        status.setStatus(std::string(texts.failed) + " Can't write " + answer.path);
        return;
    }
    status.setStatus(texts.complete);
}

}  // namespace Maintenance
