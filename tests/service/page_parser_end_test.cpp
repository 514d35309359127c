// The item's title, its end moment in the user's local time, and the listing kind.
#include <gtest/gtest.h>

#include "fake_clock.h"
#include "fake_item_pages.h"
#include "foundation/locale_dates.h"
#include "foundation/user_state.h"
#include "global_state_guard.h"
#include "platform/locale_info.h"
#include "service/page_parser.h"

namespace {

using namespace modPageParser;

// Each test starts with US date order, the "mmm-dd-yy" format, 24-hour times and the Los Angeles
// zone, where a Pacific end shows unchanged. TearDown resets the parser values and those settings.
class TitleAndEnd : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::LocaleDateOrder = 0;
        modTLMain::DisplayDateFormat = "mmm-dd-yy";
        UserState::TimeFormat12 = 0;
        platform::setTimeZoneForTests("America/Los_Angeles");
    }
    void TearDown() override {
        modPageParser::ResetForTests();
        modTLMain::LocaleDateOrder = 0;
        modTLMain::DisplayDateFormat.clear();
        UserState::TimeFormat12 = 0;
    }
    // A page with a title element and, in its text, the end line.
    static void page(const std::string& title, const std::string& text) {
        // PageHTML carries just a title element. PageText is set directly, so no Build_Page_Text
        // is needed, and the end line is read from the given text.
        PageHTML = "<html><head><title>" + title + "</title></head><body>...</body></html>";
        PageText = text;
    }
};

// The title is entity-decoded with commas blanked, loses its service suffix and is trimmed.
// Leading CR, LF and blanks go, and the tab inside "Blue\tteapot" is removed, not blanked, giving
// "Blueteapot".
TEST_F(TitleAndEnd, TakesTheTitleWithoutTheServiceSuffix) {
    struct Case {
        const char* titleElement;
        const char* expected;
    };
    const Case cases[] = {
        {"Blue teapot | eBay", "Blue teapot"},
        {"\r\n\t  Blue teapot, 6 cups &amp; lid | eBay", "Blue teapot  6 cups & lid"},  // commas blanked
        {"Blue\tteapot - eBay (item 123456789012 end time Mar-05-26)", "Blueteapot"},
        {"eBay Motors: Red Car 1967 (item 123 end time x)", "Red Car 1967"},
        {"It&#039;s a teapot", "It's a teapot"},
    };
    for (const auto& c : cases) {
        page(c.titleElement, "Time Left: 2d (Mar 05, 2026 10:00:00 PST)");
        EXPECT_EQ(Get_Title_And_End(), "OK") << c.titleElement;
        EXPECT_EQ(ItemTitle, c.expected) << c.titleElement;
    }
}

// Clean_Title cuts at "(item", " - eBay" or " | eBay" in any case, and drops the motors prefix. It
// leaves the blanks around the remainder, which Get_Title_And_End trims.
TEST_F(TitleAndEnd, CleansTheServiceSuffixesOffATitle) {
    struct Case {
        const char* title;
        const char* expected;
    };
    const Case cases[] = {
        {"Blue teapot - eBay (item 1 end time x)", "Blue teapot "},
        {"Blue teapot (Item 1)", "Blue teapot "},
        {"Blue teapot | EBAY", "Blue teapot "},
        {"EBAY MOTORS: Red Car (item 1)", " Red Car "},  // untrimmed: the caller trims
        {"eBay Motors: Red Car | eBay", " Red Car "},    // no "(item": the rest, cleaned as any title
        {"Blue teapot", "Blue teapot"},
    };
    for (const auto& c : cases) EXPECT_EQ(Clean_Title(c.title), c.expected) << c.title;
}

// With UseHandoverTitle at 1, the handed-over title replaces the title element and is cleaned but
// not trimmed, leaving "Handed over teapot ".
TEST_F(TitleAndEnd, UsesTheHandedOverTitleAndFallsBackOnOgTitle) {
    page("Page title", "Time Left: 1h (Mar 05, 2026 10:00:00 PST)");
    HandoverTitle = "Handed over teapot | eBay";
    UseHandoverTitle = 1;
    EXPECT_EQ(Get_Title_And_End(), "OK");
    EXPECT_EQ(ItemTitle, "Handed over teapot ");

    // Without a title element og:title stands in for the title, but the page is an error.
    UseHandoverTitle = 0;
    ItemTitle = "old";
    PageHTML = "<meta property=\"og:title\" content=\"Og &amp; teapot\">";
    EXPECT_EQ(Get_Title_And_End(), kTitleOrEndError);
    EXPECT_EQ(ItemTitle, "Og & teapot");

    PageHTML = "<p>nothing</p>";
    EXPECT_EQ(Get_Title_And_End(), kTitleOrEndError);
    EXPECT_EQ(ItemTitle, "Og & teapot");  // kept
}

// One end line read in one user time zone, and the display that end must give there.
struct ZoneCase {
    const char* zone;
    const char* endText;
    const char* display;
};

// 10:00 PST is 18:00 UTC and 19:00 in Berlin in January, and 10:00 PDT is 19:00 in Berlin in July.
// On March 10, Berlin is still on UTC+1 while the page is on PDT, so the end shows 18:00. 23:30
// PST on Mar 07 is 07:30 UTC on Mar 08, which is 08:30 in Berlin, so the date rolls over too.
TEST_F(TitleAndEnd, TurnsThePacificEndIntoTheUsersLocalTime) {
    testsupport::FakeTime time;  // read in winter: the page's zone word decides, not the PC's season now
    time.clock.setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    const ZoneCase cases[] = {
        {"America/Los_Angeles", "(Jan 15, 2026 10:00:00 PST)", "Jan-15-26  10:00:00"},
        {"America/Los_Angeles", "(Jul 02, 2026 10:00:00 PDT)", "Jul-02-26  10:00:00"},
        {"America/Los_Angeles", "(Mar 10, 2026 10:00:00 PDT)", "Mar-10-26  10:00:00"},  // PDT end read in winter
        {"Europe/Berlin", "(Jan 15, 2026 10:00:00 PST)", "Jan-15-26  19:00:00"},
        {"Europe/Berlin", "(Jul 02, 2026 10:00:00 PDT)", "Jul-02-26  19:00:00"},
        {"Europe/Berlin", "(Mar 10, 2026 10:00:00 PDT)", "Mar-10-26  18:00:00"},  // Berlin still on winter time
        {"Europe/Berlin", "(Mar 07, 2026 23:30:00 PST)", "Mar-08-26  08:30:00"},
        {"UTC", "(Jan 15, 2026 10:00:00 PST)", "Jan-15-26  18:00:00"},
        {"UTC", "(Jan 15, 2026 10:00:00 pst)", "Jan-15-26  18:00:00"},
        {"UTC", "(Jan 15, 2026 10:00:00 PDT or PST)", "Jan-15-26  18:00:00"},  // PST is tested first
    };
    for (const auto& c : cases) {
        platform::setTimeZoneForTests(c.zone);
        // Text before and after the bracketed end makes the finder locate it within surrounding
        // words.
        page("Blue teapot | eBay", std::string("Time Left: 2d 03h ") + c.endText + " more");
        EXPECT_EQ(Get_Title_And_End(), "OK") << c.zone << " " << c.endText;
        EXPECT_EQ(EndDateDisplay, c.display) << c.zone << " " << c.endText;
    }
}

// EndDateText follows LocaleDateOrder: 0 gives "Jul 02, 2009", 1 gives "02-7-2009" and 2 gives
// "2009-7-02". EndDateDisplay is DisplayDateFormat, two blanks and the time, and with TimeFormat12
// at 1, 13:04:05 becomes "01:04:05 pm".
TEST_F(TitleAndEnd, KeepsTheEndAsFoundAndWritesItInTheUsersDateOrder) {
    struct Case {
        long dateOrder;
        const char* displayFormat;
        int timeFormat12;
        const char* endDateText;
        const char* display;
    };
    const Case cases[] = {
        {0, "mmm-dd-yy", 0, "Jul 02, 2009", "Jul-02-09  13:04:05"},
        {1, "dd.mmm.yy", 0, "02-7-2009", "02.Jul.09  13:04:05"},
        {2, "yy-mmm-dd", 1, "2009-7-02", "09-Jul-02  01:04:05 pm"},
    };
    platform::setTimeZoneForTests("America/Los_Angeles");
    for (const auto& c : cases) {
        modTLMain::LocaleDateOrder = c.dateOrder;
        modTLMain::DisplayDateFormat = c.displayFormat;
        UserState::TimeFormat12 = c.timeFormat12;
        page("Blue teapot", "Ended: (Jul 02, 2009 13:04:05 PDT)");
        EXPECT_EQ(Get_Title_And_End(), "OK");
        EXPECT_EQ(EndDateText, c.endDateText);
        EXPECT_EQ(EndTimeText, "13:04:05");
        EXPECT_EQ(EndDateDisplay, c.display);
    }
}

// In the first case the end after "Time Left:" is taken over the one after "Ended:". Without
// either marker, a bare date and time is accepted only when "Enter ... or more" or "Add to watch
// list" follows it; otherwise the result is "NoDate".
TEST_F(TitleAndEnd, FindsTheEndLineByItsMarkers) {
    struct Case {
        const char* text;
        const char* result;
        const char* endTimeText;
    };
    const Case cases[] = {
        {"Ended: (Mar 05, 2026 10:00:00 PST) Time Left: 1d (Mar 06, 2026 11:00:00 PST)", "OK", "11:00:00"},
        {"Ended: Mar 05 (Mar 05, 2026 10:00:00 PST)", "OK", "10:00:00"},
        {"A line of 31 characters or more Mar 05, 2026 12:30:45 PST Enter US $5.00 or more", "OK", "12:30:45"},
        {"A line of 31 characters or more Mar 05, 2026 12:30:45 PST Add to watch list", "OK", "12:30:45"},
        {"A line of 31 characters or more Mar 05, 2026 12:30:45 PST and nothing else", "NoDate", ""},
        {"No end on this page", "NoDate", ""},
    };
    for (const auto& c : cases) {
        page("Blue teapot", c.text);
        EXPECT_EQ(Get_Title_And_End(), c.result) << c.text;
        EXPECT_EQ(EndTimeText, c.endTimeText) << c.text;
    }
}

// Every unreadable end gives kTitleOrEndError and clears all three end values, so no earlier
// item's end survives. An impossible day or time fails like a missing part, and so does a zone
// word that is not Pacific.
TEST_F(TitleAndEnd, AnEndThatDoesNotReadIsAnErrorAndLeavesNoOldEnd) {
    const char* texts[] = {
        "Time Left: 2d 03h no brackets",
        "Time Left: 2d (Mar 05, 2026 PST)",                 // no time
        "Time Left: 2d (10:00:00 PST)",                     // no date
        "Time Left: 2d (Xyz 05, 2026 10:00:00 PST)",        // no month
        "Time Left: 2d (Feb 30, 2026 10:00:00 PST)",        // no such day
        "Time Left: 2d (Mar 05, 2026 24:61:00 PST)",        // no such time
        "Time Left: 2d (Mar 05, 2026 10:00:00 CET)",        // no Pacific zone word
    };
    for (const char* text : texts) {
        EndDateText = "Jan 01, 2020";
        EndTimeText = "01:02:03";
        EndDateDisplay = "another item's end";
        page("Blue teapot", text);
        EXPECT_EQ(Get_Title_And_End(), kTitleOrEndError) << text;
        EXPECT_EQ(EndDateText, "") << text;
        EXPECT_EQ(EndTimeText, "") << text;
        EXPECT_EQ(EndDateDisplay, "") << text;
    }
    // "NoDate" clears them too.
    EndDateDisplay = "another item's end";
    page("Blue teapot", "fixed price");
    EXPECT_EQ(Get_Title_And_End(), "NoDate");
    EXPECT_EQ(EndDateDisplay, "");
}

// The time in the first case starts 35 characters in, and the returned text begins 31 characters
// before it. It ends after "or more" or after "Add to ". A time with fewer than 31 characters
// before it, or with neither ending after it, gives an empty string.
TEST_F(TitleAndEnd, FindsTheTextAroundTheFirstTimeOfDay) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"0123456789012345678901234567890123 10:00:00 PST 3 bids Enter 5.00 or more. Rest",
         "456789012345678901234567890123 10:00:00 PST 3 bids Enter 5.00 or more"},
        {"0123456789012345678901234567890123 10:00:00 PST Add to watch list", "456789012345678901234567890123 10:00:00 PST Add to "},
        {"0123456789012345678901234567890123 10:00:00 Enter no end", ""},
        {"early 10:00:00 Enter 5.00 or more", ""},  // a time within the first 31 characters
        {"no time", ""},
    };
    for (const auto& c : cases) {
        PageText = c.text;
        EXPECT_EQ(Find_End_Time_Text(), c.expected) << c.text;
    }
}

// A "Price:" label in any case makes a listing fixed price, but a "Starting bid:" or "Current
// bid:" anywhere makes it 0. "Buy It Now" alone does not count.
TEST_F(TitleAndEnd, TellsAFixedPriceListingFromAnAuction) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"Price: US $5.00 Buy It Now", 1},
        {"price: US $5.00", 1},
        {"Price: US $5.00 ... Starting bid: US $1.00", 0},
        {"Current bid: US $5.00 Price: x", 0},
        {"Buy It Now US $5.00", 0},
    };
    for (const auto& c : cases) {
        PageText = c.text;
        EXPECT_EQ(Is_Fixed_Price(), c.expected) << c.text;
    }
}

// An item page shows its title and end, or a price beside its label; a page answered in its place
// shows neither, whatever stray amount or time of day stands in it. The question leaves the page
// values and the finders' results as they were.
TEST_F(TitleAndEnd, TellsAnItemPageFromAPageAnsweredInItsPlace) {
    // The three passing pages vary the end and price: ended has no end date but a "Winning bid:"
    // label, and noPrice has neither a price label nor a minimum bid.
    testsupport::ItemPageContent running;
    testsupport::ItemPageContent ended;  // no end line, the price beside its label
    ended.endDate.clear();
    ended.priceLabel = "Winning bid:";
    testsupport::ItemPageContent noPrice;  // title and end, no price
    noPrice.priceLabel.clear();
    noPrice.minBid.clear();
    struct Case {
        const char* what;
        std::string html;
        bool itemPage;
    };
    const Case cases[] = {
        {"a running item", testsupport::itemPageHtml(running), true},
        {"an ended item", testsupport::itemPageHtml(ended), true},
        {"title and end only", testsupport::itemPageHtml(noPrice), true},
        {"garbled", testsupport::garbledItemPage(), false},
        {"empty", "", false},
        {"the sign-in form", testsupport::signInItemPage(), false},
        {"a server error's page", testsupport::serverErrorItemPage(), false},
    };
    for (const Case& c : cases) {
        // Each global holds a marker before the call, so any value Is_Item_Page writes and does
        // not restore shows up as a mismatch.
        PageHTML = "kept page";
        PageText = "kept text";
        ItemTitle = "kept title";
        EndDateDisplay = "kept end";
        UseHandoverTitle = 1;
        HandoverTitle = "A handed-over title";
        EXPECT_EQ(Is_Item_Page(c.html), c.itemPage) << c.what;
        EXPECT_EQ(PageHTML, "kept page") << c.what;
        EXPECT_EQ(PageText, "kept text") << c.what;
        EXPECT_EQ(ItemTitle, "kept title") << c.what;
        EXPECT_EQ(EndDateDisplay, "kept end") << c.what;
        EXPECT_EQ(UseHandoverTitle, 1) << c.what;
    }
}

}  // namespace
