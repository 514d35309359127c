/*
 * Report_When_Shown checks TOLVANE_SHOWN_FD once per process and, when it names a usable
 * descriptor, hangs a FirstPaint on the main window. FirstPaint filters every event of the
 * application until a paint reaches a widget of that window. It then stops filtering and defers
 * the report to the next loop pass. The report writes the line, closes the descriptor and deletes
 * the filter.
 */
#include "app/shown_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

namespace programstart {
namespace {

// Reads the kilobyte figure after "VmRSS:" in the Linux status file; a missing file or line gives
// 0, so the report then says rss_kb=0.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Sees the first paint of any widget of the main window; the line is written once the event loop
// comes back, after the rest of that frame is drawn.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget& window, int fd) : QObject(&window), m_window(&window), m_fd(fd) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType()) return false;
        // Paints of other top-level windows, such as dialogs or a splash, are let through
        // unnoticed and do not end the watch.
        if (static_cast<QWidget*>(watched)->window() != m_window) return false;
        m_seen = true;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { report(); });
        return false;
    }

private:
    void report() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const std::string line = "shown minflt=" + std::to_string(usage.ru_minflt) +
                                 " rss_kb=" + std::to_string(residentKb()) + "\n";
        // The result is ignored: a failed or short write still closes the descriptor, and the line
        // is never retried.
        [[maybe_unused]] const ssize_t n = ::write(m_fd, line.data(), line.size());
        ::close(m_fd);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    int m_fd;
    bool m_seen = false;
};

}  // namespace

void Report_When_Shown(QWidget& mainWindow) {
    // Only the first call looks, even when the variable is unset, so later shows of the main
    // window never report.
    static bool asked = false;
    if (asked) return;
    asked = true;
    const char* v = std::getenv("TOLVANE_SHOWN_FD");
    if (!v || !*v) return;
    char* end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    // Anything but a whole decimal number, a descriptor below 3 (the standard streams), or one not
    // open leaves the window unwatched.
    if (*end != '\0' || fd < 3 || ::fcntl(static_cast<int>(fd), F_GETFD) < 0) return;
    new FirstPaint(mainWindow, static_cast<int>(fd));
}

}  // namespace programstart
