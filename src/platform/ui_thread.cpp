// ui_thread.cpp — the queue of work handed to the UI thread, and the posted call that runs it.
#include "platform/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct HandedOver {
    std::mutex lock;
    std::deque<std::function<void()>> work;
};

HandedOver& handedOver() {
    static auto* h = new HandedOver();  // outlives every thread that hands work over
    return *h;
}

// On the UI thread: the oldest work handed over, taken out under the lock, run outside it.
void runOldest() {
    std::function<void()> work;
    {
        HandedOver& h = handedOver();
        std::lock_guard<std::mutex> hold(h.lock);
        if (h.work.empty()) return;
        work = std::move(h.work.front());
        h.work.pop_front();
    }
    if (work) work();
}

}  // namespace

bool postToUiThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    HandedOver& h = handedOver();
    std::lock_guard<std::mutex> hold(h.lock);
    h.work.push_back(std::move(work));
    // Posted under the lock: the call that Qt makes here (and frees on either thread) is made before
    // the UI thread can take the work out.
    QMetaObject::invokeMethod(
        app, [] { runOldest(); }, Qt::QueuedConnection);
    return true;
}

}  // namespace platform
