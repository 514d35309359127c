#include "bidding/bid_email.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bidding/bid_engine_links.h"
#include "foundation/config_store.h"
#include "foundation/logs.h"
#include "foundation/message_dialog.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/item_store.h"
#include "platform/message_box.h"
#include "platform/test_resets.h"
#include "platform/timers.h"

namespace modTLMain {

namespace {

using vb::vbCrLf;

constexpr const char* kRemote = "Remote";

std::string remote(const std::string& key, const char* def = "") { return modTLC::Get_Config_Value(kRemote, key, def); }

}  // namespace

bool Email_Slot_On(int n) { return vb::Val(remote("EmailEn" + std::to_string(n), "0")) == 1; }
std::string Email_Slot_Address(int n) { return remote("Email" + std::to_string(n)); }

bool Email_Requires_Authentication() {
    const std::string v = vb::Trim(remote("AuthReq", "0"));
    return vb::IsNumeric(v) && vb::CDbl(v) == 1;
}

EmailPlan Email_Plan() {
    EmailPlan plan;
    modMail::SmtpAccount& a = plan.account;
    a.server = vb::Trim(remote("ActSMTPServer"));
    // A port never written, or written empty, is the implicit-TLS port.
    std::string port = vb::Trim(remote("ActSMTPPort"));
    if (port.empty()) port = std::to_string(modMail::kImplicitTlsPort);
    const bool digits = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    a.port = digits ? std::stol(port) : 0;
    a.requireStartTls = Email_Requires_Authentication();
    if (a.port == modMail::kImplicitTlsPort)
        a.security = modMail::SmtpSecurity::ImplicitTls;
    else
        a.security = a.requireStartTls ? modMail::SmtpSecurity::StartTlsRequired
                                       : modMail::SmtpSecurity::StartTlsWhenOffered;
    a.userName = remote("ActName");
    a.password = remote("ActPass");

    if (vb::Trim(a.userName).empty())
        plan.accountProblem = kNoAccountName;
    else if (a.server.empty() || a.port < 1 || a.port > 65535)
        plan.accountProblem = kBadServerOrPort;
    else if (a.password.empty())
        plan.accountProblem = kNoAccountPassword;

    // A slot that is on with an address that can't take mail is named when no other one can.
    std::string unusable;
    bool usable = false;
    for (int n = 0; n < kEmailSlots && !usable; ++n) {
        if (!Email_Slot_On(n)) continue;
        usable = Usable_Email_Address(Email_Slot_Address(n));
        if (!usable && unusable.empty()) unusable = "Invalid Email Address In Slot " + std::to_string(n + 1);
    }
    if (!usable) plan.addressProblem = unusable.empty() ? kNoAddressEnabled : unusable;
    return plan;
}

modMail::SmtpAccount Email_Account() { return Email_Plan().account; }

bool Usable_Email_Address(const std::string& address) {
    return !vb::Trim(address).empty() && address.find('@') != std::string::npos &&
           address.find_first_of("\r\n") == std::string::npos;
}

std::shared_ptr<modMail::MailSend> Start_Send_Email(const std::string& address, const std::string& subject,
                                                    const std::string& body,
                                                    std::function<void(const modMail::MailResult&)> done) {
    const modMail::SmtpAccount account = Email_Account();
    return modMail::Start_Mail_Send(account, {account.userName, vb::Trim(address), subject, body}, std::move(done));
}

modMail::MailResult Send_Email(const std::string& address, const std::string& subject, const std::string& body) {
    const EmailPlan plan = Email_Plan();
    if (!plan.accountProblem.empty()) return {modMail::kBadSetting, plan.accountProblem};
    const modMail::SmtpAccount& account = plan.account;
    return modMail::Send_Mail_Wait(account, {account.userName, vb::Trim(address), subject, body});
}

bool Email_Settings_OK() { return Email_Plan().Can_Send(); }

// The options page's test mail: the user asked for it and waits for its answer, so it sends one
// message after another (3 s apart) in a yielding wait. Bid results never come here: they go
// through the queue and Start_Send_Email.
void Test_Email() {
    // Settings that can't send are told before anything is asked, in the words the result mail
    // logs and for the reason the bid dialog greys its e-mail box.
    const EmailPlan plan = Email_Plan();
    if (plan.accountProblem == kNoAccountName) {
        platform::MsgBox(kNoAccountName, platform::vbSystemModal);
        return;
    }
    if (!plan.Can_Send()) {
        platform::MsgBox("Test Email Failed - " + plan.Problem(), platform::vbSystemModal + platform::vbExclamation);
        return;
    }
    const std::string text = std::string("This test will check your outgoing email server settings. ") + vbCrLf +
                             "A example of the bid results notification will be used in this test. " + vbCrLf +
                             "If the test proceeds without errors, check your email " + vbCrLf +
                             "for this account to review the bid results examples." + vbCrLf;
    Messages::MsgReply = Messages::DisplayMsg(text, 12, true, 0, "OK", "Cancel", "", false, false, "", "",
                                              "Test eMail", 0, "", "", "");
    if (Messages::MsgReply != "MsgBtn1") return;  // Cancel, or the window closed

    const std::string sample = std::string(vbCrLf) + "#123456789012" + vbCrLf + "HiBid:" + "US 123.45" + vbCrLf +
                               "UBid:" + "127.00" + vbCrLf + "You Won" + vbCrLf + "eBay Auction Title Displayed Here";
    std::string failure;
    bool tried = false;
    for (int n = 0; n < kEmailSlots; ++n) {
        if (!Email_Slot_On(n)) continue;
        const std::string address = Email_Slot_Address(n);
        if (!Usable_Email_Address(address)) {
            if (failure.empty()) failure = "Invalid Email Address In Slot " + std::to_string(n + 1);
            continue;
        }
        if (tried) Wait_Seconds(3);
        tried = true;
        const modMail::MailResult r = Send_Email(address, kBidResultsSubject, sample);
        if (!r.sent() && failure.empty()) failure = r.error;
    }
    if (!tried && failure.empty()) failure = "No Email Address Enabled";
    if (failure.empty())
        platform::MsgBox("Test Email Sent....", platform::vbSystemModal);
    else
        platform::MsgBox("Test Email Failed - " + failure, platform::vbSystemModal + platform::vbExclamation);
}

}  // namespace modTLMain

namespace TLMainBids {

namespace {

using vb::vbCrLf;

// The run in progress: the item being mailed, the next slot to try, the send going on and the
// pause between messages.
struct MailRun {
    bool running = false;
    std::string item;  // "" = take the next one from the queue
    int nextSlot = 0;
    int doneSlots = 0;         // the item's slots before this one are told (sent or refused)
    std::string resumeItem;    // the first item of a queue taken back at start, and its first slot
    int resumeSlot = 0;        // still to be tried
    std::string kept;          // what the queue's file holds, as this run last wrote or read it
    std::shared_ptr<modMail::MailSend> send;
    platform::Timer pause;
    platform::Timer ownTimer;  // SendBidResultsTimer until the main window hands over its own
    platform::Timer* sendTimer = nullptr;

    MailRun() {
        ownTimer.setHandler([] { SendBidResultsTimer_Timer(); });
        ownTimer.setInterval(kSendBidResultsIntervalMs);
        sendTimer = &ownTimer;
    }
};

MailRun& run() {
    static auto* r = new MailRun();  // lives as long as the process: sends may still report
    return *r;
}

// The bid engine's way in: the end-of-auction update queues and starts the timer through it.
class Mailer final : public BidResultsMail {
public:
    void Queue_Bid_Result(const std::string& itemNumber) override { Queue_Bid_Result_Email(itemNumber); }
    bool Mail_Queued() const override { return !BidResultsMailQueue.empty(); }
    void Start_Send_Timer() override { Start_Bid_Results_Timer(); }
};

Mailer& mailer() {
    static auto* m = new Mailer();
    return *m;
}

void logFailure(const std::string& item, const std::string& error) {
    modTLMain::Write_Op_Log("Bid Results Email Failed - Item " + item + " - " + error);
}

std::string queueFile() { return modTLMain::DataFolder + kBidResultsMailFile; }

// Writes the queue to its file as it stands: each item with the first slot still to be tried (the
// item being mailed, or the first one taken back at start, from where it stands). Nothing is
// written when the file already says it.
void keepQueue() {
    MailRun& r = run();
    std::string text;
    for (const std::string& item : BidResultsMailQueue) {
        int from = 0;
        if (text.empty()) from = item == r.item ? r.doneSlots : item == r.resumeItem ? r.resumeSlot : 0;
        text += item + "\t" + std::to_string(from) + "\n";
    }
    if (text == r.kept) return;
    const std::string path = queueFile();
    if (text.empty()) {
        if (QFile::remove(QString::fromStdString(path)) || !modTLMain::File_Exists(path)) r.kept.clear();
        return;
    }
    const QFileInfo there(QString::fromStdString(path));
    if (there.isSymLink()) QFile::remove(QString::fromStdString(path));  // never written through a link
    if (modTLMain::Save_Whole_File(path, text, true))
        r.kept = text;
    else
        modTLMain::Write_Error_Log("Bid Results Mail Queue Not Saved - " + path);
}

// The queue's lines as the file holds them; nothing when a line does not read.
struct KeptMail {
    std::string item;
    int fromSlot = 0;
};
std::optional<std::vector<KeptMail>> readKept(const std::string& text) {
    std::vector<KeptMail> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) return std::nullopt;  // every line ends in LF, the last one too
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.size() != tab + 2) return std::nullopt;
        const std::string number(line.substr(0, tab));
        const char slot = line[tab + 1];
        if (!modTLMain::Valid_Item_Number(number) || slot < '0' || slot > '0' + modTLMain::kEmailSlots)
            return std::nullopt;
        out.push_back({number, slot - '0'});
    }
    return out;
}

// The characters of a text (not its bytes), so a cut never splits one.
int charCount(const std::string& s) { return static_cast<int>(QString::fromStdString(s).toUcs4().size()); }

std::string leftChars(const std::string& s, int n) {
    const QList<uint> ucs = QString::fromStdString(s).toUcs4();
    if (n >= ucs.size()) return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), std::max(n, 0)).toStdString();
}

void nextMessage();

void afterSend(const std::string& item, const modMail::MailResult& result) {
    MailRun& r = run();
    r.send.reset();
    if (!result.sent()) logFailure(item, result.error);
    if (item == r.item) r.doneSlots = r.nextSlot;
    keepQueue();
    // The next message goes three seconds later; the scheduler and everything else run meanwhile.
    r.pause.setInterval(3000);
    r.pause.setEnabled(true);
}

// Starts the next message of the run, or ends the run when the queue is done.
void nextMessage() {
    MailRun& r = run();
    auto& queue = BidResultsMailQueue;
    for (;;) {
        if (r.item.empty()) {
            if (queue.empty()) {
                r.running = false;
                return;
            }
            r.item = queue.front();
            r.nextSlot = 0;
            if (r.item == r.resumeItem) r.nextSlot = r.resumeSlot;
            r.resumeItem.clear();
            r.doneSlots = r.nextSlot;
            // Settings that can't send (as the bid dialog and the test mail judge them) are told
            // once for the item, which then leaves the queue.
            const modTLMain::EmailPlan plan = modTLMain::Email_Plan();
            if (!plan.Can_Send()) {
                logFailure(r.item, plan.Problem());
                r.nextSlot = modTLMain::kEmailSlots;
            }
        }
        int slot = r.nextSlot;
        while (slot < modTLMain::kEmailSlots && !modTLMain::Email_Slot_On(slot)) ++slot;
        if (slot >= modTLMain::kEmailSlots) {
            // Every slot tried: the item leaves the queue (its first entry; the queue may have grown).
            if (!queue.empty() && queue.front() == r.item) queue.pop_front();
            r.item.clear();
            r.doneSlots = 0;
            keepQueue();
            continue;
        }
        r.nextSlot = slot + 1;
        const std::string address = modTLMain::Email_Slot_Address(slot);
        if (!modTLMain::Usable_Email_Address(address)) {
            logFailure(r.item, "Invalid Email Address In Slot " + std::to_string(slot + 1));
            continue;
        }
        // The item is found again by its number: the list may have changed since it was queued.
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(TLMainItems::FindItemIndex(r.item));
        if (!it) {
            logFailure(r.item, "Item Not Found");
            r.nextSlot = modTLMain::kEmailSlots;
            continue;
        }
        const std::string item = r.item;
        // A message going out when the program ends is tried again at the next start.
        r.doneSlots = slot;
        keepQueue();
        r.send = modTLMain::Start_Send_Email(address, modTLMain::kBidResultsSubject, Bid_Result_Body(*it, address),
                                             [item](const modMail::MailResult& result) { afterSend(item, result); });
        return;
    }
}

}  // namespace

std::string Bid_Result_Line(const TLMainItems::AuctionItem& item) {
    using TLMainItems::BidOutcome;
    switch (TLMainItems::Bid_Outcome(item)) {
        case BidOutcome::Won: return "You Won";
        case BidOutcome::NotConfirmed: return TLMainItems::kBidNotConfirmed;
        case BidOutcome::NeverPlaced: return TLMainItems::Never_Placed_Words(item, TLMainItems::kNoBidPlaced);
        case BidOutcome::Uncertain: return TLMainItems::kCheckListingForWinner;
        case BidOutcome::Lost:
        case BidOutcome::Open: break;
    }
    return "You Lost";
}

std::string Bid_Result_Body(const TLMainItems::AuctionItem& item, const std::string& address) {
    const std::string outcome = Bid_Result_Line(item);
    std::string body = std::string(vbCrLf) + "#" + item.ItemNumber + vbCrLf + "HiBid:" + item.CurrentPrice + vbCrLf +
                       "UBid:" + item.MaxBid + vbCrLf + outcome + vbCrLf + item.Title;
    const int total = charCount(body) + charCount(address) + charCount(modTLMain::kBidResultsSubject);
    if (total > modTLMain::kBidResultMailLimit)
        body = leftChars(body, charCount(body) - (total - modTLMain::kBidResultMailLimit));
    return body;
}

void Queue_Bid_Result_Email(const std::string& itemNumber) {
    if (itemNumber.empty()) return;
    BidResultsMailQueue.push_back(itemNumber);
    keepQueue();
}

void Resume_Bid_Results_Mail() {
    MailRun& r = run();
    const std::string path = queueFile();
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists() && !file.isSymLink()) return;
    // A queue as long as the list is a few hundred kilobytes.
    constexpr qint64 kMostBytes = 1 << 20;
    std::optional<std::vector<KeptMail>> kept;
    std::optional<std::string> text;
    if (!file.isSymLink() && file.isFile() && file.size() <= kMostBytes) text = modTLMain::Read_Whole_File(path);
    if (text) kept = readKept(*text);
    if (!kept) {
        modTLMain::Write_Op_Log("Bid Results Mail Not Resumed - The Queue File Is Damaged - Kept As " + path +
                                ".damaged");
        QFile::remove(QString::fromStdString(path + ".damaged"));
        QFile::rename(QString::fromStdString(path), QString::fromStdString(path + ".damaged"));
        r.kept.clear();
        return;
    }
    r.kept = *text;

    // Only a result the list holds can be mailed: an ended item whose bid asked for it, once.
    const TLMainItems::ItemsByNumber list;
    std::unordered_set<std::string> taken(BidResultsMailQueue.begin(), BidResultsMailQueue.end());
    size_t resumed = 0, passedOver = 0;
    for (const KeptMail& mail : *kept) {
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(list.indexOf(mail.item));
        const bool asked = it && it->ResultDone == "1" && (static_cast<int>(vb::Val(it->AfterBidOptions)) & 1) != 0;
        if (!asked || !taken.insert(mail.item).second) {
            ++passedOver;
            continue;
        }
        if (BidResultsMailQueue.empty() && mail.fromSlot > 0) {
            r.resumeItem = mail.item;
            r.resumeSlot = mail.fromSlot;
        }
        BidResultsMailQueue.push_back(mail.item);
        ++resumed;
    }
    if (passedOver > 0)
        modTLMain::Write_Op_Log("Bid Results Mail - " + std::to_string(passedOver) +
                                " Queued Lines Passed Over: No Ended Item Of The List Asked For Them");
    if (resumed > 0)
        modTLMain::Write_Op_Log("Bid Results Mail Resumed - " + std::to_string(resumed) +
                                (resumed == 1 ? " Item" : " Items") + " Not Mailed Before The Program Ended");
    keepQueue();
    if (!BidResultsMailQueue.empty()) Start_Bid_Results_Timer();
}

void Start_Bid_Results_Timer() { run().sendTimer->setEnabled(true); }

void Install_Bid_Results_Mail(platform::Timer* timer) {
    setBidLink<BidResultsMail>(timer ? &mailer() : nullptr);
    MailRun& r = run();
    platform::Timer* next = timer ? timer : &r.ownTimer;
    if (next == r.sendTimer) return;
    const bool armed = r.sendTimer->enabled();
    r.sendTimer->setEnabled(false);
    r.sendTimer = next;
    r.sendTimer->setHandler([] { SendBidResultsTimer_Timer(); });
    r.sendTimer->setInterval(kSendBidResultsIntervalMs);
    r.sendTimer->setEnabled(armed);
}

void SendBidResultsTimer_Timer() {
    run().sendTimer->setEnabled(false);
    SendBidResults();
}

void SendBidResults() {
    MailRun& r = run();
    if (r.running || BidResultsMailQueue.empty()) return;
    r.running = true;
    r.pause.setHandler([] {
        run().pause.setEnabled(false);
        nextMessage();
    });
    nextMessage();
}

bool Bid_Results_Sending() { return run().running; }

void ResetBidEmailForTests() {
    MailRun& r = run();
    if (r.send) r.send->Cancel();
    r.send.reset();
    r.pause.setEnabled(false);
    r.running = false;
    r.item.clear();
    r.nextSlot = 0;
    r.doneSlots = 0;
    r.resumeItem.clear();
    r.resumeSlot = 0;
    r.kept.clear();
    r.ownTimer.setEnabled(false);
    r.sendTimer = &r.ownTimer;
    BidResultsMailQueue.clear();
}

}  // namespace TLMainBids

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetBidEmailForTestsReset(platform::ResetFloor::Bidding, "TLMainBids::ResetBidEmailForTests",
    [] { TLMainBids::ResetBidEmailForTests(); });
}  // namespace
