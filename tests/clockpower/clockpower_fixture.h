// clockpower_fixture.h — the ground of the clock and power tests: a throw-away data folder, the
// fake clock (1 June 2026 12:00, UTC), the status line, the main window's parts, the wake-up
// alarm, the login manager and the screen's activity poke as recording stand-ins; the clock keeper
// and the power control take on their duties.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bidding/bid_email.h"
#include "bidding/bid_scheduler.h"
#include "clockpower/clock_power_duties.h"
#include "clockpower/power_control.h"
#include "clockpower/window_parts.h"
#include "fake_clock.h"
#include "foundation/bid_engine_state.h"
#include "foundation/clock_state.h"
#include "foundation/config_store.h"
#include "foundation/debug_tools.h"
#include "foundation/main_window_link.h"
#include "foundation/message_dialog.h"
#include "foundation/options_state.h"
#include "foundation/startup.h"
#include "foundation/system_info.h"
#include "foundation/window_subclass.h"
#include "global_state_guard.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/test_items.h"
#include "mainwindow/tl_main_services.h"
#include "mainwindow/tl_main_state.h"
#include "platform/login_manager.h"
#include "platform/wake_alarm.h"
#include "recording_main_window.h"
#include "service/wininet.h"
#include "temp_data_folder.h"

namespace testsupport {

// Installs itself as the window parts the moment the fixture member is built, so the clock and
// power code drives it with no further wiring. Every call that changes input or heartbeat is
// appended in call order, so a test can check both the final state and the sequence of toggles.
class RecordingWindowParts final : public ClockPower::WindowParts {
public:
    RecordingWindowParts() { ClockPower::setWindowPartsForTests(this); }
    ~RecordingWindowParts() override {}
    bool inputEnabled() const override { return input; }
    // Records every call, even one that repeats the current value, so a redundant toggle shows up
    // as an extra entry.
    void setInputEnabled(bool on) override {
        input = on;
        inputChanges.push_back(on);
    }
    bool heartbeatRunning() const override { return heartbeat; }
    void setHeartbeat(bool on) override {
        heartbeat = on;
        heartbeatChanges.push_back(on);
    }
    // Each call counts as one layout whether or not anything changed, and the tip is kept even
    // when the icon is being hidden.
    void showWakeupIcon(bool shown, const std::string& tip) override {
        iconShown = shown;
        iconTip = tip;
        ++layouts;
    }
    // Only counts requests; no timer actually runs, so the test decides what happens when it would
    // fire.
    void startSleepTimer() override { ++sleepTimers; }
    // Returns whatever the test last stored in cursor, a null point until then.
    QPoint cursorPos() const override { return cursor; }

    // Both start on, so a first call that turns either off appears as a false entry in its change
    // list.
    bool input = true;
    bool heartbeat = true;
    std::vector<bool> inputChanges, heartbeatChanges;
    bool iconShown = false;
    std::string iconTip;
    int layouts = 0;
    int sleepTimers = 0;
    QPoint cursor;
};

// The wake-up alarm as a test sets it: it records each arming and can refuse.
class FakeWakeAlarm final : public platform::WakeAlarm {
public:
    FakeWakeAlarm() { platform::setWakeAlarmForTests(this); }
    ~FakeWakeAlarm() override {}
    // Every requested time is kept in armedAt, refused ones included. When works is false it
    // returns false and leaves armed as it was.
    bool arm(qint64 utcMs) override {
        armedAt.push_back(utcMs);
        if (!works) return false;
        armed = true;
        return true;
    }
    // Clears armed and counts the call even when nothing was armed.
    void cancel() override {
        armed = false;
        ++cancels;
    }
    // Reports expiry only while armed, and only after the test sets gone to stand for the alarm
    // having fired.
    bool expired() override { return armed && gone; }
    // Empty while arming works; otherwise the text in why, which a test may replace.
    std::string whyNotArmed() const override { return works ? std::string() : why; }
    bool works = true;
    std::string why = "this computer has no real-time clock alarm";
    bool armed = false;
    bool gone = false;
    int cancels = 0;
    std::vector<qint64> armedAt;
};

// The login manager: records each request, answers as the test set it.
class ScriptedLoginManager final : public platform::LoginManager {
public:
    ScriptedLoginManager() { platform::setLoginManagerForTests(this); }
    ~ScriptedLoginManager() override {}
    // Calls done before returning, so the caller's continuation runs inside this call with the
    // scripted code and description.
    void sleep(bool standby, Done done) override {
        requests.push_back(standby);
        done(code, description);
    }
    std::vector<bool> requests;  // true standby, false hibernation
    long code = 0;
    std::string description;
};

class RecordingActivity final : public TLMainServices::ScreenActivity {
public:
    // Registers as the screen-activity service on construction and unregisters on destruction, so
    // every poke during one test lands in this object's count.
    RecordingActivity() { TLMainServices::setService<TLMainServices::ScreenActivity>(this); }
    ~RecordingActivity() override { TLMainServices::setService<TLMainServices::ScreenActivity>(nullptr); }
    void Simulate_User_Activity() override { ++pokes; }
    int pokes = 0;
};

class ClockPowerTest : public testsupport::Guarded_Test {
protected:
    // reset runs first so no global carries over from an earlier test. The data folder is set
    // before Register_Clock_And_Power, so registration sees the throw-away folder.
    void SetUp() override {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        ClockPower::Register_Clock_And_Power();
    }
    // Duties are released before the globals are reset, and the message answer hook is cleared so
    // a scripted answer cannot reach the next test.
    void TearDown() override {
        ClockPower::Release_Clock_And_Power();
        Messages::SetAnswerHookForTests(nullptr);
        reset();
    }
    // Static so a test can also call it mid-run; besides the module resets, it zeroes the clock
    // offset, difference and failure count, clears the refusal flag, nulls both cursor positions
    // and turns debug output off.
    static void reset() {
        modTLMain::ResetStartupForTests();
        modWinInfo::ResetForTests();
        modTLC::ResetForTests();
        modWinInet::ResetForTests();
        TLMainState::ResetForTests();
        TLMainState::ResetMainWindowStateForTests();
        TLMainItems::ResetItemStoreForTests();
        TLMainBids::ResetBidEngineForTests();
        TLMainBids::BidResultsMailQueue.clear();
        modPwrCtrl::ResetPowerForTests();
        modClock::ClockOffsetMs = 0;
        modClock::ClockDifference = 0;
        modClock::ClockSetFailed = 0;
        modClock::ClockSetRefused = false;
        modPwrCtrl::CursorPos = modPwrCtrl::ResumeCursorPos = QPoint();
        modDebug::DebugOutput = false;
    }

    // The operation log's lines without their time stamps.
    std::vector<std::string> logLines(const char* file = "OperationLog.txt") const {
        // A missing log yields an empty list rather than a failure.
        std::vector<std::string> lines;
        if (!data.exists(file)) return lines;
        const std::string text = data.read(file);
        size_t from = 0;
        // Splits on CRLF. A final CRLF moves from to the text's end, so no empty last line is
        // added; a last line without one is still taken whole.
        while (from < text.size()) {
            size_t end = text.find("\r\n", from);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(from, end - from);
            // Cuts at the first " - " only: "12:00:00 - Checking - No Connection" becomes
            // "Checking - No Connection". A line with no " - " is kept whole.
            const size_t dash = line.find(" - ");
            lines.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
            from = end + 2;
        }
        return lines;
    }
    // Matches a whole stripped line exactly, not a substring of one.
    bool logged(const std::string& text, const char* file = "OperationLog.txt") const {
        for (const auto& l : logLines(file))
            if (l == text) return true;
        return false;
    }

    // Puts the program in the mode where it may not set the PC clock.
    static void userMode() {
        // Both values stay set until reset runs again in TearDown.
        modWinInfo::OSMajorVersion = 6;
        modTLMain::TokenElevationType = 3;
    }

    TempDataFolder data;
    FakeTime time;
    RecordingStatusLine status;
    RecordingWindowParts parts;
    FakeWakeAlarm alarm;
    ScriptedLoginManager logind;
    RecordingActivity activity;
};

}  // namespace testsupport
