// The updater's real file and process operations.
#include "updater/renewlet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/message_box.h"
#include "platform/program_launcher.h"

namespace Renewlet {
namespace {

// The processes of this user whose program file is `path` (found through /proc/<pid>/exe).
std::vector<pid_t> processesOf(const std::string& path) {
    // The wanted path is resolved through links first; a path that does not exist resolves to an
    // empty string, and then no process is reported at all.
    std::vector<pid_t> found;
    const QString wanted = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    if (wanted.isEmpty()) return found;
    // Only the numeric entries of /proc are processes, and the updater's own process is left out,
    // so it never signals itself.
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(e.toInt(&number));
        if (!number || pid == ::getpid()) continue;
        struct stat st {};
        const std::string dir = "/proc/" + e.toStdString();
        // The owner of /proc/<pid> is the owner of that process, so only processes of the same
        // user are counted.
        if (::stat(dir.c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
        // The exe link's target is compared with the resolved path as an exact string.
        if (QFileInfo(QString::fromStdString(dir + "/exe")).symLinkTarget() == wanted) found.push_back(pid);
    }
    return found;
}

class RealOps final : public UpdaterOps {
public:
    bool exists(const std::string& path) override { return QFileInfo::exists(QString::fromStdString(path)); }
    // A missing file gives -1, so a caller can tell it apart from an empty file, which gives 0.
    long long size(const std::string& path) override {
        const QFileInfo f(QString::fromStdString(path));
        return f.exists() ? f.size() : -1;
    }
    bool rename(const std::string& from, const std::string& to) override {
        // A failed rename gives false, for example when the two paths lie on different file
        // systems.
        return ::rename(from.c_str(), to.c_str()) == 0;  // replaces `to` in one step
    }
    bool remove(const std::string& path) override { return QFile::remove(QString::fromStdString(path)); }
    // Only the downloaded file itself: a link, a FIFO or a file with other names in its place is
    // neither made executable nor put in the program's place.
    bool makeExecutable(const std::string& path) override {
        // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps the open of a
        // FIFO from hanging.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
        // The checks and the chmod both go through the one open descriptor, so the file that was
        // checked is the file that changes. The existing bits are kept and owner read and execute
        // are added, so 0644 becomes 0744.
        const bool ok = own && ::fchmod(fd, (st.st_mode & 07777) | S_IXUSR | S_IRUSR) == 0;
        ::close(fd);
        return ok;
    }
    bool running(const std::string& path) override { return !processesOf(path).empty(); }
    // Each call scans /proc again, so the processes signalled are those running at the moment of
    // the call; the result of kill is not checked.
    void askToEnd(const std::string& path) override {
        for (pid_t p : processesOf(path)) ::kill(p, SIGTERM);
    }
    void forceEnd(const std::string& path) override {
        for (pid_t p : processesOf(path)) ::kill(p, SIGKILL);
    }
    bool startDetached(const std::string& program, const std::vector<std::string>& arguments) override {
        // The new process starts in the directory that holds the program.
        return platform::programLauncher().startDetached(
            program, arguments, QFileInfo(QString::fromStdString(program)).absolutePath().toStdString());
    }
    void showError(const std::string& text, const std::string& title) override {
        // The answer of the box is discarded, so OK and Cancel both just close it.
        platform::MsgBox(text, platform::vbOKCancel + platform::vbCritical + platform::vbSystemModal, title);
    }
    void setStatus(const std::string& text) override {
        // With no sink installed, status text goes nowhere.
        if (statusSink()) statusSink()(text);
    }
};

}  // namespace

// The one sink is a function-local static shared by every caller, and RealOps::setStatus reads it
// on each call.
std::function<void(const std::string&)>& statusSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

UpdaterOps& realOps() {
    // A single RealOps serves the whole process and is built on the first call.
    static RealOps ops;
    return ops;
}

}  // namespace Renewlet
