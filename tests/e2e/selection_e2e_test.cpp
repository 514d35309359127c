// Nothing lost by a reflex or an add: Enter on the pending-bids question keeps the program; after an
// add that sorts above the selected item Delete takes the item now selected, the one added; and
// Ctrl+End goes to the last item, not past it.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "e2e_program.h"
#include "fake_item_pages.h"

using namespace testsupport;

namespace {

const QString kQuestion = "^Tolvane Rerode II$";

// Ctrl+Q with a bid still to come asks; Enter (No has the focus) keeps the program and its window.
// Asked again, Yes (one Shift+Tab away) ends it.
TEST(Selection, EnterOnThePendingBidsQuestionKeepsTheProgram) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const auto wm = Start_Window_Manager(e.x);
    ASSERT_TRUE(wm->ready()) << wm->error();
    e.writeItems({{"160000000021", "Mamiya RB67 body", 3 * 3600, 10}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nBidsPendWarning=1\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

    e.input.key(main, "ctrl+q");
    qulonglong ask = e.input.waitForWindow(kQuestion, kStateDeadlineMs);
    ASSERT_NE(ask, 0u) << "Ctrl+Q asked nothing: " << e.input.visibleWindows();
    e.input.key(ask, "Return");
    ASSERT_TRUE(e.input.waitForNoWindow(kQuestion)) << "Enter left the question up";
    // The question gone, the keyboard comes back to the window: the program goes on.
    EXPECT_TRUE(waitUntil([&] { return e.input.activeWindow() == main; }, kStateDeadlineMs))
        << "the window did not take the keyboard back: " << e.input.visibleWindows();
    EXPECT_EQ(program.process().state(), QProcess::Running) << "Enter ended the program";
    EXPECT_TRUE(e.input.viewable(main)) << "the window left the screen";
    EXPECT_EQ(e.storedItemNumbers(), std::vector<std::string>{"160000000021"});

    e.input.key(main, "ctrl+q");
    ask = e.input.waitForWindow(kQuestion, kStateDeadlineMs);
    ASSERT_NE(ask, 0u) << "Ctrl+Q asked nothing the second time: " << e.input.visibleWindows();
    e.input.key(ask, "shift+Tab");
    e.input.key(ask, "Return");
    EXPECT_TRUE(program.process().waitForFinished(kStateDeadlineMs)) << "Yes did not end the program";
}

// The list's only item is selected when the program starts. An item that ends sooner is added: it
// sorts in above, onto that item's row, and it is the item selected now. Delete, answered Yes,
// deletes it and keeps the item that was selected before.
TEST(Selection, AfterAnAddSortedInAboveDeleteTakesTheSelectedItem) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string selected = "160000000032", added = "160000000031";
    ItemPageContent page;
    page.itemNumber = added;
    page.title = "Zeiss Ikon Contax II";
    page.endDate = QLocale::c().toString(QDate::currentDate().addDays(1), "MMM dd, yyyy").toStdString();
    e.fake.route("", "GET", itemPagePath(added), ScriptedResponse::ok(itemPageHtml(page)));
    e.writeItems({{selected.c_str(), "Voigtlander Bessa R", 4 * 86400}});
    e.writeConfig("Sound=0\r\nShowBidSetup=0\r\nLastUser=buyer1\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

    ASSERT_TRUE(e.addByNumber(main, added)) << "no item-number box on the window";
    std::vector<std::string> stored;
    ASSERT_TRUE(waitUntil([&] {
        stored = e.storedItemNumbers();
        return stored.size() == 2;
    }, kStateDeadlineMs)) << program.output();
    ASSERT_EQ(stored, (std::vector<std::string>{added, selected})) << "the added item sorts first";

    e.input.key(main, "Delete");
    const qulonglong ask = e.input.waitForWindow("^Delete Auction Item\\(s\\)$", kStateDeadlineMs);
    ASSERT_NE(ask, 0u) << "Delete asked nothing: " << e.input.visibleWindows();
    e.input.key(ask, "y");  // Yes
    ASSERT_TRUE(e.input.waitForNoWindow("^Delete Auction Item\\(s\\)$"));
    EXPECT_TRUE(waitUntil([&] {
        stored = e.storedItemNumbers();
        return stored.size() == 1;
    }, kStateDeadlineMs));
    EXPECT_EQ(stored, std::vector<std::string>{selected});
}

// Ctrl+End goes to the last item, not to the empty rows below it: Shift+Delete then deletes that
// item without asking; End and Down there keep it.
TEST(Selection, CtrlEndSelectsTheLastItem) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    e.writeItems({{"160000000041", "Leica M3 body", 3 * 86400},
                  {"160000000042", "Nikon FM2 body", 4 * 86400},
                  {"160000000043", "Pentax 67 body", 5 * 86400}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    const QRect first = e.waitForSelectedCell(main);
    ASSERT_FALSE(first.isEmpty());

    e.input.key(main, "ctrl+End");
    e.input.key(main, "Down");
    QRect last;
    EXPECT_TRUE(waitUntil([&] {
        last = Selected_Cell(e.input.grab(main));
        return !last.isEmpty() && last.top() > first.top();
    }, kStateDeadlineMs)) << "no item row selected below the first";
    e.input.key(main, "shift+Delete");
    std::vector<std::string> stored;
    EXPECT_TRUE(waitUntil([&] {
        stored = e.storedItemNumbers();
        return stored.size() == 2;
    }, kStateDeadlineMs)) << "Shift+Delete deleted nothing";
    EXPECT_EQ(stored, (std::vector<std::string>{"160000000041", "160000000042"}));
}

}  // namespace
