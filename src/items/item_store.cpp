#include "items/item_store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "foundation/data_file.h"
#include "foundation/disk_writes.h"
#include "foundation/logs.h"
#include "foundation/program_end.h"
#include "foundation/startup.h"
#include "foundation/stored_text.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/bid_status.h"
#include "items/bids_in_flight.h"
#include "items/end_time_zone.h"
#include "items/bid_work_items.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/test_resets.h"
#include "platform/timers.h"

namespace TLMainItems {
namespace {

// The record's members in file order.
struct Member {
    enum Kind { Text, Long, Integer };
    const char* name;
    Kind kind;
    ItemText AuctionItem::*text = nullptr;
    int32_t AuctionItem::*lng = nullptr;
    int16_t AuctionItem::*integer = nullptr;
};

constexpr Member T(const char* n, ItemText AuctionItem::*m) { return {n, Member::Text, m, nullptr, nullptr}; }
constexpr Member L(const char* n, int32_t AuctionItem::*m) { return {n, Member::Long, nullptr, m, nullptr}; }
constexpr Member I(const char* n, int16_t AuctionItem::*m) { return {n, Member::Integer, nullptr, nullptr, m}; }

using A = AuctionItem;
constexpr Member kMembers[] = {
    T("ItemNumber", &A::ItemNumber),     T("Title", &A::Title),
    T("EndTime", &A::EndTime),           T("CurrentPrice", &A::CurrentPrice),
    T("BidCount", &A::BidCount),         T("Reserved1", &A::Reserved1),
    T("MinBid", &A::MinBid),             T("HighBidder", &A::HighBidder),
    T("Seller", &A::Seller),             T("CommentText", &A::CommentText),
    T("Shipping", &A::Shipping),         T("Category", &A::Category),
    T("UserID", &A::UserID),             T("AlarmState", &A::AlarmState),
    T("MaxBid", &A::MaxBid),             L("BidTimeSecs", &A::BidTimeSecs),
    T("Quantity", &A::Quantity),         I("DialBeforeBid", &A::DialBeforeBid),
    T("BidStatus", &A::BidStatus),       T("UnconfirmedBid", &A::UnconfirmedBid),
    T("Reserved3", &A::Reserved3),       T("AlarmSetting", &A::AlarmSetting),
    T("ResultDone", &A::ResultDone),     I("ReserveFlag", &A::ReserveFlag),
    T("ConfirmRequest", &A::ConfirmRequest), T("AfterBidOptions", &A::AfterBidOptions),
    T("ControlGroup", &A::ControlGroup), T("BidGroup", &A::BidGroup),
    L("GroupLock", &A::GroupLock),       L("GroupNeed", &A::GroupNeed),
    L("GroupWins", &A::GroupWins),       T("ListingType", &A::ListingType),
    T("StandingBid", &A::StandingBid),   T("Reserved5", &A::Reserved5),
    T("Reserved6", &A::Reserved6),       T("Reserved7", &A::Reserved7),
    T("Reserved8", &A::Reserved8),       T("Reserved9", &A::Reserved9),
    T("Reserved10", &A::Reserved10),     T("Reserved11", &A::Reserved11),
    T("Reserved12", &A::Reserved12),
};
static_assert(std::size(kMembers) == 41);

// A file of another version waits to be copied aside before the first save replaces it.
std::string g_foreignVersion;
bool g_foreignCopyDue = false;

// The failure message waits for the program's next turn of the event loop, so the caller of a
// save (a bid on its second, say) goes on at once; one message at a time.
platform::Timer* g_notSavedTimer = nullptr;
bool g_notSavedShowing = false;

void putLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t getLe(std::string_view b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// The longest start of `text` within the limit that does not end inside a UTF-8 character.
size_t cutLength(std::string_view text) {
    size_t n = kMaxStoredText;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

void cutLongTexts(AuctionItem& item) {
    for (const Member& m : kMembers) {
        if (m.kind != Member::Text) continue;
        ItemText& text = item.*m.text;
        if (text.size() <= kMaxStoredText) continue;
        const size_t was = text.size();
        text.resize(cutLength(text));
        modTLMain::Write_Op_Log("Item " + item.ItemNumber + " " + m.name + " Cut From " + std::to_string(was) +
                                " To " + std::to_string(text.size()) + " Bytes");
    }
}

// A copy of the file as it was, for a file of another version; an earlier copy is kept.
bool copyForeignFileAside() {
    std::string version;
    for (char c : g_foreignVersion)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.') version.push_back(c);
    if (version.empty()) version = "0";
    const std::string from = Item_Store_Path();
    const std::string to = from + ".v" + version;
    if (!modTLMain::File_Exists(from) || modTLMain::File_Exists(to)) return true;
    if (modTLMain::Copy_Whole_File(from, to)) {
        modTLMain::Write_Op_Log("Auction Items File Version " + g_foreignVersion + " Copied To " + to);
        return true;
    }
    return false;
}

// A store that did not read whole is kept as it was, beside the list, before anything can replace
// it: "Auction Items.dat.damaged-<date and time>-<checksum>", once for the same bytes (a start that
// finds the same damaged file again names the copy it made before).
std::string g_damagedBytes;   // the file as read, while its copy is still to be made
std::string g_damagedCopy;    // where the copy is
// The file on disk did not read whole at this start's load, and the list has not been saved whole
// over it since.
bool g_damagedOnDisk = false;

bool copyDamagedFileAside() {
    if (g_damagedBytes.empty()) return true;
    const std::string path = modTLMain::Keep_Damaged_Copy(Item_Store_Path(), g_damagedBytes);
    if (path.empty()) return false;
    g_damagedCopy = path;
    g_damagedBytes.clear();
    modTLMain::Write_Op_Log("Auction Items File Damaged - Kept As " + path);
    return true;
}

// The next whole save for the disk thread: a save asked while one waits gives it the newer list.
struct WaitingSave {
    std::string bytes;
    std::string zone;  // the time zone the bytes' end times are written in
    MarksTakenOver marks;
    bool queued = false;
};
std::mutex g_saveMutex;
WaitingSave g_waitingSave;

// Where the last whole save that ended put the list, and why the data folder did not take it (on the
// UI thread). A list the data folder can't take is kept in the runtime folder, which the next start
// reads when it is the newer; the next save that the data folder takes removes it.
enum class ListKept { DataFolder, Runtime, Nowhere };
ListKept g_lastSaveKept = ListKept::DataFolder;
std::string g_lastSaveWhy;
std::string g_lastRuntimeCopy;
bool g_runtimeToldThisRun = false;

std::string runtimeItemStorePath() { return modTLMain::Runtime_File_For_Data_Folder("Auction Items"); }

// Modified at, in nanoseconds; nothing when missing.
std::optional<long long> modifiedNs(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::string g_notSavedText;

void showNotSaved(const std::string& text = kItemsNotSaved) {
    if (g_notSavedShowing) return;
    g_notSavedText = text;
    if (!g_notSavedTimer) {
        g_notSavedTimer = new platform::Timer([] {
            g_notSavedTimer->setEnabled(false);
            g_notSavedShowing = true;
            platform::MsgBox(g_notSavedText, platform::vbOKOnly + platform::vbExclamation + platform::vbSystemModal);
            g_notSavedShowing = false;
        });
        g_notSavedTimer->setInterval(1);
    }
    g_notSavedTimer->setEnabled(true);
}

AuctionItem headerRecord(int count) {
    AuctionItem h;
    h.ItemNumber = std::to_string(count);
    h.Title = kItemStoreVersion;
    return h;
}

}  // namespace

std::string Item_Store_Path() { return modTLMain::DataFolder + kItemStoreFile; }

void Append_Record_Bytes(const AuctionItem& item, std::string& out) {
    for (const Member& m : kMembers) {
        switch (m.kind) {
            case Member::Text: {
                const std::string_view text = item.*m.text;
                const size_t n = std::min(text.size(), kMaxStoredText);
                putLe(out, static_cast<uint32_t>(n), 2);
                out.append(text.substr(0, n));
                break;
            }
            case Member::Long: putLe(out, static_cast<uint32_t>(item.*m.lng), 4); break;
            case Member::Integer: putLe(out, static_cast<uint16_t>(item.*m.integer), 2); break;
        }
    }
}

namespace {

// Reads the record at `offset` into `item` (every member is written; `offset` moves past it), its
// texts left where they lie in `arena`'s bytes when given; false when the bytes end inside it.
bool readRecord(std::string_view bytes, size_t& offset, AuctionItem& item, ItemTextArena* arena) {
    size_t at = offset;
    for (const Member& m : kMembers) {
        switch (m.kind) {
            case Member::Text: {
                if (bytes.size() - at < 2) return false;
                const size_t n = getLe(bytes, at, 2);
                at += 2;
                if (bytes.size() - at < n) return false;
                const std::string_view stored = bytes.substr(at, n);
                if (!arena || !modTLMain::Valid_Utf8(stored)) item.*m.text = modTLMain::Stored_Text(stored);
                else item.*m.text = arena->storedText(at - 2);
                at += n;
                break;
            }
            case Member::Long:
                if (bytes.size() - at < 4) return false;
                item.*m.lng = static_cast<int32_t>(getLe(bytes, at, 4));
                at += 4;
                break;
            case Member::Integer:
                if (bytes.size() - at < 2) return false;
                item.*m.integer = static_cast<int16_t>(getLe(bytes, at, 2));
                at += 2;
                break;
        }
    }
    offset = at;
    return true;
}

}  // namespace

bool Read_Record(std::string_view bytes, size_t& offset, AuctionItem& item) {
    return readRecord(bytes, offset, item, nullptr);
}

std::string Item_Store_Bytes() {
    const int count = std::min<int>(ItemCount, static_cast<int>(Items.size()) - 1);
    Items[0] = headerRecord(std::max(count, 0));
    for (int i = 1; i <= count; ++i) cutLongTexts(Items[static_cast<size_t>(i)]);
    std::string out;
    out.reserve(static_cast<size_t>(count + 1) * 384);
    for (int i = 0; i <= count; ++i) Append_Record_Bytes(Items[static_cast<size_t>(i)], out);
    return out;
}

// A bid whose request is out ("Validating Bid", "Placing Bid") is on disk however the program
// ends, so the next start knows it may have gone out (and fetches its result) rather than bidding
// again.
long g_saveCount = 0;

// With bid marks held, the list is saved too, and takes all of them over once it is on the disk: it
// tells every bid this run sent, so a bid validated but not yet sent is placed by the next start as
// any armed bid (a mark left would tell it as possibly out once its second has come).
bool saveList(bool atEnd);

void Save_Items_At_Program_End() {
    bool due = Bid_Marks_Held();
    for (int i = 1; i <= ItemCount && !due; ++i) {
        const std::string& status = Items[static_cast<size_t>(i)].BidStatus;
        due = status == "Placing Bid" || status == "Validating Bid";
    }
    if (due) saveList(true);
    modTLMain::Wait_For_Disk_Writes();
}

namespace {

// What the bytes of an item store hold, read as a load reads them; the records read are put in
// `items` when given (after what it holds), else only checked.
struct StoreReading {
    AuctionItem header;
    int count = 0;             // the items the header counts (within the list's limit)
    bool headerRead = false;   // the header record is whole
    bool countReads = false;   // its count is a number within the limit
    int read = 0;              // records read of `count`
    int dropped = 0;           // records without a number
    bool garbled = false;      // the records went out of step
    bool trailing = false;     // bytes follow the last record counted
    std::vector<std::string> refused;  // records whose number breaks the rule, with their place
    std::string why;           // the first reason the file did not read whole ("" when it did)
};

StoreReading readStore(std::string_view bytes, std::vector<AuctionItem>* items, ItemTextArena* arena = nullptr) {
    StoreReading r;
    size_t offset = 0;
    if (!Read_Record(bytes, offset, r.header)) {
        r.why = "The file is not an auction item file.";
        return r;
    }
    r.headerRead = true;
    const double said = std::round(vb::Val(r.header.ItemNumber));
    r.countReads = vb::IsNumeric(r.header.ItemNumber) && said >= 0 && said <= kMaxItems;
    r.count = said < 1 ? 0 : said > kMaxItems ? kMaxItems : static_cast<int>(said);
    if (!r.countReads) r.why = "The file is not an auction item file.";

    // The records are read straight into the list (their texts left in `arena`'s bytes, when
    // given); a record that is not kept leaves the list again. Only checked: read into one record.
    AuctionItem checked;
    if (items) items->reserve(items->size() + static_cast<size_t>(r.count));
    const auto drop = [&] {
        if (items) items->pop_back();
    };
    for (; r.read < r.count; ++r.read) {
        const size_t at = offset;
        const auto place = [&] {
            return "item " + std::to_string(r.read + 1) + " of " + std::to_string(r.count) + " (at byte " +
                   std::to_string(at) + ")";
        };
        AuctionItem& item = items ? items->emplace_back() : checked;
        if (!readRecord(bytes, offset, item, items ? arena : nullptr)) {
            drop();
            if (r.why.empty()) r.why = "The file is damaged: " + place() + " can't be read.";
            break;
        }
        if (item.ItemNumber.empty()) {
            drop();
            ++r.dropped;
            continue;
        }
        if (item.ItemNumber.size() > 64 ||
            std::any_of(item.ItemNumber.begin(), item.ItemNumber.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 32; })) {
            // The records went out of step at a damaged length: what follows is no item.
            drop();
            r.garbled = true;
            if (r.why.empty()) r.why = "The file is damaged: " + place() + " can't be read.";
            break;
        }
        std::string number = Item_Number_Of(item.ItemNumber);
        if (number.empty()) {
            drop();
            r.refused.push_back(place());
            if (r.why.empty()) r.why = "The file is damaged: " + r.refused.back() + " has no valid item number.";
            continue;
        }
        if (item.ItemNumber != number) item.ItemNumber = number;
    }
    r.trailing = r.read == r.count && offset != bytes.size();
    if (r.trailing && r.why.empty())
        r.why = "The file is damaged: it holds more than its " + std::to_string(r.count) + " items.";
    return r;
}

}  // namespace

void keepDamaged(std::string_view bytes);

void Load_Auction_Items(ListLoad load) {
    modTLMain::On_Program_End("items", Save_Items_At_Program_End);
    Items.assign(1, AuctionItem{});
    ItemCount = 0;
    Item_List_Changed();
    g_foreignCopyDue = false;
    g_damagedBytes.clear();
    g_damagedCopy.clear();
    g_damagedOnDisk = false;
    modTLMain::On_Program_End_Report("items", Item_Store_Kept_Elsewhere);
    auto file = modTLMain::Read_Whole_File(Item_Store_Path());
    // The last run's list the data folder could not take, kept in the runtime folder: read in its
    // place when it is the newer (a restore or a copy made since writes the data folder's anew).
    bool fromRuntime = false;
    if (load == ListLoad::ProgramStart) {
        const std::string runtime = runtimeItemStorePath();
        const auto kept = modifiedNs(runtime), own = modifiedNs(Item_Store_Path());
        if (kept && (!own || *kept >= *own)) {
            std::string why;
            if (auto copy = Whole_Item_Store_File(runtime, why)) {
                file = std::move(copy);
                fromRuntime = true;
                modTLMain::Write_Op_Log("Auction Items Taken From The Runtime Folder - " + runtime +
                                        " - The Data Folder Did Not Take The Last Save");
            } else {
                modTLMain::Write_Op_Log("Auction Items In The Runtime Folder Not Read - " + runtime + " - " + why);
            }
        }
    }
    if (!file || file->empty()) {
        Take_Up_Recorded_Time_Zone({});
        return;
    }
    // The file's bytes are the list's texts: read once, never copied.
    ItemTextArena arena(std::move(*file));
    const std::string_view bytes = arena.bytes();

    StoreReading r = readStore(bytes, &Items, &arena);
    if (!r.headerRead) {
        modTLMain::Write_Op_Log("Auction Items File Too Short - " + std::to_string(bytes.size()) + " Bytes");
        keepDamaged(bytes);
        Take_Up_Recorded_Time_Zone(bytes);
        return;
    }
    if (r.count > 0 && vb::Val(r.header.Title) != 41) {
        g_foreignVersion = r.header.Title;
        g_foreignCopyDue = true;
        platform::MsgBox(std::string(kIncompatibleStore) + "\r\n\r\n", platform::vbOKOnly + platform::vbSystemModal,
                         platform::kProgramTitle);
    }
    for (const std::string& place : r.refused)
        modTLMain::Write_Op_Log("Auction Items File - Invalid Item Number Not Loaded - " + place);

    Items[0] = std::move(r.header);
    ItemCount = static_cast<int16_t>(Items.size() - 1);
    if (r.read < r.count || r.dropped > 0 || !r.refused.empty())
        modTLMain::Write_Op_Log("Auction Items File Holds " + std::to_string(ItemCount) + " Of " +
                                std::to_string(r.count) + " Items");
    if (!r.why.empty()) keepDamaged(bytes);
    Take_Up_Recorded_Time_Zone(bytes);
    if (load == ListLoad::ProgramStart) Apply_Bids_In_Flight();
    if (fromRuntime) Save_Auction_Items();  // back into the data folder, when it takes it now
}

bool Item_Store_Reads_Whole(std::string_view bytes, std::string& why) {
    why = readStore(bytes, nullptr).why;
    return why.empty();
}

std::vector<std::string> Item_Store_Backup_Paths() {
    return {modTLMain::DataFolder + "Backup/" + kItemStoreFile, modTLMain::DataFolder + "Backup/previous/" + kItemStoreFile};
}

std::optional<std::string> Whole_Item_Store_File(const std::string& path, std::string& why) {
    std::optional<std::string> read = modTLMain::Read_Whole_File(path);
    if (!read) {
        why = "The file can't be read.";
        return std::nullopt;
    }
    size_t offset = 0;
    AuctionItem header;
    const auto number = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!Read_Record(*read, offset, header) || !number(header.ItemNumber) || !number(header.Title)) {
        why = "The file is not an auction item file.";
        return std::nullopt;
    }
    if (!Item_Store_Reads_Whole(*read, why)) return std::nullopt;
    return read;
}

bool Item_Store_Damaged() { return g_damagedOnDisk; }

std::vector<AuctionItem> Item_Store_Items(std::string_view bytes) {
    std::vector<AuctionItem> items;
    readStore(bytes, &items);
    return items;
}

void keepDamaged(std::string_view bytes) {
    g_damagedOnDisk = true;
    g_damagedBytes.assign(bytes);
    copyDamagedFileAside();
    std::string where = g_damagedCopy;
    if (where.empty()) where = "(the copy could not be made; the list is not saved until it is)";
    std::string text = "The auction item file is damaged: " + std::to_string(ItemCount) +
                       " items could be read.\r\n\r\nThe damaged file is kept as\r\n" + where;
    // The newest backup that reads whole is the one to take back.
    for (const std::string& backup : Item_Store_Backup_Paths()) {
        std::string why;
        const std::optional<std::string> whole = Whole_Item_Store_File(backup, why);
        if (!whole) continue;
        size_t offset = 0;
        AuctionItem header;
        Read_Record(*whole, offset, header);
        text += "\r\n\r\nA backup of the auction item file reads whole (" + header.ItemNumber + " items):\r\n" +
                backup + "\r\nFile, Backup User Files, Restore takes it back.";
        break;
    }
    platform::MsgBox(text, platform::vbOKOnly + platform::vbSystemModal + platform::vbExclamation,
                     platform::kProgramTitle);
}

long Item_Store_Save_Count() { return g_saveCount; }

// Writes the whole list on the disk thread: the event loop hands it the bytes and goes on. The file
// and its folder are synced there before the new file takes the old one's place, so the store on
// disk is whole whenever the program ends. `atEnd`: the program ends, and the saved list takes over
// every bid mark.
bool saveList(bool atEnd) {
    ++g_saveCount;
    if (!copyDamagedFileAside()) {
        modTLMain::Write_Error_Log("Damaged Auction Items File Could Not Be Copied Aside - Not Saved");
        showNotSaved();
        return false;
    }
    if (g_foreignCopyDue) {
        if (!copyForeignFileAside()) {
            modTLMain::Write_Error_Log("Auction Items File Of Version " + g_foreignVersion +
                                       " Could Not Be Copied Aside - Not Saved");
            showNotSaved();
            return false;
        }
        g_foreignCopyDue = false;
    }
    std::string bytes = Item_Store_Bytes();
    MarksTakenOver marks = Marks_Made_Needless(atEnd);
    {
        std::lock_guard<std::mutex> lock(g_saveMutex);
        g_waitingSave.bytes = std::move(bytes);
        g_waitingSave.zone = List_Time_Zone();
        g_waitingSave.marks = std::move(marks);
        if (g_waitingSave.queued) return true;  // the save still waiting writes this list
        g_waitingSave.queued = true;
    }
    const std::string path = Item_Store_Path();
    const std::string runtime = runtimeItemStorePath();
    auto outcome = std::make_shared<std::optional<bool>>();
    auto marksFailure = std::make_shared<std::string>();
    auto kept = std::make_shared<ListKept>(ListKept::Nowhere);
    auto why = std::make_shared<std::string>();
    modTLMain::Write_Behind(
        path,
        [path, runtime, marksFailure, kept, why] {
            WaitingSave save;
            {
                std::lock_guard<std::mutex> lock(g_saveMutex);
                save = std::move(g_waitingSave);
                g_waitingSave = WaitingSave();
            }
            Record_Time_Zone_Before_Save(save.zone, save.bytes);
            const bool saved = modTLMain::Save_Whole_File_Synced(path, save.bytes);
            *why = saved ? std::string() : std::strerror(errno);
            Record_Time_Zone_After_Save(save.zone, saved);
            if (saved) {
                *kept = ListKept::DataFolder;
                *marksFailure = Take_Over_Marks(save.marks);
                if (!runtime.empty() && modTLMain::File_Exists(runtime)) modTLMain::Remove_File(runtime);
                return true;
            }
            // The data folder did not take it (a full disk): the runtime folder keeps it for the next
            // start, and the marks stay, for they tell the bids that went out whichever list is read.
            if (!runtime.empty() && modTLMain::Save_Whole_File_Synced(runtime, save.bytes)) {
                *kept = ListKept::Runtime;
                return true;
            }
            return false;
        },
        [path, runtime, outcome, marksFailure, kept, why](bool ok) {
            *outcome = ok;
            if (!marksFailure->empty()) modTLMain::Write_Error_Log(*marksFailure);
            g_lastSaveKept = *kept;
            g_lastSaveWhy = *why;
            if (*kept == ListKept::DataFolder) {
                g_damagedOnDisk = false;
                g_runtimeToldThisRun = false;
                return;
            }
            if (*kept == ListKept::Runtime) {
                g_lastRuntimeCopy = runtime;
                if (g_runtimeToldThisRun) return;
                g_runtimeToldThisRun = true;
                const std::string line = "Auction Items Kept In The Runtime Folder - " + runtime +
                                         " - The Data Folder Did Not Take Them (" + *why + ")";
                modTLMain::Write_Op_Log(line);
                modTLMain::Write_Error_Log(line + " - " + path);
                showNotSaved("The item list could not be saved in the data folder " + modTLMain::DataFolder + " (" +
                             *why + ").\r\n\r\nIt is kept in " + runtime +
                             " until the data folder takes it again: the next start reads it from there. Make room "
                             "in the data folder.");
                return;
            }
            modTLMain::Write_Error_Log(std::string(kItemsNotSaved) + " - " + path);
            showNotSaved();
        });
    return outcome->value_or(true);
}

std::string Item_Store_Kept_Elsewhere() {
    if (g_lastSaveKept == ListKept::DataFolder) return {};
    if (g_lastSaveKept == ListKept::Runtime)
        return "The item list (with its bids' results) could not be saved in the data folder " +
               modTLMain::DataFolder + " (" + g_lastSaveWhy + "). It is kept in " + g_lastRuntimeCopy +
               ", and the next start takes it from there.";
    return "The item list's latest changes (with its bids' results) could not be saved in the data folder " +
           modTLMain::DataFolder + " (" + g_lastSaveWhy + "), nor in the runtime folder: they are lost.";
}

bool Save_Auction_Items() { return saveList(false); }

ItemsByNumber::ItemsByNumber() {
    m_where.reserve(static_cast<size_t>(std::max<int>(ItemCount, 0)));
    for (int k = ItemCount; k >= 1; --k) m_where[Items[static_cast<size_t>(k)].ItemNumber] = k;
}

int ItemsByNumber::indexOf(const std::string& number) const {
    const auto found = m_where.find(number);
    return found == m_where.end() ? 0 : found->second;
}

int16_t FindItemIndex(const std::string& itemNumber) {
    for (int i = 1; i <= ItemCount && static_cast<size_t>(i) < Items.size(); ++i)
        if (Items[static_cast<size_t>(i)].ItemNumber == itemNumber) return static_cast<int16_t>(i);
    return 0;
}

bool Item_Store_Full(int count) { return ItemCount + count > kMaxItems; }

bool Append_Item(const AuctionItem& item) {
    if (Item_Store_Full()) return false;
    Items.resize(static_cast<size_t>(ItemCount) + 1);
    Items.push_back(item);
    ++ItemCount;
    Note_Added_Item(ItemCount);
    return true;
}

void ResetItemStoreForTests() {
    modTLMain::Wait_For_Disk_Writes();
    {
        std::lock_guard<std::mutex> lock(g_saveMutex);
        g_waitingSave = WaitingSave();
    }
    modTLMain::Forget_Program_End("items");
    modTLMain::On_Program_End_Report("items", nullptr);
    g_lastSaveKept = ListKept::DataFolder;
    g_lastSaveWhy.clear();
    g_lastRuntimeCopy.clear();
    g_runtimeToldThisRun = false;
    g_damagedBytes.clear();
    g_damagedCopy.clear();
    g_damagedOnDisk = false;
    Items.assign(1, AuctionItem{});
    ItemCount = 0;
    Item_List_Changed();
    ResetBidStatusForTests();
    AddedItemNumber.clear();
    g_foreignVersion.clear();
    g_foreignCopyDue = false;
    ResetBidsInFlightForTests();
    ResetEndTimeZoneForTests();
    g_notSavedShowing = false;
    if (g_notSavedTimer) g_notSavedTimer->setEnabled(false);
}

}  // namespace TLMainItems

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetItemStoreForTestsReset(platform::ResetFloor::Items, "TLMainItems::ResetItemStoreForTests",
    [] { TLMainItems::ResetItemStoreForTests(); });
}  // namespace
