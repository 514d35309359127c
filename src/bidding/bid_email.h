// bid_email.h — the bid-result e-mail: a short "Bid Results" message for each finished item
// whose bid set-up asked for one, to up to three notification addresses, and the options
// dialog's test mail.
//
// Settings live in section "Remote": "Email0".."Email2" (addresses), "EmailEn0".."EmailEn2" (a
// slot is on when its value is 1), "ActSMTPServer", "ActSMTPPort", "ActName" (the account and
// the sender address), "ActPass" and "AuthReq" (off unless it is 1, as the options page's box
// shows it; how it is applied: Email_Requires_Authentication and bidding/mail_transport.h).
//
// The end-of-auction update queues the item's number and, once no other ended auction's result is
// still to be read, enables the main window's one-shot SendBidResultsTimer; one run then sends the
// whole queue, message after message, 3 seconds apart, without holding up anything else: each send
// runs in the background and the run goes on from the event loop when it ends.
//
// A message that could not reach its server (no connection, no answer in time, a 4xx reply, TLS
// that failed) is not lost: it and the rest of the queue wait, kept in the data folder, and are
// tried again later in the run (two minutes later, then at a wait that doubles up to an hour) and
// at the next start, until they go or a day has passed since the first try that failed. Only a
// refusal (a 5xx reply, an address or setting that can't send) or the day's end drops a message,
// told in the log and the status line. A message the server took is never sent again.
#pragma once

#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "bidding/mail_transport.h"
#include "items/auction_item.h"

namespace platform {
class Timer;
}

namespace modTLMain {

inline constexpr const char* kBidResultsSubject = "Bid Results";
// Address, subject and body of a result message together are at most this many characters.
inline constexpr int kBidResultMailLimit = 120;

// The notification slots 0 to 2: on when "EmailEn<n>" is 1; the address "Email<n>".
inline constexpr int kEmailSlots = 3;
bool Email_Slot_On(int n);
std::string Email_Slot_Address(int n);

// The "Outgoing Email Server Requires Authentication" switch ("AuthReq"): on only when it reads
// 1, off on a new install. The options page shows it and the sender applies it from this one
// reading, so what the box shows is what is sent. It decides one thing only: whether a port other
// than 465 must offer STARTTLS (on) or takes it when offered (off). Port 465 is always implicit
// TLS, and the account logs in whenever its name is set.
bool Email_Requires_Authentication();

// Whether the e-mail settings can send, and how: the one answer that the result mail, the options
// page's test mail and the bid dialog's "Send eMail Notification after Bid" box all take.
//   - The port: "ActSMTPPort", or 465 when it was never written or is written empty; a port that
//     is no number from 1 to 65535 can't send.
//   - The encryption: port 465 is TLS from the first byte; any other port STARTTLS, required when
//     the switch above is on, taken when offered when it is off.
//   - The account: a server name, an account name (also the sender) and a password.
//   - The addresses: a notification slot that is on with a usable address.
struct EmailPlan {
    modMail::SmtpAccount account;  // server, port, encryption and login
    std::string accountProblem;    // why the account can't send; "" when it can
    std::string addressProblem;    // why no slot that is on can take a mail; "" when one can
    bool Can_Send() const { return accountProblem.empty() && addressProblem.empty(); }
    // What stops it, for the user: the account's problem first.
    const std::string& Problem() const { return accountProblem.empty() ? addressProblem : accountProblem; }
};
EmailPlan Email_Plan();

// The account of the plan (how a message goes; Email_Plan says whether it can).
modMail::SmtpAccount Email_Account();

// An address mail can go to: not empty, holds "@", no line break.
bool Usable_Email_Address(const std::string& address);

// What the plan says when a setting is missing.
inline constexpr const char* kNoAccountName = "No User Email Account Name Found!";
inline constexpr const char* kNoAccountPassword = "No User Email Account Password Found!";
inline constexpr const char* kBadServerOrPort = "Invalid SMTP Server Or Port";
inline constexpr const char* kNoAddressEnabled = "No Email Address Enabled";

// Sends one message through the plan's account; `done` runs on the UI thread with the result. The
// caller has asked the plan whether the account can send.
// `messageUnique`: what makes its Message-ID (modMail::Message_Id), "" one of its own.
std::shared_ptr<modMail::MailSend> Start_Send_Email(const std::string& address, const std::string& subject,
                                                    const std::string& body,
                                                    std::function<void(const modMail::MailResult&)> done,
                                                    const std::string& messageUnique = {});
// The blocking form: waits (yielding) for the result; 0 = sent. An account that can't send is
// refused at once (modMail::kBadSetting, with the plan's reason).
modMail::MailResult Send_Email(const std::string& address, const std::string& subject, const std::string& body);

// True when the plan can send (Email_Plan().Can_Send()).
bool Email_Settings_OK();

// The options dialog's test mail: settings that can't send are told at once ("No User Email
// Account Name Found!", or "Test Email Failed - <reason>"); otherwise it asks first, sends the
// sample to every slot that is on and reports "Test Email Sent...." or "Test Email Failed - <error>".
void Test_Email();

}  // namespace modTLMain

namespace TLMainBids {

// Item numbers whose result is still to be mailed, in the order the results came in. Read by
// the heartbeat and the power control, which hold back sleep while it is not empty.
inline std::deque<std::string> BidResultsMailQueue;

// The queue is also kept in the data folder, so a close or a kill loses no result mail: one line
// per item, its number, a tab and the first slot still to be tried ("100\t0"), and for a mail
// waiting for its server a tab and since when it waits, in seconds since the epoch
// ("100\t0\t1780315200"); rewritten whenever an item is queued or a message of the run has its
// answer, and gone once the queue is empty. A message that was going out when the program ended is
// tried again at the next start; one the server refused is told and never tried again, as at any
// other time; an item whose every slot is told leaves the file at once.
//
// When the data folder can't take the file (a full disk), it is kept in the runtime folder as
// "Bid Results Mail <the data folder's checksum>.dat" (modTLMain::Runtime_File_For_Data_Folder),
// logged once "Bid Results Mail Queue Kept In The Runtime Folder - <path> - The Data Folder Did Not
// Take It (<why>)": an empty queue too, for it says that the mails the data folder's file still
// names went. It leaves the runtime folder once the data folder takes the queue again.
inline constexpr const char* kBidResultsMailFile = "Bid Results Mail.dat";
inline constexpr const char* kBidResultsMailRuntimeName = "Bid Results Mail";
// At start, once the item list is loaded: the mails the last run queued and did not send are
// queued again and go out one second later. The runtime folder's file, when there is one, is the
// newer and is taken instead of the data folder's (whose other mails went since); the queue then
// goes back to the data folder. A mail stays queued, start after start, until it goes, is refused or
// its day of waiting for its server is over, whatever its result came to; only a mail whose item the
// list no longer holds is dropped, its item named in the log. A mail whose item's bid is under way
// again or waits for its result is held until that result is read (the update queues it again) and
// goes then, as it stood. Each item is taken once. A line that does not read (not a number, a tab
// and a slot, with perhaps a tab and a time; or without its line end) is set aside alone: kept as
// it was in "<file>.damaged" and named in the log by its place and text; the other lines are taken.
// A file that can't be read at all (a link, no regular file, over a megabyte) is refused whole and
// kept aside under that name.
void Resume_Bid_Results_Mail();

// What the result mail keeps in the runtime folder because the data folder did not take it: the
// queue's file there (`path`, "" when the data folder holds the queue as it stands), the data
// folder's file it stands for, what the data folder met, and how many mails are still to go (0: the
// file says that every mail the data folder's file names went). For the program's end to tell.
struct MailQueueInRuntimeFolder {
    std::string path;
    std::string dataFolderFile;
    std::string why;
    size_t mails = 0;
};
MailQueueInRuntimeFolder Bid_Results_Mail_In_Runtime_Folder();

// What makes the Message-ID of the result mail for `item` to `address` (modMail::Message_Id): the
// same for every try of that mail, in this run or after a start, so the server and the reader can
// tell a copy (a try whose answer was lost went). From the item, its bid's user and amount, and
// the address.
std::string Bid_Result_Message_Unique(const TLMainItems::AuctionItem& item, const std::string& address);

// A mail that can't reach its server is tried again after two minutes, then after a wait twice as
// long each time, at most an hour, until a day has passed since its first try that failed.
inline constexpr qint64 kFirstMailRetrySecs = 120;
inline constexpr qint64 kLongestMailRetrySecs = 3600;
inline constexpr qint64 kMailWaitsSecs = 24 * 3600;

// The text of the result message for `item` to `address`, cut at its end so that address,
// subject and body together are at most kBidResultMailLimit characters.
std::string Bid_Result_Body(const TLMainItems::AuctionItem& item, const std::string& address);
// Its outcome line, by the bid's outcome (bid_outcome.h): "You Won", "You Lost", "Bid Not
// Confirmed" (the service never confirmed the bid), or "No Bid Placed" (the bid never went out).
std::string Bid_Result_Line(const TLMainItems::AuctionItem& item);

// Puts the item's result into the queue (the end-of-auction update, when the item asked for it).
void Queue_Bid_Result_Email(const std::string& itemNumber);
// Enables SendBidResultsTimer: the queue is sent one second later.
void Start_Bid_Results_Timer();

inline constexpr int kSendBidResultsIntervalMs = 1000;

// The main window's load hands over its SendBidResultsTimer (this sets its handler and interval,
// leaving it disabled) and so makes this module the bid engine's result mail
// (BidResultsMail of bid_engine_links.h); nullptr gives both back. Until then a timer of this
// module's own stands in.
void Install_Bid_Results_Mail(platform::Timer* sendBidResultsTimer);
// SendBidResultsTimer's handler: disables the timer, then SendBidResults.
void SendBidResultsTimer_Timer();
// Sends the queue, the mails waiting for their server first. A run already going takes what is
// queued meanwhile, so a second call does nothing. Each item is tried on every slot that is on,
// then taken out of the queue. A message refused is logged (and shown in the status line) "Bid
// Results Email Failed - Item <n> - <error>" and not retried. One that could not reach its server
// ends the run: it and the rest of the queue wait, logged "Bid Results Email Waiting - Item <n> -
// <error> - Next Try At <hh:mm:ss>" ("Items <n>, <m>, ..." naming every mail that waits, the one
// tried first); a day after their first try that failed they are dropped, "Bid Results Email
// Failed - Item <n> - Not Sent Within A Day - <error>". A run that a new result starts before the
// waiting mails' next try takes them along; when it fails too, that try stays where it was.
void SendBidResults();
// True while a run is sending. Mails waiting for their server's next try are not in
// BidResultsMailQueue, so they hold back no sleep: they are kept on the disk.
bool Bid_Results_Sending();

void ResetBidEmailForTests();

}  // namespace TLMainBids
