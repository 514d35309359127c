// The options dialog in the built program under a real X server and window manager, opened from
// the Help menu by keys, under Qt's own desktop theme and under the GTK one: Enter presses "Done"
// and Esc presses "Cancel", and either way the dialog can be opened again; Enter is "Done" in a
// text box and on a check box too.
#include <gtest/gtest.h>

#include <QRect>
#include <functional>
#include <string>

#include "e2e_program.h"

using namespace testsupport;

namespace {

// The dark pixels (text, frames, arrows) of a part of a picture.
int Dark_Pixels(const QImage& picture, const QRect& part) {
    int dark = 0;
    for (int y = std::max(0, part.top()); y <= std::min(picture.height() - 1, part.bottom()); ++y)
        for (int x = std::max(0, part.left()); x <= std::min(picture.width() - 1, part.right()); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 100) ++dark;
        }
    return dark;
}

// Where a scroll bar beside the pages shows: the band of `dialog` from its right edge to about 30 of
// its own pixels in (at `scale`), clear of the last tab's caption, down to about 45 pixels above its
// foot, clear of the buttons. Without a scroll bar the band holds only the background and the
// pages' light frame; the dark pixels there are the scroll bar's arrows.
QRect Scroll_Bar_Band(const QImage& dialog, double scale) {
    const int left = dialog.width() - static_cast<int>(30 * scale);
    const int bottom = dialog.height() - static_cast<int>(45 * scale);
    return QRect(QPoint(std::max(0, left), 0), QPoint(dialog.width() - 1, bottom - 1));
}
int Scroll_Arrow_Pixels(const QImage& dialog, double scale) { return Dark_Pixels(dialog, Scroll_Bar_Band(dialog, scale)); }

// The window's picture once the program has drawn it and it has settled: text on it (not the
// plain background the window system fills a window with before the program draws), and the same
// `part` (a blinking text cursor elsewhere aside) in three grabs in a row, each taken once the
// program has caught up with what it was sent (so never a moment of a program the machine held
// up). Null when that never comes within the deadline.
QImage Settled_Picture(const XInput& input, qulonglong window, const std::function<QRect(const QImage&)>& part) {
    QImage last;
    int same = 0;
    const bool settled = waitUntil([&] {
        if (!input.caughtUp(window)) return false;
        const QImage now = input.grab(window);
        const bool drawn = !now.isNull() && Dark_Pixels(now, now.rect()) > 100;
        same = drawn && now.size() == last.size() && now.copy(part(now)) == last.copy(part(last)) ? same + 1 : 0;
        last = now;
        return same >= 2;
    }, kStateDeadlineMs);
    return settled ? last : QImage();
}

// `now`, of a window made smaller, is drawn for its new size: its foot shows text (the buttons,
// not a plain fill) that differs from what the picture of its old size showed there.
bool Redrawn(const QImage& old, const QImage& now) {
    if (now.isNull() || old.isNull() || now.height() >= old.height()) return false;
    const QRect foot(0, now.height() * 3 / 4, std::min(now.width(), old.width()), now.height() / 4);
    return Dark_Pixels(now, foot) > 20 && now.copy(foot) != old.copy(foot);
}

// Under both themes: Enter, keypad Enter and Esc close the dialog from the control it opens on.
// Enter in a text box closes it with what was typed kept; on a check box it closes it with the
// box as it was. (The GTK theme has Enter press a focused check box as Space does, and a frame
// around a box take Enter without passing it on.)
TEST(OptionsDialog, EnterIsDoneAndEscCancelsUnderEveryTheme) {
    for (const char* theme : {"", "gtk3"}) {
        SCOPED_TRACE(std::string("theme '") + theme + "'");
        E2EProgram e;
        e.platformTheme = theme;
        ASSERT_TRUE(e.x.running()) << e.x.error();
        const auto wm = Start_Window_Manager(e.x);
        ASSERT_TRUE(wm->ready()) << wm->error();
        e.writeItems({{"160000000001", "Mamiya RB67 body", 3 * 86400}});
        e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n");
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        const qulonglong main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

        const QString options = "^Tolvane Rerode II Setup$";
        const auto openSetup = [&] { return e.openSetup(main); };
        for (const char* key : {"Return", "Escape", "KP_Enter"}) {
            SCOPED_TRACE(key);
            const qulonglong dialog = openSetup();
            ASSERT_NE(dialog, 0u) << "Help -> Setup showed nothing: " << e.input.visibleWindows();
            e.input.key(dialog, key);
            EXPECT_TRUE(e.input.waitForNoWindow(options)) << e.input.visibleWindows();
        }

        // The eMail page (the fifth) by Ctrl+Tab from the tab row, then Tab to its first control,
        // the "Work:" check box.
        const auto toWorkCheckBox = [&]() -> qulonglong {
            const qulonglong dialog = openSetup();
            if (dialog != 0)
                for (const char* key : {"ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "Tab", "Tab"})
                    e.input.key(dialog, key);
            return dialog;
        };
        qulonglong dialog = toWorkCheckBox();
        ASSERT_NE(dialog, 0u) << "Help -> Setup showed nothing: " << e.input.visibleWindows();
        e.input.key(dialog, "Return");
        EXPECT_TRUE(e.input.waitForNoWindow(options)) << "Enter on a check box: " << e.input.visibleWindows();

        dialog = toWorkCheckBox();
        ASSERT_NE(dialog, 0u) << "Help -> Setup showed nothing: " << e.input.visibleWindows();
        e.input.key(dialog, "Tab");  // the "Work:" address box
        e.input.type(dialog, "buyer@example.com");
        e.input.key(dialog, "Return");
        EXPECT_TRUE(e.input.waitForNoWindow(options)) << "Enter in a text box: " << e.input.visibleWindows();

        // The settings are written a few seconds after the last change.
        EXPECT_TRUE(waitUntil([&] { return e.storedConfig().find("Email0=buyer@example.com") != std::string::npos; },
                              kStateDeadlineMs))
            << e.storedConfig();
        EXPECT_EQ(e.storedConfig().find("EmailEn0=1"), std::string::npos) << "the check box was pressed";
        EXPECT_EQ(program.process().state(), QProcess::Running);
    }
}

// The update server's box on the Options page (the fourth), reached by keys: Ctrl+Tab from the
// tab row, then Tab through the page's first column. An address the box would refuse is typed;
// Cancel, by Esc or by a click, closes the dialog at once and leaves no server stored. Enter
// (Done) is told that the address is refused and the dialog stays for it to be mended.
TEST(OptionsDialog, CancelDropsARefusedUpdateServerAddress) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const auto wm = Start_Window_Manager(e.x);
    ASSERT_TRUE(wm->ready()) << wm->error();
    e.writeItems({{"160000000002", "Mamiya C330 body", 3 * 86400}});
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

    const QString options = "^Tolvane Rerode II Setup$";
    const auto toServerBox = [&]() -> qulonglong {
        const qulonglong dialog = e.openSetup(main);
        if (dialog == 0) return 0;
        for (int i = 0; i < 3; ++i) e.input.key(dialog, "ctrl+Tab");
        for (int i = 0; i < 15; ++i) e.input.key(dialog, "Tab");
        e.input.type(dialog, "ftp://updates.example.com");
        return dialog;
    };
    struct Way {
        const char* what;
        std::function<void(qulonglong dialog)> cancel;
    };
    const Way ways[] = {
        {"Esc", [&](qulonglong dialog) { e.input.key(dialog, "Escape"); }},
        {"a click on Cancel",
         [&](qulonglong dialog) {
             // The buttons sit along the bottom on the right: Done, Cancel, Help.
             const QRect g = e.input.geometry(dialog);
             e.input.click(dialog, g.width() - 130, g.height() - 18);
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        const qulonglong dialog = toServerBox();
        ASSERT_NE(dialog, 0u) << "Help -> Setup showed nothing: " << e.input.visibleWindows();
        w.cancel(dialog);
        EXPECT_TRUE(e.input.waitForNoWindow(options)) << e.input.visibleWindows();
        EXPECT_TRUE(e.input.waitForNoWindow("^Tolvane Rerode II$", kStateDeadlineMs)) << "a message came";
    }

    const qulonglong dialog = toServerBox();
    ASSERT_NE(dialog, 0u) << "Help -> Setup showed nothing: " << e.input.visibleWindows();
    e.input.key(dialog, "Return");
    const qulonglong said = e.input.waitForWindow("^Tolvane Rerode II$", kStateDeadlineMs);
    ASSERT_NE(said, 0u) << "Enter did not check the address: " << e.input.visibleWindows();
    e.input.key(said, "Return");
    ASSERT_TRUE(e.input.waitForNoWindow("^Tolvane Rerode II$")) << "the message stayed";
    // The message answered, the keyboard goes back to the dialog, there for the address to be mended.
    EXPECT_TRUE(waitUntil([&] { return e.input.activeWindow() == dialog; }, kStateDeadlineMs))
        << "the dialog closed on a refused address: " << e.input.visibleWindows();
    EXPECT_TRUE(e.input.viewable(dialog)) << "the dialog closed on a refused address";
    e.input.key(dialog, "Escape");
    EXPECT_TRUE(e.input.waitForNoWindow(options)) << e.input.visibleWindows();

    // F9 changes a setting: once that change reaches the file, so has anything the dialog left
    // to be written (the settings are saved whole, a few seconds after a change).
    e.input.key(main, "F9");
    ASSERT_TRUE(waitUntil([&] { return e.storedConfig().find("Sound=1\r\n") != std::string::npos; }, kStateDeadlineMs))
        << e.storedConfig();
    EXPECT_EQ(e.storedConfig().find("UpdateServerURL"), std::string::npos) << e.storedConfig();
    EXPECT_EQ(program.process().state(), QProcess::Running);
}

// At the fractional scales a laptop's desktop uses, under the GTK theme, the dialog opens with its
// pages whole and no scroll bar beside the tabs: the window system rounds the window's corners to
// whole screen pixels and could take a pixel off the size the pages need. Made smaller than its
// pages, the dialog still scrolls them.
TEST(OptionsDialog, AtAFractionalScaleThePagesShowWithoutAScrollBar) {
    for (const char* scale : {"1.25", "1.5"}) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR ") + scale);
        E2EProgram e;
        e.platformTheme = "gtk3";
        ASSERT_TRUE(e.x.running()) << e.x.error();
        const auto wm = Start_Window_Manager(e.x);
        ASSERT_TRUE(wm->ready()) << wm->error();
        e.writeItems({{"160000000003", "Mamiya 7 body", 3 * 86400}});
        e.writeConfig("Sound=0\r\nLastUser=buyer1\r\n");
        e.install();
        e.installed.env.insert("QT_SCALE_FACTOR", scale);
        RunningProgram program = e.start();
        ASSERT_TRUE(program.started());
        const qulonglong main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
        const qulonglong dialog = e.openSetup(main);
        ASSERT_NE(dialog, 0u) << "Help -> Setup showed nothing: " << e.input.visibleWindows();

        const double factor = QString(scale).toDouble();
        const auto band = [&](const QImage& picture) { return Scroll_Bar_Band(picture, factor); };
        const QImage opened = Settled_Picture(e.input, dialog, band);
        ASSERT_FALSE(opened.isNull()) << "the dialog was not drawn";
        EXPECT_EQ(Scroll_Arrow_Pixels(opened, factor), 0) << "a scroll bar beside the tabs";

        // Made smaller than its pages: the new size first, then a picture drawn for it (its foot
        // no longer what stood there before), then that picture once it settles.
        const QRect g = e.input.geometry(dialog);
        e.input.run({"windowsize", QString::number(dialog), QString::number(g.width()), QString::number(g.height() * 3 / 4)});
        ASSERT_TRUE(waitUntil([&] { return e.input.geometry(dialog).height() < g.height(); }, kStateDeadlineMs))
            << "the dialog kept its height";
        ASSERT_TRUE(waitUntil([&] { return Redrawn(opened, e.input.grab(dialog)); }, kStateDeadlineMs))
            << "the dialog was not drawn again at its new size";
        const int smaller = Scroll_Arrow_Pixels(Settled_Picture(e.input, dialog, band), factor);
        EXPECT_GT(smaller, 0) << "a dialog smaller than its pages scrolls them";
    }
}

}  // namespace
