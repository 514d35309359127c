#include "items/bids_in_flight.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <zlib.h>

#include "foundation/clock_state.h"
#include "foundation/data_file.h"
#include "foundation/disk_writes.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/item_store.h"
#include "platform/clock.h"
#include "platform/test_resets.h"

namespace TLMainItems {
namespace {

constexpr std::string_view kTag = "BidB";       // a mark with the bid it stands for
constexpr std::string_view kPlainTag = "BidM";  // a mark alone (written by the program before)
constexpr std::string_view kOlderTag = "BidF";  // the program before: the item's record
// The longest body a mark can have (its texts have limits of their own), and the longest record of
// the program before that is still read. Nothing longer is ever read: a damaged file costs a bounded
// amount of work for each of its bytes.
constexpr uint32_t kBodyCap = 512;
constexpr uint32_t kOlderRecordCap = 65536;
constexpr uint32_t kBidBodyCap = 4 + kBodyCap + kOlderRecordCap;
constexpr size_t kNumberCap = 19, kUserCap = 255, kAmountCap = 32, kQuantityCap = 16, kStatusCap = 64;
// A mark's second counts as come this much early: the clock of the next start may differ a little.
// The mark is made when the offer is handed to the sender, a moment before its second: a start
// after that moment takes the bid as possibly out.
constexpr qint64 kSecondSlackMs = 2000;

enum class Where { Pending, DataFolder, Runtime, Nowhere };

struct Mark {
    long id = 0;
    std::string number, user, amount, quantity, status;
    int32_t bidTime = 0;
    qint64 secondMs = 0;
    qint64 offsetMs = 0;
    Where where = Where::Pending;
    // The bid the mark stands for (its set-up, group and result options, the placed bid it
    // replaces): what a start takes as the item's bid when the list on the disk does not hold it
    // yet (a Bid Now, a raise). Nothing for a mark of the program before.
    std::optional<AuctionItem> bid;
};

// The marks this run knows: read at the load, and made since, until a save takes them over. The
// disk thread writes where a mark landed; each file's lock is taken before the marks' own.
std::mutex g_marksMutex;
std::vector<Mark> g_marks;
long g_nextId = 1;
bool g_filesHoldMore = false;  // a file the load found held what no mark stands for
std::mutex g_dataFileMutex, g_runtimeFileMutex;

void putLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t getLe(std::string_view b, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

uint32_t crcOf(std::string_view bytes) {
    return static_cast<uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

qint64 programNowMs() { return platform::clock().now().toMSecsSinceEpoch() + modClock::Program_Offset_Ms(); }

Mark markOf(const AuctionItem& item, qint64 secondMs) {
    Mark m;
    m.number = item.ItemNumber;
    m.user = item.UserID;
    m.amount = item.MaxBid;
    m.quantity = item.Quantity;
    m.status = item.BidStatus;
    m.bidTime = item.BidTimeSecs;
    m.secondMs = secondMs;
    m.offsetMs = modClock::Program_Offset_Ms();
    return m;
}

// The item's bid alone: its number and the fields of its bid, nothing of its page.
AuctionItem bidOf(const AuctionItem& item) {
    AuctionItem b;
    b.ItemNumber = item.ItemNumber;
    Copy_Bid_Fields(b, item);
    return b;
}

// The mark's body: its texts, lead time, second and offset; nothing when a text is past its limit.
std::optional<std::string> bodyOf(const Mark& m) {
    const std::pair<const std::string*, size_t> texts[] = {
        {&m.number, kNumberCap}, {&m.user, kUserCap}, {&m.amount, kAmountCap}, {&m.quantity, kQuantityCap},
        {&m.status, kStatusCap}};
    std::string body;
    for (const auto& [text, cap] : texts) {
        if (text->size() > cap) return std::nullopt;
        putLe(body, text->size(), 2);
        body += *text;
    }
    putLe(body, static_cast<uint32_t>(m.bidTime), 4);
    putLe(body, static_cast<uint64_t>(m.secondMs), 8);
    putLe(body, static_cast<uint64_t>(m.offsetMs), 8);
    return body;
}

// The mark's bytes, with the bid it stands for: the tag, the length, the mark's own body (behind its
// length) and the bid's record, and the checksum. Nothing when a text is past its limit.
std::optional<std::string> bytesOf(const Mark& m) {
    const auto markBody = bodyOf(m);
    if (!markBody || !m.bid) return std::nullopt;
    std::string body;
    putLe(body, markBody->size(), 4);
    body += *markBody;
    Append_Record_Bytes(*m.bid, body);
    if (body.size() > kBidBodyCap) return std::nullopt;
    std::string out(kTag);
    putLe(out, body.size(), 4);
    out += body;
    putLe(out, crcOf(body), 4);
    return out;
}

// The mark a body holds, when it reads whole: its texts within their limits, nothing left over,
// and a number that keeps the item-number rule.
std::optional<Mark> markOfBody(std::string_view body) {
    Mark m;
    std::pair<std::string*, size_t> texts[] = {
        {&m.number, kNumberCap}, {&m.user, kUserCap}, {&m.amount, kAmountCap}, {&m.quantity, kQuantityCap},
        {&m.status, kStatusCap}};
    size_t at = 0;
    for (auto& [text, cap] : texts) {
        if (body.size() - at < 2) return std::nullopt;
        const size_t n = getLe(body, at, 2);
        at += 2;
        if (n > cap || body.size() - at < n) return std::nullopt;
        text->assign(body.substr(at, n));
        at += n;
    }
    if (body.size() - at != 20) return std::nullopt;
    m.bidTime = static_cast<int32_t>(getLe(body, at, 4));
    m.secondMs = static_cast<qint64>(getLe(body, at + 4, 8));
    m.offsetMs = static_cast<qint64>(getLe(body, at + 12, 8));
    if (m.number.empty() || Item_Number_Of(m.number) != m.number) return std::nullopt;
    return m;
}

// The mark and the bid a body of this program's holds, when both read whole and are of one item.
std::optional<Mark> markOfBidBody(std::string_view body) {
    if (body.size() < 4) return std::nullopt;
    const uint64_t length = getLe(body, 0, 4);
    if (length > kBodyCap || body.size() - 4 < length) return std::nullopt;
    std::optional<Mark> m = markOfBody(body.substr(4, length));
    if (!m) return std::nullopt;
    const std::string_view record = body.substr(4 + length);
    AuctionItem bid;
    size_t at = 0;
    if (!Read_Record(record, at, bid) || at != record.size() || bid.ItemNumber != m->number) return std::nullopt;
    m->bid = std::move(bid);
    return m;
}

// A record of the program before, as its placing wrote it: its offer was leaving.
std::optional<Mark> markOfOlderRecord(std::string_view record) {
    AuctionItem item;
    size_t at = 0;
    if (!Read_Record(record, at, item) || at != record.size()) return std::nullopt;
    if (item.ItemNumber.empty() || Item_Number_Of(item.ItemNumber) != item.ItemNumber) return std::nullopt;
    Mark m = markOf(item, 0);
    m.offsetMs = 0;
    return m;
}

// What one file of marks holds, read in one pass.
struct Reading {
    std::vector<Mark> marks;
    long notRead = 0;           // marks that did not read
    long long readBytes = 0;    // bytes of the marks read, and of a last one cut off
    long cutOff = 0;            // the number of the last mark, cut off while it was written (0 none)
    bool damaged(size_t size) const { return notRead > 0 || readBytes < static_cast<long long>(size); }
};

Reading readMarks(std::string_view bytes) {
    Reading r;
    const size_t n = bytes.size();
    size_t at = 0;
    long number = 0;
    const auto tagAt = [&](size_t p, std::string_view tag) {
        return n - p >= tag.size() && bytes.substr(p, tag.size()) == tag;
    };
    // The marks of the program before come first: read while they follow one another.
    while (at < n && tagAt(at, kOlderTag)) {
        ++number;
        if (n - at < 8) {
            r.cutOff = number;
            r.readBytes += static_cast<long long>(n - at);
            return r;
        }
        const uint64_t length = getLe(bytes, at + 4, 4);
        if (length > kOlderRecordCap || n - at - 8 < length + 4) {
            if (length <= kOlderRecordCap && bytes.find(kTag, at + 4) == std::string_view::npos &&
                bytes.find(kPlainTag, at + 4) == std::string_view::npos) {
                r.cutOff = number;
                r.readBytes += static_cast<long long>(n - at);
                return r;
            }
            ++r.notRead;
            break;
        }
        const std::string_view record = bytes.substr(at + 8, length);
        const auto mark = getLe(bytes, at + 8 + length, 4) == crcOf(record) ? markOfOlderRecord(record) : std::nullopt;
        if (!mark) {
            ++r.notRead;
            break;
        }
        r.marks.push_back(*mark);
        r.readBytes += static_cast<long long>(length + 12);
        at += length + 12;
    }
    // This program's marks, each found by its tag, so the marks after a damaged one still count.
    // Where each tag is next is kept, so a file of tags alone is still read in one pass.
    struct NextTag {
        std::string_view bytes;
        std::string_view tag;
        size_t found = 0;
        bool looked = false;
        size_t from(size_t at) {
            if (!looked || (found != std::string_view::npos && found < at)) {
                found = bytes.find(tag, at);
                looked = true;
            }
            return found;
        }
    };
    NextTag bid{bytes, kTag}, plain{bytes, kPlainTag};
    const auto nextTag = [&](size_t from) { return std::min(bid.from(from), plain.from(from)); };
    while (at < n) {
        const size_t tag = nextTag(at);
        if (tag == std::string_view::npos) break;
        const bool withBid = bytes.substr(tag, kTag.size()) == kTag;
        const uint32_t cap = withBid ? kBidBodyCap : kBodyCap;
        ++number;
        const size_t rest = n - tag;
        const uint64_t length = rest >= 8 ? getLe(bytes, tag + 4, 4) : 0;
        if (rest < 8 || (length <= cap && rest - 8 < length + 4)) {
            // Ends inside the mark: cut off while it was written (its offer had not left), unless a
            // mark follows, when its length was damaged.
            const size_t next = nextTag(tag + 4);
            if (next == std::string_view::npos) {
                r.cutOff = number;
                r.readBytes += static_cast<long long>(rest);
                break;
            }
            ++r.notRead;
            at = next;
            continue;
        }
        if (length > cap) {
            ++r.notRead;
            at = tag + 4;
            continue;
        }
        const std::string_view body = bytes.substr(tag + 8, length);
        const bool sumHolds = getLe(bytes, tag + 8 + length, 4) == crcOf(body);
        const auto mark = !sumHolds ? std::nullopt : withBid ? markOfBidBody(body) : markOfBody(body);
        if (!mark) {
            ++r.notRead;
            at = tag + 4;
            continue;
        }
        r.marks.push_back(*mark);
        r.readBytes += static_cast<long long>(length + 12);
        at = tag + 12 + length;
    }
    return r;
}

// Appends the mark to the file under its lock (tried only, when `tryOnly`), written through to the
// system (a program killed from here on keeps it) but not waiting for the disk; where it landed is
// noted under the same lock, so a take-over never empties a file a mark has just reached.
bool appendMark(const std::string& path, std::mutex& fileMutex, bool tryOnly, const std::string& bytes, long id,
                Where where) {
    if (path.empty()) return false;
    std::unique_lock<std::mutex> fileLock(fileMutex, std::defer_lock);
    if (tryOnly ? !fileLock.try_lock() : (fileLock.lock(), false)) return false;
    if (!modTLMain::Append_File(path, bytes)) return false;
    std::lock_guard<std::mutex> lock(g_marksMutex);
    for (Mark& m : g_marks)
        if (m.id == id) m.where = where;
    return true;
}

void noteWhere(long id, Where where) {
    std::lock_guard<std::mutex> lock(g_marksMutex);
    for (Mark& m : g_marks)
        if (m.id == id) m.where = where;
}

long remember(Mark m) {
    std::lock_guard<std::mutex> lock(g_marksMutex);
    m.id = g_nextId++;
    g_marks.push_back(std::move(m));
    return g_marks.back().id;
}

// The mark is of the item's bid as it stands: the same user, amount, quantity and lead time.
bool sameBid(const AuctionItem& item, const Mark& m) {
    return vb::EqualText(item.UserID, m.user) && item.MaxBid == m.amount && item.Quantity == m.quantity &&
           item.BidTimeSecs == m.bidTime;
}

// The item still holds the very bid the mark is of, and that bid is not out yet.
bool holdsBid(const AuctionItem& item, const Mark& m) {
    const std::string& s = item.BidStatus;
    if (s == "Placing Bid" || s == "Bid Placed" || s == "Validation Failed" || s == kCompleted || s == kItemClosed ||
        s == kBidNotConfirmed)
        return false;
    if (item.BidTimeSecs <= 0 && s != "Bid Validated" && s != "Validating Bid") return false;
    return sameBid(item, m);
}

// The mark carries its bid, and the list on the disk holds the item before that bid went out: no
// bid, an armed or validated one not yet out (or refused, or missed), or the placed bid that the
// mark's bid raised. Never an item whose bid is out, ended or told otherwise.
bool takesBidOf(const AuctionItem& item, const Mark& m) {
    if (!m.bid || !vb::EqualText(m.bid->UserID, m.user) || m.bid->MaxBid != m.amount) return false;
    const std::string& s = item.BidStatus;
    if (s == "Bid Placed") {
        // Raised: the placed bid is the one the mark's bid keeps as the bid that stands (its amount
        // and user lead the standing bid's texts, each ended by a tab).
        const std::string standing = m.bid->StandingBid;
        const size_t tab = standing.find('\t');
        const size_t next = tab == std::string::npos ? std::string::npos : standing.find('\t', tab + 1);
        return next != std::string::npos && standing.substr(0, tab) == item.MaxBid.str() &&
               vb::EqualText(standing.substr(tab + 1, next - tab - 1), item.UserID);
    }
    return s.empty() || s == "BidPending" || s == kOutBid || s == "Validating Bid" || s == "Bid Validated" ||
           s == "Validation Failed";
}

// The mark's second has come, by the PC's clock or the program's, whichever is later, against the
// second by either: a bid is never taken as not sent when one of them says it may be out.
bool secondHasCome(const Mark& m) {
    const qint64 pc = platform::clock().now().toMSecsSinceEpoch();
    const qint64 now = std::max(pc, programNowMs());
    return now + kSecondSlackMs >= std::min(m.secondMs, m.secondMs - m.offsetMs);
}

// The file's marks, and what did not read told once: the file copied aside (once for the same
// bytes) and named in one line of each log.
std::vector<Mark> readFile(const std::string& path, Where where) {
    if (path.empty()) return {};
    const auto file = modTLMain::Read_Whole_File(path);
    if (!file || file->empty()) return {};
    Reading r = readMarks(*file);
    if (r.cutOff > 0)
        modTLMain::Write_Op_Log("Bids In Flight File - Mark " + std::to_string(r.cutOff) + " Cut Off - Not Read");
    if (r.damaged(file->size())) {
        const std::string kept = modTLMain::Keep_Damaged_Copy(path, *file);
        const std::string line = "Bids In Flight File Damaged - " + std::to_string(r.marks.size()) + " Marks Read, " +
                                 std::to_string(r.notRead) + " Not Read, " +
                                 std::to_string(static_cast<long long>(file->size()) - r.readBytes) +
                                 " Bytes Not Read - " + (kept.empty() ? "Not Copied" : "Kept As " + kept);
        modTLMain::Write_Op_Log(line);
        modTLMain::Write_Error_Log(line + " - " + path);
    }
    for (Mark& m : r.marks) m.where = where;
    return std::move(r.marks);
}

}  // namespace

std::string Bids_In_Flight_Path() { return modTLMain::DataFolder + kBidsInFlightFile; }


std::string Runtime_Bids_In_Flight_Path() { return modTLMain::Runtime_File_For_Data_Folder("Bids In Flight"); }

bool Mark_Bid_In_Flight(const AuctionItem& item, std::optional<qint64> secondMs) {
    const qint64 nowMs = programNowMs();
    const qint64 second = secondMs ? *secondMs - *secondMs % 1000 : nowMs - nowMs % 1000;
    Mark m = markOf(item, second);
    m.bid = bidOf(item);
    {
        std::lock_guard<std::mutex> lock(g_marksMutex);
        for (const Mark& held : g_marks)
            if (held.number == item.ItemNumber && (held.where == Where::DataFolder || held.where == Where::Runtime) &&
                held.secondMs == second && held.bid && *held.bid == *m.bid)
                return true;
    }
    const auto bytes = bytesOf(m);
    if (!bytes) return false;
    const long id = remember(std::move(m));
    const std::string data = Bids_In_Flight_Path(), runtime = Runtime_Bids_In_Flight_Path();
    // While the disk thread has writes waiting (a disk slow now), the runtime folder, which waits for
    // no disk, takes the mark first; otherwise the data folder, beside the list.
    Where landed = Where::Nowhere;
    if (modTLMain::Disk_Writes_Waiting()) {
        if (appendMark(runtime, g_runtimeFileMutex, false, *bytes, id, Where::Runtime)) landed = Where::Runtime;
        else if (appendMark(data, g_dataFileMutex, true, *bytes, id, Where::DataFolder)) landed = Where::DataFolder;
    } else if (appendMark(data, g_dataFileMutex, true, *bytes, id, Where::DataFolder)) {
        landed = Where::DataFolder;
    } else if (const std::string why = std::strerror(errno);
               appendMark(runtime, g_runtimeFileMutex, false, *bytes, id, Where::Runtime)) {
        landed = Where::Runtime;
        modTLMain::Write_Op_Log("Bid Mark Kept In The Runtime Folder - Item " + item.ItemNumber + " - " + runtime +
                                " - The Data Folder Did Not Take It (" + why + ")");
    }
    if (landed == Where::Nowhere) {
        noteWhere(id, Where::Nowhere);
        const std::string line = "Bid Mark Not Written - Item " + item.ItemNumber + " - " + std::strerror(errno);
        modTLMain::Write_Op_Log(line);
        modTLMain::Write_Error_Log(line);
        return false;
    }
    // A program killed from here on keeps the mark; the disk thread has one in the data folder reach
    // the disk as well, for the machine's own end, while the offer goes its way (the runtime folder
    // is in memory: it has no disk to reach).
    if (landed == Where::DataFolder) {
        modTLMain::Write_Behind(data, [data] {
            std::lock_guard<std::mutex> fileLock(g_dataFileMutex);
            return !modTLMain::File_Exists(data) || modTLMain::Append_File_Synced(data, {});
        });
    }
    return true;
}

namespace {
void applyMarks(std::vector<Mark>& marks);
}  // namespace

void Apply_Bids_In_Flight() {
    {
        std::lock_guard<std::mutex> lock(g_marksMutex);
        g_marks.clear();
    }
    const std::string data = Bids_In_Flight_Path(), runtime = Runtime_Bids_In_Flight_Path();
    std::vector<Mark> marks = readFile(data, Where::DataFolder);
    for (Mark& m : readFile(runtime, Where::Runtime)) marks.push_back(std::move(m));
    {
        std::lock_guard<std::mutex> lock(g_marksMutex);
        g_filesHoldMore = modTLMain::File_Length(data) > 0 || (!runtime.empty() && modTLMain::File_Exists(runtime));
    }
    if (!marks.empty()) applyMarks(marks);
    // A bid the last run left validated whose offer was never handed over (no mark made it "Placing
    // Bid") never went out: it is armed again.
    for (int i = 1; i <= ItemCount; ++i) {
        const AuctionItem& item = Items[static_cast<size_t>(i)];
        if (item.BidStatus != "Bid Validated") continue;
        const std::string number = item.ItemNumber;
        if (Restore_After_Start(i).empty())
            modTLMain::Write_Op_Log("Bid Status Restored - Item " + number + " - Bid Validated > " +
                                    Items[static_cast<size_t>(i)].BidStatus.str());
    }
}

namespace {

void applyMarks(std::vector<Mark>& marks) {
    const ItemsByNumber index;
    std::vector<std::string> ignored;
    long ignoredCount = 0;
    for (const Mark& m : marks) {
        AuctionItem* item = Item_At(index.indexOf(m.number));
        // A mark of a bid the list already shows out (saved after its offer left, or put so by an
        // earlier mark) says nothing new.
        const bool shownOut =
            item && sameBid(*item, m) && (item->BidStatus == "Placing Bid" || item->BidStatus == "Bid Placed");
        if (shownOut) continue;
        if (item && holdsBid(*item, m)) {
            if (!secondHasCome(m)) continue;
            modTLMain::Write_Op_Log("Bid In Flight At Program End - Item " + m.number + " - " + item->BidStatus +
                                    " > Placing Bid");
            item->BidStatus = "Placing Bid";
            continue;
        }
        if (item && takesBidOf(*item, m)) {
            // The list on the disk is older than the bid handed over (a Bid Now, a raise): the
            // mark's bid is the item's bid, as it went out; the list's older bid never goes out.
            const std::string was = item->MaxBid.empty() ? std::string("No Bid")
                                                         : item->MaxBid.str() + (item->BidStatus.empty()
                                                                                     ? std::string()
                                                                                     : " " + item->BidStatus.str());
            Copy_Bid_Fields(*item, *m.bid);  // the item's bid becomes the mark's, on its way out
            item->BidStatus = secondHasCome(m) ? "Placing Bid" : "Bid Validated";
            modTLMain::Write_Op_Log("Bid In Flight At Program End - Item " + m.number + " - Bid Of " + m.amount +
                                    " Taken From Its Mark (Was " + was + ") > " + item->BidStatus);
            continue;
        }
        if (ignoredCount++ < 5) ignored.push_back(m.number);
    }
    if (ignoredCount > 0) {
        std::string numbers;
        for (const std::string& n : ignored) numbers += (numbers.empty() ? "" : ", ") + n;
        if (ignoredCount > static_cast<long>(ignored.size()))
            numbers += " And " + std::to_string(ignoredCount - static_cast<long>(ignored.size())) + " More";
        modTLMain::Write_Op_Log("Bids In Flight File - " + std::to_string(ignoredCount) +
                                " Marks Ignored: Not Of A Bid The List Holds - Items " + numbers);
    }
    std::lock_guard<std::mutex> lock(g_marksMutex);
    for (Mark& m : marks) {
        m.id = g_nextId++;
        g_marks.push_back(std::move(m));
    }
}

}  // namespace

MarksTakenOver Marks_Made_Needless(bool all) {
    MarksTakenOver out;
    std::lock_guard<std::mutex> lock(g_marksMutex);
    out.rest = g_filesHoldMore;
    if (g_marks.empty()) return out;
    std::optional<ItemsByNumber> index;
    for (const Mark& m : g_marks) {
        // The list does not say yet that this bid may be out: its mark stays, even at the end.
        if (Offer_Handed_To_Sender(m.number)) continue;
        if (!all) {
            if (!index) index.emplace();
            const AuctionItem* item = Item_At(index->indexOf(m.number));
            if (item && holdsBid(*item, m)) continue;
        }
        out.ids.push_back(m.id);
    }
    return out;
}

std::string Take_Over_Marks(const MarksTakenOver& taken) {
    if (taken.ids.empty() && !taken.rest) return {};
    const std::string data = Bids_In_Flight_Path(), runtime = Runtime_Bids_In_Flight_Path();
    const auto heldIn = [](Where where) {
        for (const Mark& m : g_marks)
            if (m.where == where) return true;
        return false;
    };
    {
        std::lock_guard<std::mutex> lock(g_marksMutex);
        g_marks.erase(std::remove_if(g_marks.begin(), g_marks.end(),
                                     [&](const Mark& m) {
                                         return std::find(taken.ids.begin(), taken.ids.end(), m.id) != taken.ids.end();
                                     }),
                      g_marks.end());
    }
    // Each file is emptied under its own lock, so a placing's mark finds the other free meanwhile.
    bool runtimeHeld = false, dataHeld = false;
    {
        std::lock_guard<std::mutex> fileLock(g_runtimeFileMutex);
        {
            std::lock_guard<std::mutex> lock(g_marksMutex);
            runtimeHeld = heldIn(Where::Runtime);
        }
        if (!runtimeHeld && !runtime.empty()) modTLMain::Remove_File(runtime);
    }
    std::string failure;
    {
        std::lock_guard<std::mutex> fileLock(g_dataFileMutex);
        {
            std::lock_guard<std::mutex> lock(g_marksMutex);
            dataHeld = heldIn(Where::DataFolder);
        }
        if (!dataHeld && modTLMain::File_Length(data) > 0 && !modTLMain::Empty_File_Synced(data) &&
            !modTLMain::Remove_File(data))
            failure = "Bids In Flight File Not Emptied - " + data;
    }
    if (!runtimeHeld && !dataHeld && failure.empty()) {
        std::lock_guard<std::mutex> lock(g_marksMutex);
        g_filesHoldMore = false;
    }
    return failure;
}

std::string Take_Over_Marks_Of_Replaced_List() {
    modTLMain::Wait_For_Disk_Writes();  // a mark still on its way lands first, and is taken over
    return Take_Over_Marks(Marks_Made_Needless(true));
}

bool Bid_Marks_Held() {
    std::lock_guard<std::mutex> lock(g_marksMutex);
    return !g_marks.empty() || g_filesHoldMore;
}

void ResetBidsInFlightForTests() {
    {
        std::lock_guard<std::mutex> lock(g_marksMutex);
        g_marks.clear();
        g_filesHoldMore = false;
    }
    if (modTLMain::DataFolder.empty()) return;
    modTLMain::Remove_File(Bids_In_Flight_Path());
    if (const std::string runtime = Runtime_Bids_In_Flight_Path(); !runtime.empty()) modTLMain::Remove_File(runtime);
}

}  // namespace TLMainItems

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetBidsInFlightForTestsReset(platform::ResetFloor::Items, "TLMainItems::ResetBidsInFlightForTests",
    [] { TLMainItems::ResetBidsInFlightForTests(); });
}  // namespace
