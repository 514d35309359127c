// The heartbeat: its counts (the configuration saved five ticks after a change, the checks of the
// 120th tick), the time-zone check, the sleep request, the item alarm, the timed refresh's
// count-down, the time-left column, the clipboard watch, and a tick that never runs inside another.
#include <QFile>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>

#include "bidding/deferred_requests.h"
#include "platform/locale_info.h"
#include "items/item_grid.h"
#include "items/item_grid_link.h"
#include "items/item_store.h"
#include "items/sort_commands.h"
#include "items/remaining_time.h"
#include "bidding/bid_scheduler.h"
#include "fake_item_pages.h"
#include "fake_proxy.h"
#include "fake_service.h"
#include "fake_signin.h"
#include "foundation/bid_engine_state.h"
#include "mainwindow/splash.h"
#include "mainwindow/tl_main_state.h"
#include "platform/file_version.h"
#include "service/sign_in.h"
#include "mainwindow/update_server.h"
#include "tl_main_fixture.h"

using namespace testsupport;

namespace {

class Heartbeat : public TLMainTest {
protected:
    // Ticks up to, not including, the 120th.
    void toTick119() { tick(119); }
    // A new start of the program whose update server answers the reply.
    void startAgainWithUpdateServer(FakeService& service, const char* reply) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        service.useForClient();
        service.clearRoutes();
        service.clearRequests();
        service.routePrefix("", "GET", "/tl2update.php", ScriptedResponse::ok(reply));
    }
    std::string cell(int row, int col) { return TLMainItems::ItemGrid().TextMatrix(row, col); }
};

TEST_F(Heartbeat, TheConfigurationIsSavedFiveTicksAfterTheLastChange) {
    load();
    tick(10);
    ASSERT_EQ(modTLC::ConfigDirty, 0);
    const std::string before = data.read("tl2cf.dat");
    modTLC::Set_Config_Value("Options", "Sound", "1");
    tick(2);
    modTLC::Set_Config_Value("Options", "Sound", "0");  // a later change starts the five again
    tick(4);
    EXPECT_EQ(modTLC::ConfigDirty, 1);
    EXPECT_EQ(data.read("tl2cf.dat"), before);
    tick();
    EXPECT_EQ(modTLC::ConfigDirty, 0);
    EXPECT_NE(data.read("tl2cf.dat"), before);
}

// Tick 120: the daily sign-in of the current user; a refused one is told, after the tick: while
// the box waits for the user, the heartbeat goes on.
TEST_F(Heartbeat, TheSignInCheckOfThe120thTickTellsOfARefusalWithoutHoldingTheHeartbeat) {
    FakeService service;
    service.useForClient();
    FakeSignIn::install(service, SignInAnswer::Refused);
    UserState::CurrentUserID = "buyer1";
    load({{"Users", "buyer1", "secret"}, {"Options", "LastUser", "buyer1"}, {"Options", "ChkUpdates", "0"}});
    toTick119();
    EXPECT_TRUE(messages.empty());
    int ticksWhileShown = -1;
    std::string clockWhileShown;
    answers.push_back([&](Messages& m) {
        const int before = TLMainState::HourTickCount;
        const QString clock = TLMain::instance().TimeIs->text();
        tick(3);
        ticksWhileShown = TLMainState::HourTickCount - before;
        clockWhileShown = TLMain::instance().TimeIs->text() == clock ? "stopped" : "going";
        m.clickButton(1);
    });
    tick();
    settleRequests();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(ticksWhileShown, 3);
    EXPECT_EQ(clockWhileShown, "going");
    EXPECT_EQ(messages[0],
              "Warning: Your eBay signin for \"buyer1\" has failed.\r\n"
              "Please verify your user ID and password settings in setup.");
    EXPECT_EQ(titles[0], "Signin Failure");
    EXPECT_FALSE(modTLC::Get_Config_Value("Options", "SigninChkTime").empty());
    tick(200);
    EXPECT_EQ(messages.size(), 1u) << "once a day";
}

// With the proxy down, the daily sign-in's box says the proxy failed and names it: the user ID and
// password were never checked, and the box does not ask to verify them.
TEST_F(Heartbeat, TheSignInCheckThatTheProxyFailedNamesTheProxyNotThePassword) {
    FakeService service;
    service.useForClient();
    FakeSignIn::install(service, SignInAnswer::MemberPages);
    const std::string port = std::to_string(FakeProxy::closedPort());
    ProxyEnvironment proxy("http://me:pw@127.0.0.1:" + port);
    UserState::CurrentUserID = "buyer1";
    load({{"Users", "buyer1", "secret"}, {"Options", "LastUser", "buyer1"}, {"Options", "ChkUpdates", "0"}});
    toTick119();
    tick();
    platform::timers().waitUntil([&] { return !messages.empty(); }, 60000);
    settleRequests();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(titles[0], "Signin Failure");
    const std::string proxyLine = "Proxy Connection Failed - Proxy http://127.0.0.1:" + port + " - ";
    EXPECT_EQ(messages[0].rfind("Warning: Your eBay signin for \"buyer1\" has failed.\r\n" + proxyLine, 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find("\r\nYour user ID and password were not checked."), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("verify your user ID and password"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("pw"), std::string::npos) << messages[0];
    EXPECT_EQ(service.requestCount(), 0u);  // nothing reached the service
}

TEST_F(Heartbeat, NoSignInCheckWithoutAPasswordOrWithinADay) {
    FakeService service;
    service.useForClient();
    UserState::CurrentUserID = "buyer1";
    load({{"Options", "LastUser", "buyer1"}, {"Options", "ChkUpdates", "0"}});
    tick(120);
    EXPECT_EQ(service.requestCount(), 0u);
}

// Tick 120: the version check, started and answered later; a newer version (a plain number above
// this one's, at most 4 characters) is offered through the update command. The query is the user
// agent of its own request; the program's next request has its usual one.
TEST_F(Heartbeat, TheVersionCheckOffersOnlyANewerVersion) {
    FakeService service;
    struct C { const char* reply; bool offered; bool stamped; };
    const C cases[] = {
        {"3.44", true, true},
        {"3.5", true, true},
        {"3.43", false, true},
        {"3.4", false, true},
        {"9xyz", false, true},   // no number
        {"12345", false, true},  // longer than a version
        {"3.431", false, true},
        {"", false, false},      // asked again at the next start
    };
    for (const C& c : cases) {
        startAgainWithUpdateServer(service, c.reply);
        later.calls.clear();
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        modTLMain::DefaultUserAgent = modTLMain::kDefaultUserAgent;
        load({{"Options", UpdateServer::kServerKey, kUpdateServer}});
        tick(120);
        settleRequests();
        ASSERT_EQ(service.requestCount(), 1u) << c.reply;
        EXPECT_EQ(service.lastRequest().target.rfind("/tl2update.php?q=A-3.43-", 0), 0u);
        EXPECT_EQ(service.lastRequest().header("User-Agent").rfind("A-3.43-", 0), 0u);
        EXPECT_EQ(later.count("MnuTitleUpdateFile_Click"), c.offered ? 1 : 0) << c.reply;
        EXPECT_EQ(TLMainState::VersionOverride, c.offered ? 1 : 0) << c.reply;
        EXPECT_EQ(TLMainState::UpdateVersionReply, c.reply);
        EXPECT_EQ(!modTLC::Get_Config_Value("Options", "VerChkTime").empty(), c.stamped) << c.reply;
        EXPECT_EQ(logged("Version Check"), c.stamped) << c.reply;
        modWinInet::Http_Request("http://update.tolvanererode.net/tl2update.php?q=next", "GET", "",
                                 modWinInet::kFlagReadBody);
        EXPECT_EQ(service.lastRequest().header("User-Agent"), modTLMain::kDefaultUserAgent) << c.reply;
    }
}

// A newer version found while a download holds the program is offered once the program is idle;
// the day's check counts as made (VerChkTime) only then, so a busy start never loses the offer.
TEST_F(Heartbeat, ANewerVersionFoundWhileBusyIsOfferedOnceIdle) {
    FakeService service;
    startAgainWithUpdateServer(service, "9.99");
    load({{"Options", UpdateServer::kServerKey, kUpdateServer}});
    tick(119);
    TLMainState::DownloadBusy = 1;  // the sign-in check of the same tick, say
    tick();
    settleRequests();
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_TRUE(logged("Version Check"));
    tick(5);
    EXPECT_EQ(later.count("MnuTitleUpdateFile_Click"), 0) << "not offered into a busy program";
    EXPECT_TRUE(modTLC::Get_Config_Value("Options", "VerChkTime").empty()) << "the check has not ended";

    TLMainState::DownloadBusy = 0;
    tick();
    EXPECT_EQ(later.count("MnuTitleUpdateFile_Click"), 1);
    EXPECT_EQ(TLMainState::VersionOverride, 1);
    EXPECT_FALSE(modTLC::Get_Config_Value("Options", "VerChkTime").empty());
    tick(5);
    EXPECT_EQ(later.count("MnuTitleUpdateFile_Click"), 1) << "offered once";
    EXPECT_EQ(service.requestCount(), 1u);
}

// The program's version is the one value the build sets: the start's log line, the load's status
// line, the daily query, its comparison, the update's outcome, the new install's preset and the
// splash all give it, and an answer equal to it is no newer version.
TEST_F(Heartbeat, EveryReaderOfTheVersionGivesTheBuildsValue) {
    EXPECT_EQ(platform::programVersion(), TOLVANE_PROGRAM_VERSION);
    struct Back {
        ~Back() { platform::setProgramVersionForTests(""); }
    } back;
    FakeService service;
    for (const std::string version : {std::string(TOLVANE_PROGRAM_VERSION), std::string("7.77")}) {
        SCOPED_TRACE(version);
        platform::setProgramVersionForTests(version);
        startAgainWithUpdateServer(service, version.c_str());
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        modWinInfo::WindowsVersionText = "Linux";
        modTLMain::TimeZoneName = "UTC";
        modTLMain::Set_Default_Config();
        EXPECT_EQ(modTLC::Get_Config_Value("Options", "InstallVersion"), version);
        TLMain& w = load({{"Options", UpdateServer::kServerKey, kUpdateServer},
                          {"Options", "UpdateStatus", "1"},
                          {"Options", "UpdateVersion", version.c_str()}});
        EXPECT_EQ(w.statusText(), "Tolvane Rerode II Version " + version);
        tick();
        settleRequests();
        EXPECT_TRUE(logged("Program Started - " + version + " - Linux - UTC")) << opLog();
        EXPECT_TRUE(logged("Update Completed! Current version is " + version + "\r\n")) << opLog();
        tick(119);
        settleRequests();
        std::vector<std::string> asked;
        for (const auto& r : service.requests()) asked.push_back(r.header("User-Agent"));
        ASSERT_EQ(asked.size(), 2u);
        // After the version, the one the install began with: this program's, from the preset.
        EXPECT_EQ(asked[0], "UO-NE-" + version + "-" + modTLMain::URL_Encode(version));
        EXPECT_EQ(asked[1], "A-" + version + "-" + modTLMain::URL_Encode(version));
        EXPECT_EQ(UpdateServer::Judge_Version(version), UpdateServer::Version::NotNewer);
        EXPECT_EQ(UpdateServer::Judge_Version("9.99"), UpdateServer::Version::Newer);
        EXPECT_EQ(later.count("MnuTitleUpdateFile_Click"), 0) << "its own version is not offered";
        Splash splash(Splash::Next{[] {}, [] {}, [] {}});
        splash.Form_Load();
        EXPECT_EQ(splash.labVer->text().toStdString(), "Version " + version);
    }
}

// Without an update server nothing is sent and the check is made again at the next start.
TEST_F(Heartbeat, NoUpdateServerNoVersionCheck) {
    FakeService service;
    service.useForClient();
    service.routePrefix("", "GET", "/tl2update.php", ScriptedResponse::ok("3.44"));
    load();
    tick(120);
    settleRequests();
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_EQ(later.count("MnuTitleUpdateFile_Click"), 0);
    EXPECT_TRUE(modTLC::Get_Config_Value("Options", "VerChkTime").empty());
}

// An https server is asked over TLS, and only a certificate for its name counts; a plain http
// server is never asked.
TEST_F(Heartbeat, AnHttpsUpdateServerIsAskedOverCheckedTls) {
    FakeService service;
    struct C { const char* address; bool answered; };
    const C cases[] = {
        {"https://update.example.com/tl2update.php", true},
        {"https://update.tolvanererode.net/tl2update.php", false},  // not a name of the certificate
        {"http://update.example.com/tl2update.php", false},
    };
    for (const C& c : cases) {
        startAgainWithUpdateServer(service, "3.43");
        load({{"Options", UpdateServer::kServerKey, c.address}});
        tick(120);
        settleRequests();
        EXPECT_EQ(service.requestCount(), c.answered ? 1u : 0u) << c.address;
        if (c.answered) EXPECT_TRUE(service.lastRequest().https);
        EXPECT_EQ(!modTLC::Get_Config_Value("Options", "VerChkTime").empty(), c.answered) << c.address;
    }
}

// The sign-in and the version check are not made while a bid is near; they run at the first tick
// after.
TEST_F(Heartbeat, TheChecksWaitWhileABidIsNear) {
    FakeService service;
    service.useForClient();
    FakeSignIn::install(service, SignInAnswer::Refused);
    service.routePrefix("", "GET", "/tl2update.php", ScriptedResponse::ok("3.43"));
    UserState::CurrentUserID = "buyer1";
    struct C { const char* what; std::function<void()> near; std::function<void()> over; };
    const C cases[] = {
        {"one-minute warning", [] { TLMainState::MinuteWarningGiven = -1; }, [] { TLMainState::MinuteWarningGiven = 0; }},
        {"validating", [this] { item(1).BidStatus = "Validating Bid"; }, [this] { item(1).BidStatus = ""; }},
        {"armed, 3 minutes to its bid", [this] { item(1).BidTimeSecs = 10; }, [this] { item(1).BidTimeSecs = 0; }},
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        service.useForClient();
        service.clearRequests();
        messages.clear();
        UserState::CurrentUserID = "buyer1";
        TLMain& w = load({{"Users", "buyer1", "secret"}, {"Options", "LastUser", "buyer1"},
                          {"Options", UpdateServer::kServerKey, kUpdateServer}});
        tick();
        w.ScanItems.setEnabled(false);  // the scheduler stays out of it
        addArmedItem("100", 10 + 170 + 200, 0, "");
        c.near();
        item(1).EndTime = TLMainItems::End_Time_Text(now().addSecs(10 + 170 + 119), false);
        tick(119);
        EXPECT_EQ(service.requestCount(), 0u) << c.what;
        tick(3);
        EXPECT_EQ(service.requestCount(), 0u) << c.what;
        c.over();
        tick();
        settleRequests();
        EXPECT_GE(service.requestCount(), 2u) << c.what;
        EXPECT_EQ(messages.size(), 1u) << c.what;
    }
}

TEST_F(Heartbeat, TheClockIsSetAtTheTwoMinuteTickAndTheUserModeOffsetIsTold) {
    struct C { const char* clockSet; long major; long elevation; long offset; int syncs; bool warned; };
    const C cases[] = {
        {"1", 0, 0, 0, 1, false},
        {"0", 0, 0, 0, 0, false},
        {"0", 6, 3, 61, 1, true},
        {"0", 6, 3, 60, 1, false},
        {"0", 6, 3, -300, 1, false},  // a PC clock ahead is not told
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        messages.clear();
        later.calls.clear();
        later.offsetAfterSync = c.offset;
        load({{"Options", "ClockSet", c.clockSet}, {"Options", "ChkUpdates", "0"}});
        modWinInfo::OSMajorVersion = c.major;
        modTLMain::TokenElevationType = c.elevation;
        tick(119);
        const int before = later.count("SetSysClock");
        tick();
        time.advanceMs(1);  // the warning comes after the tick
        EXPECT_EQ(later.count("SetSysClock") - before, c.syncs) << c.clockSet << " " << c.offset;
        EXPECT_EQ(messages.size(), c.warned ? 1u : 0u) << c.offset;
        if (c.warned) EXPECT_EQ(titles[0], "Vista/Windows 7 System Clock Setting");
    }
}

TEST_F(Heartbeat, TheTimeZoneCheck) {
    struct C { const char* last; long code; const char* stored; bool told; const char* firstLine; };
    const C cases[] = {
        {"", 1, "1", false, ""},  // the first look only stores the code
        {"1", 1, "1", false, ""},
        {"1", 2, "2", true, "Warning! A time zone change from Standard to \r\nDaylight Saving time has occurred."},
        {"2", 1, "1", true, "Warning! A time zone change from Daylight Saving to \r\nStandard time has occurred."},
        {"0", -1, "-1", true, "Warning! A time zone change from Standard to \r\nDaylight Saving time has occurred."},
        // A zone without daylight saving has no change of its own: to or from it is a move of zone.
        {"0", 1, "1", false, ""},
        {"2", 0, "0", false, ""},
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        TLMain& w = load({{"Locale", "LastTZI", c.last}});
        w.DisplayTime.setEnabled(false);
        zoneCode = c.code;
        zoneQueries = 0;
        const qint64 start = time.clock.tickMs();
        w.Check_TZI();
        EXPECT_EQ(modTLC::Get_Config_Value("Locale", "LastTZI"), c.stored) << c.last << "->" << c.code;
        EXPECT_EQ(logged("Time Zone Change Detected - Updating All Items."), c.told) << c.last << "->" << c.code;
        EXPECT_EQ(logged("Time Zone Change Item Update Completed"), c.told) << "every item is read again";
        if (c.told) {
            EXPECT_EQ(zoneQueries, 2) << "the zone is read again before it is stored";
            EXPECT_GE(time.clock.tickMs() - start, 5000) << "the warning stays five seconds";
            EXPECT_EQ(Messages::Shared(), nullptr) << "and goes";
            EXPECT_EQ(TLMainState::TimeZoneShiftActive, 0);
        } else {
            EXPECT_EQ(time.clock.tickMs(), start);
        }
    }
}

TEST_F(Heartbeat, TheFirstTickAndEveryHourLookAtTheTimeZone) {
    load({{"Locale", "LastTZI", "1"}});
    zoneCode = 1;
    tick();
    EXPECT_EQ(zoneQueries, 1);
    tick(3598);
    EXPECT_EQ(zoneQueries, 1);
    tick();
    EXPECT_EQ(zoneQueries, 2);
}

// The system's zone, set inside the running program as a desktop sets it (TZ and tzset); the
// tests' own zone comes back at the end.
struct SystemZone {
    explicit SystemZone(const char* tz) { set(tz); }
    ~SystemZone() { set("UTC"); }
    static void set(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
};

// A move to another zone while the program runs (whatever the daylight-saving state does) is
// taken up at the next tick: the end times are shown in the new zone, and the countdown, a sort
// and the scheduler keep the same end moment, so an armed bid keeps its second.
TEST_F(Heartbeat, AMoveToAnotherZoneIsTakenUpAtTheNextTickAndNoEndMoves) {
    struct C { const char* from; const char* to; const char* shownAfter; };
    const C cases[] = {
        {"Europe/London", "America/New_York", "08:59:00"},  // both on summer time, five hours apart
        {"UTC", "Asia/Kolkata", "18:29:00"},                // neither has daylight saving
        {"Europe/Berlin", "Europe/Paris", "14:59:00"},      // only the name changes
    };
    const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    const QDateTime end = noon.addSecs(59 * 60);
    for (const C& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        reset();
        modTLMain::DataFolder = data.dataFolder();
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        SystemZone zone(c.from);
        time.clock.setNow(noon);  // a moment, whatever the zone
        TLMain& w = loadQuiet({{"Locale", "LastTZI", "1"}, {"Categories", "Default", "1"}});
        tick();
        w.DisplayTime_Timer();
        ASSERT_EQ(platform::userTimeZone().id().toStdString(), c.from);
        const int i = addArmedItem("100", 0, 15, "");
        item(i).EndTime = TLMainItems::End_Time_Text(end.toTimeZone(platform::userTimeZone()), false);
        TLMainItems::Load_ItemGrid();
        const long saves = TLMainItems::Item_Store_Save_Count();

        SystemZone::set(c.to);
        tick();
        w.DisplayTime_Timer();
        EXPECT_EQ(platform::userTimeZone().id().toStdString(), c.to);
        EXPECT_EQ(item(i).EndTime, "Jun-01-26  " + std::string(c.shownAfter));
        EXPECT_EQ(cell(1, TLMainItems::kColEnds), "Mon, " + item(i).EndTime) << "the end column shows it";
        EXPECT_EQ(TLMainItems::End_Moment_Ms(item(i).EndTime), end.toMSecsSinceEpoch());
        EXPECT_EQ(TLMainBids::Item_Remaining_Secs(i), 59 * 60 - 2) << "the scheduler's seconds";
        EXPECT_EQ(TLMainItems::Get_Remaining_Time(i), " 58 Mins");
        EXPECT_EQ(cell(1, 6), " 58 Mins");
        TLMainItems::Sort_Items_By(1);
        w.DisplayTime_Timer();
        EXPECT_EQ(cell(1, 6), " 58 Mins") << "after a sort";
        EXPECT_GT(TLMainItems::Item_Store_Save_Count(), saves) << "the list is saved with its new end texts";
        EXPECT_TRUE(logged(std::string("Time Zone Change Detected - ") + c.from + " To " + c.to +
                           " - End Times Shown In The New Zone."))
            << opLog();
        tick();
        w.DisplayTime_Timer();
        EXPECT_EQ(item(i).EndTime, "Jun-01-26  " + std::string(c.shownAfter)) << "taken up once";
    }
}

// A run in one zone, then a start in another: the start takes up the move, every end the same
// moment and the move told once, and the first tick's time-zone check finds the state of the zone
// the program is in: no box of a change between standard and daylight saving time, no reading of
// every item again. The next start tells nothing. A system with TZ unset ("Etc/UTC", no daylight
// saving), then New York in winter; New York, then Sydney in June (summer time there, winter here).
TEST_F(Heartbeat, AStartInAnotherZoneIsToldOnceAndTheZoneCheckTellsNoChangeOfDaylightSaving) {
    struct Move {
        const char* from;
        const char* to;
        QDate day;
        const char* fromState;  // the daylight-saving state the run in `from` keeps
        const char* toState;
    };
    const Move moves[] = {
        {"Etc/UTC", "America/New_York", QDate(2026, 1, 15), "0", "1"},
        {"America/New_York", "Australia/Sydney", QDate(2026, 6, 1), "2", "1"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.from) + " -> " + m.to);
        reset();
        modTLMain::DataFolder = data.dataFolder();
        for (const char* name : {"Auction Items.dat", "Auction Items.dat.zone", "OperationLog.txt"})
            QFile::remove(QString::fromStdString(data.path(name)));
        messages.clear();
        TLMainServices::setTimeZoneQueryForTests({});  // each zone's own daylight-saving state
        const QDateTime noon(m.day, QTime(12, 0), QTimeZone::utc());
        const QDateTime end = noon.addSecs(59 * 60);
        time.clock.setNow(noon);
        const std::string moved = std::string("Time Zone Change Detected - ") + m.from + " To " + m.to;
        const auto timesMoved = [&] {
            const std::string log = opLog();
            int n = 0;
            for (size_t at = log.find(moved); at != std::string::npos; at = log.find(moved, at + 1)) ++n;
            return n;
        };
        // A start of the program in `zone`, over the settings and the list the last run left.
        const auto startIn = [&](const char* zone) -> TLMain& {
            TLMain::unloadForTests();
            Messages::UnloadShared();
            platform::setTimeZoneForTests(zone);
            TLMainItems::ResetItemStoreForTests();
            TLMain& w = load({{"Categories", "Default", "1"}});
            tick();  // the first tick, which looks at the time zone
            return w;
        };

        // The run in the first zone keeps its list and the state its time-zone check found.
        startIn(m.from);
        ASSERT_EQ(modTLC::Get_Config_Value("Locale", "LastTZI"), m.fromState);
        const int i = addItem("100", 59 * 60);
        item(i).EndTime = TLMainItems::End_Time_Text(end.toTimeZone(platform::userTimeZone()), false);
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());

        startIn(m.to);
        tick(10);  // past the five seconds a warning would stay
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(Messages::Shared(), nullptr) << Messages::Shared()->messageText();
        EXPECT_FALSE(logged("Time Zone Change Detected - Updating All Items.")) << opLog();
        EXPECT_FALSE(logged("Time Zone Change Item Update Completed")) << "every item read again";
        EXPECT_EQ(modTLC::Get_Config_Value("Locale", "LastTZI"), m.toState);
        ASSERT_EQ(TLMainItems::ItemCount, 1);
        EXPECT_EQ(TLMainItems::End_Moment_Ms(item(1).EndTime), end.toMSecsSinceEpoch());
        EXPECT_EQ(cell(1, 6), " 58 Mins") << "the countdown runs on";
        EXPECT_EQ(timesMoved(), 1) << opLog();

        startIn(m.to);
        tick(10);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(TLMainItems::End_Moment_Ms(item(1).EndTime), end.toMSecsSinceEpoch());
        EXPECT_EQ(timesMoved(), 1) << "told again at the next start:\n" << opLog();
    }
}

TEST_F(Heartbeat, TheSleepRequestWaitsForResultsAndAsksAfterTheTick) {
    TLMain& w = loadQuiet();
    const int i = addItem("100", -60);
    item(i).BidStatus = "Bid Placed";  // its result is still to come
    TLMainState::SleepRequested = 1;
    w.DisplayTime_Timer();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TLMainState::SleepRequested, 1);

    item(i).BidStatus = "Completed";
    TLMainBids::BidResultsMailQueue.push_back("100");
    w.DisplayTime_Timer();
    EXPECT_TRUE(messages.empty());
    TLMainBids::BidResultsMailQueue.clear();

    answers.push_back([](Messages& m) { m.clickButton(2); });
    const int ticks = TLMainState::StartupTickCount;
    w.DisplayTime_Timer();
    EXPECT_TRUE(messages.empty()) << "not inside the tick";
    EXPECT_EQ(TLMainState::StartupTickCount, ticks + 1) << "the tick goes on";
    time.advanceMs(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "No Pending Bids, Entering Standby/Hibernate Mode");
    EXPECT_EQ(TLMainState::SleepRequested, 0) << "the question takes the request";
    EXPECT_FALSE(w.SleepTimer.enabled()) << "Cancel";

    TLMainState::SleepRequested = 1;
    w.DisplayTime_Timer();  // OK
    time.advanceMs(1);
    EXPECT_TRUE(logged("Program Sleep Mode Activated - No Bids Pending"));
    EXPECT_TRUE(w.SleepTimer.enabled());
    time.advanceMs(2000);
    EXPECT_EQ(later.count("Enter_Sleep_Mode"), 1);
    EXPECT_FALSE(w.SleepTimer.enabled());
}

// An alarm of 5 minutes fires at the first tick with 299 seconds or fewer left, once.
TEST_F(Heartbeat, AnAlarmFiresOnceWithinItsMinutes) {
    modTLC::Set_Config_Value("Categories", "Default", "1");
    TLMain& w = loadQuiet({{"Options", "Sound", "1"}});
    const int i = addItem("100", 301);
    item(i).AlarmSetting = std::to_string(5 * 256 + 4);
    TLMainItems::Load_ItemGrid();
    w.hide();
    time.advanceMs(1000);
    w.DisplayTime_Timer();  // 300 s left
    EXPECT_EQ(item(i).AlarmSetting, "1284");
    EXPECT_EQ(TLMainState::AlarmFlashing, 0);
    time.advanceMs(1000);
    w.DisplayTime_Timer();  // 299 s left
    EXPECT_EQ(item(i).AlarmSetting, "1280");
    EXPECT_NE(TLMainState::AlarmFlashing, 0);
    EXPECT_TRUE(w.isVisible()) << "the window comes forward";
    EXPECT_EQ(later.count("Simulate_User_Activity"), 1);
    EXPECT_EQ(TLMainItems::SelectedRow, 1);
    // The row flashes ten times, with the alarm sound at each flash, then stays as it was.
    const long own = TLMainItems::AlarmHighlightColor;
    EXPECT_EQ(TLMainItems::ItemGrid().CellBackColor(1, 2), TLMainItems::ColorOutBid);
    int flashes = 0;
    for (int t = 0; t < 25; ++t) {
        player.played.clear();
        w.DisplayTime_Timer();
        flashes += static_cast<int>(player.played.size());
    }
    EXPECT_EQ(flashes, 9);
    EXPECT_EQ(TLMainState::AlarmFlashing, 0);
    EXPECT_EQ(TLMainItems::ItemGrid().CellBackColor(1, 2), own);
    EXPECT_EQ(later.count("Simulate_User_Activity"), 1) << "once";
}

TEST_F(Heartbeat, AlarmsWaitWhileABidIsAMinuteAwayOrADownloadRuns) {
    modTLC::Set_Config_Value("Categories", "Default", "1");
    TLMain& w = loadQuiet();
    const int i = addItem("100", 60);
    item(i).AlarmSetting = std::to_string(5 * 256 + 4);
    TLMainItems::Load_ItemGrid();
    TLMainState::DownloadBusy = -1;
    w.DisplayTime_Timer();
    TLMainState::DownloadBusy = 0;
    TLMainState::MinuteWarningGiven = -1;
    w.DisplayTime_Timer();
    EXPECT_EQ(item(i).AlarmSetting, "1284");
    TLMainState::MinuteWarningGiven = 0;
    w.DisplayTime_Timer();
    EXPECT_EQ(item(i).AlarmSetting, "1280");
}

TEST_F(Heartbeat, TheTimedRefreshCountsDownAndQueuesTheRefresh) {
    TLMain& w = loadQuiet();
    struct C { long countdown; const char* shown; };
    TLMainState::AutoUpdateMinutes = 90;
    const C cases[] = {{606, "10:05"}, {61, "01:00"}, {3661, "01:01"}, {3661, "01 01"}};  // the separator blinks
    for (const C& c : cases) {
        TLMainState::AutoUpdateCountdown = c.countdown;
        w.DisplayTime_Timer();
        EXPECT_EQ(w.TimeToUpdateLab->text().toStdString(), c.shown) << c.countdown;
    }
    TLMainState::AutoUpdateCountdown = 1;
    w.DisplayTime_Timer();
    EXPECT_EQ(TLMainState::AutoUpdateDue, 0);
    w.DisplayTime_Timer();
    EXPECT_EQ(TLMainState::AutoUpdateDue, -1);
    // Held while a bid is a minute away.
    TLMainState::AutoUpdateDue = 0;
    TLMainState::AutoUpdateCountdown = 100;
    TLMainState::MinuteWarningGiven = -1;
    w.DisplayTime_Timer();
    EXPECT_EQ(TLMainState::AutoUpdateCountdown, 100);
}

// The time-left column shows the running time; only cells whose text changes are written.
TEST_F(Heartbeat, TheTimeLeftColumnFollowsTheClock) {
    addItem("100", 2 * 86400 + 3 * 3600 + 30);
    addItem("200", 65 * 60 + 30);
    addItem("300", 150);
    TLMainItems::Save_Auction_Items();
    load({{"Categories", "Default", "1"}});
    tick();
    EXPECT_EQ(cell(1, 6), TLMainItems::Get_Remaining_Time(1));
    EXPECT_EQ(cell(2, 6), " 1 Hour  5 Mins");
    EXPECT_EQ(cell(3, 6), " 2 Mins  29 Secs");
    int changes = 0;
    QObject::connect(&TLMainItems::ItemGrid(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    tick();
    EXPECT_EQ(cell(3, 6), " 2 Mins  28 Secs");
    EXPECT_EQ(changes, 1) << "only the seconds of the last item changed";
    tick(150);
    EXPECT_EQ(cell(3, 6), "Closed");
}

// The time left counts to the end the last refresh brought; a row whose time is up says "Final
// Closing" once its item's result mark is set, also where the refresh of the selected item sets
// the mark after it has filled the row.
TEST_F(Heartbeat, TheTimeLeftColumnFollowsWhatTheRefreshesBring) {
    FakeService service;
    service.useForClient();
    addItem("300", 150);
    addItem("400", 20);
    TLMainItems::Save_Auction_Items();
    TLMain& w = load({{"Categories", "Default", "1"}});
    const std::string host = modTLMain::National_Site(0)->itemHost;
    ItemPages later(service, host, "300"), ended(service, host, "400");
    ItemPageContent page;
    page.itemNumber = "300";
    page.endDate = "Jun 03, 2026";
    later.setItemPage(itemPageHtml(page));
    page.itemNumber = "400";
    page.endDate = "May 31, 2026";
    ended.setItemPage(itemPageHtml(page));
    tick(30);
    EXPECT_EQ(cell(1, 6), " 2 Mins  0 Secs");
    EXPECT_EQ(cell(2, 6), "Closed");

    TLMainItems::ItemGrid().setRow(2);
    w.Toolbar1_ButtonClick("UpdateItem");
    ASSERT_EQ(item(2).ResultDone, "1");
    tick();
    EXPECT_EQ(cell(2, 6), "Final Closing");

    TLMainState::ManualUpdateRequest = -1;
    TLMainBids::File_Request("DoUpdateItems");
    TLMainBids::RequestHandler_Timer();
    tick();
    ASSERT_EQ(TLMainItems::Read_End_Time(item(1).EndTime)->date(), QDate(2026, 6, 3));
    EXPECT_EQ(cell(1, 6), TLMainItems::Get_Remaining_Time(1));
    EXPECT_NE(cell(1, 6).find("Day"), std::string::npos) << cell(1, 6);
}

TEST_F(Heartbeat, ATickDueInsideALongStepIsDropped) {
    TLMain& w = loadQuiet({{"Locale", "LastTZI", "1"}});
    TLMainState::HourTickCount = 3599;  // this tick looks at the time zone
    zoneCode = 2;                        // which has changed: every item's end is read again
    int nestedTicks = -1;
    TLMainServices::setTimeZoneQueryForTests([&] {
        if (++zoneQueries == 2) {
            const int before = TLMainState::StartupTickCount;
            w.DisplayTime_Timer();  // the next tick falls due while the change is dealt with
            nestedTicks = TLMainState::StartupTickCount - before;
        }
        return zoneCode;
    });
    const int before = TLMainState::StartupTickCount;
    w.DisplayTime_Timer();
    EXPECT_EQ(nestedTicks, 0);
    EXPECT_EQ(TLMainState::StartupTickCount, before + 1);
    EXPECT_FALSE(w.tickRunning());
}

// --- The clipboard watch ---

TEST_F(Heartbeat, TheBrowsersHandOverIsTakenAndMayMinimiseTheWindow) {
    struct C { const char* text; bool minimised; };
    for (const C& c : {C{"TLAUCDOC-M<html>page</html>", true}, C{"TLAUCDOC-N<html>page</html>", false}}) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        TLMain& w = loadQuiet();
        w.show();
        clipboard.userCopies(c.text);
        w.DisplayTime_Timer();
        EXPECT_EQ(clipboard.text(), "") << c.text;
        EXPECT_EQ(TLMainState::MainWindowState == 1, c.minimised) << c.text;
        EXPECT_EQ(w.isHidden(), c.minimised) << c.text << ": minimised to the tray";
    }
}

TEST_F(Heartbeat, AHandOverWaitsWhileADownloadOrABidRequestRuns) {
    TLMain& w = loadQuiet();
    const std::string text = "TLAUCDOC-N<html>page</html>";
    struct C { const char* what; std::function<void()> busy; std::function<void()> over; };
    const C cases[] = {
        {"download", [] { TLMainState::DownloadBusy = -1; }, [] { TLMainState::DownloadBusy = 0; }},
        {"refresh", [] { TLMainState::UpdateBusy = -1; }, [] { TLMainState::UpdateBusy = 0; }},
        {"placing", [this] { addItem("100", 5); item(TLMainItems::ItemCount).BidStatus = "Placing Bid"; },
         [this] { item(TLMainItems::ItemCount).BidStatus = "Bid Placed"; }},
    };
    for (const C& c : cases) {
        clipboard.userCopies(text);
        c.busy();
        w.DisplayTime_Timer();
        w.DisplayTime_Timer();
        EXPECT_EQ(clipboard.text(), text) << c.what << ": it waits on the clipboard";
        c.over();
        w.DisplayTime_Timer();
        EXPECT_EQ(clipboard.text(), "") << c.what;
    }
}

TEST_F(Heartbeat, AnOversizeHandOverIsClearedAndLogged) {
    TLMain& w = loadQuiet();
    clipboard.userCopies("TLAUCDOC-N" + std::string((16u << 20) + 1, 'x'));
    w.DisplayTime_Timer();
    EXPECT_EQ(clipboard.text(), "");
    EXPECT_NE(opLog().find("Item Hand-Over Cleared - Over 16 MB"), std::string::npos);
}

TEST_F(Heartbeat, AGroupHandOverIsOnlyCleared) {
    TLMain& w = loadQuiet({{"Options", "AutoAdd", "1"}});
    clipboard.userCopies("TLADDGRP123456789012");
    w.DisplayTime_Timer();
    EXPECT_EQ(clipboard.text(), "");
    EXPECT_EQ(w.itemNumberText(), "");
    EXPECT_EQ(TLMainState::AddPending, 0);
}

TEST_F(Heartbeat, CopiedItemNumbersAreAddedByTheAutomaticAddsRule) {
    struct C { const char* noChar; const char* text; const char* taken; };
    const C cases[] = {
        {"0", "Look at item 123456789012 today", "123456789012"},
        {"0", "12345", nullptr},  // shorter than the minimum: tested whole, fails the length
        {"0", "item 12345678901 and 222222222222", "12345678901"},  // the first run only
        {"0", "item 1234567890123 here", nullptr},  // the run is too long
        {"1", "123456789012", "123456789012"},
        {"1", "  123456789012  ", "123456789012"},
        {"1", "123456789012\r\n", "123456789012"},
        {"1", "\t123456789012\n", "123456789012"},
        {"1", "12345678901A", nullptr},
        {"1", "FEEDBACK 123456789012", nullptr},
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        TLMain& w = loadQuiet({{"Options", "AutoAdd", "1"}, {"Options", "AutoAddNoChar", c.noChar}});
        clipboard.userCopies(c.text);
        w.DisplayTime_Timer();
        if (c.taken) {
            EXPECT_EQ(w.itemNumberText(), c.taken) << c.text;
            EXPECT_EQ(clipboard.text(), "") << c.text;
            EXPECT_EQ(TLMainState::AddPending, -1) << c.text;
        } else {
            EXPECT_EQ(w.itemNumberText(), "") << c.text;
            EXPECT_EQ(clipboard.text(), c.text) << c.text << ": left on the clipboard";
            EXPECT_EQ(TLMainState::AddPending, 0) << c.text;
        }
    }
}

TEST_F(Heartbeat, ACopiedNumberIsNotAddedWhileABidIsAMinuteAway) {
    TLMain& w = loadQuiet({{"Options", "AutoAdd", "1"}, {"Options", "Sound", "1"}});
    TLMainState::MinuteWarningGiven = -1;
    clipboard.userCopies("123456789012");
    w.DisplayTime_Timer();
    EXPECT_EQ(w.itemNumberText(), "123456789012");
    EXPECT_EQ(clipboard.text(), "");
    EXPECT_EQ(TLMainState::AddPending, 0);
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_NE(player.played[0].find("AddItem.wav"), std::string::npos);
    EXPECT_NE(player.played[1].find("Alert.wav"), std::string::npos);
}

TEST_F(Heartbeat, TheAutomaticAddWaitsForADownloadAndIsOffByDefault) {
    TLMain& w = loadQuiet();
    clipboard.userCopies("123456789012");
    w.DisplayTime_Timer();
    EXPECT_EQ(clipboard.text(), "123456789012") << "auto add is off";
    TLMainState::AutoAddOn = -1;
    clipboard.userCopies("123456789013");
    TLMainState::DownloadBusy = -1;
    w.DisplayTime_Timer();
    EXPECT_EQ(clipboard.text(), "123456789013");
    TLMainState::DownloadBusy = 0;
    w.DisplayTime_Timer();
    EXPECT_EQ(w.itemNumberText(), "123456789013");
}

}  // namespace
