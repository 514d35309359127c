// post_sender.h — the sender: a thread of the HTTP client's own, with an event loop of its own
// (a curl multi handle it polls), from which a request armed for a moment leaves at that moment,
// whatever the UI thread is doing then (loading a library, building a window, sorting the list).
//
// The UI thread prepares the request's first send whole (transport::prepareTransfer) and arms it
// with its moment, on platform::clock().tickMs(). It leaves once the moment has come and the UI
// thread has allowed it to leave (what must be on the disk before it, is). Until then the UI
// thread may move its moment or take it back. Whether it left or was taken back is decided once,
// by one atomic hand-off (Fate): a claim (the sender's at the moment, or the UI thread's when it
// begins the placing) and a take-back each try to move it from Armed, and only one of them can.
// A request that left is sent once, by the sender, and never again from here. Abandoned (a cancel,
// the program's end), it is still seen out whole first, within a grace: once it left, the service
// may as well have it. When it ends (answered, failed, past its deadline, stalled or abandoned) its
// transfer goes back to the UI thread through `ended`, which the sender calls on its own thread
// and which must only hand the work over (post it to the UI thread's event loop).
//
// The sender waits on the clock's tick: a clock that tests move by hand wakes it at each move
// (platform::clockMoved), so a test drives its moments from the fake clock.
//
// Internal to the HTTP client (modWinInet); http_request.h arms requests through it.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace modWinInet::transport {
struct Transfer;
}

namespace modWinInet::sender {

enum Fate : int { kArmed = 0, kLeft = 1, kTakenBack = 2 };
// Armed::leftAtTick until it has left.
inline constexpr qint64 kNotLeft = std::numeric_limits<qint64>::min();

// One armed request. The fields are the sender's and the UI thread's meeting place; use the
// routines below.
struct Armed {
    std::atomic<int> fate{kArmed};
    std::atomic<bool> mayLeave{false};
    std::atomic<qint64> momentTick{0};
    std::atomic<qint64> deadlineTick{0};   // 0: none
    std::atomic<bool> abandonAsked{false};
    // When the sender first saw the abandon asked (real time): its grace runs from there. The
    // sender's own; the UI thread only asks, as often as it likes.
    std::optional<std::chrono::steady_clock::time_point> abandonedAt;
    long stallMs = 0;                      // a send with no sign of life for this long fails
    // The UI thread's until the claim; the sender's from the claim until `ended`; then the UI
    // thread's again (taken with Take_Transfer).
    std::unique_ptr<transport::Transfer> transfer;
    std::function<void()> ended;
    std::atomic<qint64> leftAtTick{kNotLeft};  // when it left (the sender's clock tick)
    bool out = false;       // its request is out whole, or it has ended (the sender's)
    Armed();
    ~Armed();
};

// Arms a prepared transfer. `ended` runs on the sender's thread once the transfer, having left,
// has ended. Starts the sender when it does not run.
std::shared_ptr<Armed> Arm(std::unique_ptr<transport::Transfer> transfer, qint64 momentTick, qint64 deadlineTick,
                           long stallMs, std::function<void()> ended);
// It may leave once its moment has come.
void Allow(const std::shared_ptr<Armed>& a);
void Set_Moment(const std::shared_ptr<Armed>& a, qint64 momentTick);
void Set_Deadline(const std::shared_ptr<Armed>& a, qint64 deadlineTick);
// Takes it back: true when it will never leave (its transfer is the UI thread's again); false when
// it has left (its `ended` comes).
bool Take_Back(const std::shared_ptr<Armed>& a);
// Claims it for leaving now, whatever its moment (the UI thread begins its placing): true when it
// has left, by this claim or an earlier one; false when it was taken back.
bool Claim(const std::shared_ptr<Armed>& a);
// It left: end it, as abandoned, once its request is out whole (or at once when that does not come
// within kAbandonGraceMs); its `ended` still comes.
void Abandon(const std::shared_ptr<Armed>& a);
inline constexpr int kAbandonGraceMs = 2000;
// The transfer back from the sender (after `ended`, or after a take-back).
std::unique_ptr<transport::Transfer> Take_Transfer(const std::shared_ptr<Armed>& a);
// Puts another prepared transfer in place of an armed one that may not leave yet (the UI thread's
// own change; the sender never looks at a transfer it may not send).
void Replace_Transfer(const std::shared_ptr<Armed>& a, std::unique_ptr<transport::Transfer> transfer);

// Ends the sender: requests that left end as abandoned, as Abandon ends them (their `ended`
// comes), armed ones are dropped and never leave. The next Arm starts it again.
void Stop();

// Waits (real time, at most `maxMs`) until the sender has gone once round its loop from start to
// end after this call: what it was to do with the clock as it stands, it has done (tests).
bool Wait_For_Turn_For_Tests(int maxMs = 5000);

}  // namespace modWinInet::sender
