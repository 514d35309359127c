// The program's users: the gated switch that the tray menu and the options dialog share, the names
// and passwords the store can keep, and the login dialog at a gated last user's start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <functional>
#include <optional>

#include "options/login_form.h"
#include "options/users.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "users_fixture.h"

using optionstest::UsersFixture;

namespace {

// ---- The gated switch ----------------------------------------------------------------------------

struct SwitchCase {
    // Streamed into every failure message, so a failing row names its case.
    const char* name;
    const char* user;
    std::vector<std::string> answers;  // typed into the password question, in order
    // True means Switch_User_Gated returns true and the current user, LastUser and caption all
    // move to `user`; false means all three stay at "zed" and "before".
    bool switched;
    // One question is asked per answer consumed, so "wrong, then right" expects 2.
    int questions;
    // One box per wrong, non-empty answer: an empty answer gives up without a box, so "wrong, then
    // given up" shows 1.
    int wrongPasswordBoxes;
};

class GatedSwitchTest : public UsersFixture {};

TEST_F(GatedSwitchTest, AsksAGatedUsersPasswordUntilItIsRightOrGivenUp) {
    const SwitchCase cases[] = {
        {"no gate: no question", "bob", {}, true, 0, 0},
        {"right password", "alice", {"Secret1"}, true, 1, 0},
        {"wrong, then right", "alice", {"secret1", "Secret1"}, true, 2, 1},
        {"wrong, then given up", "alice", {"Secret", ""}, false, 2, 1},
        {"given up at once", "alice", {""}, false, 1, 0},
    };
    // Each row resets the store, caption, boxes and scripted inputs, so no row sees what the
    // previous one left.
    for (const auto& c : cases) {
        modTLC::ResetForTests();
        // The rows show that, among the stored users, alice is gated by "Secret1" and bob is not;
        // zed starts as the last user.
        storeUsers("zed");
        UserState::CurrentUserID = "zed";
        window.caption = "before";
        boxes.clear();
        // This replaces the scripted input boxes, so `inputs` must be dereferenced only after it.
        freshInputs();
        testsupport::ScriptedInputBoxes& answers = *inputs;
        for (const auto& a : c.answers) answers.answer(a);

        // Answers are consumed in queue order, one per question.
        EXPECT_EQ(modUsers::Switch_User_Gated(c.user), c.switched) << c.name;

        // ASSERT stops the whole test at the first row whose count is off, before the per-question
        // checks index into it.
        ASSERT_EQ(answers.asked().size(), static_cast<size_t>(c.questions)) << c.name;
        for (const auto& q : answers.asked()) {
            EXPECT_EQ(q.prompt, "User Password Required...") << c.name;
            EXPECT_EQ(q.title, "Password Required") << c.name;
            EXPECT_TRUE(q.hidden) << "the typed password is not shown, " << c.name;
        }
        ASSERT_EQ(boxes.shown().size(), static_cast<size_t>(c.wrongPasswordBoxes)) << c.name;
        for (const auto& b : boxes.shown()) {
            EXPECT_EQ(b.text, "Invalid Password....") << c.name;
            // The whole style is compared, so any extra or missing flag fails.
            EXPECT_EQ(b.style, platform::vbOKOnly | platform::vbExclamation | platform::vbSystemModal) << c.name;
            EXPECT_EQ(b.title, "Tolvane Rerode II") << c.name;
        }
        if (c.switched) {
            EXPECT_EQ(UserState::CurrentUserID, c.user) << c.name;
            EXPECT_EQ(value("Options", "LastUser"), c.user) << c.name;
            EXPECT_EQ(window.caption, captionFor(c.user)) << c.name;
        } else {
            EXPECT_EQ(UserState::CurrentUserID, "zed") << c.name;
            EXPECT_EQ(value("Options", "LastUser"), "zed") << c.name;
            EXPECT_EQ(window.caption, "before") << c.name;
        }
    }
}

// ---- Names and passwords the store can keep ------------------------------------------------------

TEST(UserNames, AreTrimmedAndRefusedWithTheStoresOwnMarks) {
    struct Case { const char* typed; const char* cleaned; bool valid; };
    const Case cases[] = {
        {"  bob  ", "bob", true},      {"Mary Ann", "Mary Ann", true}, {"   ", "", false},
        {"a=b", "a=b", false},         {"[Options]", "[Options]", false}, {"x]", "x]", false},
        {"two\r\nlines", "two\r\nlines", false}, {"line\nbreak", "line\nbreak", false},
    };
    // Validity is judged on the cleaned name: "   " trims to "" and is refused. Only outer blanks
    // are removed, and '=', '[', ']' and line breaks make a name invalid.
    for (const auto& c : cases) {
        const std::string cleaned = modUsers::Clean_User_Name(c.typed);
        EXPECT_EQ(cleaned, c.cleaned) << c.typed;
        EXPECT_EQ(modUsers::Valid_User_Name(cleaned), c.valid) << c.typed;
    }
    // Any leading or trailing blank counts, even a lone " "; an empty password or an inner blank
    // does not.
    for (const char* pw : {" lead", "trail ", " ", "  both  "}) EXPECT_TRUE(modUsers::Password_Has_Outer_Blank(pw)) << pw;
    for (const char* pw : {"", "in side", "x"}) EXPECT_FALSE(modUsers::Password_Has_Outer_Blank(pw)) << pw;
}

// ---- The login dialog ----------------------------------------------------------------------------

struct ProcessEnded {
    // Thrown from the exit hook, so the exit unwinds the test instead of ending the process.
    int code;
};

class LoginTest : public UsersFixture {
protected:
    void TearDown() override {
        UsersFixture::TearDown();
    }
    // Starts as the main window's load does, the test playing the user in the dialog.
    void start(std::function<void(Login&)> play) {
        // Reset here so `shown` reports only this start, which NoDialogForALastUserWithoutAGate
        // relies on.
        shown = false;
        // The hook records the list and selection as the dialog first appears, before `play` acts,
        // then hands the dialog to the test.
        Login::SetShowHookForTests([this, play](Login& dlg) {
            shown = true;
            entries = dlg.entries();
            selected = dlg.selectedEntry();
            play(dlg);
        });
        // This returns once the dialog is done; when no gate applies no dialog is shown and the
        // hook never runs.
        modUsers::Login_At_Start();
    }
    bool shown = false;
    std::vector<std::string> entries;
    std::string selected;
};

TEST_F(LoginTest, GatedLastUserLogsInWithTheExactPasswordOnly) {
    storeUsers("alice");
    // zed is added so the list order can be checked against four names plus GUEST.
    modTLC::Set_Config_Value("Users", "zed", "z");
    start([this](Login& dlg) {
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Tolvane Rerode II Login");
        dlg.typePassword("secret1");  // another letter case
        dlg.LoginCmd_Click();
        // The login dialog's box has its own text and title, unlike the gated switch's "Invalid
        // Password....".
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Invalid Password!");
        EXPECT_EQ(boxes.shown()[0].title, "Invalid Password");
        EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly | platform::vbExclamation | platform::vbSystemModal);
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        // A wrong password does not clear the box.
        EXPECT_EQ(dlg.UsersPassBox->text().toStdString(), "secret1") << "with the typed text";
        dlg.typePassword("Secret1");
        dlg.LoginCmd_Click();
    });
    EXPECT_TRUE(shown);
    // The users and GUEST, alphabetical without regard to case; the last user chosen.
    EXPECT_EQ(entries, (std::vector<std::string>{"alice", "bob", "GUEST", "zed"}));
    EXPECT_EQ(selected, "alice");
    EXPECT_EQ(UserState::CurrentUserID, "alice");
    EXPECT_EQ(window.caption, captionFor("alice"));
    EXPECT_EQ(value("Options", "LastUser"), "alice");
}

// The store finds Alice as alice: so does the dialog, and the current user is spelled as stored.
TEST_F(LoginTest, LastUserInAnotherCaseFindsTheStoredUser) {
    // The stored LastUser is "Alice", while the users are stored as "alice".
    storeUsers("Alice");
    start([](Login& dlg) {
        dlg.typePassword("Secret1");
        dlg.LoginCmd_Click();
    });
    EXPECT_TRUE(shown);
    // Both the selection and the current user take the stored spelling, not the LastUser spelling.
    EXPECT_EQ(selected, "alice");
    EXPECT_EQ(UserState::CurrentUserID, "alice");
}

TEST_F(LoginTest, AnUngatedEntryOrGuestIsTheLastUserAtOnceAndNeedsNoPassword) {
    for (const char* choice : {"bob", "GUEST"}) {
        // Reset per choice, so GUEST's run starts with alice as last user again.
        modTLC::ResetForTests();
        storeUsers("alice");
        start([choice](Login& dlg) {
            // Choosing an ungated entry makes it current and writes LastUser at once, before Login
            // is clicked.
            dlg.chooseUser(choice);
            EXPECT_EQ(UserState::CurrentUserID, choice);
            EXPECT_EQ(modTLC::Get_Config_Value("Options", "LastUser"), choice) << "at the choice";
            // The typed password is ignored for these entries; no box may appear.
            dlg.typePassword("anything");
            dlg.LoginCmd_Click();
        });
        EXPECT_EQ(UserState::CurrentUserID, choice);
        EXPECT_TRUE(boxes.shown().empty()) << choice;
    }
}

// A gated entry becomes current only with its password: choosing it changes nothing by itself.
TEST_F(LoginTest, ChoosingAGatedEntryDoesNotMakeItCurrent) {
    storeUsers("alice");
    modTLC::Set_Config_Value("Users", "carol", "c");
    // carol's LogIn value of "1", with her password "c", makes her gated, as the outcome below
    // shows.
    modTLC::Set_Config_Value("LogIn", "carol", "1");
    start([this](Login& dlg) {
        dlg.chooseUser("bob");
        dlg.chooseUser("carol");
        // Choosing carol left bob, the previous choice, current.
        EXPECT_EQ(UserState::CurrentUserID, "bob");
        EXPECT_EQ(value("Options", "LastUser"), "bob");
        dlg.typePassword("Secret1");  // alice's password is not carol's
        dlg.LoginCmd_Click();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Invalid Password!"});
        EXPECT_EQ(UserState::CurrentUserID, "bob");
        // Only carol's own stored password lets her in.
        dlg.typePassword("c");
        dlg.LoginCmd_Click();
    });
    EXPECT_EQ(UserState::CurrentUserID, "carol");
    EXPECT_EQ(value("Options", "LastUser"), "bob") << "a gated user is never written as the last user here";
}

TEST_F(LoginTest, AGatedUserWithAnEmptyStoredPasswordLogsInWithAnEmptyBox) {
    storeUsers("alice");
    // An empty stored password matches the untouched, empty password box.
    modTLC::Set_Config_Value("Users", "alice", "");
    start([](Login& dlg) { dlg.LoginCmd_Click(); });
    EXPECT_EQ(UserState::CurrentUserID, "alice");
}

TEST_F(LoginTest, NoDialogForALastUserWithoutAGate) {
    storeUsers("bob");
    // Any call to the hook means a dialog appeared and fails the test.
    start([](Login&) { ADD_FAILURE() << "no dialog"; });
    EXPECT_FALSE(shown);
    EXPECT_EQ(UserState::CurrentUserID, "bob");
}

// Exit, and the window system's close, end the program there and then: nothing is saved, and the
// choice made in the dialog is lost with the rest.
TEST_F(LoginTest, ExitOrCloseEndsTheProgramWritingNothing) {
    for (bool byClose : {false, true}) {
        modTLC::ResetForTests();
        // Set after the reset, so the save writes into the test's own data folder.
        modTLMain::DataFolder = data.dataFolder();
        storeUsers("alice");
        modTLC::Save_Config_File();
        // Snapshot compared after the exit, to prove nothing was rewritten.
        const std::string saved = data.read("tl2cf.dat");
        // The throw escapes Login_At_Start and start(), landing in the catch below.
        platform::setExitHookForTests([](int code) { throw ProcessEnded{code}; });
        std::optional<int> ended;
        try {
            start([byClose](Login& dlg) {
                // Choosing bob would write LastUser, but only in memory, and the exit discards it.
                dlg.chooseUser("bob");  // the last user, in memory only
                if (byClose)
                    dlg.close();
                else
                    dlg.ExitCmd_Click();
            });
        } catch (const ProcessEnded& e) {
            ended = e.code;
        }
        ASSERT_TRUE(ended.has_value()) << "by close: " << byClose;
        // Both ways out end the program with code 0.
        EXPECT_EQ(*ended, 0);
        EXPECT_EQ(data.read("tl2cf.dat"), saved) << "by close: " << byClose;
        EXPECT_TRUE(window.caption.empty()) << "no main window caption was written";
        // Pending events run first, so a closed dialog is no longer counted as visible.
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName() == "Login" && w->isVisible()) << "by close: " << byClose;
    }
}

}  // namespace
