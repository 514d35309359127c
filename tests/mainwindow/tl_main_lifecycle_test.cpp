// The main window's start and end: the command line, what the load sets up and in which order
// the heartbeat takes over, the first tick's start-up duties (the update's outcome, start
// minimised), and the close request (tray, busy refusal, the pending-bids question, the unload).
#include <QDir>
#include <QFile>

#include <QScreen>

#include "fake_service.h"
#include "foundation/bid_engine_state.h"
#include "mainwindow/item_grid_view.h"
#include "mainwindow/update_server.h"
#include "options/login_form.h"
#include "tl_main_fixture.h"

using namespace testsupport;

namespace {

class Lifecycle : public TLMainTest {};

TEST_F(Lifecycle, KeepsTheCommandLineAndAFailedUpdatesSteps) {
    struct C { std::vector<std::string> args; const char* kept; const char* updateError; };
    const C cases[] = {
        {{"-UE-ZD"}, "-UE-ZD", "ZD"},
        {{"-UE-"}, "-UE-", ""},
        // Only the steps' letters go on to the update server, never a line of any program's own.
        {{"-UE-Z\r\nX-Forged:", "1\u202E"}, "-UE-Z\r\nX-Forged: 1\u202E", "Z"},
        {{"/MINIMIZED"}, "/MINIMIZED", nullptr},  // left for the first tick
        {{"/minimized", "-x"}, "/minimized -x", nullptr},
        {{}, "", nullptr},
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        arguments = c.args;
        load();
        EXPECT_EQ(TLMainState::CommandLineText, c.kept);
        if (c.updateError)
            EXPECT_EQ(modTLC::Get_Config_Value("Options", "UpdateError", "(none)"), c.updateError) << c.kept;
        else
            EXPECT_EQ(modTLC::Get_Config_Value("Options", "UpdateError", "(none)"), "(none)") << c.kept;
    }
}

// The settings chosen here each show one conversion the load makes, and the checks after them end
// with the timers, which show what runs before the first tick.
TEST_F(Lifecycle, TheLoadSetsItsValuesAndEnablesTheHeartbeatLast) {
    TLMain& w = load({{"Options", "Refresh", nullptr},
                      {"Options", "HoverTime", "4"},
                      {"Options", "PhotosOn", "0"},
                      {"Options", "AutoAdd", "True"},
                      {"Options", "AutoAddMin", "14"},
                      {"Options", "AutoAddMax", "9"},
                      {"Options", "AutoRun", "1"},
                      {"Options", "UpdateOnStart", "1"},
                      {"Options", "AutoDialType", "2"},
                      {"Locale", "HomeTitle", "Home of the site"}});
    // A nullptr value leaves Refresh without a value, and the load writes 60 into it; a value
    // already set is kept, as the Refresh 15 test shows.
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "Refresh"), "60");
    // HoverTime 4 gives 5 delay ticks, one more than the stored number.
    EXPECT_EQ(TLMainState::HoverDelayTicks, 5);
    EXPECT_EQ(TLMainState::PhotoPopupOn, 0);
    // With the popup off (PhotoPopupOn 0), the caption offers the other state, "Photos On".
    EXPECT_EQ(w.photosCaption(), "Photos On");
    // The text "True" is read as -1, the same true value that the other state flags here hold.
    EXPECT_EQ(TLMainState::AutoAddOn, -1);
    // The stored minimum 14 is above the maximum 9, so the load swaps them; min 9 and max 14 keep
    // the minimum at or below the maximum.
    EXPECT_EQ(TLMainState::AutoAddMinLength, 9);
    EXPECT_EQ(TLMainState::AutoAddMaxLength, 14);
    // AutoRun 1 checks only the option-1 menu entry, so the two entries act as a pair.
    EXPECT_FALSE(w.menuAction("MnuAutoRunOpt0")->isChecked());
    EXPECT_TRUE(w.menuAction("MnuAutoRunOpt1")->isChecked());
    EXPECT_EQ(TLMainState::AutoUpdateDue, -1);
    EXPECT_FALSE(w.menuAction("MnuSubConnect")->isEnabled());
    EXPECT_EQ(w.toolbarButtonTip(4), "Update All Auction Items");
    // Tip 7 takes its text from the Locale section's HomeTitle. Tip 4 shows the built-in text when
    // no locale value is given.
    EXPECT_EQ(w.toolbarButtonTip(7), "Home of the site");
    EXPECT_EQ(w.statusText(), "Tolvane Rerode II Version 3.43");
    // FirstTickPending -1 with DisplayTime on (1000 ms) and ScanItems off is the order that must
    // hold: the heartbeat runs and waits for its first tick.
    EXPECT_EQ(TLMainState::FirstTickPending, -1);
    EXPECT_TRUE(w.DisplayTime.enabled());
    EXPECT_EQ(w.DisplayTime.interval(), 1000);
    EXPECT_FALSE(w.ScanItems.enabled()) << "the first tick starts the scheduler";
    EXPECT_TRUE(w.MouseTimer.enabled());
}

// The last user comes back; one behind the login gate types the password before the load goes on.
TEST_F(Lifecycle, TheLastUserAndTheLoginGate) {
    // gate is buyer1's LogIn value, and asked tells whether the login dialog must appear for it.
    struct C { const char* gate; bool asked; };
    for (const C& c : {C{"1", true}, C{"0", false}}) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        int shown = 0;
        // The hook acts as the user at the dialog: it picks buyer2, types buyer2's password and
        // logs in. On the gated path, buyer2 is therefore the current user.
        Login::SetShowHookForTests([&shown](Login& dialog) {
            ++shown;
            dialog.chooseUser("buyer2");
            dialog.typePassword("pw2");
            dialog.LoginCmd_Click();
        });
        load({{"Users", "buyer1", "pw1"}, {"Users", "buyer2", "pw2"}, {"LogIn", "buyer1", c.gate},
              {"LogIn", "buyer2", "1"}, {"Options", "LastUser", "buyer1"}});
        // Clearing the hook keeps it away from the next case's load and from later tests.
        Login::SetShowHookForTests({});
        EXPECT_EQ(shown, c.asked ? 1 : 0) << c.gate;
        // Without the gate, LastUser buyer1 becomes the current user and no dialog is shown.
        EXPECT_EQ(UserState::CurrentUserID, c.asked ? "buyer2" : "buyer1") << c.gate;
        EXPECT_TRUE(TLMain::instance().DisplayTime.enabled()) << "the load went on";
    }
}

TEST_F(Lifecycle, ANonEmptyRefreshPresetIsLeftAlone) {
    load({{"Options", "Refresh", "15"}});
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "Refresh"), "15");
}

TEST_F(Lifecycle, TheTimedRefreshStartsWithTheLoadWhenAsked) {
    struct C { const char* start; const char* refresh; long minutes; long countdown; };
    // The countdown is in seconds: Refresh 30 minutes gives 30 × 60 = 1800. If either
    // AutoUpdateStart or Refresh is 0, both minutes and countdown stay 0.
    const C cases[] = {{"1", "30", 30, 1800}, {"0", "30", 0, 0}, {"1", "0", 0, 0}};
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        load({{"Options", "AutoUpdateStart", c.start}, {"Options", "Refresh", c.refresh}});
        EXPECT_EQ(TLMainState::AutoUpdateMinutes, c.minutes) << c.start << "/" << c.refresh;
        EXPECT_EQ(TLMainState::AutoUpdateCountdown, c.countdown) << c.start << "/" << c.refresh;
    }
}

TEST_F(Lifecycle, ASavedPlaceOffTheScreenGivesWayToTheCentredOne) {
    // Sizes and places are stored at 15 units a pixel, so 6000 × 4500 is 400 × 300 pixels. Left
    // 999999 and top -300 lie off the screen.
    TLMain& w = load({{"Options", "NormalWidth", "6000"},
                      {"Options", "NormalHeight", "4500"},
                      {"Options", "NormalTop", "-300"},
                      {"Options", "NormalLeft", "999999"}});
    EXPECT_EQ(w.width(), 400);
    EXPECT_EQ(w.height(), 300);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The saved size is kept and only the place is replaced by the centred one: half the screen
    // minus half the saved size, in stored units. On a 1920-pixel-wide screen x is (14400 - 3000)
    // / 15 = 760.
    EXPECT_EQ(w.pos(), QPoint((screen.width() * 15 / 2 - 3000) / 15, (screen.height() * 15 / 2 - 2250) / 15));
}

// Stored placement values that cannot place a window give way to the default placement, and the
// window comes up where the user sees it.
TEST_F(Lifecycle, APlacementThatCannotBeShownGivesWayToTheDefault) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The bad values are zero, overflowing, empty, non-numeric, hugely negative, and "1", which is
    // too small. WindowState gets the same value, so a bad state must not leave the window
    // minimised.
    for (const char* bad : {"0", "1e308", "", "abc", "-1e308", "1"}) {
        SCOPED_TRACE(bad);
        reset();
        modTLMain::DataFolder = data.dataFolder();
        TLMain& w = load({{"Options", "NormalWidth", bad},
                          {"Options", "NormalHeight", bad},
                          {"Options", "NormalTop", bad},
                          {"Options", "NormalLeft", bad},
                          {"Options", "WindowState", bad}});
        w.show();
        // Posted events are flushed so that the show's geometry and state changes are applied
        // before they are read.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(w.width(), 800);
        EXPECT_EQ(w.height(), 466);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.isMinimized());
        // Only the frame's top-left corner is checked: the title bar must be on the primary
        // screen, where the user can grab it.
        EXPECT_TRUE(screen.contains(w.frameGeometry().topLeft()));
    }
}

// Without a saved size the window is as wide as every default item column beside a description
// column needs in the grid's font, as far as the screen has room.
TEST_F(Lifecycle, TheDefaultWidthShowsEveryDefaultColumn) {
    TLMain& w = load();
    w.show();
    // The argument is the screen's room in stored units: 1600 pixels × 15 = 24000.
    const long wide = TLMainLayout::Default_Window_Width(1600 * 15);
    w.resize(static_cast<int>(wide / 15), 466);
    QCoreApplication::sendPostedEvents();
    w.ResizeWindow();
    int columns = 0;
    // Columns 0 to 9 are the default ones. Each must be visible, and together they must fit inside
    // the viewport.
    for (int c = 0; c < 10; ++c) {
        EXPECT_FALSE(w.ItemGrid->isColumnHidden(c)) << c;
        columns += w.ItemGrid->columnWidth(c);
    }
    EXPECT_LE(columns, w.ItemGrid->viewport()->width());
    EXPECT_GE(w.ItemGrid->columnWidth(2), w.ItemGrid->columnWidth(1)) << "the description has room";
    // Room for 10000 still gives 12000 (800 pixels), so the default width has a floor of 12000
    // even when the screen is smaller.
    EXPECT_EQ(TLMainLayout::Default_Window_Width(10000), 12000) << "never narrower than before";
    // With 3000 units of room to spare, the result is just what the columns need, not the whole
    // room.
    EXPECT_EQ(TLMainLayout::Default_Window_Width(wide + 3000), wide) << "no wider than the columns need";
}

// The size saved is the one the load gives back: a window keeps its size from start to start.
TEST_F(Lifecycle, TheSavedSizeComesBackAsItWas) {
    TLMain& w = load({{"Options", "NormalWidth", "6000"}, {"Options", "NormalHeight", "4500"}});
    w.show();
    // WPS writes the window's placement back into the configuration, at 15 units a pixel, as the
    // load read it.
    w.WPS();
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "NormalWidth"), "6000");
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "NormalHeight"), "4500");
}

TEST_F(Lifecycle, TheFirstTickStartsTheSchedulerAndLogsTheStart) {
    // A fixed system text and time zone make the start line in the log predictable.
    modWinInfo::WindowsVersionText = "Debian GNU/Linux 12 (bookworm)";
    modTLMain::TimeZoneName = "Coordinated Universal Time";
    TLMain& w = load();
    tick();
    EXPECT_TRUE(w.ScanItems.enabled());
    EXPECT_EQ(TLMainState::FirstTickPending, 0);
    // The start line joins the version, the system text and the time zone with " - ".
    EXPECT_TRUE(logged("Program Started - 3.43 - Debian GNU/Linux 12 (bookworm) - Coordinated Universal Time"));
    EXPECT_EQ(later.count("Set_Next_Bid_Wakeup"), 1);
    // With no BkupChkTime stored yet, the first tick queues the backup and records the check time
    // that holds off later runs.
    EXPECT_EQ(later.count("BackupFiles S"), 1) << "no backup yet: the daily backup runs";
    EXPECT_FALSE(modTLC::Get_Config_Value("Options", "BkupChkTime").empty());
    // Three more ticks queue neither the backup nor the wakeup again, because the first tick's
    // duties run once.
    tick(3);
    EXPECT_EQ(later.count("BackupFiles S"), 1);
    EXPECT_EQ(later.count("Set_Next_Bid_Wakeup"), 1);
}

TEST_F(Lifecycle, StartedMinimisedTheWindowGoesToTheTray) {
    struct C { std::vector<std::string> args; bool trayAvailable; bool minimised; bool hidden; };
    const C cases[] = {
        {{"/MINIMIZED"}, true, true, true},
        {{"/minimized"}, true, true, true},
        {{"/MINIMIZED"}, false, true, false},  // without a tray the window stays reachable
        {{}, true, false, false},
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        arguments = c.args;
        // Tray availability is set before the load, so the first tick can choose between hiding
        // and iconifying.
        tray.trayAvailable = c.trayAvailable;
        TLMain& w = load();
        w.show();
        tick();
        const std::string label = (c.args.empty() ? "(none)" : c.args[0]) + (c.trayAvailable ? " tray" : " no tray");
        // MainWindowState 1 is the minimised state and holds whether or not a tray is available.
        EXPECT_EQ(TLMainState::MainWindowState == 1, c.minimised) << label;
        EXPECT_EQ(w.isMinimized(), c.minimised && !c.hidden) << "in the tray the window is withdrawn, not iconified";
        EXPECT_EQ(!w.isVisible(), c.hidden) << label;
        // The first tick empties the command line text after handling it, including when there
        // were no arguments.
        EXPECT_EQ(TLMainState::CommandLineText, "") << label;
    }
}

// The update handed to the updater at the last run: the report to the update server, the log
// line and the box.
TEST_F(Lifecycle, TheUpdatesOutcomeIsReportedLoggedAndTold) {
    FakeService service;
    service.useForClient();
    // The update server is faked: any GET to /tl2update.php gets an empty success reply, and only
    // the request itself is examined.
    service.routePrefix("", "GET", "/tl2update.php", ScriptedResponse::ok(""));
    struct C {
        const char* version; const char* error;
        const char* report; const char* logLine; const char* title; int style; int answer; bool opened;
    };
    // The report starts with an outcome code, then the stored error steps or NE when they are
    // empty, then the running version 3.43. A stored version of 3.44 that does not match gives UF
    // and a failure text naming both versions.
    const C cases[] = {
        {"3.43", "", "UO-NE-3.43-", "Update Completed! Current version is 3.43", "Update Completed", 4164,
         platform::vbYes, true},
        {"3.43", "ZD", "UO-ZD-3.43-", "Update Completed! Current version is 3.43", "Update Completed", 4164,
         platform::vbNo, false},
        {"3.44", "ZD", "UF-ZD-3.43-", "Update Failed! Current version is 3.43, expected version 3.44",
         "Update Failed", 4160, platform::vbOK, false},
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        // Each case attaches the service again and clears its requests after the reset, so the
        // count of 1 belongs to this case alone.
        service.useForClient();
        service.clearRequests();
        boxes.clear();
        desktop.opened.clear();
        // The downloaded update file is planted so the test can show that the first tick deletes
        // it.
        data.write(TLMainServices::kDownloadedUpdateFile, "new program");
        boxes.answer(c.answer);
        // UpdateStatus 1 marks an update as handed over at the last run, and the server key sends
        // the report to the fake server.
        load({{"Options", "UpdateStatus", "1"}, {"Options", "UpdateVersion", c.version},
              {"Options", "UpdateError", c.error}, {"Options", UpdateServer::kServerKey, kUpdateServer}});
        tick();
        // The report request is let finish before the requests are counted.
        settleRequests();
        time.advanceMs(1);  // the box comes after the tick
        ASSERT_EQ(service.requestCount(), 1u) << c.report;
        // The same report text goes out twice: as the start of the User-Agent header and as the q
        // parameter.
        EXPECT_EQ(service.lastRequest().header("User-Agent").rfind(c.report, 0), 0u)
            << "the report is its request's user agent";
        EXPECT_EQ(service.lastRequest().target.rfind(std::string("/tl2update.php?q=") + c.report, 0), 0u)
            << service.lastRequest().target;
        EXPECT_TRUE(opLog().find(std::string(" - ") + c.logLine + "\r\n") != std::string::npos) << c.report;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.report;
        EXPECT_EQ(boxes.shown()[0].title, c.title);
        EXPECT_EQ(boxes.shown()[0].style, c.style);
        // The box text starts with the log line and a line break; only a Yes on the completed box
        // opens UpdateInfo.txt.
        EXPECT_EQ(boxes.shown()[0].text.rfind(std::string(c.logLine) + "\r\n", 0), 0u);
        EXPECT_EQ(desktop.opened, c.opened ? std::vector<std::string>{data.path("UpdateInfo.txt")}
                                           : std::vector<std::string>{});
        // UpdateStatus back at 0 and the file gone keep the next start from reporting the same
        // update again.
        EXPECT_EQ(modTLC::Get_Config_Value("Options", "UpdateStatus"), "0");
        EXPECT_FALSE(data.exists(TLMainServices::kDownloadedUpdateFile));
    }
}

TEST_F(Lifecycle, NoUpdateHandedOverMeansNoReport) {
    FakeService service;
    service.useForClient();
    load();
    tick(2);
    // Without UpdateStatus 1, two ticks send no report and show no box.
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_TRUE(boxes.shown().empty());
}

// --- The close request ---

TEST_F(Lifecycle, TheTitleBarsCloseGoesToTheTrayWithoutAQuestion) {
    // ClosetoTray is left unset, and the title-bar close then goes to the tray even with the
    // warning on and an armed bid.
    TLMain& w = load({{"Options", "BidsPendWarning", "1"}});
    addArmedItem("100", 3600, 10, "");
    w.show();
    // close() returning false means the close event was ignored: the window is hidden, not
    // destroyed, and no end is logged.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isHidden()) << "in the tray";
    EXPECT_EQ(TLMainState::MainWindowState, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(logged("Program Ended"));
}

TEST_F(Lifecycle, ACloseWhileADownloadRunsIsRefusedSilently) {
    // ClosetoTray 0 makes a close really end the program, so the refusal seen next comes from the
    // busy flag alone.
    TLMain& w = load({{"Options", "ClosetoTray", "0"}});
    w.show();
    // While DownloadBusy is -1 the close is refused, with no message and no end in the log.
    TLMainState::DownloadBusy = -1;
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(logged("Program Ended"));
    TLMainState::DownloadBusy = 0;
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(logged("Program Ended"));
}

// Every armed bid not yet sent is asked about, whatever stage it reached; one whose placing is out
// has gone, and is not.
TEST_F(Lifecycle, ThePendingBidsQuestionCountsEveryArmedBidNotYetSent) {
    // secs is the time left before the item ends (negative once ended), and bidSecs is how early
    // the bid goes out (0 means not armed).
    struct C { const char* status; long secs; long bidSecs; bool asked; };
    const C cases[] = {
        {"", 3600, 10, true},
        {"OutBid", 3600, 10, true},
        {"BidPending", 50, 10, true},
        {"Validating Bid", 30, 10, true},
        {"Bid Validated", 20, 10, true},
        {"Placing Bid", 9, 10, false},
        {"Bid Placed", 5, 10, false},
        {"Completed", -60, 10, false},
        {"", -60, 10, false},   // ended unbid
        {"", 3600, 0, false},   // not armed
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        messages.clear();
        TLMain& w = load({{"Options", "ClosetoTray", "0"}, {"Options", "BidsPendWarning", "1"}});
        addArmedItem("100", c.secs, c.bidSecs, c.status);
        // The prepared answer clicks button 2, "No", so when the question is asked the query
        // returns true and the close is cancelled.
        answers.push_back([](Messages& m) { m.clickButton(2); });
        EXPECT_EQ(w.Form_QueryUnload(0), c.asked) << c.status << " " << c.secs;
        EXPECT_EQ(messages.size(), c.asked ? 1u : 0u) << c.status << " " << c.secs;
        // Clearing the answers stops one that was not used from answering the next case's
        // question.
        answers.clear();
    }
}

TEST_F(Lifecycle, TheQuestionsAnswersAndItsCheckBox) {
    struct C { int button; bool check; bool cancelled; const char* warning; };
    // Button 2 is No and cancels, button 1 is Yes and lets the close go on. The check box sets
    // BidsPendWarning to "0" with either button.
    const C cases[] = {
        {2, true, true, "0"},   // No with "Turn This Warning Off": the warning goes, the close is cancelled
        {2, false, true, "1"},
        {1, true, false, "0"},
        {1, false, false, "1"},
    };
    for (const C& c : cases) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        messages.clear();
        TLMain& w = load({{"Options", "ClosetoTray", "0"}, {"Options", "BidsPendWarning", "1"}});
        addArmedItem("100", 3600, 10, "BidPending");
        answers.push_back([c](Messages& m) {
            // The check is clicked before the button, because the button ends the dialog.
            if (c.check) m.clickCheck();
            m.clickButton(c.button);
        });
        EXPECT_EQ(w.Form_QueryUnload(0), c.cancelled);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0],
                  "You have pending bid(s), if you exit the program now\r\nthese bids will not be placed. Do you "
                  "still wish to exit?");
        EXPECT_EQ(modTLC::Get_Config_Value("Options", "BidsPendWarning"), c.warning);
    }
}

TEST_F(Lifecycle, NoQuestionWithoutTheWarningOrOnAForcedExit) {
    struct C { const char* warning; bool forced; };
    // Either the warning being off or a forced exit is enough to skip the question, even with an
    // armed bid waiting.
    for (const C& c : {C{"0", false}, C{"1", true}}) {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        messages.clear();
        TLMain& w = load({{"Options", "ClosetoTray", "0"}, {"Options", "BidsPendWarning", c.warning}});
        addArmedItem("100", 3600, 10, "");
        // ForceExit is set after the load and before the query, so it is the value the query
        // reads.
        TLMainState::ForceExit = c.forced;
        EXPECT_FALSE(w.Form_QueryUnload(0));
        EXPECT_TRUE(messages.empty());
    }
}

// The Exit command is no title-bar close: the tray is not offered, the question is asked.
TEST_F(Lifecycle, TheExitCommandAsksAndEndsTheProgram) {
    // No ClosetoTray 0 here: the title-bar close would go to the tray, but the Exit command is
    // asked about directly.
    TLMain& w = load({{"Options", "BidsPendWarning", "1"}});
    addArmedItem("100", 3600, 10, "");
    w.show();
    answers.push_back([](Messages& m) { m.clickButton(2); });
    w.clickMenu("MnuExit");
    // The first Exit gets No: the question was asked once and the program goes on. The second gets
    // Yes and ends it.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(logged("Program Ended"));
    answers.push_back([](Messages& m) { m.clickButton(1); });
    w.clickMenu("MnuExit");
    EXPECT_TRUE(logged("Program Ended"));
}

TEST_F(Lifecycle, TheUnloadSavesTheConfigurationAndGivesEverythingBack) {
    TLMain& w = load();
    tick();
    ASSERT_TRUE(w.ScanItems.enabled());
    // Changing a setting marks the configuration dirty, so the unload must write it out.
    modTLC::Set_Config_Value("Options", "Sound", "1");
    ASSERT_EQ(modTLC::ConfigDirty, 1);
    w.Form_Unload();
    EXPECT_EQ(modTLC::ConfigDirty, 0);
    EXPECT_FALSE(w.DisplayTime.enabled());
    EXPECT_FALSE(w.ScanItems.enabled());
    // The tray icon's removal is the last call the unload makes to the tray.
    EXPECT_EQ(tray.calls.back(), "remove");
    EXPECT_FALSE(modPwrCtrl::Window_SubClassed());
    const std::string log = opLog();
    EXPECT_EQ(log.substr(log.rfind(" - ")), " - Program Ended\r\n");
    // The unload clears the link to the window, and the ticks that follow find nothing to drive.
    EXPECT_EQ(TLMainLink::window().widget(), nullptr);
    tick(3);  // nothing runs any more
    // The log is unchanged after three ticks, which shows no timer or queued work outlived the
    // unload.
    EXPECT_EQ(opLog(), log);
}

}  // namespace
