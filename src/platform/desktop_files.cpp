/*
 * Gives the program one DesktopFiles object for opening a file in the desktop's own application
 * and for asking the user which file to open. Qt backs it unless a test has set its own.
 * desktopFiles() returns the test override when one is set, else a function-local Qt object, and
 * the TestReset at the end clears the override between tests.
 */
#include "platform/desktop_files.h"
#include "platform/test_resets.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QStringList>

namespace platform {
namespace {

class QtDesktopFiles final : public DesktopFiles {
public:
    void openFile(const std::string& path, std::function<void()> failed) override {
        // The opener may run as long as the application it starts; it is let go when the program
        // ends first, so that application stays open.
        auto* opener = new QProcess();
        // Both failure paths end here: the process object is queued for deletion on the event
        // loop, and then the caller's callback runs if one was given.
        auto report = [opener, failed] {
            opener->deleteLater();
            if (failed) failed();
        };
        // Only FailedToStart is reported from errorOccurred. A crash raises errorOccurred and
        // finished both, and reporting from both would call `failed` twice.
        QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, report](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) report();
        });
        // Only a normal exit with code 0 deletes the opener quietly; a crash or any other code
        // goes through report.
        QObject::connect(opener, &QProcess::finished, opener, [opener, report](int code, QProcess::ExitStatus how) {
            if (how != QProcess::NormalExit || code != 0)
                report();
            else
                opener->deleteLater();
        });
        // The opener's output is thrown away rather than collected in the process object.
        opener->setStandardOutputFile(QProcess::nullDevice());
        opener->setStandardErrorFile(QProcess::nullDevice());
        opener->start(QStringLiteral("xdg-open"), {QString::fromStdString(path)});
    }
    std::string chooseFileToOpen(const std::string& folder, const std::string& filter,
                                 const std::string& title) override {
        // Without a QApplication no dialog can be shown, so the result is an empty path, the same
        // as when the user cancels.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                            QString::fromStdString(folder), qtFilter(filter))
            .toStdString();
    }

private:
    // "Text (*.txt)|*.txt|All Files (*.*)|*.*" -> "Text (*.txt);;All Files (*)"
    static QString qtFilter(const std::string& filter) {
        const QStringList parts = QString::fromStdString(filter).split('|');
        QStringList out;
        // Entries come in label and pattern pairs; a trailing label with no pattern is dropped.
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QString patterns = parts[i + 1];
            // Patterns separated by ';' become space-separated and '*.*' becomes '*'. The label
            // keeps only its text before '(', so its patterns are not shown twice.
            patterns.replace(';', ' ').replace("*.*", "*");
            out << parts[i].section('(', 0, 0).trimmed() + " (" + patterns + ")";
        }
        return out.join(";;");
    }
};

DesktopFiles* g_override = nullptr;

}  // namespace

DesktopFiles& desktopFiles() {
    static QtDesktopFiles real;
    return g_override ? *g_override : real;
}

void setDesktopFilesForTests(DesktopFiles* d) { g_override = d; }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetDesktopFilesForTestsReset(platform::ResetFloor::Platform, "platform::setDesktopFilesForTests",
    [] { platform::setDesktopFilesForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
