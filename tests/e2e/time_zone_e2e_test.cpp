// A new time zone between two runs, as its user meets it: bids armed in Berlin, the program
// closed, the desktop's zone set to New York, the program started again. The countdown shows what
// it showed in Berlin, and the armed bid goes out at the fake service in its second.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <chrono>

#include "e2e_program.h"
#include "fake_bid_pages.h"
#include "fake_signin.h"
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
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nBidsPendWarning=0\r\n", "\r\n[Users]\r\nbuyer1=secret\r\n");
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    BidPages bids(e.fake);
    bids.setMakeBid(armed, MakeBidAnswer::Confirm);
    bids.setAcceptBid(armed, AcceptBidAnswer::HighBidder);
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

    // The bid goes out once, in the second 15 s before the end (a second's allowance for a loaded
    // machine): not hours late.
    const qint64 bidSecondMs = endMs - 15000;
    ASSERT_TRUE(waitUntil([&] { return bids.acceptBids(armed) >= 1; },
                          static_cast<int>(bidSecondMs - QDateTime::currentMSecsSinceEpoch()) + 30000))
        << "no bid came\n" << e.input.visibleWindows() << program.output() << e.data.read("OperationLog.txt");
    const qint64 at = arrivalMs(bids.acceptBidRequests(armed)[0]);
    EXPECT_GE(at, bidSecondMs) << "early by " << bidSecondMs - at << " ms";
    EXPECT_LT(at, bidSecondMs + 2000) << "late by " << at - bidSecondMs << " ms";
    waitUntil([] { return false; }, 5000);  // time for a second one, which must not come
    EXPECT_EQ(bids.acceptBids(armed), 1u);
}

}  // namespace
