// The options dialog's Connections page: the connection type and its layout, the dial-up boxes,
// the phone-book list and the connection-test panel. The boxes' checks, the phone-book choice,
// the test and the macro recording belong to the dial-up service.
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "bidding/dial_state.h"
#include "foundation/vb.h"
#include "platform/message_box.h"
#include "foundation/config_store.h"
#include "foundation/options_state.h"
#include "options/setup_form.h"
#include "options/setup_links.h"
#include "service/national_sites.h"

// TabFrame2 and TestFrame sit side by side in the page's layout; TestFrame starts hidden and
// cmdExitTest_Click swaps TabFrame2 back in, so only one of them shows at a time.
void Setup::buildConnectionsPage(QWidget* page) {
    auto* pageLayout = new QVBoxLayout(page);
    TabFrame2 = new QWidget(page);
    pageLayout->addWidget(TabFrame2);
    auto* layout = new QVBoxLayout(TabFrame2);

    auto* types = new QGroupBox("Connection Type", TabFrame2);
    auto* typesLayout = new QVBoxLayout(types);
    // The window is created with "DSL or Cable High Speed Connection" chosen.
    ADTypeGroup = optionGroup(ADType.data(),
                              {"Use Internet Explorer Default Connection", "Use Selected Dial-up Connection",
                               "DSL or Cable High Speed Connection", "Macro Dialer"},
                              types, typesLayout, 0, 2, [this](int i) { ADType_Click(i); });
    layout->addWidget(types);

    auto* boxes = new QGridLayout;
    const char* labels[8] = {"Dial", "minutes before auction ends", "Hangup", "minute(s) after auction ends",
                             "Wait", "seconds between dial attempts", "Try",  "times to connect"};
    // Labels come in pairs around each box: Tab2[2r] sits left of box r and Tab2[2r+1] right of
    // it, so Tab2 0 to 3 belong to the Dial and Hangup rows and 4 to 7 to the Wait and Try rows.
    for (int i = 0; i < 8; ++i) Tab2[static_cast<size_t>(i)] = new QLabel(labels[i], TabFrame2);
    ConnectTimeBox = new QLineEdit(TabFrame2);
    HangupTimeBox = new QLineEdit(TabFrame2);
    RetryTimeBox = new QLineEdit(TabFrame2);
    MaxAttemptsBox = new QLineEdit(TabFrame2);
    QLineEdit* rows[4] = {ConnectTimeBox, HangupTimeBox, RetryTimeBox, MaxAttemptsBox};
    for (int r = 0; r < 4; ++r) {
        rows[r]->setMaximumWidth(50);
        boxes->addWidget(Tab2[static_cast<size_t>(2 * r)], r, 0);
        boxes->addWidget(rows[r], r, 1);
        boxes->addWidget(Tab2[static_cast<size_t>(2 * r + 1)], r, 2);
    }
    layout->addLayout(boxes);

    RecInfoLab = new QLabel("Dial-up Connections", TabFrame2);
    RecInfoLab->setWordWrap(true);
    layout->addWidget(RecInfoLab);
    DUNConn = new QComboBox(TabFrame2);
    layout->addWidget(DUNConn);
    auto* buttons = new QHBoxLayout;
    Play = new QPushButton("Test", TabFrame2);
    RecordCmd = new QPushButton("Record", TabFrame2);
    buttons->addWidget(Play);
    buttons->addWidget(RecordCmd);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    TestFrame = new QGroupBox("Connection Test Mode", page);
    auto* testLayout = new QVBoxLayout(TestFrame);
    txtTestResults = new QPlainTextEdit(TestFrame);
    txtTestResults->setReadOnly(true);
    cmdExitTest = new QPushButton("Exit Test Mode", TestFrame);
    testLayout->addWidget(txtTestResults);
    testLayout->addWidget(cmdExitTest);
    pageLayout->addWidget(TestFrame);
    TestFrame->hide();

    // Matches the option chosen at creation, before loadConnections applies the stored type.
    Set_Connection_Type_Layout(2);

    connect(cmdExitTest, &QPushButton::clicked, this, [this] { cmdExitTest_Click(); });
    connect(Play, &QPushButton::clicked, this, [this] { Play_Click(); });
    connect(RecordCmd, &QPushButton::clicked, this, [this] { RecordCmd_Click(); });
    // activated is emitted only when the user picks an entry, so filling the list while loading
    // does not call DUNConn_Click.
    connect(DUNConn, &QComboBox::activated, this, [this](int) { DUNConn_Click(); });
    // The page's event filter receives these four boxes' events.
    for (QLineEdit* box : rows) box->installEventFilter(this);
}

// The page's controls for a connection type: which are enabled, the buttons' captions, the
// information text and whether the phone-book list shows.
void Setup::Set_Connection_Type_Layout(int type) {
    // Only type 2 turns dialing off, and only type 1 uses the phone book. For type 0, Dial and
    // Hangup are enabled, Wait and Try disabled, the list hidden and Record disabled.
    const bool dialing = type != 2;
    const bool phoneBook = type == 1;
    for (int i = 0; i < 4; ++i) Tab2[static_cast<size_t>(i)]->setEnabled(dialing);
    for (int i = 4; i < 8; ++i) Tab2[static_cast<size_t>(i)]->setEnabled(phoneBook);
    ConnectTimeBox->setEnabled(dialing);
    HangupTimeBox->setEnabled(dialing);
    RetryTimeBox->setEnabled(phoneBook);
    MaxAttemptsBox->setEnabled(phoneBook);
    Play->setEnabled(dialing);
    // Record is usable for the phone-book type (Default) and the macro type (Record) only.
    RecordCmd->setEnabled(type == 1 || type == 3);
    switch (type) {
        case 0:
            Play->setText("Test");
            RecordCmd->setText("Default");
            RecInfoLab->setText(QString::fromStdString(DialInfoIE));
            break;
        case 1:
            Play->setText("Test");
            RecordCmd->setText("Default");
            RecInfoLab->setText(QString::fromStdString(DialInfoList));
            break;
        case 3:
            Play->setText("Playback");
            RecordCmd->setText("Record");
            RecInfoLab->setText(QString::fromStdString(DialInfoMacro));
            break;
        // Covers type 2 and any value outside 0 to 3.
        default:  // the captions stay as they were
            RecInfoLab->setText(QString::fromStdString(DialInfoNone));
            break;
    }
    RecInfoLab->setAlignment(type == 3 ? Qt::AlignLeft : Qt::AlignHCenter);
    // The list shows for type 1 alone, which keeps it in step with the Wait and Try rows.
    DUNConn->setVisible(phoneBook);
}

// The layout follows whichever of the four options is checked, while the stored AutoDialType and
// DialType take the index passed in.
void Setup::ADType_Click(int index) {
    for (int i = 0; i < 4; ++i) {
        if (ADType[static_cast<size_t>(i)]->isChecked()) {
            Set_Connection_Type_Layout(i);
            break;
        }
    }
    modTLC::Set_Config_Value("Options", "AutoDialType", std::to_string(index));
    modRAS::DialType = static_cast<int16_t>(index);
    // The main window's Connect and Hangup follow the type at once.
    SetupLinks::setupLink<SetupLinks::MainWindowView>().enableDialCommands(index != 2);
}

void Setup::cmdExitTest_Click() {
    // The running flag is cleared before the result panel is swapped back for the settings.
    DialTestRunning = 0;
    TestFrame->hide();
    TabFrame2->show();
}

// Load steps 4 to 7.
void Setup::loadConnections() {
    // These texts must be set before the closing Set_Connection_Type_Layout call, which shows one
    // of them.
    DialInfoMacro = "To record a macro click the \"Record\" button to start the macro recording. When finished, "
                    "press the \"Escape\" key to end the macro recording.";
    DialInfoList = "Available Dial-Up Connections";
    DialInfoNone = "Dial-Up Services are Not Used";
    DialInfoIE = "Using Internet Explorer Default Settings\r\nSelect 'Tools-Internet Options-Connections' in IE for "
                 "current settings";

    const QInputMethod* input = QGuiApplication::inputMethod();
    // The keyboard layout is kept as the input method's locale name, such as "en_US", or as an
    // empty string when there is no input method.
    TLMainState::MacroKeyboardLayout = input ? input->locale().name().toStdString() : std::string();

    ConnectTimeBox->setText(QString::fromStdString(modTLC::Get_Setting("Options", "ConnectTime")));
    HangupTimeBox->setText(QString::fromStdString(modTLC::Get_Setting("Options", "HangupTime")));
    RetryTimeBox->setText(QString::fromStdString(modTLC::Get_Setting("Options", "RetryDialTime")));
    MaxAttemptsBox->setText(QString::fromStdString(modTLC::Get_Setting("Options", "MaxAttempts")));

    // The stored type is kept within 0 to 3, with "2" (DSL or cable) as the default.
    const int type = static_cast<int>(loadNumber("Options", "AutoDialType", 0, 3, "2", true));
    chooseOption(ADTypeGroup, type);
    Set_Connection_Type_Layout(type);
}

// Load step 8.
void Setup::loadSitesAndPhoneBook() {
    QStringList sites;
    // Sites are listed in index order, so a list position is a site index, and SiteIndex is
    // bounded to 0 to count−1 to match.
    for (long i = 0; i < modTLMain::kNationalSiteCount; ++i) sites << QString::fromUtf8(modTLMain::National_Site(i)->label);
    fillList(cbSites, sites);
    chooseListIndex(cbSites,
                    static_cast<int>(loadNumber("Locale", "SiteIndex", 0, modTLMain::kNationalSiteCount - 1, "0")));
    // The dial-up service fills the phone-book list itself.
    SetupLinks::setupLink<SetupLinks::Dialup>().Load_DUN_Entries(*DUNConn);
}

void Setup::DUNConn_Click() {
    // Both the chosen entry's name and its position go to the dial-up service.
    SetupLinks::setupLink<SetupLinks::Dialup>().DUNConn_Click(DUNConn->currentText().toStdString(),
                                                              DUNConn->currentIndex());
}

void Setup::Play_Click() {
    // For the DSL or cable type, Test does nothing, matching its disabled button.
    if (!ADType[2]->isChecked()) SetupLinks::setupLink<SetupLinks::Dialup>().Play_Click();
}

void Setup::RecordCmd_Click() { SetupLinks::setupLink<SetupLinks::Dialup>().RecordCmd_Click(); }

// One timing box: its bounds, its range message, its key and the value in use.
struct Setup::TimingBox {
    QLineEdit* box;
    double lowest;
    double highest;
    const char* rangeMessage;
    const char* key;
    // Points at the runtime value the check updates after a number is accepted.
    int16_t* inUse;
};

// The box's text must be a number within its bounds (both allowed); the key keeps the number as
// typed, the value in use the number rounded to the nearest whole, halves to the even one.
void Setup::checkTimingBox(const TimingBox& t) {
    const std::string text = t.box->text().toStdString();
    const auto refuse = [this, &t](const char* message) {
        // m_checkingBox stays true through the message box and the refocus, so code reading it can
        // tell that these focus changes come from the check.
        m_checkingBox = true;
        platform::MsgBox(message, platform::vbOKOnly | platform::vbSystemModal);
        t.box->clear();
        t.box->setFocus();
        m_checkingBox = false;
    };
    // Text that is not numeric, such as "abc" or an empty box, is refused before any range test.
    if (!vb::IsNumeric(text)) return refuse("Not Valid Time Entry");
    const double value = vb::Val(text);
    // Both bounds are allowed: for the Dial box, 5 and 60 pass and 4.9 is refused.
    if (value < t.lowest || value > t.highest) return refuse(t.rangeMessage);
    // Only accepted values reach the store, so a refused box leaves the stored setting and the
    // value in use unchanged. For example, "2.5" is stored as typed and used as 2, and "3.5" is
    // used as 4.
    modTLC::Set_Config_Value("Options", t.key, vb::Str(value));
    *t.inUse = static_cast<int16_t>(std::nearbyint(value));
}

void Setup::Connecttimebox_LostFocus() {
    // Minutes before the auction ends, 5 to 60.
    checkTimingBox({ConnectTimeBox, 5, 60, "Error: Auto Dial Time Range is 5-60 Minutes", "ConnectTime",
                    &modRAS::ConnectTimeMins});
}

void Setup::HangupTimeBox_LostFocus() {
    // Minutes after the auction ends, 1 to 60.
    checkTimingBox({HangupTimeBox, 1, 60, "Error: Hangup Time Range is 1-60 Minutes", "HangupTime",
                    &modRAS::HangupTimeMins});
}

void Setup::RetryTimeBox_LostFocus() {
    // Seconds between dial attempts, 1 to 99.
    checkTimingBox({RetryTimeBox, 1, 99, "Error: Wait Time Range is 1-99 Seconds", "RetryDialTime",
                    &modRAS::RetryDialSecs});
}

void Setup::MaxAttemptsBox_LostFocus() {
    // Dial attempts, 1 to 99.
    checkTimingBox({MaxAttemptsBox, 1, 99, "Error: Re-Dial Attempts Range is 1-99", "MaxAttempts",
                    &modRAS::MaxDialAttempts});
}
