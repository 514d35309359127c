#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QShortcut>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <new>
#include <optional>
#include <stdexcept>

#include "composed_program.h"
#include "dead_run_lock.h"
#include "file_size_limit.h"
#include "app/program_application.h"
#include "app/program_start.h"
#include "fake_clock.h"
#include "global_state_guard.h"
#include "installed_program.h"
#include "foundation/cipher.h"
#include "foundation/config_store.h"
#include "foundation/startup.h"
#include "mainwindow/tl_main.h"
#include "options/new_setup.h"
#include "platform/file_version.h"
#include "platform/locale_info.h"
#include "platform/own_folder.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "recording_browser_openers.h"
#include "scripted_boxes.h"
#include "service/cookie_jar.h"
#include "temp_data_folder.h"

using namespace testsupport;

namespace {

class StartupTest : public testsupport::Guarded_Test {
protected:
    void TearDown() override {
        Unload_Composed_Program();
    }
    std::string plainConfig(const TempDataFolder& d) {
        return modAHM::Crypt_String(d.read("tl2cf.dat"), modTLC::Config_Phrase(), false);
    }
};

struct ProcessEnded {
    int code;
};

// Runs the start as the program does; the code the process ended with, or nothing when it ran on.
std::optional<int> Start_Until_It_Ends() {
    platform::setExitHookForTests([](int code) { throw ProcessEnded{code}; });
    std::optional<int> ended;
    try {
        programstart::Start();
    } catch (const ProcessEnded& e) {
        ended = e.code;
    }
    platform::setExitHookForTests({});
    return ended;
}

constexpr QFileDevice::Permissions kUserOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                     QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kUserOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

QFileDevice::Permissions modeOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).permissions(); }

TEST_F(StartupTest, AFreshProfileGetsItsPresetsAndTheWizard) {
    TempDataFolder data;
    QDir(QString::fromStdString(data.dataFolder())).removeRecursively();  // no installer ran
    FakeTime time;
    ScriptedMessageBoxes boxes;
    platform::setUserLocaleForTests("en_GB");

    programstart::Start();
    time.advanceMs(50);  // the splash hands over on its first tick

    EXPECT_EQ(modTLMain::DataFolder, data.dataFolder());
    for (const char* sub : {"Saved Items", "Backup", "Item Photos", "Debug"})
        EXPECT_TRUE(QDir(QString::fromStdString(data.path(sub))).exists()) << sub;
    // The presets in the order the saved file holds them; the site's own [Locale] values follow.
    struct Preset { const char* section; const char* key; const char* value; };
    const Preset presets[] = {
        {"Options", "AlarmValues", "1284"}, {"Options", "AutoComment", "0"},   {"Options", "AutoDialType", "2"},
        {"Options", "AutoUpdateOpt", "1"},  {"Options", "ChkUpdates", "1"},    {"Options", "ClockSet", "1"},
        {"Options", "Columns", "63"},       {"Options", "InstallVersion", "3.43"}, {"Options", "ManualOption", "1"},
        {"Options", "MyeBayASI", "1"},      {"Options", "ShowBidSetup", "0"},  {"Options", "BidsPendWarning", "1"},
        {"Options", "Sound", "1"},          {"Options", "TimeSync", "0"},      {"Options", "AutoAdd", "0"},
        {"Options", "ClosetoTray", "1"},    {"Categories", "General", "1"},    {"Sounds", "AddItem", "AddItem"},
        {"Sounds", "Alert", "Alert"},       {"Sounds", "ClockAlarm", "ClockAlarm"},
        {"Sounds", "DLComplete", "DLComplete"}, {"Sounds", "General", "General"}, {"Sounds", "Lose", "Lose"},
        {"Sounds", "Win", "Win"},           {"Locale", "SiteIndex", "3"},      // en_GB: locale 2057, the fourth site
    };
    std::string expected, section;
    for (const Preset& p : presets) {
        if (p.section != section) {
            expected += (section.empty() ? "" : "\r\n") + std::string("[") + p.section + "]\r\n";
            section = p.section;
        }
        expected += std::string(p.key) + "=" + p.value + "\r\n";
    }
    const std::string plain = plainConfig(data);
    EXPECT_EQ(plain.substr(0, expected.size()), expected);
    EXPECT_NE(plain.find("SiteIndex=3\r\nHomeSite="), std::string::npos) << plain;
    EXPECT_NE(data.read("OperationLog.txt").find(" - New Install - Setting Presets\r\n"), std::string::npos);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Error! Program Updater File Missing!", "Error! IE DLL File Missing!"}));
    EXPECT_EQ(modTLMain::DefaultUserAgent, "Mozilla/4.0 (compatible; MSIE 6.0; Win32)");
    EXPECT_EQ(modTLMain::FirstRunSetup, 1);
    ASSERT_TRUE(NewSetup::loaded());
    EXPECT_TRUE(NewSetup::instance().isVisible());
    EXPECT_FALSE(modTLMain::NewInstall);

    // Only the user reaches the data folder, the settings and the cookie jar.
    modWinInet::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: nonsession=1; path=/\r\n\r\n", "someone");
    EXPECT_EQ(modeOf(data.dataFolder()), kUserOnlyFolder);
    EXPECT_EQ(modeOf(data.path("tl2cf.dat")), kUserOnlyFile);
    ASSERT_TRUE(data.exists("tl2upsc.dat"));
    EXPECT_EQ(modeOf(data.path("tl2upsc.dat")), kUserOnlyFile);
}

// Until the wizard has pages of its own, its close box is its Finish: the presets are saved and
// the main window shows, so the program never runs on without a window.
TEST_F(StartupTest, TheWizardsCloseBoxLeavesNoWindowlessProcess) {
    TempDataFolder data;
    FakeTime time;
    ScriptedMessageBoxes boxes;
    programstart::Start();
    time.advanceMs(50);
    ASSERT_TRUE(NewSetup::loaded());
    ASSERT_TRUE(NewSetup::instance().isVisible());
    modTLC::Set_Config_Value("Options", "Sound", "0");  // a change made in the wizard
    NewSetup::instance().close();
    QApplication::processEvents();
    EXPECT_FALSE(NewSetup::loaded());
    ASSERT_TRUE(TLMain::loaded());
    EXPECT_TRUE(TLMain::instance().isVisible());
    EXPECT_EQ(modTLMain::FirstRunSetup, 0);
    EXPECT_NE(plainConfig(data).find("Sound=0\r\n"), std::string::npos);
}

// At a first start the wizard shows before the main window loads; F1 in it still opens the help
// page in the program's browser, from its top.
TEST_F(StartupTest, AtAFirstStartF1InTheWizardOpensTheHelpPage) {
    TempDataFolder data;
    data.write("Help/TLIIHelp.Htm", "<html><body><a name=\"Options\">Options</a></body></html>");
    FakeTime time;
    ScriptedMessageBoxes boxes;
    RecordingBrowserOpeners openers;
    programstart::Start();
    time.advanceMs(50);
    ASSERT_TRUE(NewSetup::loaded());
    ASSERT_TRUE(NewSetup::instance().isVisible());
    ASSERT_FALSE(TLMain::loaded());
    QShortcut* f1 = nullptr;
    for (QShortcut* s : NewSetup::instance().findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::Key_F1)) f1 = s;
    ASSERT_NE(f1, nullptr);
    emit f1->activated();
    const std::string page = QUrl::fromLocalFile(QString::fromStdString(data.path("Help/TLIIHelp.Htm")))
                                 .toString(QUrl::FullyEncoded)
                                 .toStdString();
    EXPECT_EQ(openers.navigated, std::vector<std::string>{page});
}

// The lock is held but nobody answers: this start gives up after its tries, touches nothing, and
// says why it stops: which run holds the folder, and the lock file to remove when none is there.
TEST_F(StartupTest, AHeldLockWithoutAnAnswerEndsTheSecondStart) {
    TempDataFolder data;
    data.write("tl2cf.dat", modAHM::Crypt_String("[Options]\r\nSound=1\r\n", modTLC::Config_Phrase(), true));
    const std::string before = data.read("tl2cf.dat");
    QLockFile holder(QString::fromStdString(platform::SingleInstance(data.dataFolder()).lockPath()));
    ASSERT_TRUE(holder.tryLock(0));
    FakeTime time;
    ScriptedMessageBoxes boxes;
    const qint64 started = time.clock.tickMs();
    const std::optional<int> ended = Start_Until_It_Ends();
    ASSERT_TRUE(ended.has_value()) << "the second start ran on";
    EXPECT_NE(*ended, 0);
    EXPECT_GE(time.clock.tickMs() - started, platform::SingleInstance::kHandOverMs);
    EXPECT_FALSE(TLMain::loaded());
    const std::string lockPath = platform::SingleInstance(data.dataFolder()).lockPath();
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"Tolvane Rerode II is already running with this data folder (process " +
                                       std::to_string(QCoreApplication::applicationPid()) +
                                       "), but it does not answer:\r\n\r\n" + data.dataFolder() +
                                       "\r\n\r\nWait until its window shows, or end it, then start the program "
                                       "again. When no other run is there, remove the file\r\n\r\n" +
                                       lockPath});
    EXPECT_EQ(data.read("tl2cf.dat"), before);
    EXPECT_FALSE(data.exists("OperationLog.txt"));
}

// A killed run left its lock, there is no runtime folder, and the disk is full: the start can't
// write a lock of its own. It says so at once and why, naming the folder, writes nothing, and ends;
// with room on the disk again the next start takes the dead run's lock over and shows its window.
TEST_F(StartupTest, AStartWithALockItCantReplaceSaysWhyAndStops) {
    TempDataFolder data;
    data.write("tl2cf.dat", modAHM::Crypt_String("[Options]\r\nSound=1\r\n", modTLC::Config_Phrase(), true));
    const std::string before = data.read("tl2cf.dat");
    const std::optional<std::string> oldRuntime =
        std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string lockPath = platform::SingleInstance(data.dataFolder()).lockPath();
    ASSERT_EQ(lockPath, data.path("TolvaneRerodeII.lock"));
    ASSERT_TRUE(Leave_Dead_Runs_Lock(lockPath));
    FakeTime time;
    ScriptedMessageBoxes boxes;
    const qint64 started = time.clock.tickMs();
    std::optional<int> ended;
    {
        FileSizeLimit full(0);
        ended = Start_Until_It_Ends();
    }
    ASSERT_TRUE(ended.has_value()) << "the start ran on";
    EXPECT_EQ(*ended, 1);
    EXPECT_LT(time.clock.tickMs() - started, platform::SingleInstance::kHandOverMs)
        << "it waited for a run that is gone";
    EXPECT_FALSE(TLMain::loaded());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(
        boxes.shown()[0].text,
        "Tolvane Rerode II can't start: no file can be written in its folder\r\n\r\n" + data.dataFolder() +
            "\r\n\r\nThe system says: File too large.\r\n\r\nThe disk that holds it is full, or you may write no more "
            "there. Make room on it, then start the program again. Your auction items and bids are kept as "
            "they were.");
    EXPECT_EQ(boxes.shown()[0].style, platform::vbCritical);
    EXPECT_EQ(data.read("tl2cf.dat"), before);
    EXPECT_FALSE(data.exists("OperationLog.txt"));
    EXPECT_FALSE(data.exists("ErrorLog.txt"));

    // Room on the disk again: the dead run's lock is taken over.
    Unload_Composed_Program();
    modTLMain::ResetStartupForTests();
    modTLC::ResetForTests();
    programstart::Start();
    time.advanceMs(50);
    ASSERT_TRUE(TLMain::loaded());
    EXPECT_TRUE(TLMain::instance().isVisible());
    qint64 pid = 0;
    QString host, app;
    ASSERT_TRUE(QLockFile(QString::fromStdString(lockPath)).getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    TLMain::instance().MnuExit_Click();
    if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
}

// A data folder that is not the user's own is not used: nothing is read from it (the settings and
// list another user put there) nor written to it, and the start says why it stops. Run as root, the
// folder of another user is given to another user id for real; run as a user, the ownership check
// is told so through its test seam.
TEST_F(StartupTest, ADataFolderThatIsNotTheUsersOwnIsNotUsed) {
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    struct Case {
        const char* what;
        std::function<void(const TempDataFolder&)> make;
        std::function<std::string(const TempDataFolder&)> why;
    };
    const Case cases[] = {
        {"a folder of another user that all may write in",
         [&](const TempDataFolder& d) {
             const std::string folder = d.dataFolder().substr(0, d.dataFolder().size() - 1);
             ::chmod(folder.c_str(), 0777);
             if (::geteuid() == 0) ASSERT_EQ(::chown(folder.c_str(), other, other), 0);
             else platform::setFolderOwnerForTests(folder, other);
         },
         [&](const TempDataFolder&) { return "It belongs to another user (user id " + std::to_string(other) + ")."; }},
        {"the user's folder in a folder all may write in",
         [](const TempDataFolder& d) { ::chmod(d.home().c_str(), 0777); },
         [](const TempDataFolder& d) {
             return "Other users may write in the folder " + d.home() +
                    " on the way to it (mode 0777), so they could put another folder in its place.";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataFolder data;
        modTLMain::ResetStartupForTests();
        modTLC::ResetForTests();
        data.write("tl2cf.dat",
                   modAHM::Crypt_String("[Options]\r\nSound=1\r\nLastUser=planted\r\n", modTLC::Config_Phrase(), true));
        data.write("Auction Items.dat", "the list another user put there");
        c.make(data);
        const QStringList files = QDir(QString::fromStdString(data.dataFolder()))
                                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        FakeTime time;
        ScriptedMessageBoxes boxes;
        const std::optional<int> ended = Start_Until_It_Ends();
        ASSERT_TRUE(ended.has_value()) << "the start ran on";
        EXPECT_EQ(*ended, 1);
        EXPECT_EQ(boxes.texts(),
                  std::vector<std::string>{"Tolvane Rerode II does not use its data folder\r\n\r\n" +
                                           data.dataFolder() + "\r\n\r\n" + c.why(data) +
                                           "\r\n\r\nThe program keeps your auction items, bids and passwords there, "
                                           "so it uses only a folder that is yours alone, which no other user can "
                                           "write in or move. Make it so, or start the program with XDG_DATA_HOME "
                                           "naming a folder of your own; nothing was read from it or written to it."});
        EXPECT_EQ(modTLC::Get_Config_Value("Options", "LastUser"), "") << "the settings there were read";
        EXPECT_EQ(QDir(QString::fromStdString(data.dataFolder()))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  files)
            << "a file was made there";
        EXPECT_FALSE(TLMain::loaded());
        platform::setFolderOwnerForTests(data.dataFolder().substr(0, data.dataFolder().size() - 1), std::nullopt);
    }
}

// What start-up makes for itself (the single-instance lock and socket) goes at the program's end.
TEST_F(StartupTest, TheProgramsEndRemovesItsLockAndSocket) {
    TempDataFolder data;
    data.write("tl2cf.dat", modAHM::Crypt_String("[Options]\r\nSound=1\r\n", modTLC::Config_Phrase(), true));
    const platform::SingleInstance names(data.dataFolder());
    FakeTime time;
    ScriptedMessageBoxes boxes;
    programstart::Start();
    time.advanceMs(50);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(names.lockPath())));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(names.socketPath())));
    programstart::Finish();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(names.lockPath())));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(names.socketPath())));
}

// A damaged store must not stop the program from starting.
TEST_F(StartupTest, DamagedStoresStillStart) {
    std::string longOptions = "[Options]\r\n";
    for (int i = 1; i <= 40000; ++i) longOptions += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    struct Case {
        const char* name;
        std::string store;   // enciphered into tl2cf.dat; "" leaves garbage there
        bool emptyBackup;
        bool wizard;         // a new install: presets and the wizard, else the main window
        const char* errorLine;
    };
    const Case cases[] = {
        {"a 40,000-line section", longOptions, false, false, " - Error 6 (Overflow) in procedure LDIF\r\n"},
        {"an empty backup", "", true, true, " - Error 62 (Input past end of file) in procedure LDIF\r\n"},
    };
    for (const Case& c : cases) {
        TempDataFolder data;
        modTLMain::ResetStartupForTests();
        modTLC::ResetForTests();
        if (c.store.empty()) data.write("tl2cf.dat", "not a store");
        else data.write("tl2cf.dat", modAHM::Crypt_String(c.store, modTLC::Config_Phrase(), true));
        if (c.emptyBackup) data.write("Backup/tl2cf.dat", "");
        FakeTime time;
        ScriptedMessageBoxes boxes;
        programstart::Start();
        time.advanceMs(50);
        EXPECT_NE(data.read("ErrorLog.txt").find(c.errorLine), std::string::npos) << c.name;
        if (c.wizard) {
            ASSERT_TRUE(NewSetup::loaded()) << c.name;
            EXPECT_TRUE(NewSetup::instance().isVisible()) << c.name;
            EXPECT_EQ(plainConfig(data).rfind("[Options]\r\nAlarmValues=1284\r\n", 0), 0u) << c.name;
            EXPECT_EQ(QDir(QString::fromStdString(data.dataFolder())).entryList({"tl2cf.dat.unreadable-*"}).size(), 1)
                << c.name;
        } else {
            ASSERT_TRUE(TLMain::loaded()) << c.name;
            EXPECT_TRUE(TLMain::instance().isVisible()) << c.name;
        }
        NewSetup::Unload();
        TLMain::unloadForTests();
    }
}

// An error thrown in an event handler is written to the error log and the program goes on.
TEST_F(StartupTest, NoErrorEscapesAnEventHandler) {
    TempDataFolder data;
    modTLMain::DataFolder = data.dataFolder();
    QTimer receiver;
    QEvent event(QEvent::User);
    struct Case {
        std::function<bool()> handler;
        bool result;
        const char* errorLine;
    };
    const Case cases[] = {
        {[] { return true; }, true, nullptr},
        {[]() -> bool { throw std::runtime_error("handler failed"); }, false,
         " - Error 5 (handler failed) in procedure QTimer (event 1000)\r\n"},
        {[]() -> bool { throw std::bad_alloc(); }, false, " - Error 7 (Out of memory) in procedure QTimer (event 1000)\r\n"},
        {[]() -> bool { throw 42; }, false, " - Error 5 (Unknown error) in procedure QTimer (event 1000)\r\n"},
    };
    for (const Case& c : cases) {
        data.write("ErrorLog.txt", "");
        EXPECT_EQ(programstart::Deliver_Guarded(&receiver, &event, c.handler), c.result);
        const std::string errors = data.read("ErrorLog.txt");
        if (c.errorLine) EXPECT_NE(errors.find(c.errorLine), std::string::npos) << errors;
        else EXPECT_EQ(errors, "");
    }
}

TEST_F(StartupTest, LocalesOutsideTheSiteListStartOnTheFirstSite) {
    for (const char* locale : {"ja_JP", "C"}) {
        TempDataFolder data;
        FakeTime time;
        ScriptedMessageBoxes boxes;
        modTLMain::ResetStartupForTests();
        modTLC::ResetForTests();
        platform::setUserLocaleForTests(locale);
        programstart::Start();
        time.advanceMs(50);
        EXPECT_EQ(modTLC::Get_Config_Value("Locale", "SiteIndex"), "0") << locale;
        NewSetup::Unload();
    }
}

TEST_F(StartupTest, AnExistingProfileGoesToTheMainWindow) {
    TempDataFolder data;
    data.write("tl2cf.dat", modAHM::Crypt_String("[Options]\r\nSound=1\r\n", modTLC::Config_Phrase(), true));
    FakeTime time;
    ScriptedMessageBoxes boxes;
    programstart::Start();
    time.advanceMs(50);
    EXPECT_FALSE(modTLMain::NewInstall);
    EXPECT_TRUE(data.read("OperationLog.txt").find("New Install") == std::string::npos);
    ASSERT_TRUE(TLMain::loaded());
    EXPECT_TRUE(TLMain::instance().isVisible());
    EXPECT_FALSE(NewSetup::loaded());
    EXPECT_FALSE(modTLC::Get_Config_Value("Options", "WHwnd").empty());

    // The heartbeat writes a change five ticks later (once the window's placement, saved two ticks
    // after it was shown, has been written).
    time.advanceMs(7000);
    const std::string before = data.read("tl2cf.dat");
    modTLC::Set_Config_Value("Options", "Sound", "0");
    time.advanceMs(4000);
    EXPECT_EQ(data.read("tl2cf.dat"), before);
    time.advanceMs(1000);
    EXPECT_NE(data.read("tl2cf.dat"), before);
    EXPECT_EQ(modTLC::ConfigDirty, 0);

    // Closing ends the program: logged, and an unsaved change is written.
    modTLC::Set_Config_Value("Options", "Sound", "1");
    const std::string unsaved = data.read("tl2cf.dat");
    TLMain::instance().MnuExit_Click();  // the title bar's close would put it in the tray
    EXPECT_NE(data.read("tl2cf.dat"), unsaved);
    EXPECT_EQ(modTLC::ConfigDirty, 0);
    const std::string log = data.read("OperationLog.txt");
    EXPECT_EQ(log.substr(log.rfind(" - ")), " - Program Ended\r\n");
}

// Hostile things in the data folder: FIFOs where the bid marks and the updater should be, the
// cookie jar a link to a file outside, the folder open to others. The start waits on none of them,
// follows no link, names each once, makes the folder the user's alone, and shows the main window.
TEST_F(StartupTest, FifosAndLinksInTheDataFolderHoldNoStartAndAreNamedOnce) {
    TempDataFolder data;
    QTemporaryDir outside;
    const std::string precious = outside.filePath("precious.txt").toStdString();
    {
        QFile f(QString::fromStdString(precious));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    data.write("tl2cf.dat", modAHM::Crypt_String("[Options]\r\nSound=1\r\n", modTLC::Config_Phrase(), true));
    data.write("Auction Items.dat", std::string("\x01\x00" "0" "\x02\x00" "41", 7) + std::string(86, '\0'));
    const std::vector<std::string> fifos = {"Bids In Flight.dat", "Renewlet"};
    for (const std::string& name : fifos) ASSERT_EQ(::mkfifo(data.path(name).c_str(), 0600), 0);
    ASSERT_EQ(::symlink(precious.c_str(), data.path("tl2upsc.dat").c_str()), 0);
    ::chmod(data.dataFolder().c_str(), 0755);
    // Should the start wait on a FIFO, the FIFOs' other ends are opened and closed after a while, and told.
    std::atomic<bool> done{false}, held{false};
    std::thread watchdog([&] {
        for (int k = 0; k < 300 && !done; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            held = true;
            for (const std::string& name : fifos) {
                const int fd = ::open(data.path(name).c_str(), O_RDWR | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    FakeTime time;
    ScriptedMessageBoxes boxes;
    programstart::Start();
    time.advanceMs(50);
    done = true;
    watchdog.join();
    EXPECT_FALSE(held) << "the start waited on a FIFO";
    ASSERT_TRUE(TLMain::loaded());
    EXPECT_TRUE(TLMain::instance().isVisible());
    EXPECT_EQ(QFileInfo(QString::fromStdString(data.dataFolder())).permissions() & 0x0077, 0);
    const std::string log = data.read("OperationLog.txt");
    for (const std::string& name : fifos) {
        const std::string line = " - File Not Opened - " + data.path(name) + " Is a FIFO, Not A Regular File\r\n";
        EXPECT_EQ(log.find(line), log.rfind(line)) << name;
        EXPECT_NE(log.find(line), std::string::npos) << name << log;
    }
    TLMain::instance().MnuExit_Click();
    QFile f(QString::fromStdString(precious));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "the user's own file");
    for (const std::string& name : fifos)
        EXPECT_TRUE(QFileInfo(QString::fromStdString(data.path(name))).exists()) << name;
    TLMain::unloadForTests();
}

// Each of the three time formats that the options store starts without an error line.
TEST_F(StartupTest, EveryStoredTimeFormatStartsWithoutAnError) {
    for (const char* format : {"0", "1", "2"}) {
        TempDataFolder data;
        data.write("tl2cf.dat", modAHM::Crypt_String(std::string("[Options]\r\nSound=1\r\n[Locale]\r\nTimeFormat=") +
                                                         format + "\r\n",
                                                     modTLC::Config_Phrase(), true));
        FakeTime time;
        ScriptedMessageBoxes boxes;
        modTLMain::ResetStartupForTests();
        modTLC::ResetForTests();
        programstart::Start();
        time.advanceMs(3000);
        ASSERT_TRUE(TLMain::loaded()) << format;
        EXPECT_EQ(data.read("ErrorLog.txt").find("Setup Form_Load"), std::string::npos) << format << data.read("ErrorLog.txt");
        TLMain::instance().MnuExit_Click();
    }
}

// The sibling files' versions: the updater must be the one this program hands its updates to,
// whatever the program's own file says (an update replaces the program alone), the extension 3.00.
TEST_F(StartupTest, SiblingVersionsAreCheckedAgainstTheProgram) {
    struct Case {
        const char* program;
        const char* updater;    // nullptr: file missing
        const char* extension;  // nullptr: file missing
        std::vector<std::string> boxes;
    };
    const std::string wrongUpdater =
        "Error! Wrong version of Program Updater detected.\r\n\r\nYou must re-install the program to correct this "
        "error.\r\n\r\nMake sure program is not running before installing.";
    const Case cases[] = {
        {"3.43", "3.43", "3.00", {}},
        {"3.44", "3.43", "3.00", {}},  // the program an update placed, beside the updater that placed it
        {"3.43", "3.42", "3.00", {wrongUpdater}},
        {"3.43", "3.43 ", "3.00", {wrongUpdater}},
        {"3.44", "3.44", "3.00", {wrongUpdater}},
        {"3.43", nullptr, "3.00", {"Error! Program Updater File Missing!"}},
        {"3.43", "3.43", "3.0", {"Error! Wrong version of IE DLL detected!"}},
        {"3.43", "3.43", "3.00.1", {"Error! Wrong version of IE DLL detected!"}},
        {"3.43", "3.43", nullptr, {"Error! IE DLL File Missing!"}},
    };
    auto marked = [](const char* version) {
        return "ELF..." + platform::versionMarkerTag() + version + std::string(1, '\0') + "...";
    };
    for (const Case& c : cases) {
        TempDataFolder data;
        data.write("tl2cf.dat", modAHM::Crypt_String("[Options]\r\nSound=1\r\n", modTLC::Config_Phrase(), true));
        data.write("TolvaneRerodeII", marked(c.program));
        if (c.updater) data.write("Renewlet", marked(c.updater));
        if (c.extension) data.write("libTolvaneRerodeIE.so", marked(c.extension));
        FakeTime time;
        ScriptedMessageBoxes boxes;
        modTLMain::ResetStartupForTests();
        modTLC::ResetForTests();
        programstart::Start();
        time.advanceMs(50);
        EXPECT_EQ(boxes.texts(), c.boxes) << c.program << " / " << (c.updater ? c.updater : "-") << " / " << (c.extension ? c.extension : "-");
        for (const auto& shown : boxes.shown()) {
            EXPECT_EQ(shown.style, 0) << shown.text;
            EXPECT_EQ(shown.title, "Tolvane Rerode II") << shown.text;
        }
        TLMain::unloadForTests();
    }
}

// The installed program, run for real: a second start hands over and ends without writing.
TEST(ProgramSmoke, RunsOnAnEmptyHomeAndASecondStartHandsOver) {
    TempDataFolder data;
    // Installed as an installer would: the updater beside the program, and the extension.
    const InstalledProgram installed = Install_Program(data);
    ASSERT_TRUE(installed.installed);
    const QString& program = installed.program;
    const QProcessEnvironment& env = installed.env;
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(30000));
    const QString config = QString::fromStdString(data.path("tl2cf.dat"));
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(config).size() <= 0 && waited.elapsed() < 60000) first.waitForFinished(100);
    ASSERT_GT(QFileInfo(config).size(), 0) << first.readAllStandardError().toStdString();
    first.waitForFinished(500);  // let the first settle on its socket
    ASSERT_EQ(first.state(), QProcess::Running);
    const QDateTime stamp = QFileInfo(config).lastModified();
    const std::string opLog = data.read("OperationLog.txt");

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QFileInfo(config).lastModified(), stamp);
    EXPECT_EQ(data.read("OperationLog.txt"), opLog);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();  // ended by its process id, as a user's kill would
    first.waitForFinished(10000);
}

}  // namespace
