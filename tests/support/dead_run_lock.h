// dead_run_lock.h — the single-instance lock a killed run leaves behind: the lock file as the
// program writes it, naming a process that no longer runs.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

namespace testsupport {

// Writes at `lockPath` the lock a run of this program left when it was killed; false when it could
// not be made.
inline bool Leave_Dead_Runs_Lock(const std::string& lockPath) {
    // A process that ran and ended: its number names no running process now.
    QProcess gone;
    gone.start("sleep", {"60"});
    if (!gone.waitForStarted(10000)) return false;
    const qint64 pid = gone.processId();
    gone.kill();
    gone.waitForFinished(10000);
    // The lock file as the program writes it, with that number in the place of its own.
    QTemporaryDir scratch;
    QLockFile own(scratch.filePath("lock"));
    if (!own.tryLock(0)) return false;
    QFile written(scratch.filePath("lock"));
    if (!written.open(QIODevice::ReadOnly)) return false;
    QByteArray text = written.readAll();
    own.unlock();
    text = QByteArray::number(pid) + text.mid(text.indexOf('\n'));
    QFile left(QString::fromStdString(lockPath));
    return left.open(QIODevice::WriteOnly | QIODevice::Truncate) && left.write(text) == text.size();
}

}  // namespace testsupport
