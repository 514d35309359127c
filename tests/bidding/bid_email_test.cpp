// The result e-mail and the test mail against the SMTP sink on 127.0.0.1: encryption by the
// account's switch and port, refusals, the queue run and its pauses, the message text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>
#include <QTimeZone>
#include <curl/curl.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bidding/bid_email.h"
#include "bidding/bid_engine_links.h"
#include "bidding/mail_transport.h"
#include "fake_clock.h"
#include "fake_service.h"
#include "fake_smtp.h"
#include "foundation/config_store.h"
#include "foundation/data_file.h"
#include "foundation/message_dialog.h"
#include "foundation/startup.h"
#include "foundation/stored_text.h"
#include "foundation/whole_file.h"
#include "global_state_guard.h"
#include "items/auction_item.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/item_store.h"
#include "recording_main_window.h"
#include "scripted_boxes.h"
#include "service/wininet.h"
#include "temp_data_folder.h"

namespace {

using testsupport::FakeSmtp;
using testsupport::FakeSmtpOptions;
using testsupport::waitReal;


class BidEmailTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        reset();
        modTLMain::DataFolder = data.dataFolder();
        modMail::Mail_Transport_Settings().caFile = testsupport::FakeService::caFile();
    }
    void TearDown() override {
        Messages::SetAnswerHookForTests(nullptr);
        reset();
    }
    static void reset() {
        TLMainBids::ResetBidEmailForTests();
        modMail::Stop_All_Mail_Sends();
        modMail::Mail_Transport_Settings() = {};
        modTLC::ResetForTests();
        TLMainItems::ResetItemStoreForTests();
    }

    // The account: server "localhost" on `port`, which the sink stands in for.
    void account(const FakeSmtp& sink, long port, int authReq) {
        modMail::Mail_Transport_Settings().connectTo =
            "localhost:" + std::to_string(port) + ":127.0.0.1:" + std::to_string(sink.port());
        modTLC::Set_Config_Value("Remote", "ActSMTPServer", "localhost");
        modTLC::Set_Config_Value("Remote", "ActSMTPPort", std::to_string(port));
        modTLC::Set_Config_Value("Remote", "ActName", "bidder@example.com");
        modTLC::Set_Config_Value("Remote", "ActPass", "secret");
        modTLC::Set_Config_Value("Remote", "AuthReq", std::to_string(authReq));
    }
    static void slot(int n, const std::string& address, bool on = true) {
        modTLC::Set_Config_Value("Remote", "Email" + std::to_string(n), address);
        modTLC::Set_Config_Value("Remote", "EmailEn" + std::to_string(n), on ? "1" : "0");
    }
    static int addItem(const std::string& number, const std::string& title, const std::string& highBidder = "me") {
        TLMainItems::AuctionItem item;
        item.ItemNumber = number;
        item.Title = title;
        item.CurrentPrice = "US 25.00";
        item.MaxBid = "20.00";  // below the final price: another high bidder won
        item.HighBidder = highBidder;
        item.UserID = "Me";
        item.BidStatus = "Completed";  // a result is mailed once the bid has ended
        EXPECT_TRUE(TLMainItems::Append_Item(item));
        return TLMainItems::ItemCount;
    }
    std::string opLog() const { return data.read("OperationLog.txt"); }

    testsupport::TempDataFolder data;
    testsupport::FakeTime time;
    testsupport::ScriptedMessageBoxes boxes;
};

// ---- Encryption and the account ------------------------------------------------------------------

struct TransportCase {
    const char* name;
    FakeSmtpOptions sink;
    long port;
    int authReq;
    bool sent;
    bool overTls;
    bool loggedIn;         // the account reached the sink (always over TLS when it did)
    const char* errorHas;  // part of the error text when not sent
};

TEST_F(BidEmailTest, EncryptionFollowsTheSwitchAndThePortAndTheAccountNeverGoesInPlainText) {
    FakeSmtpOptions plain;
    plain.offerStartTls = false;
    FakeSmtpOptions startTls;
    FakeSmtpOptions implicit;
    implicit.implicitTls = true;
    FakeSmtpOptions plainNeedsLogin = plain;
    plainNeedsLogin.requireAuth = true;
    FakeSmtpOptions wrongPassword = startTls;
    wrongPassword.password = "other";
    FakeSmtpOptions refusing = startTls;
    refusing.refuseRecipients = {"me@example.com"};

    const TransportCase cases[] = {
        {"SSL on, port 465: implicit TLS", implicit, 465, 1, true, true, true, ""},
        {"SSL on, port 587: STARTTLS", startTls, 587, 1, true, true, true, ""},
        {"SSL on, no STARTTLS offered: refused", plain, 587, 1, false, false, false, "STARTTLS"},
        {"SSL off, STARTTLS offered: used", startTls, 25, 0, true, true, true, ""},
        {"SSL off, no STARTTLS: plain, without the account", plain, 25, 0, true, false, false, ""},
        {"SSL off, plain server wants a login: not given", plainNeedsLogin, 25, 0, false, false, false, "530"},
        {"wrong password", wrongPassword, 587, 1, false, false, false, "Login denied"},
        {"recipient refused", refusing, 587, 1, false, false, true, "550"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtp sink(c.sink);
        account(sink, c.port, c.authReq);
        const modMail::MailResult r = modTLMain::Send_Email("me@example.com", "Bid Results", "\r\n#1\r\nYou Won");
        EXPECT_EQ(r.sent(), c.sent) << r.error;
        if (!c.sent) {
            EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        }
        ASSERT_EQ(sink.mails().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sink.mails()[0].overTls, c.overTls);
            EXPECT_EQ(sink.mails()[0].rcptTo, std::vector<std::string>{"me@example.com"});
        }
        bool loggedIn = false;
        for (const auto& a : sink.auths()) {
            EXPECT_TRUE(a.overTls) << "the account went over a plain connection";
            loggedIn = loggedIn || (a.accepted && a.user == "bidder@example.com");
        }
        EXPECT_EQ(loggedIn, c.loggedIn);
    }
}

// The port decides the kind of TLS, the box only whether STARTTLS is a must: port 465, written or
// left empty, is TLS from the first byte; any other port STARTTLS. Each with the box ticked and
// unticked reaches a sink that speaks that mode and wants the account, and the account goes.
TEST_F(BidEmailTest, ThePortChoosesTheTlsAndEveryPortDeliversWithTheBoxTickedOrNot) {
    struct Case {
        const char* port;  // as stored; nullptr never written
        bool implicitTls;  // what the server on that port speaks
    };
    const Case ports[] = {{"465", true}, {"587", false}, {"", true}, {nullptr, true}};
    for (const Case& c : ports) {
        for (const int box : {1, 0}) {
            const std::string what = std::string("port ") + (c.port ? "\"" + std::string(c.port) + "\"" : "not written") +
                                     ", box " + (box ? "ticked" : "unticked");
            SCOPED_TRACE(what);
            FakeSmtpOptions mode;
            mode.implicitTls = c.implicitTls;
            mode.requireAuth = true;
            FakeSmtp sink(mode);
            const long served = c.port && *c.port ? std::stol(c.port) : 465;
            account(sink, served, box);
            if (!c.port)
                modTLC::Delete_Config_Key("Remote", "ActSMTPPort");
            else
                modTLC::Set_Config_Value("Remote", "ActSMTPPort", c.port);
            EXPECT_EQ(modTLMain::Email_Account().port, served);
            const modMail::MailResult r = modTLMain::Send_Email("me@example.com", "Bid Results", "\r\n#1\r\nYou Won");
            EXPECT_TRUE(r.sent()) << r.error;
            const auto mails = sink.mails();
            ASSERT_EQ(mails.size(), 1u);
            EXPECT_TRUE(mails[0].overTls);
            EXPECT_EQ(mails[0].authUser, "bidder@example.com");
        }
    }
}

// A server that speaks TLS from the first byte on a port other than 465 never greets a plain
// start: the failure says what to try; so does a plain server on port 465.
TEST_F(BidEmailTest, TheWrongKindOfTlsForThePortSaysWhatToTry) {
    struct Case {
        const char* name;
        bool implicitServer;
        long port;
        int box;
        const char* advice;
    };
    const Case cases[] = {
        {"implicit TLS on 587, box ticked", true, 587, 1, "Try port 465"},
        {"implicit TLS on 2525, box unticked", true, 2525, 0, "Try port 465"},
        {"plain server on 465", false, 465, 0, "Try port 587 (STARTTLS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpOptions mode;
        mode.implicitTls = c.implicitServer;
        mode.offerStartTls = false;
        FakeSmtp sink(mode);
        account(sink, c.port, c.box);
        modMail::Mail_Transport_Settings().timeoutMs = 500;
        const modMail::MailResult r = modTLMain::Send_Email("me@example.com", "Bid Results", "x");
        EXPECT_FALSE(r.sent());
        EXPECT_NE(r.error.find(c.advice), std::string::npos) << r.error;
    }

    // The test mail shows it to the user.
    FakeSmtpOptions implicit;
    implicit.implicitTls = true;
    FakeSmtp sink(implicit);
    account(sink, 587, 1);
    modMail::Mail_Transport_Settings().timeoutMs = 500;
    slot(0, "me@example.com");
    Messages::SetAnswerHookForTests([](Messages& m) { m.clickButton(1); });
    modTLMain::Test_Email();
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0].rfind("Test Email Failed - ", 0), 0u) << boxes.texts()[0];
    EXPECT_NE(boxes.texts()[0].find("Try port 465"), std::string::npos) << boxes.texts()[0];
}

// The mail transport trusts the CA bundle the HTTP client trusts: the one CURL_CA_BUNDLE names,
// else SSL_CERT_FILE; without either only the system's, which does not know the sink's authority.
TEST_F(BidEmailTest, TheMailTrustsTheSameAuthorityAsTheHttpClient) {
    struct Case {
        const char* name;
        const char* variable;  // set to the fake's CA file; nullptr none
        bool sent;
    };
    const Case cases[] = {
        {"CURL_CA_BUNDLE", "CURL_CA_BUNDLE", true},
        {"SSL_CERT_FILE", "SSL_CERT_FILE", true},
        {"neither", nullptr, false},
    };
    const QByteArray keptBundle = qgetenv("CURL_CA_BUNDLE"), keptCert = qgetenv("SSL_CERT_FILE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qunsetenv("CURL_CA_BUNDLE");
        qunsetenv("SSL_CERT_FILE");
        if (c.variable) qputenv(c.variable, QByteArray::fromStdString(testsupport::FakeService::caFile()));
        FakeSmtp sink;
        account(sink, 587, 1);
        modMail::Mail_Transport_Settings().caFile.clear();  // the environment's, as the program runs
        const modMail::MailResult r = modTLMain::Send_Email("me@example.com", "Bid Results", "\r\n#1\r\nYou Won");
        EXPECT_EQ(r.sent(), c.sent) << r.error;
        EXPECT_EQ(sink.mails().size(), c.sent ? 1u : 0u);
        EXPECT_EQ(modWinInet::CA_File_From_Environment(), c.variable ? testsupport::FakeService::caFile() : "");
    }
    qunsetenv("CURL_CA_BUNDLE");
    qunsetenv("SSL_CERT_FILE");
    if (!keptBundle.isEmpty()) qputenv("CURL_CA_BUNDLE", keptBundle);
    if (!keptCert.isEmpty()) qputenv("SSL_CERT_FILE", keptCert);
}

// "AuthReq" not yet stored (a new install) reads as off for the sender as for the options page:
// a server without STARTTLS takes the message, plain and without the account.
TEST_F(BidEmailTest, ANewInstallSendsAsTheUntickedBoxShows) {
    FakeSmtpOptions plain;
    plain.offerStartTls = false;
    FakeSmtp sink(plain);
    account(sink, 587, 0);
    modTLC::Delete_Config_Key("Remote", "AuthReq");
    EXPECT_FALSE(modTLMain::Email_Requires_Authentication());
    EXPECT_FALSE(modTLMain::Email_Account().requireStartTls);
    const modMail::MailResult r = modTLMain::Send_Email("me@example.com", "Bid Results", "\r\n#1\r\nYou Won");
    EXPECT_TRUE(r.sent()) << r.error;
    ASSERT_EQ(sink.mails().size(), 1u);
    EXPECT_TRUE(sink.auths().empty());
}

TEST_F(BidEmailTest, TheMessageCarriesSenderRecipientSubjectAndBody) {
    FakeSmtp sink;
    account(sink, 587, 1);
    ASSERT_TRUE(modTLMain::Send_Email("me@example.com", "Bid Results", "\r\n#5\r\nHiBid:US 25.00\r\n.dot line").sent());
    const auto mails = sink.mails();  // a copy, taken under the sink's lock
    ASSERT_EQ(mails.size(), 1u);
    const std::string& data = mails[0].data;
    EXPECT_EQ(mails[0].mailFrom, "bidder@example.com");
    EXPECT_EQ(FakeSmtp::headerOf(data, "From"), "bidder@example.com");
    EXPECT_EQ(FakeSmtp::headerOf(data, "To"), "me@example.com");
    EXPECT_EQ(FakeSmtp::headerOf(data, "Subject"), "Bid Results");
    EXPECT_EQ(FakeSmtp::bodyOf(data), "\r\n#5\r\nHiBid:US 25.00\r\n.dot line\r\n");
}

// Every message has its own Message-ID on the sender's domain, and a Date with its weekday, as
// large mail providers expect of a mail they are to deliver.
TEST_F(BidEmailTest, EveryMessageHasItsOwnMessageIdAndADateWithItsWeekday) {
    FakeSmtp sink;
    account(sink, 587, 1);
    time.clock.setNow(QDateTime(QDate(2026, 12, 12), QTime(11, 30, 33), QTimeZone(3600)));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(modTLMain::Send_Email("me@example.com", "Bid Results", "x").sent());
    const auto mails = sink.mails();
    ASSERT_EQ(mails.size(), 2u);
    const std::string first = FakeSmtp::headerOf(mails[0].data, "Message-ID");
    const std::string second = FakeSmtp::headerOf(mails[1].data, "Message-ID");
    for (const std::string& id : {first, second}) {
        EXPECT_EQ(id.front(), '<') << id;
        EXPECT_GT(id.size(), std::string("<@example.com>").size() + 8) << id;
        EXPECT_EQ(id.substr(id.size() - 13), "@example.com>") << id;
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(FakeSmtp::headerOf(mails[0].data, "Date"), "Sat, 12 Dec 2026 11:30:33 +0100");

    // The date is in English and carries the zone whatever it is; a sender without a domain still
    // gets an id.
    EXPECT_EQ(modMail::Mail_Date(QDateTime(QDate(2026, 6, 1), QTime(8, 5, 0), QTimeZone(-5 * 3600 - 1800))),
              "Mon, 01 Jun 2026 08:05:00 -0530");
    const std::string bare = modMail::Message_Id("bidder");
    EXPECT_EQ(bare.substr(bare.size() - 11), "@localhost>") << bare;
}

// A send that failed says what failed and where, in words: a system error that curl gives only by its
// number never shows raw.
TEST_F(BidEmailTest, AFailedSendSaysWhatFailedInWords) {
    struct Case {
        long code;
        const char* curl;
        long osErrno;
        bool connected;
        const char* words;
    };
    const Case cases[] = {
        {CURLE_COULDNT_CONNECT, "Failed to connect to smtp.example.com port 587 after 0 ms: Couldn't connect to server",
         ECONNREFUSED, false, "Can't Connect To smtp.example.com:587 - Connection refused"},
        {CURLE_OPERATION_TIMEDOUT, "Failed to connect to smtp.example.com port 587 after 20001 ms: errno: 115", 0,
         false, "Timed Out Connecting To smtp.example.com:587"},
        {CURLE_OPERATION_TIMEDOUT, "Operation timed out after 20001 milliseconds with 0 bytes received", 0, true,
         "Operation timed out after 20001 milliseconds with 0 bytes received"},
        {CURLE_RECV_ERROR, "Recv failure: errno: 104", 0, true, "Recv failure: Connection reset by peer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modMail::Mail_Error_Words(c.code, c.curl, c.osErrno, c.connected, "smtp.example.com:587"), c.words)
            << c.curl;
}

TEST_F(BidEmailTest, AStoreOfWindows1252TitlesIsMailedAsTheUtf8ItDeclares) {
    std::string bytes;
    TLMainItems::AuctionItem header;
    header.ItemNumber = "1";
    header.Title = TLMainItems::kItemStoreVersion;
    TLMainItems::Append_Record_Bytes(header, bytes);
    TLMainItems::AuctionItem older;  // as the older program wrote it
    older.ItemNumber = "1001";
    older.Title = "Kaffeem\xFChle \x93" "Bauhaus\x94";
    older.CurrentPrice = "EUR 25,00";
    older.MaxBid = "20.00";
    older.HighBidder = "other";
    older.UserID = "Me";
    older.BidStatus = "Completed";
    TLMainItems::Append_Record_Bytes(older, bytes);
    data.write(TLMainItems::kItemStoreFile, bytes);
    TLMainItems::Load_Auction_Items();
    ASSERT_EQ(TLMainItems::ItemCount, 1);

    FakeSmtp sink;
    account(sink, 587, 1);
    const std::string title = "Kaffeem\xC3\xBChle \xE2\x80\x9C" "Bauhaus\xE2\x80\x9D";
    ASSERT_TRUE(modTLMain::Send_Email("me@example.com", "Bid Results",
                                      TLMainBids::Bid_Result_Body(TLMainItems::Items[1], "me@example.com"))
                    .sent());
    // A body or subject that comes with other bytes is sent as UTF-8 all the same.
    ASSERT_TRUE(modTLMain::Send_Email("me@example.com", "Ergebnis f\xFCr dich", "Kaffeem\xFChle").sent());
    const auto mails = sink.mails();
    ASSERT_EQ(mails.size(), 2u);
    for (const auto& mail : mails) {
        EXPECT_EQ(FakeSmtp::headerOf(mail.data, "Content-Type"), "text/plain; charset=utf-8");
        EXPECT_TRUE(modTLMain::Valid_Utf8(mail.data));
    }
    EXPECT_NE(FakeSmtp::bodyOf(mails[0].data).find("\r\n" + title + "\r\n"), std::string::npos)
        << FakeSmtp::bodyOf(mails[0].data);
    EXPECT_EQ(FakeSmtp::bodyOf(mails[1].data), "Kaffeem\xC3\xBChle\r\n");
    EXPECT_EQ(FakeSmtp::headerOf(mails[1].data, "Subject"),
              "=?utf-8?B?" + QByteArray("Ergebnis f\xC3\xBCr dich").toBase64().toStdString() + "?=");
}

TEST_F(BidEmailTest, ASilentServerEndsTheSendAtTheTimeout) {
    FakeSmtpOptions silent;
    silent.neverGreet = true;
    FakeSmtp sink(silent);
    account(sink, 587, 1);
    modMail::Mail_Transport_Settings().timeoutMs = 300;
    const modMail::MailResult r = modTLMain::Send_Email("me@example.com", "Bid Results", "x");
    EXPECT_EQ(r.number, CURLE_OPERATION_TIMEDOUT) << r.error;
}

TEST_F(BidEmailTest, AddressesThatCannotTakeMailAreRefusedBeforeAnyConnection) {
    FakeSmtp sink;
    account(sink, 587, 1);
    for (const char* to : {"", "me@example.com\r\nRCPT TO:<x@example.com>"}) {
        const modMail::MailResult r = modTLMain::Send_Email(to, "Bid Results", "x");
        EXPECT_EQ(r.number, modMail::kBadAddress);
    }
    const modMail::MailMessage forged{
        "bidder@example.com\nBcc: x@example.com", "me@example.com", "Bid Results", "x", {}};
    EXPECT_EQ(modMail::Send_Mail_Wait(modTLMain::Email_Account(), forged).number, modMail::kBadAddress);
    for (const char* port : {"0", "70000", "smtp"}) {
        modTLC::Set_Config_Value("Remote", "ActSMTPPort", port);
        EXPECT_EQ(modTLMain::Send_Email("me@example.com", "Bid Results", "x").number, modMail::kBadSetting) << port;
    }
    EXPECT_EQ(sink.sessions(), 0);

    const struct {
        const char* address;
        bool usable;
    } rule[] = {{"me@example.com", true}, {"", false}, {"   ", false}, {"me.example.com", false},
                {"me@example.com\r\n", false}, {"me@exa\nmple.com", false}};
    for (const auto& c : rule) EXPECT_EQ(modTLMain::Usable_Email_Address(c.address), c.usable) << c.address;
}

// ---- Settings check ------------------------------------------------------------------------------

TEST_F(BidEmailTest, SettingsAreCompleteWithAnEnabledUsableSlotAndTheWholeAccount) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool ok;
    } cases[] = {
        {"complete", [] {}, true},
        {"slot off", [] { slot(1, "me@example.com", false); }, false},
        {"slot without address", [] { slot(1, ""); }, false},
        {"address without @", [] { slot(1, "me.example.com"); }, false},
        {"no server", [] { modTLC::Set_Config_Value("Remote", "ActSMTPServer", ""); }, false},
        {"no account name", [] { modTLC::Set_Config_Value("Remote", "ActName", ""); }, false},
        {"no password", [] { modTLC::Set_Config_Value("Remote", "ActPass", ""); }, false},
        // Written empty, the port is 465 as it is for the sender.
        {"port stored empty", [] { modTLC::Set_Config_Value("Remote", "ActSMTPPort", ""); }, true},
        {"port not a number", [] { modTLC::Set_Config_Value("Remote", "ActSMTPPort", "smtp"); }, false},
        {"port never stored", [] { modTLC::Delete_Config_Key("Remote", "ActSMTPPort"); }, true},
    };
    for (const auto& c : cases) {
        modTLC::ResetForTests();
        modTLC::Set_Config_Value("Remote", "ActSMTPServer", "smtp.example.com");
        modTLC::Set_Config_Value("Remote", "ActSMTPPort", "587");
        modTLC::Set_Config_Value("Remote", "ActName", "bidder@example.com");
        modTLC::Set_Config_Value("Remote", "ActPass", "secret");
        slot(1, "me@example.com");
        c.change();
        EXPECT_EQ(modTLMain::Email_Settings_OK(), c.ok) << c.name;
    }
}

// ---- The result message --------------------------------------------------------------------------

TEST_F(BidEmailTest, ResultBodySaysWonOrLostAndIsCutToTheLimit) {
    TLMainItems::AuctionItem item;
    item.ItemNumber = "123";
    item.Title = "Camera";
    item.CurrentPrice = "US 25.00";
    item.UserID = "Bidder";

    struct Case {
        const char* highBidder;
        int16_t reserveNotMet;
        const char* verdict;
        const char* status = "Completed";
        const char* maxBid = "20.00";
    } cases[] = {{"Bidder", 0, "You Won"}, {"bidder", 0, "You Won"}, {"other", 0, "You Lost"},
                 {"Bidder", 1, "You Lost"},
                 // the winner not known: no high bidder read, or the maximum reaching the final price
                 {"", 0, "Check Listing for Winner"},
                 {"other", 0, "Check Listing for Winner", "Completed", "30.00"},
                 // a bid the service never confirmed may not have counted: it is not told as lost
                 {"other", 0, "Bid Not Confirmed", TLMainItems::kBidNotConfirmed},
                 // nor is one that never went out, unless the user won all the same
                 {"other", 0, "No Bid Placed", "Item Closed"},
                 {"BIDDER", 0, "You Won", "Item Closed"}};
    for (const auto& c : cases) {
        item.HighBidder = c.highBidder;
        item.ReserveFlag = c.reserveNotMet;
        item.BidStatus = c.status;
        item.MaxBid = c.maxBid;
        EXPECT_EQ(TLMainBids::Bid_Result_Body(item, "me@example.com"),
                  std::string("\r\n#123\r\nHiBid:US 25.00\r\nUBid:") + c.maxBid + "\r\n" + c.verdict + "\r\nCamera")
            << c.highBidder << " " << c.reserveNotMet;
    }

    item.HighBidder = "Bidder";
    item.ReserveFlag = 0;
    item.Title = "Vintage camera with three lenses, a leather case, the original box and papers, "
                 "lightly used, ships worldwide";
    const std::string address = "me@example.com";
    const std::string body = TLMainBids::Bid_Result_Body(item, address);
    EXPECT_EQ(body.size() + address.size() + std::string("Bid Results").size(), 120u);
    EXPECT_EQ(item.Title.rfind(body.substr(body.rfind("\r\n") + 2), 0), 0u) << "the title is cut at its end";

    // Characters, not bytes: a title of accented letters is cut between letters.
    item.Title = std::string(60, 'x') + "ééééééééééééééééééééééééééééééééé";
    const std::string cut = TLMainBids::Bid_Result_Body(item, address);
    EXPECT_EQ(QString::fromStdString(cut).size() + 14 + 11, 120);
    EXPECT_TRUE(QString::fromStdString(cut).toStdString() == cut);
}

// ---- The queue run -------------------------------------------------------------------------------

TEST_F(BidEmailTest, TheQueueGoesItemBySlotThreeSecondsApartAndIsEmptiedAfterwards) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "first@example.com");
    slot(1, "middle@example.com", false);
    slot(2, "third@example.com");
    addItem("5", "Five");
    addItem("7", "Seven", "someone");
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::Queue_Bid_Result_Email("7");

    TLMainBids::Start_Bid_Results_Timer();
    time.advanceMs(999);
    EXPECT_FALSE(TLMainBids::Bid_Results_Sending());
    time.advanceMs(1);
    EXPECT_TRUE(TLMainBids::Bid_Results_Sending());

    // After each message the run pauses three seconds (its pause timer is then the one timer on).
    const auto pausing = [&] { return time.timers.enabledTimerCount() == 1; };
    for (size_t n = 1; n <= 4; ++n) {
        ASSERT_TRUE(waitReal([&] { return sink.mails().size() == n && pausing(); })) << "message " << n;
        time.advanceMs(2990);
        waitReal([] { return false; }, 30);
        EXPECT_EQ(sink.sessions(), static_cast<int>(n)) << "the next message went before three seconds";
        time.advanceMs(10);
    }
    EXPECT_FALSE(TLMainBids::Bid_Results_Sending());

    const auto mails = sink.mails();
    const std::pair<const char*, const char*> expected[] = {
        {"first@example.com", "#5"}, {"third@example.com", "#5"}, {"first@example.com", "#7"}, {"third@example.com", "#7"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mails[i].rcptTo[0], expected[i].first) << i;
        EXPECT_NE(FakeSmtp::bodyOf(mails[i].data).find(std::string("\r\n") + expected[i].second + "\r\n"),
                  std::string::npos)
            << i;
    }
    EXPECT_NE(FakeSmtp::bodyOf(mails[0].data).find("You Won"), std::string::npos);
    EXPECT_NE(FakeSmtp::bodyOf(mails[2].data).find("You Lost"), std::string::npos);
    EXPECT_TRUE(TLMainBids::BidResultsMailQueue.empty());
}

TEST_F(BidEmailTest, FailuresAreLoggedPerItemAndNeverRetried) {
    FakeSmtpOptions refusing;
    refusing.refuseRecipients = {"refused@example.com"};
    FakeSmtp sink(refusing);
    account(sink, 587, 1);
    slot(0, "refused@example.com");
    slot(1, "no-at-sign.example.com");
    slot(2, "ok@example.com");
    addItem("5", "Five");
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::Queue_Bid_Result_Email("99");  // deleted before its mail went

    TLMainBids::SendBidResults();
    for (int i = 0; i < 40 && TLMainBids::Bid_Results_Sending(); ++i) {
        waitReal([] { return false; }, 50);
        time.advanceMs(1000);
    }
    ASSERT_FALSE(TLMainBids::Bid_Results_Sending());

    ASSERT_EQ(sink.mails().size(), 1u);
    EXPECT_EQ(sink.mails()[0].rcptTo[0], "ok@example.com");
    const std::string log = opLog();
    EXPECT_NE(log.find("Bid Results Email Failed - Item 5 - "), std::string::npos) << log;
    EXPECT_NE(log.find("550"), std::string::npos) << log;
    EXPECT_NE(log.find("Bid Results Email Failed - Item 5 - Invalid Email Address In Slot 2"), std::string::npos);
    EXPECT_NE(log.find("Bid Results Email Failed - Item 99 - Item Not Found"), std::string::npos);
    EXPECT_TRUE(TLMainBids::BidResultsMailQueue.empty());
    EXPECT_EQ(sink.sessions(), 2) << "one try per message, no retry";
}

TEST_F(BidEmailTest, AnItemQueuedWhileARunWaitsIsSentByThatRun) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "me@example.com");
    addItem("5", "Five");
    addItem("7", "Seven");
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::SendBidResults();
    ASSERT_TRUE(waitReal([&] { return sink.mails().size() == 1; }));
    TLMainBids::Queue_Bid_Result_Email("7");
    TLMainBids::SendBidResults();  // a run is going: nothing more starts
    for (int i = 0; i < 20 && TLMainBids::Bid_Results_Sending(); ++i) {
        waitReal([] { return false; }, 50);
        time.advanceMs(1000);
    }
    ASSERT_EQ(sink.mails().size(), 2u);
    EXPECT_NE(FakeSmtp::bodyOf(sink.mails()[1].data).find("#7"), std::string::npos);
    EXPECT_TRUE(TLMainBids::BidResultsMailQueue.empty());
}

TEST_F(BidEmailTest, TheBidEngineQueuesAndStartsThroughTheMainWindowsTimer) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "me@example.com");
    addItem("5", "Five");
    platform::Timer windowTimer;
    TLMainBids::Install_Bid_Results_Mail(&windowTimer);

    auto& mail = TLMainBids::bidLink<TLMainBids::BidResultsMail>();
    mail.Queue_Bid_Result("5");
    EXPECT_TRUE(mail.Mail_Queued());
    mail.Start_Send_Timer();
    EXPECT_TRUE(windowTimer.enabled());
    EXPECT_EQ(windowTimer.interval(), 1000);
    time.advanceMs(1000);
    EXPECT_FALSE(windowTimer.enabled()) << "the timer fires once";
    ASSERT_TRUE(waitReal([&] { return sink.mails().size() == 1; }));
    for (int i = 0; i < 20 && TLMainBids::Bid_Results_Sending(); ++i) {
        waitReal([] { return false; }, 30);
        time.advanceMs(1000);
    }
    EXPECT_FALSE(mail.Mail_Queued());

    TLMainBids::Install_Bid_Results_Mail(nullptr);
    TLMainBids::bidLink<TLMainBids::BidResultsMail>().Queue_Bid_Result("5");
    EXPECT_TRUE(TLMainBids::BidResultsMailQueue.empty()) << "given back: the stand-in does nothing";
}

// ---- The queue across a close ----------------------------------------------------------------------

class KeptQueueTest : public BidEmailTest {
protected:
    // An ended item whose bid asked for its result by mail.
    int addMailed(const std::string& number) {
        const int i = addItem(number, "Item " + number);
        TLMainItems::Items[static_cast<size_t>(i)].AfterBidOptions = "1";
        TLMainItems::Items[static_cast<size_t>(i)].ResultDone = "1";
        return i;
    }
    std::string kept() const {
        return data.exists(TLMainBids::kBidResultsMailFile) ? data.read(TLMainBids::kBidResultsMailFile) : "(none)";
    }
    // The program ends as a close or a kill ends it: sends in flight stop, memory goes, the files stay.
    static void programEnds() {
        modMail::Stop_All_Mail_Sends();
        TLMainBids::ResetBidEmailForTests();
    }
    // The next start, once its list is loaded; then the run, to its end.
    void nextStart() {
        TLMainBids::Resume_Bid_Results_Mail();
        runToEnd();
    }
    void runToEnd() {
        for (int i = 0; i < 40 && (TLMainBids::Bid_Results_Sending() || !TLMainBids::BidResultsMailQueue.empty()); ++i) {
            waitReal([] { return false; }, 50);
            time.advanceMs(1000);
        }
    }
};

TEST_F(KeptQueueTest, AResultQueuedBeforeACloseIsMailedAtTheNextStart) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "first@example.com");
    slot(2, "third@example.com");
    addMailed("5");
    addMailed("7");
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::Queue_Bid_Result_Email("7");
    EXPECT_EQ(kept(), "5\t0\n7\t0\n") << "written when queued";

    programEnds();  // within the second before the send timer fires
    EXPECT_EQ(sink.sessions(), 0);

    nextStart();
    EXPECT_NE(opLog().find("Bid Results Mail Resumed - 2 Items Not Mailed Before The Program Ended"), std::string::npos)
        << opLog();
    const auto mails = sink.mails();
    ASSERT_EQ(mails.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"first@example.com", "#5"}, {"third@example.com", "#5"}, {"first@example.com", "#7"}, {"third@example.com", "#7"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mails[i].rcptTo[0], expected[i].first) << i;
        EXPECT_NE(FakeSmtp::bodyOf(mails[i].data).find(std::string("\r\n") + expected[i].second + "\r\n"),
                  std::string::npos);
    }
    EXPECT_EQ(kept(), "(none)") << "gone once the queue is empty";

    programEnds();
    nextStart();
    EXPECT_EQ(sink.mails().size(), 4u) << "nothing is mailed twice";
}

// A run cut off between two messages goes on at the next start from the message it had not sent;
// one cut off while its message was going out sends that message again.
TEST_F(KeptQueueTest, ARunCutOffGoesOnFromTheMessageItHadNotSent) {
    addMailed("5");
    slot(0, "first@example.com");
    slot(2, "third@example.com");
    {
        FakeSmtp sink;
        account(sink, 587, 1);
        TLMainBids::Queue_Bid_Result_Email("5");
        TLMainBids::SendBidResults();
        ASSERT_TRUE(waitReal([&] { return sink.mails().size() == 1 && kept() == "5\t1\n"; })) << kept();
        programEnds();  // in the pause before the second message
    }
    {
        FakeSmtpOptions silent;
        silent.neverGreet = true;
        FakeSmtp sink(silent);
        account(sink, 587, 1);
        TLMainBids::Resume_Bid_Results_Mail();
        EXPECT_EQ(kept(), "5\t1\n") << "taken back as it stood";
        runToEnd();  // ... which hangs at a server that never answers, and the program ends
        ASSERT_TRUE(waitReal([&] { return sink.sessions() == 1; }));
        programEnds();
        EXPECT_EQ(kept(), "5\t2\n") << "the message going out (slot 1 is off)";
    }
    FakeSmtp sink;
    account(sink, 587, 1);
    nextStart();
    ASSERT_EQ(sink.mails().size(), 1u);
    EXPECT_EQ(sink.mails()[0].rcptTo[0], "third@example.com");
    EXPECT_EQ(kept(), "(none)");
}

// A message the server refuses is told as at any other time and is not tried at the next start.
TEST_F(KeptQueueTest, ARefusedMessageIsToldAndNotTriedAgainAtTheNextStart) {
    FakeSmtpOptions refusing;
    refusing.refuseRecipients = {"refused@example.com"};
    FakeSmtp sink(refusing);
    account(sink, 587, 1);
    slot(0, "refused@example.com");
    addMailed("5");
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::SendBidResults();
    runToEnd();
    EXPECT_NE(opLog().find("Bid Results Email Failed - Item 5 - "), std::string::npos) << opLog();
    EXPECT_EQ(kept(), "(none)");
    programEnds();
    nextStart();
    EXPECT_EQ(sink.sessions(), 1);
    EXPECT_EQ(opLog().find("Bid Results Mail Resumed"), std::string::npos) << opLog();
}

// What the file says is taken for every item the list still holds, each once, and goes; only a mail
// whose item the list no longer holds is dropped, named. One whose item's bid waits for its result
// again is held and goes once the result is read, never before. A file that does not read is refused
// whole and kept aside; a link is not followed.
TEST_F(KeptQueueTest, TheFileIsTakenForTheItemsTheListHolds) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "me@example.com");
    addMailed("5");
    const int awaited = addItem("6", "Result awaited again");
    TLMainItems::Items[static_cast<size_t>(awaited)].AfterBidOptions = "1";
    TLMainItems::Items[static_cast<size_t>(awaited)].BidStatus = "Bid Placed";
    addItem("8", "Its result not read");
    TLMainItems::Items[static_cast<size_t>(TLMainItems::ItemCount)].BidStatus = TLMainItems::kBidNotConfirmed;
    data.write(TLMainBids::kBidResultsMailFile, "5\t0\n6\t0\n8\t0\n99\t0\n98\t0\n5\t0\n");
    nextStart();
    std::vector<std::string> mailed;
    for (const auto& mail : sink.mails()) {
        const std::string body = FakeSmtp::bodyOf(mail.data);
        mailed.push_back(body.substr(2, body.find("\r\n", 2) - 2));
    }
    EXPECT_EQ(mailed, (std::vector<std::string>{"#5", "#8"}));
    EXPECT_NE(opLog().find("Bid Results Mail - 2 Queued Mails Dropped: Their Items Are No Longer In The List - "
                           "Items 99, 98"),
              std::string::npos)
        << opLog();
    EXPECT_NE(opLog().find("Bid Results Mail Held Until The Result Is Read - Item 6"), std::string::npos) << opLog();
    EXPECT_EQ(kept(), "6\t0\n") << "held over a start too";
    TLMainItems::Items[static_cast<size_t>(awaited)].BidStatus = "Completed";  // its result is read
    TLMainBids::Queue_Bid_Result_Email("6");
    TLMainBids::SendBidResults();
    runToEnd();
    ASSERT_EQ(sink.mails().size(), 3u);
    EXPECT_NE(FakeSmtp::bodyOf(sink.mails()[2].data).find("#6"), std::string::npos);
    EXPECT_EQ(kept(), "(none)");
    programEnds();

    const char* damaged[] = {"5\t0",  // no line end
                             "5\n", "5\t9\n", "../5\t0\n", "5\t0\t0\n", "5 0\n", "\n"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        programEnds();
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        data.write(TLMainBids::kBidResultsMailFile, text);
        nextStart();
        EXPECT_EQ(sink.sessions(), 3);
        EXPECT_NE(opLog().find("Bid Results Mail Not Resumed - The Queue File Is Damaged"), std::string::npos);
        EXPECT_EQ(data.read(std::string(TLMainBids::kBidResultsMailFile) + ".damaged"), text);
        EXPECT_EQ(kept(), "(none)");
    }

    // A link to a file elsewhere is not read.
    programEnds();
    data.write("elsewhere.txt", "5\t0\n");
    ASSERT_TRUE(QFile::link(QString::fromStdString(data.path("elsewhere.txt")),
                            QString::fromStdString(data.path(TLMainBids::kBidResultsMailFile))));
    nextStart();
    EXPECT_EQ(sink.sessions(), 3) << "nothing mailed since";
    EXPECT_EQ(data.read("elsewhere.txt"), "5\t0\n");
}

// A line of the file that does not read is set aside alone and named; the other lines are mailed.
TEST_F(KeptQueueTest, ALineThatDoesNotReadIsSetAsideAloneAndTheOthersAreMailed) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "me@example.com");
    addMailed("5");
    addMailed("7");
    addMailed("9");
    data.write(TLMainBids::kBidResultsMailFile, "5\t0\n5 0\n7\t0\n\x01\x02 not a line\n9\t0\n");
    nextStart();

    std::vector<std::string> mailed;
    for (const auto& mail : sink.mails()) {
        const std::string body = FakeSmtp::bodyOf(mail.data);
        mailed.push_back(body.substr(2, body.find("\r\n", 2) - 2));
    }
    EXPECT_EQ(mailed, (std::vector<std::string>{"#5", "#7", "#9"}));
    const std::string log = opLog();
    EXPECT_NE(log.find("Bid Results Mail Not Resumed - The Queue File Is Damaged At Line 2 (\"5 0\") - Set Aside In " +
                       data.path(TLMainBids::kBidResultsMailFile) + ".damaged"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The Queue File Is Damaged At Line 4 (\"?? not a line\")"), std::string::npos) << log;
    EXPECT_NE(log.find("Bid Results Mail Resumed - 3 Items Not Mailed Before The Program Ended"), std::string::npos)
        << log;
    EXPECT_EQ(data.read(std::string(TLMainBids::kBidResultsMailFile) + ".damaged"), "5 0\n\x01\x02 not a line\n");
    EXPECT_EQ(kept(), "(none)");
}

// A start after a mail went, in the pause before the run's next step, does not tell that mail as
// not mailed, and sends nothing again.
TEST_F(KeptQueueTest, AMailThatWentIsNeverToldAsNotMailed) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "me@example.com");
    slot(2, "other@example.com", false);
    addMailed("5");
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::SendBidResults();
    // Its answer is in; the run pauses before its next step.
    ASSERT_TRUE(waitReal([&] { return sink.mails().size() == 1 && kept() != "5\t0\n"; })) << kept();
    programEnds();
    nextStart();
    EXPECT_EQ(opLog().find("Bid Results Mail Resumed"), std::string::npos) << opLog();
    EXPECT_EQ(sink.mails().size(), 1u);
    EXPECT_EQ(kept(), "(none)");

    // A file that still holds the item with its one slot told, as a close in that pause left it.
    programEnds();
    data.write(TLMainBids::kBidResultsMailFile, "5\t1\n");
    nextStart();
    EXPECT_EQ(opLog().find("Bid Results Mail Resumed"), std::string::npos) << opLog();
    EXPECT_EQ(sink.mails().size(), 1u);
    EXPECT_EQ(kept(), "(none)");
}

// The data folder can't take the queue's file (here something that is no file of the program's
// stands in its place): the queue, and the record that a mail went, are kept in the runtime folder,
// told once. The next start, with the data folder's file as a full disk left it (still naming the
// mail that went), takes the queue from the runtime folder: only the mail that did not go is sent,
// and the queue is back in the data folder.
TEST_F(KeptQueueTest, AQueueTheDataFolderCantTakeIsKeptInTheRuntimeFolderAndTakenUpAtTheNextStart) {
    FakeSmtp sink;
    account(sink, 587, 1);
    slot(0, "me@example.com");
    addMailed("5");
    addMailed("7");
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::Queue_Bid_Result_Email("7");
    const std::string before = kept();
    ASSERT_EQ(before, "5\t0\n7\t0\n");
    const std::string path = data.path(TLMainBids::kBidResultsMailFile);
    const std::string aside = modTLMain::Runtime_File_For_Data_Folder(TLMainBids::kBidResultsMailRuntimeName);
    ASSERT_FALSE(aside.empty());
    QFile::remove(QString::fromStdString(path));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    const auto asideHolds = [&aside] {
        const auto text = modTLMain::Read_Whole_File(aside);
        return text ? *text : std::string("(none)");
    };

    TLMainBids::SendBidResults();
    ASSERT_TRUE(waitReal([&] { return sink.mails().size() == 1 && asideHolds() == "7\t0\n"; })) << asideHolds();
    const TLMainBids::MailQueueInRuntimeFolder keptAside = TLMainBids::Bid_Results_Mail_In_Runtime_Folder();
    EXPECT_EQ(keptAside.path, aside);
    EXPECT_EQ(keptAside.dataFolderFile, path);
    EXPECT_EQ(keptAside.mails, 1u);
    EXPECT_FALSE(keptAside.why.empty());
    const std::string told = "Bid Results Mail Queue Kept In The Runtime Folder - " + aside;
    EXPECT_NE(opLog().find(told), std::string::npos) << opLog();
    programEnds();  // killed in the pause before the next message

    QDir(QString::fromStdString(path)).removeRecursively();  // room again; the full disk left the file as it was
    data.write(TLMainBids::kBidResultsMailFile, before);
    nextStart();
    ASSERT_EQ(sink.mails().size(), 2u);
    EXPECT_NE(FakeSmtp::bodyOf(sink.mails()[1].data).find("#7"), std::string::npos);
    EXPECT_NE(opLog().find("Bid Results Mail Queue Taken From The Runtime Folder - " + aside), std::string::npos);
    EXPECT_EQ(opLog().find(told), opLog().rfind(told)) << "told once";
    EXPECT_EQ(kept(), "(none)");
    EXPECT_FALSE(modTLMain::File_Exists(aside));
    EXPECT_TRUE(TLMainBids::Bid_Results_Mail_In_Runtime_Folder().path.empty());
    programEnds();
    nextStart();
    EXPECT_EQ(sink.mails().size(), 2u) << "nothing is mailed twice";
}

// ---- A mail that waits for its server --------------------------------------------------------------

class WaitingMailTest : public KeptQueueTest {
protected:
    void SetUp() override {
        KeptQueueTest::SetUp();
        slot(0, "me@example.com");
        addMailed("5");
    }
    // The send the run started has its answer: the log tells it.
    void answered() {
        const size_t before = told();
        ASSERT_TRUE(waitReal([&] { return told() > before; })) << opLog();
    }
    size_t told() const {
        const std::string log = opLog();
        size_t n = 0;
        for (size_t at = log.find("Bid Results Email "); at != std::string::npos;
             at = log.find("Bid Results Email ", at + 1))
            ++n;
        return n;
    }
    // The account points at `sink` (the same server name and port: only where it is reached changes).
    void reachVia(const FakeSmtp& sink) {
        modMail::Mail_Transport_Settings().connectTo = "localhost:587:127.0.0.1:" + std::to_string(sink.port());
    }
    std::string at(qint64 secondsFromNow) const {
        return time.clock.now().addSecs(secondsFromNow).toString("hh:mm:ss").toStdString();
    }
    // Nothing listens where the account's server is reached.
    static void serverDown() {
        modMail::Mail_Transport_Settings().connectTo =
            "localhost:587:127.0.0.1:" + std::to_string(testsupport::FakeService::closedPort());
    }
    // The item's result is queued and a run tries it at once, to its answer.
    void queueAndSend(const std::string& number) {
        TLMainBids::Queue_Bid_Result_Email(number);
        TLMainBids::SendBidResults();
        answered();
    }
    testsupport::RecordingStatusLine status;
};

// No connection, no answer in time, a 4xx reply or TLS that fails: the mail stays in the kept
// queue, the log and the status line say when it is tried again, and it goes once the server is back.
TEST_F(WaitingMailTest, AMailThatCannotReachItsServerWaitsAndGoesOnceTheServerIsBack) {
    FakeSmtpOptions silent;
    silent.neverGreet = true;
    FakeSmtpOptions deferring;
    deferring.deferRecipients = {"me@example.com"};
    FakeSmtpOptions untrusted;
    untrusted.untrustedCertificate = true;
    struct Case {
        const char* name;
        std::optional<FakeSmtpOptions> down;  // nothing: no server listens
        const char* errorHas;
    };
    const Case cases[] = {
        {"no connection", std::nullopt, "Can't Connect To localhost:587 - Connection refused"},
        {"no answer in time", silent, "timed out"},
        {"a 4xx reply", deferring, "451"},
        {"TLS failing", untrusted, "SSL"},
    };
    FakeSmtp up;
    account(up, 587, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FakeSmtp> down;
        if (c.down) {
            down = std::make_unique<FakeSmtp>(*c.down);
            reachVia(*down);
        } else {
            modMail::Mail_Transport_Settings().connectTo =
                "localhost:587:127.0.0.1:" + std::to_string(testsupport::FakeService::closedPort());
        }
        modMail::Mail_Transport_Settings().timeoutMs = 500;
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        const size_t before = up.mails().size();

        TLMainBids::Queue_Bid_Result_Email("5");
        TLMainBids::SendBidResults();
        answered();
        EXPECT_FALSE(TLMainBids::Bid_Results_Sending());
        const std::string told = "Bid Results Email Waiting - Item 5 - ";
        const std::string log = opLog();
        ASSERT_NE(log.find(told), std::string::npos) << log;
        EXPECT_NE(log.find(c.errorHas, log.find(told)), std::string::npos) << log;
        EXPECT_NE(log.find("Next Try At " + at(120)), std::string::npos) << log;
        EXPECT_NE(status.status.find("Next Try At " + at(120)), std::string::npos) << status.status;
        EXPECT_EQ(log.find("Bid Results Email Failed"), std::string::npos) << log;
        EXPECT_EQ(kept().rfind("5\t0\t", 0), 0u) << kept();
        // A mail waiting for its server holds back no sleep: it is kept on the disk.
        EXPECT_TRUE(TLMainBids::BidResultsMailQueue.empty());

        down.reset();
        reachVia(up);
        time.advanceMs(119000);
        EXPECT_FALSE(TLMainBids::Bid_Results_Sending()) << "tried again too soon";
        waitReal([] { return false; }, 30);
        EXPECT_EQ(up.mails().size(), before) << "tried again too soon";
        time.advanceMs(1000);
        ASSERT_TRUE(waitReal([&] { return up.mails().size() == before + 1; })) << opLog();
        runToEnd();
        EXPECT_EQ(kept(), "(none)");
        time.advanceMs(24 * 3600 * 1000LL);
        EXPECT_FALSE(TLMainBids::Bid_Results_Sending()) << "sent once";
        waitReal([] { return false; }, 30);
        EXPECT_EQ(up.mails().size(), before + 1) << "sent once";
    }
}

// The wait grows from two minutes to an hour; a day after its first try the mail is dropped, told
// in the log and the status line, and the server is asked no more.
TEST_F(WaitingMailTest, TheWaitGrowsAndADayEndsIt) {
    FakeSmtpOptions deferring;
    deferring.deferRecipients = {"me@example.com"};
    FakeSmtp sink(deferring);
    account(sink, 587, 1);
    const QDateTime first = time.clock.now();
    TLMainBids::Queue_Bid_Result_Email("5");
    TLMainBids::SendBidResults();
    answered();
    ASSERT_EQ(sink.sessions(), 1);
    int sessions = 1;
    for (const int minutes : {2, 4, 8, 16, 32, 60, 60}) {
        SCOPED_TRACE(minutes);
        time.advanceMs(minutes * 60000LL - 1000);
        EXPECT_FALSE(TLMainBids::Bid_Results_Sending()) << "tried again too soon";
        waitReal([] { return false; }, 20);
        EXPECT_EQ(sink.sessions(), sessions) << "tried again too soon";
        time.advanceMs(1000);
        ASSERT_TRUE(waitReal([&] { return sink.sessions() == sessions + 1; }));
        answered();
        ++sessions;
    }
    // Hour after hour, to the day's end.
    while (time.clock.now().secsTo(first) + 24 * 3600 > 3600) {
        time.advanceMs(3600 * 1000LL);
        ASSERT_TRUE(waitReal([&] { return sink.sessions() == sessions + 1; }));
        answered();
        ++sessions;
    }
    EXPECT_NE(kept(), "(none)");
    time.advanceMs((first.secsTo(time.clock.now()) - 24 * 3600) * -1000LL - 1000);
    waitReal([] { return false; }, 20);
    EXPECT_NE(kept(), "(none)") << "dropped before the day was over";
    time.advanceMs(1000);
    waitReal([] { return false; }, 30);
    const std::string told = "Bid Results Email Failed - Item 5 - Not Sent Within A Day - ";
    EXPECT_NE(opLog().find(told), std::string::npos) << opLog();
    EXPECT_NE(opLog().find("451", opLog().find(told)), std::string::npos) << opLog();
    EXPECT_EQ(status.status.rfind(told, 0), 0u) << status.status;
    EXPECT_EQ(kept(), "(none)");
    const int last = sink.sessions();
    time.advanceMs(6 * 3600 * 1000LL);
    EXPECT_FALSE(TLMainBids::Bid_Results_Sending()) << "tried again after the day";
    waitReal([] { return false; }, 30);
    EXPECT_EQ(sink.sessions(), last);
    EXPECT_TRUE(sink.mails().empty());
}

// Only a refusal (a 5xx reply) drops the mail at once, told in the log and the status line.
TEST_F(WaitingMailTest, ARefusalDropsTheMailAtOnceAndTellsWhy) {
    FakeSmtpOptions refusing;
    refusing.refuseRecipients = {"me@example.com"};
    FakeSmtpOptions wrongPassword;
    wrongPassword.password = "other";
    FakeSmtpOptions wantsLogin;
    wantsLogin.offerStartTls = false;
    wantsLogin.requireAuth = true;
    struct Case {
        const char* name;
        FakeSmtpOptions sink;
        int authReq;
        const char* reply;
    };
    const Case cases[] = {
        {"recipient refused", refusing, 1, "550"},
        {"login refused", wrongPassword, 1, "535"},
        {"a login the plain server wants", wantsLogin, 0, "530"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtp sink(c.sink);
        account(sink, 587, c.authReq);
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        TLMainBids::Queue_Bid_Result_Email("5");
        TLMainBids::SendBidResults();
        runToEnd();
        const std::string told = "Bid Results Email Failed - Item 5 - ";
        EXPECT_NE(opLog().find(told), std::string::npos) << opLog();
        EXPECT_NE(opLog().find(c.reply, opLog().find(told)), std::string::npos) << opLog();
        EXPECT_EQ(opLog().find("Waiting"), std::string::npos) << opLog();
        EXPECT_EQ(status.status.rfind(told, 0), 0u) << status.status;
        EXPECT_EQ(kept(), "(none)");
        const int sessions = sink.sessions();
        time.advanceMs(3 * 3600 * 1000LL);
        EXPECT_FALSE(TLMainBids::Bid_Results_Sending()) << "tried again";
        waitReal([] { return false; }, 30);
        EXPECT_EQ(sink.sessions(), sessions) << "tried again";
    }
}

// A message the server took is never sent again: with two addresses, the first taken and the
// second put off, only the second goes at the next try, in the run and at the next start alike.
TEST_F(WaitingMailTest, OnlyTheMessageThatDidNotGoIsTriedAgainInTheRunAndAtTheNextStart) {
    slot(2, "third@example.com");
    FakeSmtpOptions deferring;
    deferring.deferRecipients = {"third@example.com"};
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "at the next start" : "in the run");
        FakeSmtp down(deferring);
        FakeSmtp up;
        account(down, 587, 1);
        TLMainBids::Queue_Bid_Result_Email("5");
        TLMainBids::SendBidResults();
        runToEnd();
        ASSERT_EQ(down.mails().size(), 1u);
        EXPECT_EQ(down.mails()[0].rcptTo[0], "me@example.com");
        EXPECT_EQ(kept().rfind("5\t2\t", 0), 0u) << kept();
        reachVia(up);
        if (restart) {
            programEnds();
            nextStart();
        } else {
            time.advanceMs(120000);
            runToEnd();
        }
        ASSERT_EQ(up.mails().size(), 1u);
        EXPECT_EQ(up.mails()[0].rcptTo[0], "third@example.com");
        EXPECT_EQ(kept(), "(none)");
        EXPECT_EQ(down.mails().size(), 1u);
    }
}

// A mail still waiting when the program ends is tried at the next start; one whose day is over by
// then is dropped and told.
TEST_F(WaitingMailTest, AWaitingMailIsTriedAtTheNextStartUntilItsDayIsOver) {
    for (const int hoursClosed : {3, 25}) {
        SCOPED_TRACE(hoursClosed);
        const std::string port = std::to_string(testsupport::FakeService::closedPort());
        FakeSmtp up;
        account(up, 587, 1);
        modMail::Mail_Transport_Settings().connectTo = "localhost:587:127.0.0.1:" + port;
        QFile::remove(QString::fromStdString(data.path("OperationLog.txt")));
        TLMainBids::Queue_Bid_Result_Email("5");
        TLMainBids::SendBidResults();
        answered();
        ASSERT_NE(opLog().find("Bid Results Email Waiting - Item 5 - "), std::string::npos) << opLog();
        programEnds();

        time.advanceMs(hoursClosed * 3600 * 1000LL);
        reachVia(up);
        nextStart();
        if (hoursClosed < 24) {
            EXPECT_EQ(up.mails().size(), 1u);
            EXPECT_EQ(opLog().find("Bid Results Email Failed"), std::string::npos) << opLog();
        } else {
            EXPECT_EQ(up.sessions(), 0);
            EXPECT_NE(opLog().find("Bid Results Email Failed - Item 5 - Not Sent Within A Day"), std::string::npos)
                << opLog();
        }
        EXPECT_EQ(kept(), "(none)");
        programEnds();
    }
}

// A mail whose result could not be read (told "Bid Not Confirmed") waits for its server like any
// other, and stays queued over a start until it goes.
TEST_F(WaitingMailTest, AMailWhoseResultWasNotReadStaysQueuedOverAStart) {
    TLMainItems::AuctionItem& item = TLMainItems::Items[1];
    item.BidStatus = TLMainItems::kBidNotConfirmed;
    item.ResultDone.clear();
    FakeSmtp up;
    account(up, 587, 1);
    serverDown();
    queueAndSend("5");
    programEnds();
    reachVia(up);
    nextStart();
    ASSERT_EQ(up.mails().size(), 1u);
    EXPECT_NE(FakeSmtp::bodyOf(up.mails()[0].data).find("\r\nBid Not Confirmed\r\n"), std::string::npos);
    EXPECT_EQ(opLog().find("Dropped"), std::string::npos) << opLog();
    EXPECT_EQ(kept(), "(none)");
}

// A server that took the mail but whose reply was lost: the mail is tried again, in the run and
// after a start, with the one Message-ID, so the server and the reader can tell the copies.
TEST_F(WaitingMailTest, AMailTriedAgainKeepsItsMessageId) {
    FakeSmtpOptions losing;
    losing.loseTheReplyToData = true;
    FakeSmtp lost(losing);
    FakeSmtp up;
    account(lost, 587, 1);
    queueAndSend("5");
    ASSERT_EQ(lost.mails().size(), 1u);
    EXPECT_NE(opLog().find("Bid Results Email Waiting - Item 5 - "), std::string::npos) << opLog();
    time.advanceMs(120000);
    ASSERT_TRUE(waitReal([&] { return lost.mails().size() == 2; }));
    answered();
    programEnds();
    reachVia(up);
    nextStart();
    ASSERT_EQ(up.mails().size(), 1u);
    const std::string id = FakeSmtp::headerOf(lost.mails()[0].data, "Message-ID");
    EXPECT_EQ(id.substr(id.size() - 13), "@example.com>") << id;
    EXPECT_EQ(FakeSmtp::headerOf(lost.mails()[1].data, "Message-ID"), id);
    EXPECT_EQ(FakeSmtp::headerOf(up.mails()[0].data, "Message-ID"), id);
}

// A new result while a mail waits tries it along at once. That try failing too leaves the next one
// where it was, neither later nor counted as one more failure, and the log names every mail that
// waits; both go at that next try.
TEST_F(WaitingMailTest, ANewResultTriesTheWaitingMailAlongWithoutPuttingItsNextTryLater) {
    addMailed("7");
    FakeSmtp up;
    account(up, 587, 1);
    serverDown();
    queueAndSend("5");
    const std::string next = "Next Try At " + at(120);
    EXPECT_NE(opLog().find("Bid Results Email Waiting - Item 5 - "), std::string::npos) << opLog();
    time.advanceMs(20000);
    queueAndSend("7");
    const std::string both = "Bid Results Email Waiting - Items 5, 7 - ";
    ASSERT_NE(opLog().find(both), std::string::npos) << opLog();
    EXPECT_NE(opLog().find(next, opLog().find(both)), std::string::npos) << opLog();
    reachVia(up);
    time.advanceMs(99000);
    waitReal([] { return false; }, 30);
    EXPECT_EQ(up.sessions(), 0) << "tried again too soon";
    time.advanceMs(1000);
    runToEnd();
    EXPECT_EQ(up.mails().size(), 2u);
    EXPECT_EQ(kept(), "(none)");
}

// ---- The test mail -------------------------------------------------------------------------------

TEST_F(BidEmailTest, TestMailAsksSendsTheSampleAndReportsTheOutcome) {
    FakeSmtpOptions refusing;
    refusing.refuseRecipients = {"refused@example.com"};
    FakeSmtp sink(refusing);
    std::string answer;
    Messages::SetAnswerHookForTests([&](Messages& m) {
        EXPECT_EQ(m.titleText(), "Test eMail");
        m.clickButton(answer == "OK" ? 1 : 2);
    });

    // No account name: told, nothing asked or sent.
    modTLMain::Test_Email();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"No User Email Account Name Found!"});

    account(sink, 587, 1);
    slot(0, "me@example.com");
    slot(2, "you@example.com");

    boxes.clear();
    answer = "Cancel";
    modTLMain::Test_Email();
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(sink.sessions(), 0);

    answer = "OK";
    modTLMain::Test_Email();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Test Email Sent...."});
    ASSERT_EQ(sink.mails().size(), 2u);
    EXPECT_EQ(FakeSmtp::bodyOf(sink.mails()[0].data),
              "\r\n#123456789012\r\nHiBid:US 123.45\r\nUBid:127.00\r\nYou Won\r\neBay Auction Title Displayed Here\r\n");
    EXPECT_EQ(sink.mails()[1].rcptTo[0], "you@example.com");

    boxes.clear();
    slot(2, "refused@example.com");
    modTLMain::Test_Email();
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0].rfind("Test Email Failed - ", 0), 0u) << boxes.texts()[0];
    EXPECT_NE(boxes.texts()[0].find("550"), std::string::npos) << boxes.texts()[0];
}

}  // namespace
