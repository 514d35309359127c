#include "items/end_time_zone.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <zlib.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "foundation/disk_writes.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/whole_file.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "platform/locale_info.h"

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

// A zone's name as a record may hold it: printable, without blanks, and not too long.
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

enum class Found { None, Damaged, Read };

// The record at `path`: read only when it is a small regular file (never through a link).
Found readRecord(const std::string& path, Record& record) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists() && !info.isSymLink()) return Found::None;
    if (info.isSymLink() || !info.isFile() || info.size() > kMostRecordBytes) return Found::Damaged;
    const std::optional<std::string> text = modTLMain::Read_Whole_File(path);
    if (!text) return Found::Damaged;
    const std::optional<Record> r = parse(*text);
    if (!r) return Found::Damaged;
    record = *r;
    return Found::Read;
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
    const QTimeZone zone(QByteArray::fromStdString(written));
    return !written.empty() && zone.isValid() ? zone : platform::userTimeZone();
}

void Take_Up_Recorded_Time_Zone(std::string_view listBytes) {
    std::unique_lock<std::mutex> lock(storeMutex());
    StoreZone& s = store();
    const QTimeZone now = platform::userTimeZone();
    const std::string nowId = now.id().toStdString();
    s.onDisk = nowId;  // unless a record says otherwise, the list is read as it always was
    s.recordPlain = false;

    const std::string path = storeRecord();
    Record record;
    const Found found = readRecord(path, record);
    if (found == Found::None) return;
    if (found == Found::Damaged) {
        modTLMain::Write_Op_Log("Auction Items Time Zone Record Not Read - " + path + " - End Times Read In " + nowId);
        return;
    }
    std::string written = record.zone;
    if (record.forBytes && (record.size != listBytes.size() || record.crc != crcOf(listBytes)))
        written = record.otherwise;  // the save that changed the zone did not get its list to the disk
    if (written.empty()) return;
    const QTimeZone from(QByteArray::fromStdString(written));
    if (!from.isValid()) {
        modTLMain::Write_Op_Log("Auction Items Written In Time Zone " + written +
                                ", Which This System Does Not Know - End Times Read In " + nowId);
        return;
    }
    s.onDisk = written;
    s.recordPlain = !record.forBytes;
    lock.unlock();
    if (written == nowId) return;
    Rewrite_End_Times(from, now);
    if (ItemCount < 1) return;
    modTLMain::Write_Op_Log("Time Zone Change Detected - " + written + " To " + nowId +
                            " - End Times Shown In The New Zone.");
    TLMainLink::statusLine().setStatus("Time Zone Changed To " + nowId + ": End Times Shown In It....");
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
    if (readRecord(Time_Zone_Record_Path(fromList), record) == Found::Read)
        writeRecord(to, record);
    else
        removeRecord(to);
}

void ResetEndTimeZoneForTests() {
    std::lock_guard<std::mutex> lock(storeMutex());
    store() = {};
}

}  // namespace TLMainItems
