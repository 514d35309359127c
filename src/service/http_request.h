// http_request.h — requests that start now and answer later.
//
// Start_Http_Request sends one request on the client's transfer engine and returns at once. When
// the request ends — answered, failed, late, cancelled, or its session closed — its continuation
// runs exactly once, from the event loop (never inside the start call or a transfer callback),
// with the request's own result. A started request takes everything it needs as arguments and
// writes none of the client's shared fields, so nothing another routine does meanwhile (another
// request, a message box, a dialog the user opened) can change or hold up its answer. Its pauses
// (the 2-second wait before a resend) are timers.
//
// The blocking modWinInet::Http_Request is a thin wrapper that waits for a started request.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/timers.h"

namespace modWinInet {

namespace sender {
struct Armed;
}

// A point in time on platform::clock().tickMs(); none = no deadline of the caller's (the
// client's own bounds still apply).
struct Deadline {
    qint64 atTickMs = 0;
    bool set = false;
    static Deadline none() { return {}; }
    static Deadline at(qint64 tickMs) { return {tickMs, true}; }
    static Deadline inMs(qint64 ms);  // from now
    qint64 remainingMs() const;       // a large figure when none is set
};

// What a request sends.
struct HttpRequestSpec {
    std::string url;          // may begin with "http://" or "https://"; only flag bit 1 chooses HTTPS
    std::string method = "GET";  // "GET", or anything else for a POST of postData
    std::string cookieUser;   // "" sends and stores no cookies
    long flags = 0;           // kFlagHttps | kFlagFollowRedirects | kFlagReadBody | kFlagAcceptGzip
    std::string userAgent;    // "" = modTLMain::DefaultUserAgent (used when the session opens)
    // A session of the request's own, opened with userAgent and gone when the request ends; the
    // program's session (and the user agent its later requests carry) is neither used nor changed.
    bool ownSession = false;
    std::string postData;     // form body of a POST
    bool binary = false;      // the body is bytes (HttpResult::bytes), not text
    // Binary reads: called with the percentage read so far when the length is known.
    std::function<void(long percent)> progress;
    // The user's stop of a running list refresh (CancelUpdate while UpdateBusy or
    // SelectedUpdateBusy) ends the text read at once as an answer with an empty page.
    bool stopsWithListRefresh = false;
    // An answer with this status or above is no page (0: every answer is one). It ends like a
    // send that got no answer: a GET is sent once more after the pause when its deadline leaves
    // room for it, a POST never; the continuation then gets ok false with the answer's status.
    int noPageFromStatus = 0;
    // A text answer read whole that this finds is not the page asked for (an error or sign-in
    // page served as a page) is no page either, and ends as above. None: every answer is one.
    std::function<bool(const std::string& body)> isPage;
    // A send that failed goes once more after the pause (a POST only when none of its bytes left)
    // only when that resend would start before this, as well as before the deadline: a bid's offer
    // while its auction runs. None: the deadline alone bounds it.
    Deadline resendBefore;
    // The most body bytes the caller takes (0: the client's cap, below). More fails the read as
    // too large (kErrBodyTooLarge) as soon as they arrive, and an answer whose Content-Length says
    // more is refused before its body is read.
    size_t mostBytes = 0;
};

// Statuses from which an answer is no page: a server error, or any refusal (4xx as well).
inline constexpr int kServerErrors = 500;
inline constexpr int kRefusalsAndServerErrors = 400;
// Whether an answer of `status` ("200", "500"; "" when none came) is a page under that rule.
bool Is_Page_Status(const std::string& status, int noPageFromStatus);

// What came back.
struct HttpResult {
    bool ok = false;              // a response came (and its body, when asked, whole)
    std::string url;              // the request URL without its scheme
    std::string status;           // "200", "302"; "" when no response came
    std::string rawHeaders;       // status line first, CRLF-separated, blank line last
    std::string contentLength;
    std::string contentEncoding;
    std::string redirectURL;      // Location of a 301/302 answer, else ""
    std::string lastError;        // the error number after the last send ("12029"), else ""
    std::string body;             // text body
    std::vector<unsigned char> bytes;  // binary body
    std::string host;             // the host that gave the final answer
    bool timedOut = false;        // ended by the deadline or a stall bound (12002)
    bool cancelled = false;       // ended by cancel() or the session's close (12017)
    // Whether a byte of the request may have gone out, in any of its sends: curl began writing it
    // (past any proxy's tunnel and the TLS handshake), or an answer came. False when every send
    // failed before that (the connection, a proxy, the TLS handshake, or a take-back): the server
    // can't have it, and nothing of it was sent.
    bool sent = false;
    // When the send that first may have put it out was started (platform::clock().tickMs(): for
    // the first send of an armed request, when it left the sender); only when `sent`.
    qint64 sentAtTick = 0;
    // A proxy that failed the request, in a line that names it and what it said ("Proxy
    // Connection Failed - Proxy http://... - <why>"); "" when no proxy was at fault. The request
    // has logged it and shown it in the status line already.
    std::string proxyProblem;
    // The proxy the last hop went through, as the user is shown it (no name or password); "" none.
    std::string proxy;
};

using HttpDone = std::function<void(HttpResult)>;

// Why a request got no answer, in the user's words: the proxy that failed it, named with what it
// said; else no internet connection, no answer in time (also when `timedOut`), `serverError` when
// given, no connection to eBay, or the error number, with the proxy it went through named.
std::string No_Answer_Reason(const HttpResult& r, bool timedOut = false, const std::string& serverError = {});

// A request in flight. Copies refer to the same request; a default one refers to none.
class HttpRequest {
public:
    HttpRequest() = default;
    // Ends the request now if it is still running: it fails with 12017 and its continuation runs
    // (from the event loop) with nothing of its answer kept.
    void cancel();
    bool running() const;
    // Whether the answer's body is being read (the request is past its response headers).
    bool reading() const;
    // The blocking form's stop of a list refresh while the body is read: answered, empty page.
    void stopReadingAsAnswered();

    struct Call;
    explicit HttpRequest(std::weak_ptr<Call> c) : m_call(std::move(c)) {}

private:
    std::weak_ptr<Call> m_call;
};

// Starts a request; `done` runs once with its result.
HttpRequest Start_Http_Request(HttpRequestSpec spec, Deadline deadline, HttpDone done);

// A request armed to leave at a moment from the sender's own thread (service/post_sender.h), so
// that nothing the UI thread does then (a library loading, a window being built, a sort) holds it
// back. Its first send is prepared when it is armed (the cookies of its user as they stand then)
// and leaves once its moment has come and it has been allowed to leave; from its answer on
// (a redirect, the body, the one resend of a send that never reached the server) it goes on as a
// started request on the event loop, and `done` runs once with its result. A request taken back
// before it left ends at once, and `done` never runs; cancel() of its request() ends it as any
// request (a send out there is abandoned once its request is out whole, and `done` runs with
// 12017).
class ArmedRequest {
public:
    ArmedRequest() = default;
    ArmedRequest(std::weak_ptr<HttpRequest::Call> c, std::shared_ptr<sender::Armed> away)
        : m_call(std::move(c)), m_away(std::move(away)) {}
    // It may leave once its moment comes; its deadline holds from now on.
    void allowToLeave(Deadline deadline);
    // Its moment, on platform::clock().tickMs().
    void setMoment(qint64 momentTick);
    // Takes it back: true when it never left and never will (`done` never runs); false when it
    // has left or has ended (its answer comes, or came).
    bool takeBack();
    // It leaves now, whatever its moment: true when it has left (by this or earlier), false when it
    // was taken back.
    bool leaveNow();
    // While it may not leave yet: its first send carries the cookies of its user as they stand now.
    void refreshCookies();
    bool waiting() const;  // armed, neither left nor taken back
    bool left() const;
    // When it left the sender (platform::clock().tickMs()); nothing while it has not.
    std::optional<qint64> leftAtTick() const;
    HttpRequest request() const;

private:
    std::weak_ptr<HttpRequest::Call> m_call;
    std::shared_ptr<sender::Armed> m_away;  // its place on the sender, which outlives the request
};

// Arms a request to leave at `momentTick` (platform::clock().tickMs()) once allowed.
ArmedRequest Arm_Http_Request(HttpRequestSpec spec, qint64 momentTick, Deadline deadline, HttpDone done);

// Body caps: a text page beyond kMaxTextBody bytes or a binary body beyond kMaxBinaryBody bytes
// (or beyond the request's mostBytes) fails the read ("Http Read Failed - 8").
inline constexpr size_t kMaxTextBody = 8u << 20;     // 8 MiB
inline constexpr size_t kMaxBinaryBody = 32u << 20;  // 32 MiB

// The waiting form of a started routine: a slot for its continuation's result, and the wait
// (yielding to the event loop) until the result is there. Every started routine ends, so the wait
// does too.
template <class Result>
struct Answer {
    std::shared_ptr<std::optional<Result>> slot = std::make_shared<std::optional<Result>>();
    std::function<void(Result)> receiver() const {
        return [s = slot](Result r) { *s = std::move(r); };
    }
    bool has_value() const { return slot->has_value(); }
    Result wait() const {
        const auto s = slot;
        platform::timers().waitUntil([s] { return s->has_value(); }, 24LL * 3600 * 1000);
        return std::move(**s);
    }
};

// Runs f from the event loop, after the present call has returned (a continuation's turn).
void Run_Later(std::function<void()> f);

// How many started requests are in flight (for tests): armed ones count once their moment has
// come and they may leave.
size_t Requests_In_Flight();
// Ends every request in flight as cancelled (the session closes).
void Cancel_All_Requests();

}  // namespace modWinInet
