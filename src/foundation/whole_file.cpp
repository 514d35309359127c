#include "foundation/whole_file.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace modTLMain {

bool Save_Whole_File(const std::string& path, const std::string& bytes, bool privateFile) {
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (privateFile) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        f.cancelWriting();
        return false;
    }
    // A write cut short (a full disk, a file-size limit) can leave commit() content with the part
    // that was written; the flush and the size tell.
    if (!f.flush() || f.size() != static_cast<qint64>(bytes.size())) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) return false;
    if (privateFile) QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

std::optional<std::string> Read_Whole_File(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Straight into the text, in one read of the size the file has (a list of thousands of items
    // is megabytes); whatever a file that grew meanwhile (or tells no size) still holds follows.
    std::string bytes(static_cast<size_t>(std::max<qint64>(f.size(), 0)), '\0');
    const qint64 n = bytes.empty() ? 0 : f.read(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(n));
    const QByteArray rest = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    bytes.append(rest.constData(), static_cast<size_t>(rest.size()));
    return bytes;
}

std::optional<std::string> Read_File_Start(const std::string& path, long long maxBytes) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    std::string bytes(static_cast<size_t>(std::clamp<qint64>(f.size(), 0, maxBytes)), '\0');
    const qint64 n = f.read(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

namespace {

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool syncFolderOf(const std::string& path) {
    const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool Append_File_Synced(const std::string& path, const std::string& bytes) {
    bool made = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = fd >= 0;
    }
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok && (!made || syncFolderOf(path));
}

bool Empty_File_Synced(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    bool ok = ::ftruncate(fd, 0) == 0 && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

bool File_Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

long long File_Length(const std::string& path) {
    QFileInfo fi(QString::fromStdString(path));
    return fi.exists() ? fi.size() : -1;
}

}  // namespace modTLMain
