#include "foundation/data_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "foundation/disk_writes.h"
#include "foundation/logs.h"
#include "foundation/message_dialog.h"
#include "foundation/startup.h"
#include "platform/own_folder.h"
#include "platform/test_resets.h"
#include "platform/ui_thread.h"

namespace modTLMain {
namespace {

constexpr const char* kRuntimeSubfolder = "TolvaneRerodeII";
// What a whole write's new file is named by, beside the file it replaces.
constexpr const char* kPartialMark = ".partial-";

// Where a file is: the folder the walk starts from (its own links are the user's: the data folder,
// the runtime folder, or the file's own folder), the folders below it and the file's name.
struct Route {
    std::string base;
    std::vector<std::string> folders;
    std::string name;
    bool privateArea = false;  // the data folder or the runtime folder: files are the user's alone
};

std::string withoutSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string runtimeBase() {
    const char* r = std::getenv("XDG_RUNTIME_DIR");
    if (!r || r[0] != '/') return {};
    return withoutSlash(r);
}

bool below(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

Route routeOf(const std::string& path) {
    Route r;
    std::string rest;
    const std::string data = withoutSlash(DataFolder);
    const std::string runtime = runtimeBase();
    if (!DataFolder.empty() && below(path, data)) {
        r.base = data;
        rest = path.substr(data.size() + 1);
        r.privateArea = true;
    } else if (below(path, runtime)) {
        r.base = runtime;
        rest = path.substr(runtime.size() + 1);
        r.privateArea = true;
    } else {
        const size_t slash = path.rfind('/');
        r.base = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        rest = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    size_t from = 0;
    for (;;) {
        const size_t slash = rest.find('/', from);
        const std::string part = rest.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (slash == std::string::npos) {
            r.name = part;
            break;
        }
        if (!part.empty() && part != ".") r.folders.push_back(part);
        from = slash + 1;
    }
    return r;
}

std::string kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISREG(mode)) return {};
    return "no regular file";
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            if (m_fd >= 0) ::close(m_fd);
            m_fd = o.m_fd;
            o.m_fd = -1;
        }
        return *this;
    }
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// The data folder as the start found it the user's own (Make_Data_Folder_Private), held open: its
// files are opened below this folder, wherever its path leads later, so a folder on the way renamed
// and another put in its place takes nothing of the program's. Read on the disk thread too.
std::mutex g_heldMutex;
std::string g_heldPath;  // without its closing slash
int g_heldFd = -1;

void holdDataFolder(const std::string& path, int fd) {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    if (g_heldFd >= 0) ::close(g_heldFd);
    g_heldPath = path;
    g_heldFd = fd;
}

// The folder a route starts from: the data folder held open, else the folder its path names.
Fd openBase(const std::string& base) {
    {
        std::lock_guard<std::mutex> lock(g_heldMutex);
        if (g_heldFd >= 0 && base == g_heldPath) {
            Fd held(::openat(g_heldFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            struct stat st {};
            // One taken away since (not moved) holds nothing more: its path is followed again.
            if (held.get() >= 0 && ::fstat(held.get(), &st) == 0 && st.st_nlink > 0) return held;
        }
    }
    return Fd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The folder that holds the file, opened without following a link below the route's base. A folder
// on the way that is anything else is refused (its path in `refusedPath`, what it is in `refusal`).
Fd openFolderOf(const Route& r, std::string& refusedPath, std::string& refusal) {
    Fd dir = openBase(r.base);
    if (dir.get() < 0) return Fd();
    std::string at = r.base;
    for (const std::string& folder : r.folders) {
        at += "/" + folder;
        Fd next(::openat(dir.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            const int err = errno;
            struct stat st {};
            if ((err == ELOOP || err == ENOTDIR) &&
                ::fstatat(dir.get(), folder.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                refusedPath = at;
                refusal = kindOf(st.st_mode);
                if (refusal.empty()) refusal = "no folder";
            }
            errno = err;
            return Fd();
        }
        dir = std::move(next);
    }
    return dir;
}

bool refuse(const std::string& path, const std::string& why, std::string* refusal) {
    if (refusal) *refusal = why;
    Tell_Data_File_Refused(path, why);
    errno = EPERM;
    return false;
}

// What is at the name in the folder when it is no regular file ("" a regular file); `exists` false
// when nothing is there. A regular file with other names too (hard links, as space-saving tools and
// backups made with `cp -al` leave) is the user's own: in a folder that is the user's alone, only
// the user (or root) can have given it another name.
std::string whatIsAt(int dir, const std::string& name, bool& exists, struct stat& st) {
    exists = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return exists ? kindOf(st.st_mode) : std::string();
}

std::atomic<unsigned> g_tempCounter{0};

// Writes `bytes` to a new file beside `name` in `dir` and puts it in the name's place (`path` names it
// in a refusal). `mode` is the new file's; `keepMode`: it is given that mode whatever the umask.
bool putInPlace(int dir, const std::string& name, const std::string& path, const std::string& bytes, mode_t mode,
                bool keepMode, bool synced) {
    std::string temp;
    Fd fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temp = name + kPartialMark + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++);
        fd = Fd(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() < 0 && errno != EEXIST) return false;
    }
    if (fd.get() < 0) return false;
    if (keepMode) ::fchmod(fd.get(), mode);
    bool ok = Write_All(fd.get(), bytes.data(), bytes.size()) && (!synced || ::fdatasync(fd.get()) == 0);
    ok = ::close(fd.release()) == 0 && ok;
    if (ok) {
        // Looked at again just before: a link put there meanwhile is refused, not replaced.
        struct stat now {};
        bool exists = false;
        const std::string why = whatIsAt(dir, name, exists, now);
        if (!why.empty()) {
            ::unlinkat(dir, temp.c_str(), 0);
            return refuse(path, why, nullptr);
        }
        ok = ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
    }
    if (!ok) {
        const int err = errno;
        ::unlinkat(dir, temp.c_str(), 0);
        errno = err;
        return false;
    }
    if (synced) ::fsync(dir);
    return true;
}

bool readOpenFile(int fd, long long offset, long long maxBytes, std::string& out);

// A file the program appends to (a log, the bid marks) that has other names too is given a file of
// its own before the append, which would otherwise land in the file of every name: a copy of what it
// holds takes its name, as a whole write puts its new file, and the other names keep the file as it
// was. The copy reaches the disk first on the disk thread (the bid marks' appends, which are synced);
// a log on the event loop's thread is not held up by a sync. False when that could not be done
// (errno says why; EAGAIN: the file was replaced meanwhile).
bool giveOwnFile(int dir, const std::string& name, const std::string& path, const struct stat& st) {
    Fd from(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (from.get() < 0 || ::fstat(from.get(), &opened) != 0) return false;
    if (!S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev) {
        errno = EAGAIN;
        return false;
    }
    std::string bytes;
    return readOpenFile(from.get(), 0, std::numeric_limits<long long>::max(), bytes) &&
           putInPlace(dir, name, path, bytes, 0600, false, On_Disk_Thread());
}

// ---- Telling the user ----------------------------------------------------------------------------

std::mutex g_toldMutex;
std::set<std::string> g_told;
std::string g_refusedLines;

// The logs and boxes are the UI thread's: a refusal met on the disk thread is told there.
void onUiThread(std::function<void()> tell) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) platform::postToUiThread(std::move(tell));
    else tell();
}

void tellNow(const std::string& path, const std::string& why) {
    {
        std::lock_guard<std::mutex> lock(g_toldMutex);
        if (!g_told.insert(path).second) return;
    }
    // Named in both logs, except in the log that is itself refused (its own recovery tells it).
    const std::string line = "File Not Opened - " + path + " Is " + why + ", Not A Regular File";
    if (path != DataFolder + "OperationLog.txt") Write_Op_Log(line);
    if (path != DataFolder + "ErrorLog.txt") Write_Error_Log(line);
    g_refusedLines += path + " (" + why + ")\r\n";
    if (!QCoreApplication::instance()) return;
    Messages::Args a;
    a.Text = "These files of the program are not regular files, so the program does not open them:\r\n\r\n" +
             g_refusedLines +
             "\r\nThe program goes on without them and leaves them as they are. Move them out of their folder, and "
             "it makes its own files in their place.";
    a.Btn1Caption = "OK";
    a.Modeless = true;
    Messages::DisplayMsg(a);
}

}  // namespace

DataFile& DataFile::operator=(DataFile&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

DataFile::~DataFile() { close(); }

bool DataFile::close() {
    if (m_fd < 0) return true;
    const bool ok = ::close(m_fd) == 0;
    m_fd = -1;
    return ok;
}

DataFile Open_Data_File(const std::string& path, DataFileAccess access, std::string* refusal) {
    if (refusal) refusal->clear();
    const Route r = routeOf(path);
    if (r.name.empty() || r.name == "." || r.name == "..") {
        errno = EISDIR;
        return DataFile();
    }
    std::string refusedPath, why;
    Fd dir = openFolderOf(r, refusedPath, why);
    if (dir.get() < 0) {
        if (!why.empty()) refuse(refusedPath, why, refusal);
        return DataFile();
    }
    const mode_t made = r.privateArea ? 0600 : 0666;
    // A file of the program's that is appended to, with other names too, gets a file of its own first.
    const bool ownFileFirst = access == DataFileAccess::Append && r.privateArea;
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat st {};
        bool exists = false;
        why = whatIsAt(dir.get(), r.name, exists, st);
        if (!why.empty()) {
            refuse(path, why, refusal);
            return DataFile();
        }
        if (!exists) {
            if (access == DataFileAccess::Read) {
                errno = ENOENT;
                return DataFile();
            }
            const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC |
                              (access == DataFileAccess::Append ? O_APPEND : 0);
            const int fd = ::openat(dir.get(), r.name.c_str(), flags, made);
            if (fd >= 0) return DataFile(fd);
            if (errno == EEXIST) continue;  // made meanwhile: look again
            return DataFile();
        }
        if (access == DataFileAccess::CreateNew) {
            errno = EEXIST;
            return DataFile();
        }
        if (ownFileFirst && st.st_nlink > 1) {
            if (giveOwnFile(dir.get(), r.name, path, st) || errno == EAGAIN) continue;  // then opened as any
            return DataFile();
        }
        const int flags = (access == DataFileAccess::Read ? O_RDONLY : O_WRONLY | O_APPEND) | O_NOFOLLOW | O_NONBLOCK |
                          O_CLOEXEC;
        Fd fd(::openat(dir.get(), r.name.c_str(), flags));
        if (fd.get() < 0) {
            if (errno == ELOOP || errno == ENXIO) continue;  // replaced meanwhile: look again
            return DataFile();
        }
        struct stat opened {};
        if (::fstat(fd.get(), &opened) != 0) return DataFile();
        if (!S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev) continue;
        if (ownFileFirst && opened.st_nlink > 1) continue;  // a name given to it meanwhile
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
        if (access != DataFileAccess::Read && r.privateArea && (opened.st_mode & 077) != 0 &&
            opened.st_uid == ::geteuid())
            ::fchmod(fd.get(), opened.st_mode & 0700);
        return DataFile(fd.release());
    }
    // Still changing under us: taken as no regular file.
    refuse(path, "no regular file", refusal);
    return DataFile();
}

bool Data_File_Opens(const std::string& path) {
    return !path.empty() && static_cast<bool>(Open_Data_File(path, DataFileAccess::Read));
}

std::string Data_File_Refusal(const std::string& path) {
    const Route r = routeOf(path);
    std::string refusedPath, why;
    Fd dir = openFolderOf(r, refusedPath, why);
    if (dir.get() < 0) return why;
    struct stat st {};
    bool exists = false;
    return whatIsAt(dir.get(), r.name, exists, st);
}

bool Write_Data_File_Whole(const std::string& path, const std::string& bytes, bool synced) {
    const Route r = routeOf(path);
    if (r.name.empty() || r.name == "." || r.name == "..") return false;
    std::string refusedPath, why;
    Fd dir = openFolderOf(r, refusedPath, why);
    if (dir.get() < 0) {
        if (!why.empty()) refuse(refusedPath, why, nullptr);
        return false;
    }
    struct stat old {};
    bool exists = false;
    why = whatIsAt(dir.get(), r.name, exists, old);
    if (!why.empty()) return refuse(path, why, nullptr);
    // A file with other names too is replaced by the new one under this name: the others keep the old.
    const mode_t mode = r.privateArea ? 0600 : exists ? (old.st_mode & 07777) : 0666;
    // The umask does not narrow a kept mode.
    return putInPlace(dir.get(), r.name, path, bytes, mode, exists && !r.privateArea, synced);
}

bool Write_All(int fd, const char* p, size_t n) {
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

namespace {

// The open file's bytes from `offset` on, at most `maxBytes` of them.
bool readOpenFile(int fd, long long offset, long long maxBytes, std::string& out) {
    out.clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const long long size = static_cast<long long>(st.st_size);
    long long want = std::max(0LL, std::min(maxBytes, size - offset));
    out.resize(static_cast<size_t>(want));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    // A file that grew meanwhile: what it holds beyond the size it told, up to the limit.
    if (static_cast<long long>(got) == want && want < maxBytes) {
        char buf[65536];
        for (;;) {
            const long long room = maxBytes - static_cast<long long>(out.size());
            if (room <= 0) break;
            const ssize_t n = ::pread(fd, buf, static_cast<size_t>(std::min<long long>(room, sizeof buf)),
                                      static_cast<off_t>(offset + static_cast<long long>(out.size())));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
    }
    return true;
}

}  // namespace

bool Read_Data_File(const std::string& path, long long offset, long long maxBytes, std::string& out) {
    out.clear();
    DataFile f = Open_Data_File(path, DataFileAccess::Read);
    return f && readOpenFile(f.fd(), offset, maxBytes, out);
}

bool Remove_Data_File(const std::string& path) {
    const Route r = routeOf(path);
    std::string refusedPath, why;
    Fd dir = openFolderOf(r, refusedPath, why);
    if (dir.get() < 0) {
        if (!why.empty()) refuse(refusedPath, why, nullptr);
        return errno == ENOENT;
    }
    struct stat st {};
    bool exists = false;
    why = whatIsAt(dir.get(), r.name, exists, st);  // one name of a linked file goes, the file stays
    if (!exists) return true;
    if (!why.empty()) return refuse(path, why, nullptr);
    return ::unlinkat(dir.get(), r.name.c_str(), 0) == 0 || errno == ENOENT;
}

void Remove_Partial_Files(const std::string& folder) {
    Fd dir(::open(withoutSlash(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return;
    const QStringList names = QDir(QString::fromStdString(folder)).entryList({QString("*") + kPartialMark + "*"},
                                                                          QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        struct stat st {};
        const std::string n = name.toStdString();
        if (::fstatat(dir.get(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dir.get(), n.c_str(), 0);
    }
}

void Tell_Data_File_Refused(const std::string& path, const std::string& why) {
    onUiThread([path, why] { tellNow(path, why); });
}

std::string Make_Data_Folder_Private(const std::string& folder) {
    const std::string f = withoutSlash(folder);
    if (f.empty() || f.front() != '/') return "It is no full path of a folder.";
    int made = ::mkdir(f.c_str(), 0700) == 0 ? 0 : errno;
    if (made == ENOENT) {
        // Its parents are made as any program makes them; the data folder is the user's alone.
        for (size_t slash = f.find('/', 1); slash != std::string::npos; slash = f.find('/', slash + 1))
            if (::mkdir(f.substr(0, slash).c_str(), 0777) != 0 && errno != EEXIST) break;
        made = ::mkdir(f.c_str(), 0700) == 0 ? 0 : errno;
    }
    if (made != 0 && made != EEXIST) return "It can't be made: " + std::string(std::strerror(made)) + ".";
    Fd dir(::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (dir.get() < 0 || ::fstat(dir.get(), &st) != 0) {
        const int err = errno;
        const std::string why = platform::ownFolderRefusal(f);
        return why.empty() ? "It can't be opened: " + std::string(std::strerror(err)) + "." : why;
    }
    // An older folder that others may reach becomes the user's alone; one of another user's is left.
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::fchmod(dir.get(), st.st_mode & 0700);
    const std::string why = platform::ownFolderRefusal(f);
    // The folder found the user's own is the one held open, if its path still leads to it.
    struct stat there {};
    if (why.empty() && ::stat(f.c_str(), &there) == 0 && there.st_dev == st.st_dev && there.st_ino == st.st_ino)
        holdDataFolder(f, dir.release());
    return why;
}

std::string Runtime_Folder() {
    const std::string base = runtimeBase();
    if (base.empty()) return {};
    const std::string folder = base + "/" + kRuntimeSubfolder;
    // Nothing is made in a runtime folder that is not the user's own, and a folder of the program's
    // there that another user could reach or move is not used; either is named once in both logs.
    std::string refused = base;
    std::string why = platform::ownFolderRefusal(base);
    if (why.empty()) {
        Fd dir(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0 || (::mkdirat(dir.get(), kRuntimeSubfolder, 0700) != 0 && errno != EEXIST)) return {};
        refused = folder;
        why = platform::ownFolderRefusal(folder);
        if (why.empty()) return folder + "/";
    }
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(g_toldMutex);
        first = g_told.insert(refused + "/ " + why).second;
    }
    if (first) {
        onUiThread([line = "Runtime Folder Not Used - " + refused + "/ - " + why] {
            Write_Op_Log(line);
            Write_Error_Log(line);
        });
    }
    return {};
}

std::string Runtime_File_For_Data_Folder(const std::string& name) {
    if (DataFolder.empty()) return {};
    const std::string folder = Runtime_Folder();
    if (folder.empty()) return {};
    const auto sum = static_cast<unsigned long>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(DataFolder.data()), static_cast<uInt>(DataFolder.size())));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", sum);
    return folder + name + " " + hex + ".dat";
}

void ResetDataFilesForTests() {
    holdDataFolder({}, -1);
    std::lock_guard<std::mutex> lock(g_toldMutex);
    g_told.clear();
    g_refusedLines.clear();
}

}  // namespace modTLMain

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetDataFilesForTestsReset(platform::ResetFloor::Foundation, "modTLMain::ResetDataFilesForTests",
    [] { modTLMain::ResetDataFilesForTests(); });
}  // namespace
