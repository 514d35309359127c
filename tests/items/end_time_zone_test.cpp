// The zone the list's end times are written in, recorded beside the list: a list saved by a run in
// one zone and loaded by a run in another shows every end as the same moment, east, west and
// across a change of daylight saving; no change leaves it alone; an older list without a record is
// read as it always was; a save cut off while it changed the zone leaves a record of the file that
// is there.
#include <gtest/gtest.h>

#include <QFile>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "foundation/config_store.h"
#include "foundation/disk_writes.h"
#include "foundation/message_dialog.h"
#include "foundation/whole_file.h"
#include "items/end_time_zone.h"
#include "items_fixture.h"
#include "platform/time_zone_info.h"

namespace {

using TLMainItems::kItemStoreFile;

const std::string kRecord = std::string(kItemStoreFile) + ".zone";

class EndTimeZoneTest : public testsupport::ItemsTest {
protected:
    void TearDown() override {
        ItemsTest::TearDown();
    }

    // A run of the program in `zone`, with nothing of an earlier run in memory.
    static void runIn(const char* zone) {
        platform::setTimeZoneForTests(zone);
        TLMainItems::ResetItemStoreForTests();
    }
    // A run in `zone` saves a list of one item ending at `end` (written as that run writes it) and
    // one with no end date.
    static void saveIn(const char* zone, const QDateTime& end, bool twelveHour = false) {
        runIn(zone);
        const int i = add("100");
        item(i).EndTime = TLMainItems::End_Time_Text(end.toTimeZone(platform::userTimeZone()), twelveHour);
        item(add("200")).EndTime = TLMainItems::kNoEndDate;
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    }
    // The desktop moves the running program from one zone to another, and the program takes it up.
    static void movedWhileRunning(const char* from, const char* to) {
        platform::setTimeZoneForTests(to);
        platform::takeUpTimeZone(QTimeZone(from));
        ASSERT_TRUE(TLMainItems::Take_Up_Time_Zone());
    }
    static void loadIn(const char* zone) {
        runIn(zone);
        TLMainItems::Load_Auction_Items();
    }
    std::string opLog() const { return data.exists("OperationLog.txt") ? data.read("OperationLog.txt") : ""; }
    bool logged(const std::string& text) const { return opLog().find(" - " + text + "\r\n") != std::string::npos; }
    int timesLogged(const std::string& text) const {
        const std::string log = opLog();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    std::string record() const { return data.exists(kRecord) ? data.read(kRecord) : "(none)"; }
};

TEST_F(EndTimeZoneTest, AListLoadedInAnotherZoneKeepsEveryEndMoment) {
    struct Move {
        const char* name;
        const char* from;
        const char* to;
        QDateTime now;          // the moment of the load
        QDateTime end;          // the item's end
        bool twelveHour;
        const char* savedText;  // as the first run wrote it
        const char* loadedText;
    };
    const QDateTime june(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    const QDateTime march(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    const Move moves[] = {
        {"west, six hours", "Europe/Berlin", "America/New_York", june, june.addSecs(59 * 60), false,
         "Jun-01-26  14:59:00", "Jun-01-26  08:59:00"},
        {"east", "America/New_York", "Asia/Tokyo", june, june.addSecs(59 * 60), false,
         "Jun-01-26  08:59:00", "Jun-01-26  21:59:00"},
        // On 20 March New York keeps summer time and Berlin not yet: five hours apart, not the six of
        // the day of the load.
        {"across a change of daylight saving", "Europe/Berlin", "America/New_York", march,
         QDateTime(QDate(2026, 3, 20), QTime(11, 0), QTimeZone::utc()), false, "Mar-20-26  12:00:00",
         "Mar-20-26  07:00:00"},
        {"into the night the clock springs forward", "Asia/Tokyo", "Europe/Berlin", march,
         QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone::utc()), false, "Mar-29-26  10:30:00",
         "Mar-29-26  03:30:00"},
        {"the twelve-hour form", "Europe/London", "America/Los_Angeles", june, june.addSecs(119 * 60), true,
         "Jun-01-26  02:59:00 pm", "Jun-01-26  06:59:00 am"},
        {"no change", "Europe/Berlin", "Europe/Berlin", june, june.addSecs(59 * 60), false, "Jun-01-26  14:59:00",
         "Jun-01-26  14:59:00"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        time.clock.setNow(m.now);
        saveIn(m.from, m.end, m.twelveHour);
        ASSERT_EQ(TLMainItems::Items[1].EndTime, m.savedText);
        EXPECT_EQ(record(), "zone=" + std::string(m.from) + "\n");

        loadIn(m.to);
        ASSERT_EQ(TLMainItems::ItemCount, 2);
        EXPECT_EQ(TLMainItems::Items[1].EndTime, m.loadedText);
        EXPECT_EQ(TLMainItems::Items[2].EndTime, TLMainItems::kNoEndDate);
        EXPECT_EQ(TLMainItems::End_Moment_Ms(TLMainItems::Items[1].EndTime), m.end.toMSecsSinceEpoch());
        EXPECT_EQ(TLMainItems::Remaining_Secs_Of(TLMainItems::Items[1].EndTime), m.now.secsTo(m.end));
        const bool moved = std::string(m.from) != m.to;
        EXPECT_EQ(logged(std::string("Time Zone Change Detected - ") + m.from + " To " + m.to +
                         " - End Times Shown In The New Zone."),
                  moved)
            << opLog();
        EXPECT_EQ(record(), "zone=" + std::string(m.from) + "\n") << "the list on the disk is as it was";

        // Saved by this run, the list and its record are in this run's zone, and the next run in it
        // reads the same texts.
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());
        EXPECT_EQ(record(), "zone=" + std::string(m.to) + "\n");
        loadIn(m.to);
        EXPECT_EQ(TLMainItems::Items[1].EndTime, m.loadedText);
    }
}

// A list of the older program, or one whose record was lost, is read in the zone of the run, as
// it always was; a record that does not read is told and read the same way.
TEST_F(EndTimeZoneTest, AListWithoutARecordIsReadAsItAlwaysWas) {
    const QDateTime end = time.clock.now().addSecs(59 * 60);
    struct Case {
        const char* name;
        const char* record;  // nullptr: none
        const char* told;    // the start of the log line, "" none
    };
    const Case cases[] = {
        {"no record", nullptr, ""},
        {"a record that does not read", "zone=Europe/Berlin", "Auction Items Time Zone Record Not Read - "},
        {"two zones", "zone=Europe/Berlin\nzone=Asia/Tokyo\n", "Auction Items Time Zone Record Not Read - "},
        {"a zone this system does not know", "zone=Mars/Olympus_Mons\n",
         "Auction Items Written In Time Zone Mars/Olympus_Mons, Which This System Does Not Know"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        saveIn("Europe/Berlin", end);
        QFile::remove(QString::fromStdString(data.path(kRecord)));
        if (c.record) data.write(kRecord, c.record);
        loadIn("America/New_York");
        EXPECT_EQ(TLMainItems::Items[1].EndTime, "Jun-01-26  14:59:00");
        EXPECT_EQ(opLog().find("Time Zone Change Detected"), std::string::npos);
        if (*c.told) EXPECT_NE(opLog().find(c.told), std::string::npos) << opLog();
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());
        EXPECT_EQ(record(), "zone=America/New_York\n") << "the next save records the zone";
    }

    // A record that is a link is not followed.
    saveIn("Europe/Berlin", end);
    data.write("elsewhere", "zone=Asia/Tokyo\n");
    QFile::remove(QString::fromStdString(data.path(kRecord)));
    ASSERT_TRUE(QFile::link(QString::fromStdString(data.path("elsewhere")), QString::fromStdString(data.path(kRecord))));
    loadIn("America/New_York");
    EXPECT_EQ(TLMainItems::Items[1].EndTime, "Jun-01-26  14:59:00");
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    EXPECT_EQ(data.read("elsewhere"), "zone=Asia/Tokyo\n");
}

// A run that changed zone while it ran saves its list in the new zone: while that save is on its
// way the record names the zone of each file that may be there, so a run cut off before, during
// or after it leaves a list read in the zone it is written in.
TEST_F(EndTimeZoneTest, ASaveCutOffWhileTheZoneChangesLeavesARecordOfTheFileThatIsThere) {
    const QDateTime end = time.clock.now().addSecs(59 * 60);
    saveIn("Europe/Berlin", end);
    const std::string berlinList = data.read(kItemStoreFile);
    movedWhileRunning("Europe/Berlin", "Asia/Tokyo");
    const std::string tokyoList = TLMainItems::Item_Store_Bytes();
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    EXPECT_EQ(record(), "zone=Asia/Tokyo\n");
    EXPECT_EQ(data.read(kItemStoreFile), tokyoList);

    char crc[16];
    std::snprintf(crc, sizeof crc, "%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(tokyoList.data()), static_cast<uInt>(tokyoList.size())));
    const std::string changing = "zone=Asia/Tokyo\nbytes=" + std::to_string(tokyoList.size()) + " " + crc +
                                 "\nelse=Europe/Berlin\n";
    struct Case {
        const char* name;
        const std::string& list;
        std::string record;
        const char* readAs;  // the zone the next run in New York reads it in
    };
    const Case cases[] = {
        {"cut off before the list was written", berlinList, changing, "Europe/Berlin"},
        {"cut off after the list was written", tokyoList, changing, "Asia/Tokyo"},
        {"cut off before the list was written, with no earlier record", berlinList,
         changing.substr(0, changing.find("else=")), "America/New_York"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.write(kItemStoreFile, c.list);
        data.write(kRecord, c.record);
        loadIn("America/New_York");
        if (std::string(c.readAs) == "America/New_York") {
            EXPECT_EQ(TLMainItems::Items[1].EndTime, "Jun-01-26  14:59:00") << "read as today";
        } else {
            EXPECT_EQ(TLMainItems::Items[1].EndTime, "Jun-01-26  08:59:00");
            EXPECT_EQ(TLMainItems::End_Moment_Ms(TLMainItems::Items[1].EndTime), end.toMSecsSinceEpoch());
            EXPECT_TRUE(logged(std::string("Time Zone Change Detected - ") + c.readAs +
                               " To America/New_York - End Times Shown In The New Zone."))
                << opLog();
        }
        // The next save leaves the plain record of its own zone.
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());
        EXPECT_EQ(record(), "zone=America/New_York\n");
    }

    // The record this program writes while the save is on its way.
    saveIn("Europe/Berlin", end);
    movedWhileRunning("Europe/Berlin", "Asia/Tokyo");
    const std::string next = TLMainItems::Item_Store_Bytes();
    TLMainItems::Record_Time_Zone_Before_Save(TLMainItems::List_Time_Zone(), next);
    EXPECT_EQ(record(), changing);
}

}  // namespace

namespace {

// The saves run on the disk thread, one after another: saves asked across a change of zone leave a
// record that names the zone of the list that reached the disk, whatever the thread had still to do.
TEST_F(EndTimeZoneTest, SavesOnTheDiskThreadAcrossAChangeOfZoneRecordTheListThatIsThere) {
    const QDateTime june(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    time.clock.setNow(june);
    const QDateTime end = june.addSecs(59 * 60);
    saveIn("Europe/Berlin", end);
    ASSERT_EQ(record(), "zone=Europe/Berlin\n");

    modTLMain::Set_Disk_Writes_Inline(false);
    modTLMain::Hold_Disk_Writes_For_Tests(true);
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());  // still in Berlin
    movedWhileRunning("Europe/Berlin", "Asia/Tokyo");
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());  // in Tokyo, asked while the first still waits
    EXPECT_EQ(record(), "zone=Europe/Berlin\n") << "nothing is written before the disk thread runs";
    modTLMain::Hold_Disk_Writes_For_Tests(false);
    modTLMain::Wait_For_Disk_Writes();
    modTLMain::Set_Disk_Writes_Inline(true);
    EXPECT_EQ(record(), "zone=Asia/Tokyo\n");

    loadIn("America/New_York");
    EXPECT_EQ(TLMainItems::End_Moment_Ms(TLMainItems::Items[1].EndTime), end.toMSecsSinceEpoch());
    EXPECT_EQ(TLMainItems::Items[1].EndTime, "Jun-01-26  08:59:00");
}

}  // namespace

namespace {

// A move taken up by a start is told once: the list goes to the disk in the new zone at the event
// loop's next turn, so the next start in that zone has nothing to take up; and the heartbeat's
// daylight-saving check goes on from the new zone's state, so it tells no change of its own. A
// list brought in later in the run (an import) moves no zone of the program's: that state stays.
TEST_F(EndTimeZoneTest, AMoveTakenUpAtAStartIsToldOnceAndTheDaylightSavingStateFollowsIt) {
    const QDateTime june(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    time.clock.setNow(june);
    const QDateTime end = june.addSecs(59 * 60);
    const char* const moved = "Time Zone Change Detected - America/New_York To Australia/Sydney";
    saveIn("America/New_York", end);
    modTLC::Set_Config_Value("Locale", "LastTZI", "2");  // New York keeps summer time in June

    loadIn("Australia/Sydney");
    EXPECT_EQ(TLMainItems::End_Moment_Ms(TLMainItems::Items[1].EndTime), end.toMSecsSinceEpoch());
    EXPECT_EQ(timesLogged(moved), 1) << opLog();
    EXPECT_EQ(modTLC::Get_Config_Value("Locale", "LastTZI"), "1") << "Sydney's winter: standard time";
    time.advanceMs(10);  // the event loop's next turn
    EXPECT_EQ(record(), "zone=Australia/Sydney\n");

    loadIn("Australia/Sydney");  // the next start
    EXPECT_EQ(TLMainItems::End_Moment_Ms(TLMainItems::Items[1].EndTime), end.toMSecsSinceEpoch());
    EXPECT_EQ(timesLogged(moved), 1) << opLog();

    // A list of New York's brought in by this run: its ends are taken up, the state stays.
    modTLC::Set_Config_Value("Locale", "LastTZI", "1");
    data.write(kRecord, "zone=America/New_York\n");
    TLMainItems::Load_Auction_Items();
    EXPECT_EQ(timesLogged(moved), 2) << opLog();
    EXPECT_EQ(modTLC::Get_Config_Value("Locale", "LastTZI"), "1");
}

// A record names its zone by a name read from a file. A zone is made from the name only when it is
// one of the system's zone names, canonical or a link of the time-zone database (a system with TZ
// unset names its zone "Etc/UTC"): the ends of such a list are read as written. A device, a FIFO or
// a file of the zone folder named by its path is no record, logged once on each road, never copied,
// and told in the message window where the list becomes the one in use; the list beside it is read
// in the program's zone, and the start tells no change of daylight saving for it. Each case runs the
// start's load and an import's steps in a child process that an alarm ends, so a read that would
// wait for ever fails the case instead of holding the tests.
TEST_F(EndTimeZoneTest, ARecordTakesEveryZoneNameOfTheSystemAndNeverOpensAFileByIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr unsigned kReadLimitSecs = 20;  // a read takes milliseconds, on a loaded machine too
    const QDateTime end = time.clock.now().addSecs(59 * 60);
    const std::string fifo = data.path("zone-fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string handed = data.home() + "/handed.dat";  // a list a user is handed, with its record
    const char* const readIn = "America/New_York";
    struct Case {
        const char* what;
        const char* writtenIn;  // the zone of the run that saved the list
        std::string zone;       // what its record names instead ("" the run's own record)
        bool taken;
    };
    const Case cases[] = {
        {"a canonical name", "Asia/Tokyo", "", true},
        {"a link of the database", "Asia/Calcutta", "", true},
        {"the system's zone with TZ unset", "Etc/UTC", "", true},
        {"a device", "Asia/Tokyo", "../../../dev/ptmx", false},
        {"a device by its full path", "Asia/Tokyo", "/dev/ptmx", false},
        {"a FIFO", "Asia/Tokyo", "../../.." + fifo, false},
        {"a path into the zone folder", "Asia/Tokyo", "../../../../usr/share/zoneinfo/Asia/Tokyo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveIn(c.writtenIn, end);
        const std::string written = TLMainItems::Items[1].EndTime.str();
        const std::string zone = c.zone.empty() ? std::string(c.writtenIn) : c.zone;
        const std::string recordText = "zone=" + zone + "\n";
        if (c.zone.empty()) ASSERT_EQ(record(), recordText) << "the run's own record";
        ASSERT_TRUE(modTLMain::Save_Whole_File(handed, data.read(kItemStoreFile)));
        ASSERT_TRUE(modTLMain::Save_Whole_File(handed + ".zone", recordText));
        data.write(kRecord, recordText);
        modTLC::Set_Config_Value("Locale", "LastTZI", "9");  // the last run's daylight-saving state
        runIn(readIn);
        platform::TimeZoneInformation info;
        const std::string stateHere = std::to_string(platform::getTimeZoneInformation(info));
        const std::string shownHere = TLMainItems::End_Time_Text(end.toTimeZone(platform::userTimeZone()), false);
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        const std::string refused = "Auction Items Written In Time Zone " + zone + ", Which This System Does Not Know";

        const auto roads = [&]() -> std::string {
            std::string wrong;
            const auto expect = [&](bool ok, const std::string& what) {
                if (!ok) wrong += what + "\n";
            };
            const auto told = [&] {
                const Messages* box = Messages::Shared();
                const std::string text = box ? box->messageText() : std::string();
                return text.find("time zone " + zone + ", which") != std::string::npos &&
                       text.find(std::string("read in the time zone ") + readIn) != std::string::npos;
            };
            // The start: the list in the data folder with the record beside it.
            TLMainItems::Load_Auction_Items();
            expect(TLMainItems::ItemCount == 2, "the list holds its two items");
            if (TLMainItems::ItemCount >= 1)
                expect(TLMainItems::Items[1].EndTime == (c.taken ? shownHere : written),
                       "the start read the end " + TLMainItems::Items[1].EndTime.str());
            expect(timesLogged(refused) == (c.taken ? 0 : 1),
                   "the start logged the record " + std::to_string(timesLogged(refused)) + " times");
            expect(told() != c.taken, "the start told the record on screen: " + std::to_string(told()));
            expect(modTLC::Get_Config_Value("Locale", "LastTZI") == stateHere,
                   "the daylight-saving state of the start's zone: " + modTLC::Get_Config_Value("Locale", "LastTZI"));
            Messages::UnloadShared();
            // An import: the zone the handed list is read in, and its record copied beside the store.
            const std::string bytes = data.read(kItemStoreFile);
            const std::string handedIn = TLMainItems::Written_Time_Zone(handed, bytes).id().toStdString();
            expect(handedIn == (c.taken ? c.writtenIn : readIn), "the handed list is read in " + handedIn);
            TLMainItems::Copy_Time_Zone_Record(handed, TLMainItems::Item_Store_Path());
            expect(record() == (c.taken ? recordText : "(none)"), "the data folder's record: " + record());
            expect(timesLogged(refused) == (c.taken ? 0 : 2),
                   "the start and the import logged the record " + std::to_string(timesLogged(refused)) + " times");
            expect(told() != c.taken, "the import told the record on screen: " + std::to_string(told()));
            return wrong;
        };
        const auto bounded = [&] {
            ::alarm(kReadLimitSecs);
            const std::string wrong = roads();
            std::fputs(wrong.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(wrong.empty() ? 0 : 1);
        };
        EXPECT_EXIT(bounded(), ::testing::ExitedWithCode(0), "") << "a read of the record waited, or went wrong";
    }
}

}  // namespace
