// The Users page of the options dialog with its add-user and change-password dialogs: the two
// user lists, choosing, adding, deleting users, changing a password and testing a sign-in.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFontMetrics>
#include <QFont>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <memory>

#include "fake_clipboard.h"
#include "fake_clock.h"
#include "fake_service.h"
#include "fake_signin.h"
#include "foundation/main_window_link.h"
#include "options/add_user_form.h"
#include "options/change_password_form.h"
#include "options/users.h"
#include "options/users_tab.h"
#include "platform/message_box.h"
#include "platform/window_routines.h"
#include "recording_main_window.h"
#include "service/cookie_jar.h"
#include "service/sign_in.h"
#include "service/wininet.h"
#include "users_fixture.h"

using optionstest::UsersFixture;
using testsupport::FakeService;
using testsupport::FakeSignIn;
using testsupport::Fault;
using testsupport::ScriptedResponse;
using testsupport::SignInAnswer;

namespace {

// Reads the list's entries in index order, so a test can compare the Bid Groups list's order with
// the expected one; an empty list gives an empty vector.
std::vector<std::string> entriesOf(const QComboBox* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->itemText(i).toStdString());
    return out;
}

// The page in a window of its own, with the Bid Groups page's user list beside it.
class UsersTabTest : public UsersFixture {
protected:
    // A bare QWidget stands for the options dialog. The page and the Bid Groups list are its Qt
    // children, so both pointers stay valid until dialog.reset() in TearDown. The three hooks
    // count group loads and e-mail loads and record each user whose groups the list comes to show.
    void SetUp() override {
        UsersFixture::SetUp();
        dialog = std::make_unique<QWidget>();
        tab = new UsersTab(dialog.get());
        groupsList = new QComboBox(dialog.get());
        // Fires on every change of the list's current index, so groupsShownFor gets one entry for
        // each switch the page makes, in order.
        QObject::connect(groupsList, &QComboBox::currentIndexChanged, [this] { groupsShownFor.push_back(groupsList->currentText().toStdString()); });
        tab->setGroupsUserList(groupsList);
        tab->setLoadSetupGroups([this] { ++groupLoads; });
        tab->setLoadEmailSettings([this] { ++emailLoads; });
    }
    // Any add-user or change-password dialog a test left open is closed through its cancel path
    // (argument 1). Queued events then run before the parent widget and the fixture's items go
    // away.
    void TearDown() override {
        if (AddUser::loaded()) AddUser::loaded()->cmdAddUser_Click(1);
        if (ChgPass::loaded()) ChgPass::loaded()->cmdOK_Click(1);
        QApplication::processEvents();
        dialog.reset();
        UsersFixture::TearDown();
    }
    // The users, the current user, and the page filled as the dialog's load fills it.
    void open(const std::string& current) {
        // The store then holds bob, alice and Carol in that key order, with alice gated (LogIn=1)
        // and LastUser bob. Carol has no LogIn key and is capitalised, so the sorted lists read
        // alice, bob, Carol and show the sort ignores case.
        storeUsers("bob");
        modTLC::Set_Config_Value("Users", "Carol", "c");
        // Set before Load_Users because the load selects the entry of the current user.
        UserState::CurrentUserID = current;
        tab->Load_Users();
        // Cleared after the load, so tests see only the list changes made by the actions that
        // follow.
        groupsShownFor.clear();
    }

    // Owns the page and the groups list; the raw pointers below must not be used after it is
    // reset.
    std::unique_ptr<QWidget> dialog;
    UsersTab* tab = nullptr;
    QComboBox* groupsList = nullptr;
    std::vector<std::string> groupsShownFor;
    int groupLoads = 0;
    int emailLoads = 0;
};

TEST_F(UsersTabTest, LoadFillsBothListsAndSelectsTheCurrentUser) {
    open("bob");
    const std::vector<std::string> sorted{"alice", "bob", "Carol"};
    EXPECT_EQ(tab->entries(), sorted);
    EXPECT_EQ(entriesOf(groupsList), sorted);
    EXPECT_EQ(tab->selectedEntry(), "bob");
    // Index 1 is bob in the sorted list alice, bob, Carol.
    EXPECT_EQ(groupsList->currentIndex(), 1);
    // The load runs the group load once.
    EXPECT_EQ(groupLoads, 1);
    // Selecting the current user changes nothing.
    EXPECT_EQ(grid.gridLoads, 0);
    EXPECT_EQ(emailLoads, 0);
    EXPECT_TRUE(inputs->asked().empty());
    EXPECT_TRUE(tab->cmdChgPass->isEnabled());

    // Opening again with an empty current user stores the same users and reloads. No entry is
    // selected, the page shows its placeholder text and the groups list has no current index (-1).
    open("");
    EXPECT_EQ(tab->selectedEntry(), "");
    EXPECT_EQ(tab->listText(), "No User Selected");
    EXPECT_EQ(groupsList->currentIndex(), -1);
    EXPECT_FALSE(tab->cmdChgPass->isEnabled()) << "no current user: no password to change";
}

// Each case starts from current user bob and picks another entry. Carol has no gate, so no
// question is asked. alice is gated, so her password is asked once. An empty answer stands for the
// user giving up.
TEST_F(UsersTabTest, ChoosingAUserMakesItCurrentAfterAGatedUsersPassword) {
    struct Case {
        const char* name;
        const char* choice;
        const char* answer;  // nullptr: no question expected
        bool switched;
    };
    // The cases in order: one with no gate, one gated with the right password, and one gated and
    // given up.
    const Case cases[] = {
        {"no gate", "Carol", nullptr, true},
        {"gate, right password", "alice", "Secret1", true},
        {"gate, given up", "alice", "", false},
    };
    for (const auto& c : cases) {
        // Clearing the store and reopening puts every case back on the same users, with LastUser
        // bob.
        modTLC::ResetForTests();
        open("bob");
        grid.gridLoads = 0;
        emailLoads = 0;
        window.caption = "before";
        freshInputs();
        // Taken after freshInputs, which replaces the object; a reference taken before it would
        // dangle.
        testsupport::ScriptedInputBoxes& answers = *inputs;
        if (c.answer) answers.answer(c.answer);
        tab->chooseUser(c.choice);
        // One question only when an answer was scripted, which happens only for gated alice.
        EXPECT_EQ(answers.asked().size(), c.answer ? 1u : 0u) << c.name;
        if (c.switched) {
            EXPECT_EQ(UserState::CurrentUserID, c.choice) << c.name;
            EXPECT_EQ(value("Options", "LastUser"), c.choice) << c.name;
            EXPECT_EQ(window.caption, captionFor(c.choice)) << c.name;
            EXPECT_EQ(groupsList->currentText().toStdString(), c.choice) << c.name;
            EXPECT_EQ(groupsShownFor, std::vector<std::string>{c.choice}) << "its groups are shown, " << c.name;
            EXPECT_EQ(grid.gridLoads, 1) << c.name;
            EXPECT_EQ(emailLoads, 1) << c.name;
        } else {
            EXPECT_EQ(UserState::CurrentUserID, "bob") << c.name;
            EXPECT_EQ(value("Options", "LastUser"), "bob") << c.name;
            EXPECT_EQ(window.caption, "before") << c.name;
            // Giving up leaves no entry selected, not even bob's, while bob stays current.
            EXPECT_EQ(tab->selectedEntry(), "") << "no entry stays selected, " << c.name;
            EXPECT_EQ(grid.gridLoads, 0) << c.name;
        }
    }
    // The entry that is already current: nothing happens, not even for a gated user.
    modTLC::ResetForTests();
    // Makes alice current by way of bob. bob is ungated, so no answer is used there; Secret1 then
    // answers alice's gate.
    open("alice");
    tab->chooseUser("bob");
    inputs->answer("Secret1");
    tab->chooseUser("alice");
    EXPECT_EQ(UserState::CurrentUserID, "alice");
    const size_t asked = inputs->asked().size();
    // A click on the entry that is already current must ask nothing, so the count of questions
    // stays as it was.
    tab->UserListbox_Click();
    EXPECT_EQ(inputs->asked().size(), asked);
}

// A wrong password's note, and the question after it, come from the options dialog and belong to
// it, not to the main window the program shows beside it: answered, the dialog is on top again.
TEST_F(UsersTabTest, AWrongPasswordsNoteBelongsToTheOptionsDialog) {
    // A main window shown beside the dialog, so the test can tell whose dialog the note belongs
    // to.
    QMainWindow main;
    main.show();
    dialog->show();
    // Run twice: once with no active window and once with the main window active.
    for (QWidget* active : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(&main)}) {
        SCOPED_TRACE(active ? "the main window active" : "no window active");
        QApplication::setActiveWindow(active);  // the offscreen desktop activates no window by itself
        open("bob");
        std::vector<QWidget*> owners;
        // Records, at the moment each message box shows, the widget that platform::dialogOwner()
        // reports.
        boxes.whileShown = [&](const std::string&) { owners.push_back(platform::dialogOwner()); };
        freshInputs();
        // The first answer is wrong and brings the one "Invalid Password...." note; the question
        // is then asked again and Secret1 passes the gate.
        inputs->answer("wrong");
        inputs->answer("Secret1");
        tab->chooseUser("alice");
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Invalid Password...."});
        EXPECT_EQ(owners, std::vector<QWidget*>{dialog.get()});
        EXPECT_EQ(UserState::CurrentUserID, "alice");
        // Once answered, the owner is the active window again, or the main window when none was
        // active.
        EXPECT_EQ(platform::dialogOwner(), active ? active : static_cast<QWidget*>(&main)) << "only while it asks";
        // Emptied so the second pass counts only its own boxes.
        boxes.clear();
    }
    // The hook captured a vector that was local to the loop, so it is dropped before any later box
    // could call it.
    boxes.whileShown = nullptr;
}

// ---- Add New User --------------------------------------------------------------------------------

TEST_F(UsersTabTest, AddUserRefusesIncompleteOrUnusableEntries) {
    // Opens the add-user dialog and checks each refused entry in turn within that same dialog.
    open("bob");
    tab->cmdAddUser_Click();
    ASSERT_NE(AddUser::loaded(), nullptr);
    AddUser& dlg = *AddUser::loaded();
    for (const auto& c : optionstest::kRefusedEntries) {
        boxes.clear();
        dlg.UsersIDBox->setText(c.id);
        dlg.UsersPassBox->setText(c.password);
        dlg.UsersConfirmBox->setText(c.confirm);
        // Argument 0 is Add User; argument 1 closes the dialog, as TearDown and the replace test
        // use it.
        dlg.cmdAddUser_Click(0);
        // Each refusal shows exactly one OK-only, system-modal note and leaves the dialog open.
        ASSERT_EQ(boxes.shown().size(), 1u) << c.id;
        EXPECT_EQ(boxes.shown()[0].text, c.message) << c.id;
        EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly | platform::vbSystemModal) << c.id;
        EXPECT_EQ(AddUser::loaded(), &dlg) << "the dialog stays open, " << c.id;
    }
    // None of the refused entries stored dave or changed the current user.
    EXPECT_EQ(value("Users", "dave"), "<none>");
    EXPECT_EQ(UserState::CurrentUserID, "bob");
}

TEST_F(UsersTabTest, AddUserStoresTheTrimmedLowerCaseIdAndMakesItCurrent) {
    // Run once without the gate box ticked and once with it, each from a fresh store.
    for (bool gate : {false, true}) {
        modTLC::ResetForTests();
        open("bob");
        tab->cmdAddUser_Click();
        AddUser& dlg = *AddUser::loaded();
        // The ID is trimmed and lower-cased to "dave". The password's inner blank is accepted,
        // since only leading or trailing blanks are refused.
        dlg.UsersIDBox->setText("  Dave ");
        dlg.UsersPassBox->setText("pa ss");
        dlg.UsersConfirmBox->setText("pa ss");
        if (gate) dlg.ReqPassword->setChecked(true);
        dlg.cmdAddUser_Click(0);
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(AddUser::loaded(), nullptr) << "closed";
        EXPECT_EQ(value("Users", "dave"), "pa ss");
        // A new user's key is added at the end of the Users section.
        EXPECT_EQ(modTLC::Get_Section_Keys("Users").back(), "dave");
        EXPECT_EQ(value("LogIn", "dave"), gate ? "1" : "0");
        EXPECT_EQ(value("Options", "LastUser"), "dave");
        // Adding a user also sets the General category key to "1".
        EXPECT_EQ(value("Categories", "General"), "1");
        EXPECT_EQ(UserState::CurrentUserID, "dave");
        EXPECT_EQ(window.caption, captionFor("dave"));
        const std::vector<std::string> sorted{"alice", "bob", "Carol", "dave"};
        EXPECT_EQ(tab->entries(), sorted);
        EXPECT_EQ(entriesOf(groupsList), sorted);
        EXPECT_EQ(tab->selectedEntry(), "dave");
        EXPECT_EQ(groupsList->currentText().toStdString(), "dave");
        // Unlike choosing a user from the list, adding one does not reload the grid.
        EXPECT_EQ(grid.gridLoads, 0) << "the grid is not reloaded";
    }
}

// An ID that names a stored user in any letter case replaces it only when the user agrees, under
// the name it is stored as.
TEST_F(UsersTabTest, AddUserAsksBeforeReplacingAUser) {
    // Answered No first, then Yes, each time from a fresh store.
    for (int answer : {platform::vbNo, platform::vbYes}) {
        modTLC::ResetForTests();
        open("bob");
        tab->cmdAddUser_Click();
        AddUser& dlg = *AddUser::loaded();
        // "CAROL" matches the stored "Carol" regardless of case. The question names the stored
        // spelling, and a replaced user keeps it.
        dlg.UsersIDBox->setText("CAROL");
        dlg.UsersPassBox->setText("new");
        dlg.UsersConfirmBox->setText("new");
        boxes.clear();
        boxes.answer(answer);
        dlg.cmdAddUser_Click(0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "User Carol Already Exists! Replace User?");
        EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2 |
                                              platform::vbSystemModal);
        if (answer == platform::vbNo) {
            EXPECT_EQ(value("Users", "Carol"), "c");
            EXPECT_EQ(UserState::CurrentUserID, "bob");
            EXPECT_EQ(AddUser::loaded(), &dlg) << "the dialog stays open";
            // Cancel closes the dialog that the No answer left open, before the next pass.
            dlg.cmdAddUser_Click(1);
        } else {
            EXPECT_EQ(value("Users", "Carol"), "new");
            // Replacing a user keeps the key's place and spelling; nothing is added at the end.
            EXPECT_EQ(modTLC::Get_Section_Keys("Users"), (std::vector<std::string>{"bob", "alice", "Carol"}));
            // The gate box was not ticked, so the replaced user is ungated.
            EXPECT_EQ(value("LogIn", "Carol"), "0");
            EXPECT_EQ(UserState::CurrentUserID, "Carol");
            EXPECT_EQ(AddUser::loaded(), nullptr);
        }
    }
}

TEST_F(UsersTabTest, ConfirmationLabelColourAndGateBoxFollowTheConfirmation) {
    open("bob");
    tab->cmdAddUser_Click();
    AddUser& dlg = *AddUser::loaded();
    dlg.UsersConfirmBox->setText("x");  // typed before the password: nothing changes
    // A confirmation typed with no password yet leaves the label at 0 and the gate box off.
    EXPECT_EQ(dlg.confirmColour(), 0);
    EXPECT_FALSE(dlg.ReqPassword->isEnabled());
    dlg.UsersPassBox->setText("pass");
    struct Step { const char* confirm; long colour; bool gateBox; };
    const Step steps[] = {{"pas", 255, false}, {"pass", 40960, true}, {"", 0, false}, {"PASS", 255, false},
                          {"pass", 40960, true}};
    for (const auto& s : steps) {
        dlg.UsersConfirmBox->setText(s.confirm);
        EXPECT_EQ(dlg.confirmColour(), s.colour) << s.confirm;
        EXPECT_EQ(dlg.ReqPassword->isEnabled(), s.gateBox) << s.confirm;
        EXPECT_EQ(dlg.LabConfirmPass->palette().color(QPalette::WindowText),
                  QColor(s.colour & 0xFF, (s.colour >> 8) & 0xFF, 0))
            << s.confirm;
    }
    // Only the confirmation box recolours the label, so the last match's colour stays.
    dlg.UsersPassBox->setText("other");  // the password box does not recolour
    EXPECT_EQ(dlg.confirmColour(), 40960);
}

// ---- Change Password ----------------------------------------------------------------------------

TEST_F(UsersTabTest, ChangePasswordReplacesTheCurrentUsersPassword) {
    // bob's current password is b0b and he is ungated; the dialog's title must name him.
    open("bob");
    tab->cmdChgPass_Click();
    ASSERT_NE(ChgPass::loaded(), nullptr);
    ChgPass& dlg = *ChgPass::loaded();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Change bob Password");
    struct Case { const char* password; const char* confirm; const char* message; };
    const Case refused[] = {
        {"", "", "No User Password Entered...."},
        {" new", " new", "Password Can't Begin or End with a Blank!"},
        {"new", "New", "Error! Invalid Confirmation Password."},
    };
    for (const auto& c : refused) {
        boxes.clear();
        // Text1[1] holds the new password and Text1[2] its confirmation.
        dlg.Text1[1]->setText(c.password);
        dlg.Text1[2]->setText(c.confirm);
        dlg.cmdOK_Click(0);
        // Each refusal shows its one note, keeps the dialog open and leaves bob's password as it
        // was.
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message}) << c.password;
        EXPECT_EQ(ChgPass::loaded(), &dlg) << c.password;
        EXPECT_EQ(value("Users", "bob"), "b0b") << c.password;
    }
    boxes.clear();
    dlg.Text1[1]->setText("n3w");
    dlg.Text1[2]->setText("n3w");
    dlg.cmdOK_Click(0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Your Password has been Changed"});
    EXPECT_EQ(value("Users", "bob"), "n3w");
    // Changing the password leaves the LogIn gate untouched.
    EXPECT_EQ(value("LogIn", "bob"), "0") << "the gate is not touched";
    EXPECT_EQ(ChgPass::loaded(), nullptr);

    // Without a current user there is nothing to change: the button is off and opens nothing.
    open("");
    // With no current user the button is disabled, and its handler opens no dialog either.
    tab->cmdChgPass_Click();
    EXPECT_EQ(ChgPass::loaded(), nullptr);
}

// A key pressed in the dialog, where the user's keyboard sends it: to the box or button with the
// focus, and from there to the window.
void press(QWidget& dlg, int key) {
    // The event goes to the focused widget if the dialog has one, otherwise to the dialog itself.
    // Only the key press is sent.
    QWidget* target = dlg.focusWidget() ? dlg.focusWidget() : &dlg;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// The new password, Tab, the confirmation, then Enter (Change, the button drawn as the default)
// or a click on Change.
void typeAndChange(ChgPass& dlg, const QString& password, bool byEnter = true) {
    dlg.Text1[1]->setFocus();
    dlg.Text1[1]->setText(password);
    press(dlg, Qt::Key_Tab);
    EXPECT_EQ(dlg.focusWidget(), dlg.Text1[2]);
    dlg.Text1[2]->setText(password);
    // Return reaches the default button from the focused confirmation box; otherwise Change is
    // clicked directly.
    if (byEnter)
        press(dlg, Qt::Key_Return);
    else
        dlg.cmdOK[0]->click();
}

// The dialog writes the password of the user it was opened for, whom its caption names, also when
// another user became current meanwhile by the user list; opened again, it is for the user current
// then, with empty boxes. A user deleted meanwhile gets no line again: Change says so.
TEST_F(UsersTabTest, ChangePasswordWritesTheUserItWasOpenedFor) {
    open("bob");
    dialog->show();
    // Clicked through the button's signal, as the user would, rather than by calling the handler.
    tab->cmdChgPass->click();
    ChgPass* dlg = ChgPass::loaded();
    ASSERT_NE(dlg, nullptr);
    // Makes the dialog the active window, so focus and the key events go to its widgets.
    QApplication::setActiveWindow(dlg);
    EXPECT_TRUE(dlg->cmdOK[0]->isDefault()) << "Change is drawn as what Enter does";
    // Carol is ungated, so the switch happens with no question while the dialog is still open for
    // bob.
    tab->chooseUser("Carol");
    ASSERT_EQ(UserState::CurrentUserID, "Carol");
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Change bob Password");
    boxes.clear();
    typeAndChange(*dlg, "n3w", false);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Your Password has been Changed"});
    EXPECT_EQ(value("Users", "bob"), "n3w");
    EXPECT_EQ(value("Users", "Carol"), "c") << "never the user who became current";
    EXPECT_EQ(ChgPass::loaded(), nullptr);
    // Lets queued events from the closed dialog run before it is opened again.
    QApplication::processEvents();

    // Open for Carol with something typed; bob current again and Change Password once more.
    tab->cmdChgPass->click();
    dlg = ChgPass::loaded();
    ASSERT_NE(dlg, nullptr);
    // Text typed for Carol. When the dialog is reopened after bob becomes current again, it must
    // be the same object, titled for bob, with its boxes emptied.
    dlg->Text1[1]->setText("half");
    tab->chooseUser("bob");
    tab->cmdChgPass->click();
    ASSERT_EQ(ChgPass::loaded(), dlg);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Change bob Password");
    EXPECT_TRUE(dlg->Text1[1]->text().isEmpty());
    QApplication::setActiveWindow(dlg);
    typeAndChange(*dlg, "again");
    EXPECT_EQ(value("Users", "bob"), "again");
    EXPECT_EQ(value("Users", "Carol"), "c");
    QApplication::processEvents();

    // Open for bob, bob deleted from the list meanwhile: refused, no line for bob again.
    tab->cmdChgPass->click();
    dlg = ChgPass::loaded();
    ASSERT_NE(dlg, nullptr);
    // Removes bob's keys while the dialog is still open for him, so Change must now refuse.
    tab->DeleteUser->click();  // bob is selected; the question is answered Yes
    ASSERT_EQ(value("Users", "bob"), "<none>");
    boxes.clear();
    QApplication::setActiveWindow(dlg);
    typeAndChange(*dlg, "late");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"User bob No Longer Exists!"});
    EXPECT_EQ(value("Users", "bob"), "<none>");
    EXPECT_EQ(ChgPass::loaded(), dlg) << "the dialog stays for Cancel";
    // Escape closes the dialog without writing anything, just as Cancel does.
    press(*dlg, Qt::Key_Escape);
    EXPECT_EQ(ChgPass::loaded(), nullptr) << "Esc is Cancel";
}

// The title names the user the dialog writes: the window is wide enough for a title bar to show
// it whole, however long the name.
TEST_F(UsersTabTest, ChangePasswordIsWideEnoughForItsWholeTitle) {
    // A name long enough to test the dialog's width against its title.
    const std::string longName = "a_seller_with_a_rather_long_user_id_2026";
    storeUsers("bob");
    modTLC::Set_Config_Value("Users", longName, "x");
    for (const std::string& user : {std::string("bob"), longName}) {
        // Set before the reload, so the page selects this user and enables the Change Password
        // button.
        UserState::CurrentUserID = user;
        tab->Load_Users();
        tab->cmdChgPass->click();
        ChgPass* dlg = ChgPass::loaded();
        ASSERT_NE(dlg, nullptr);
        // The application font in bold is the yardstick here; the dialog must be wider than its
        // title set in that font.
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GT(dlg->width(), QFontMetrics(bold).horizontalAdvance(dlg->windowTitle())) << user;
        // Closed through its cancel path, with events run, before it is opened for the next user.
        dlg->cmdOK_Click(1);
        QApplication::processEvents();
    }
}

// Enter in the add-user dialog's boxes is Add User, the button drawn as the default; Esc is Cancel
// and stores nothing.
TEST_F(UsersTabTest, AddUserTakesEnterAndEsc) {
    open("bob");
    dialog->show();
    tab->cmdAddUser->click();
    AddUser* dlg = AddUser::loaded();
    ASSERT_NE(dlg, nullptr);
    QApplication::setActiveWindow(dlg);
    // The focus is in the confirmation box, so Return goes from there to the default button, Add
    // User.
    dlg->UsersConfirmBox->setFocus();
    EXPECT_TRUE(dlg->cmdAddUser[0]->isDefault()) << "Add User is drawn as what Enter does";
    dlg->UsersIDBox->setText("dave");
    dlg->UsersPassBox->setText("pw");
    dlg->UsersConfirmBox->setText("pw");
    press(*dlg, Qt::Key_Return);
    EXPECT_EQ(AddUser::loaded(), nullptr) << "Enter added the user";
    EXPECT_EQ(value("Users", "dave"), "pw");
    QApplication::processEvents();

    tab->cmdAddUser->click();
    dlg = AddUser::loaded();
    ASSERT_NE(dlg, nullptr);
    QApplication::setActiveWindow(dlg);
    // Escape is pressed with text in the ID box, yet nothing is stored.
    dlg->UsersIDBox->setFocus();
    dlg->UsersIDBox->setText("erin");
    press(*dlg, Qt::Key_Escape);
    EXPECT_EQ(AddUser::loaded(), nullptr) << "Esc is Cancel";
    EXPECT_EQ(value("Users", "erin"), "<none>");
    QApplication::processEvents();
}

// ---- Delete User --------------------------------------------------------------------------------

// The selected entry is deleted; the tray menu may have made another user current meanwhile.
TEST_F(UsersTabTest, DeleteUserRemovesTheUsersKeysAndCookies) {
    struct Case {
        const char* name;
        const char* current;   // when Delete is pressed
        const char* lastUser;
        bool lastUserGoes;
    };
    // The deleted entry is always bob, the one selected when the page was opened. The current user
    // and LastUser vary: LastUser "BOB" is removed because it matches bob regardless of case.
    const Case cases[] = {
        {"another current and last user", "Carol", "Carol", false},
        {"the last user in another case", "Carol", "BOB", true},
        {"the current user", "bob", "bob", true},
    };
    for (const auto& c : cases) {
        modTLC::ResetForTests();
        open("bob");
        // Changed after the load, so in the first two cases the selected entry is not the current
        // user.
        UserState::CurrentUserID = c.current;
        modTLC::Set_Config_Value("Options", "LastUser", c.lastUser);
        // Cookies are stored for two users, to show that only bob's are dropped.
        modWinInet::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: s=1; path=/\r\n\r\n", "bob");
        modWinInet::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: t=2; path=/\r\n\r\n", "Carol");
        window.caption = "before";
        boxes.clear();
        tab->DeleteUser_Click();
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].text, "Delete User - bob?") << c.name;
        EXPECT_EQ(boxes.shown()[0].title, "Delete User") << c.name;
        EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2 |
                                              platform::vbSystemModal)
            << c.name;
        EXPECT_EQ(value("Users", "bob"), "<none>") << c.name;
        EXPECT_EQ(value("LogIn", "bob"), "<none>") << c.name;
        EXPECT_EQ(value("Options", "LastUser"), c.lastUserGoes ? "<none>" : c.lastUser) << c.name;
        EXPECT_EQ(modWinInet::Get_Cookie_Header("bob"), "") << c.name;
        EXPECT_EQ(modWinInet::Get_Cookie_Header("Carol"), "Cookie: t=2\r\n") << "other users keep theirs, " << c.name;
        EXPECT_EQ(tab->entries(), (std::vector<std::string>{"alice", "Carol"})) << c.name;
        EXPECT_EQ(entriesOf(groupsList), (std::vector<std::string>{"alice", "Carol"})) << c.name;
        // After deleting, no entry is selected in the page.
        EXPECT_EQ(tab->selectedEntry(), "") << c.name;
        if (std::string(c.current) == "bob") {
            EXPECT_EQ(UserState::CurrentUserID, "") << c.name;
            // Deleting the current user empties the current user and the caption's user and
            // category, and disables Change Password.
            EXPECT_EQ(window.caption, "Tolvane Rerode II  -  User:   -  Category:") << c.name;
            EXPECT_FALSE(tab->cmdChgPass->isEnabled()) << c.name;
        } else {
            // Deleting another user leaves the current user and the caption as they were.
            EXPECT_EQ(UserState::CurrentUserID, c.current) << c.name;
            EXPECT_EQ(window.caption, "before") << c.name;
        }
    }
}

TEST_F(UsersTabTest, DeleteUserSaysWhenTheUserHasArmedBidsAndNoKeepsTheUser) {
    // Only alice's items with a bid time above 0 that are not "Completed" are counted: the 10 s
    // one and the "BidPending" one make 2. The bid-less item, the completed one and bob's item are
    // not counted.
    open("alice");
    addItem("alice", 10);
    addItem("alice", 5, "BidPending");
    addItem("alice", 0);               // no bid
    addItem("alice", 8, "Completed");  // done
    addItem("bob", 10);                // another user's
    // Answering No keeps alice's password and all three entries.
    boxes.answer(platform::vbNo);
    tab->DeleteUser_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Delete User - alice?\r\n\r\nThis user has 2 armed bid(s), which can no longer be placed once the user "
              "is deleted.");
    EXPECT_EQ(value("Users", "alice"), "Secret1");
    EXPECT_EQ(tab->entries().size(), 3u);
}

// ---- Check User ID ------------------------------------------------------------------------------

class CheckUserIdTest : public UsersTabTest {
protected:
    // Resets the connection settings and the program's state, sets the default user agent and
    // points the client at the fake service, all before any test sends a request.
    void SetUp() override {
        UsersTabTest::SetUp();
        modWinInet::ResetForTests();
        TLMainState::ResetForTests();
        modTLMain::DefaultUserAgent = modTLMain::kDefaultUserAgent;
        fake.useForClient();
    }
    void TearDown() override {
        // The fake service is stopped before the base teardown closes the dialogs and destroys the
        // page.
        fake.stop();
        UsersTabTest::TearDown();
    }
    // The fake clock, the clipboard and the status line replace the real ones for as long as the
    // fixture lives.
    testsupport::FakeTime time;
    FakeService fake;
    testsupport::FakeClipboard clipboard;
    testsupport::RecordingStatusLine status;
};

TEST_F(CheckUserIdTest, NeedsACurrentUserWithAPassword) {
    // With no current user the check says "No User Selected!" (padded with blanks). bob with an
    // empty password gets the second note, without the system-modal flag. Neither check sends a
    // request or shows the label.
    open("");
    tab->TestUserID_Click();
    open("bob");
    modTLC::Set_Config_Value("Users", "bob", "");
    tab->TestUserID_Click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "        No User Selected!        ");
    EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly | platform::vbSystemModal);
    EXPECT_EQ(boxes.shown()[1].text, "No User Password Found");
    EXPECT_EQ(boxes.shown()[1].style, platform::vbOKOnly);
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_TRUE(tab->labTestID->isHidden());
}

TEST_F(CheckUserIdTest, ReportsTheSignInsOutcome) {
    struct Case {
        const char* name;
        SignInAnswer answer;
        const char* label;
        const char* message;
        // Runs after FakeSignIn::install, so the routes it adds or the settings it changes
        // override the installed answer.
        std::function<void()> arrange = {};  // after the answer is installed
    };
    // Replaces the answer to the sign-in form's POST with the given response.
    const auto formAnswer = [this](ScriptedResponse r) {
        fake.route(FakeSignIn::signInHost(), "POST", modTLMain::kSignInPath, std::move(r));
    };
    // A page with status 500, to show that the server's status is reported.
    ScriptedResponse serverError = ScriptedResponse::ok("<html><body>Internal Server Error</body></html>");
    serverError.status = 500;
    // The answer stalls before any headers are sent; together with textStallMs it makes the case
    // where no answer comes in time.
    ScriptedResponse stall;
    stall.fault = Fault::StallBeforeHeaders;
    const Case cases[] = {
        {"signed in", SignInAnswer::MemberPages, "User ID/Password is OK!", nullptr},
        {"refused", SignInAnswer::Refused, "Checking User ID and Password",
         "User ID/Password Failed!\r\n\r\n"
         "Detailed information has been copied to your clipboard for review.\r\n"
         "To view this information, paste the information into any \r\n"
         "text program such as Notepad.\r\n"},
        // "No Internet Connection" only when there is none; any other failure says what failed.
        {"no connection", SignInAnswer::MemberPages, "Checking User ID and Password",
         "User ID/Password Failed!\r\n\r\nNo Internet Connection",
         [] { modWinInet::Settings().unknownHosts = {FakeSignIn::signInHost()}; }},
        {"connection dropped", SignInAnswer::NoResponse, "Checking User ID and Password",
         "User ID/Password Failed!\r\n\r\nConnection to eBay Failed - Error 12030"},
        {"server error", SignInAnswer::MemberPages, "Checking User ID and Password",
         "User ID/Password Failed!\r\n\r\neBay Server Error 500", [&] { formAnswer(serverError); }},
        {"no answer in time", SignInAnswer::MemberPages, "Checking User ID and Password",
         "User ID/Password Failed!\r\n\r\nNo Answer From eBay In Time",
         [&] {
             modWinInet::Settings().textStallMs = 300;
             formAnswer(stall);
         }},
    };
    for (const auto& c : cases) {
        open("bob");
        boxes.clear();
        // Emptied so that the refused case's check finds only the text this attempt copied.
        clipboard.setText("");
        // Cleared each pass, so only the no-connection case lacks the sign-in host.
        modWinInet::Settings().unknownHosts.clear();
        FakeSignIn::install(fake, c.answer);
        if (c.arrange) c.arrange();
        tab->TestUserID_Click();
        // The label reads OK only after a successful sign-in; every failure leaves the checking
        // text, and the label is shown in every case.
        EXPECT_EQ(tab->labTestID->text().toStdString(), c.label) << c.name;
        EXPECT_FALSE(tab->labTestID->isHidden()) << c.name;
        EXPECT_EQ(boxes.texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.name;
        // A refusal copies the error page to the clipboard, as its note says.
        if (c.answer == SignInAnswer::Refused) {
            EXPECT_NE(clipboard.text().find("Error Page (Text Only) Follows"), std::string::npos) << c.name;
        }
        // Whatever the outcome, the sign-in test flag and the download-busy flag are back at 0
        // afterwards.
        EXPECT_EQ(UserState::SignInTest, 0) << c.name;
        EXPECT_EQ(TLMainState::DownloadBusy, 0) << c.name;
    }
}

}  // namespace
