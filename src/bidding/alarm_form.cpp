/*
 * Builds the modal alarm dialog, fills it from the stored AlarmValues number and writes the number
 * back only from Exit. The constructor lays out the two groups and the button, makes Exit the
 * default, then runs Form_Load. Form_Load splits the stored number into its minutes byte and its
 * three switch bits. Exit_Click checks the minutes, packs them with Alarm_Value and saves before
 * accepting.
 */
#include "bidding/alarm_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/config_store.h"
#include "foundation/small_routines.h"
#include "foundation/vb.h"
#include "platform/message_box.h"
#include "platform/window_routines.h"

namespace {

// Switch bits live below the minutes (minutes × 256), so each must stay under 256 to keep clear of
// the minutes byte.
constexpr int kBidCountBit = 1;
constexpr int kHighBidBit = 2;
constexpr int kAlarmOnBit = 4;

// The stored number as a 16-bit integer; 0 when it does not read as one.
int16_t storedValue() {
    const std::string text = vb::Trim(modTLC::Get_Config_Value("Options", "AlarmValues", "0"));
    if (!vb::IsNumeric(text)) return 0;
    const double v = vb::CDbl(text);
    // A value that would not fit a 16-bit integer after rounding, such as 40000, reads as 0, so
    // the dialog shows its defaults.
    if (!(v >= -32768.5 && v < 32767.5)) return 0;
    return static_cast<int16_t>(vb::CInt(v));
}

}  // namespace

Alarm::Alarm(QWidget* parent) : QDialog(parent) {
    setObjectName("Alarm");
    setModal(true);

    fraAlarm = new QGroupBox("End of Auction Alarm", this);
    chkAlarmOn = new QCheckBox(fraAlarm);
    txtTime = new QLineEdit(fraAlarm);
    txtTime->setFixedWidth(40);
    auto* alarmRow = new QHBoxLayout(fraAlarm);
    alarmRow->addWidget(chkAlarmOn);
    alarmRow->addWidget(new QLabel("Alert", fraAlarm));
    alarmRow->addWidget(txtTime);
    alarmRow->addWidget(new QLabel("minutes before end", fraAlarm));
    alarmRow->addStretch(1);

    fraChange = new QGroupBox("Alert On Change", this);
    chkHighBidAmt = new QCheckBox("High Bid Amount", fraChange);
    chkBidCnt = new QCheckBox("Bid Count", fraChange);
    auto* changeRow = new QHBoxLayout(fraChange);
    changeRow->addWidget(chkHighBidAmt);
    changeRow->addWidget(chkBidCnt);
    changeRow->addStretch(1);

    Exit = new QPushButton("Exit", this);
    connect(Exit, &QPushButton::clicked, this, [this] { Exit_Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraAlarm);
    layout->addWidget(fraChange);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Exit);
    layout->addLayout(buttons);

    m_defaultMark.follow(this, [this] { return Exit; });
    platform::passEnterToWindow(this);  // Enter on a ticked box is Exit too, it does not untick it
    Form_Load();
}

void Alarm::keyPressEvent(QKeyEvent* e) {
    // Keys the helper does not claim fall to QDialog, whose Esc rejects the dialog without saving.
    if (!platform::pressButtonForKey(this, e, Exit, nullptr)) QDialog::keyPressEvent(e);
}

void Alarm::Show_Alarm_Dialog(QWidget* parent) {
    // The dialog lives on the stack: exec runs a nested event loop, and the dialog is destroyed
    // when it returns.
    Alarm dialog(parent);
    dialog.exec();
}

int16_t Alarm::Alarm_Value(double minutes, bool bidCount, bool highBidAmount, bool alarmOn) {
    // For example, 10.4 minutes with bid count and alarm on gives 10 × 256 + 1 + 4 = 2565.
    int v = vb::CInt(minutes) * 256;
    if (bidCount) v += kBidCountBit;
    if (highBidAmount) v += kHighBidBit;
    if (alarmOn) v += kAlarmOnBit;
    return static_cast<int16_t>(v);
}

void Alarm::Form_Load() {
    setWindowTitle(QString::fromUtf8(platform::kProgramTitle) + " Alarm Settings");
    platform::widenForTitle(this);
    adjustSize();
    modTLMain::Place_Over_Main_Window(this);
    // A stored value that does not read shows 5 minutes and no switches.
    const int16_t v = storedValue();
    // Masking 2565 gives 2560, and 2560 / 256 = 10; the cast keeps the sign of the high byte
    // before dividing.
    const int minutes = static_cast<int16_t>(v & 0xFF00) / 256;
    // Only a stored 0 shows 5; a nonzero value whose minutes byte is 0, such as 4, shows 0
    // minutes.
    txtTime->setText(v != 0 ? QString::number(minutes) : QStringLiteral("5"));
    chkBidCnt->setChecked((v & kBidCountBit) != 0);
    chkHighBidAmt->setChecked((v & kHighBidBit) != 0);
    chkAlarmOn->setChecked((v & kAlarmOnBit) != 0);
}

void Alarm::Form_Activate() { modTLMain::Set_Window_Topmost(this, -1); }

void Alarm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void Alarm::Exit_Click() {
    const std::string text = vb::Trim(txtTime->text().toStdString());
    const double minutes = vb::IsNumeric(text) ? vb::CDbl(text) : 0;
    // The range is checked before rounding: 4.6 is refused though it would round to 5, and so is
    // 60.4. On refusal the dialog stays open and nothing is saved.
    if (text.empty() || !vb::IsNumeric(text) || minutes < 5 || minutes > 60) {
        platform::MsgBox("Invalid Alarm Time! Enter 5-60 Minutes", platform::vbSystemModal);
        return;
    }
    const int16_t v = Alarm_Value(minutes, chkBidCnt->isChecked(), chkHighBidAmt->isChecked(), chkAlarmOn->isChecked());
    modTLC::Set_Config_Value("Options", "AlarmValues", static_cast<long>(v));
    accept();
}
