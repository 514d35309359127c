// mail_transport.h — one e-mail message sent over SMTP with libcurl, without holding up the
// user-interface thread.
//
// Each send runs its libcurl transfer on a worker thread of its own that shares nothing with
// the rest of the program: it gets copies of the server settings and the message, and its
// result comes back to the UI thread as a queued call, where `done` runs. Nothing else of the
// program ever runs on that thread.
//
// The account says how the session is encrypted (modTLMain::Email_Plan decides it from the
// settings, bidding/bid_email.h):
//   - implicit TLS (smtps) from the first byte;
//   - STARTTLS required: a server that does not offer it is refused;
//   - STARTTLS when the server offers it; otherwise the message goes out in plain text without the
//     account's name and password (the account is never sent unencrypted).
// The account's name and password go whenever a name is set and the connection is encrypted.
// The server's certificate is always checked. The whole send is bounded by a 20-second timeout.
// A failure that looks like the wrong kind of TLS for the port says what to try instead.
#pragma once

#include <QDateTime>

#include <functional>
#include <memory>
#include <string>

namespace modMail {

// The port that speaks TLS from its first byte (smtps).
inline constexpr long kImplicitTlsPort = 465;

// How a session is encrypted.
enum class SmtpSecurity {
    ImplicitTls,          // TLS from the first byte (port 465)
    StartTlsRequired,     // a plain start that must turn to TLS
    StartTlsWhenOffered,  // a plain start that turns to TLS when the server offers it
};

struct SmtpAccount {
    std::string server;    // host name
    long port = kImplicitTlsPort;
    SmtpSecurity security = SmtpSecurity::ImplicitTls;
    bool requireStartTls = true;  // the settings' switch as read (what it makes of the port is `security`)
    std::string userName;  // also the sender address
    std::string password;
};

struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string textBody;
    std::string messageId;  // "<...@...>"; "" gives the message one of its own
};

// A sender or recipient that cannot go into an SMTP envelope (empty, or with a line break).
inline constexpr long kBadAddress = 1001;
// No server name, or a port that is not one.
inline constexpr long kBadSetting = 1002;

struct MailResult {
    long number = 0;    // 0 = sent; otherwise libcurl's error code (or kBadAddress, kBadSetting)
    std::string error;  // what went wrong, in the server's or libcurl's words; "" when sent
    long reply = 0;     // the server's last SMTP reply code; 0 when it said nothing
    bool sent() const { return number == 0; }
    // Not sent, and trying again would meet the same answer: the server refused it (a 5xx reply),
    // or it cannot go as it is addressed or set up. Any other failure (no connection, no answer in
    // time, a 4xx reply, TLS that failed) may pass, and the message can be tried again later.
    bool refused() const {
        return !sent() && ((reply >= 500 && reply < 600) || number == kBadAddress || number == kBadSetting);
    }
};

// The CA file to trust instead of the system's ("" = the one the HTTP client trusts too, from
// CURL_CA_BUNDLE or SSL_CERT_FILE, else the system's), and for tests curl CONNECT_TO entries
// ("host:port:127.0.0.1:port", joined by ";") and the send timeout.
struct MailTransportSettings {
    std::string caFile;
    std::string connectTo;
    long timeoutMs = 20000;
};
MailTransportSettings& Mail_Transport_Settings();

// A send in progress. Dropping the handle does not stop the send; Cancel() does, and `done`
// then never runs.
class MailSend {
public:
    virtual ~MailSend() = default;
    virtual void Cancel() = 0;
    virtual bool Finished() const = 0;
};

// Starts sending `message` through `account`; `done` runs later on the UI thread with the result
// (never inside this call).
std::shared_ptr<MailSend> Start_Mail_Send(const SmtpAccount& account, const MailMessage& message,
                                          std::function<void(const MailResult&)> done);

// The blocking form: waits (yielding to the event loop) for the send's result. Only for what the
// user asked for and waits on (the test mail); the result mails use Start_Mail_Send.
MailResult Send_Mail_Wait(const SmtpAccount& account, const MailMessage& message);

// The whole message as it goes to the server (headers, a blank line, the body; CR LF lines).
// Every message gets a Message-ID of its own and a Date with its weekday.
std::string Mail_Text(const MailMessage& message);
// The Date header's value: "Sat, 12 Dec 2026 11:30:33 +0100" (English names, the zone's offset).
std::string Mail_Date(const QDateTime& when);
// A Message-ID on the sender address's domain ("localhost" when the sender has none):
// "<unique@example.com>". `unique` (letters, digits, "." and "-") is the part before the "@": a
// message tried again carries the same one, so the server and the reader can tell its copies.
// Without it the message gets a part no other message has.
std::string Message_Id(const std::string& from, const std::string& unique = {});

// What a failed send met, in words that say what failed and where: "Can't Connect To
// smtp.example.com:587 - Connection refused", "Timed Out Connecting To smtp.example.com:587";
// otherwise curl's words, a system error they give only by its number ("errno: 115") named in the
// system's words.
std::string Mail_Error_Words(long curlCode, const std::string& curlWords, long osErrno, bool connected,
                             const std::string& hostPort);

// Stops every send still running and waits for its thread (program end, tests).
void Stop_All_Mail_Sends();

}  // namespace modMail
