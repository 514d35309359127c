// A first start as a new user meets it: the set-up wizard, closed with its close box, leaves the
// program running with its main window, never a process without a window; under a window manager
// the wizard keeps one size and so has no resize handle.
#include <gtest/gtest.h>

#include "e2e_program.h"

using namespace testsupport;

namespace {

const QString kWizardTitle = "^Tolvane Rerode II New Installation Setup$";

// The wizard's close box, pressed until it is taken: it is refused while the wizard's checks run;
// once they end, without a stored user it asks first, and Return takes the question's default,
// Yes. The main window that comes then (0 when none came).
qulonglong Close_Wizard(E2EProgram& e, qulonglong wizard) {
    qulonglong ask = 0;
    waitUntil([&] {
        e.input.closeBox(wizard);
        ask = e.input.waitForWindow("^Tolvane Rerode II$", 1000);
        return ask != 0;
    }, 2 * kStateDeadlineMs);
    if (ask == 0) return 0;
    e.input.key(ask, "Return");
    return e.waitForMainWindow(ask);
}

TEST(FirstStart, TheWizardsCloseBoxGoesOnToTheMainWindow) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    e.install();  // no settings yet: a new installation
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());

    const qulonglong wizard = e.input.waitForWindow(kWizardTitle);
    ASSERT_NE(wizard, 0u) << e.input.visibleWindows() << program.output();
    EXPECT_NE(Close_Wizard(e, wizard), 0u) << e.input.visibleWindows() << program.output();
    EXPECT_TRUE(e.input.waitForNoWindow(kWizardTitle));
    EXPECT_EQ(program.process().state(), QProcess::Running);
    EXPECT_NE(e.storedConfig().find("[Options]\r\n"), std::string::npos) << "the presets were saved";
}

// Under openbox: the wizard, of a size that holds every step, has no resize handle along its foot
// (the light strip with grips the window manager draws below a window the user may resize); the
// main window keeps its handle, since the user sizes it.
TEST(FirstStart, TheWizardHasNoResizeHandleAndTheMainWindowKeepsIts) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const auto wm = Start_Window_Manager(e.x);
    ASSERT_TRUE(wm->ready()) << wm->error();
    e.install();
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());

    // The frame's foot beyond its sides: the handle's height, 0 without one.
    const auto handle = [&](qulonglong window) {
        QMargins frame;
        waitUntil([&] { return !(frame = e.input.frameExtents(window)).isNull(); }, kStateDeadlineMs);
        EXPECT_FALSE(frame.isNull()) << "openbox gave the window no frame";
        return frame.bottom() - frame.left();
    };
    const qulonglong wizard = e.input.waitForWindow(kWizardTitle);
    ASSERT_NE(wizard, 0u) << e.input.visibleWindows() << program.output();
    EXPECT_EQ(handle(wizard), 0) << "a resize handle below the wizard";
    const qulonglong main = Close_Wizard(e, wizard);
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    EXPECT_GT(handle(main), 0) << "the main window lost its resize handle";
}

}  // namespace
