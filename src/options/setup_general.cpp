// The options dialog's general settings: the site list of the Users page, the Auto Update page,
// the general boxes of the Options page (photos, auto add, browser choices), the Wake-up page
// with its sleep test, and the time source and server of the Time Sync page.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "foundation/config_store.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/message_dialog.h"
#include "foundation/options_state.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/sys_tray.h"
#include "foundation/vb.h"
#include "foundation/window_process.h"
#include "items/item_grid_link.h"
#include "service/update_server_address.h"
#include "options/setup_form.h"
#include "options/setup_links.h"
#include "options/users_tab.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/desktop_files.h"
#include "platform/message_box.h"
#include "platform/tray.h"
#include "service/national_sites.h"

namespace {

using vb::vbCrLf;

constexpr int kUpdateButton = 4;  // the toolbar's item-update button
// Start folder for the Find dialog when no path is stored, or when the stored program and its
// folder are both gone.
constexpr const char* kAltBrowserFolder = "/usr/bin";

// Creates the box under `parent`, appends it to `layout` and returns it, so the caller can keep
// the pointer in its member.
QCheckBox* checkBox(const char* caption, QWidget* parent, QLayout* layout) {
    auto* b = new QCheckBox(caption, parent);
    layout->addWidget(b);
    return b;
}

// A typed item-number length: a number from `lo` to 20, else the fall-back.
bool lengthTextValid(const std::string& t, double lo) {
    // For example, "15" with lo 10 passes, "9" fails the lower bound, "21" fails the upper, and
    // "abc" fails before any conversion.
    if (!vb::IsNumeric(t)) return false;
    const double v = vb::CDbl(t);
    return v >= lo && v <= 20;
}
// The fall-back is returned whole when the text fails, so a stored "abc" for the maximum gives 14.
long lengthOf(const std::string& t, double lo, long fallback) {
    return lengthTextValid(t, lo) ? vb::CLng(vb::CDbl(t)) : fallback;
}

// Indices 0 to 2 follow the Auto Update option buttons; any other index gives nullptr, and
// Set_Update_Tip_For then leaves the toolbar tip as it is.
const char* updateTip(int option) {
    switch (option) {
        case 0: return "Update All Auction Items";
        case 1: return "Update All Current Category Items";
        case 2: return "Update Selected Auction Item";
        default: return nullptr;
    }
}

}  // namespace

void Setup::buildUsersPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    usersTab = new UsersTab(page);
    layout->addWidget(usersTab);
    // The site list sits inside the users tab's site frame and is added to that frame's layout,
    // but its handler is Setup's own cbSites_Click.
    cbSites = new QComboBox(usersTab->siteFrame);
    usersTab->siteFrame->layout()->addWidget(cbSites);
    connect(cbSites, &QComboBox::currentIndexChanged, this, [this] { cbSites_Click(); });
}

void Setup::buildAutoUpdatePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);

    auto* options = new QGroupBox("Auto Update Options", page);
    auto* optionsLayout = new QVBoxLayout(options);
    // designChoice -1 checks no button at build time; loadAutoUpdate chooses the stored one.
    AUOGroup = optionGroup(AUO.data(), {"All Items", "Current Category Items", "Selected Item"}, options, optionsLayout,
                           0, -1, [this](int i) { AUO_Click(i); });
    layout->addWidget(options);

    auto* period = new QGroupBox("Auto Update Period", page);
    auto* periodLayout = new QVBoxLayout(period);
    auto* every = new QHBoxLayout;
    every->addWidget(new QLabel("Update Items every", period));
    AUOTimeMinbox = new QLineEdit("0", period);
    AUOTimeMinbox->setMaximumWidth(50);
    every->addWidget(AUOTimeMinbox);
    every->addWidget(new QLabel("( 10-99 ) Minutes", period));
    every->addStretch(1);
    periodLayout->addLayout(every);
    AUOAS = checkBox("Start Auto Update on Startup", period, periodLayout);
    chkAUStartup = checkBox("Update Items on Startup", period, periodLayout);
    chkUpdateBidSetup = checkBox("Update Item Upon Entering Bid Setup", period, periodLayout);
    layout->addWidget(period);

    auto* manual = new QGroupBox("Manual Update", page);
    auto* manualLayout = new QVBoxLayout(manual);
    // optionGroup checks the design choice before it connects its handler, so building with "All
    // Items" checked writes nothing to the store.
    AUMOGroup = optionGroup(AUMO.data(), {"All Items", "Follow Options Setting"}, manual, manualLayout, 0, 0,
                            [this](int i) { AUMO_Click(i); });
    layout->addWidget(manual);
    layout->addStretch(1);

    // The dialog installs itself as this box's event filter, so it sees the box's events as well
    // as its text changes.
    connect(AUOTimeMinbox, &QLineEdit::textChanged, this, [this] { AUOTimeMinbox_Change(); });
    AUOTimeMinbox->installEventFilter(this);
    // Each of the three boxes writes "1" or "0" under its own key in [Options] on every toggle.
    for (auto [box, key] : {std::pair{AUOAS, "AutoUpdateStart"}, std::pair{chkAUStartup, "UpdateOnStart"},
                            std::pair{chkUpdateBidSetup, "UpdateBidSetup"}})
        connect(box, &QCheckBox::toggled, this, [this, box, key] { writeCheck(box, "Options", key); });
}

void Setup::buildOptionsPage(QWidget* page) {
    auto* pageLayout = new QVBoxLayout(page);
    frameOptions = new QWidget(page);
    pageLayout->addWidget(frameOptions);
    auto* columns = new QHBoxLayout(frameOptions);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    chkShowBidResults = checkBox("Display Bid Results After Bid", frameOptions, left);
    chkClosetoTray = checkBox("Close to Tray", frameOptions, left);
    chkShowBidSetup = checkBox("Show Bid Setup on Item Add", frameOptions, left);
    chkMyeBayAuto = checkBox("Auto Signin for \"My eBay\" ", frameOptions, left);
    chkShowUserItemsOnly = checkBox("Show Current User Items Only", frameOptions, left);
    chkIEFullScr = checkBox("IE Full Screen", frameOptions, left);
    chkNewBroWin = checkBox("New IE Browser Window", frameOptions, left);
    chkWarnBidPending = checkBox("Warn If Bid(s) Pending", frameOptions, left);
    auto* browser = new QHBoxLayout;
    chkAltBro = new QCheckBox("Alternate Browser", frameOptions);
    btnFindBro = new QPushButton("Find", frameOptions);
    btnFindBro->setToolTip("Locate Alternate Browser");
    browser->addWidget(chkAltBro);
    browser->addWidget(btnFindBro);
    browser->addStretch(1);
    left->addLayout(browser);
    chkTaskbar = checkBox("Show in Taskbar", frameOptions, left);
    AutoClockSet = checkBox("Auto Clock Set", frameOptions, left);
    auto* update = new QHBoxLayout;
    UpdateChk = new QCheckBox("Update Check", frameOptions);
    auto* serverLabel = new QLabel("Server:", frameOptions);
    txtUpdateServer = new QLineEdit(frameOptions);
    txtUpdateServer->setPlaceholderText("https://... (none set)");
    txtUpdateServer->setToolTip("The update server's address, beginning with https://. Check for Updates, the "
                                "daily check and Contact Us ask it; left empty, nothing is asked.");
    // The width is taken from the font, wide enough for about 28 average characters of an address.
    txtUpdateServer->setMinimumWidth(txtUpdateServer->fontMetrics().averageCharWidth() * 28);
    serverLabel->setBuddy(txtUpdateServer);
    update->addWidget(UpdateChk);
    update->addWidget(serverLabel);
    update->addWidget(txtUpdateServer, 1);
    left->addLayout(update);
    auto* sound = new QHBoxLayout;
    SoundOpt = new QCheckBox("Sound Effects", frameOptions);
    SndSetup = new QPushButton("Setup", frameOptions);
    sound->addWidget(SoundOpt);
    sound->addWidget(SndSetup);
    sound->addStretch(1);
    left->addLayout(sound);
    left->addStretch(1);

    auto* photos = new QGroupBox("Item Photos", frameOptions);
    auto* photosLayout = new QGridLayout(photos);
    cboPhotoSize = new QComboBox(photos);
    cboHoverTime = new QComboBox(photos);
    photosLayout->addWidget(new QLabel("Photo Size", photos), 0, 0);
    photosLayout->addWidget(cboPhotoSize, 0, 1);
    photosLayout->addWidget(new QLabel("Hover Time", photos), 1, 0);
    photosLayout->addWidget(cboHoverTime, 1, 1);
    chkPhotosOn = new QCheckBox("Photos On", photos);
    photosLayout->addWidget(chkPhotosOn, 2, 0, 1, 2);
    right->addWidget(photos);

    auto* autoAdd = new QGroupBox("Auto Add Settings", frameOptions);
    auto* autoAddLayout = new QGridLayout(autoAdd);
    txtAutoAddMin = new QLineEdit("10", autoAdd);
    txtAutoAddMax = new QLineEdit("12", autoAdd);
    autoAddLayout->addWidget(new QLabel("Minimum Item Number Length:", autoAdd), 0, 0);
    autoAddLayout->addWidget(txtAutoAddMin, 0, 1);
    autoAddLayout->addWidget(new QLabel("Maximum Item Number Length:", autoAdd), 1, 0);
    autoAddLayout->addWidget(txtAutoAddMax, 1, 1);
    chkAutoAddNoChar = new QCheckBox("No Alpha Characters", autoAdd);
    AutoAdd = new QCheckBox("Auto Add", autoAdd);
    autoAddLayout->addWidget(chkAutoAddNoChar, 2, 0, 1, 2);
    autoAddLayout->addWidget(AutoAdd, 3, 0, 1, 2);
    right->addWidget(autoAdd);
    right->addStretch(1);

    buildSoundFrame(page);

    // Boxes that only keep their key.
    const std::pair<QCheckBox*, const char*> plain[] = {
        {chkShowBidResults, "ShowBidResults"}, {chkClosetoTray, "ClosetoTray"}, {chkShowBidSetup, "ShowBidSetup"},
        {chkMyeBayAuto, "MyeBayASI"},          {chkIEFullScr, "IEFull"},        {chkNewBroWin, "NewBroWin"},
        {chkWarnBidPending, "BidsPendWarning"}, {AutoClockSet, "ClockSet"},     {UpdateChk, "ChkUpdates"},
    };
    // These boxes only store their switch; the boxes connected below also change the running
    // program or the grid.
    for (auto [box, key] : plain)
        connect(box, &QCheckBox::toggled, this, [this, box = box, key = key] { writeCheck(box, "Options", key); });
    connect(cboPhotoSize, &QComboBox::currentIndexChanged, this, [this] { cboPhotoSize_Click(); });
    connect(cboHoverTime, &QComboBox::currentIndexChanged, this, [this] { cboHoverTime_Click(); });
    connect(chkPhotosOn, &QCheckBox::toggled, this, [this] { chkPhotosOn_Click(); });
    connect(txtAutoAddMin, &QLineEdit::textChanged, this, [this] { txtAutoAddMin_Change(); });
    connect(txtAutoAddMax, &QLineEdit::textChanged, this, [this] { txtAutoAddMax_Change(); });
    // The same event filter as the refresh box, for the two length boxes and the update server
    // box.
    txtAutoAddMin->installEventFilter(this);
    txtAutoAddMax->installEventFilter(this);
    txtUpdateServer->installEventFilter(this);
    connect(chkAutoAddNoChar, &QCheckBox::toggled, this, [this] { chkAutoAddNoChar_Click(); });
    connect(AutoAdd, &QCheckBox::toggled, this, [this] { AutoAdd_Click(); });
    connect(chkShowUserItemsOnly, &QCheckBox::toggled, this, [this] { chkShowUserItemsOnly_Click(); });
    connect(chkTaskbar, &QCheckBox::toggled, this, [this] { chkTaskbar_Click(); });
    connect(chkAltBro, &QCheckBox::toggled, this, [this] { chkAltBro_Click(); });
    connect(btnFindBro, &QPushButton::clicked, this, [this] { btnFindBro_Click(); });
}

void Setup::buildWakeUpPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* note = new QLabel("To enable the sleep mode after a bid, check the box below. Note: If disabled you can "
                            "still enable this feature in bid setup per bid.",
                            page);
    note->setWordWrap(true);
    layout->addWidget(note);
    chkAutoSleep = checkBox("Enable Auto Sleep/Hibernate After Bid", page, layout);
    auto* modeNote = new QLabel("Select the sleep mode you want the program to use after a scheduled bid has been "
                                "placed.",
                                page);
    modeNote->setWordWrap(true);
    layout->addWidget(modeNote);
    auto* mode = new QHBoxLayout;
    mode->addWidget(new QLabel("Mode ", page));
    // The button index is stored as it is: 0 for Hibernate and 1 for Standby, with Hibernate
    // checked at build time.
    OptSleepModeGroup = optionGroup(OptSleepMode.data(), {"Hibernate", "Standby"}, page, mode, 0, 0, [](int i) {
        modTLC::Set_Config_Value("Options", "PwrSleepMode", std::to_string(i));
    });
    mode->addStretch(1);
    layout->addLayout(mode);
    cmdTestSleep = new QPushButton("Test Sleep/Hibernate and Wake Up", page);
    layout->addWidget(cmdTestSleep);
    layout->addStretch(1);

    connect(chkAutoSleep, &QCheckBox::toggled, this, [this] { writeCheck(chkAutoSleep, "Options", "AutoSleep"); });
    connect(cmdTestSleep, &QPushButton::clicked, this, [this] { cmdTestSleep_Click(); });
}

void Setup::buildTimeSyncPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* source = new QHBoxLayout;
    // Index 0 is NIST and 1 is eBay; neither is checked until loadGeneral reads TimeSyncOpt.
    OptTSGroup = optionGroup(OptTS.data(), {"NIST", "eBay"}, page, source, 0, -1, [this](int i) { OptTS_Click(i); });
    source->addStretch(1);
    layout->addLayout(source);
    layout->addWidget(new QLabel("NIST Time Servers", page));
    timesync = new QComboBox(page);
    layout->addWidget(timesync);

    auto* format = new QGroupBox("Time Display Format", page);
    auto* formatLayout = new QVBoxLayout(format);
    // Index 0 is "Auto Select"; the main window's link maps any index outside 0 to 2 to this
    // choice.
    optTimeFormatGroup = optionGroup(optTimeFormat.data(), {"Auto Select", "12 Hour", "24 Hour"}, format,
                                     formatLayout, 0, -1, [this](int i) { optTimeFormat_Click(i); });
    ShowSecs = new QCheckBox("Display Seconds", format);
    ShowSecs->setChecked(true);
    formatLayout->addWidget(ShowSecs);
    layout->addWidget(format);
    layout->addStretch(1);

    connect(timesync, &QComboBox::currentIndexChanged, this, [this] { timesync_Click(); });
    connect(ShowSecs, &QCheckBox::toggled, this, [this] { ShowSecs_Click(); });
}

// ---- The update button's tip ----

void Setup::Set_Update_Tip_For(int option) {
    // Indices without a tip (see updateTip) change nothing on the toolbar.
    if (const char* tip = updateTip(option)) TLMainLink::toolbar().setToolbarButtonTip(kUpdateButton, tip);
}

void Setup::AUMO_Click(int index) {
    // The choice is stored first, so the tip follows the new setting. "All Items" always gives tip
    // 0, and "Follow Options Setting" uses the stored AutoUpdateOpt.
    modTLC::Set_Config_Value("Options", "ManualOption", std::to_string(index));
    if (index == 0) {
        Set_Update_Tip_For(0);
    } else if (index == 1) {
        const std::string opt = modTLC::Get_Setting("Options", "AutoUpdateOpt");
        // Only the exact texts "0", "1" or "2" are used, and the single digit is turned into its
        // index. For example, "2" gives the "Update Selected Auction Item" tip; any other text
        // leaves the tip unchanged.
        if (opt == "0" || opt == "1" || opt == "2") Set_Update_Tip_For(opt[0] - '0');
    }
}

void Setup::AUO_Click(int index) {
    modTLC::Set_Config_Value("Options", "AutoUpdateOpt", std::to_string(index));
    // With ManualOption "0", the tip stays on all items whatever index was clicked; with "1" and
    // index 2, the tip becomes tip 2.
    const bool allItems = vb::Val(modTLC::Get_Setting("Options", "ManualOption")) == 0;
    Set_Update_Tip_For(allItems ? 0 : index);
}

// ---- Refresh interval and item-number lengths ----

void Setup::AUOTimeMinbox_Change() {
    const std::string t = AUOTimeMinbox->text().toStdString();
    // Empty text stores nothing, so the box can be cleared while a new number is typed and the
    // previous interval stays stored.
    if (t.empty()) return;
    const bool valid = vb::IsNumeric(t) && vb::CDbl(t) >= 10;
    // Text that is not a number, or is below 10, stores "10". While "15" is being typed, the "1"
    // step briefly stores "10", then "15" replaces it.
    modTLC::Set_Config_Value("Options", "Refresh", valid ? t : std::string("10"));
    // The count-down restarts from the interval as stored, only when the user typed it.
    if (m_loading) return;
    const double minutes = valid ? vb::CDbl(t) : 10;
    // The count-down is the interval in minutes times 60, for example 15 gives 900 and a refused
    // "5" gives 600.
    TLMainState::AutoUpdateCountdown = static_cast<int32_t>(vb::CLng(minutes * 60));
}

void Setup::Apply_AutoAdd_Lengths() {
    // Invalid stored lengths fall back to 10 and 14. The two results are ordered, so a stored
    // minimum of 18 and maximum of 12 give a running minimum of 12 and a maximum of 18.
    const long a = lengthOf(modTLC::Get_Setting("Options", "AutoAddMin"), 10, 10);
    const long b = lengthOf(modTLC::Get_Setting("Options", "AutoAddMax"), 12, 14);
    TLMainState::AutoAddMinLength = static_cast<int32_t>(std::min(a, b));
    TLMainState::AutoAddMaxLength = static_cast<int32_t>(std::max(a, b));
}

void Setup::txtAutoAddMin_Change() {
    const std::string t = txtAutoAddMin->text().toStdString();
    // A partly typed value such as "1" fails the range check and stores "10" until the text
    // becomes valid.
    modTLC::Set_Config_Value("Options", "AutoAddMin", lengthTextValid(t, 10) ? t : std::string("10"));
    Apply_AutoAdd_Lengths();
}

void Setup::txtAutoAddMax_Change() {
    const std::string t = txtAutoAddMax->text().toStdString();
    modTLC::Set_Config_Value("Options", "AutoAddMax", lengthTextValid(t, 12) ? t : std::string("14"));
    Apply_AutoAdd_Lengths();
}

void Setup::sayFallback(QLineEdit* box, const char* message, const char* fallback) {
    // m_checkingBox is true only while the message box is open and the text is being reset; it is
    // false again on return.
    m_checkingBox = true;
    platform::MsgBox(message, platform::vbOKOnly | platform::vbSystemModal);
    box->setText(fallback);  // its change handler stores it again
    box->setFocus();
    m_checkingBox = false;
}

void Setup::AUOTimeMinbox_LostFocus() {
    const std::string t = AUOTimeMinbox->text().toStdString();
    // An empty box passes here just as it stores nothing in AUOTimeMinbox_Change; "9" is answered
    // with the message and reset to "10".
    if (t.empty() || (vb::IsNumeric(t) && vb::CDbl(t) >= 10)) return;
    sayFallback(AUOTimeMinbox, "Error: Auto Update Time is 10 Minutes or More", "10");
}

void Setup::txtAutoAddMin_LostFocus() {
    if (lengthTextValid(txtAutoAddMin->text().toStdString(), 10)) return;
    sayFallback(txtAutoAddMin, "Error: Minimum Item Number Length Range is 10-20", "10");
}

void Setup::txtAutoAddMax_LostFocus() {
    if (lengthTextValid(txtAutoAddMax->text().toStdString(), 12)) return;
    sayFallback(txtAutoAddMax, "Error: Maximum Item Number Length Range is 12-20", "14");
}

bool Setup::txtUpdateServer_LostFocus(bool say) {
    const std::string typed = vb::Trim(txtUpdateServer->text().toStdString());
    // An address equal to the stored one, after trimming both, is accepted without asking
    // UpdateServer::Refusal again, and nothing is written.
    if (typed == vb::Trim(modTLC::Get_Config_Value("Options", UpdateServer::kServerKey, ""))) return true;
    // A non-empty refusal text means the address is refused. With say false, as Unload passes, no
    // message is shown, but nothing is stored and false is still returned.
    if (const std::string refusal = UpdateServer::Refusal(typed); !refusal.empty()) {
        if (say) {
            m_checkingBox = true;
            platform::MsgBox(refusal, platform::vbOKOnly | platform::vbExclamation | platform::vbSystemModal);
            txtUpdateServer->setFocus();
            m_checkingBox = false;
        }
        return false;
    }
    // An empty box removes the key rather than storing an empty address.
    if (typed.empty())
        modTLC::Delete_Config_Key("Options", UpdateServer::kServerKey);  // no server, as by default
    else
        modTLC::Set_Config_Value("Options", UpdateServer::kServerKey, typed);
    return true;
}

void Setup::dropRefusedServer() {
    // Text that would be accepted stays as typed. Refused text is replaced by the stored, trimmed
    // address, so the focus check run by Esc accepts it.
    if (UpdateServer::Refusal(vb::Trim(txtUpdateServer->text().toStdString())).empty()) return;
    txtUpdateServer->setText(
        QString::fromStdString(vb::Trim(modTLC::Get_Config_Value("Options", UpdateServer::kServerKey, ""))));
}

void Setup::chkAutoAddNoChar_Click() {
    writeCheck(chkAutoAddNoChar, "Options", "AutoAddNoChar");
    // The running flag is 1 when on and 0 when off.
    TLMainState::AutoAddNoAlpha = chkAutoAddNoChar->isChecked() ? 1 : 0;
}

void Setup::AutoAdd_Click() {
    writeCheck(AutoAdd, "Options", "AutoAdd");
    // Unlike the 1 of AutoAddNoAlpha, the running flag uses -1 for on.
    TLMainState::AutoAddOn = AutoAdd->isChecked() ? -1 : 0;
    // Switched on by the user: what is on the clipboard now is not taken as an item number.
    if (AutoAdd->isChecked() && !m_loading) platform::clipboard().clear();
}

// ---- Photos ----

void Setup::cboPhotoSize_Click() {
    // fillList leaves the index at -1; that state is not stored.
    if (cboPhotoSize->currentIndex() < 0) return;
    modTLC::Set_Config_Value("Options", "PhotoSize", std::to_string(cboPhotoSize->currentIndex()));
}

void Setup::cboHoverTime_Click() {
    if (cboHoverTime->currentIndex() < 0) return;
    modTLC::Set_Config_Value("Options", "HoverTime", std::to_string(cboHoverTime->currentIndex()));
    // The running delay is the stored zero-based index plus one, read back from the value just
    // written; index 2 gives 3.
    TLMainState::HoverDelayTicks = static_cast<int32_t>(vb::Val(modTLC::Get_Setting("Options", "HoverTime"))) + 1;
}

void Setup::chkPhotosOn_Click() {
    writeCheck(chkPhotosOn, "Options", "PhotosOn");
    TLMainState::PhotoPopupOn = chkPhotosOn->isChecked() ? 1 : 0;
}

// ---- Grid, taskbar, browser ----

void Setup::chkShowUserItemsOnly_Click() {
    writeCheck(chkShowUserItemsOnly, "Options", "ShowUserItemsOnly");
    // During a load, the grid is not rebuilt; only the switch is stored.
    if (!m_loading) TLMainItems::itemGrid().loadItemGrid();
}

void Setup::chkDayofWk_Click() {
    writeCheck(chkDayofWk, "Options", "DayofWeek");
    if (!m_loading) TLMainItems::itemGrid().loadItemGrid();
}

void Setup::chkTaskbar_Click() {
    // During a load, the window's taskbar entry and tray icon are left as they are; only the
    // switch is written below.
    if (!m_loading) {
        // Checked: the taskbar entry is shown and the tray icon removed. Unchecked: the tray icon
        // is added, and the taskbar entry is hidden only when a tray is available.
        if (chkTaskbar->isChecked()) {
            modTLMain::Set_Taskbar_Button(-1);
            modSysTray::Delete_Tray_Icon();
        } else {
            // Without a tray the taskbar entry is the only way back to the window: it stays.
            modTLMain::Set_Taskbar_Button(platform::trayIcon().available() ? 0 : -1);
            modSysTray::Add_Tray_Icon();
        }
    }
    // The switch is written last, after the window has been changed.
    writeCheck(chkTaskbar, "Options", "Taskbar");
}

void Setup::Show_Tray_Note() {
    const bool tray = platform::trayIcon().available();
    // Runs each time Show_Setup opens the dialog, so the captions follow whether the desktop has a
    // tray at that moment.
    chkClosetoTray->setText(tray ? "Close to Tray" : "Close to Tray (no system tray on this desktop)");
    chkClosetoTray->setToolTip(tray ? QString()
                                    : "This desktop has no system tray: the close box ends the program and "
                                      "Minimise minimises the window, as with this option off.");
    chkTaskbar->setToolTip(tray ? QString()
                                : "This desktop has no system tray: the window keeps its taskbar entry even "
                                  "with this option off.");
}

void Setup::chkAltBro_Click() { writeCheck(chkAltBro, "Options", "AltBrowser"); }

// "Find": the user picks any program; it is started once as a test and kept when it started.
void Setup::btnFindBro_Click() {
    // Form_Activate sets the dialog topmost again (-1) the next time it is activated.
    modTLMain::Set_Window_Topmost(this, 0);
    // The dialog opens at the program chosen last (in its folder when it is gone).
    const std::string current = modTLC::Get_Config_Value("Options", "AltBrowserPath", "");
    std::string start = kAltBrowserFolder;
    if (!current.empty()) {
        const QFileInfo info(QString::fromStdString(current));
        // A stored path that is still a file opens the chooser on that file. If only its folder
        // exists, the chooser opens in that folder; otherwise it opens in kAltBrowserFolder.
        if (info.isFile())
            start = info.absoluteFilePath().toStdString();
        else if (info.dir().exists())
            start = info.absolutePath().toStdString();
    }
    const std::string chosen =
        platform::desktopFiles().chooseFileToOpen(start, "All Files (*)|*", "Locate Alternate Browser");
    // An empty result means the chooser was closed without a choice, and the stored path stays.
    if (chosen.empty()) return;
    // A program that does not start is not stored, and the previously stored path and tooltip
    // remain.
    if (!SetupLinks::setupLink<SetupLinks::SystemDialogs>().startProgram(chosen)) {
        platform::MsgBox("Can't Open Alternate Browser!");
        return;
    }
    modTLC::Set_Config_Value("Options", "AltBrowserPath", chosen);
    // The tooltip shows the path, as loadGeneral sets it from AltBrowserPath.
    chkAltBro->setToolTip(QString::fromStdString(chosen));
}

// ---- Sleep test ----

void Setup::cmdTestSleep_Click() {
    const std::string text =
        std::string("This test checks the programs ability to activate the standby or hibernate ") + vbCrLf +
        "mode and program the wakeup feature. If the hibernate or wakeup features " + vbCrLf +
        "fail refer to the Help manual - Power section (F1) for more information." + vbCrLf + vbCrLf +
        "Click \"OK\" to proceed and activate the selected sleep mode." + vbCrLf +
        "Your computer will be set to wakeup about two minutes later.";
    Messages::MsgReply = Messages::DisplayMsg(text, 12, true, 0, "OK", "Cancel", "", false, false, "", "", "", 0, "",
                                              "", "");
    // Only "OK" puts the PC to sleep: "Cancel" or a closed window leave it awake.
    if (Messages::MsgReply != "MsgBtn1") return;
    auto& power = SetupLinks::setupLink<SetupLinks::Power>();
    power.Start_Sleep_Timer();
    // The sleep timer is started first, then the wake-up is set 120 seconds from now, the "about
    // two minutes" the message promises.
    power.Set_Wakeup_Timer(platform::clock().now().addSecs(120));
}

// ---- Site, time source and server ----

void Setup::cbSites_Click() {
    const int index = cbSites->currentIndex();
    // -1 is the empty state left by a refill and is not stored.
    if (index < 0) return;
    modTLC::Set_Config_Value("Locale", "SiteIndex", std::to_string(index));
    // The index is stored, made the current site and applied to the locale, in that order.
    modTLMain::CurrentSiteIndex = index;
    modTLMain::Set_Site_Locale(modTLMain::CurrentSiteIndex);
}

void Setup::OptTS_Click(int index) { modTLC::Set_Config_Value("Options", "TimeSyncOpt", std::to_string(index)); }

// -1 after fillList is skipped; a real choice is stored and becomes the running time server index.
void Setup::timesync_Click() {
    const int index = timesync->currentIndex();
    if (index < 0) return;
    modTLC::Set_Config_Value("Options", "TimeSync", std::to_string(index));
    TLMainState::TimeServerIndex = index;
}

void Setup::Load_Setup_TimeServers() {
    QStringList hosts;
    for (const char* host : modTLMain::TimeServerList) hosts << host;
    // fillList blocks the list's signals and leaves no item chosen; chooseListIndex then selects
    // the stored server, which during Form_Load runs timesync_Click and stores the same index
    // again.
    fillList(timesync, hosts);
    // The range is the list's own size, so an index past the last server is logged as invalid and
    // the default index is used.
    chooseListIndex(timesync, static_cast<int>(loadNumber("Options", "TimeSync", 0, modTLMain::kTimeServerCount - 1, "0")));
}

// ---- Load steps ----

// Step 9.
void Setup::loadAutoUpdate() {
    // The true argument reports an index outside 0 to 2 as a missing control array element, error
    // 340.
    chooseOption(AUOGroup, static_cast<int>(loadNumber("Options", "AutoUpdateOpt", 0, 2, "0", true)));
    loadCheck(AUOAS, "Options", "AutoUpdateStart");
    loadCheck(chkAUStartup, "Options", "UpdateOnStart");
    loadCheck(chkUpdateBidSetup, "Options", "UpdateBidSetup");
    chooseOption(AUMOGroup, static_cast<int>(loadNumber("Options", "ManualOption", 0, 1, "0", true)));
    // The stored text runs AUOTimeMinbox_Change, which can rewrite "10" for a bad value but leaves
    // the count-down alone while m_loading is set.
    AUOTimeMinbox->setText(QString::fromStdString(modTLC::Get_Setting("Options", "Refresh")));
}

// Step 10.
void Setup::loadPhotos() {
    // The lists show "1" to "5" and "1" to "10", and the stored values are zero-based indices: a
    // stored PhotoSize of "3" shows "4".
    for (auto [list, count] : {std::pair{cboPhotoSize, 5}, std::pair{cboHoverTime, 10}}) {
        QStringList numbers;
        for (int i = 1; i <= count; ++i) numbers << QString::number(i);
        fillList(list, numbers);
    }
    chooseListIndex(cboPhotoSize, static_cast<int>(loadNumber("Options", "PhotoSize", 0, 4, "3")));
    chooseListIndex(cboHoverTime, static_cast<int>(loadNumber("Options", "HoverTime", 0, 9, "2")));
    loadCheck(chkPhotosOn, "Options", "PhotosOn");
    // toggled fires only when the box changes state, and signals are blocked when stored values
    // are shown again, so the running flag is set here directly.
    TLMainState::PhotoPopupOn = chkPhotosOn->isChecked() ? 1 : 0;
    loadCheck(chkClosetoTray, "Options", "ClosetoTray");
    loadCheck(chkShowBidResults, "Options", "ShowBidResults");
}

// Steps 12 and 13.
void Setup::loadGeneral() {
    loadCheck(SoundOpt, "Options", "Sound");
    loadCheck(chkNewBroWin, "Options", "NewBroWin");
    loadCheck(chkIEFullScr, "Options", "IEFull");
    loadCheck(chkAltBro, "Options", "AltBrowser");
    chkAltBro->setToolTip(QString::fromStdString(modTLC::Get_Config_Value("Options", "AltBrowserPath", "")));
    loadCheck(AutoClockSet, "Options", "ClockSet");
    loadCheck(chkTaskbar, "Options", "Taskbar");
    loadCheck(chkWarnBidPending, "Options", "BidsPendWarning");
    loadCheck(chkMyeBayAuto, "Options", "MyeBayASI");
    loadCheck(chkShowUserItemsOnly, "Options", "ShowUserItemsOnly");
    chooseOption(OptSleepModeGroup, static_cast<int>(loadNumber("Options", "PwrSleepMode", 0, 1, "0", true)));
    loadCheck(chkAutoSleep, "Options", "AutoSleep");
    txtAutoAddMin->setText(QString::fromStdString(modTLC::Get_Setting("Options", "AutoAddMin")));
    txtAutoAddMax->setText(QString::fromStdString(modTLC::Get_Setting("Options", "AutoAddMax")));
    // The lengths are applied from the store itself, so they hold even when the box texts did not
    // change and no handler ran.
    Apply_AutoAdd_Lengths();
    loadCheck(chkAutoAddNoChar, "Options", "AutoAddNoChar");
    // Set directly for the same reason as PhotoPopupOn in loadPhotos.
    TLMainState::AutoAddNoAlpha = chkAutoAddNoChar->isChecked() ? 1 : 0;
    loadCheck(chkShowBidSetup, "Options", "ShowBidSetup");
    loadCheck(chkDayofWk, "Options", "DayofWeek");
    // "0" and "1" name the time source; any other stored value means no synchronisation: it is
    // kept, and neither source is chosen.
    const std::string timeSource = modTLC::Get_Config_Value("Options", "TimeSyncOpt", "0");
    // For example, "1" chooses eBay, and "2" or an empty text leaves both buttons unchecked.
    if (timeSource == "0" || timeSource == "1") {
        chooseOption(OptTSGroup, timeSource == "1" ? 1 : 0);
    } else {
        // An exclusive group keeps its last checked button, so exclusivity is turned off to clear
        // both. The group's signals are blocked so OptTS_Click cannot overwrite the stored value.
        const QSignalBlocker quiet(OptTSGroup);
        OptTSGroup->setExclusive(false);
        for (QAbstractButton* b : OptTSGroup->buttons()) b->setChecked(false);
        OptTSGroup->setExclusive(true);
    }
}

// Step 15: a missing or empty ChkUpdates becomes "1". The update server's address beside it is
// shown as stored (its box writes only when it is left).
void Setup::loadUpdateCheck() {
    // The box shows the trimmed address, the same form txtUpdateServer_LostFocus compares against,
    // so an untouched box counts as unchanged.
    txtUpdateServer->setText(
        QString::fromStdString(vb::Trim(modTLC::Get_Config_Value("Options", UpdateServer::kServerKey, ""))));
    // A missing key, an empty value and a value of only spaces all count as empty; the "1" is then
    // written to the store and shown.
    if (vb::Trim(modTLC::Get_Config_Value("Options", "ChkUpdates", "")).empty()) {
        modTLC::Set_Config_Value("Options", "ChkUpdates", "1");
        UpdateChk->setChecked(true);
    } else {
        loadCheck(UpdateChk, "Options", "ChkUpdates");
    }
}

// Step 17: "1", "True" or any number but 0 switch it on.
void Setup::loadAutoAdd() {
    // For example, "True" and "-1" switch it on, "False" and "0" switch it off, and "yes" logs a
    // type mismatch and leaves it off.
    const std::string v = vb::Trim(modTLC::Get_Setting("Options", "AutoAdd"));
    bool on = false;
    if (vb::EqualText(v, "True"))
        on = true;
    else if (vb::EqualText(v, "False"))
        on = false;
    else if (vb::IsNumeric(v))
        on = vb::CDbl(v) != 0;
    else
        loadError(13, "Type mismatch");
    AutoAdd->setChecked(on);
    // Set directly because toggled, and so AutoAdd_Click, fires only when the box's state changes.
    TLMainState::AutoAddOn = on ? -1 : 0;
}
