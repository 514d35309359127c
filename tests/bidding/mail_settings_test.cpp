// Whether the e-mail settings can send, and how, as every door asks it: the result mail, the
// options page's test mail and the bid dialog's "Send eMail Notification after Bid" box, for every
// port (465, 587, 25, written empty, never written), the authentication box ticked and unticked,
// and the settings filled or each one missing. Where the answer is yes a mail reaches the SMTP sink
// on 127.0.0.1 in the mode the answer names; where it is no nothing is sent and the reason is told.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <string>

#include "bid_fixture.h"
#include "bidding/bid_email.h"
#include "bidding/bid_form.h"
#include "bidding/mail_transport.h"
#include "fake_smtp.h"
#include "foundation/message_dialog.h"

namespace {

using modMail::SmtpSecurity;
using testsupport::FakeSmtp;
using testsupport::FakeSmtpOptions;
using testsupport::waitReal;


class MailSettingsTest : public testsupport::BidTest {
protected:
    void SetUp() override {
        BidTest::SetUp();
        UserState::CurrentUserID = kUser;
        mainWindow.show();
        modMail::Mail_Transport_Settings().caFile = testsupport::FakeService::caFile();
    }
    void TearDown() override {
        if (BidForm* f = BidForm::Current()) f->Exit_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Messages::SetAnswerHookForTests(nullptr);
        TLMainBids::ResetBidEmailForTests();
        modMail::Stop_All_Mail_Sends();
        modMail::Mail_Transport_Settings() = {};
        BidTest::TearDown();
    }

    // An ended item whose bid asked for its result by mail.
    void addEndedItem(const std::string& number) {
        TLMainItems::AuctionItem it;
        it.ItemNumber = number;
        it.Title = "Teapot " + number;
        it.UserID = kUser;
        it.Quantity = "1";
        it.AfterBidOptions = "1";
        it.CurrentPrice = "US 10.00";
        it.MaxBid = "12.50";
        it.HighBidder = kUser;
        it.BidStatus = "Completed";
        it.ResultDone = "1";
        it.EndTime = endIn(3600);
        ASSERT_TRUE(TLMainItems::Append_Item(it));
        grid.rowItems.push_back(TLMainItems::ItemCount);
    }

    // Runs the result mail's queue to its end (its pauses on the fake clock, its sends in real time).
    void sendResults() {
        TLMainBids::SendBidResults();
        for (int i = 0; i < 40 && TLMainBids::Bid_Results_Sending(); ++i) {
            waitReal([] { return false; }, 50);
            time.advanceMs(1000);
        }
    }

    testsupport::RecordingWindow mainWindow;
};

TEST_F(MailSettingsTest, OneAnswerForTheResultMailTheTestMailAndTheBidDialogOnEveryPort) {
    struct Port {
        const char* stored;  // nullptr: never written
        long served;         // the port the mail goes to
        bool implicitTls;    // what is spoken there
    };
    const Port ports[] = {{"465", 465, true}, {"587", 587, false}, {"25", 25, false}, {"", 465, true}, {nullptr, 465, true}};
    struct Settings {
        const char* name;
        std::function<void()> leaveOut;  // nothing: every setting filled
        const char* problem;             // what the test mail and the result mail tell
    };
    const Settings settings[] = {
        {"filled", {}, ""},
        {"no server", [] { modTLC::Set_Config_Value("Remote", "ActSMTPServer", ""); }, modTLMain::kBadServerOrPort},
        {"no account name", [] { modTLC::Delete_Config_Key("Remote", "ActName"); }, modTLMain::kNoAccountName},
        {"no password", [] { modTLC::Set_Config_Value("Remote", "ActPass", ""); }, modTLMain::kNoAccountPassword},
        {"no address on", [] { modTLC::Set_Config_Value("Remote", "EmailEn0", "0"); }, modTLMain::kNoAddressEnabled},
    };
    addEndedItem("100");
    Messages::SetAnswerHookForTests([](Messages& m) {
        if (m.titleText() == "Test eMail") m.clickButton(1);  // OK
    });

    for (const Port& port : ports) {
        for (const bool box : {true, false}) {
            for (const Settings& s : settings) {
                const std::string what = std::string("port ") +
                                         (port.stored ? "\"" + std::string(port.stored) + "\"" : "never written") +
                                         ", box " + (box ? "ticked" : "unticked") + ", " + s.name;
                SCOPED_TRACE(what);
                const bool filled = !s.leaveOut;
                FakeSmtpOptions mode;
                mode.implicitTls = port.implicitTls;
                mode.requireAuth = true;
                FakeSmtp sink(mode);
                modMail::Mail_Transport_Settings().connectTo =
                    "localhost:" + std::to_string(port.served) + ":127.0.0.1:" + std::to_string(sink.port());
                modTLC::ResetForTests();
                modTLC::Set_Config_Value("Users", kUser, "pw");
                for (auto [k, v] : {std::pair{"ActSMTPServer", "localhost"}, {"ActName", "bidder@example.com"},
                                    {"ActPass", "secret"}, {"Email0", "me@example.com"}, {"EmailEn0", "1"}})
                    modTLC::Set_Config_Value("Remote", k, v);
                modTLC::Set_Config_Value("Remote", "AuthReq", box ? "1" : "0");
                if (port.stored) modTLC::Set_Config_Value("Remote", "ActSMTPPort", port.stored);
                if (s.leaveOut) s.leaveOut();
                ::remove(data.path("OperationLog.txt").c_str());
                boxes.clear();

                // The answer: whether, and on which port in which mode.
                const modTLMain::EmailPlan plan = modTLMain::Email_Plan();
                EXPECT_EQ(plan.Can_Send(), filled) << plan.Problem();
                EXPECT_EQ(plan.Problem(), s.problem);
                EXPECT_EQ(plan.account.port, port.served);
                const SmtpSecurity security = port.implicitTls ? SmtpSecurity::ImplicitTls
                                              : box            ? SmtpSecurity::StartTlsRequired
                                                               : SmtpSecurity::StartTlsWhenOffered;
                EXPECT_EQ(plan.account.security, security);
                EXPECT_EQ(modTLMain::Email_Settings_OK(), filled);

                // The bid dialog offers the result mail exactly when it can go.
                BidForm* f = BidForm::Show_Bid_Form({"100"}, "100");
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->chkEmailOpt->isEnabled(), filled);
                f->Exit_Click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

                // Setup's test mail.
                modTLMain::Test_Email();
                ASSERT_EQ(boxes.texts().size(), 1u);
                if (filled)
                    EXPECT_EQ(boxes.texts()[0], "Test Email Sent....");
                else if (std::string(s.problem) == modTLMain::kNoAccountName)
                    EXPECT_EQ(boxes.texts()[0], modTLMain::kNoAccountName);
                else
                    EXPECT_EQ(boxes.texts()[0], "Test Email Failed - " + std::string(s.problem));

                // The result mail.
                TLMainBids::Queue_Bid_Result_Email("100");
                sendResults();
                EXPECT_FALSE(TLMainBids::Bid_Results_Sending());
                EXPECT_TRUE(TLMainBids::BidResultsMailQueue.empty());
                const auto mails = sink.mails();
                if (filled) {
                    ASSERT_EQ(mails.size(), 2u) << "the test mail and the result";
                    for (const auto& m : mails) {
                        EXPECT_TRUE(m.overTls);
                        EXPECT_EQ(m.authUser, "bidder@example.com");
                        EXPECT_EQ(m.rcptTo, std::vector<std::string>{"me@example.com"});
                    }
                    EXPECT_NE(FakeSmtp::bodyOf(mails[1].data).find("#100"), std::string::npos);
                } else {
                    EXPECT_EQ(sink.sessions(), 0);
                    EXPECT_TRUE(logged("Bid Results Email Failed - Item 100 - " + std::string(s.problem))) << opLog();
                }
            }
        }
    }
}

// A port that is no port can't send, whatever else is filled.
TEST_F(MailSettingsTest, APortThatIsNoPortCantSend) {
    for (auto [k, v] : {std::pair{"ActSMTPServer", "localhost"}, {"ActName", "bidder@example.com"},
                        {"ActPass", "secret"}, {"Email0", "me@example.com"}, {"EmailEn0", "1"}})
        modTLC::Set_Config_Value("Remote", k, v);
    for (const char* port : {"smtp", "0", "70000", "-25", "5 87"}) {
        modTLC::Set_Config_Value("Remote", "ActSMTPPort", port);
        EXPECT_FALSE(modTLMain::Email_Settings_OK()) << port;
        EXPECT_EQ(modTLMain::Email_Plan().Problem(), modTLMain::kBadServerOrPort) << port;
    }
    modTLC::Set_Config_Value("Remote", "ActSMTPPort", " 587 ");
    EXPECT_TRUE(modTLMain::Email_Settings_OK());
    EXPECT_EQ(modTLMain::Email_Plan().account.port, 587);
}

}  // namespace
