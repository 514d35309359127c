#include "platform/clock.h"
#include "platform/test_resets.h"

#include <QElapsedTimer>
#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/timex.h>
#include <unistd.h>

namespace platform {
namespace {

// The process holds the right to set the system clock.
bool haveSysTime() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_SYS_TIME / 32].effective >> (CAP_SYS_TIME % 32) & 1U) != 0;
}

// A time service (NTP) keeps the kernel's clock in step: setting it would fight that service.
bool disciplinedByTimeService() {
    timex tx{};
    const int state = ::adjtimex(&tx);
    return state != -1 && state != TIME_ERROR && (tx.status & STA_UNSYNC) == 0;
}

class SystemClock final : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 tickMs() const override { return m_timer.elapsed(); }
    bool setSystemTime(const QDateTime& local) override {
        if (!haveSysTime() || disciplinedByTimeService()) return false;
        const qint64 ms = local.toMSecsSinceEpoch();
        timespec ts{};
        ts.tv_sec = static_cast<time_t>(ms / 1000);
        ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
        return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
    }

private:
    QElapsedTimer m_timer;
};

// Set by tests on their thread; read by every thread that asks the time.
std::atomic<Clock*> g_override{nullptr};

struct Watchers {
    std::mutex lock;
    int next = 0;
    std::map<int, std::function<void()>> byId;
};
Watchers& watchers() {
    static auto* w = new Watchers();  // outlives every thread that watches
    return *w;
}
struct Holds {
    std::mutex lock;
    int next = 0;
    std::map<int, std::function<bool()>> byId;
};
Holds& holds() {
    static auto* h = new Holds();
    return *h;
}

}  // namespace

Clock& clock() {
    static auto* real = new SystemClock();  // never destroyed: the sender's thread may ask it at exit
    Clock* c = g_override.load();
    return c ? *c : *real;
}

void setClockForTests(Clock* c) {
    g_override = c;
    clockMoved();
}

int watchClockMoves(std::function<void()> watcher) {
    Watchers& w = watchers();
    std::lock_guard<std::mutex> hold(w.lock);
    w.byId[++w.next] = std::move(watcher);
    return w.next;
}

void unwatchClockMoves(int id) {
    Watchers& w = watchers();
    std::lock_guard<std::mutex> hold(w.lock);
    w.byId.erase(id);
}

int addClockHold(std::function<bool()> held) {
    Holds& w = holds();
    std::lock_guard<std::mutex> hold(w.lock);
    w.byId[++w.next] = std::move(held);
    return w.next;
}

void removeClockHold(int id) {
    Holds& w = holds();
    std::lock_guard<std::mutex> hold(w.lock);
    w.byId.erase(id);
}

bool clockHeld() {
    Holds& w = holds();
    std::lock_guard<std::mutex> hold(w.lock);
    for (auto& [id, held] : w.byId)
        if (held && held()) return true;
    return false;
}

void clockMoved() {
    Watchers& w = watchers();
    std::lock_guard<std::mutex> hold(w.lock);
    for (auto& [id, watcher] : w.byId)
        if (watcher) watcher();
}

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetClockForTestsReset(platform::ResetFloor::Platform, "platform::setClockForTests",
    [] { platform::setClockForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
