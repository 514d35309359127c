/*
 * Runs file writes on one background thread in the order they were asked, and hands each write's
 * result back to the event loop's thread. Write_Behind either runs the write at once (inline mode)
 * or queues it as a Job on DiskThread. That thread runs jobs one at a time, then queues each job's
 * `done` and posts runEnded to the UI thread. The thread keeps a count of unfinished writes per
 * path, so Wait_For_Disk_Writes can block until one file's writes, or all writes, have ended.
 * Every member of DiskThread reads or changes its state only under m_mutex.
 */
#include "foundation/disk_writes.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/guarded_step.h"
#include "foundation/logs.h"
#include "platform/process.h"
#include "platform/ui_thread.h"

namespace modTLMain {
namespace {

// One queued write: `path` keys the per-path count that waiters check, `write` runs on the disk
// thread, `done` runs later on the event loop's thread.
struct Job {
    std::string path;
    std::function<bool()> write;
    std::function<void(bool)> done;
};

// One thread for the whole program, made at the first write and never ended (the process's end
// waits for its writes, then takes it).
class DiskThread {
public:
    // The thread and the process-exit wait are set up once, under the lock, so two first writes
    // cannot start two threads.
    void add(Job job) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_started) {
            m_started = true;
            std::thread([this] { run(); }).detach();
            platform::atProcessExit("disk writes", [] { Wait_For_Disk_Writes(); });
        }
        // The counts go up before the job is queued and under the same lock, so a wait that starts
        // after add returns always sees this write as still to end.
        ++m_waiting[job.path];
        ++m_count;
        m_queue.push_back(std::move(job));
        m_wake.notify_all();
    }

    void wait(const std::string& path) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // An empty path waits on the total count; any other path waits until its map entry is
        // gone, which happens only when its count reaches zero.
        m_ended.wait(lock, [&] { return path.empty() ? m_count == 0 : m_waiting.count(path) == 0; });
    }

    bool waiting(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return path.empty() ? m_count > 0 : m_waiting.count(path) > 0;
    }

    void hold(bool on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = on;
        m_wake.notify_all();
    }

    // The `done`s of the writes that ended, run on the event loop's thread.
    void runEnded() {
        // The queue is swapped out under the lock and run after it is released: a `done` that
        // calls Write_Behind locks m_mutex again, which would deadlock on a std::mutex still held
        // here.
        std::deque<std::pair<std::function<void(bool)>, bool>> ended;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ended.swap(m_done);
        }
        for (auto& [done, ok] : ended)
            if (done) Guarded_Step("Disk_Write_Done", [&, ok = ok] { done(ok); });
    }

    // Until run() records its id, m_id is a default std::thread::id, which matches no thread, so
    // On_Disk_Thread is false everywhere.
    std::thread::id id() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_id;
    }

private:
    void run() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_id = std::this_thread::get_id();
        }
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // A hold set while jobs are queued leaves them all in the queue until it is
                // released.
                m_wake.wait(lock, [&] { return !m_held && !m_queue.empty(); });
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            bool ok = false;
            std::string failure;
            try {
                // A write that throws counts as failed: `ok` stays false and the message is kept
                // for the log.
                ok = job.write();
            } catch (const std::exception& e) {
                failure = e.what();
            } catch (...) {
                failure = "Unknown error";
            }
            if (!failure.empty()) {
                // Written down by the event loop's thread, as every log line.
                auto done = std::move(job.done);
                // The failure is logged by the wrapped `done` on the event loop's thread, before
                // the caller's own `done` sees false.
                job.done = [failure, done = std::move(done)](bool ok) {
                    Log_Error(5, failure, "Disk_Write");
                    if (done) done(ok);
                };
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done.emplace_back(std::move(job.done), ok);
                // The counts drop only after the write has ended. Erasing the entry at zero keeps
                // `count(path)` a true test of whether writes are still waiting.
                if (--m_waiting[job.path] == 0) m_waiting.erase(job.path);
                --m_count;
                m_ended.notify_all();
            }
            // Each job posts one runEnded, but a runEnded takes every `done` queued so far, so a
            // later post may find nothing left to run.
            platform::postToUiThread([this] { runEnded(); });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_ended;
    std::deque<Job> m_queue;
    std::map<std::string, int> m_waiting;  // writes still to end, by path
    int m_count = 0;
    bool m_started = false;
    bool m_held = false;
    std::thread::id m_id;
    std::deque<std::pair<std::function<void(bool)>, bool>> m_done;
};

// Created on the heap and never deleted, so the detached thread, which uses `this`, never runs on
// a destroyed object while the program exits.
DiskThread& diskThread() {
    static auto* t = new DiskThread();
    return *t;
}

std::atomic<bool> g_inline{false};

}  // namespace

void Write_Behind(const std::string& path, std::function<bool()> write, std::function<void(bool)> done) {
    if (g_inline) {
        bool ok = false;
        // The inline path logs a throwing write through Guarded_Step and then reports it to `done`
        // as false, the same result the disk thread gives.
        Guarded_Step("Disk_Write", [&] { ok = write(); });
        if (done) Guarded_Step("Disk_Write_Done", [&] { done(ok); });
        return;
    }
    diskThread().add(Job{path, std::move(write), std::move(done)});
}

void Wait_For_Disk_Writes(const std::string& path) {
    // The disk thread waiting for its own queue would never wake.
    if (On_Disk_Thread()) return;
    diskThread().wait(path);
    QCoreApplication* app = QCoreApplication::instance();
    // The `done`s run here only on the application's thread, or when no application exists; on any
    // other thread they wait for the posted runEnded.
    if (!app || QThread::currentThread() == app->thread()) diskThread().runEnded();
}

bool Disk_Writes_Waiting(const std::string& path) { return !g_inline && diskThread().waiting(path); }

bool On_Disk_Thread() { return std::this_thread::get_id() == diskThread().id(); }

void Set_Disk_Writes_Inline(bool inlineWrites) {
    // Both sides are negated, so only a real change of mode goes on. Queued writes are drained
    // before inline mode begins, so none of them runs after an inline write.
    if (!inlineWrites == !g_inline) return;
    if (inlineWrites) Wait_For_Disk_Writes();
    g_inline = inlineWrites;
}

bool Disk_Writes_Inline() { return g_inline; }

void Hold_Disk_Writes_For_Tests(bool hold) { diskThread().hold(hold); }

}  // namespace modTLMain
