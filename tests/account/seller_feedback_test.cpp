// The seller feedback analyzer against the fake service's feedback-as-seller pages: counting and
// matching, the 90-day stop, the ends of an analysis, the display in view 2 and the two ways the
// window is filled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <initializer_list>
#include <chrono>
#include <memory>
#include <thread>

#include "account/seller_feedback.h"
#include "account_fixture.h"
#include "items/item_grid.h"
#include "items/item_grid_model.h"
#include "platform/clock.h"
#include "platform/timers.h"

using namespace testsupport;
using namespace modFeedback;

namespace {

class SellerFeedbackTest : public AccountTest {
protected:
    // Builds the service path of one feedback-as-seller page for `seller`, asking 200 entries per
    // page; servePage and the request checks both use it, so the seller the window sends must be
    // "teapot_seller" for the routes to answer.
    static std::string pagePath(long page, const std::string& seller = "teapot_seller") {
        return "/ws/eBayISAPI.dll?ViewFeedback2&userid=" + seller + "&ftab=FeedbackAsSeller&page=" +
               std::to_string(page) + "&items=200";
    }
    // Routes only the default seller's page, so a search answers only once window() has put
    // "teapot_seller" in the seller box.
    void servePage(long page, const std::vector<SellerFeedbackRow>& rows) {
        service.route(modTLMain::kFeedbackPagesHost, "GET", pagePath(page), ScriptedResponse::ok(sellerFeedbackPageHtml(rows)));
    }
    // The buyer name comes from the kind, so a negative row's buyer is "buyer_Neg"; the default
    // date is one the analysis counts as recent, since searches over such rows never stop early.
    static SellerFeedbackRow row(const std::string& kind, const std::string& title, const std::string& date = "May-20-26") {
        SellerFeedbackRow r;
        r.kind = kind;
        r.title = title;
        r.date = date;
        r.buyer = "buyer_" + kind;
        return r;
    }
    // Two pages: five entries, two negative, one neutral.
    void serveTwoPages() {
        // Page 1 holds three entries and page 2 two; the titles differ only in case or length so
        // that exact and partial matching keep different sets.
        servePage(1, {row("Pos", "Blue teapot"), row("Neg", "Blue Teapot"), row("Neu", "Green jug")});
        servePage(2, {row("Pos", "blue teapot large"), row("Neg", "")});
    }
    // Each call hands back the same instance and fills the seller box, which is what enables
    // Search (see SearchWantsASeller).
    ItemFeedback& window() {
        ItemFeedback& w = ItemFeedback::instance();
        w.txtSeller->setText("teapot_seller");
        return w;
    }
    static std::string label(const QLabel* l) { return l->text().toStdString(); }
    // Counts every request recorded on the feedback host since the last service.clearRequests().
    size_t pageRequests() const { return targets(modTLMain::kFeedbackPagesHost).size(); }
    // An item page handed over by the browser for the analyzer (its text left to the program).
    static std::string handOver() {
        // The title expected later, "Blue teapot", is this hand-over's IETitle without its " |
        // eBay" ending; the seller comes from the embedded item page.
        return "TLFEEDBACK-N<IEURL>http://cgi.ebay.com/itm/110000000001</IEURL><IETitle>Blue teapot | eBay"
               "</IETitle><IEHTML>" + itemPageHtml(page("110000000001")) + "</IEHTML><IEText>NO DATA</IEText>";
    }
};

TEST_F(SellerFeedbackTest, CountsEveryEntryAndKeepsThoseTheModeAndFilterMatch) {
    serveTwoPages();
    // `mode` indexes optMatch (0 exact, 1 partial, 2 none) and `filter` indexes optFBType (0
    // positive, 1 negative-neutral, 2 all kinds), as the kept lists show: partial "blue teapot"
    // with filter 0 keeps only the two positive teapots.
    struct Case { int mode; int filter; const char* title; std::vector<std::string> kept; };
    const Case cases[] = {
        {0, 2, "Blue teapot", {"Blue teapot"}},                                   // exact: case counts
        {1, 2, "blue teapot", {"Blue teapot", "Blue Teapot", "blue teapot large"}},
        {1, 0, "blue teapot", {"Blue teapot", "blue teapot large"}},
        {1, 1, "", {"Blue Teapot", "Green jug", ""}},                             // empty text: every title
        {2, 0, "whatever", {"Blue Teapot", "Green jug", ""}},                     // none: every other kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ItemFeedback& w = window();
        w.optMatch[static_cast<size_t>(c.mode)]->click();
        // Mode "none" ignores the kind buttons and picks Negative-Neutral by itself, which the
        // check after the loop confirms.
        if (c.mode != 2) w.optFBType[static_cast<size_t>(c.filter)]->click();
        w.txtItemTitle->setText(QString::fromStdString(c.title));
        // Index 1 is 400 entries, which at 200 per page means pages 1 and 2 are both read.
        w.cboSearCnt->setCurrentIndex(1);  // 400: two pages
        service.clearRequests();
        w.cmdSearch[0]->click();

        std::vector<std::string> kept;
        // Kept entries start at index 1 of the list; index 0 is not one of them.
        for (size_t i = 1; i < SellerFeedbackList.size(); ++i) kept.push_back(SellerFeedbackList[i].Title);
        EXPECT_EQ(kept, c.kept);
        // The search count, negatives and neutrals cover all five entries read, whatever the mode
        // keeps: two "Neg" and one "Neu" across both pages.
        EXPECT_EQ(label(w.labSearches), "Search Count: 5");
        EXPECT_EQ(label(w.labMatches), "Matches: " + std::to_string(c.kept.size()));
        EXPECT_EQ(label(w.labNegs), "Negatives: 2");
        EXPECT_EQ(label(w.labNeus), "Neutrals: 1");
        EXPECT_EQ(label(w.labStatus), kStatusCompleted);
        EXPECT_TRUE(w.cmdSearch[2]->isEnabled());
        // Exactly the two pages, in page order, with no repeated or extra request.
        EXPECT_EQ(targets(modTLMain::kFeedbackPagesHost), (std::vector<std::string>{pagePath(1), pagePath(2)}));
        EXPECT_EQ(FeedbackAnalysisRunning, 0);
    }
    // The last case used mode "none", which left Negative-Neutral checked.
    EXPECT_TRUE(ItemFeedback::instance().optFBType[1]->isChecked());  // "None" chose Negative-Neutral

    // The fields of a kept entry.
    const SellerFeedbackEntry& neg = SellerFeedbackList[1];
    // After the "none" case the first kept entry is page 1's negative "Blue Teapot"; the fields
    // are item number, title, date, price, kind, comment and buyer.
    EXPECT_EQ(neg, (SellerFeedbackEntry{"110000000001", "Blue Teapot", "May-20-26", "US $12.50", "Neg",
                                        "Great seller, fast shipping", "buyer_Neg(123)"}));
    // Entry 3 is page 2's negative with an empty title, whose page row carries no item number.
    EXPECT_EQ(SellerFeedbackList[3].ItemNumber, "");  // the private listing has no item line
}

TEST_F(SellerFeedbackTest, AnEntryOlderThanNinetyDaysEndsTheAnalysisAfterItsPage) {
    SellerFeedbackRow starred = row("Pos", "Blue teapot");
    starred.star = true;  // an icon of another kind beside the buyer is passed over
    // "Jan-05-26" is more than 90 days old, so counting stops there: the later "Newer" row is
    // never counted and only one page is asked for, although index 4 would allow more.
    servePage(1, {starred, row("Neg", "Old jug", "Jan-05-26"), row("Pos", "Newer", "May-01-26")});
    ItemFeedback& w = window();
    w.cboSearCnt->setCurrentIndex(4);
    w.cmdSearch[0]->click();
    EXPECT_EQ(pageRequests(), 1u);
    EXPECT_EQ(label(w.labSearches), "Search Count: 1  (Over 90 Days)");
    EXPECT_EQ(label(w.labNegs), "Negatives: 0");
    EXPECT_EQ(label(w.labStatus), kStatusCompleted);

    // The newest entry already too old: nothing found.
    servePage(1, {row("Pos", "Old", "Feb-01-26")});
    w.cmdSearch[0]->click();
    EXPECT_EQ(label(w.labStatus), kStatusNoFeedback);
    EXPECT_EQ(label(w.labSearches), "Search Count: 0");
    EXPECT_FALSE(w.cmdSearch[2]->isEnabled());
}

TEST_F(SellerFeedbackTest, CancelAndARefusedRequestEndAsAborted) {
    serveTwoPages();
    // The first page is answered only once Cancel was pressed, so the press always falls while it comes.
    auto asked = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const std::string firstPage = sellerFeedbackPageHtml({row("Pos", "Blue teapot"), row("Neg", "Blue Teapot"), row("Neu", "Green jug")});
    service.handle(modTLMain::kFeedbackPagesHost, "GET", pagePath(1), [=](const RecordedRequest&) {
        *asked = true;
        // Holds the answer for up to 500 × 10 ms = 5 s waiting for Cancel, then answers anyway.
        for (int i = 0; i < 500 && !*cancelled; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ScriptedResponse::ok(firstPage);
    });
    ItemFeedback& w = window();
    w.optMatch[1]->click();  // partial, empty title: every entry
    w.cboSearCnt->setCurrentIndex(4);
    // Fires every 10 ms during the search, but presses Cancel only once: after the page was asked
    // for, while the analysis runs, and not yet cancelled.
    platform::Timer press([&w, asked, cancelled] {
        if (FeedbackAnalysisRunning && *asked && !*cancelled) {
            w.cmdSearch[1]->click();  // Cancel while the first page comes
            *cancelled = true;
        }
    });
    press.setInterval(10);
    press.setEnabled(true);
    w.cmdSearch[0]->click();
    press.setEnabled(false);
    EXPECT_EQ(label(w.labStatus), kStatusAborted);
    // Cancel lets the page being read finish, and then no second page is asked for, although index
    // 4 allows more.
    EXPECT_EQ(pageRequests(), 1u);                 // the page was read to its end
    // The three entries of page 1 were counted before the analysis ended.
    EXPECT_EQ(label(w.labSearches), "Search Count: 3");
    EXPECT_TRUE(w.cmdSearch[2]->isEnabled());      // what was kept can be shown
    EXPECT_TRUE(ItemFeedback::loaded());           // Cancel only asked for the end

    // A download in progress makes Search refuse: the status shows it, nothing is requested and
    // the entries from the earlier run can no longer be displayed.
    TLMainState::DownloadBusy = -1;
    service.clearRequests();
    w.cmdSearch[0]->click();
    EXPECT_EQ(label(w.labStatus), kStatusAborted);
    EXPECT_EQ(status.status, "Busy, Download In Progress...");
    EXPECT_EQ(pageRequests(), 0u);
    EXPECT_FALSE(w.cmdSearch[2]->isEnabled());
    TLMainState::DownloadBusy = 0;

    // With no analysis running, Cancel closes the window; doEvents runs the close it queues.
    w.cmdSearch[1]->click();  // nothing runs: the window closes
    platform::timers().doEvents();
    EXPECT_FALSE(ItemFeedback::loaded());
}

TEST_F(SellerFeedbackTest, ReadsAtMostFivePagesASecondApart) {
    // Six pages are served so that the five-page limit, and not a missing page, is what stops the
    // reads.
    for (long p = 1; p <= 6; ++p) servePage(p, {row("Pos", "Blue teapot")});
    ItemFeedback& w = window();
    w.cboSearCnt->setEditText("5000");  // typed: still five pages at most
    const qint64 start = platform::clock().tickMs();
    w.cmdSearch[0]->click();
    EXPECT_EQ(pageRequests(), 5u);
    // Five reads a second apart give four one-second gaps, so at least 4000 ms.
    EXPECT_GE(platform::clock().tickMs() - start, 4000);
    EXPECT_EQ(label(w.labSearches), "Search Count: 5");

    struct Case { const char* typed; long pages; long display; };
    // Pages are the count divided by 200, rounded up: "201" and "250" give 2, "1000" gives 5; text
    // that is not a number and "0" give one page with a display count of 1.
    const Case cases[] = {{"200", 1, 100}, {"201", 2, 100}, {"1000", 5, 100}, {"abc", 1, 1}, {"0", 1, 1}, {"250", 2, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(Pages_For_Search_Count(c.typed), c.pages) << c.typed;
        EXPECT_EQ(Display_Count(c.typed), c.display) << c.typed;
    }
    // Dates read as Mon-DD-YY with the year taken as 20YY and the month matched without regard to
    // case; an unknown month or an empty string gives an invalid date.
    EXPECT_EQ(Entry_Date("Jan-05-08"), QDate(2008, 1, 5));
    EXPECT_EQ(Entry_Date("jun-30-26"), QDate(2026, 6, 30));
    EXPECT_FALSE(Entry_Date("Foo-05-08").isValid());
    EXPECT_FALSE(Entry_Date("").isValid());
}

TEST_F(SellerFeedbackTest, ADisplayCountOfOneEndsAtTheFirstMatch) {
    serveTwoPages();
    ItemFeedback& w = window();
    w.optMatch[1]->click();
    // Index 0 is a display count of one, so the first match (partial, empty title: the first
    // entry) ends the search on page 1.
    w.cboDspCnt->setCurrentIndex(0);
    w.cboSearCnt->setCurrentIndex(1);
    w.cmdSearch[0]->click();
    EXPECT_EQ(label(w.labSearches), "Search Count: 1");
    EXPECT_EQ(pageRequests(), 1u);
}

TEST_F(SellerFeedbackTest, SearchWantsASeller) {
    ItemFeedback& w = ItemFeedback::instance();
    EXPECT_FALSE(w.cmdSearch[0]->isEnabled());
    // Calling the handler directly, with the button disabled and no seller, still sends nothing.
    w.cmdSearch_Click(0);
    EXPECT_EQ(service.requestCount(), 0u);
    w.txtSeller->setText("teapot_seller");
    EXPECT_TRUE(w.cmdSearch[0]->isEnabled());
    EXPECT_EQ(label(w.labStatus), kStatusReady);
    EXPECT_EQ(w.cboSearCnt->currentText(), "200");
    EXPECT_EQ(w.cboDspCnt->currentText(), "50");
    // The seller is percent-encoded, space as %20 and & as %26, so it cannot break up the query.
    EXPECT_EQ(Feedback_Page_Address("a b&c", 2),
              "http://feedback.ebay.com/ws/eBayISAPI.dll?ViewFeedback2&userid=a%20b%26c&ftab=FeedbackAsSeller&page=2&items=200");
}

// Enter is Search from the boxes and the option buttons, with Search drawn as the default; Esc is
// Cancel, which closes the window.
TEST_F(SellerFeedbackTest, EnterSearchesAndEscCancels) {
    serveTwoPages();
    ItemFeedback& w = window();
    w.show();
    EXPECT_TRUE(w.cmdSearch[0]->isDefault());
    const auto press = [](QWidget* at, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(at, &down);
    };
    // At the default count of 200 one Enter reads exactly one page, whichever box or option button
    // has the focus.
    for (QWidget* from : std::initializer_list<QWidget*>{w.txtSeller, w.optMatch[0], w.optFBType[1], w.cboSearCnt}) {
        service.clearRequests();
        from->setFocus();
        press(from, Qt::Key_Return);
        EXPECT_EQ(pageRequests(), 1u) << from->metaObject()->className();
        EXPECT_TRUE(ItemFeedback::loaded());
    }
    // Esc from an option button closes the window once doEvents runs the queued close.
    press(w.optMatch[1], Qt::Key_Escape);
    platform::timers().doEvents();
    EXPECT_FALSE(ItemFeedback::loaded());
}

TEST_F(SellerFeedbackTest, DisplayShowsTheKeptEntriesInViewTwo) {
    serveTwoPages();
    ItemFeedback& w = window();
    // Filter 2 with partial matching and an empty title keeps all five entries.
    w.optFBType[2]->click();
    w.optMatch[1]->click();
    w.cboSearCnt->setCurrentIndex(1);
    w.cmdSearch[0]->click();
    w.cmdSearch[2]->click();

    TLMainItems::ItemGridModel& g = TLMainItems::ItemGrid();
    EXPECT_EQ(TLMainItems::GridViewMode, 2);
    EXPECT_FALSE(w.isVisible());
    // Five entry rows and four other rows.
    EXPECT_EQ(g.Rows(), 5 + 4);
    EXPECT_EQ(g.TextMatrix(0, 1), "Seller Item Feedback Analyzer\r\n\r\nComment/Title");
    EXPECT_TRUE(g.HeaderBold());
    EXPECT_EQ(g.RowHeight(0), 650);
    EXPECT_EQ(g.CellPicture(1, 0), TLMainItems::kPicPositive);
    EXPECT_EQ(g.CellPicture(2, 0), TLMainItems::kPicNegative);
    EXPECT_EQ(g.CellPicture(3, 0), TLMainItems::kPicNeutral);
    EXPECT_EQ(g.TextMatrix(1, 1), "Great seller, fast shipping\r\n\r\nBlue teapot");
    EXPECT_EQ(g.TextMatrix(1, 2), "buyer_Pos(123)\r\n\r\nUS $12.50");
    EXPECT_EQ(g.TextMatrix(1, 3), "May-20-26");
    for (int c = 0; c < 4; ++c) {
        // Rows 1 and 3, the positive and the neutral, share a light green; the negative row is
        // grey.
        EXPECT_EQ(g.CellBackColor(1, c), 0xDDFFDD);
        EXPECT_EQ(g.CellBackColor(2, c), 0xEEEEEE);
        EXPECT_EQ(g.CellBackColor(3, c), 0xDDFFDD);
    }
    // Holds the item numbers of the displayed entries in order, one per kept entry.
    EXPECT_EQ(TLMainItems::SellerFeedbackItems.size(), 5u);
    EXPECT_EQ(TLMainItems::SellerFeedbackItems[0], "110000000001");
    EXPECT_EQ(status.status, kExitFeedbackView);
}

TEST_F(SellerFeedbackTest, TheOpenerTakesAHandOverElseTheSelectedItem) {
    // A hand-over on the clipboard takes precedence over the selected grid row.
    clipboard.setText(handOver());
    Open_Feedback_Analyzer();
    ItemFeedback& w = ItemFeedback::instance();
    EXPECT_EQ(w.txtItemTitle->text(), "Blue teapot");
    EXPECT_EQ(w.txtSeller->text(), "teapot_seller");
    EXPECT_EQ(FeedbackSource, 2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(clipboard.text(), "");  // taken

    // Unloaded so the second opening starts a new window without the hand-over's texts.
    ItemFeedback::Unload();
    const int i = addRunning("110000000005");
    item(i).Title = "Green jug";
    TLMainItems::GridRowCount = 1;
    // Grid row 1 maps to item index i; the item number is also written into the grid cell.
    TLMainItems::ItemOrder = {0, i};
    TLMainItems::ItemGrid().setTextMatrix(1, TLMainItems::kColItemNumber, "110000000005");  // the row shows it
    TLMainItems::SelectedRow = 1;
    Open_Feedback_Analyzer();
    EXPECT_EQ(ItemFeedback::instance().txtItemTitle->text(), "Green jug");
    EXPECT_EQ(ItemFeedback::instance().txtSeller->text(), "seller110000000005");
    EXPECT_EQ(FeedbackSource, 1);
}

}  // namespace

namespace {

TEST_F(SellerFeedbackTest, AHandedOverPageHidesTheMainWindowUntilTheAnalyzerCloses) {
    RecordingWindow main;
    main.show();
    clipboard.setText(handOver());
    Open_Feedback_Analyzer();
    EXPECT_FALSE(main.isVisible());
    // Records that the main window was visible before the analyzer hid it.
    EXPECT_EQ(MainWindowSavedVisible, 1);

    servePage(1, {row("Pos", "Blue teapot")});
    ItemFeedback& w = ItemFeedback::instance();
    w.cmdSearch[0]->click();
    w.cmdSearch[2]->click();  // Display: the main window comes up, maximised
    EXPECT_TRUE(main.isVisible());
    // State 2 is the maximised state the Display step requests.
    EXPECT_EQ(main.windowStates.back(), 2);
    EXPECT_EQ(TLMainItems::GridViewMode, 2);

    main.hide();  // Esc on the main window hides it and shows the analyzer again
    w.show();
    w.close();    // the close box: the main window comes back as it was
    EXPECT_TRUE(main.isVisible());
    // Closing the analyzer restores the main window to state 0, its state before it was hidden.
    EXPECT_EQ(main.windowStates.back(), 0);
    EXPECT_FALSE(ItemFeedback::loaded());
}

}  // namespace

namespace {

// Pages the analysis cannot read end it with a line in the error log; the entries kept so far stay.
TEST_F(SellerFeedbackTest, PagesThatDoNotReadEndTheAnalysisWithAnErrorLine) {
    const std::string good = sellerFeedbackPageHtml({row("Pos", "Blue teapot")});
    std::string noLink = good;
    noLink.replace(noLink.find("http://myworld.ebay.com/"), 24, "http://elsewhere.example/");
    struct Case { std::string page; const char* line; };
    const Case cases[] = {
        {"<html><body><p>Nothing to see</p></body></html>", kHtmlHeaderError},
        {"<html><body><p>x</p><b>>Feedback<</b></body></html>", kTextHeaderError},
        {noLink, "Error 5 (an entry without its member-page link) in procedure GetSellersItemFeedback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        service.route(modTLMain::kFeedbackPagesHost, "GET", pagePath(1), ScriptedResponse::ok(c.page));
        ItemFeedback& w = window();
        w.cmdSearch[0]->click();
        // Each log line ends with " - " and the message, followed by CRLF.
        EXPECT_NE(readOr("ErrorLog.txt").find(std::string(" - ") + c.line + "\r\n"), std::string::npos);
        EXPECT_EQ(label(w.labStatus), kStatusAnalyzing);  // the last text stays
        EXPECT_FALSE(w.cmdSearch[2]->isEnabled());
        EXPECT_EQ(FeedbackAnalysisRunning, 0);
    }
}

}  // namespace
