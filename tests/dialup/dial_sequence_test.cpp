// The automatic dial before a bid: attempts, pauses, failures, Esc, the hang-up count-down, and
// the File menu's Connect and Hangup.
#include <algorithm>

#include "dialup_fixture.h"

namespace dialtest {
namespace {

using Dial = DialupFixture;

// The statuses from the first one equal to `from`, duplicates of the line before dropped.
std::vector<std::string> statusesFrom(const std::vector<std::string>& all, const std::string& from) {
    // Starts at the first exact match and returns an empty list if there is none. Only
    // neighbouring repeats are collapsed: {"a","b","b","a"} from "a" gives {"a","b","a"}.
    std::vector<std::string> out;
    auto it = std::find(all.begin(), all.end(), from);
    for (; it != all.end(); ++it)
        if (out.empty() || out.back() != *it) out.push_back(*it);
    return out;
}

TEST_F(Dial, BusyTwiceThenConnectedShowsEveryStepAndCountsDownToTheHangUp) {
    chooseOffice();
    modRAS::RetryDialSecs = 5;
    // Each dial takes the next code: two busy answers, then 0 connects on the third attempt.
    network.codes = {676, 676, 0};
    const int i = itemEndingIn(300);
    startPhoneBookDial(i);
    ASSERT_TRUE(runUntil([] { return modRAS::DialBusy == 0; }, 60000));

    // The expected run is the first attempt and its busy line, then count-down and dial for
    // attempts 2 and 3, with a busy line only after attempt 2: sixteen lines ending in the
    // connection.
    std::vector<std::string> expected{"Dialing Office - Attempt #1", "Disconnecting.... Line is Busy...."};
    for (int attempt = 2; attempt <= 3; ++attempt) {
        for (int n = 4; n >= 0; --n) expected.push_back("Redialing in " + std::to_string(n) + " seconds....");
        expected.push_back("Dialing Office - Attempt #" + std::to_string(attempt));
        if (attempt == 2) expected.push_back("Disconnecting.... Line is Busy....");
    }
    expected.push_back("Connection Established....");
    EXPECT_EQ(statusesFrom(status.statuses, "Dialing Office - Attempt #1"), expected);

    EXPECT_EQ(network.dials.size(), 3u);
    EXPECT_TRUE(modRAS::DialConnected);
    EXPECT_EQ(modRAS::OwnConnection, "Office");
    EXPECT_TRUE(window.hangup.enabled());
    EXPECT_FALSE(window.sync.enabled());
    // The seconds to the end when it came up (each failure waited for its hang-up, each pause
    // five ticks), plus the two minutes after it.
    const long elapsed = static_cast<long>(time.clock.tickMs() / 1000);
    EXPECT_GT(elapsed, 18);
    // The countdown is the item's remaining 300 seconds less the time spent dialling, plus 120.
    // With 20 seconds elapsed it is 400, give or take one.
    EXPECT_NEAR(modRAS::HangupCountdown, 300 - elapsed + 120, 1);
    const std::string log = opLog();
    EXPECT_NE(log.find("User buyer1"), std::string::npos);
    EXPECT_NE(log.find("Item #1001"), std::string::npos);
    // The log's wording has two spaces after the dots, unlike the single space in the status line.
    EXPECT_NE(log.find("Disconnecting....  Line is Busy...."), std::string::npos);
    EXPECT_EQ(window.pictures.back(), modRAS::kPhoneConnected);
}

// One scripted failure: the code the first dial returns, the attempt limit, and the status line it
// must show.
struct EndCase {
    const char* name;
    int code;
    int maxAttempts;
    const char* failure;
};

TEST_F(Dial, ConfigurationAndAccountFailuresEndTheSequenceAtOnce) {
    const EndCase cases[] = {
        {"refused account", 645, 3, "Disconnecting.... User Name/Password Failed Authentication...."},
        {"code outside the table", 691, 3, "Disconnecting.... Unknown Error.... - 691"},
        {"unknown entry", 623, 3, "Disconnecting.... Connection Setup Error...."},
        {"one attempt only", 676, 1, "Disconnecting.... Line is Busy...."},
    };
    // Each case resets the globals and clears the recorded dials and statuses, so one case's dial
    // cannot count toward the next.
    for (const EndCase& c : cases) {
        reset();
        chooseOffice();
        network.dials.clear();
        // A second dial would get 0 and connect, so exactly one recorded dial proves the sequence
        // stopped after the first failure.
        network.codes = {c.code, 0};
        modRAS::MaxDialAttempts = static_cast<int16_t>(c.maxAttempts);
        status.statuses.clear();
        startPhoneBookDial(itemEndingIn(300));
        ASSERT_TRUE(runUntil([] { return modRAS::DialBusy == 0; }, 30000)) << c.name;
        EXPECT_EQ(network.dials.size(), 1u) << c.name;
        EXPECT_NE(std::find(status.statuses.begin(), status.statuses.end(), c.failure), status.statuses.end()) << c.name;
        // Spelled and spaced exactly as the status line shows it.
        EXPECT_EQ(status.status, "Failed to Connect....  Quiting....") << c.name;
        EXPECT_FALSE(window.sync.enabled()) << c.name;
        EXPECT_FALSE(modRAS::DialConnected) << c.name;
    }
}

TEST_F(Dial, NoEntryChosenDialsNothing) {
    // chooseOffice is not called, so no phone-book entry is set and the sequence fails without
    // dialling.
    startPhoneBookDial(itemEndingIn(300));
    ASSERT_TRUE(runUntil([] { return modRAS::DialBusy == 0; }, 30000));
    EXPECT_TRUE(network.dials.empty());
    EXPECT_EQ(status.status, "Failed to Connect....  Quiting....");
}

TEST_F(Dial, DroppedLineIsDialledOnceMoreTwoSecondsLaterWithinTheSameAttempt) {
    chooseOffice();
    // 668 drops the line once; the second dial connects.
    network.codes = {668, 0};
    startPhoneBookDial(itemEndingIn(300));
    ASSERT_TRUE(runUntil([this] { return network.dials.size() == 2; }, 10000));
    const qint64 redialAt = time.clock.tickMs();
    ASSERT_TRUE(runUntil([] { return modRAS::DialBusy == 0; }, 10000));
    // The redial comes at least two seconds into the test, and no "Attempt #2" status appears, so
    // it is a retry within the first attempt.
    EXPECT_GE(redialAt, 2000);
    EXPECT_TRUE(modRAS::DialConnected);
    EXPECT_EQ(std::count(status.statuses.begin(), status.statuses.end(), "Dialing Office - Attempt #2"), 0);
}

TEST_F(Dial, EscCancelsTheDialInProgressAndItsLateAnswerIsDropped) {
    chooseOffice();
    // The dial takes 20 seconds to answer, so it is still pending when Esc is pressed.
    network.dialMs = 20000;
    startPhoneBookDial(itemEndingIn(300));
    time.advanceMs(1500);
    ASSERT_EQ(network.dials.size(), 1u);
    modRAS::DialCancel = -1;  // Esc in the main window
    time.advanceMs(1000);
    EXPECT_EQ(network.cancels, 1);
    EXPECT_EQ(status.status, "Auto Dial Cancelled !");
    EXPECT_NE(opLog().find("Auto Dial Cancelled By User !"), std::string::npos);
    EXPECT_FALSE(modRAS::DialBusy);
    EXPECT_FALSE(window.sync.enabled());
    // The 25 seconds carry the clock past the dial's 20-second answer; its success must not mark
    // the line connected or enable Hangup.
    time.advanceMs(25000);  // the dial answers after all
    EXPECT_FALSE(modRAS::DialConnected);
    EXPECT_FALSE(window.hangup.enabled());
}

TEST_F(Dial, DefaultAccountIsUsedOnlyWhenOnAndComplete) {
    struct Case {
        const char* status;
        const char* phone;
        platform::DialAccount expected;
    };
    // Both "1" and "True" count as on. An empty default phone makes the defaults incomplete, and
    // with "0" the defaults are ignored.
    const Case cases[] = {
        {"1", "5559999", {"dflt", "dpw", "5559999"}},
        {"True", "5559999", {"dflt", "dpw", "5559999"}},
        {"True", "", {}},                    // incomplete: the entry's own account as it is kept
        {"0", "5559999", {"", "s3cret", ""}},  // the entry's stored account, its own user and number
    };
    for (const Case& c : cases) {
        reset();
        chooseOffice();
        set("DUN", "DefaultUser", "dflt");
        set("DUN", "DefaultPassword", "dpw");
        set("DUN", "DefaultPhone", c.phone);
        set("DUN", "DefaultStatus", c.status);
        network.dials.clear();
        // The callback is a no-op; the dial is recorded in network.dials as soon as RAS_Dial is
        // called, before any answer.
        modRAS::RAS_Dial([](int) {});
        ASSERT_EQ(network.dials.size(), 1u);
        const auto& a = network.dials[0].account;
        EXPECT_EQ(a.user, c.expected.user) << c.status << "/" << c.phone;
        EXPECT_EQ(a.password, c.expected.password) << c.status << "/" << c.phone;
        EXPECT_EQ(a.number, c.expected.number) << c.status << "/" << c.phone;
    }
}

TEST_F(Dial, AutomaticHangUpWarnsTakesDownOnlyTheProgramsOwnLineAndWaitsForANearBid) {
    // The program owns only "Office"; "Home Modem" is up too and must survive the automatic
    // hang-up.
    modRAS::OwnConnection = "Office";
    modRAS::DialConnected = -1;
    network.up = {"Office", "Home Modem"};
    // Starting at 33, three seconds on the clock brings it to the 30-second warning, which must
    // appear exactly once.
    modRAS::HangupCountdown = 33;
    window.hangup.setEnabled(true);
    time.advanceMs(3000);
    EXPECT_EQ(status.status, "Warning! Auto Disconnect in 30 Seconds!");
    EXPECT_EQ(std::count_if(status.statuses.begin(), status.statuses.end(),
                            [](const std::string& s) { return s.rfind("Warning!", 0) == 0; }),
              1);
    // While MinuteWarningGiven is set, the hang-up is announced and HangingUp is set, but nothing
    // is taken down until it clears.
    TLMainState::MinuteWarningGiven = -1;  // a bid less than a minute away
    time.advanceMs(30000);
    EXPECT_EQ(status.status, "Disconnecting!");
    EXPECT_TRUE(modRAS::HangingUp);
    time.advanceMs(10000);
    EXPECT_TRUE(network.hungUp.empty()) << "nothing is taken down while a bid is near";
    TLMainState::MinuteWarningGiven = 0;
    time.advanceMs(6000);
    EXPECT_EQ(network.hungUp, std::vector<std::string>{"Office"});
    EXPECT_FALSE(modRAS::HangingUp);
    EXPECT_FALSE(modRAS::DialConnected);
    EXPECT_NE(opLog().find("Auto Disconnected"), std::string::npos);
    EXPECT_EQ(window.pictures.back(), modRAS::kPhoneNotConnected);
}

TEST_F(Dial, ManualConnectAndHangUpReportAndTouchOnlyDiallingConnections) {
    chooseOffice();
    // DialType is set to 1 before the File menu's Connect is used.
    modRAS::DialType = 1;
    bool ended = false;
    modRAS::MnuSubConnect_Click([&] { ended = true; });
    EXPECT_EQ(status.status, "Attempting to Connect....");
    ASSERT_TRUE(runUntil([&] { return ended; }, 5000));
    EXPECT_EQ(status.status, "Connection Established....");

    // 680 makes the second manual dial fail, which is reported both on the status line and in the
    // log.
    network.codes = {680};
    ended = false;
    modRAS::MnuSubConnect_Click([&] { ended = true; });
    ASSERT_TRUE(runUntil([&] { return ended; }, 5000));
    EXPECT_EQ(status.status, "Manual Dial Failed to Connect....");
    EXPECT_NE(opLog().find("Manual Dial Failed to Connect"), std::string::npos);

    // Unlike the automatic hang-up, the menu's Hangup takes down every connection that is up, not
    // only the program's own.
    network.up = {"Office", "Tethered Phone"};
    ended = false;
    modRAS::MnuSubHangup_Click([&] { ended = true; });
    EXPECT_EQ(status.status, "Hanging up....");
    ASSERT_TRUE(runUntil([&] { return ended; }, 10000));
    EXPECT_EQ(network.hungUp, (std::vector<std::string>{"Office", "Tethered Phone"}));
}

TEST_F(Dial, DefaultConnectionDialAnswersLaterAndEscDropsIt) {
    bool answered = false, connected = false;
    // The answer never comes inside the call; it arrives only once the fake clock runs.
    dialer.InternetAutodial([&](bool c) { answered = true, connected = c; });
    EXPECT_FALSE(answered);
    ASSERT_TRUE(runUntil([&] { return answered; }, 5000));
    EXPECT_TRUE(connected);

    network.defaultMs = 30000;
    answered = false;
    // DialBusy is set, so Esc two seconds into the 30-second default dial ends the wait with a
    // false answer.
    modRAS::DialBusy = -1;
    dialer.InternetAutodial([&](bool c) { answered = true, connected = c; });
    time.advanceMs(2000);
    modRAS::DialCancel = -1;
    ASSERT_TRUE(runUntil([&] { return answered; }, 3000));
    EXPECT_FALSE(connected);
    EXPECT_EQ(status.status, "Auto Dial Cancelled !");
}

// Once the default connection's dial is answered or cancelled, nothing is left holding its answer:
// the waits for Esc end with it.
TEST_F(Dial, DefaultConnectionDialLetsGoOfItsAnswerOnEitherRoad) {
    struct Road {
        const char* name;
        bool cancel;
    };
    // The answered road finishes after 2.5 seconds; the cancelled road would take 30, so only Esc
    // can end it within the three-second wait.
    for (const Road road : {Road{"answered", false}, Road{"cancelled", true}}) {
        SCOPED_TRACE(road.name);
        network.defaultMs = road.cancel ? 30000 : 2500;
        bool answered = false;
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> held = token;
        // The token is moved into the callback, so the callback holds its only strong reference;
        // held expires only once whatever keeps the callback has let it go.
        dialer.InternetAutodial([&answered, token = std::move(token)](bool) { answered = true; });
        time.advanceMs(1500);  // the watch for Esc has waited once
        if (road.cancel) modRAS::DialCancel = -1;
        ASSERT_TRUE(runUntil([&] { return answered; }, 3000));
        time.advanceMs(2000);  // any wait still running ends
        // Queued timers are discarded after the clock has passed any remaining wait, so a callback
        // that still holds the token would keep held alive.
        modRAS::Drop_Pending_Timers();
        EXPECT_TRUE(held.expired());
    }
}

}  // namespace
}  // namespace dialtest
