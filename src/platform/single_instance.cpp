#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"
#include "platform/own_folder.h"
#include "platform/timers.h"

namespace platform {
namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string withoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The process `pid` of this machine runs the program `app` (as the lock file tells them): a run
// that holds its lock. A process of that number that runs another program took a dead run's number.
bool runs(qint64 pid, const QString& app) {
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return false;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return exe.isEmpty() || app.isEmpty() || QFileInfo(exe).fileName() == QFileInfo(app).fileName();
}

// Why a file can't be made and written in `folder` (the error number), 0 when it can: what a new lock
// file needs.
int folderWriteError(const std::string& folder) {
    const std::string probe = withSlash(folder) + ".TolvaneRerodeII-probe-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const std::string bytes(128, '\n');  // about what a lock file holds
    int err = 0;
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) err = errno ? errno : ENOSPC;
    ::close(fd);
    ::unlink(probe.c_str());
    return err;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& dataFolder) {
    // The runtime folder is shared by all of the user's programs: the names there carry the
    // data folder, so each data folder has its own. In the data folder itself plain names do.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(dataFolder), QCryptographicHash::Sha1).toHex().left(16);
    struct Place { std::string folder, base; };
    std::vector<Place> places;  // in the order of preference
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && ownFolderRefusal(withoutSlash(runtime)).empty())
        places.push_back({withSlash(runtime), "TolvaneRerodeII-" + hash.toStdString()});
    places.push_back({withSlash(dataFolder), "TolvaneRerodeII"});
    // The first place whose socket path fits the socket address; when none does, the first
    // place without a socket.
    m_lockPath = places.front().folder + places.front().base + ".lock";
    for (const Place& p : places) {
        const std::string socket = p.folder + p.base + ".sock";
        if (socket.size() > kMaxSocketPath) continue;
        m_lockPath = p.folder + p.base + ".lock";
        m_socketPath = socket;
        break;
    }
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::takeLock() {
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(m_lockPath));
    // Never stale by age: a lock is stale only when the process that holds it is gone.
    lock->setStaleLockTime(0);
    m_holderPid = 0;
    m_holderHost.clear();
    m_writeError = 0;
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    const std::string folder = QFileInfo(QString::fromStdString(m_lockPath)).absolutePath().toStdString();
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        if (lock->getLockInfo(&pid, &host, &app)) {
            m_holderPid = pid;
            if (host != QSysInfo::machineHostName()) m_holderHost = host.toStdString();
        }
        // Held by a run here or on another machine (a home shared over the network), or still being
        // written by a run that starts: that run answers, or is waited for.
        if (pid <= 0 || (!host.isEmpty() && host != QSysInfo::machineHostName()) || runs(pid, app)) return false;
        // A lock no run holds: it was not taken over because no new one could be written.
        m_writeError = folderWriteError(folder);
        return false;
    }
    const int err = folderWriteError(folder);
    m_writeError = err ? err : lock->error() == QLockFile::PermissionError ? EACCES : EIO;
    return false;
}

bool SingleInstance::sendShow() const {
    if (m_socketPath.empty()) return false;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(m_socketPath));
    if (!socket.waitForConnected(1000)) return false;
    socket.write("show\n");
    socket.flush();
    const bool sent = socket.waitForBytesWritten(1000) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::listen() {
    if (m_socketPath.empty()) return;
    const QString name = QString::fromStdString(m_socketPath);
    // Holding the lock, a socket file of that name can only be one a crashed run left.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        m_server.reset();
        return;
    }
    QLocalServer* server = m_server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
                const QByteArray msg = s->readAll();
                if (msg.startsWith("show") && m_onShow) m_onShow();
            });
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

SingleInstance::Outcome SingleInstance::start(std::function<void()> onShow, qint64 handOverMs) {
    const qint64 until = clock().tickMs() + handOverMs;
    for (;;) {
        if (takeLock()) {
            m_onShow = std::move(onShow);
            listen();
            return Outcome::First;
        }
        if (m_writeError != 0) return Outcome::NotWritable;
        // The holder may still be starting (not yet listening), or may just be ending.
        if (sendShow()) return Outcome::HandedOver;
        if (clock().tickMs() >= until) return Outcome::Held;
        timers().waitMs(kRetryMs);
    }
}

void SingleInstance::release() {
    if (m_server) {
        m_server->close();  // removes the socket file
        m_server.reset();
    }
    if (m_lock) {
        m_lock->unlock();  // removes the lock file
        m_lock.reset();
    }
    m_onShow = nullptr;
}

}  // namespace platform
