// The options dialog's eMail page (its keys and the test mail to the SMTP sink on 127.0.0.1) and
// its Bid Groups page (each user's groups through the bid engine's group procedures).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "bidding/bid_email.h"
#include "bidding/bid_groups.h"
#include "bidding/mail_transport.h"
#include "fake_service.h"
#include "fake_smtp.h"
#include "setup_fixture.h"

using setuptest::SetupFixture;
using testsupport::FakeSmtp;

namespace {

// Collects the item texts in the list's display order; an empty list gives an empty vector.
std::vector<std::string> listed(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

class SetupEmailTest : public SetupFixture {
protected:
    void SetUp() override {
        SetupFixture::SetUp();
        // Points the mail transport's certificate authority file at the fake service's, for any
        // session with the sink that uses TLS.
        modMail::Mail_Transport_Settings().caFile = testsupport::FakeService::caFile();
    }
    void TearDown() override {
        // Stops any send still running before the transport settings go back to their defaults,
        // and both happen before the base teardown resets the store and unloads the dialog.
        modMail::Stop_All_Mail_Sends();
        modMail::Mail_Transport_Settings() = {};
        SetupFixture::TearDown();
    }
};

TEST_F(SetupEmailTest, EachBoxWritesItsKeyAndTheTabShowsTheStoredSettings) {
    set("Remote", "Email2", "cell@example.com");
    set("Remote", "EmailEn2", "1");
    set("Remote", "EmailEn0", "x");  // not a number: the box stays as it was
    set("Remote", "AuthReq", "1");
    ::Setup& s = open();
    // The stored values reach the page's controls on open: slot 2's address and box, and the
    // authentication box stored as 1.
    EXPECT_EQ(s.Email[2]->text().toStdString(), "cell@example.com");
    EXPECT_TRUE(s.chkEMEnabled[2]->isChecked());
    EXPECT_FALSE(s.chkEMEnabled[0]->isChecked());
    EXPECT_TRUE(s.chkAuthReq->isChecked());
    // The password box masks what is typed.
    EXPECT_EQ(s.ActPass->echoMode(), QLineEdit::Password);

    s.Email[1]->setText("home@example.com");
    s.chkEMEnabled[1]->setChecked(true);
    s.ActSMTPPort->setText("smtp");  // stored as typed
    s.ActPass->setText("pw");
    s.chkAuthReq->setChecked(false);
    // Each edit writes its key at once, with no press of "Done"; a ticked box is stored as "1" and
    // an unticked one as "0".
    EXPECT_EQ(value("Remote", "Email1"), "home@example.com");
    EXPECT_EQ(value("Remote", "EmailEn1"), "1");
    EXPECT_EQ(value("Remote", "ActSMTPPort"), "smtp");
    EXPECT_EQ(value("Remote", "ActPass"), "pw");
    EXPECT_EQ(value("Remote", "AuthReq"), "0");
    s.Email[1]->setText("");
    EXPECT_EQ(value("Remote", "Email1"), "");
}

// The authentication box shows the switch the sender applies, whatever is stored: nothing (a new
// install) and anything but 1 is off.
TEST_F(SetupEmailTest, TheAuthenticationBoxShowsWhatTheSenderApplies) {
    struct Case {
        const char* stored;  // nullptr: never written
        bool on;
    };
    // One case each for a missing key, off, on and a value that is not a number.
    const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"x", false}};
    for (const Case& c : cases) {
        const std::string what = c.stored ? c.stored : "not stored";
        if (c.stored)
            set("Remote", "AuthReq", c.stored);
        else
            modTLC::Delete_Config_Key("Remote", "AuthReq");
        ::Setup& s = open();
        // Reloads the page's mail settings on the open dialog, so the box and the account's switch
        // are compared after the same load.
        s.Load_Email_Settings();
        EXPECT_EQ(s.chkAuthReq->isChecked(), c.on) << what;
        // The sender's STARTTLS requirement follows the same rule as the box.
        EXPECT_EQ(modTLMain::Email_Account().requireStartTls, c.on) << what;
    }
}

// On a new install the test mail goes out as the page shows it: the box unticked, to a server that
// offers no STARTTLS.
TEST_F(SetupEmailTest, ANewInstallsTestMailReachesAServerWithoutStartTls) {
    testsupport::FakeSmtpOptions plain;
    plain.offerStartTls = false;
    FakeSmtp sink(plain);
    modMail::Mail_Transport_Settings().connectTo = "localhost:587:127.0.0.1:" + std::to_string(sink.port());
    // Answers only the prompt titled "Test eMail", with its button 1; any other message box goes
    // to the scripted boxes.
    Messages::SetAnswerHookForTests([](Messages& m) {
        if (m.titleText() == "Test eMail") m.clickButton(1);
    });
    ::Setup& s = open();
    s.ActSMTPServer->setText("localhost");
    s.ActSMTPPort->setText("587");
    s.ActName->setText("bidder@example.com");
    s.ActPass->setText("secret");
    s.Email[0]->setText("work@example.com");
    s.chkEMEnabled[0]->setChecked(true);
    // The rest depends on a new install leaving the box unticked, so a failure here stops the
    // test.
    ASSERT_FALSE(s.chkAuthReq->isChecked());
    s.cmdTestEmail->click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Test Email Sent...."});
    ASSERT_EQ(sink.mails().size(), 1u);
    EXPECT_EQ(sink.mails()[0].rcptTo, std::vector<std::string>{"work@example.com"});
}

TEST_F(SetupEmailTest, TheTestSendsOneBidResultsMailPerEnabledAddress) {
    FakeSmtp sink;
    modMail::Mail_Transport_Settings().connectTo = "localhost:587:127.0.0.1:" + std::to_string(sink.port());
    Messages::SetAnswerHookForTests([](Messages& m) {
        if (m.titleText() == "Test eMail") m.clickButton(1);
    });
    ::Setup& s = open();

    // With no account name the test is refused with a message and the sink never sees a session.
    s.cmdTestEmail->click();  // no account name yet
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"No User Email Account Name Found!"});
    EXPECT_EQ(sink.sessions(), 0);

    // What the user types is what the test uses.
    s.ActSMTPServer->setText("localhost");
    s.ActSMTPPort->setText("587");
    s.ActName->setText("bidder@example.com");
    s.ActPass->setText("secret");
    s.chkAuthReq->setChecked(true);
    s.Email[0]->setText("work@example.com");
    s.chkEMEnabled[0]->setChecked(true);
    s.Email[1]->setText("home@example.com");  // not enabled
    s.Email[2]->setText("cell@example.com");
    s.chkEMEnabled[2]->setChecked(true);
    // Drops the refusal above so only the second click's messages are compared.
    boxes.clear();
    s.cmdTestEmail->click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Test Email Sent...."});
    // Slot 1 has an address but is not enabled, so two mails go out, in slot order: 0, then 2.
    ASSERT_EQ(sink.mails().size(), 2u);
    EXPECT_EQ(sink.mails()[0].rcptTo, std::vector<std::string>{"work@example.com"});
    EXPECT_EQ(sink.mails()[1].rcptTo, std::vector<std::string>{"cell@example.com"});
    for (const auto& mail : sink.mails()) EXPECT_EQ(FakeSmtp::headerOf(mail.data, "Subject"), "Bid Results");
}

class SetupBidGroupsTest : public SetupFixture {
protected:
    void SetUp() override {
        SetupFixture::SetUp();
        set("Users", "alice", "a");
        set("Users", "bob", "b");
        // With alice as the current user, the groups page opens on her.
        UserState::CurrentUserID = "alice";
        s = &open();
    }
    // findText gives -1 for a name not in the list, which leaves no user chosen.
    void choose(const std::string& user) { s->UserListboxGrps->setCurrentIndex(s->UserListboxGrps->findText(user.c_str())); }
    void add(const std::string& name) {
        s->txtBidGrp->setText(QString::fromStdString(name));
        s->cmdAddBidGrp->click();
    }
    void remove(const std::string& name) {
        s->txtBidGrp->setText(QString::fromStdString(name));
        s->cmdRemBidGrp->click();
    }
    ::Setup* s = nullptr;
};

TEST_F(SetupBidGroupsTest, EachUserHasTheirOwnGroups) {
    EXPECT_EQ(s->UserListboxGrps->currentText().toStdString(), "alice");
    add("Cameras");
    // Leading and trailing blanks are trimmed, so the group is stored as "Lenses".
    add("  Lenses  ");
    EXPECT_EQ(listed(s->lstBidGrps), (std::vector<std::string>{"Cameras", "Lenses"}));
    EXPECT_EQ(s->txtBidGrp->text().toStdString(), "");
    // The BidGroups section maps each group name to the user who owns it.
    EXPECT_EQ(value("BidGroups", "Lenses"), "alice");

    choose("bob");
    EXPECT_TRUE(listed(s->lstBidGrps).empty());
    // Names are matched without regard to case, so "cameras" collides with alice's "Cameras" and
    // her ownership is kept.
    add("cameras");  // alice's group: not taken over
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{modBidGroups::kGroupNameTaken});
    EXPECT_EQ(value("BidGroups", "Cameras"), "alice");
    add("Tripods");
    // Removing a group that belongs to another user leaves it stored for that user.
    remove("Lenses");  // alice's group stays
    EXPECT_EQ(value("BidGroups", "Lenses"), "alice");
    EXPECT_EQ(listed(s->lstBidGrps), std::vector<std::string>{"Tripods"});

    choose("alice");
    EXPECT_EQ(listed(s->lstBidGrps), (std::vector<std::string>{"Cameras", "Lenses"}));
    // Choosing a row copies its name into the text box, so the remove below needs nothing typed.
    s->lstBidGrps->setCurrentRow(1);
    EXPECT_EQ(s->txtBidGrp->text().toStdString(), "Lenses");
    s->cmdRemBidGrp->click();
    EXPECT_EQ(listed(s->lstBidGrps), std::vector<std::string>{"Cameras"});
    EXPECT_EQ(value("BidGroups", "Lenses"), "<none>");
}

TEST_F(SetupBidGroupsTest, NamesThatCannotBeKeysAndAddsWithoutAUserAreRefused) {
    // An equals sign, either bracket or a line break cannot stand in a stored key, so each is
    // refused with the same message.
    for (const char* name : {"a=b", "[x", "y]", "two\nlines"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        add(name);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Invalid Name!"});
    }
    EXPECT_TRUE(modTLC::Get_Section_Keys("BidGroups").empty());

    boxes.clear();
    add("   ");  // nothing but blanks: nothing happens
    // With no user chosen the add button is disabled, so the click below does nothing and shows no
    // message.
    s->UserListboxGrps->setCurrentIndex(-1);
    EXPECT_FALSE(s->cmdAddBidGrp->isEnabled());
    add("Cameras");
    EXPECT_TRUE(modTLC::Get_Section_Keys("BidGroups").empty());
    EXPECT_TRUE(boxes.texts().empty());
}

}  // namespace
