/*
 * Checks how end-time text is read into a moment and how remaining seconds and time-left text
 * follow from it. Read_End_Time gives a QDateTime and End_Moment_Of gives the milliseconds and
 * weekday kept for the grid and scheduler; both must accept and refuse the same texts. Moments
 * follow the user's zone, with Forget_End_Moments run after each zone switch and a Time_Snapshot
 * holding one zone for a pass. Get_Remaining_Secs reports through the RemainingSecs and
 * RemainingKnown globals, and Remaining_Time_Text, Remaining_Time_Shown and Get_Remaining_Time
 * turn seconds into row text. Each test sets the globals it reads, such as DisplayDateFormat and
 * ClockOffsetMs.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "foundation/user_state.h"
#include "items/remaining_time.h"
#include "items/test_items.h"
#include "items_fixture.h"
#include "platform/locale_info.h"
#include "service/page_parser.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

class RemainingTimeTest : public ItemsTest {};

// One table row: the display format set before reading, the text read, and the moment it must
// give.
struct EndCase {
    const char* displayFormat;
    const char* text;
    QDateTime expected;  // invalid: does not read
};

TEST_F(RemainingTimeTest, ReadsTheEndInEachDateOrderWithTwelveOrTwentyFourHours) {
    // Built without a zone, so these are local times; QDateTime equality and toMSecsSinceEpoch
    // compare them as instants. 5 March 2026 is a Thursday, so dayOfWeek must be 4 in Qt's
    // Monday-is-1 numbering.
    const QDateTime mar5(QDate(2026, 3, 5), QTime(22, 4, 9));
    const QDateTime noonish(QDate(2026, 3, 5), QTime(12, 0, 1));
    const QDateTime midnight(QDate(2026, 3, 5), QTime(0, 30, 0));
    // Every accepted text has two blanks between date and time; a trailing am or pm, in either
    // case, turns 10:04:09 into 22:04:09, while 12:00:01 pm stays at noon and 12:30:00 am becomes
    // 00:30.
    const EndCase cases[] = {
        {"mmm-dd-yy", "Mar-05-26  22:04:09", mar5},
        {"mmm-dd-yy", "Mar-05-26  10:04:09 pm", mar5},
        {"mmm-dd-yy", "MAR-05-26  10:04:09 PM", mar5},
        {"mmm.dd.yy", "Mar.05.26  22:04:09", mar5},
        {"dd-mmm-yy", "05-Mar-26  22:04:09", mar5},
        {"dd.mmm.yy", "05.Mar.26  10:04:09 pm", mar5},
        {"yy-mmm-dd", "26-Mar-05  22:04:09", mar5},
        {"yy.mmm.dd", "26.Mar.05  10:04:09 pm", mar5},
        {"mmm-dd-yy", "Mar-05-26  12:00:01 pm", noonish},
        {"mmm-dd-yy", "Mar-05-26  12:30:00 am", midnight},
        {"dd-mmm-yy", "Mar-05-26  22:04:09", mar5},   // month first reads whatever the format
        // Not the program's forms.
        {"mmm-dd-yy", "No End Date", {}},
        {"mmm-dd-yy", "", {}},
        {"mmm-dd-yy", "Mar-05-26", {}},
        {"mmm-dd-yy", "Mar-05-2026  22:04:09", {}},
        {"mmm-dd-yy", "Mar 05, 2026 22:04:09", {}},
        {"mmm-dd-yy", "Mär-05-26  22:04:09", {}},
        {"mmm-dd-yy", "Mar-05.26  22:04:09", {}},
        {"mmm-dd-yy", "Feb-30-26  22:04:09", {}},
        {"mmm-dd-yy", "Mar-05-26  24:00:00", {}},
        {"mmm-dd-yy", "Mar-05-26  13:00:00 pm", {}},
        {"mmm-dd-yy", "Mar-05-26  10:04:09 p", {}},
        {"mmm-dd-yy", "Mar-05-26  10:04", {}},
        {"mmm-dd-yy", "05/03/2026 22:04:09", {}},
    };
    for (const auto& c : cases) {
        // DisplayDateFormat is a global read by both readers, so it is set before each call and is
        // left at the last row's value afterwards.
        modTLMain::DisplayDateFormat = c.displayFormat;
        const auto got = Read_End_Time(c.text);
        const auto moment = End_Moment_Of(c.text);  // as the grid and the scheduler keep it
        // A valid expected moment must come back equal from both readers; an invalid one marks a
        // text that both must refuse.
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, c.expected) << c.text;
            ASSERT_TRUE(moment.has_value()) << c.text;
            EXPECT_EQ(moment->ms, c.expected.toMSecsSinceEpoch()) << c.text;
            EXPECT_EQ(moment->dayOfWeek, c.expected.date().dayOfWeek()) << c.text;
        } else {
            EXPECT_FALSE(got.has_value()) << c.text;
            EXPECT_FALSE(moment.has_value()) << c.text;
        }
    }
}

// An end time means the same moment in the user's zone whether or not its date is near a change of
// the zone's offset: on the days of the change (times in the hour skipped or repeated included),
// the days around them and ordinary days, in zones that move by an hour or half an hour.
TEST_F(RemainingTimeTest, AnEndMeansTheZonesMomentOnEveryDayAroundAChangeOfOffset) {
    const struct {
        const char* zone;
        QDate change;  // a day the zone changes its offset
    } zones[] = {
        {"America/New_York", QDate(2026, 3, 8)},   {"America/New_York", QDate(2026, 11, 1)},
        {"Europe/London", QDate(2026, 3, 29)},     {"Europe/London", QDate(2026, 10, 25)},
        {"Australia/Lord_Howe", QDate(2026, 4, 5)}, {"Australia/Lord_Howe", QDate(2026, 10, 4)},
        {"Asia/Tokyo", QDate(2026, 3, 8)},          {"UTC", QDate(2026, 3, 8)},
    };
    // The times from 1:30 to 3:00 fall in or next to the hour that a one-hour change skips or
    // repeats, and the day's first and last seconds catch slips across the date boundary.
    const QTime times[] = {QTime(0, 0, 0), QTime(1, 30, 0), QTime(1, 59, 59), QTime(2, 0, 0), QTime(2, 15, 0),
                           QTime(2, 30, 0), QTime(3, 0, 0),  QTime(12, 0, 0),  QTime(23, 59, 59)};
    modTLMain::DisplayDateFormat = "mmm-dd-yy";
    for (const auto& z : zones) {
        // Forget_End_Moments follows each switch so that the moments below are read under the zone
        // just set, not one kept from the previous entry.
        platform::setTimeZoneForTests(z.zone);
        Forget_End_Moments();
        for (int days = -4; days <= 4; ++days) {
            const QDate date = z.change.addDays(days);
            for (const QTime& time : times) {
                // The expected instant is Qt's own resolution of this wall time in the named zone,
                // including times in a skipped or repeated hour, so End_Moment_Of must resolve
                // those cases the same way.
                const QDateTime expected(date, time, QTimeZone(z.zone));
                // The text is written from a zone-less wall time and carries no offset, so only
                // the user's zone decides its moment.
                const std::string text = End_Time_Text(QDateTime(date, time), false);
                const auto moment = End_Moment_Of(text);
                ASSERT_TRUE(moment.has_value()) << text;
                EXPECT_EQ(moment->ms, expected.toMSecsSinceEpoch()) << z.zone << " " << text;
            }
        }
    }
    // Puts back the default zone so that later tests do not run in the last zone set here.
    platform::setTimeZoneForTests({});
}

// A pass over the list reads the user's zone once: a change of zone in the middle of it is seen by
// the next pass.
TEST_F(RemainingTimeTest, APassReadsTheZoneOnceAndTheNextOneSeesItsChange) {
    const std::string text = "Jun-01-26  12:00:00";
    platform::setTimeZoneForTests("Europe/London");
    {
        // For as long as this snapshot lives, End_Moment_Ms keeps using London even after the zone
        // changes.
        const Time_Snapshot pass;
        const auto first = End_Moment_Ms(text);
        platform::setTimeZoneForTests("America/New_York");
        EXPECT_EQ(End_Moment_Ms(text), first);
    }
    const QDateTime newYork(QDate(2026, 6, 1), QTime(12, 0), QTimeZone("America/New_York"));
    // Once the snapshot is gone the new zone applies: noon in London in June is 11:00 UTC and noon
    // in New York is 16:00 UTC, so the two results differ by five hours.
    EXPECT_EQ(End_Moment_Ms(text), newYork.toMSecsSinceEpoch());
    platform::setTimeZoneForTests({});
}

TEST_F(RemainingTimeTest, ReadsBackWhatThePageParserWrites) {
    platform::setUserLocaleForTests("en_US");
    modPageParser::ResetForTests();
    modPageParser::PageHTML = "<title>Camera | eBay</title>";
    // 10:04:09 PST is eight hours behind UTC, which gives the 18:04:09 expected below.
    modPageParser::PageText = "Time Left: 2d 3h (Mar 05, 2026 10:04:09 PST) More";
    const QDateTime expected(QDate(2026, 3, 5), QTime(18, 4, 9));  // UTC
    // All three date orders with both clock formats: Get_Date_Format turns the order into the
    // display format, Get_Title_And_End writes EndDateDisplay in it, and Read_End_Time must read
    // each of the six forms back to the same moment.
    for (long order : {0L, 1L, 2L}) {
        for (int twelve : {0, 1}) {
            modTLMain::LocaleDateOrder = order;
            modTLMain::DisplayDateFormat = modTLMain::Get_Date_Format();
            UserState::TimeFormat12 = twelve;
            ASSERT_EQ(modPageParser::Get_Title_And_End(), "OK");
            const auto got = Read_End_Time(modPageParser::EndDateDisplay);
            ASSERT_TRUE(got.has_value()) << modPageParser::EndDateDisplay;
            EXPECT_EQ(*got, expected) << modPageParser::EndDateDisplay;
        }
    }
    // Resets the clock format, the parser state and the locale so that later tests start from
    // defaults.
    UserState::TimeFormat12 = 0;
    modPageParser::ResetForTests();
    platform::setUserLocaleForTests("");
}

TEST_F(RemainingTimeTest, SecondsCountFromTheClockWithTheOffsetOnlyWhereTheClockMayNotBeSet) {
    const int i = add("1");
    item(i).EndTime = End_Time_Text(now().addSecs(100), false);
    // A 10,000 ms offset: of the four cases, only OS major version 6 with elevation type 3
    // subtracts it, giving 100 − 10 = 90 seconds.
    modClock::ClockOffsetMs = 10000;
    const struct { long os; long elevation; long expected; } cases[] = {
        {6, 3, 90}, {6, 2, 100}, {5, 3, 100}, {0, 0, 100},
    };
    for (const auto& c : cases) {
        modWinInfo::OSMajorVersion = c.os;
        modTLMain::TokenElevationType = c.elevation;
        // The result comes through the RemainingSecs and RemainingKnown globals, not through a
        // return value.
        Get_Remaining_Secs(i);
        EXPECT_TRUE(RemainingKnown);
        EXPECT_EQ(RemainingSecs, c.expected) << c.os << "/" << c.elevation;
    }
}

TEST_F(RemainingTimeTest, AnUnreadableEndIsUnknownNeverTheLastItemsSeconds) {
    const int dated = add("1");
    const int undated = add("2");
    const int ended = add("3");
    item(dated).EndTime = End_Time_Text(now().addSecs(500), true);
    item(undated).EndTime = kNoEndDate;
    item(ended).EndTime = End_Time_Text(now().addSecs(-60), false);
    // The dated item runs first so that RemainingSecs holds 500 when the undated one is read; that
    // read must clear it to 0 rather than leave the previous item's value.
    Get_Remaining_Secs(dated);
    EXPECT_EQ(RemainingSecs, 500);
    Get_Remaining_Secs(undated);
    EXPECT_FALSE(RemainingKnown);
    EXPECT_EQ(RemainingSecs, 0);
    // An end already passed is still known and gives negative seconds.
    Get_Remaining_Secs(ended);
    EXPECT_TRUE(RemainingKnown);
    EXPECT_EQ(RemainingSecs, -60);
    // An item number past the end of the list also gives an unknown result.
    Get_Remaining_Secs(99);
    EXPECT_FALSE(RemainingKnown);
}

struct TextCase {
    long long seconds;
    const char* dayWord;
    const char* text;
};

TEST_F(RemainingTimeTest, TheTimeLeftTextShowsSecondsOnlyInTheLastThreeMinutes) {
    // The day word is used only for counts above one, while one day is written as " 1 Day " with a
    // trailing blank. Every part starts with a blank and parts are joined by two blanks. Seconds
    // appear only below 180, so 150 gives " 2 Mins  30 Secs" while 180 and 3690 drop them. Zero or
    // less gives the closed text passed in.
    const TextCase cases[] = {
        {59, "Day", " 59 Secs"},
        {61, "Day", " 1 Min  1 Secs"},
        {150, "Day", " 2 Mins  30 Secs"},
        {180, "Day", " 3 Mins"},
        {3600, "Day", " 1 Hour"},
        {3660, "Day", " 1 Hour  1 Min"},
        {3690, "Day", " 1 Hour  1 Min"},
        {3600 + 300, "Day", " 1 Hour  5 Mins"},
        {7200, "Day", " 2 Hours"},
        {7200 + 60, "Day", " 2 Hours  1 Min"},
        {7200 + 300, "Day", " 2 Hours  5 Mins"},
        {86400, "Days", " 1 Day "},
        {2 * 86400 + 3 * 3600, "Days", " 2 Days  3 Hours"},
        {2 * 86400 + 3 * 3600, "Tage", " 2 Tage  3 Hours"},
        {25 * 3600, "Days", " 1 Day  1 Hour"},
        {25 * 3600, "Day", " 1 Day  1 Hour"},
        {2 * 86400, "Day", " 2 Day "},
        {0, "Day", "Closed"},
        {-1, "Day", "Closed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Remaining_Time_Text(c.seconds, "Closed", c.dayWord), c.text) << c.seconds << " " << c.dayWord;
}

// The heartbeat rebuilds a row's text only when what the text shows changed: across three days,
// second by second, the shown part changes exactly when the text does.
TEST(RemainingTimeShown, ChangesExactlyWhenTheTextDoes) {
    // Starting at −3 covers the run of "Closed" texts, which must all share one shown value; from
    // 180 to 239 seconds the text stays " 3 Mins", so the shown value must stay the same too.
    for (long long t = -3; t < 3 * 86400; ++t) {
        const bool sameText = Remaining_Time_Text(t, "Closed", "Days") == Remaining_Time_Text(t + 1, "Closed", "Days");
        ASSERT_EQ(Remaining_Time_Shown(t) == Remaining_Time_Shown(t + 1), sameText) << t;
    }
}

TEST_F(RemainingTimeTest, TheItemsTextTellsNoEndDateClosedAndFinalClosing) {
    const int i = add("1");
    modTLMain::SiteDayWord = "Days";
    modClock::ClockOffsetMs = 30000;  // always counts for the text
    // With the 30-second offset taken off, an end 120 seconds ahead shows 90 seconds and one
    // 86,430 seconds ahead shows exactly one day. An empty end shows "Closed", an unreadable one
    // with ResultDone "1" shows "Final Closing", and "No End Date" shows "NA" either way.
    const struct { const char* end; const char* resultDone; const char* text; } cases[] = {
        {"No End Date", "", "NA"},
        {"No End Date", "1", "NA"},
        {"", "", "Closed"},
        {"garbage here", "1", "Final Closing"},
        {"now", "", "Closed"},
        {"now", "1", "Final Closing"},
        {"+90", "", " 1 Min  30 Secs"},
        {"+1d", "", " 1 Day "},
    };
    for (const auto& c : cases) {
        const std::string end = c.end;
        // An end 30 seconds ahead is cancelled by the 30-second offset, leaving zero seconds,
        // which reads as closed or as the final closing depending on ResultDone.
        if (end == "now") item(i).EndTime = End_Time_Text(now().addSecs(30), false);
        else if (end == "+90") item(i).EndTime = End_Time_Text(now().addSecs(120), true);
        else if (end == "+1d") item(i).EndTime = End_Time_Text(now().addSecs(86400 + 30), false);
        else item(i).EndTime = end;
        item(i).ResultDone = c.resultDone;
        EXPECT_EQ(Get_Remaining_Time(i), c.text) << c.end;
    }
}

}  // namespace
