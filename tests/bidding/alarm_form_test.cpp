// The item alarm dialog: what it shows for a stored number, what it stores, what it refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "bidding/alarm_form.h"
#include "foundation/config_store.h"
#include "global_state_guard.h"
#include "scripted_boxes.h"

namespace {

class AlarmFormTest : public testsupport::Guarded_Test {
protected:
    testsupport::ScriptedMessageBoxes boxes;
};

// Each case decodes a stored AlarmValues number: the minutes are the value divided by 256 and the
// low bits are the switches (1 bid count, 2 high bid, 4 alarm on). For example, 2567 = 10*256 + 7
// shows 10 with all three ticked, and 15361 = 60*256 + 1 shows 60 with only the bid count.
// Missing, zero, non-numeric or over-16-bit values show 5 minutes with nothing ticked.
TEST_F(AlarmFormTest, LoadingShowsTheStoredMinutesAndSwitches) {
    struct Case {
        const char* stored;  // nullptr: no key
        const char* minutes;
        bool bidCount, highBid, alarmOn;
    } cases[] = {
        {nullptr, "5", false, false, false},
        {"0", "5", false, false, false},
        {"1284", "5", false, false, true},
        {"2567", "10", true, true, true},
        {"15361", "60", true, false, false},
        {"abc", "5", false, false, false},
        {"99999", "5", false, false, false},  // not a 16-bit number
    };
    for (const auto& c : cases) {
        // The store is emptied per case, so when stored is null the AlarmValues key is truly
        // absent, not left over from the previous case.
        modTLC::ResetForTests();
        if (c.stored) modTLC::Set_Config_Value("Options", "AlarmValues", c.stored);
        Alarm dialog;
        const std::string at = c.stored ? c.stored : "(none)";
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Tolvane Rerode II Alarm Settings");
        EXPECT_EQ(dialog.txtTime->text().toStdString(), c.minutes) << at;
        EXPECT_EQ(dialog.chkBidCnt->isChecked(), c.bidCount) << at;
        EXPECT_EQ(dialog.chkHighBidAmt->isChecked(), c.highBid) << at;
        EXPECT_EQ(dialog.chkAlarmOn->isChecked(), c.alarmOn) << at;
    }
}

// Traced case: "60" with only the high-bid box gives 60*256 + 2 = 15362. The text is trimmed, and
// a fraction is dropped only when the number already lies within 5..60. So " 7 " stores 1792,
// "5.4" stores 1281, but "60.4" is refused like "4" and "61".
TEST_F(AlarmFormTest, ExitStoresMinutesTimes256PlusTheSwitchesOrRefusesTheMinutes) {
    struct Case {
        const char* minutes;
        bool bidCount, highBid, alarmOn;
        const char* stored;  // nullptr: refused, nothing stored, the dialog stays open
    } cases[] = {
        {"10", true, true, true, "2567"},
        {"5", false, false, true, "1284"},
        {"60", false, true, false, "15362"},
        {" 7 ", false, false, false, "1792"},
        {"5.4", true, false, false, "1281"},  // whole minutes
        {"4", false, false, true, nullptr},
        {"61", false, false, true, nullptr},
        {"60.4", false, false, true, nullptr},
        {"", false, false, true, nullptr},
        {"ten", false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        modTLC::ResetForTests();
        // The fixture's boxes are shared by every case, so they must be cleared here or an earlier
        // refusal would be counted against this case.
        boxes.clear();
        Alarm dialog;
        dialog.show();
        dialog.txtTime->setText(c.minutes);
        dialog.chkBidCnt->setChecked(c.bidCount);
        dialog.chkHighBidAmt->setChecked(c.highBid);
        dialog.chkAlarmOn->setChecked(c.alarmOn);
        dialog.Exit->click();
        // Accepting stores the value, raises no box and hides the dialog. Refusing shows exactly
        // one box, stores nothing and keeps the dialog open so the minutes can be corrected.
        if (c.stored) {
            EXPECT_EQ(modTLC::Get_Config_Value("Options", "AlarmValues", "none"), c.stored) << c.minutes;
            EXPECT_TRUE(boxes.shown().empty()) << c.minutes;
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.minutes;
            EXPECT_FALSE(dialog.isVisible()) << c.minutes;
        } else {
            EXPECT_EQ(modTLC::Get_Config_Value("Options", "AlarmValues", "none"), "none") << c.minutes;
            ASSERT_EQ(boxes.shown().size(), 1u) << c.minutes;
            EXPECT_EQ(boxes.shown()[0].text, "Invalid Alarm Time! Enter 5-60 Minutes");
            EXPECT_EQ(boxes.shown()[0].style, 4096);
            EXPECT_TRUE(dialog.isVisible()) << c.minutes;
        }
    }
}

// Enter is Exit (drawn as the default) from the boxes and the minutes, whatever has the focus, and
// a ticked box keeps its tick; Esc closes saving nothing, as the close box does.
TEST_F(AlarmFormTest, EnterIsExitAndEscSavesNothing) {
    const auto press = [](QWidget* at, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(at, &down);
    };
    // from chooses which of the four widgets holds the focus when Return is sent.
    for (int from = 0; from < 4; ++from) {
        modTLC::ResetForTests();
        modTLC::Set_Config_Value("Options", "AlarmValues", "1284");
        Alarm dialog;
        dialog.show();
        EXPECT_TRUE(dialog.Exit->isDefault());
        QWidget* const focus[] = {dialog.chkAlarmOn, dialog.chkBidCnt, dialog.txtTime, dialog.chkHighBidAmt};
        dialog.txtTime->setText("10");
        focus[from]->setFocus();
        press(focus[from], Qt::Key_Return);
        // 2564 = 10*256 + 4: the alarm-on tick loaded from 1284 survives, so Return on a focused
        // check box neither toggles it nor is swallowed by it.
        EXPECT_EQ(modTLC::Get_Config_Value("Options", "AlarmValues"), "2564") << from;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << from;
        EXPECT_FALSE(dialog.isVisible()) << from;
    }
    modTLC::Set_Config_Value("Options", "AlarmValues", "1284");
    Alarm dialog;
    dialog.show();
    dialog.txtTime->setText("30");
    // Escape is sent to a child check box, not the dialog, and still rejects the dialog, leaving
    // the stored 1284 untouched.
    press(dialog.chkAlarmOn, Qt::Key_Escape);
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "AlarmValues"), "1284");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// close() behaves like Esc: the edited minutes and the new tick are discarded and the result is
// Rejected.
TEST_F(AlarmFormTest, TheCloseBoxSavesNothing) {
    modTLC::Set_Config_Value("Options", "AlarmValues", "1284");
    Alarm dialog;
    dialog.show();
    dialog.txtTime->setText("30");
    dialog.chkBidCnt->setChecked(true);
    dialog.close();
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "AlarmValues"), "1284");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
