/*
 * Tests the main program's exit path, the taskbar-button switch, the synthetic click and the
 * splash picture. The fixture replaces process exit with a hook that throws ProcessEnded, so
 * Exit_Program unwinds to the test instead of ending the run. The test can then check the exit
 * code and the state left behind. TearDown clears that hook, the message answer hook, TLMainState
 * and the splash provider, so later tests start without them.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QPointer>

#include "fake_clock.h"
#include "foundation/main_window_link.h"
#include "foundation/message_dialog.h"
#include "foundation/startup.h"
#include "foundation/window_process.h"
#include "global_state_guard.h"
#include "platform/process.h"
#include "platform/timers.h"
#include "platform/window_routines.h"
#include "temp_data_folder.h"
#include "tiny_picture.h"

using testsupport::FakeTime;
using testsupport::TempDataFolder;

namespace {

// Carries the code passed to process exit, thrown by the fixture's hook.
struct ProcessEnded {
    int code;
};

class WindowProcessTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        platform::setExitHookForTests([](int code) { throw ProcessEnded{code}; });
    }
    void TearDown() override {
        // An empty hook unsets what SetUp installed, so a later Exit_Program is no longer turned
        // into a throw.
        platform::setExitHookForTests({});
        Messages::SetAnswerHookForTests({});
        TLMainState::ResetForTests();
        modTLMain::SetSplashLogoProvider({});
    }
};

// Counts close events and records whether ForceExit was already set when it was closed. It accepts
// each close so Exit_Program can proceed.
class Form final : public QWidget {
public:
    explicit Form(const char* name) { setObjectName(name); }
    int unloads = 0;
    bool forceExitSeen = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++unloads;
        forceExitSeen = TLMainState::ForceExit;
        e->accept();
    }
};

TEST_F(WindowProcessTest, ExitProgramUnloadsEveryFormAndEndsTheProcess) {
    // Only main is shown, yet options is closed once too, so hidden forms are unloaded as well.
    Form main("TLMain"), options("Options");
    main.show();
    bool ranOn = false;
    try {
        modTLMain::Exit_Program();
        ranOn = true;
    } catch (const ProcessEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    // Exit_Program must not return: the hook's throw is its only way out.
    EXPECT_FALSE(ranOn);
    EXPECT_TRUE(TLMainState::ForceExit);
    EXPECT_EQ(main.unloads, 1);
    EXPECT_TRUE(main.forceExitSeen);  // the close handler skips its pending-bids question
    EXPECT_EQ(options.unloads, 1);
}

TEST_F(WindowProcessTest, ExitProgramEndsTheProcessInsideAWaitingMessage) {
    FakeTime time;
    // Each timer interval is passed in fake time, so the 1000 ms timer fires inside DisplayMsg's
    // wait with no real delay.
    time.timers.setRealSliceMs(0);
    QPointer<Messages> dialog;
    Messages::SetAnswerHookForTests([&](Messages& m) { dialog = &m; });  // nobody answers
    platform::Timer downloadDone([] { modTLMain::Exit_Program(); });
    downloadDone.setInterval(1000);
    downloadDone.setEnabled(true);
    std::string result = "returned";
    Messages::Args a;
    a.Text = "Waiting";
    a.Btn1Caption = "OK";
    // Exit_Program runs from the timer while the message loop waits. The throw leaves DisplayMsg,
    // so result is never assigned.
    EXPECT_THROW(result = Messages::DisplayMsg(a), ProcessEnded);
    EXPECT_EQ(result, "returned");  // the call never came back
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(TLMainState::ForceExit);
}

TEST_F(WindowProcessTest, TaskbarButtonOnlyForMinusOne) {
    QWidget w;
    // -1 adds the button and any other value removes it. The widget is shown in either case.
    modTLMain::Set_Taskbar_Button(-1, &w);
    EXPECT_TRUE(platform::hasTaskbarButton(&w));
    EXPECT_TRUE(w.isVisible());
    modTLMain::Set_Taskbar_Button(1, &w);  // not True: taken away
    EXPECT_FALSE(platform::hasTaskbarButton(&w));
    EXPECT_TRUE(w.isVisible());
    w.hide();
    modTLMain::Set_Taskbar_Button(-1, &w);
    EXPECT_TRUE(platform::hasTaskbarButton(&w));
    EXPECT_TRUE(w.isVisible());  // shown afterwards even when hidden before
}

TEST_F(WindowProcessTest, ClickAtClicksTenPixelsInsideThePosition) {
    // 1500 maps to 110 and 0 to 10: the position is scaled down, then ten pixels are added.
    EXPECT_EQ(modTLMain::Click_Pixel(1500), 110);
    EXPECT_EQ(modTLMain::Click_Pixel(0), 10);
    QPushButton button("Bid");
    button.setWindowFlag(Qt::FramelessWindowHint);
    // A frameless button at 105..145 by 105..125 contains pixel (110, 110), so Click_At(1500,
    // 1500) lands on it.
    button.setGeometry(105, 105, 40, 20);
    button.show();
    // The button must be mapped on screen before the click can find it, and the click only reaches
    // clicked after the second event pass.
    QCoreApplication::processEvents();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    modTLMain::Click_At(1500, 1500);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowProcessTest, LoadSplashPictureKeepsTheDesignPictureWhenTheFileIsMissing) {
    TempDataFolder data;
    modTLMain::DataFolder = data.dataFolder();
    QLabel logo;
    QPixmap design(3, 3);
    design.fill(Qt::red);
    logo.setPixmap(design);
    // The provider is how Load_Splash_Picture finds the label to update.
    modTLMain::SetSplashLogoProvider([&] { return &logo; });
    modTLMain::Load_Splash_Picture();
    // With no Help/tl2splash.gif under DataFolder, the label keeps its 3×3 design pixmap.
    EXPECT_EQ(logo.pixmap().size(), QSize(3, 3));

    QDir().mkpath(QString::fromStdString(data.path("Help")));
    data.write("Help/tl2splash.gif", testsupport::Tiny_Gif());
    modTLMain::Load_Splash_Picture();
    // Once the file exists, the label shows the 1×1 picture read from it.
    EXPECT_EQ(logo.pixmap().size(), QSize(1, 1));
    modTLMain::ResetStartupForTests();
}

}  // namespace
