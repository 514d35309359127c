/*
 * Tests the problem report and Contact Us against fakes: a temporary data folder, a fake clock, a
 * fake clipboard, a fake system connection and a hook that answers each message window. SetUp
 * points the data folder at the temporary one, resets the settings, the report state and the
 * categories, and installs the fake connection and the hook. TearDown removes them again. Each
 * test queues steps. The hook takes one step per window shown, records the window's text in shown,
 * and fails the test if a window comes up with no step left.
 */
#include "maintenance/report_problem.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "fake_clipboard.h"
#include "fake_clock.h"
#include "fake_update_server.h"
#include "foundation/config_store.h"
#include "foundation/message_dialog.h"
#include "foundation/startup.h"
#include "global_state_guard.h"
#include "items/auction_item.h"
#include "items/categories.h"
#include "mainwindow/update_server.h"
#include "platform/dialup_network.h"
#include "platform/file_version.h"
#include "temp_data_folder.h"

namespace {

using namespace modReportProblem;

// The system's connection as NetworkManager would report it; nothing dials.
class FakeConnection final : public platform::DialupNetwork {
public:
    // online drives both bringUpDefault and connectedState; when false, the reported name is
    // empty, which gives the report's "Connection Type: , Status Offline".
    bool online = true;
    std::string name = "Wired connection 1";
    // Reports code 0 with no entries, so there is never a dial-up entry to choose.
    void listEntries(std::function<void(int, std::vector<platform::DialEntry>)> done) override { done(0, {}); }
    // Every dial fails with kDialNoEntry, so no test can dial out.
    void dial(const std::string&, const platform::DialAccount&, std::function<void(int, std::string)> done) override {
        done(platform::kDialNoEntry, {});
    }
    void cancelDial() override {}
    void activeDialConnections(std::function<void(std::vector<std::string>)> done) override { done({}); }
    void hangUp(const std::vector<std::string>&, std::function<void()> done) override { done(); }
    void bringUpDefault(int, std::function<void(bool)> done) override { done(online); }
    void connectedState(std::function<void(bool, std::string)> done) override { done(online, online ? name : ""); }
};

class ReportProblemTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        modTLC::ResetForTests();
        modReportProblem::ResetForTests();
        TLMainItems::ResetCategoriesForTests();
        // Slot 0 holds a default item while ItemCount is 0; addItem appends after it, so the first
        // added item sits at index 1 and the count covers only added items.
        TLMainItems::Items = std::vector<TLMainItems::AuctionItem>(1);
        TLMainItems::ItemCount = 0;
        platform::setDialupNetworkForTests(&network);
        Messages::SetAnswerHookForTests([this](Messages& m) {
            shown.push_back(m.messageText());
            // ASSERT inside the lambda only returns from the lambda; the test is marked failed and
            // that window is left unanswered.
            ASSERT_FALSE(steps.empty()) << m.messageText();
            auto step = steps.front();
            steps.pop_front();
            step(m);
        });
    }
    void TearDown() override {
        platform::setDialupNetworkForTests(nullptr);
        Messages::SetAnswerHookForTests(nullptr);
        // Restores the shape SetUp made so items added here do not carry into later tests.
        TLMainItems::Items = std::vector<TLMainItems::AuctionItem>(1);
        TLMainItems::ItemCount = 0;
    }
    void addItem(const char* number, const char* category, int bidSecs) {
        TLMainItems::AuctionItem it;
        it.ItemNumber = number;
        it.Category = category;
        it.BidTimeSecs = bidSecs;
        TLMainItems::Items.push_back(it);
        ++TLMainItems::ItemCount;
    }
    // type("") enters an empty text and still presses button 1, which is how the empty-description
    // case is driven.
    static std::function<void(Messages&)> click(int n) { return [n](Messages& m) { m.clickButton(n); }; }
    static std::function<void(Messages&)> type(std::string t) {
        return [t](Messages& m) {
            m.typeText(t);
            m.clickButton(1);
        };
    }

    testsupport::TempDataFolder data;
    testsupport::FakeTime time;
    testsupport::FakeClipboard clipboard;
    FakeConnection network;
    std::deque<std::function<void(Messages&)>> steps;
    std::vector<std::string> shown;
};

TEST_F(ReportProblemTest, OtherProblemGivesTheFramedReportInOrderWithoutSecrets) {
    modTLC::Set_Config_Value("Options", "ClockSet", "1");
    modTLC::Set_Config_Value("Options", "EmailPassword", "hunter2");
    modTLC::Set_Config_Value("Locale", "Currency", "USD");
    modTLC::Set_Config_Value("Users", "alice", "secret-user-line");
    modTLC::Set_Config_Value("Remote", "Key", "remote-line");
    modTLC::Set_Config_Value("Categories", "Home", "1");
    addItem("1001", "Home", 30);
    addItem("1002", "Garden", 0);
    addItem("1003", "Home", 0);
    data.write("OperationLog.txt", "first entry\r\nsecond entry\r\n");

    // Option 2 in the first window, then an empty description, then a click on the refusal
    // (shown[2]), then a real description, then a click on the last window.
    steps = {[](Messages& m) { m.chooseOption(2); m.clickButton(1); }, type(""), click(1),
             type("The bid went out late"), click(1)};
    Report_Problem();
    // An empty queue shows every scripted step was used, so exactly five windows came up.
    ASSERT_TRUE(steps.empty());
    EXPECT_NE(shown[2].find("You must enter a problem description."), std::string::npos);

    const std::string report = clipboard.text();
    // The saved file is the clipboard text with one extra CRLF at its end.
    EXPECT_EQ(data.read("Report.txt"), report + "\r\n");
    const char* inOrder[] = {"Copy and Email to: Can't Retrieve Contact Email Address!\r\n\r\n",
                             "Created on ",
                             "Auction Item Number(s): \r\n\r\n\r\n---- Description of Problem ----\r\n\r\nThe bid went out late\r\n\r\n",
                             "---- System Information ----\r\n\r\n",
                             "Time Sync On, ",
                             "---- End System Information ----\r\n\r\n",
                             "---- Analysis of Auction Data File ----\r\n\r\nTotal Item Count = 3\r\n",
                             "Restored Missing Category - Garden\r\n",
                             "Home = 2 Items\r\nGarden = 1 Items\r\n1 Bids Pending\r\n",
                             "---- Operation Log Entries ----\r\n\r\nfirst entry\r\nsecond entry\r\n\r\n---- End Operation Log Entries ----",
                             "---- Configuration ----\r\n\r\n",
                             "---- END OF REPORT ----\r\n"};
    // Each part is searched from where the previous one was found, so the parts must appear in
    // this order.
    size_t at = 0;
    for (const char* part : inOrder) {
        const size_t found = report.find(part, at);
        ASSERT_NE(found, std::string::npos) << part;
        at = found;
    }
    EXPECT_EQ(report.find("Bid Results"), std::string::npos);
    EXPECT_EQ(report.find("UAC Status"), std::string::npos);

    // 27 is the length of the header searched for (23 characters plus two CRLFs), so block starts
    // at the first hex digit.
    const size_t block = report.find("---- Configuration ----\r\n\r\n") + 27;
    // The hex ends before the blank line ahead of the end marker; the decoder gives a value that
    // tests false when the text is not valid hex.
    const auto settings = Decode_Hex_Block(report.substr(block, report.find("\r\n\r\n---- End Configuration") - block));
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->find("[Options]"), std::string::npos);
    EXPECT_NE(settings->find("Currency=USD"), std::string::npos);
    // The password value and the Users and Remote sections must be absent, while Locale's Currency
    // line above shows that other sections are kept.
    for (const char* secret : {"hunter2", "secret-user-line", "remote-line", "[Users]", "[Remote]"})
        EXPECT_EQ(settings->find(secret), std::string::npos) << secret;
}

// The extension's version is read from its library; the connection line comes from a fresh look
// at the system's primary connection.
TEST_F(ReportProblemTest, SystemInformationNamesTheExtensionAndTheConnection) {
    // The version is the text after the marker tag, up to the NUL byte.
    data.write("libTolvaneRerodeIE.so", "ELF..." + platform::versionMarkerTag() + "3.00" + std::string(1, '\0') + "...");
    const std::string online = Get_Report_SysInfo();
    EXPECT_NE(online.find("IE Menu DLL: 3.00\r\n"), std::string::npos) << online;
    EXPECT_NE(online.find("\r\nConnection Type: Wired connection 1, Status Online\r\n\r\n---- End System Information ----\r\n\r\n"),
              std::string::npos)
        << online;
    // Changing the flag alters the next call's line, so the connection is looked up on each call,
    // not remembered.
    network.online = false;
    const std::string offline = Get_Report_SysInfo();
    EXPECT_NE(offline.find("\r\nConnection Type: , Status Offline\r\n\r\n---- End System Information"), std::string::npos)
        << offline;
}

TEST_F(ReportProblemTest, BidProblemAsksForAKnownItemAndCarriesItsResultPage) {
    addItem("1001", "Home", 0);
    data.write("Saved Items/1001BR.html", "<html>won</html>");
    // After the not-found refusal (shown[2]), 1001 is accepted; the final click 2 leaves nothing
    // on the clipboard or in Report.txt, but the item number and the block buffer stay set.
    steps = {[](Messages& m) { m.chooseOption(1); m.clickButton(1); }, type("999"), click(1), type("1001"),
             click(1), click(2)};  // the page found and shown; "Cancel" after looking at it ends the report
    Report_Problem();
    EXPECT_NE(shown[2].find("Error! Item number was not found in program listings!"), std::string::npos);
    EXPECT_TRUE(clipboard.text().empty());
    EXPECT_FALSE(data.exists("Report.txt"));
    EXPECT_EQ(ReportItemNumber, "1001");
    // The page's hex runs from after the first blank line of the buffer to the blank line before
    // "---- End".
    const size_t start = ReportBlockBuffer.find("\r\n\r\n") + 4;
    const auto page = Decode_Hex_Block(ReportBlockBuffer.substr(start, ReportBlockBuffer.find("\r\n\r\n---- End") - start));
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, "<html>won</html>");
}

TEST_F(ReportProblemTest, HexBlocksHave32BytesALineAndRoundTrip) {
    std::string bytes;
    // Each byte is (i * 7919) mod 251, so it lies in 0..250; for example i = 1 gives 138.
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 7919) % 251);
    const std::string hex = Hex_Block(bytes);
    // 32 bytes a line make 64 upper-case hex digits before the first CRLF.
    EXPECT_EQ(hex.find("\r\n"), 64u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF\r\n"), std::string::npos);
    EXPECT_EQ(Decode_Hex_Block(hex), bytes);
    // A non-hex prefix or a block cut in half must both fail to decode rather than yield partial
    // bytes.
    EXPECT_FALSE(Decode_Hex_Block("ZZ" + hex));
    EXPECT_FALSE(Decode_Hex_Block(hex.substr(0, hex.size() / 2)));

    // Only 199 characters of the block reach the clipboard, and no ReportCF.txt may be written
    // from them.
    clipboard.setText(hex.substr(0, 199));
    Decode_Report_Block(2);
    EXPECT_FALSE(data.exists("Debug/ReportCF.txt"));
}

TEST_F(ReportProblemTest, OperationLogBlockKeepsTheLast500Lines) {
    std::string log;
    for (int i = 1; i <= 1000; ++i) log += "line " + std::to_string(i) + "\r\n";
    const std::string block = OpLog_Block(log);
    EXPECT_EQ(block.find("line 500\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\n\r\nline 501\r\n"), std::string::npos);
    EXPECT_NE(block.find("line 1000\r\n\r\n---- End Operation Log Entries ----\r\n\r\n"), std::string::npos);
}

// Only an address goes on the clipboard: a failure is told and leaves the user's clipboard as it was.
TEST_F(ReportProblemTest, ContactAddressIsTakenOnlyWhenItIsOneAddress) {
    testsupport::FakeUpdateServer server;
    modTLC::Set_Config_Value("Options", UpdateServer::kServerKey, server.address());
    struct Case { const char* body; const char* expected; };
    // Only a single line ending in a line break counts; a second line, an HTML page or an empty
    // body all give kNoContactAddress.
    const Case cases[] = {{"help@tolvane.example\r\n", "help@tolvane.example"},
                          {"help@tolvane.example\r\nsecond line", kNoContactAddress},
                          {"<html>down</html>", kNoContactAddress},
                          {"", kNoContactAddress}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Cleared for each case because the address is fetched once and then kept.
        ContactAddress.clear();
        clipboard.setText("the user's own text");
        server.answer("C-", c.body);
        steps = {click(1)};
        Contact_Us();
        // Whether a case expects an address is decided by comparing it with kNoContactAddress.
        const bool found = std::string(c.expected) != kNoContactAddress;
        EXPECT_EQ(clipboard.text(), found ? c.expected : "the user's own text");
        if (found)
            EXPECT_NE(shown.back().find(std::string("copied to your clipboard.\r\n\r\n") + c.expected), std::string::npos);
        else
            EXPECT_EQ(shown.back().find("clipboard"), std::string::npos) << shown.back();
        // Either way, the last window names the address or the no-address text.
        EXPECT_NE(shown.back().find(c.expected), std::string::npos);
    }
    // The last case left kNoContactAddress kept, and even that result is not fetched again.
    const size_t asked = server.asked().size();
    steps = {click(1)};
    Contact_Us();  // fetched once per run
    EXPECT_EQ(server.asked().size(), asked);
}

// Without an https update server Contact Us asks nothing, says where the server is set, and leaves
// the clipboard alone.
TEST_F(ReportProblemTest, ContactUsWithoutAnHttpsServerSaysSo) {
    testsupport::FakeUpdateServer server;
    server.answer("C-", "help@tolvane.example\r\n");
    struct Case { std::string address; const char* told; };
    // Dropping the five characters of "https" and prepending "http" turns the fake's address into
    // a plain http one.
    const Case cases[] = {{"", UpdateServer::kNoServerText},
                          {"http" + server.address().substr(5), UpdateServer::kNotHttpsText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        modTLC::Set_Config_Value("Options", UpdateServer::kServerKey, c.address);
        ContactAddress.clear();
        clipboard.setText("the user's own text");
        steps = {click(1)};
        Contact_Us();
        // Only the notice came up; no other window asked for an answer.
        ASSERT_TRUE(steps.empty());
        EXPECT_EQ(clipboard.text(), "the user's own text");
        EXPECT_NE(shown.back().find(c.told), std::string::npos) << shown.back();
        EXPECT_NE(shown.back().find("Help > Setup, on the Options page"), std::string::npos) << "where it is set";
        EXPECT_EQ(Contact_Address(), kNoContactAddress);  // the report's first line
    }
    // In neither case did a request reach the fake server.
    EXPECT_TRUE(server.asked().empty());
}

}  // namespace
