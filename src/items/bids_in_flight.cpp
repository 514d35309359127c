#include "items/bids_in_flight.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "foundation/logs.h"
#include "foundation/startup.h"
#include "foundation/whole_file.h"
#include "foundation/zlib_codec.h"
#include "items/auction_item.h"
#include "items/item_store.h"

namespace TLMainItems {
namespace {

constexpr std::string_view kTag = "BidF";

// The file may hold marks the last full save has not yet taken over.
bool g_marksHeld = false;
std::function<bool()> g_keepMarks;

uint32_t crcOf(std::string_view bytes) { return static_cast<uint32_t>(ZLIB().GetCRC32(std::string(bytes))); }

void putLe(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t getLe(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

void logDamaged(const std::string& what) {
    modTLMain::Write_Op_Log("Bids In Flight File Damaged - " + what);
    modTLMain::Write_Error_Log("Bids In Flight File Damaged - " + what + " - " + Bids_In_Flight_Path());
}

// The record of a mark's bytes, when they read whole as an item with a valid number.
std::optional<AuctionItem> recordOf(std::string_view bytes) {
    AuctionItem item;
    size_t at = 0;
    if (!Read_Record(bytes, at, item) || at != bytes.size()) return std::nullopt;
    if (Item_Number_Of(item.ItemNumber) != item.ItemNumber || item.ItemNumber.empty()) return std::nullopt;
    return item;
}

// The marked record takes the place of the loaded item of its number.
void putInPlace(AuctionItem record) {
    const std::string number = record.ItemNumber;
    const std::string marked = record.BidStatus;
    AuctionItem* item = Item_At(FindItemIndex(number));
    const std::string loaded = item ? item->BidStatus : std::string();
    if (item) {
        *item = std::move(record);
    } else if (!Append_Item(record)) {
        modTLMain::Write_Op_Log("Bid In Flight At Program End - Item " + number + " - List Full - Not Added");
        return;
    }
    modTLMain::Write_Op_Log("Bid In Flight At Program End - Item " + number + " - " +
                            (item ? loaded + " > " + marked : "Added As " + marked));
}

}  // namespace

std::string Bids_In_Flight_Path() { return modTLMain::DataFolder + kBidsInFlightFile; }

bool Mark_Bid_In_Flight(const AuctionItem& item) {
    g_marksHeld = true;
    std::string record;
    Append_Record_Bytes(item, record);
    std::string mark(kTag);
    putLe(mark, static_cast<uint32_t>(record.size()));
    mark += record;
    putLe(mark, crcOf(record));
    return modTLMain::Append_File_Synced(Bids_In_Flight_Path(), mark);
}

void Apply_Bids_In_Flight() {
    const auto file = modTLMain::Read_Whole_File(Bids_In_Flight_Path());
    if (!file || file->empty()) return;
    g_marksHeld = true;
    const std::string_view bytes = *file;
    size_t at = 0;
    int mark = 0;
    while (at < bytes.size()) {
        const size_t tag = bytes.find(kTag, at);
        if (tag != at) {
            const size_t skipped = (tag == std::string_view::npos ? bytes.size() : tag) - at;
            logDamaged(std::to_string(skipped) + " Bytes Not Read");
            if (tag == std::string_view::npos) break;
        }
        ++mark;
        const size_t body = tag + kTag.size() + 4;
        const size_t length = bytes.size() >= body ? getLe(bytes, body - 4) : 0;
        if (bytes.size() < body || bytes.size() - body < static_cast<size_t>(length) + 4) {
            // Ends inside the mark: cut off while it was written (its offer had not left), unless a
            // mark follows, when its length was damaged.
            if (bytes.find(kTag, tag + 1) == std::string_view::npos) {
                modTLMain::Write_Op_Log("Bids In Flight File - Mark " + std::to_string(mark) + " Cut Off - Not Read");
                break;
            }
            logDamaged("Mark " + std::to_string(mark) + " Not Read");
            at = bytes.find(kTag, tag + 1);
            continue;
        }
        const std::string_view record = bytes.substr(body, length);
        const auto item = getLe(bytes, body + length) == crcOf(record) ? recordOf(record) : std::nullopt;
        if (!item) {
            logDamaged("Mark " + std::to_string(mark) + " Not Read");
            const size_t next = bytes.find(kTag, tag + 1);
            at = next == std::string_view::npos ? bytes.size() : next;
            continue;
        }
        putInPlace(*item);
        at = body + length + 4;
    }
}

void Bids_In_Flight_Saved() {
    if (!g_marksHeld || (g_keepMarks && g_keepMarks())) return;
    const std::string path = Bids_In_Flight_Path();
    if (modTLMain::Empty_File_Synced(path) || std::remove(path.c_str()) == 0) {
        g_marksHeld = false;
        return;
    }
    modTLMain::Write_Error_Log("Bids In Flight File Not Emptied - " + path);
}

void Keep_Bid_Marks_While(std::function<bool()> needed) { g_keepMarks = std::move(needed); }

void ResetBidsInFlightForTests() {
    g_marksHeld = false;
    if (!modTLMain::DataFolder.empty()) std::remove(Bids_In_Flight_Path().c_str());
}

}  // namespace TLMainItems
