// ui_thread.h — how a thread of the program's own hands its answer back to the UI thread.
//
// The program's state lives on the UI thread. The threads of its own (the HTTP client's sender, the
// disk thread, the mail transport's SMTP talk, the connect macro's input journal) carry pure I/O and
// hand what they found back through here: `work` runs on the UI thread's event loop, once, in the
// order handed over, like any posted call (also inside a wait that nests an event loop).
//
// The work waits in one queue of our own, under its own lock, and each hand-off posts one call that
// runs the oldest. So whatever the handing thread wrote before the hand-off is seen by the UI thread
// in that order, and seen so by ThreadSanitizer, which cannot see the order that Qt's own posted
// events keep (Qt is not built with it).
#pragma once

#include <functional>

namespace platform {

// From any thread. False (and `work` dropped) when there is no application and so no event loop.
bool postToUiThread(std::function<void()> work);

}  // namespace platform
