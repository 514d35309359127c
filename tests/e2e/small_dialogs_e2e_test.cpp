// The small windows the main window opens, in the built program under a window manager, driven by
// keys: under Qt's own desktop theme and under the GTK one (which would have Enter press a focused
// check box or option button as Space does), Enter presses the window's own button from the
// control the keys left the focus on, and Esc its Cancel.
#include <gtest/gtest.h>

#include <QRect>
#include <functional>
#include <string>

#include "e2e_program.h"

using namespace testsupport;

namespace {

const char* const kSellerItem = "160000000071";

// The alarm settings (by a right click in column "A" of the selected row).
qulonglong Open_Alarm_Settings(E2EProgram& e, qulonglong main) { return e.openAlarmSettings(main); }

// Feedback -> Feedback Analyzer (the menu's fifth command), for the selected row's seller.
qulonglong Open_Feedback_Analyzer(E2EProgram& e, qulonglong main) {
    e.input.key(main, "alt+e");
    e.input.run({"key", "--delay", "120", "Down", "Down", "Down", "Down", "Return"});
    return e.input.waitForWindow("^ Feedback Analyzer$", kStateDeadlineMs);
}

bool Feedback_Searched(const E2EProgram& e) {
    for (const RecordedRequest& r : e.fake.requests())
        if (r.target.find("ViewFeedback2") != std::string::npos && r.target.find("camerashop") != std::string::npos)
            return true;
    return false;
}

struct Case {
    const char* dialog;
    const char* theme;
    std::function<qulonglong(E2EProgram&, qulonglong)> open;
    QStringList keys;  // from the control the window opens on, ending in Enter or Esc
    QString title;
    // What the key did, besides closing the window (nullptr: only that).
    std::function<bool(const E2EProgram&)> done;
};

// Enter is the alarm dialog's Exit from its "Alert" box, which keeps its tick; Enter is the
// Feedback Analyzer's Search from its "Exact" option button (the seller's feedback is asked for),
// and Esc its Cancel, which closes it.
TEST(SmallDialogs, EnterPressesTheWindowsButtonUnderEveryTheme) {
    const QString alarm = "^Tolvane Rerode II Alarm Settings$";
    const QString analyzer = "^ Feedback Analyzer$";
    const auto alarmKept = [](const E2EProgram& e) {
        return e.storedConfig().find("AlarmValues=1284\r\n") != std::string::npos;
    };
    const Case cases[] = {
        {"alarm", "", Open_Alarm_Settings, {"Return"}, alarm, alarmKept},
        {"alarm", "gtk3", Open_Alarm_Settings, {"Return"}, alarm, alarmKept},
        {"analyzer", "", Open_Feedback_Analyzer, {"Tab", "Tab", "Return"}, "", Feedback_Searched},
        {"analyzer", "gtk3", Open_Feedback_Analyzer, {"Tab", "Tab", "Return"}, "", Feedback_Searched},
        {"analyzer", "", Open_Feedback_Analyzer, {"Tab", "Tab", "Escape"}, analyzer, nullptr},
        {"analyzer", "gtk3", Open_Feedback_Analyzer, {"Tab", "Tab", "Escape"}, analyzer, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + ", theme '" + c.theme + "', " + c.keys.join(' ').toStdString());
        E2EProgram e;
        e.platformTheme = c.theme;
        ASSERT_TRUE(e.x.running()) << e.x.error();
        const auto wm = Start_Window_Manager(e.x);
        ASSERT_TRUE(wm->ready()) << wm->error();
        e.writeItems({{kSellerItem, "Voigtlander Bessa R", 3 * 86400}});
        e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nAlarmValues=1284\r\n");
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        const qulonglong main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

        const qulonglong window = c.open(e, main);
        ASSERT_NE(window, 0u) << "the window did not come: " << e.input.visibleWindows();
        ASSERT_TRUE(waitUntil([&] { return e.input.activeWindow() == window; }, kStateDeadlineMs))
            << "the window has not the keyboard";
        e.input.run(QStringList{"key", "--delay", "120"} + c.keys);
        if (!c.title.isEmpty())
            EXPECT_TRUE(e.input.waitForNoWindow(c.title)) << "the key did not close it: " << e.input.visibleWindows();
        if (c.done) EXPECT_TRUE(waitUntil([&] { return c.done(e); }, kStateDeadlineMs)) << "the key did not press the button";
    }
}

}  // namespace
