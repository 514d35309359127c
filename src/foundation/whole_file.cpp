/*
 * Whole-file and append I/O over the data_file.h calls. Each operation that opens, writes or
 * removes a path first calls settle, which waits for a queued disk-thread write of that path. The
 * read, synced-save and empty operations skip that wait when already on the disk thread. Saves go
 * through Write_Data_File_Whole with a synced flag. Appends open in append mode and can sync the
 * data and, for a new file, its folder. Keep_Damaged_Copy names its copy by time and CRC-32 so
 * identical damaged bytes are kept once.
 */
#include "foundation/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "foundation/data_file.h"
#include "foundation/disk_writes.h"
#include "platform/clock.h"

namespace modTLMain {
namespace {

// Syncing the folder makes a newly created entry reach the disk; false when the folder cannot be
// opened or synced.
bool syncFolderOf(const std::string& path) {
    const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A write of the file still waiting on the disk thread ends first.
void settle(const std::string& path) {
    // Waits only when something for this path is still queued.
    if (Disk_Writes_Waiting(path)) Wait_For_Disk_Writes(path);
}

bool append(const std::string& path, const std::string& bytes, bool synced) {
    settle(path);
    // Checked before opening, because the append open creates a missing file.
    const bool made = !File_Exists(path);
    DataFile f = Open_Data_File(path, DataFileAccess::Append);
    if (!f) return false;
    bool ok = Write_All(f.fd(), bytes.data(), bytes.size()) && (!synced || ::fdatasync(f.fd()) == 0);
    // close always runs, and its failure also makes the call fail.
    ok = f.close() && ok;
    // The folder is synced only for a synced append that created the file.
    return ok && (!synced || !made || syncFolderOf(path));
}

}  // namespace

bool Save_Whole_File(const std::string& path, const std::string& bytes, bool) {
    settle(path);
    return Write_Data_File_Whole(path, bytes, false);
}

bool Save_Whole_File_Synced(const std::string& path, const std::string& bytes) {
    // On the disk thread the wait is skipped; from any other thread a queued write of this path
    // finishes first.
    if (!On_Disk_Thread()) settle(path);
    return Write_Data_File_Whole(path, bytes, true);
}

std::optional<std::string> Read_Whole_File(const std::string& path) {
    // The largest long long puts no cap on the read.
    return Read_File_Start(path, std::numeric_limits<long long>::max());
}

std::optional<std::string> Read_File_Start(const std::string& path, long long maxBytes) {
    if (!On_Disk_Thread()) settle(path);
    std::string bytes;
    if (!Read_Data_File(path, 0, maxBytes, bytes)) return std::nullopt;
    return bytes;
}

bool Append_File_Synced(const std::string& path, const std::string& bytes) { return append(path, bytes, true); }

bool Append_File(const std::string& path, const std::string& bytes) { return append(path, bytes, false); }

bool Empty_File_Synced(const std::string& path) {
    if (!On_Disk_Thread()) settle(path);
    // A missing file counts as emptied exactly when Data_File_Refusal finds nothing to refuse
    // about the path.
    if (!File_Exists(path)) return Data_File_Refusal(path).empty();
    DataFile f = Open_Data_File(path, DataFileAccess::Append);
    if (!f) return false;
    // Truncates to zero and syncs; a failed close fails the call as well.
    bool ok = ::ftruncate(f.fd(), 0) == 0 && ::fdatasync(f.fd()) == 0;
    return f.close() && ok;
}

bool Copy_Whole_File(const std::string& from, const std::string& to) {
    // Goes through Save_Whole_File, so the copy is written whole but not synced.
    const auto bytes = Read_Whole_File(from);
    return bytes && Save_Whole_File(to, *bytes);
}

bool Remove_File(const std::string& path) {
    settle(path);
    return Remove_Data_File(path);
}

bool File_Exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a link counts as existing whatever it points to.
    return ::lstat(path.c_str(), &st) == 0;
}

long long File_Length(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return -1;
    // Missing gives -1; a directory, link or other non-regular entry gives 0.
    return S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : 0;
}

std::string Keep_Damaged_Copy(const std::string& path, const std::string& bytes) {
    char sum[16];
    // The CRC-32 as 8 lowercase hex digits, zero-padded, so 0x1a2b gives "00001a2b".
    std::snprintf(sum, sizeof sum, "%08lx",
                  ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    const QFileInfo info(QString::fromStdString(path));
    const QString stem = info.fileName() + ".damaged-";
    // The same bytes kept earlier: the copy with this checksum whose bytes are these.
    for (const QString& name : info.dir().entryList({stem + "*-" + sum}, QDir::Files | QDir::System)) {
        const std::string earlier = info.dir().filePath(name).toStdString();
        // The length is compared before any read, so copies of a different size are never read.
        if (File_Length(earlier) != static_cast<long long>(bytes.size())) continue;
        if (const auto kept = Read_Whole_File(earlier); kept && *kept == bytes) return earlier;
    }
    // A new copy is named with the clock's time as yyyyMMdd-HHmmss, then the checksum.
    const std::string copy = path + ".damaged-" + platform::clock().now().toString("yyyyMMdd-HHmmss").toStdString() +
                             "-" + sum;
    // Saved synced, so the copy survives a machine crash once this returns.
    return Save_Whole_File_Synced(copy, bytes) ? copy : std::string();
}

}  // namespace modTLMain
