// What the item-number box and the selection show after the list changed under them: an item
// added to a long list is the one selected, in view and named by the box; after Delete Closed the
// box names no item that is gone.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <string>

#include "e2e_program.h"
#include "fake_item_pages.h"

using namespace testsupport;

namespace {

// Sixty items, the first selected at start. The item added ends after all of them: it sorts to
// the foot of the list, far below the window's rows. It is selected and in view, the box shows its
// number, and Delete (answered Yes) takes it, not the item that was selected before.
TEST(ItemNumberBox, AnAddedItemIsSelectedInViewAndNamedByTheBox) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    std::vector<std::string> numbers;
    for (int k = 0; k < 60; ++k) numbers.push_back(std::to_string(161000000100LL + k));
    std::vector<E2EItem> items;
    for (int k = 0; k < 60; ++k) items.push_back({numbers[static_cast<size_t>(k)].c_str(), "Rolleiflex 2.8F", (k + 1) * 3600L});
    e.writeItems(items);
    const std::string added = "161000000999";
    ItemPageContent page;
    page.itemNumber = added;
    page.title = "Hasselblad 500C/M";
    page.endDate = QLocale::c().toString(QDate::currentDate().addDays(20), "MMM dd, yyyy").toStdString();
    e.fake.route("", "GET", itemPagePath(added), ScriptedResponse::ok(itemPageHtml(page)));
    e.writeConfig("Sound=0\r\nShowBidSetup=0\r\nLastUser=buyer1\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    const QRect firstRow = e.waitForSelectedCell(main);
    ASSERT_FALSE(firstRow.isEmpty());

    ASSERT_TRUE(e.addByNumber(main, added)) << "no item-number box on the window";
    std::vector<std::string> stored;
    ASSERT_TRUE(waitUntil([&] {
        stored = e.storedItemNumbers();
        return stored.size() == 61;
    }, kStateDeadlineMs)) << program.output();
    ASSERT_EQ(stored.back(), added) << "the added item sorts last";

    EXPECT_EQ(e.itemNumberBoxText(main), added) << "the box names another item";
    QRect selected;
    EXPECT_TRUE(waitUntil([&] {
        selected = Selected_Cell(e.input.grab(main));
        return !selected.isEmpty();
    }, kStateDeadlineMs)) << "no selected row in view";
    EXPECT_GT(selected.top(), firstRow.top()) << "the first row is still the selected one";

    e.input.click(main, selected.center().x(), selected.center().y());  // the keys to the grid again
    e.input.key(main, "Delete");
    const qulonglong ask = e.input.waitForWindow("^Delete Auction Item\\(s\\)$", kStateDeadlineMs);
    ASSERT_NE(ask, 0u) << "Delete asked nothing: " << e.input.visibleWindows();
    e.input.key(ask, "y");
    ASSERT_TRUE(e.input.waitForNoWindow("^Delete Auction Item\\(s\\)$"));
    EXPECT_TRUE(waitUntil([&] {
        stored = e.storedItemNumbers();
        return stored.size() == 60;
    }, kStateDeadlineMs));
    EXPECT_EQ(stored, numbers) << "Delete took another item than the one added";
}

// Two ended items above one that runs; the second ended one is selected, so the box names it.
// Delete Closed from the row's menu, answered Yes, leaves the running item: the box no longer
// names the deleted one.
TEST(ItemNumberBox, AfterDeleteClosedTheBoxNamesNoDeletedItem) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const std::string running = "161000000203";
    e.writeItems({{"161000000201", "Nikon F2 body", -7200},
                  {"161000000202", "Canon F-1 body", -3600},
                  {running.c_str(), "Pentax LX body", 3 * 86400}});
    e.writeConfig("Sound=0\r\nShowBidSetup=0\r\nLastUser=buyer1\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    const QRect cell = e.waitForSelectedCell(main);
    ASSERT_FALSE(cell.isEmpty());

    // The second row, by the keys; its menu by a right click on its description.
    e.input.key(main, "Down");
    QRect second;
    ASSERT_TRUE(waitUntil([&] {
        second = Selected_Cell(e.input.grab(main));
        return second.top() > cell.top();
    }, kStateDeadlineMs));
    e.input.click(main, second.center().x(), second.center().y(), 3);
    // The row's menu: its fifth command is "Delete Closed Items".
    e.input.run({"key", "--delay", "150", "Down", "Down", "Down", "Down", "Down", "Return"});
    const qulonglong ask = e.input.waitForWindow("^Delete Closed Auction Items$", kStateDeadlineMs);
    ASSERT_NE(ask, 0u) << "Delete Closed asked nothing: " << e.input.visibleWindows();
    e.input.key(ask, "y");
    ASSERT_TRUE(e.input.waitForNoWindow("^Delete Closed Auction Items$"));
    std::vector<std::string> stored;
    ASSERT_TRUE(waitUntil([&] {
        stored = e.storedItemNumbers();
        return stored.size() == 1;
    }, kStateDeadlineMs)) << program.output();
    ASSERT_EQ(stored, std::vector<std::string>{running});

    const std::string shown = e.itemNumberBoxText(main);
    EXPECT_TRUE(shown.empty() || shown == running) << "the box shows " << shown;
}

}  // namespace
