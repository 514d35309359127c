// desktop_launch.cpp — starting desktop entries with GLib's launcher and openbox's autostart.
#include "desktop_launch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace testsupport {
namespace {

// Generous: CI may be a loaded two-core machine.
constexpr int kDeadlineMs = 60000;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The record, once the stand-in has written it whole (it renames it into place). A launcher that
// fails has started nothing: there is no record to wait for.
StartedProgram waitForRecord(const std::string& record, QProcess& launcher) {
    StartedProgram started;
    QDeadlineTimer deadline(kDeadlineMs);
    if (!launcher.waitForFinished(kDeadlineMs) || launcher.exitStatus() != QProcess::NormalExit ||
        launcher.exitCode() != 0)
        return started;
    while (!QFileInfo::exists(q(record)) && !deadline.hasExpired()) QThread::msleep(20);
    QFile file(q(record));
    if (!file.open(QIODevice::ReadOnly)) return started;
    const QByteArrayList lines = file.readAll().split('\0');
    // program, arguments..., "END", and the empty piece after the last NUL
    if (lines.size() < 3 || lines[lines.size() - 2] != "END") return started;
    started.started = true;
    started.program = lines[0].toStdString();
    for (qsizetype i = 1; i + 2 < lines.size(); ++i) started.arguments.push_back(lines[i].toStdString());
    return started;
}

std::string openboxAutostart() {
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/openbox-xdg-autostart", "/usr/lib/aarch64-linux-gnu/openbox-xdg-autostart",
                                  "/usr/libexec/openbox-xdg-autostart", "/usr/lib/openbox/openbox-xdg-autostart"})
        if (QFileInfo(candidate).isExecutable()) return candidate;
    return "openbox-xdg-autostart";
}

}  // namespace

void Write_Recording_Program(const std::string& path, const std::string& record) {
    // NUL-separated, so that any byte of a path or argument comes back as it was.
    const std::string script = "#!/bin/sh\n"
                               "r='" + record + "'\n"
                               "{ realpath -- \"$0\" | tr -d '\\n'; printf '\\0'; for a in \"$@\"; do printf '%s\\0' \"$a\"; done;"
                               " printf 'END\\0'; } > \"$r.part\" && mv \"$r.part\" \"$r\"\n";
    QFile file(q(path));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script.data(), static_cast<qint64>(script.size()));
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

StartedProgram Launch_With_Gio(const std::string& entry, const std::string& record, const std::string& workFolder) {
    QFile::remove(q(record));
    QProcess gio;
    gio.setWorkingDirectory(q(workFolder));
    gio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gio.start("gio", {"launch", q(entry)});
    return waitForRecord(record, gio);
}

StartedProgram Launch_With_Openbox_Autostart(const std::string& configHome, const std::string& record,
                                             const std::string& workFolder) {
    QFile::remove(q(record));
    const QString noSystemFolders = q(workFolder) + "/no-system-autostart";
    QDir().mkpath(noSystemFolders);
    QProcess autostart;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", q(configHome));
    env.insert("XDG_CONFIG_DIRS", noSystemFolders);
    autostart.setProcessEnvironment(env);
    autostart.setWorkingDirectory(q(workFolder));
    autostart.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    autostart.start(q(openboxAutostart()), {"OPENBOX"});
    return waitForRecord(record, autostart);
}

std::vector<std::string> Pwned_Files(const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& f : folders)
        for (const QString& name : QDir(q(f)).entryList({"pwned*"}, QDir::Files | QDir::Hidden))
            found.push_back(f + "/" + name.toStdString());
    return found;
}

}  // namespace testsupport
