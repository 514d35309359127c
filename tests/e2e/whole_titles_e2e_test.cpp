// The small windows' titles under a window manager: the title bar of the alarm settings, of message
// boxes and of a question shows the whole title, with room to spare before the frame's buttons (a
// title cut short runs up to them, its middle left out).
#include <gtest/gtest.h>

#include <QRect>
#include <functional>
#include <string>

#include "e2e_program.h"

using namespace testsupport;

namespace {

// The alarm settings (by a right click in column "A" of the selected row).
qulonglong Open_Alarm(E2EProgram& e, qulonglong main) { return e.openAlarmSettings(main); }

// A time the alarm refuses, typed over the one it shows, and Enter: a message box says so.
qulonglong Open_Refusal(E2EProgram& e, qulonglong main) {
    const qulonglong alarm = Open_Alarm(e, main);
    if (alarm == 0 || !waitUntil([&] { return e.input.activeWindow() == alarm; }, kStateDeadlineMs)) return 0;
    e.input.run({"key", "--delay", "120", "Tab", "ctrl+a", "2", "Return"});  // from "Alert" to the minutes
    return e.input.waitForWindow("^Tolvane Rerode II$", kStateDeadlineMs);
}

// View -> View Last Update Info (the menu opens on its first command; this is the third) with no
// notes kept: a box says so.
qulonglong Open_No_Update_Info(E2EProgram& e, qulonglong main) {
    e.input.key(main, "alt+v");
    e.input.run({"key", "--delay", "120", "Down", "Down", "Return"});
    return e.input.waitForWindow("^View Last Update Info$", kStateDeadlineMs);
}

// Delete Closed from the selected row's menu (its fifth command): it asks first.
qulonglong Open_Delete_Closed(E2EProgram& e, qulonglong main) {
    const QRect cell = e.waitForSelectedCell(main);
    if (cell.isEmpty()) return 0;
    e.input.click(main, cell.center().x(), cell.center().y(), 3);
    e.input.run({"key", "--delay", "150", "Down", "Down", "Down", "Down", "Down", "Return"});
    return e.input.waitForWindow("^Delete Closed Auction Items$", kStateDeadlineMs);
}

TEST(WholeTitles, SmallWindowsShowTheirWholeTitle) {
    struct Case {
        const char* window;
        std::function<qulonglong(E2EProgram&, qulonglong)> open;
    };
    const Case cases[] = {
        {"alarm settings", Open_Alarm},
        {"message box", Open_Refusal},
        {"message box with a title of its own", Open_No_Update_Info},
        {"question", Open_Delete_Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        E2EProgram e;
        ASSERT_TRUE(e.x.running()) << e.x.error();
        const auto wm = Start_Window_Manager(e.x);
        ASSERT_TRUE(wm->ready()) << wm->error();
        e.writeItems({{"160000000081", "Voigtlander Bessa R", -3600}, {"160000000082", "Leica M3 body", 3 * 86400}});
        e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nAlarmValues=1284\r\n");
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        const qulonglong main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

        const qulonglong window = c.open(e, main);
        ASSERT_NE(window, 0u) << "the window did not come: " << e.input.visibleWindows();
        ASSERT_TRUE(waitUntil([&] { return e.input.activeWindow() == window; }, kStateDeadlineMs));
        std::vector<int> bar;
        TitleText title;
        ASSERT_TRUE(waitUntil([&] {
            bar.clear();  // found again until the frame is drawn
            title = Title_Text(e.input.grabScreen(), e.input.geometry(window), bar);
            return title.left >= 0;
        }, kStateDeadlineMs)) << "no title bar above the window";
        // The bar centres the title; one cut short runs up to the frame's buttons.
        EXPECT_GE(title.labelRight - title.right, 4) << "the title is cut short";
    }
}

}  // namespace
