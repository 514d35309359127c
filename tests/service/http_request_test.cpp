// Requests a bid can rely on: every request reads its own answer, a POST reaches the service once,
// a started request answers whatever else is waiting, and deadlines, cancels and bad bodies end a
// request with the client's own error lines.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include "fake_clock.h"
#include "fake_service.h"
#include "fake_signin.h"
#include "foundation/config_store.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/user_state.h"
#include "global_state_guard.h"
#include "platform/timers.h"
#include "service/item_page.h"
#include "service/sign_in.h"
#include "service/wininet.h"
#include "temp_data_folder.h"

using namespace testsupport;
namespace wi = modWinInet;

namespace {

// Each test points the client at a local FakeService with a fresh data folder, the default user
// agent, first-run setup off and the main and client state reset. TearDown stops the service.
class StartedRequests : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        modTLMain::DefaultUserAgent = modTLMain::kDefaultUserAgent;
        modTLMain::FirstRunSetup = 0;
        TLMainState::ResetForTests();
        wi::ResetForTests();
        fake.useForClient();
    }
    void TearDown() override {
        fake.stop();
    }

    // An operation log that does not exist yet counts as empty.
    std::string opLog() const { return data.exists("OperationLog.txt") ? data.read("OperationLog.txt") : std::string(); }
    // Counts every occurrence, overlapping ones too, since each search resumes one past the last
    // match.
    long logCount(const std::string& text) const {
        const std::string log = opLog();
        long n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    // A GET spec whose flags pass through unchanged, 6 unless a test names others.
    static wi::HttpRequestSpec get(const std::string& url, long flags = 6) {
        wi::HttpRequestSpec s;
        s.url = url;
        s.flags = flags;
        return s;
    }
    // Starts a request and yields until its continuation has run; counts the continuation's runs.
    wi::HttpResult run(wi::HttpRequestSpec spec, wi::Deadline deadline = wi::Deadline::none(),
                       const std::function<void(wi::HttpRequest&)>& meanwhile = {}) {
        int calls = 0;
        wi::HttpResult got;
        wi::HttpRequest r = wi::Start_Http_Request(std::move(spec), deadline, [&](wi::HttpResult x) {
            ++calls;
            got = std::move(x);
        });
        // A continuation run here would reach the caller before Start_Http_Request had returned
        // its handle.
        EXPECT_EQ(calls, 0) << "never inside the start call";
        // The hook gets the handle while the request is in flight, which is how a test cancels it.
        if (meanwhile) meanwhile(r);
        platform::timers().waitUntil([&] { return calls > 0; }, 60000);
        // One more event-loop pass lets a duplicate continuation run, so the count check below
        // would catch it.
        platform::timers().doEvents();  // a second call would come now
        EXPECT_EQ(calls, 1);
        return got;
    }

    TempDataFolder data;
    FakeService fake;
};

// ---- Own answers ----------------------------------------------------------------------------------

// A timer's request nested inside another request's wait: each caller reads its own answer on
// every field, and the outer request keeps the binary switch it started with.
struct NestedCase {
    const char* name;
    // Whether the outer request sets HttpBinaryMode to 1.
    bool outerBinary;
    // Whether the timer's request sets HttpBinaryMode to 1.
    bool innerBinary;
};

// The outer answer is delayed 200 ms, so the 30 ms timer fires inside the outer wait. The inner
// route is a redirect, so every shared field the inner request leaves behind differs from the
// outer answer's.
TEST_F(StartedRequests, ANestedRequestNeverChangesWhatTheOuterCallerReads) {
    auto outer = ScriptedResponse::ok("outer-bytes");
    outer.gzip = true;
    outer.delayMs = 200;
    outer.headers = {{"X-Outer", "1"}};
    fake.route("", "GET", "/outer", outer);
    fake.route("", "GET", "/inner", ScriptedResponse::redirect("http://cgi.ebay.com/elsewhere"));
    const NestedCase cases[] = {{"photo under a page", true, false}, {"page under a photo", false, true}};
    for (const auto& c : cases) {
        std::map<std::string, std::string> inner;
        platform::Timer timer;
        timer.setHandler([&] {
            // Disabling first makes the handler run once per case and keeps the timer from firing
            // again during the inner wait.
            timer.setEnabled(false);
            wi::HttpBinaryMode = c.innerBinary ? 1 : 0;
            wi::HttpURL = "cgi.ebay.com/inner";
            // The inner results are copied out at once, before the outer call returns and sets the
            // shared fields again.
            inner["ok"] = wi::Http_Request(wi::HttpURL, "GET", "", 4) ? "1" : "0";
            inner["status"] = wi::HttpStatus;
            inner["redirect"] = wi::HttpRedirectURL;
            inner["page"] = wi::PageHTML;
        });
        timer.setInterval(30);
        timer.setEnabled(true);
        wi::HttpBinaryMode = c.outerBinary ? 1 : 0;
        wi::HttpURL = "cgi.ebay.com/outer";
        ASSERT_TRUE(wi::Http_Request(wi::HttpURL, "GET", "", 14)) << c.name;
        // After the call HttpBinaryMode reads 0 in both cases, whatever either request set.
        EXPECT_EQ(wi::HttpBinaryMode, 0) << c.name;
        ASSERT_FALSE(inner.empty()) << "the inner request ran inside the outer wait, " << c.name;
        EXPECT_EQ(inner["ok"], "1") << c.name;
        EXPECT_EQ(inner["status"], "302") << c.name;
        EXPECT_EQ(inner["redirect"], "http://cgi.ebay.com/elsewhere") << c.name;
        // The outer caller's fields are its own answer's, whatever the inner request did.
        EXPECT_EQ(wi::HttpStatus, "200") << c.name;
        EXPECT_EQ(wi::HttpRedirectURL, "") << c.name;
        EXPECT_EQ(wi::HttpLastError, "") << c.name;
        EXPECT_EQ(wi::HttpContentEncoding, "gzip") << c.name;
        EXPECT_NE(wi::HttpContentLength, "") << c.name;
        EXPECT_NE(wi::HttpRawHeaders.find("X-Outer: 1"), std::string::npos) << c.name;
        EXPECT_EQ(wi::HttpRawHeaders.find("Location:"), std::string::npos) << c.name;
        // A binary answer lands in HttpBinaryData with PageHTML empty, a text answer the other way
        // round; the two checks swap by the outer mode.
        const std::string bytes(wi::HttpBinaryData.begin(), wi::HttpBinaryData.end());
        EXPECT_EQ(c.outerBinary ? bytes : wi::PageHTML, "outer-bytes") << c.name;
        EXPECT_EQ(c.outerBinary ? wi::PageHTML : bytes, "") << c.name;
        // The status queried after the call is the outer answer's too.
        EXPECT_EQ(wi::Http_Query_Header(wi::kQueryStatusCode), "200") << c.name;
    }
}

TEST_F(StartedRequests, AFailedNestedRequestLeavesTheOuterErrorEmpty) {
    auto outer = ScriptedResponse::ok("outer page");
    outer.delayMs = 200;
    fake.route("", "GET", "/outer", outer);
    // Lookups of this host fail, so the inner request fails with the client's error code while the
    // outer one succeeds. The outer caller's HttpLastError must stay empty.
    wi::Settings().unknownHosts = {"nowhere.ebay.com"};
    std::string innerError;
    platform::Timer timer;
    timer.setHandler([&] {
        timer.setEnabled(false);
        EXPECT_FALSE(wi::Http_Request("nowhere.ebay.com/x", "GET", "", 6));
        innerError = wi::HttpLastError;
    });
    timer.setInterval(30);
    timer.setEnabled(true);
    ASSERT_TRUE(wi::Http_Request("cgi.ebay.com/outer", "GET", "", 6));
    EXPECT_EQ(innerError, "12007");
    EXPECT_EQ(wi::HttpLastError, "");
    EXPECT_EQ(wi::PageHTML, "outer page");
}

// ---- A POST goes out once -------------------------------------------------------------------------

TEST_F(StartedRequests, APostDroppedByTheServerArrivesOnceEvenAfterAKeptAliveRequest) {
    // A GET first leaves a kept-alive connection, so the POST can go out on a connection that the
    // server then drops.
    fake.route("", "GET", "/warm", ScriptedResponse::ok("kept alive"));
    auto drop = ScriptedResponse::ok("");
    drop.fault = Fault::CloseAtOnce;
    fake.route("", "POST", "/bid", drop);
    ASSERT_TRUE(wi::Http_Request("offer.ebay.com/warm", "GET", "", 6));
    // Resets the service's request count so only the POST is counted.
    fake.clearRequests();

    auto spec = get("offer.ebay.com/bid");
    spec.method = "POST";
    spec.postData = "&maxbid=5";
    const wi::HttpResult r = run(spec);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.lastError, "12030");
    EXPECT_EQ(fake.requestCount(), 1u) << "a bid is never sent twice";
    EXPECT_EQ(logCount("Http Send Request Failed - 12030"), 1);
}

// ---- Nothing holds a started request ----------------------------------------------------------------

TEST_F(StartedRequests, AStartedRequestAnswersUnderAModalMessageBox) {
    // box.exec runs its own event loop, and the started request must answer from inside it; its
    // continuation closes the box, which ends exec.
    fake.route("", "GET", "/item", ScriptedResponse::ok("page"));
    bool answered = false;
    bool boxOpenWhenAnswered = false;
    QMessageBox box(QMessageBox::Information, "Tolvane Rerode II", "A message the user has not answered");
    wi::Start_Http_Request(get("cgi.ebay.com/item"), wi::Deadline::none(), [&](wi::HttpResult r) {
        answered = r.ok && r.body == "page";
        boxOpenWhenAnswered = box.isVisible();
        box.done(0);
    });
    QTimer giveUp;
    // Closes the box after 10 seconds, so a request that never answers ends the test instead of
    // hanging it.
    QObject::connect(&giveUp, &QTimer::timeout, &box, [&] { box.done(0); });
    giveUp.start(10000);
    box.exec();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(boxOpenWhenAnswered);
}

TEST_F(StartedRequests, AStalledWaitingRequestDoesNotHoldAStartedOne) {
    auto stall = ScriptedResponse::ok("late");
    stall.fault = Fault::StallBeforeHeaders;
    fake.route("", "GET", "/stall", stall);
    fake.route("", "GET", "/bid", ScriptedResponse::ok("placed"));
    // Bounds the blocking GET's wait on the stalled answer to 500 ms; the bid's continuation must
    // run during that wait, while stallReturned is still false.
    wi::Settings().textStallMs = 500;
    bool answeredInsideTheStall = false;
    bool stallReturned = false;
    wi::Start_Http_Request(get("offer.ebay.com/bid"), wi::Deadline::none(), [&](wi::HttpResult r) {
        answeredInsideTheStall = r.ok && !stallReturned;
    });
    // A waiting request that stalls, started by the test as a timer would.
    wi::Http_Request("cgi.ebay.com/stall", "GET", "", 4);
    stallReturned = true;
    // Lets the stalled route finish before the service is stopped.
    fake.release();
    EXPECT_TRUE(answeredInsideTheStall);
}

// ---- Deadlines and cancel ----------------------------------------------------------------------------

struct EndCase {
    const char* name;
    Fault fault;
    bool cancel;       // cancel() instead of the deadline
    const char* log;   // the client's line
    // The lastError the result must carry.
    const char* error;
};

// Each case ends a 4000-byte answer that stalls before its headers or after its first 1000 bytes,
// by a 1500 ms deadline or by cancel. Either way the result fails with an empty body, the client's
// line is logged once and nothing is sent again.
TEST_F(StartedRequests, DeadlineAndCancelEndARequestWithTheClientsLines) {
    // The elapsed time of a deadline case is read from this clock.
    FakeTime time;
    const EndCase cases[] = {
        {"late before the answer", Fault::StallBeforeHeaders, false, "Http Send Request Failed - 12002", "12002"},
        {"late in the body", Fault::StallInBody, false, "Http Read Failed - 12002", "12002"},
        {"cancelled before the answer", Fault::StallBeforeHeaders, true, "Http Send Request Failed - 12017", "12017"},
        {"cancelled in the body", Fault::StallInBody, true, "Http Read Failed - 12017", "12017"},
    };
    for (const auto& c : cases) {
        // Emptying the log and the request count per case keeps earlier cases out of the counts.
        data.write("OperationLog.txt", "");
        fake.clearRequests();
        auto r = ScriptedResponse::ok(std::string(4000, 'x'));
        r.fault = c.fault;
        r.cutAfter = 1000;
        fake.route("", "GET", "/slow", r);
        const wi::Deadline deadline = c.cancel ? wi::Deadline::none() : wi::Deadline::inMs(1500);
        const qint64 start = time.clock.tickMs();
        const wi::HttpResult got = run(get("cgi.ebay.com/slow"), deadline, [&](wi::HttpRequest& req) {
            if (!c.cancel) return;
            const bool wantBody = c.fault == Fault::StallInBody;
            // Cancels only once the request has reached the stage the case names: reading the
            // body, or arrived at the service.
            platform::timers().waitUntil([&] { return wantBody ? req.reading() : fake.requestCount() > 0; }, 5000);
            req.cancel();
        });
        EXPECT_FALSE(got.ok) << c.name;
        EXPECT_EQ(got.lastError, c.error) << c.name;
        EXPECT_EQ(got.body, "") << "nothing of it is kept, " << c.name;
        EXPECT_EQ(logCount(c.log), 1) << c.name;
        EXPECT_EQ(fake.requestCount(), 1u) << "no resend after a deadline or cancel, " << c.name;
        if (!c.cancel) {
            EXPECT_TRUE(got.timedOut) << c.name;
            // The deadline case must end no sooner than 1500 ms and within a second after that.
            EXPECT_GE(time.clock.tickMs() - start, 1500) << c.name;
            EXPECT_LT(time.clock.tickMs() - start, 2500) << c.name;
        } else {
            EXPECT_TRUE(got.cancelled) << c.name;
        }
        // Frees the stalled route before the next case routes /slow again.
        fake.release();
    }
}

// Close_Session ends a stalled request with the same error code as a cancel, calls its
// continuation once and leaves no request in flight.
TEST_F(StartedRequests, ClosingTheSessionEndsEveryRequestInFlightOnce) {
    auto stall = ScriptedResponse::ok("late");
    stall.fault = Fault::StallBeforeHeaders;
    fake.route("", "GET", "/stall", stall);
    int calls = 0;
    std::string error;
    wi::Start_Http_Request(get("cgi.ebay.com/stall"), wi::Deadline::none(), [&](wi::HttpResult r) {
        ++calls;
        error = r.lastError;
    });
    // Closing only after the service has seen the request makes it one truly in flight.
    ASSERT_TRUE(platform::timers().waitUntil([&] { return fake.requestCount() > 0; }, 5000));
    wi::Close_Session();
    platform::timers().waitUntil([&] { return calls > 0; }, 5000);
    platform::timers().doEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "12017");
    EXPECT_EQ(wi::Requests_In_Flight(), 0u);
    fake.release();
}

TEST_F(StartedRequests, ABadAddressAnswersFromTheEventLoopToo) {
    // A URL with no '/' fails with the bad host name line, yet run still sees its continuation
    // arrive only after the start returned.
    const wi::HttpResult r = run(get("no-slash-here"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(logCount("Bad Host Name in URL."), 1);
}

// ---- Bodies -----------------------------------------------------------------------------------------

TEST_F(StartedRequests, ABodyThatIsNoGzipOrTooLargeFailsTheRequest) {
    auto fakeGzip = ScriptedResponse::ok("this is not gzip at all");
    // The header says gzip but the body is plain text, so decoding fails in both modes.
    fakeGzip.headers = {{"Content-Encoding", "gzip"}};
    fake.route("", "GET", "/damaged", fakeGzip);
    // One byte over kMaxTextBody fails as text, while the same size as a binary answer is read
    // whole.
    fake.route("", "GET", "/huge", ScriptedResponse::ok(std::string(wi::kMaxTextBody + 1, 'a')));
    fake.route("", "GET", "/photo", ScriptedResponse::binary(std::string(wi::kMaxTextBody + 1, 'b')));
    struct BodyCase {
        const char* path;
        bool binary;
        bool ok;
        const char* log;
    } cases[] = {
        {"/damaged", false, false, "Http Read Failed - 12004"},
        {"/damaged", true, false, "Http Read Failed - 12004"},
        {"/huge", false, false, "Http Read Failed - 8"},
        {"/photo", true, true, nullptr},  // binary bodies may be larger
    };
    for (const auto& c : cases) {
        data.write("OperationLog.txt", "");
        wi::HttpBinaryMode = c.binary ? 1 : 0;
        EXPECT_EQ(wi::Http_Request(std::string("cgi.ebay.com") + c.path, "GET", "", 14), c.ok) << c.path;
        // A failed read leaves both body fields empty.
        if (c.log) {
            EXPECT_EQ(logCount(c.log), 1) << c.path;
            EXPECT_EQ(wi::PageHTML, "") << c.path;
            EXPECT_TRUE(wi::HttpBinaryData.empty()) << c.path;
        } else {
            EXPECT_EQ(wi::HttpBinaryData.size(), wi::kMaxTextBody + 1);
        }
    }
}

// A request's own cap: a body beyond it fails the read as too large, and an answer whose
// Content-Length says more is refused at its headers, before a byte of its body (here one that would
// stall after its first bytes: the request ends at once, not at the stall's bound).
TEST_F(StartedRequests, ABodyBeyondTheRequestsOwnCapFailsAndALengthBeyondItIsRefusedAtOnce) {
    // Caps around the 1000-byte body pin the limit: 1000 passes and 999 fails with "8". A cap of 0
    // falls back to the client's own cap, which 1000 bytes are within.
    const std::string body(1000, 'p');
    fake.route("", "GET", "/package", ScriptedResponse::binary(body));
    auto stalling = ScriptedResponse::binary(body);
    stalling.fault = Fault::StallInBody;  // says 2000 bytes, sends 10
    stalling.cutAfter = 10;
    fake.route("", "GET", "/stalling", stalling);
    struct Case {
        const char* path;
        size_t mostBytes;
        bool ok;
    } cases[] = {
        {"/package", 1000, true},
        {"/package", 0, true},  // the client's own cap
        {"/package", 999, false},
        {"/stalling", 1999, false},
    };
    for (const Case& c : cases) {
        // Puts the path and the cap on every failure message of the case.
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.mostBytes));
        wi::HttpRequestSpec spec = get("cgi.ebay.com" + std::string(c.path), 6);
        spec.binary = true;
        spec.mostBytes = c.mostBytes;
        const wi::HttpResult r = run(std::move(spec));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.bytes.size(), c.ok ? body.size() : 0u);
        EXPECT_EQ(r.lastError, c.ok ? "" : "8");
        // No case times out: the stalling answer is refused at its headers, before its stall could
        // matter.
        EXPECT_FALSE(r.timedOut);
    }
    // Frees the stalling route before the service is stopped.
    fake.release();
}

// ---- Started sign-in and pages ----------------------------------------------------------------------

TEST_F(StartedRequests, OneSignInPerUserAndItsResultSaysWhatHappened) {
    // Stores a password for bob under Users in the config.
    modTLC::Set_Config_Value("Users", "bob", "secret");
    struct SignInCase {
        SignInAnswer answer;
        bool ok, refused, noAnswer;
    } cases[] = {
        {SignInAnswer::MemberPages, true, false, false},
        {SignInAnswer::Refused, false, true, false},
        {SignInAnswer::NoResponse, false, false, true},
    };
    // For each answer the sign-in service gives, two sign-ins for bob started together share one.
    // Both continuations get the same flags, DownloadBusy is set while it runs and cleared after,
    // and the service sees the requests of one sign-in only.
    for (const auto& c : cases) {
        // Routes and count are reset, so FakeSignIn installs each case's answer fresh.
        fake.clearRoutes();
        fake.clearRequests();
        FakeSignIn::install(fake, c.answer);
        std::vector<modTLMain::SignInResult> results;
        for (int i = 0; i < 2; ++i)
            modTLMain::Start_Sign_In("bob", {}, wi::Deadline::none(),
                                     [&](modTLMain::SignInResult r) { results.push_back(std::move(r)); });
        EXPECT_NE(TLMainState::DownloadBusy, 0);
        platform::timers().waitUntil([&] { return results.size() == 2; }, 30000);
        ASSERT_EQ(results.size(), 2u);
        for (const auto& r : results) {
            EXPECT_EQ(r.ok, c.ok);
            EXPECT_EQ(r.refused, c.refused);
            EXPECT_EQ(r.noAnswer, c.noAnswer);
        }
        // One sign-in went to the service: the page and the form (and a refusal's page).
        EXPECT_EQ(fake.requestCount(), c.refused ? 3u : 2u);
        EXPECT_EQ(TLMainState::DownloadBusy, 0);
    }
}

// Start_Get_HistoryPage hands the page's history text to its continuation and leaves
// modPageParser::PageHTML and BidHistoryText as the caller set them.
TEST_F(StartedRequests, StartedHistoryPageGivesItsTextWithoutTouchingTheSharedPage) {
    fake.route("", "GET", "/hist", ScriptedResponse::ok("<html><body><p>bidder1 US $5.00</p></body></html>"));
    modPageParser::PageHTML = "the caller's page";
    modPageParser::BidHistoryText = "earlier";
    bool done = false;
    HistoryPageResult got;
    Start_Get_HistoryPage("cgi.ebay.com/hist", "", wi::Deadline::none(), [&](HistoryPageResult h) {
        got = std::move(h);
        done = true;
    });
    platform::timers().waitUntil([&] { return done; }, 10000);
    EXPECT_TRUE(got.ok);
    EXPECT_NE(got.historyText.find("bidder1"), std::string::npos);
    EXPECT_EQ(modPageParser::PageHTML, "the caller's page");
    EXPECT_EQ(modPageParser::BidHistoryText, "earlier");
}

}  // namespace
