// A new time zone between two runs, as its user meets it: bids armed in Berlin, the program
// closed, the desktop's zone set to New York, the program started again. The countdown shows what
// it showed in Berlin, and the armed bid goes out at the fake service in its second. A run in New
// York, then a start in Sydney: the move is told once, and no daylight-saving warning or reading
// of every item follows it. A list imported with a zone record beside it that names a device:
// nothing waits on the device, the armed bid goes out in its second, and the next start shows the
// main window.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <chrono>
#include <functional>
#include <memory>

#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_signin.h"
#include "items/end_time_zone.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "platform/locale_info.h"

using namespace testsupport;

namespace {

// The "Time Remaining" cell of the row whose description is selected (`description`, as
// Selected_Cell finds it): the columns "A" and "Item #" (1600 twips together) lie left of the
// description, "High Bid", "My Bid" and "Bids" (2370 twips) between it and "Time Remaining" (1600
// twips). The middle of the cell, where its text is, in the rows of the selection's blue.
QImage countdownCell(const QImage& shot, const QRect& description) {
    const auto blue = [&](int y) {
        const QColor c(shot.pixel(description.right() - 4, y));  // right of the title's text
        return c.blue() > c.red() + 60;
    };
    int top = description.top(), bottom = description.top();
    while (top > 0 && blue(top - 1)) --top;
    while (bottom + 1 < shot.height() && blue(bottom + 1)) ++bottom;
    const double pixelsPerTwip = description.left() / 1600.0;
    const int cellLeft = description.right() + static_cast<int>(2370 * pixelsPerTwip);
    const int cellWidth = static_cast<int>(1600 * pixelsPerTwip);
    return shot.copy(cellLeft + cellWidth / 10, top, cellWidth * 8 / 10, bottom - top + 1);
}

int darkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
}

// The main window of a program just started, once its list shows with the first row's description
// selected (`description`); 0 when it did not come.
qulonglong shownList(E2EProgram& e, RunningProgram& program, QRect& description) {
    if (!program.started()) return 0;
    const qulonglong main = e.waitForMainWindow();
    if (main == 0) return 0;
    description = e.waitForSelectedCell(main);
    return description.isEmpty() ? 0 : main;
}

// The end moment (milliseconds) of the list's item `number` as a run in `zone` reads the stored list.
qint64 storedEndMs(E2EProgram& e, const char* zone, const std::string& number) {
    platform::setTimeZoneForTests(zone);
    e.storedItemNumbers();  // loads the list
    const int i = TLMainItems::FindItemIndex(number);
    const qint64 end = i > 0 ? TLMainItems::End_Moment_Ms(TLMainItems::Items[static_cast<size_t>(i)].EndTime).value_or(0) : 0;
    TLMainItems::ResetItemStoreForTests();
    platform::setTimeZoneForTests({});
    return end;
}

// The wall time (milliseconds since the epoch) a request came in.
qint64 arrivalMs(const RecordedRequest& r) {
    using namespace std::chrono;
    const auto ago = steady_clock::now() - r.arrival;
    return duration_cast<milliseconds>((system_clock::now() - ago).time_since_epoch()).count();
}

// buyer1's settings and sign-in at the fake service, and the service's answers to its bid on
// `armed`: confirmed, then the high bidder.
std::unique_ptr<BidPages> buyerBidsOn(E2EProgram& e, const std::string& armed) {
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nBidsPendWarning=0\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    auto bids = std::make_unique<BidPages>(e.fake);
    bids->setMakeBid(armed, MakeBidAnswer::Confirm);
    bids->setAcceptBid(armed, AcceptBidAnswer::HighBidder);
    return bids;
}

// The bid on `armed` goes out in its second, which starts at `bidSecondMs` (a second's allowance for
// a loaded machine): neither early nor late. `shown` tells what the program showed if it never came.
void expectBidInItsSecond(const BidPages& bids, const std::string& armed, qint64 bidSecondMs,
                          const std::function<std::string()>& shown) {
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(armed) >= 1; },
                          static_cast<int>(bidSecondMs - QDateTime::currentMSecsSinceEpoch()) + 30000))
        << "no bid came\n"
        << shown();
    const qint64 at = arrivalMs(bids.acceptBidRequests(armed)[0]);
    EXPECT_GE(at, bidSecondMs) << "early by " << bidSecondMs - at << " ms";
    EXPECT_LT(at, bidSecondMs + 2000) << "late by " << at - bidSecondMs << " ms";
}

TEST(TimeZone, AfterAMoveWestBetweenTwoRunsTheCountdownIsTheSameAndTheBidGoesOutInItsSecond) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string armed = "140000000022";
    // Written as the program writes its list in Berlin: the first item ends in a day and a half
    // (its countdown shows days and hours, the same all through the test), the second has a bid
    // armed 15 s before an end two and a half minutes away.
    platform::setTimeZoneForTests("Europe/Berlin");
    e.writeItems({{"140000000021", "Leica M6 body", 86400 + 3 * 3600 + 1800}, {armed.c_str(), "Rolleiflex 2.8F", 150, 15}});
    platform::setTimeZoneForTests({});
    const qint64 endMs = storedEndMs(e, "Europe/Berlin", armed);
    ASSERT_GT(endMs, 0);
    EXPECT_EQ(e.data.read(std::string(TLMainItems::kItemStoreFile) + ".zone"), "zone=Europe/Berlin\n");
    const std::unique_ptr<BidPages> bids = buyerBidsOn(e, armed);
    e.install();

    // In Berlin: the countdown as it should read, and the program closed by its close box.
    QImage inBerlin;
    {
        e.installed.timeZone = "Europe/Berlin";
        RunningProgram program = e.start();
        QRect description;
        const qulonglong main = shownList(e, program, description);
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
        ASSERT_TRUE(waitUntil([&] {
            inBerlin = countdownCell(e.input.grab(main), description);
            return darkPixels(inBerlin) > 20;  // the countdown's text is drawn
        }, 10000));
        e.input.closeBox(main);
        ASSERT_TRUE(program.process().waitForFinished(20000)) << e.input.visibleWindows();
    }

    // The desktop's zone is now New York's, and the program starts again.
    e.installed.timeZone = "America/New_York";
    RunningProgram program = e.start();
    QRect description;
    const qulonglong main = shownList(e, program, description);
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    EXPECT_TRUE(waitUntil([&] { return countdownCell(e.input.grab(main), description) == inBerlin; }, 15000))
        << "the countdown differs from the one shown in Berlin";
    const std::string log = e.data.read("OperationLog.txt");
    EXPECT_NE(log.find("Time Zone Change Detected - Europe/Berlin To America/New_York - End Times Shown In The New Zone."),
              std::string::npos)
        << log;

    // The bid goes out once, in the second 15 s before the end: not hours late.
    expectBidInItsSecond(*bids, armed, endMs - 15000,
                         [&] { return e.input.visibleWindows() + program.output() + e.data.read("OperationLog.txt"); });
    waitUntil([] { return false; }, 5000);  // time for a second one, which must not come
    EXPECT_EQ(bids->acceptBids(armed), 1u);
}

std::string opLog(const E2EProgram& e) {
    return e.data.exists("OperationLog.txt") ? e.data.read("OperationLog.txt") : std::string();
}

int timesLogged(const E2EProgram& e, const std::string& text) {
    const std::string log = opLog(e);
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// The daylight-saving state of a zone now, as the program's time-zone check reads it: 0 none, 1
// standard time, 2 daylight saving time.
int daylightState(const char* zone) {
    const QTimeZone z(zone);
    if (!z.hasDaylightTime()) return 0;
    return z.isDaylightTime(QDateTime::currentDateTimeUtc()) ? 2 : 1;
}

// A window of the program's own messages (a warning, a box), titled with the program's name alone.
bool messageShown(const E2EProgram& e) {
    return !e.input.run({"search", "--onlyvisible", "--name", "^Tolvane Rerode II$"}).trimmed().isEmpty();
}

// The requests for the pages of the items.
size_t itemPagesAsked(const E2EProgram& e, const std::vector<std::string>& numbers) {
    size_t n = 0;
    for (const RecordedRequest& r : e.fake.requests())
        for (const std::string& number : numbers) n += r.target.find(number) != std::string::npos;
    return n;
}

// The list's zone is recorded in the data folder beside it.
const std::string kZoneRecord = std::string(TLMainItems::kItemStoreFile) + ".zone";

// A run in New York, then a start in Sydney. The start takes up the move: every end the same moment,
// the move told once in the log, the list written in the new zone. The first tick's time-zone check
// then finds the state of the zone the program is in: no warning of a change between standard and
// daylight saving time, and no item's page asked for again. The start after tells nothing.
TEST(TimeZone, AStartInSydneyAfterARunInNewYorkTellsTheMoveOnceAndNoChangeOfDaylightSaving) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const char* const from = "America/New_York";
    // Sydney keeps summer time while New York keeps winter time, and the other way round, but for a
    // few weeks in spring and autumn when both keep the same; then Tokyo, which keeps none, stands in.
    const char* const to = daylightState("Australia/Sydney") != daylightState(from) ? "Australia/Sydney" : "Asia/Tokyo";
    const std::vector<std::string> numbers = {"140000000041", "140000000042"};
    platform::setTimeZoneForTests(from);
    e.writeItems({{"140000000041", "Hasselblad 500C/M", 2 * 86400}, {"140000000042", "Zeiss Planar 80mm", 3 * 86400}});
    platform::setTimeZoneForTests({});
    const qint64 endMs = storedEndMs(e, from, numbers[0]);
    ASSERT_GT(endMs, 0);
    e.writeConfig("Sound=0\r\n");
    e.install();
    const std::string moved =
        std::string("Time Zone Change Detected - ") + from + " To " + to + " - End Times Shown In The New Zone.";

    // The `nth` start's main window, once its first tick has looked at the zone.
    const auto firstTickDone = [&](RunningProgram& program, int nth) -> qulonglong {
        if (!program.started()) return 0;
        const qulonglong main = e.waitForMainWindow();
        if (main == 0) return 0;
        return waitUntil([&] { return timesLogged(e, "Program Started - ") >= nth; }, kStateDeadlineMs) ? main : 0;
    };
    const auto closeProgram = [&](RunningProgram& program, qulonglong main) {
        e.input.closeBox(main);
        return program.process().waitForFinished(kStateDeadlineMs);
    };

    {
        e.installed.timeZone = from;
        RunningProgram program = e.start();
        const qulonglong main = firstTickDone(program, 1);
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output() << opLog(e);
        ASSERT_TRUE(closeProgram(program, main)) << e.input.visibleWindows();
        ASSERT_NE(e.storedConfig().find("LastTZI=" + std::to_string(daylightState(from)) + "\r\n"), std::string::npos)
            << "the run in New York kept its zone's state";
    }

    e.installed.timeZone = to;
    {
        e.fake.clearRequests();
        RunningProgram program = e.start();
        const qulonglong main = firstTickDone(program, 2);
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output() << opLog(e);
        // A warning would show at once and stay five seconds, and the pages be asked for after it.
        const bool told = waitUntil(
            [&] {
                return messageShown(e) || itemPagesAsked(e, numbers) > 0 ||
                       timesLogged(e, "Time Zone Change Detected - Updating All Items.") > 0;
            },
            10000);
        EXPECT_FALSE(told) << e.input.visibleWindows() << "\npages asked for: " << itemPagesAsked(e, numbers) << "\n"
                           << opLog(e);
        EXPECT_EQ(timesLogged(e, moved), 1) << opLog(e);
        EXPECT_TRUE(waitUntil(
            [&] { return e.data.exists(kZoneRecord) && e.data.read(kZoneRecord) == "zone=" + std::string(to) + "\n"; },
            kStateDeadlineMs))
            << "the list is written in the new zone: " << e.data.read(kZoneRecord);
        EXPECT_EQ(storedEndMs(e, to, numbers[0]), endMs);
        ASSERT_TRUE(closeProgram(program, main)) << e.input.visibleWindows();
    }

    {
        RunningProgram program = e.start();
        const qulonglong main = firstTickDone(program, 3);
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output() << opLog(e);
        EXPECT_EQ(timesLogged(e, moved), 1) << "told again at the next start:\n" << opLog(e);
        EXPECT_FALSE(messageShown(e)) << e.input.visibleWindows();
        ASSERT_TRUE(closeProgram(program, main)) << e.input.visibleWindows();
    }
    EXPECT_EQ(itemPagesAsked(e, numbers), 0u);
}

// A list the user is handed, and beside it a zone record naming a device. File -> Import Auction
// Items takes the list and not the record: nothing waits on the device, the record is logged once,
// told in a message that waits for nothing, and never copied, the armed bid goes out in its second,
// and the next start shows the main window.
TEST(TimeZone, AnImportedZoneRecordNamingADeviceOpensNothingAndTheArmedBidGoesOutInItsSecond) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string armed = "140000000052";
    e.writeItems({{"140000000051", "Leica M6 body", 2 * 86400}, {armed.c_str(), "Rolleiflex 2.8F", 100, 15}});
    const qint64 endMs = storedEndMs(e, "UTC", armed);
    ASSERT_GT(endMs, 0);
    const std::string hostile = "zone=../../../dev/ptmx\n";
    e.data.write("Backup/Handed.dat", e.data.read(TLMainItems::kItemStoreFile));
    e.data.write("Backup/Handed.dat.zone", hostile);
    const std::unique_ptr<BidPages> bids = buyerBidsOn(e, armed);
    e.install();

    {
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        const qulonglong main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

        // File -> Import Auction Items (the last command before Exit), and the file by its name.
        e.input.key(main, "alt+f");
        e.input.run({"key", "--delay", "150", "Up", "Up", "Return"});
        const qulonglong chooser = e.input.waitForWindow("^Import Auction Items$", 15000);
        ASSERT_NE(chooser, 0u) << e.input.visibleWindows();
        e.input.type(chooser, QString::fromStdString(e.data.path("Backup/Handed.dat")));
        e.input.key(chooser, "Return");
        const qulonglong imported = e.input.waitForWindow("^Tolvane Rerode II$", kStateDeadlineMs);
        ASSERT_NE(imported, 0u) << "the import never ended: " << e.input.visibleWindows() << opLog(e);
        e.input.key(imported, "Return");
        EXPECT_EQ(
            timesLogged(e, "Auction Items Written In Time Zone ../../../dev/ptmx, Which This System Does Not Know"), 1)
            << opLog(e);
        EXPECT_TRUE(!e.data.exists(kZoneRecord) || e.data.read(kZoneRecord) != hostile) << "the record was copied";
        const qulonglong told = e.input.waitForWindow(QString("^%1$").arg(TLMainItems::kZoneNotKnownTitle), 15000);
        EXPECT_NE(told, 0u) << "the record is not told: " << e.input.visibleWindows();
        if (told) e.input.key(told, "Return");

        // The bid goes out once, in the second 15 s before the end.
        expectBidInItsSecond(*bids, armed, endMs - 15000,
                             [&] { return e.input.visibleWindows() + program.output() + opLog(e); });
        EXPECT_EQ(bids->acceptBids(armed), 1u);
        e.input.closeBox(main);
        ASSERT_TRUE(program.process().waitForFinished(kStateDeadlineMs)) << e.input.visibleWindows();
    }

    RunningProgram again = e.start();
    ASSERT_TRUE(again.started());
    EXPECT_NE(e.waitForMainWindow(), 0u) << "the next start shows no main window: " << e.input.visibleWindows()
                                         << again.output();
    EXPECT_TRUE(!e.data.exists(kZoneRecord) || e.data.read(kZoneRecord) != hostile);
}

}  // namespace
