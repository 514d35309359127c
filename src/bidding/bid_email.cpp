#include "bidding/bid_email.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_set>
#include <optional>
#include <string_view>
#include <vector>

#include "bidding/bid_engine_links.h"
#include "foundation/clock_state.h"
#include "foundation/config_store.h"
#include "foundation/data_file.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/message_dialog.h"
#include "foundation/small_routines.h"
#include "foundation/program_end.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/item_store.h"
#include "platform/clock.h"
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
                                                    std::function<void(const modMail::MailResult&)> done,
                                                    const std::string& messageUnique) {
    const modMail::SmtpAccount account = Email_Account();
    const std::string id = messageUnique.empty() ? std::string() : modMail::Message_Id(account.userName, messageUnique);
    return modMail::Start_Mail_Send(account, {account.userName, vb::Trim(address), subject, body, id}, std::move(done));
}

modMail::MailResult Send_Email(const std::string& address, const std::string& subject, const std::string& body) {
    const EmailPlan plan = Email_Plan();
    if (!plan.accountProblem.empty()) return {modMail::kBadSetting, plan.accountProblem};
    const modMail::SmtpAccount& account = plan.account;
    return modMail::Send_Mail_Wait(account, {account.userName, vb::Trim(address), subject, body, {}});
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

// A mail still to go: the first of its slots not yet told (sent or refused), and, once a try could
// not reach the server, since when it waits (seconds since the epoch) and what that try met.
struct Pending {
    int fromSlot = 0;
    qint64 waitingSince = 0;  // 0: no try has failed yet
    std::string lastError;
};

void nextMessage();

// The run in progress: the item being mailed, the send going on and the pause between messages;
// the mails waiting for their server, and the timer of their next try.
struct MailRun {
    bool running = false;
    std::string item;                        // "" = take the next one from the queue
    std::map<std::string, Pending> pending;  // every item of the queue and of `waiting`
    std::deque<std::string> waiting;         // the mails whose server could not be reached
    // Mails taken up at the start whose item's bid is under way again or waits for its result: each
    // goes once that result is read (the update queues it again), never with a result to come.
    std::deque<std::string> held;
    int failedTries = 0;                     // tries in a row that could not reach the server
    qint64 nextTryAt = 0;                    // when the waiting mails are tried next (seconds since the epoch)
    std::string kept;                        // what the queue's file holds, as this run last wrote or read it
    std::string aside;       // the queue's file in the runtime folder, "" while the data folder holds it
    std::string asideWhy;    // what the data folder met then
    bool asideTold = false;  // the log says the queue is kept there
    std::shared_ptr<modMail::MailSend> send;
    platform::Timer pause;
    platform::Timer retry;
    platform::Timer ownTimer;  // SendBidResultsTimer until the main window hands over its own
    platform::Timer* sendTimer = nullptr;

    MailRun() {
        ownTimer.setHandler([] { SendBidResultsTimer_Timer(); });
        ownTimer.setInterval(kSendBidResultsIntervalMs);
        sendTimer = &ownTimer;
        pause.setHandler([this] {
            pause.setEnabled(false);
            nextMessage();
        });
        retry.setHandler([this] {
            retry.setEnabled(false);
            SendBidResults();
        });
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

// A mail that will not go is told in the log and the status line.
void logFailure(const std::string& item, const std::string& error) {
    const std::string text = "Bid Results Email Failed - Item " + item + " - " + error;
    modTLMain::Write_Op_Log(text);
    TLMainLink::statusLine().setStatus(text);
}

std::string queueFile() { return modTLMain::DataFolder + kBidResultsMailFile; }
// Where the queue is kept when the data folder can't take it.
std::string asideFile() { return modTLMain::Runtime_File_For_Data_Folder(kBidResultsMailRuntimeName); }

qint64 nowSecs() { return platform::clock().now().toSecsSinceEpoch(); }

// The program's time, as the log stamps its lines.
QDateTime programNow() { return platform::clock().now().addMSecs(modClock::Program_Offset_Ms()); }

bool queued(const std::string& item) {
    const MailRun& r = run();
    const auto has = [&](const std::deque<std::string>& q) { return std::find(q.begin(), q.end(), item) != q.end(); };
    return has(BidResultsMailQueue) || has(r.waiting) || has(r.held);
}

// Writes the queue, the waiting and the held mails to the file as they stand, each with the first
// slot still to be tried and, when it waits, since when. Nothing is written when the file already
// says it (unless `always`).
//
// When the data folder can't take it (a full disk), the queue goes to the runtime folder, an empty
// queue too: that file is then the newer, and says which mails went since the data folder's was
// written. Once the data folder takes the queue again, the runtime folder's file goes (or, when it
// can't go, says the same), so it is never older than the data folder's.
void keepQueue(bool always = false) {
    MailRun& r = run();
    std::string text;
    for (const auto* list : {&BidResultsMailQueue, &r.waiting, &r.held})
        for (const std::string& item : *list) {
            const Pending& p = r.pending[item];
            text += item + "\t" + std::to_string(p.fromSlot);
            if (p.waitingSince > 0) text += "\t" + std::to_string(p.waitingSince);
            text += "\n";
        }
    if (text == r.kept && !always) return;
    const std::string path = queueFile();
    errno = 0;
    bool written = false;
    if (text.empty()) {
        written = modTLMain::Remove_File(path) || !modTLMain::File_Exists(path);
    } else {
        const QFileInfo there(QString::fromStdString(path));
        if (there.isSymLink()) QFile::remove(QString::fromStdString(path));  // never written through a link
        written = modTLMain::Save_Whole_File(path, text, true);
    }
    const std::string why = errno ? std::strerror(errno) : "Not Written";
    if (written) {
        r.kept = text;
        if (!r.aside.empty()) {
            if (!modTLMain::Remove_File(r.aside)) modTLMain::Save_Whole_File(r.aside, text, true);
            modTLMain::Write_Op_Log("Bid Results Mail Queue Saved - " + path);
        }
        r.aside.clear();
        r.asideWhy.clear();
        r.asideTold = false;
        return;
    }
    const std::string aside = asideFile();
    if (!aside.empty() && modTLMain::Save_Whole_File(aside, text, true)) {
        r.kept = text;
        if (!r.asideTold)
            modTLMain::Write_Op_Log("Bid Results Mail Queue Kept In The Runtime Folder - " + aside +
                                    " - The Data Folder Did Not Take It (" + why + ")");
        r.asideTold = true;
        r.aside = aside;
        r.asideWhy = why;
        return;
    }
    modTLMain::Write_Error_Log("Bid Results Mail Queue Not Saved - " + path + " (" + why + ")");
}

// The first slot from `from` on that is on (kEmailSlots when none is).
int slotOnFrom(int from) {
    while (from < modTLMain::kEmailSlots && !modTLMain::Email_Slot_On(from)) ++from;
    return from;
}

// Every slot of the item being mailed is told: it leaves the queue (its first entry) at once, so a
// close in the pause that follows leaves nothing of it to resume.
void finishItem() {
    MailRun& r = run();
    auto& queue = BidResultsMailQueue;
    if (!queue.empty() && queue.front() == r.item) queue.pop_front();
    r.pending.erase(r.item);
    r.item.clear();
    keepQueue();
}

// A mail gives up a day after its first try that could not reach the server.
bool dayOver(const Pending& p, qint64 now) { return p.waitingSince > 0 && now - p.waitingSince >= kMailWaitsSecs; }

// Drops every mail whose day is over, told, and puts the waiting ones back at the queue's front.
void takeBackWaiting() {
    MailRun& r = run();
    const qint64 now = nowSecs();
    std::deque<std::string> due;
    for (const auto* list : {&r.waiting, &BidResultsMailQueue})
        for (const std::string& item : *list) {
            const Pending& p = r.pending[item];
            if (!dayOver(p, now)) {
                due.push_back(item);
                continue;
            }
            logFailure(item, "Not Sent Within A Day - " +
                                 (p.lastError.empty() ? std::string("The Mail Server Was Not Reached") : p.lastError));
            r.pending.erase(item);
        }
    r.waiting.clear();
    BidResultsMailQueue = std::move(due);
}

// The wait before the next try: two minutes, doubled at each try that fails again, at most an hour,
// and never past the moment the first waiting mail's day is over. A try made before its time (a new
// result tries the waiting mails along) that fails keeps the try already set: it neither counts as
// one more failure nor puts the next try later.
qint64 retryWaitSecs() {
    MailRun& r = run();
    const qint64 now = nowSecs();
    qint64 wait = 0;
    if (r.nextTryAt > now) {
        wait = r.nextTryAt - now;
    } else {
        wait = std::min<qint64>(kFirstMailRetrySecs << std::min(r.failedTries, 10), kLongestMailRetrySecs);
        ++r.failedTries;
    }
    for (const std::string& item : r.waiting) {
        const Pending& p = r.pending[item];
        wait = std::min(wait, p.waitingSince + kMailWaitsSecs - now);
    }
    wait = std::max<qint64>(wait, 1);
    r.nextTryAt = now + wait;
    return wait;
}

// The send of `item` could not reach the server: it and every other mail of the queue wait for the
// next try, which the log and the status line name. The run ends.
void waitForServer(const std::string& item, const std::string& error) {
    MailRun& r = run();
    const qint64 now = nowSecs();
    for (const std::string& queuedItem : BidResultsMailQueue) r.waiting.push_back(queuedItem);
    BidResultsMailQueue.clear();
    for (const std::string& w : r.waiting) {
        Pending& p = r.pending[w];
        if (p.waitingSince == 0) p.waitingSince = now;
        p.lastError = error;
    }
    r.item.clear();
    r.running = false;
    const qint64 wait = retryWaitSecs();
    r.retry.setInterval(static_cast<int>(wait * 1000));
    r.retry.setEnabled(true);
    keepQueue();
    const std::string when = programNow().addSecs(wait).toString("hh:mm:ss").toStdString();
    // Every mail that waits is named, the one tried first.
    std::string items = item;
    for (const std::string& w : r.waiting)
        if (w != item) items += ", " + w;
    const size_t n = r.waiting.size();
    modTLMain::Write_Op_Log(std::string("Bid Results Email Waiting - ") + (n > 1 ? "Items " : "Item ") + items + " - " +
                            error + " - Next Try At " + when);
    TLMainLink::statusLine().setStatus("Bid Results Mail Waiting For The Mail Server (" + std::to_string(n) +
                                       (n == 1 ? " Item" : " Items") + ") - Next Try At " + when);
}

// The characters of a text (not its bytes), so a cut never splits one.
int charCount(const std::string& s) { return static_cast<int>(QString::fromStdString(s).toUcs4().size()); }

std::string leftChars(const std::string& s, int n) {
    const QList<uint> ucs = QString::fromStdString(s).toUcs4();
    if (n >= ucs.size()) return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), std::max(n, 0)).toStdString();
}

void afterSend(const std::string& item, int slot, const modMail::MailResult& result) {
    MailRun& r = run();
    r.send.reset();
    if (!r.running || item != r.item) return;
    Pending& p = r.pending[item];
    if (result.sent()) {
        if (p.waitingSince > 0) {
            const std::string text = "Bid Results Email Sent - Item " + item + " - After Waiting For The Mail Server";
            modTLMain::Write_Op_Log(text);
            TLMainLink::statusLine().setStatus(text);
        }
        p.fromSlot = slot + 1;
        p.waitingSince = 0;
        r.failedTries = 0;  // the server takes mail again: the next wait starts short
        r.nextTryAt = 0;
    } else if (result.refused()) {
        logFailure(item, result.error);
        p.fromSlot = slot + 1;
    } else {
        waitForServer(item, result.error);
        return;
    }
    if (slotOnFrom(p.fromSlot) >= modTLMain::kEmailSlots) finishItem();
    else keepQueue();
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
            // Settings that can't send (as the bid dialog and the test mail judge them) are told
            // once for the item, which then leaves the queue.
            const modTLMain::EmailPlan plan = modTLMain::Email_Plan();
            if (!plan.Can_Send()) {
                logFailure(r.item, plan.Problem());
                finishItem();
                continue;
            }
        }
        Pending& p = r.pending[r.item];
        const int slot = slotOnFrom(p.fromSlot);
        if (slot >= modTLMain::kEmailSlots) {
            finishItem();  // every slot tried (the queue may have grown meanwhile)
            continue;
        }
        const std::string address = modTLMain::Email_Slot_Address(slot);
        if (!modTLMain::Usable_Email_Address(address)) {
            logFailure(r.item, "Invalid Email Address In Slot " + std::to_string(slot + 1));
            p.fromSlot = slot + 1;
            continue;
        }
        // The item is found again by its number: the list may have changed since it was queued.
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(TLMainItems::FindItemIndex(r.item));
        if (!it) {
            logFailure(r.item, "Item Not Found");
            finishItem();
            continue;
        }
        const std::string item = r.item;
        // A message going out when the program ends is tried again at the next start.
        p.fromSlot = slot;
        keepQueue();
        r.send = modTLMain::Start_Send_Email(
            address, modTLMain::kBidResultsSubject, Bid_Result_Body(*it, address),
            [item, slot](const modMail::MailResult& result) { afterSend(item, slot, result); },
            Bid_Result_Message_Unique(*it, address));
        return;
    }
}

// A line of the queue's file: "<item number>\t<first slot still to try>", and "\t<since when it
// waits>" (seconds since the epoch) for a mail whose server could not be reached.
struct KeptMail {
    std::string item;
    int fromSlot = 0;
    qint64 waitingSince = 0;
};
std::optional<KeptMail> readKeptLine(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    if (fields.size() < 2 || fields.size() > 3) return std::nullopt;
    KeptMail mail;
    mail.item = std::string(fields[0]);
    if (!modTLMain::Valid_Item_Number(mail.item) || fields[1].size() != 1 || fields[1][0] < '0' ||
        fields[1][0] > '0' + modTLMain::kEmailSlots)
        return std::nullopt;
    mail.fromSlot = fields[1][0] - '0';
    if (fields.size() == 3) {
        const std::string_view since = fields[2];
        if (since.empty() || since.size() > 12 || since.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        mail.waitingSince = std::stoll(std::string(since));
        if (mail.waitingSince == 0) return std::nullopt;
    }
    return mail;
}

// A damaged line as the log names it: printable characters, at most 40 of them.
std::string shownLine(std::string_view line) {
    std::string shown;
    for (const char c : line.substr(0, 40)) shown += c >= 0x20 && c < 0x7f ? c : '?';
    if (line.size() > 40) shown += "...";
    return shown;
}

// The file's lines that read, in order. Every line ends in LF, the last one too; a line that does
// not read is set aside alone: copied to "<file>.damaged" (as it was) and named in the log.
std::vector<KeptMail> readKept(const std::string& text, const std::string& path) {
    std::vector<KeptMail> out;
    std::string damaged;
    std::vector<std::string> told;
    size_t damagedLines = 0;
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        ++number;
        const size_t end = text.find('\n', at);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
        std::optional<KeptMail> mail;
        if (end != std::string::npos) mail = readKeptLine(line);
        if (mail) {
            out.push_back(*mail);
        } else {
            damaged.append(text, at, next - at);
            ++damagedLines;
            if (told.size() < 5) told.push_back("At Line " + std::to_string(number) + " (\"" + shownLine(line) + "\")");
        }
        at = next;
    }
    if (damagedLines == 0) return out;
    const std::string aside = path + ".damaged";
    QFile::remove(QString::fromStdString(aside));
    if (!modTLMain::Save_Whole_File(aside, damaged, true))
        modTLMain::Write_Error_Log("Bid Results Mail Queue Lines Not Set Aside - " + aside);
    for (const std::string& line : told)
        modTLMain::Write_Op_Log("Bid Results Mail Not Resumed - The Queue File Is Damaged " + line +
                                " - Set Aside In " + aside);
    if (damagedLines > told.size())
        modTLMain::Write_Op_Log("Bid Results Mail Not Resumed - The Queue File Is Damaged At " +
                                std::to_string(damagedLines - told.size()) + " More Lines - Set Aside In " + aside);
    return out;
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
    MailRun& r = run();
    // A mail held for this result goes now, as it stood (the slots it had told stay told).
    if (const auto held = std::find(r.held.begin(), r.held.end(), itemNumber); held != r.held.end()) {
        r.held.erase(held);
        BidResultsMailQueue.push_back(itemNumber);
        keepQueue();
        return;
    }
    // An item already queued, or waiting for its server, is mailed once.
    if (itemNumber.empty() || queued(itemNumber)) return;
    BidResultsMailQueue.push_back(itemNumber);
    r.pending[itemNumber] = Pending{};
    keepQueue();
}

namespace {

// The text of a kept queue's file, or nothing when there is no such file. A file that can't be read
// as one (a link, no regular file, over a megabyte) is refused whole and kept aside, told.
std::optional<std::string> readQueueFile(const std::string& path, bool& refused) {
    refused = false;
    if (path.empty()) return std::nullopt;
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists() && !file.isSymLink()) return std::nullopt;
    // A queue as long as the list is a few hundred kilobytes.
    constexpr qint64 kMostBytes = 1 << 20;
    std::optional<std::string> text;
    if (!file.isSymLink() && file.isFile() && file.size() <= kMostBytes) text = modTLMain::Read_Whole_File(path);
    if (!text) {
        refused = true;
        modTLMain::Write_Op_Log("Bid Results Mail Not Resumed - The Queue File Is Damaged - Kept As " + path +
                                ".damaged");
        QFile::remove(QString::fromStdString(path + ".damaged"));
        QFile::rename(QString::fromStdString(path), QString::fromStdString(path + ".damaged"));
    }
    return text;
}

// The numbers of items, as a log line names them: the first ten, and how many more.
std::string namedItems(const std::vector<std::string>& items) {
    constexpr size_t kNamed = 10;
    std::string out;
    for (size_t k = 0; k < items.size() && k < kNamed; ++k) out += (k ? ", " : "") + items[k];
    if (items.size() > kNamed) out += " And " + std::to_string(items.size() - kNamed) + " More";
    return out;
}

}  // namespace

void Resume_Bid_Results_Mail() {
    // What the data folder could not take is named at the program's end.
    modTLMain::On_Program_End_Report("mail", [] {
        const MailQueueInRuntimeFolder kept = Bid_Results_Mail_In_Runtime_Folder();
        if (kept.path.empty()) return std::string();
        return "The result mail queue could not be saved in the data folder " + modTLMain::DataFolder + " (" +
               kept.why + "). It is kept in " + kept.path +
               (kept.mails > 0 ? ", with " + std::to_string(kept.mails) + " mail(s) still to go"
                               : ", which says the mails the data folder's queue names went") +
               ", and the next start takes it from there.";
    });
    MailRun& r = run();
    // The runtime folder's file, when there is one, is the newer: the data folder did not take the
    // queue when it was last written (and what the data folder's file holds beyond it went since).
    const std::string aside = asideFile();
    bool refused = false;
    std::optional<std::string> text = readQueueFile(aside, refused);
    std::string path = aside;
    if (text) {
        r.aside = aside;
        r.asideWhy = "Taken Up At The Start";
        modTLMain::Write_Op_Log("Bid Results Mail Queue Taken From The Runtime Folder - " + aside);
    } else {
        path = queueFile();
        text = readQueueFile(path, refused);
    }
    if (refused) r.kept.clear();
    if (!text) return;
    const std::vector<KeptMail> kept = readKept(*text, path);
    r.kept = *text;

    // A mail stays queued until it goes, is refused or its day of waiting for its server is over,
    // whatever its result came to: only a mail whose item the list no longer holds is dropped, told.
    // One whose item's bid is under way again, or waits for its result, is held until that result is
    // read. A mail whose slots are all told went, whatever the pause after it was cut by.
    const TLMainItems::ItemsByNumber list;
    const qint64 now = nowSecs();
    size_t resumed = 0;
    std::vector<std::string> dropped;
    // The mails queued already, found in one look each (the file may hold many lines).
    std::unordered_set<std::string> taken(BidResultsMailQueue.begin(), BidResultsMailQueue.end());
    taken.insert(r.waiting.begin(), r.waiting.end());
    taken.insert(r.held.begin(), r.held.end());
    for (const KeptMail& mail : kept) {
        if (taken.count(mail.item) != 0) continue;
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(list.indexOf(mail.item));
        if (!it) {
            dropped.push_back(mail.item);
            taken.insert(mail.item);
            continue;
        }
        if (slotOnFrom(mail.fromSlot) >= modTLMain::kEmailSlots) continue;
        Pending p;
        p.fromSlot = mail.fromSlot;
        p.waitingSince = std::min(mail.waitingSince, now);  // a clock set back does not lengthen its day
        if (dayOver(p, now)) {
            logFailure(mail.item, "Not Sent Within A Day - The Mail Server Was Not Reached");
            continue;
        }
        if (TLMainItems::Bid_Outcome(*it) == TLMainItems::BidOutcome::Open) r.held.push_back(mail.item);
        else BidResultsMailQueue.push_back(mail.item);
        taken.insert(mail.item);
        r.pending[mail.item] = p;
        ++resumed;
    }
    if (!dropped.empty())
        modTLMain::Write_Op_Log(
            "Bid Results Mail - " + std::to_string(dropped.size()) +
            (dropped.size() == 1 ? " Queued Mail Dropped: Its Item Is" : " Queued Mails Dropped: Their Items Are") +
            " No Longer In The List - " + (dropped.size() == 1 ? "Item " : "Items ") + namedItems(dropped));
    if (resumed > 0)
        modTLMain::Write_Op_Log("Bid Results Mail Resumed - " + std::to_string(resumed) +
                                (resumed == 1 ? " Item" : " Items") + " Not Mailed Before The Program Ended");
    if (!r.held.empty())
        modTLMain::Write_Op_Log("Bid Results Mail Held Until The Result Is Read - " +
                                std::string(r.held.size() == 1 ? "Item " : "Items ") +
                                namedItems({r.held.begin(), r.held.end()}));
    keepQueue(!r.aside.empty());
    if (!BidResultsMailQueue.empty()) Start_Bid_Results_Timer();
}

MailQueueInRuntimeFolder Bid_Results_Mail_In_Runtime_Folder() {
    const MailRun& r = run();
    MailQueueInRuntimeFolder out;
    if (r.aside.empty()) return out;
    out.path = r.aside;
    out.why = r.asideWhy;
    out.dataFolderFile = queueFile();
    out.mails = BidResultsMailQueue.size() + r.waiting.size() + r.held.size();
    return out;
}

std::string Bid_Result_Message_Unique(const TLMainItems::AuctionItem& item, const std::string& address) {
    const std::string what = item.ItemNumber.str() + "\n" + vb::LCase(vb::Trim(item.UserID.str())) + "\n" +
                             item.MaxBid.str() + "\n" + vb::LCase(vb::Trim(address));
    const QByteArray sum = QCryptographicHash::hash(QByteArray::fromStdString(what), QCryptographicHash::Sha256);
    return "bid-results." + item.ItemNumber.str() + "." + sum.left(10).toHex().toStdString();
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
    if (r.running) return;
    // Every run takes the mails that wait for their server along, first: a new result is a try for them too.
    takeBackWaiting();
    keepQueue();
    if (BidResultsMailQueue.empty()) return;
    r.retry.setEnabled(false);
    r.running = true;
    nextMessage();
}

bool Bid_Results_Sending() { return run().running; }

void ResetBidEmailForTests() {
    modTLMain::On_Program_End_Report("mail", nullptr);
    MailRun& r = run();
    if (r.send) r.send->Cancel();
    r.send.reset();
    r.pause.setEnabled(false);
    r.retry.setEnabled(false);
    r.running = false;
    r.item.clear();
    r.pending.clear();
    r.waiting.clear();
    r.held.clear();
    r.failedTries = 0;
    r.nextTryAt = 0;
    r.kept.clear();
    r.aside.clear();
    r.asideWhy.clear();
    r.asideTold = false;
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
