// post_sender.cpp — the sender's thread: a loop that claims armed requests whose moment has come,
// drives their transfers on a curl multi handle of its own, and hands each ended transfer back.
//
// One turn of the loop: take the armed requests that may leave and whose moment has come (each
// claimed by the one hand-off, so a request taken back meanwhile stays home), end the transfers
// that were abandoned, ran past their deadline or stalled, let curl move the rest, hand back what
// ended, then sleep in curl_multi_poll until the next moment, deadline or curl timeout, or until
// woken: by an arm, an allow, a moved moment, an abandon, a stop, or a test's clock moving.
#include "service/post_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "service/http_transport.h"

namespace modWinInet::sender {

using transport::Transfer;

Armed::Armed() = default;
Armed::~Armed() = default;

namespace {

constexpr qint64 kLongSleepMs = 60000;

class Sender {
public:
    // Starts the thread when it does not run.
    void ensureRunning() {
        CURLM* multi = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_thread.joinable()) return;
            m_multi = curl_multi_init();
            if (!m_multi) return;
            m_stopping = false;
            multi = m_multi;
            m_thread = std::thread([this] { loop(); });
        }
        // Outside the lock: the clock's registries are asked under their own locks, which then take
        // this one.
        m_watch = platform::watchClockMoves([multi] { curl_multi_wakeup(multi); });
        m_hold = platform::addClockHold([this] { return onItsWay(); });
    }

    void add(const std::shared_ptr<Armed>& a) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_armed.push_back(a);
        }
        wake();
    }

    void wake() {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_multi) curl_multi_wakeup(m_multi);
    }

    bool waitForTurn(int maxMs) {
        std::unique_lock<std::mutex> hold(m_lock);
        if (!m_thread.joinable()) return true;
        // Two rounds: the one under way may have read the clock before this call.
        const long long from = m_turns;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (m_turns < from + 2) {
            if (m_multi) curl_multi_wakeup(m_multi);
            if (m_turned.wait_until(hold, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(5))) ==
                    std::cv_status::timeout &&
                std::chrono::steady_clock::now() >= until)
                return m_turns >= from + 2;
        }
        return true;
    }

    void stop() {
        std::thread thread;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_thread.joinable()) return;
            m_stopping = true;
            curl_multi_wakeup(m_multi);
            thread = std::move(m_thread);
        }
        platform::unwatchClockMoves(m_watch);
        platform::removeClockHold(m_hold);
        thread.join();
        std::lock_guard<std::mutex> hold(m_lock);
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
        m_armed.clear();
    }

    // A request is on its way: its moment has come and it may leave, or it has left and is not yet
    // out whole.
    bool onItsWay() {
        if (m_outgoing.load() > 0) return true;
        const qint64 now = platform::clock().tickMs();
        std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& a : m_armed) {
            const int fate = a->fate.load();
            if (fate == kLeft || (fate == kArmed && a->mayLeave.load() && a->momentTick.load() <= now)) return true;
        }
        return false;
    }

private:
    void loop() {
        for (;;) {
            std::vector<std::shared_ptr<Armed>> armed;
            bool stopping = false;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                stopping = m_stopping;
                armed = m_armed;
            }
            const qint64 now = platform::clock().tickMs();
            std::vector<std::shared_ptr<Armed>> stay;
            for (const auto& a : armed) {
                const int fate = a->fate.load();
                if (fate == kLeft) {  // claimed by the UI thread: it leaves now, even at the end
                    leave(a, now);
                    continue;
                }
                if (fate != kArmed || stopping) continue;  // taken back, or never to leave
                if (!a->mayLeave.load() || a->momentTick.load() > now) {
                    stay.push_back(a);
                    continue;
                }
                int expected = kArmed;
                if (a->fate.compare_exchange_strong(expected, kLeft) || expected == kLeft) leave(a, now);
            }
            if (stopping) {
                // What left is abandoned, each once its request is out (or its grace is over).
                for (const auto& a : m_running) a->abandonAsked = true;
                if (m_running.empty()) return;
                std::lock_guard<std::mutex> hold(m_lock);
                m_armed.clear();
            } else {
                std::lock_guard<std::mutex> hold(m_lock);
                // Keep what was armed meanwhile, and what stays.
                std::vector<std::shared_ptr<Armed>> kept = stay;
                for (const auto& a : m_armed)
                    if (std::find(armed.begin(), armed.end(), a) == armed.end()) kept.push_back(a);
                m_armed.swap(kept);
            }
            const auto realNow = std::chrono::steady_clock::now();
            for (const auto& a : std::vector<std::shared_ptr<Armed>>(m_running)) {
                const Transfer& t = *a->transfer;
                const qint64 deadline = a->deadlineTick.load();
                if (a->abandonAsked.load() && !a->abandonedAt) a->abandonedAt = realNow;
                if (a->abandonedAt &&
                    (t.requestOut() || realNow - *a->abandonedAt >= std::chrono::milliseconds(kAbandonGraceMs)))
                    end(a, Ending::Abandoned);
                else if (deadline > 0 && now >= deadline) end(a, Ending::TimedOut);
                else if (a->stallMs > 0 && now - t.lastActivity > a->stallMs) end(a, Ending::TimedOut);
            }
            int still = 0;
            curl_multi_perform(m_multi, &still);
            int left = 0;
            for (const auto& a : m_running)
                if (a->transfer->requestOut()) release(*a);
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The message lives in its transfer, which the UI thread may free as soon as the
                // transfer has ended: read it first, and never after the end.
                CURL* const easy = msg->easy_handle;
                const CURLcode result = msg->data.result;
                const auto it = std::find_if(m_running.begin(), m_running.end(),
                                             [easy](const auto& a) { return a->transfer->easy == easy; });
                if (it == m_running.end()) continue;
                const std::shared_ptr<Armed> a = *it;
                a->transfer->result = result;
                curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &a->transfer->connectCode);
                end(a, Ending::Done);
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                ++m_turns;
            }
            m_turned.notify_all();
            // Stopping, with nothing left to see out: the thread ends now. The stop's one wake-up
            // may have been spent by the round that abandoned the last transfer, so no sleep
            // follows it.
            if (stopping && m_running.empty()) return;
            curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(sleepMs()), nullptr);
        }
    }

    void leave(const std::shared_ptr<Armed>& a, qint64 now) {
        a->leftAtTick = now;
        ++m_outgoing;
        Transfer& t = *a->transfer;
        t.lastActivity = now;
        t.startedTick = now;
        if (t.done || curl_multi_add_handle(m_multi, t.easy) != CURLM_OK) {
            if (!t.done) t.result = CURLE_FAILED_INIT;
            t.done = true;
            finish(a);
            return;
        }
        m_running.push_back(a);
    }

    enum class Ending { Done, TimedOut, Abandoned };

    void end(const std::shared_ptr<Armed>& a, Ending how) {
        Transfer& t = *a->transfer;
        curl_multi_remove_handle(m_multi, t.easy);
        t.done = true;
        if (how == Ending::TimedOut) t.timedOut = true;
        if (how == Ending::Abandoned) t.abandoned = true;
        m_running.erase(std::remove(m_running.begin(), m_running.end(), a), m_running.end());
        finish(a);
    }

    void release(Armed& a) {
        if (a.out) return;
        a.out = true;
        --m_outgoing;
    }

    void finish(const std::shared_ptr<Armed>& a) {
        release(*a);
        if (a->ended) a->ended();
    }

    // Until the next moment, deadline, stall bound or curl timeout, on the clock's milliseconds.
    qint64 sleepMs() {
        const qint64 now = platform::clock().tickMs();
        qint64 next = kLongSleepMs;
        const auto until = [&](qint64 tick) { next = std::min(next, std::max<qint64>(tick - now, 0)); };
        {
            std::lock_guard<std::mutex> hold(m_lock);
            for (const auto& a : m_armed)
                if (a->fate.load() == kArmed && a->mayLeave.load()) until(a->momentTick.load());
        }
        for (const auto& a : m_running) {
            if (const qint64 d = a->deadlineTick.load(); d > 0) until(d);
            if (a->stallMs > 0) until(a->transfer->lastActivity + a->stallMs + 1);
            // An abandoned one is looked at again soon: its grace runs on real time.
            if (a->abandonAsked.load()) next = std::min<qint64>(next, 10);
        }
        long curlMs = -1;
        curl_multi_timeout(m_multi, &curlMs);
        if (curlMs >= 0) next = std::min<qint64>(next, curlMs);
        return next;
    }

    std::mutex m_lock;
    CURLM* m_multi = nullptr;
    std::thread m_thread;
    bool m_stopping = false;
    int m_watch = 0;
    int m_hold = 0;
    std::atomic<int> m_outgoing{0};  // left and not yet out whole
    long long m_turns = 0;  // rounds of the loop (m_lock)
    std::condition_variable m_turned;
    std::vector<std::shared_ptr<Armed>> m_armed;    // waiting for their moment (m_lock)
    std::vector<std::shared_ptr<Armed>> m_running;  // left, not yet ended (the sender's thread only)
};

Sender& sender() {
    static auto* s = new Sender();  // lives as long as the process; Stop() ends its thread
    return *s;
}

}  // namespace

std::shared_ptr<Armed> Arm(std::unique_ptr<Transfer> transfer, qint64 momentTick, qint64 deadlineTick, long stallMs,
                           std::function<void()> ended) {
    auto a = std::make_shared<Armed>();
    a->transfer = std::move(transfer);
    a->momentTick = momentTick;
    a->deadlineTick = deadlineTick;
    a->stallMs = stallMs;
    a->ended = std::move(ended);
    transport::curlReady();
    sender().ensureRunning();
    sender().add(a);
    return a;
}

void Allow(const std::shared_ptr<Armed>& a) {
    a->mayLeave = true;
    sender().wake();
}

void Set_Moment(const std::shared_ptr<Armed>& a, qint64 momentTick) {
    if (a->momentTick.exchange(momentTick) != momentTick) sender().wake();
}

void Set_Deadline(const std::shared_ptr<Armed>& a, qint64 deadlineTick) {
    if (a->deadlineTick.exchange(deadlineTick) != deadlineTick) sender().wake();
}

bool Take_Back(const std::shared_ptr<Armed>& a) {
    int expected = kArmed;
    return a->fate.compare_exchange_strong(expected, kTakenBack) || expected == kTakenBack;
}

bool Claim(const std::shared_ptr<Armed>& a) {
    int expected = kArmed;
    const bool left = a->fate.compare_exchange_strong(expected, kLeft) || expected == kLeft;
    if (left) sender().wake();
    return left;
}

void Abandon(const std::shared_ptr<Armed>& a) {
    a->abandonAsked = true;
    sender().wake();
}

std::unique_ptr<Transfer> Take_Transfer(const std::shared_ptr<Armed>& a) { return std::move(a->transfer); }

void Replace_Transfer(const std::shared_ptr<Armed>& a, std::unique_ptr<Transfer> transfer) {
    if (a->fate.load() == kArmed && !a->mayLeave.load()) a->transfer = std::move(transfer);
}

void Stop() { sender().stop(); }

bool Wait_For_Turn_For_Tests(int maxMs) { return sender().waitForTurn(maxMs); }

}  // namespace modWinInet::sender
