#include "items/end_time_zone.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <zlib.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/disk_writes.h"
#include "foundation/locale_dates.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/message_dialog.h"
#include "foundation/whole_file.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "platform/locale_info.h"
#include "platform/test_resets.h"
#include "platform/timers.h"

namespace TLMainItems {
namespace {

// A record is a few dozen bytes; anything much larger is no record.
constexpr qint64 kMostRecordBytes = 1024;

// What a record says: the zone, and while a save that changed it was under way, the file it holds
// for and the zone of any other file ("" none).
struct Record {
    std::string zone;
    bool forBytes = false;
    unsigned long long size = 0;
    unsigned long crc = 0;
    std::string otherwise;
};

// What the program knows of the item store on disk: the zone its end times are written in (""
// not known), and whether the record beside it says just that. The load and the copies of a list
// read and set it on the event loop's thread; the saves, on the disk thread, one after another in
// the order they were asked, so each save's record names the zone of the file the one before it left.
struct StoreZone {
    std::string onDisk;
    bool recordPlain = false;
};
StoreZone& store() {
    static auto* s = new StoreZone();
    return *s;
}
std::mutex& storeMutex() {
    static auto* m = new std::mutex();
    return *m;
}

// The first run's take-up of the list's zone is the start's: the zone the list was written in is
// the last run's, whose daylight-saving state the heartbeat's check goes on from. (A later one
// takes up a list brought in from elsewhere: the program's own zone has not moved.)
bool g_startTakenUp = false;

// The list's end times taken up into the program's zone are saved in it at the event loop's next
// turn, once the load that took them up is over (its bid marks applied): the record beside the
// list then names this zone, and the next start has nothing to take up or tell.
platform::Timer* g_takenUpSave = nullptr;

void saveTakenUpList() {
    if (!g_takenUpSave) {
        g_takenUpSave = new platform::Timer([] {
            g_takenUpSave->setEnabled(false);
            if (ItemCount >= 1) Save_Auction_Items();
        });
        g_takenUpSave->setInterval(1);
    }
    g_takenUpSave->setEnabled(true);
}

// A zone's name as a record may hold it: printable, without blanks, and not too long. (Whether the
// system knows it is asked apart: readRecord.)
bool zoneName(const std::string& id) {
    if (id.empty() || id.size() > 200) return false;
    for (char c : id)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

std::string crcText(unsigned long crc) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", crc);
    return hex;
}

unsigned long crcOf(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GB a call.
    for (size_t at = 0; at < bytes.size(); at += 1u << 30) {
        const size_t n = std::min<size_t>(bytes.size() - at, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
    }
    return crc;
}

std::string recordText(const Record& r) {
    std::string text = "zone=" + r.zone + "\n";
    if (r.forBytes) {
        text += "bytes=" + std::to_string(r.size) + " " + crcText(r.crc) + "\n";
        if (!r.otherwise.empty()) text += "else=" + r.otherwise + "\n";
    }
    return text;
}

// The record in `text`: "zone=" on the first line; "bytes=" and, after it, "else=" may follow.
// Every line ends in LF. Nothing when it does not read.
std::optional<Record> parse(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.empty() || lines.size() > 3 || lines[0].rfind("zone=", 0) != 0) return std::nullopt;
    Record r;
    r.zone = lines[0].substr(5);
    if (!zoneName(r.zone)) return std::nullopt;
    if (lines.size() == 1) return r;
    if (lines[1].rfind("bytes=", 0) != 0) return std::nullopt;
    const std::string sizeAndCrc = lines[1].substr(6);
    const size_t blank = sizeAndCrc.find(' ');
    if (blank == std::string::npos || blank == 0 || blank > 20 || sizeAndCrc.size() != blank + 9) return std::nullopt;
    const std::string size = sizeAndCrc.substr(0, blank), crc = sizeAndCrc.substr(blank + 1);
    if (size.find_first_not_of("0123456789") != std::string::npos ||
        crc.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    r.forBytes = true;
    r.size = std::stoull(size);
    r.crc = std::stoul(crc, nullptr, 16);
    if (lines.size() == 3) {
        if (lines[2].rfind("else=", 0) != 0) return std::nullopt;
        r.otherwise = lines[2].substr(5);
        if (!zoneName(r.otherwise)) return std::nullopt;
    }
    return r;
}

enum class Found { None, Damaged, NotAZone, Read };

// The record at `path`: read only when it is a small regular file (never through a link), and
// taken only when every zone it names is one of the system's zones (`notAZone` keeps the first
// name that is not). A name is never made into a zone, nor a path, before that.
Found readRecord(const std::string& path, Record& record, std::string* notAZone = nullptr) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists() && !info.isSymLink()) return Found::None;
    if (info.isSymLink() || !info.isFile() || info.size() > kMostRecordBytes) return Found::Damaged;
    const std::optional<std::string> text = modTLMain::Read_Whole_File(path);
    if (!text) return Found::Damaged;
    const std::optional<Record> r = parse(*text);
    if (!r) return Found::Damaged;
    for (const std::string* name : {&r->zone, &r->otherwise}) {
        if (name->empty() || platform::isSystemTimeZoneName(*name)) continue;
        if (notAZone) *notAZone = *name;
        return Found::NotAZone;
    }
    record = *r;
    return Found::Read;
}

// The zone of a name the system knows (readRecord asked).
QTimeZone zoneNamed(const std::string& name) {
    const QTimeZone now = platform::userTimeZone();
    return name == now.id().toStdString() ? now : QTimeZone(QByteArray::fromStdString(name));
}

// A record that names no zone of this system is no record: the list beside it is read in the
// program's zone, as a list without one. Every end may then be hours off, so where that list becomes
// the one in use (`onScreen`: a load, an import, a restore) the user is told too, without a wait.
void tellNotAZone(const std::string& name, bool onScreen) {
    const std::string readIn = List_Time_Zone();
    modTLMain::Write_Op_Log("Auction Items Written In Time Zone " + name +
                            ", Which This System Does Not Know - End Times Read In " + readIn);
    if (!onScreen || !QCoreApplication::instance()) return;
    Messages::Args a;
    a.Text = "The auction item list was written in the time zone " + name +
             ", which this system does not know.\r\n\r\nIts end times are read in the time zone " + readIn +
             ", so each may be hours off. \"Update All Auction Items\" on the toolbar reads them from eBay "
             "again; until then, check the end of every item whose bid is set.";
    a.Title = kZoneNotKnownTitle;
    a.Btn1Caption = "OK";
    a.Modeless = true;
    Messages::DisplayMsg(a);
}

bool removeRecord(const std::string& path) { return modTLMain::Remove_File(path); }

// Writes the record; when it can't be, no record is left (the list is then read as today), which
// is false. Beside a save of the list (on the disk thread) it reaches the disk before the list does.
bool writeRecord(const std::string& path, const Record& r, bool synced = false) {
    const QFileInfo there(QString::fromStdString(path));
    if (there.isSymLink() || (there.exists() && !there.isFile())) removeRecord(path);  // never written through
    if (synced ? modTLMain::Save_Whole_File_Synced(path, recordText(r)) : modTLMain::Save_Whole_File(path, recordText(r)))
        return true;
    modTLMain::Write_Error_Log("Auction Items Time Zone Not Recorded - " + path);
    removeRecord(path);
    return false;
}

std::string storeRecord() { return Time_Zone_Record_Path(Item_Store_Path()); }

Record plainRecord(const std::string& zone) {
    Record r;
    r.zone = zone;
    return r;
}

}  // namespace

std::string Time_Zone_Record_Path(const std::string& listFile) { return listFile + ".zone"; }

std::string List_Time_Zone() { return platform::userTimeZone().id().toStdString(); }

QTimeZone Written_Time_Zone(const std::string& listFile, std::string_view listBytes) {
    Record record;
    if (readRecord(Time_Zone_Record_Path(listFile), record) != Found::Read) return platform::userTimeZone();
    const std::string written =
        record.forBytes && (record.size != listBytes.size() || record.crc != crcOf(listBytes)) ? record.otherwise
                                                                                               : record.zone;
    if (written.empty()) return platform::userTimeZone();
    const QTimeZone zone = zoneNamed(written);
    return zone.isValid() ? zone : platform::userTimeZone();
}

void Take_Up_Recorded_Time_Zone(std::string_view listBytes) {
    const bool atStart = !std::exchange(g_startTakenUp, true);
    std::unique_lock<std::mutex> lock(storeMutex());
    StoreZone& s = store();
    const QTimeZone now = platform::userTimeZone();
    const std::string nowId = now.id().toStdString();
    s.onDisk = nowId;  // unless a record says otherwise, the list is read as it always was
    s.recordPlain = false;

    const std::string path = storeRecord();
    Record record;
    std::string notAZone;
    const Found found = readRecord(path, record, &notAZone);
    if (found == Found::None) return;
    if (found == Found::NotAZone) {
        // The record names another zone than the one the program is in: the last run's, which the
        // heartbeat's daylight-saving check must not go on from.
        if (atStart) modTLMain::Remember_Time_Zone_State();
        tellNotAZone(notAZone, true);
        return;
    }
    if (found == Found::Damaged) {
        modTLMain::Write_Op_Log("Auction Items Time Zone Record Not Read - " + path + " - End Times Read In " + nowId);
        return;
    }
    std::string written = record.zone;
    if (record.forBytes && (record.size != listBytes.size() || record.crc != crcOf(listBytes)))
        written = record.otherwise;  // the save that changed the zone did not get its list to the disk
    if (written.empty()) return;
    const QTimeZone from = zoneNamed(written);
    if (!from.isValid()) {
        if (atStart) modTLMain::Remember_Time_Zone_State();
        tellNotAZone(written, true);
        return;
    }
    s.onDisk = written;
    s.recordPlain = !record.forBytes;
    lock.unlock();
    if (written == nowId) return;
    Rewrite_End_Times(from, now);
    // The move since the last run is told here, once: the heartbeat's daylight-saving check goes on
    // from the zone the program is in now, and the list goes to the disk in it.
    if (atStart) modTLMain::Remember_Time_Zone_State();
    if (ItemCount < 1) return;
    modTLMain::Write_Op_Log("Time Zone Change Detected - " + written + " To " + nowId +
                            " - End Times Shown In The New Zone.");
    TLMainLink::statusLine().setStatus("Time Zone Changed To " + nowId + ": End Times Shown In It....");
    saveTakenUpList();
}

void Record_Time_Zone_Before_Save(const std::string& zone, std::string_view listBytes) {
    std::lock_guard<std::mutex> lock(storeMutex());
    StoreZone& s = store();
    const std::string path = storeRecord();
    if (s.onDisk == zone) {
        // The list on the disk and the one going there are in the same zone: the record may say
        // so before either.
        if (!s.recordPlain) s.recordPlain = writeRecord(path, plainRecord(zone), true);
        return;
    }
    s.recordPlain = false;
    if (s.onDisk.empty()) {
        // Not known what the file there is written in: it is read as today until the new one is on
        // the disk and recorded.
        removeRecord(path);
        return;
    }
    Record change{zone, true, listBytes.size(), crcOf(listBytes), s.onDisk};
    writeRecord(path, change, true);
}

void Record_Time_Zone_After_Save(const std::string& zone, bool saved) {
    std::lock_guard<std::mutex> lock(storeMutex());
    StoreZone& s = store();
    if (!saved || s.onDisk == zone) return;  // the old list is still there, and the record names its zone
    s.onDisk = zone;
    s.recordPlain = writeRecord(storeRecord(), plainRecord(zone), true);
}

void Copy_Time_Zone_Record(const std::string& fromList, const std::string& toList) {
    const std::string to = Time_Zone_Record_Path(toList);
    if (toList == Item_Store_Path()) {
        // A save of the list still on the disk thread writes its record first; the file there is
        // then read anew by the next load.
        modTLMain::Wait_For_Disk_Writes(Item_Store_Path());
        std::lock_guard<std::mutex> lock(storeMutex());
        store() = {};
    }
    Record record;
    std::string notAZone;
    const Found found = readRecord(Time_Zone_Record_Path(fromList), record, &notAZone);
    if (found == Found::Read) {
        writeRecord(to, record);
        return;
    }
    removeRecord(to);
    if (found == Found::NotAZone) tellNotAZone(notAZone, toList == Item_Store_Path());
}

void ResetEndTimeZoneForTests() {
    std::lock_guard<std::mutex> lock(storeMutex());
    store() = {};
    g_startTakenUp = false;
    if (g_takenUpSave) g_takenUpSave->setEnabled(false);
}

}  // namespace TLMainItems

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetEndTimeZoneForTestsReset(platform::ResetFloor::Items, "TLMainItems::ResetEndTimeZoneForTests",
    [] { TLMainItems::ResetEndTimeZoneForTests(); });
}  // namespace
