/*
 * A five-step first-run wizard: welcome, user entry, a note before the checks, the checks, and the
 * closing page. WizardStep counts the step. Next and Back move it and show one Step frame at a
 * time, and leaving step 1 first passes CheckUserInfo. Step 3 stores the typed user, then runs the
 * Internet, sign-in and clock checks in order, marking each row with a tick or a cross, plus a
 * Help button on failure; m_running keeps the buttons and the close request locked meanwhile. Done
 * saves the configuration, clears FirstRunSetup, calls the main-window hook and unloads the single
 * instance held in g_setup.
 */
#include "options/new_setup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <vector>

#include "foundation/config_store.h"
#include "foundation/locale_dates.h"
#include "foundation/logs.h"
#include "foundation/message_dialog.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "options/new_setup_checks.h"
#include "options/setup_links.h"
#include "options/users.h"
#include "platform/message_box.h"
#include "platform/window_routines.h"

namespace {

// The wizard in use; null before instance() and after Unload.
NewSetup* g_setup = nullptr;
// Set by SetShowMainWindow; Done calls it, when set, before the wizard goes.
std::function<void()> g_showMain;

// Texts are kept with CR LF line ends; labelText turns them into "\n" for labels.
constexpr const char* kCrLf = "\r\n";
// The window's design size in twips, converted to pixels in Form_Load and grown there if a step
// needs more.
constexpr int kFormHeightTwips = 6315;
constexpr int kFormWidthTwips = 7500;

QString q(const std::string& s) { return QString::fromStdString(s); }
// A text of CR LF lines as a label shows it.
QString labelText(const std::string& s) { return q(vb::Replace(s, kCrLf, "\n")); }

// CR LF goes between lines and none after the last: {"a", "", "b"} gives "a\r\n\r\nb", and an
// empty list gives "".
std::string joinLines(std::initializer_list<const char*> lines) {
    std::string out;
    bool first = true;
    for (const char* l : lines) {
        if (!first) out += kCrLf;
        out += l;
        first = false;
    }
    return out;
}

// The two result pictures (32 × 32): a green tick and a red cross.
QPixmap resultPicture(bool pass) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 5-pixel pen with round ends, green for a pass and red for a fail.
    painter.setPen(QPen(pass ? QColor(0, 160, 0) : QColor(255, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (pass) {
        painter.drawPolyline(QPolygon({QPoint(5, 17), QPoint(13, 25), QPoint(27, 7)}));
    } else {
        painter.drawLine(7, 7, 25, 25);
        painter.drawLine(25, 7, 7, 25);
    }
    return p;
}

void warn(const std::string& text) {
    platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation | platform::vbSystemModal);
}

}  // namespace

NewSetup::NewSetup() {
    setObjectName("NewSetup");
    setWindowTitle("Tolvane Rerode II New Installation Setup");
    // The last page says "Type F1 or Help menu to view": F1 opens the help page here too.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { SetupLinks::setupLink<SetupLinks::Help>().showHelp(""); });
    auto* layout = new QVBoxLayout(this);
    // All five frames share the layout with equal stretch; hidden frames take no space, so the one
    // shown fills the window.
    for (int i = 0; i < 5; ++i) {
        Step[i] = new QFrame(this);
        Step[i]->setFrameShape(QFrame::StyledPanel);
        Step[i]->hide();
        layout->addWidget(Step[i], 1);
    }
    // Step 3 has no SetupLabel; its heading is Checks[0].
    for (int i : {0, 1, 2, 4}) {
        SetupLabel[i] = new QLabel(Step[i]);
        SetupLabel[i]->setWordWrap(true);
        SetupLabel[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (int i : {0, 2, 4}) {
        auto* l = new QVBoxLayout(Step[i]);
        l->addWidget(SetupLabel[i], 1);
    }

    // Step 1: the user entry.
    auto* entry = new QGridLayout(Step[1]);
    entry->addWidget(SetupLabel[1], 0, 0, 1, 2);
    // Index 0 is unused, so captions, Tab1 and boxes line up with grid rows 1 to 3; row 0 holds
    // the step's text.
    const char* captions[4] = {"", "eBay User ID:", "eBay User Password:", "Confirm Password:"};
    for (int i = 1; i <= 3; ++i) Tab1[i] = new QLabel(captions[i], Step[1]);
    UsersIDBox = new QLineEdit(Step[1]);
    UsersPassBox = new QLineEdit(Step[1]);
    UsersPassBox->setEchoMode(QLineEdit::Password);
    UsersConfirmBox = new QLineEdit(Step[1]);
    UsersConfirmBox->setEchoMode(QLineEdit::Password);
    QLineEdit* boxes[4] = {nullptr, UsersIDBox, UsersPassBox, UsersConfirmBox};
    for (int i = 1; i <= 3; ++i) {
        entry->addWidget(Tab1[i], i, 0);
        entry->addWidget(boxes[i], i, 1);
    }
    // The empty row 4 takes the spare height, keeping the inputs at the top.
    entry->setRowStretch(4, 1);
    connect(UsersConfirmBox, &QLineEdit::textChanged, this, [this] { UsersConfirmBox_Change(); });

    // Step 3: the checks, a row each (the fourth, the wake timers, is never shown).
    auto* checks = new QGridLayout(Step[3]);
    Checks[0] = new QLabel(Step[3]);
    checks->addWidget(Checks[0], 0, 0, 1, 3);
    const char* rows[5] = {"", "Internet Connectivity", "eBay Sign In", "Clock Synchronization",
                           "Wake Timer Enabled (Windows 7 Only )"};
    // Row i holds check i's picture, name and Help button, all hidden until the run reaches that
    // check.
    for (int i = 1; i <= 4; ++i) {
        Validation[i] = new QLabel(Step[3]);
        // Fixed at 32 × 32, the size of the result pictures.
        Validation[i]->setFixedSize(32, 32);
        Validation[i]->setScaledContents(true);
        Validation[i]->hide();
        Checks[i] = new QLabel(rows[i], Step[3]);
        Checks[i]->hide();
        cmdHelp[i] = new QPushButton("Help", Step[3]);
        cmdHelp[i]->hide();
        checks->addWidget(Validation[i], i, 0);
        checks->addWidget(Checks[i], i, 1);
        checks->addWidget(cmdHelp[i], i, 2);
        connect(cmdHelp[i], &QPushButton::clicked, this, [this, i] { cmdHelp_Click(i); });
    }
    labCountry = new QLabel(Step[3]);
    TZoneLab = new QLabel(Step[3]);
    checks->addWidget(labCountry, 5, 0, 1, 3);
    checks->addWidget(TZoneLab, 6, 0, 1, 3);
    checks->setRowStretch(7, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BackBtn = new QPushButton("Back", this);
    // Back starts disabled because the first step has nothing before it.
    BackBtn->setEnabled(false);
    NextBtn = new QPushButton("Next", this);
    buttons->addWidget(BackBtn);
    buttons->addWidget(NextBtn);
    layout->addLayout(buttons);
    connect(BackBtn, &QPushButton::clicked, this, [this] { BackBtn_Click(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtn_Click(); });

    // Drawn once and reused for every result.
    m_pass = resultPicture(true);
    m_fail = resultPicture(false);
    LIF.setHandler([this] { LIF_Timer(); });
}

// Built and loaded on the first call; later calls return the same wizard without loading it again.
NewSetup& NewSetup::instance() {
    if (!g_setup) {
        g_setup = new NewSetup();
        g_setup->Form_Load();
    }
    return *g_setup;
}

bool NewSetup::loaded() { return g_setup != nullptr; }

void NewSetup::Unload() {
    if (!g_setup) return;
    // LIF is stopped first, so a pending tick cannot run on a wizard being deleted. deleteLater
    // lets the running handler finish, since Done unloads from inside a Next click. g_setup is
    // cleared at once, so the leaving window's closeEvent accepts.
    g_setup->LIF.setEnabled(false);
    g_setup->hide();
    g_setup->deleteLater();
    g_setup = nullptr;
}

void NewSetup::SetShowMainWindow(std::function<void()> show) { g_showMain = std::move(show); }

void NewSetup::Form_Load() {
    SetupText[0] = "Welcome to Tolvane Rerodes new installation setup.";
    SetupText[1] = std::string("Please enter your eBay Users ID and your Password.") + kCrLf + kCrLf +
                   "Your user ID and password are required by this program to sign you into eBay to place " +
                   "bids for you or access other eBay features. For your security your user ID and password " +
                   "are stored in encrypted format. If you change your eBay password or user ID you will need " +
                   "to update this information within the program as well. " + kCrLf + kCrLf +
                   "Quillbar will never ask you for your password for any reason.";
    SetupText[2] = std::string("In the next step setup will check your computer settings and perform ") +
                   "a few tests to insure the program will operate correctly and be able to place " +
                   "your bids reliably." + kCrLf + kCrLf +
                   "You must be connected to the Internet to make these checks." + kCrLf + kCrLf +
                   "Click the \"Next\" button to begin the checks.";
    SetupText[3].clear();
    SetupText[4] = std::string("The Tolvane Rerode New Installation Setup is now completed! For additional ") +
                   "information regarding " +
                   "the use of this program and other setup options please refer to the help manual. (Type F1 " +
                   "or Help menu to view)" + kCrLf + kCrLf + "Thank you, Quillbar";
    for (int i : {0, 1, 2, 4}) SetupLabel[i]->setText(labelText(SetupText[i]));
    // The checks heading starts empty (SetupText[3]).
    Checks[0]->setText(q(SetupText[3]));
    labCountry->setText(q("eBay Site: eBay " + modTLMain::Get_Locale_Country()));
    // Fills modTLMain::TimeZoneName, which the next line reads.
    modTLMain::Get_Time_Zone_Info();
    TZoneLab->setText(q("Time Zone: " + modTLMain::TimeZoneName));

    // The design size, grown in each dimension to fit the largest step so no step is cut off.
    resize(QSize(vb::TwipsToPixels(kFormWidthTwips), vb::TwipsToPixels(kFormHeightTwips)).expandedTo(largestStepSize()));
    platform::widenForTitle(this);
    modTLMain::Place_Over_Main_Window(this);
    // Every step and the title fit this size, so the wizard keeps it: the window manager then
    // gives it no resize handle along its foot.
    setFixedSize(size());
    // Starts on the welcome page.
    WizardStep = 0;
    showOnly(0);

    // Enabled in the window's design: fires once, 10 ms after the load.
    LIF.setInterval(10);
    LIF.setEnabled(true);
}

void NewSetup::LIF_Timer() {
    // Disables itself before anything else so the work runs once; ConfigLoaded becomes 1 only
    // after modTLC::LDIF returns.
    LIF.setEnabled(false);
    modTLC::LDIF();
    modTLMain::ConfigLoaded = 1;
}

// Check rows that are hidden now are shown for the measure. Then each step in turn is made the
// only one visible, and its minimum size is taken. The result's width and height may come from
// different steps. Afterwards everything shown for the measure is hidden again, including all five
// steps.
QSize NewSetup::largestStepSize() {
    std::vector<QWidget*> rows;  // the checks' rows, shown as the checks run
    for (int i = 1; i <= 4; ++i)
        for (QWidget* w : {static_cast<QWidget*>(Validation[i]), static_cast<QWidget*>(Checks[i]),
                           static_cast<QWidget*>(cmdHelp[i])})
            if (w->isHidden()) rows.push_back(w);
    for (QWidget* w : rows) w->setVisible(true);
    QSize least;
    for (int step = 0; step < 5; ++step) {
        for (int i = 0; i < 5; ++i) Step[i]->setVisible(i == step);
        // Invalidated so totalMinimumSize measures the step just made visible, not the cached
        // layout.
        layout()->invalidate();
        least = least.expandedTo(layout()->totalMinimumSize());
    }
    for (QWidget* w : rows) w->hide();
    for (QFrame* step : Step) step->hide();
    layout()->invalidate();
    return least;
}

// Each step opens with the cursor in its first input; a step without one gives Next the focus.
void NewSetup::showOnly(int step) {
    // showOnly(-1) hides every step and moves no focus; callers use it before showing the next
    // step.
    for (int i = 0; i < 5; ++i) Step[i]->setVisible(i == step);
    if (step == 1)
        UsersIDBox->setFocus();
    else if (step >= 0)
        NextBtn->setFocus();
}

// Enter and Return anywhere in the wizard act as Next, but only while Next is enabled, so not
// during a check run.
void NewSetup::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    if (NextBtn->isEnabled()) NextBtn->click();
}

// The first visible step, or -1 when all are hidden.
int NewSetup::shownStep() const {
    for (int i = 0; i < 5; ++i)
        if (!Step[i]->isHidden()) return i;
    return -1;
}

void NewSetup::NextBtn_Click() {
    // Steps forward first, then checks: reaching 2 means leaving step 1, and invalid entries undo
    // the step so step 1 stays shown.
    ++WizardStep;
    if (WizardStep == 2 && CheckUserInfo() == 0) {
        --WizardStep;
        return;
    }
    showOnly(-1);
    switch (WizardStep) {
        case 0:
        case 1:
        case 2:
            showOnly(WizardStep);
            break;
        case 3:
            // Rows from an earlier run are cleared before this run; the run completes inside
            // Run_Checks.
            resetRows();
            showOnly(3);
            Run_Checks();
            break;
        case 4:
            // On the closing page, Next becomes Done.
            NextBtn->setText("Done");
            showOnly(4);
            break;
        case 5:
            // Next on the closing page tries to finish; if Done declines, WizardStep goes back to
            // 4 below.
            if (Done()) return;  // the window is gone
            WizardStep = 4;      // the user stays on the closing step
            showOnly(4);
            break;
        default:
            break;
    }
    // A check run sets the buttons itself when it ends.
    if (!m_running) BackBtn->setEnabled(WizardStep >= 1);
}

void NewSetup::BackBtn_Click() {
    // Back from the closing page restores the "Next" caption; backing into step 0 disables Back.
    // From step 3 it shows step 2 with Back still enabled.
    --WizardStep;
    showOnly(-1);
    if (WizardStep >= 0 && WizardStep <= 3) showOnly(WizardStep);
    BackBtn->setEnabled(WizardStep >= 1);
    if (WizardStep < 4) NextBtn->setText("Next");
}

int NewSetup::CheckUserInfo() {
    // The ID becomes a key of the store: blanks at either end go, and the store's own marks are
    // refused. The store trims what it keeps, so a password may not begin or end with a blank.
    const std::string id = modUsers::Clean_User_Name(UsersIDBox->text().toStdString());
    const std::string fault = modUsers::User_Entry_Fault(id, UsersPassBox->text().toStdString(),
                                                          UsersConfirmBox->text().toStdString());
    // 1 means the entries pass and 0 means a fault was shown; NextBtn_Click reads it that way.
    // Unlike AddUser, the ID keeps its letter case here.
    if (fault.empty()) return 1;
    warn(fault);
    return 0;
}

void NewSetup::UsersConfirmBox_Change() {
    // While the password box is empty, the confirm label keeps its last colour.
    if (UsersPassBox->text().isEmpty()) return;
    m_confirmColour =
        modUsers::Confirmation_Colour(UsersPassBox->text().toStdString(), UsersConfirmBox->text().toStdString());
    modUsers::Set_Label_Colour(Tab1[3], m_confirmColour);
}

void NewSetup::resetRows() {
    // Results are reset to -1, so rowResult and the pictures show nothing left over from a
    // previous run, for example after Back and then Next again.
    for (int i = 1; i <= 4; ++i) {
        Checks[i]->hide();
        Validation[i]->clear();
        Validation[i]->setProperty("result", -1);
        Validation[i]->hide();
        cmdHelp[i]->hide();
    }
}

void NewSetup::setResult(int row, bool pass) {
    Validation[row]->setPixmap(pass ? m_pass : m_fail);
    // The "result" property records 1 for pass and 0 for fail, for rowResult; a Help button
    // appears only on a fail.
    Validation[row]->setProperty("result", pass ? 1 : 0);
    Validation[row]->show();
    if (!pass) cmdHelp[row]->show();
}

// Unlocks both buttons and clears m_running, which closeEvent and NextBtn_Click check.
void NewSetup::endRun(const char* heading) {
    Checks[0]->setText(heading);
    BackBtn->setEnabled(true);
    NextBtn->setEnabled(true);
    NextBtn->setFocus();
    m_running = false;
}

void NewSetup::Run_Checks() {
    m_running = true;
    m_signInFailure.clear();
    BackBtn->setEnabled(false);
    NextBtn->setEnabled(false);
    const std::string user = modUsers::Clean_User_Name(UsersIDBox->text().toStdString());
    // The typed user is stored as current and last user before the checks, because the sign-in
    // check reads CurrentUserID.
    UserState::CurrentUserID = user;
    modTLC::Set_Config_Value(modUsers::kUsersSection, user, UsersPassBox->text().toStdString());
    modTLC::Set_Config_Value("Options", "LastUser", user);
    Checks[0]->setText("Checking....");
    modTLMain::Wait_Seconds(2);

    // 1: the Internet connection; without it the other checks cannot run.
    const auto startRow = [this](int row) {
        Checks[row]->show();
        Validation[row]->clear();
        Validation[row]->setProperty("result", -1);
        modTLMain::Wait_Seconds(3);
    };
    startRow(1);
    // 0 means no connection: the run stops after row 1, and rows 2 and 3 stay hidden.
    if (SetupChecks::connection().GetConStatusAlt() == 0) {
        setResult(1, false);
        modTLMain::Write_Op_Log("New Install Setup - Internet Connection Test Failed");
        endRun("Test Halted! Checks Require Internet.");
        return;
    }
    setResult(1, true);

    // 2: the sign-in. The typed user is taken back only when the service refused it; a sign-in
    // that got no answer says nothing about the user ID or password.
    modTLMain::Wait_Seconds(2);
    startRow(2);
    const modTLMain::SignInResult signIn = modUsers::Sign_In_For_Result(UserState::CurrentUserID);
    setResult(2, signIn.ok);
    m_signInFailure = modTLMain::Sign_In_Failure_Reason(signIn);
    if (!signIn.ok) {
        if (signIn.refused) {
            // Only a refusal removes the stored password and LastUser. Back to step 1 lets the
            // user type them again, and another run stores them anew.
            modTLC::Delete_Config_Key(modUsers::kUsersSection, UserState::CurrentUserID);
            modTLC::Delete_Config_Key("Options", "LastUser");
        }
        modTLMain::Write_Op_Log("New Install Setup - eBay Sign In Failed");
    }

    // 3: the clock, from the first time server.
    modTLMain::Wait_Seconds(2);
    startRow(3);
    // The clock check runs even when the sign-in failed.
    const bool clockSet = SetupChecks::clock().Sync_Clock_From_First_Server();
    setResult(3, clockSet);
    if (!clockSet) modTLMain::Write_Op_Log("New Install Setup - Clock Sync Failed");

    // The same heading appears whatever the results; failed checks show only as crosses with Help
    // buttons.
    endRun("All Checks Completed");
}

// Maps a row number to its help text; any other index gives "", which cmdHelp_Click treats as
// nothing to show.
std::string NewSetup::HelpText(int Index) {
    switch (Index) {
        case 1:
            return joinLines({"Setup was not able to connect to the Internet",
                              "The most likely cause is a firewall or anti-virus ",
                              "security program installed on your computer which ",
                              "is blocking access to the Internet. It is suggested ",
                              "that you include Tolvane Rerode in the allowed ", "programs list of these programs."});
        case 2:
            return joinLines({"Setup was not able to sign you into eBay", "Check your user ID and password for accuracy. ",
                              "Make sure you don't have issues with your user", "account by signing in manually."});
        case 3:
            return joinLines({"Setup was not able to synchronize your clock.",
                              "The NIST clock sync uses port 13 which may ",
                              "be blocked by a firewall. Try switching to eBay ", "time sync.", "",
                              "The time source is chosen in Setup (Help menu, or ",
                              "the toolbar), page \"Time Sync\": choose \"eBay\"."});
        case 4:
            return joinLines({"Setup has determined that your system Wake Timers ",
                              "may not be enabled. If the wake timers are not enabled ",
                              "it will prevent the auto wakeup feature from waking ",
                              "your computer and placing your bid ", "",
                              "Please check your Windows advance power options to  ", "verify the setting. ", "",
                              "Please refer to the Power section of the Help manual."});
        default:
            return {};
    }
}

void NewSetup::cmdHelp_Click(int Index) {
    // A sign-in that the connection or the proxy failed never checked the user ID and password.
    const std::string text = Index == 2 && !m_signInFailure.empty()
                                 ? "Setup was not able to sign you into eBay\r\n" + m_signInFailure +
                                       "\r\nYour user ID and password were not checked."
                                 : HelpText(Index);
    if (text.empty()) return;
    Messages::DisplayMsg(text, 14, true, 0, "OK", "", "", true, false, "", "", "", 0, "", "", "");
}

bool NewSetup::Done() {
    // The question comes only when no user is stored, for example after a refused sign-in removed
    // the only one. Any answer but Yes returns false and keeps the wizard open.
    if (modUsers::User_List().empty() &&
        platform::MsgBox("No User Stored! Continue?",
                         platform::vbYesNo | platform::vbQuestion | platform::vbSystemModal) != platform::vbYes)
        return false;
    // The configuration is saved before FirstRunSetup is cleared and the main window is shown.
    modTLC::Save_Config_File();
    modTLMain::FirstRunSetup = 0;
    if (g_showMain) g_showMain();
    // After this the wizard is scheduled for deletion, so the caller returns without touching
    // members.
    Unload();
    return true;
}

void NewSetup::closeEvent(QCloseEvent* e) {
    // A window already unloaded closes at once. During a run the close is refused; otherwise
    // closing means finishing through Done and is refused when Done declines.
    if (g_setup != this) {
        e->accept();
        return;
    }
    if (m_running || !Done()) {
        e->ignore();
        return;
    }
    e->accept();
}

// Rows outside 1 to 4 read as not shown.
bool NewSetup::rowShown(int row) const { return row >= 1 && row <= 4 && !Checks[row]->isHidden(); }
bool NewSetup::helpShown(int row) const { return row >= 1 && row <= 4 && !cmdHelp[row]->isHidden(); }

int NewSetup::rowResult(int row) const {
    // -1 for a row out of range or with no result shown; otherwise the 1 or 0 that setResult
    // stored.
    if (row < 1 || row > 4 || Validation[row]->isHidden()) return -1;
    const QVariant r = Validation[row]->property("result");
    return r.isValid() ? r.toInt() : -1;
}

std::string NewSetup::heading() const { return Checks[0]->text().toStdString(); }
