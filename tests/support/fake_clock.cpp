/*
 * Runs timers by hand against a FakeClock: each timer is an entry in an id-keyed map, and fireDue
 * repeatedly fires the earliest enabled timer that is due, moving the tick forward to that timer's
 * due time. advanceMs moves straight to a target, while waitMs and waitUntil step in m_step
 * slices, let real Qt events in, and wait out clock holds between steps. FakeTime installs the
 * clock and service into the platform seams and removes them on destruction.
 */
#include "fake_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

int FakeTimerService::addTimer(std::function<void()> handler) {
    // Ids start at 1 and are never reused, so 0 can mean "none" in fireDue.
    const int id = ++m_next;
    m_timers[id].handler = std::move(handler);
    return id;
}

void FakeTimerService::removeTimer(int id) { m_timers.erase(id); }

void FakeTimerService::setTimer(int id, int intervalMs, bool enabled) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    T& t = it->second;
    const bool wasOn = t.enabled && t.interval > 0;
    t.enabled = enabled && intervalMs > 0;
    // The schedule restarts only when the timer turns on or its interval changes. At tick 100 with
    // 50 ms, due is 150; repeating the same call at 120 keeps 150, while switching to 40 ms makes
    // it 160. An interval of zero or less leaves the timer off.
    if (t.enabled && (!wasOn || t.interval != intervalMs)) t.due = m_clock.tickMs() + intervalMs;
    t.interval = intervalMs;
}

bool FakeTimerService::timerEnabled(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.enabled;
}

size_t FakeTimerService::enabledTimerCount() const {
    size_t n = 0;
    for (const auto& [id, t] : m_timers) n += t.enabled ? 1 : 0;
    return n;
}

void FakeTimerService::fireDue(qint64 upTo) {
    for (;;) {
        int bestId = 0;
        qint64 bestDue = 0;
        for (const auto& [id, t] : m_timers) {
            if (!t.enabled || t.running || t.due > upTo) continue;
            // Strict < over the ordered map, so on equal due times the lower id fires first.
            if (!bestId || t.due < bestDue) bestId = id, bestDue = t.due;
        }
        if (!bestId) return;
        // The tick only ever moves forward; a timer overdue from earlier fires at the current
        // tick.
        if (bestDue > m_clock.tickMs()) m_clock.setTick(bestDue);
        T& t = m_timers[bestId];
        t.due = bestDue + t.interval;
        // A timer left far behind fires once and does not catch up: interval 10, due 100, tick 135
        // gives 110, still past, so the next due is 145.
        if (t.due <= m_clock.tickMs()) t.due = m_clock.tickMs() + t.interval;
        auto handler = t.handler;  // the handler may remove its own timer
        // A nested fireDue started from inside the handler (via doEvents or a wait) skips this
        // timer, so a handler never re-enters itself.
        t.running = true;
        if (handler) handler();
        auto it = m_timers.find(bestId);
        if (it != m_timers.end()) it->second.running = false;
    }
}

void FakeTimerService::advanceMs(qint64 ms) {
    const qint64 target = m_clock.tickMs() + ms;
    fireDue(target);
    // The tick reaches the target even when no timer falls due.
    if (m_clock.tickMs() < target) m_clock.setTick(target);
}

void FakeTimerService::processRealEvents(int ms) {
    if (!QCoreApplication::instance()) return;
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void FakeTimerService::doEvents() {
    processRealEvents(0);
    // Only timers already due fire; the tick itself does not move.
    fireDue(m_clock.tickMs());
}

// A request of the sender's thread on its way out holds the clock still, as the event loop's own
// requests hold it between the loop's turns: a few seconds of real time at most for one hold,
// however many steps ask, so a request the service never takes cannot stop a test's time.
void FakeTimerService::waitForHolds() {
    if (!platform::clockHeld()) {
        m_heldFor.invalidate();
        return;
    }
    // Started once per hold and cleared only when the hold ends, so kMaxHoldMs caps the total real
    // time of one hold across many calls; once it is spent, later calls return at once while the
    // clock is still held.
    if (!m_heldFor.isValid()) m_heldFor.start();
    while (platform::clockHeld() && m_heldFor.elapsed() < kMaxHoldMs) processRealEvents(1);
    if (!platform::clockHeld()) m_heldFor.invalidate();
}

void FakeTimerService::waitMs(qint64 ms) {
    const qint64 target = m_clock.tickMs() + ms;
    while (m_clock.tickMs() < target) {
        processRealEvents(0);
        waitForHolds();
        // With the default 20 ms step, waitMs(50) moves the tick to 20, 40 and then 50.
        const qint64 step = std::min(target, m_clock.tickMs() + m_step);
        fireDue(step);
        if (m_clock.tickMs() < step) m_clock.setTick(step);
    }
    processRealEvents(0);
}

bool FakeTimerService::waitUntil(const std::function<bool()>& done, qint64 maxMs) {
    const qint64 target = m_clock.tickMs() + maxMs;
    for (;;) {
        if (done()) return true;
        processRealEvents(m_realSlice);
        if (done()) return true;
        // Past the fake deadline, a last check of the condition decides the result, so false means
        // maxMs of fake time passed without it.
        if (m_clock.tickMs() >= target) return done();
        waitForHolds();
        if (done()) return true;
        const qint64 step = std::min(target, m_clock.tickMs() + m_step);
        fireDue(step);
        if (m_clock.tickMs() < step) m_clock.setTick(step);
    }
}

FakeTime::FakeTime() {
    platform::setClockForTests(&clock);
    platform::setTimerServiceForTests(&timers);
}

FakeTime::~FakeTime() {
    // Uninstalled in the reverse order of installation.
    platform::setTimerServiceForTests(nullptr);
    platform::setClockForTests(nullptr);
}

}  // namespace testsupport
