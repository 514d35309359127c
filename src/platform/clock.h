// clock.h — where the program gets the time of day, a monotonic tick, and sets the PC clock.
#pragma once

#include <QDateTime>
#include <functional>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;   // wall time, local (the PC clock)
    virtual qint64 tickMs() const = 0;   // monotonic milliseconds
    // Sets the PC clock to the given local time; false when the system refuses, and without
    // trying where the process lacks CAP_SYS_TIME or a time service (NTP) keeps the clock in step.
    virtual bool setSystemTime(const QDateTime& local) = 0;
};

Clock& clock();                    // the one the program uses (from any thread)
void setClockForTests(Clock* c);   // nullptr puts the real clock back

// Threads that sleep until a moment on the clock (the sender's, service/post_sender.h) learn when
// a clock that is moved by hand (tests) has moved, so that they look at it again; the real clock
// moves by itself and tells no one. A watcher is called on the thread that moved the clock and
// must do no more than wake its own thread.
int watchClockMoves(std::function<void()> watcher);
void unwatchClockMoves(int id);
// Called by a clock moved by hand after each move.
void clockMoved();

// Work of another thread on its way in real time that a clock moved by hand waits for before it
// moves on: the sender's request, from its moment until it is out whole. The event loop's own
// requests move only between the loop's turns, so a test's clock never runs ahead of them; this
// keeps it from running ahead of the sender's. `held` is asked from the thread that moves the
// clock.
int addClockHold(std::function<bool()> held);
void removeClockHold(int id);
bool clockHeld();

}  // namespace platform
