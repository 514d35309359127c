// The HTTP client against the fake service: flags, headers, retries, cookies, certificates, bodies.
#include <gtest/gtest.h>

#include <QFile>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_clock.h"
#include "fake_proxy.h"
#include "fake_service.h"
#include "foundation/debug_tools.h"
#include "foundation/main_window_link.h"
#include "foundation/message_dialog.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "global_state_guard.h"
#include "platform/timers.h"
#include "recording_main_window.h"
#include "service/private_profile.h"
#include "service/wininet.h"
#include "temp_data_folder.h"

using namespace testsupport;
namespace wi = modWinInet;

namespace {

const std::string kUA = "Mozilla/4.0 (compatible; MSIE 6.0; Win32)";

// Fixture giving each test its own temporary data folder and a running fake service. SetUp assigns
// the shared globals and calls the modules' test reset hooks before pointing the client at the
// fake, so no setting from an earlier test carries over.
class HttpClient : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        modTLMain::DefaultUserAgent = kUA;
        modTLMain::FirstRunSetup = 0;
        modDebug::DebugOutput = false;
        TLMainState::ResetForTests();
        wi::ResetForTests();
        fake.useForClient();
    }
    // Stops the fake so its ports close before the next test starts its own.
    void TearDown() override {
        fake.stop();
    }

    // The client writes its failures to OperationLog.txt in the data folder, so the tests read
    // them back from there.
    std::string opLog() const { return data.read("OperationLog.txt"); }
    long logCount(const std::string& text) const {
        const std::string log = opLog();
        long n = 0;
        // The search resumes one character past each hit, so overlapping hits count: "aa" in "aaa"
        // counts 2. An empty log counts 0.
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    // Stores the address in HttpURL and passes that same variable, because Http_Request rewrites
    // the string it is given (the flag test expects the scheme gone afterwards). An empty user
    // sends the request with no cookie user.
    bool get(const std::string& url, long flags, const std::string& user = {}) {
        wi::HttpURL = url;
        return wi::Http_Request(wi::HttpURL, "GET", user, flags);
    }

    TempDataFolder data;
    FakeService fake;
};

// ---- Flags ------------------------------------------------------------------------------------

struct FlagCase {
    // Flags passed to Http_Request, then what the case expects back: the status and redirect
    // strings, the page text, how many requests the fake records, and whether each request asks
    // for gzip.
    long flags;
    const char* status;
    const char* redirect;
    const char* page;
    size_t requests;
    bool acceptsGzip;
};

// The cases show what the flag bits do. Bit 2 follows the redirect (two requests, status 200, no
// redirect URL). Bit 4 reads the body into PageHTML. Bit 8 sends Accept-Encoding. For example, 4
// stays on the 302 and reads "moved", while 6 = 2|4 follows the redirect and reads "the final
// page".
TEST_F(HttpClient, FlagsChooseRedirectsBodyAndGzip) {
    // An immediately invoked lambda gives the redirect a body, so bit 4 without bit 2 has a page
    // to read.
    fake.route("cgi.ebay.com", "GET", "/start", [] {
        auto r = ScriptedResponse::redirect("http://cgi.ebay.com/final");
        r.body = "moved";
        return r;
    }());
    fake.handle("cgi.ebay.com", "GET", "/final", [](const RecordedRequest& req) {
        auto r = ScriptedResponse::ok("the final page");
        // The fake gzips the answer only when the request asked for it, so cases 12 and 14 also
        // check that the client decodes it.
        r.gzip = !req.header("Accept-Encoding").empty();
        return r;
    });
    const FlagCase cases[] = {
        {0, "302", "http://cgi.ebay.com/final", "", 1, false},
        {2, "200", "", "", 2, false},
        {4, "302", "http://cgi.ebay.com/final", "moved", 1, false},
        {6, "200", "", "the final page", 2, false},
        {12, "302", "http://cgi.ebay.com/final", "moved", 1, true},
        {14, "200", "", "the final page", 2, true},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the request count and header checks cover that case alone.
        fake.clearRequests();
        EXPECT_TRUE(get("http://cgi.ebay.com/start", c.flags)) << c.flags;
        EXPECT_EQ(wi::HttpStatus, c.status) << c.flags;
        EXPECT_EQ(wi::HttpRedirectURL, c.redirect) << c.flags;
        EXPECT_EQ(wi::PageHTML, c.page) << c.flags;
        EXPECT_EQ(wi::HttpURL, "cgi.ebay.com/start") << "the URL is left without its scheme";
        const auto reqs = fake.requests();
        ASSERT_EQ(reqs.size(), c.requests) << c.flags;
        for (const auto& r : reqs) {
            EXPECT_EQ(r.header("Accept-Encoding"), c.acceptsGzip ? "gzip, Deflate" : "") << c.flags;
            // No case sets bit 1, so every request goes out as plain HTTP.
            EXPECT_FALSE(r.https) << c.flags;
        }
    }
}

// Flag 8 alone asks for gzip but does not read the body. The Content-Encoding value is still
// recorded, and PageHTML stays empty.
TEST_F(HttpClient, GzipBodyWithoutReadFlagLeavesPageEmpty) {
    auto r = ScriptedResponse::ok("zipped text");
    r.gzip = true;
    fake.route("", "GET", "/z", r);
    EXPECT_TRUE(get("cgi.ebay.com/z", 8));
    EXPECT_EQ(wi::HttpContentEncoding, "gzip");
    EXPECT_EQ(wi::PageHTML, "");
}

TEST_F(HttpClient, OnlyBitOneChoosesHttpsWhateverTheScheme) {
    fake.route("", "GET", "/p", ScriptedResponse::ok("x"));
    struct { const char* url; long flags; bool https; } cases[] = {
        {"https://cgi.ebay.com/p", 4, false},
        {"http://cgi.ebay.com/p", 5, true},
        {"cgi.ebay.co.uk/p", 5, true},
    };
    for (const auto& c : cases) {
        fake.clearRequests();
        ASSERT_TRUE(get(c.url, c.flags)) << c.url;
        ASSERT_EQ(fake.requestCount(), 1u);
        EXPECT_EQ(fake.lastRequest().https, c.https) << c.url;
        EXPECT_EQ(wi::PageHTML, "x");
    }
}

// An address with nothing after the host, with only a path, or empty is rejected with the bad host
// line. The fake's zero request count shows that nothing was sent.
TEST_F(HttpClient, BadUrlsFailBeforeAnyRequest) {
    struct { const char* url; const char* log; } cases[] = {
        {"http://cgi.ebay.com", "Bad Host Name in URL."},
        {"/ws/eBayISAPI.dll", "Bad Host Name in URL."},
        {"", "Bad Host Name in URL."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(get(c.url, 6)) << c.url;
        EXPECT_NE(opLog().find(c.log), std::string::npos) << c.url;
    }
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(HttpClient, StripUrlScheme) {
    struct { const char* in; const char* out; } cases[] = {
        {"http://a/b", "a/b"}, {"https://a/b", "a/b"}, {"HTTP://a/b", "HTTP://a/b"}, {"a/b", "a/b"}, {"ftp://a", "ftp://a"},
    };
    for (const auto& c : cases) EXPECT_EQ(wi::Strip_URL_Scheme(c.in), c.out) << c.in;
}

// ---- Request headers ----------------------------------------------------------------------------

TEST_F(HttpClient, SendsHeadersInOrderAndTheFormBody) {
    // An empty method and the "/" prefix let this one route answer every GET and POST in the
    // cases.
    fake.routePrefix("", "", "/", ScriptedResponse::ok("ok"));
    // Parses Set-Cookie from a raw header block and stores the cookie for alice, so every case can
    // expect "Cookie: a=1".
    wi::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\n\r\n", "alice");

    // method is what the caller passes, names is the header order expected on the wire, and verb
    // is the method the fake should see.
    struct Case {
        const char* method;
        long flags;
        std::vector<std::string> names;
        const char* verb;
    } cases[] = {
        {"GET", 4, {"Host", "User-Agent", "Accept", "Accept-Language", "Connection", "Cookie"}, "GET"},
        {"GET", 12, {"Host", "User-Agent", "Accept", "Accept-Language", "Accept-Encoding", "Connection", "Cookie"}, "GET"},
        {"POST", 4,
         {"Host", "User-Agent", "Accept", "Accept-Language", "Connection", "Content-Type", "Cookie", "Content-Length"},
         "POST"},
        {"Post", 4, {"Host", "User-Agent", "Accept", "Accept-Language", "Connection", "Cookie", "Content-Length"}, "POST"},
    };
    for (const auto& c : cases) {
        fake.clearRequests();
        // Both are set again each round, because Http_Request rewrites HttpURL in place.
        wi::HttpPostData = "&item=1&maxbid=12.50";
        wi::HttpURL = "http://offer.ebay.com/ws/eBayISAPI.dll?MakeBid";
        ASSERT_TRUE(wi::Http_Request(wi::HttpURL, c.method, "alice", c.flags)) << c.method;
        const RecordedRequest r = fake.lastRequest();
        EXPECT_EQ(r.method, c.verb);
        EXPECT_EQ(r.target, "/ws/eBayISAPI.dll?MakeBid");
        EXPECT_EQ(r.headerNames(), c.names) << c.method << " " << c.flags << "\n" << r.rawHead;
        EXPECT_EQ(r.header("Accept"), "*/*");
        EXPECT_EQ(r.header("Accept-Language"), "en-us");
        EXPECT_EQ(r.header("Connection"), "Keep-Alive");
        EXPECT_EQ(r.header("User-Agent"), kUA);
        EXPECT_EQ(r.header("Cookie"), "a=1");
        // A body goes out whenever the wire method is POST. Content-Type is checked only for exact
        // "POST": the "Post" case sends POST without that header.
        if (std::string(c.verb) == "POST") {
            EXPECT_EQ(r.body, "&item=1&maxbid=12.50");
            if (std::string(c.method) == "POST") {
                EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
            }
        } else {
            EXPECT_EQ(r.body, "");
        }
    }
}

// The same variable serves as address and body. Http_Request strips the scheme from it in place,
// the target comes from its path, and the stripped string is what arrives as the body.
TEST_F(HttpClient, ConfirmRequestIsBothUrlAndBody) {
    fake.routePrefix("", "POST", "/ws/", ScriptedResponse::ok("placed"));
    wi::HttpPostData = "http://offer.ebay.com/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&maxbid=5";
    ASSERT_TRUE(wi::Http_Request(wi::HttpPostData, "POST", "", 6));
    EXPECT_EQ(wi::HttpPostData, "offer.ebay.com/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&maxbid=5");
    const RecordedRequest r = fake.lastRequest();
    EXPECT_EQ(r.target, "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&maxbid=5");
    EXPECT_EQ(r.body, wi::HttpPostData);
    EXPECT_EQ(wi::PageHTML, "placed");
}

TEST_F(HttpClient, UserAgentIsTheSessionsUntilANewSession) {
    fake.route("", "GET", "/ua", ScriptedResponse::ok("x"));
    wi::HttpURL = "cgi.ebay.com/ua";
    // The fifth argument is the user agent. It takes effect only when a session is created, so the
    // second request still sends First/1.0 even though HttpUserAgent reports the newer value.
    ASSERT_TRUE(wi::Http_Request(wi::HttpURL, "GET", "", 4, "First/1.0"));
    wi::HttpURL = "cgi.ebay.com/ua";
    ASSERT_TRUE(wi::Http_Request(wi::HttpURL, "GET", "", 4, "Second/2.0"));
    EXPECT_EQ(wi::HttpUserAgent, "Second/2.0");
    wi::hInternetSession = 0;  // a fresh session takes the agent of its first request
    wi::HttpURL = "cgi.ebay.com/ua";
    ASSERT_TRUE(wi::Http_Request(wi::HttpURL, "GET", "", 4, "Third/3.0"));
    const auto reqs = fake.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].header("User-Agent"), "First/1.0");
    EXPECT_EQ(reqs[1].header("User-Agent"), "First/1.0");
    EXPECT_EQ(reqs[2].header("User-Agent"), "Third/3.0");
}

// ---- Sends that fail ----------------------------------------------------------------------------

TEST_F(HttpClient, RefusedConnectionIsSentTwiceAfterOneTwoSecondWait) {
    // Measures the wait on tickMs of the FakeTime clock.
    FakeTime time;
    const int closed = FakeService::closedPort();
    // Sends port 80 to a loopback port nothing listens on, so every connect is refused with 12029.
    wi::Settings().connectTo = ":80:127.0.0.1:" + std::to_string(closed);
    // A refused connection means nothing reached the server, so both GET and POST are sent a
    // second time.
    for (const char* method : {"GET", "POST"}) {
        data.write("OperationLog.txt", "");
        const qint64 before = time.clock.tickMs();
        wi::HttpPostData = "&a=1";
        wi::HttpURL = "cgi.ebay.com/x";
        EXPECT_FALSE(wi::Http_Request(wi::HttpURL, method, "", 6)) << method;
        const qint64 waited = time.clock.tickMs() - before;
        EXPECT_GE(waited, 2000) << method;
        // Between 2000 and 3500 ms means exactly one 2 second wait; a second wait would bring the
        // total to at least 4000.
        EXPECT_LT(waited, 3500) << "one wait only, " << method;
        EXPECT_EQ(wi::HttpLastError, "12029");
        // The first attempt is logged as "Not Answered", the second as "Failed", each once.
        EXPECT_EQ(logCount("Http Send Request Failed - 12029"), 1) << method;
        EXPECT_EQ(logCount("Http Send Request Not Answered - 12029"), 1) << "the resend is told, " << method;
    }
}

// An unknown host is neither waited on nor resent. It fails with 12007, and the log uses the No
// Internet Connection wording instead of the code.
TEST_F(HttpClient, UnknownHostFailsAtOnce) {
    FakeTime time;
    wi::Settings().unknownHosts = {"cgi.ebay.com"};
    const qint64 before = time.clock.tickMs();
    EXPECT_FALSE(get("cgi.ebay.com/x", 6));
    EXPECT_LT(time.clock.tickMs() - before, 1000);
    EXPECT_EQ(wi::HttpLastError, "12007");
    EXPECT_EQ(logCount("Http Send Request Failed - No Internet Connection"), 1);
    EXPECT_EQ(logCount("Http Send Request Failed - 12007"), 0);
}

// With http_proxy and https_proxy both holding an address that does not read, the line names the
// variable of the address the request used, once (never its name and password), and the next line
// does not blame the internet connection.
TEST_F(HttpClient, AnUnreadableProxyIsNamedOnceByTheVariableItsRequestUsed) {
    FakeTime time;
    // A user and password sit before the host, and the slash inside the password part makes the
    // whole address unreadable as a proxy, as the expected log text shows.
    const std::string address = "http://bob:se/cret@127.0.0.1:" + std::to_string(FakeProxy::closedPort());
    ProxyEnvironment environment(address);
    ::setenv("http_proxy", address.c_str(), 1);
    struct Case {
        long flags;
        const char* used;
        const char* other;
    };
    // The HTTPS flag makes the request use https_proxy, and plain flags 6 make it use http_proxy.
    const Case cases[] = {{wi::kFlagHttps | 6, "https_proxy", "http_proxy"}, {6, "http_proxy", "https_proxy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        data.write("OperationLog.txt", "");
        EXPECT_FALSE(get("cgi.ebay.com/x", c.flags));
        const std::string named = "Proxy Connection Failed - Proxy In " + std::string(c.used) +
                                  " (Not A Readable Address) - Unsupported proxy syntax\r\n";
        // The exact line, with its " - " separator and CRLF end, appears exactly once.
        EXPECT_EQ(logCount(" - " + named), 1) << opLog();
        EXPECT_EQ(logCount(c.used), 1) << opLog();
        EXPECT_EQ(logCount(c.other), 0) << opLog();
        EXPECT_EQ(logCount("No Internet Connection"), 0) << opLog();
        // The credentials in the address must never reach the log.
        EXPECT_EQ(logCount("se/cret"), 0) << opLog();
        const std::string log = opLog();
        // Finds where the line after the proxy line starts; that next line must be the plain 12007
        // failure.
        const size_t next = log.find("\r\n", log.find(named)) + 2;
        EXPECT_NE(log.find(" - Http Send Request Failed - 12007\r\n", next), std::string::npos) << log;
    }
}

TEST_F(HttpClient, PostThatReachedTheServerIsNeverSentAgain) {
    // Shortens the stall limit so the timeout comes after 300 ms.
    wi::Settings().textStallMs = 300;
    auto stall = ScriptedResponse::ok("late");
    stall.fault = Fault::StallBeforeHeaders;
    fake.route("", "POST", "/bid", stall);
    wi::HttpPostData = "&maxbid=5";
    wi::HttpURL = "offer.ebay.com/bid";
    // The POST reached the fake before stalling, so it times out with 12002 and the single
    // recorded request shows it was not resent.
    EXPECT_FALSE(wi::Http_Request(wi::HttpURL, "POST", "", 6));
    EXPECT_EQ(fake.requestCount(), 1u);
    EXPECT_EQ(wi::HttpLastError, "12002");
    EXPECT_EQ(logCount("Http Send Request Failed - 12002"), 1);

    // The same for a connection dropped before any answer.
    auto drop = ScriptedResponse::ok("");
    // A connection closed before any answer fails with 12030 and, being a POST, is likewise sent
    // only once.
    drop.fault = Fault::CloseAtOnce;
    fake.route("", "POST", "/bid2", drop);
    fake.clearRequests();
    wi::HttpURL = "offer.ebay.com/bid2";
    EXPECT_FALSE(wi::Http_Request(wi::HttpURL, "POST", "", 6));
    EXPECT_EQ(fake.requestCount(), 1u);
    EXPECT_EQ(logCount("Http Send Request Failed - 12030"), 1);
}

TEST_F(HttpClient, GetIsSentAgainAfterATimeout) {
    wi::Settings().textStallMs = 300;
    std::atomic<int> calls{0};
    fake.handle("", "GET", "/slow", [&calls](const RecordedRequest&) {
        auto r = ScriptedResponse::ok("second time");
        // Only the first call stalls, so the resent GET gets its answer.
        if (++calls == 1) r.fault = Fault::StallBeforeHeaders;
        return r;
    });
    EXPECT_TRUE(get("cgi.ebay.com/slow", 6));
    EXPECT_EQ(wi::PageHTML, "second time");
    EXPECT_EQ(calls.load(), 2);
    // A GET that times out is logged once as "Not Answered ... Sending Again In 2 Seconds", and no
    // "Failed" line appears.
    EXPECT_EQ(logCount("Http Send Request Failed"), 0);
    EXPECT_EQ(
        logCount("Http Send Request Not Answered - 12002 (Timed Out) - cgi.ebay.com - Sending Again In 2 Seconds"), 1);
    fake.release();
}

// Error statuses still make Http_Request return true with the status and body filled in. 401 and
// 407 each add one log line; 500 adds neither.
TEST_F(HttpClient, AuthenticationAnswersAreLoggedAndReturned) {
    fake.route("", "GET", "/401", ScriptedResponse::withStatus(401, "who?"));
    fake.route("", "GET", "/407", ScriptedResponse::withStatus(407, "proxy?"));
    fake.route("", "GET", "/500", ScriptedResponse::withStatus(500, "oops"));
    EXPECT_TRUE(get("cgi.ebay.com/401", 6));
    EXPECT_EQ(wi::HttpStatus, "401");
    EXPECT_EQ(wi::PageHTML, "who?");
    EXPECT_TRUE(get("cgi.ebay.com/407", 6));
    EXPECT_TRUE(get("cgi.ebay.com/500", 6));
    EXPECT_EQ(wi::HttpStatus, "500");
    EXPECT_EQ(logCount("User Authentication Required."), 1);
    EXPECT_EQ(logCount("Proxy Authorization Required."), 1);
}

// Stale values are planted in every response field. A request that fails before any answer must
// still clear them all; HttpLastError is left unchecked because the failure sets it.
TEST_F(HttpClient, ResponseFieldsAreClearedAtEachStart) {
    wi::HttpStatus = "999";
    wi::HttpRawHeaders = "old";
    wi::HttpContentLength = "5";
    wi::HttpContentEncoding = "gzip";
    wi::HttpRedirectURL = "old";
    wi::HttpLastError = "1";
    wi::PageHTML = "old page";
    wi::HttpBinaryData = {1, 2, 3};
    wi::Settings().connectTo = ":80:127.0.0.1:" + std::to_string(FakeService::closedPort());
    {
        // The inner block keeps FakeTime to the request alone.
        FakeTime time;
        EXPECT_FALSE(get("cgi.ebay.com/x", 6));
    }
    EXPECT_EQ(wi::HttpStatus, "");
    EXPECT_EQ(wi::HttpRawHeaders, "");
    EXPECT_EQ(wi::HttpContentLength, "");
    EXPECT_EQ(wi::HttpContentEncoding, "");
    EXPECT_EQ(wi::HttpRedirectURL, "");
    EXPECT_EQ(wi::PageHTML, "");
    EXPECT_TRUE(wi::HttpBinaryData.empty());
}

// After a redirect is followed, HttpRawHeaders holds only the final response's block: it starts at
// that status line, lacks the first hop's header, and ends with the blank line. Content length "3"
// is the length of "two".
TEST_F(HttpClient, RawHeadersHoldTheLastResponseOnly) {
    auto first = ScriptedResponse::redirect("/second");
    first.headers.emplace_back("X-First", "1");
    fake.route("", "GET", "/first", first);
    auto second = ScriptedResponse::ok("two");
    second.headers.emplace_back("X-Second", "2");
    fake.route("", "GET", "/second", second);
    EXPECT_TRUE(get("cgi.ebay.com/first", 6));
    EXPECT_EQ(wi::HttpRawHeaders.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << wi::HttpRawHeaders;
    EXPECT_NE(wi::HttpRawHeaders.find("X-Second: 2\r\n"), std::string::npos);
    EXPECT_EQ(wi::HttpRawHeaders.find("X-First"), std::string::npos);
    EXPECT_EQ(wi::HttpRawHeaders.substr(wi::HttpRawHeaders.size() - 4), "\r\n\r\n");
    EXPECT_EQ(wi::HttpContentLength, "3");
}

// Something takes a connection at 127.0.0.1:port.
bool Listens(int port) {
    // Opens a TCP socket and tries the loopback address; a successful connect means something
    // accepts there. The socket is closed either way, and a socket that failed to open simply
    // makes connect fail, giving false.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool taken = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return taken;
}

// A fake stopped the moment it is made (its accept loops may not run yet) stops: stop() returns,
// and neither of its ports takes a connection afterwards. Going away stops it the same way.
TEST(FakeServiceLifetime, StopsAtOnceEvenBeforeItsServersRun) {
    // Twenty rounds give a stop() issued before the server loops start many chances to go wrong.
    for (int i = 0; i < 20; ++i) {
        FakeService fake;
        const int ports[] = {fake.httpPort(), fake.httpsPort()};
        fake.stop();
        for (int port : ports) {
            ASSERT_GT(port, 0);
            EXPECT_FALSE(Listens(port)) << "round " << i << ": port " << port << " still listens after stop()";
        }
        // Calling stop() a second time must do nothing.
        fake.stop();  // a second stop does nothing
    }
    int ports[2] = {0, 0};
    {
        FakeService later;
        ports[0] = later.httpPort();
        ports[1] = later.httpsPort();
        for (int port : ports) EXPECT_TRUE(Listens(port)) << "port " << port << " of a running fake";
    }
    for (int port : ports) EXPECT_FALSE(Listens(port)) << "port " << port << " still listens after the fake went";
}

// ---- Certificates -------------------------------------------------------------------------------

TEST(HttpClientCertificates, OnlyTheTrustedCertificateForTheHostIsAccepted) {
    TempDataFolder data;
    modTLMain::DataFolder = data.dataFolder();
    modTLMain::DefaultUserAgent = kUA;
    // Only a trusted certificate carrying the right host name is accepted. Flags 5 mean HTTPS plus
    // read the body.
    struct { FakeCert cert; bool ok; } cases[] = {
        {FakeCert::Trusted, true},
        {FakeCert::UntrustedCA, false},
        {FakeCert::WrongName, false},
    };
    for (const auto& c : cases) {
        wi::ResetForTests();
        data.write("OperationLog.txt", "");
        // Each case builds its own fake carrying that case's certificate.
        FakeService fake({c.cert, false, true});
        fake.useForClient();
        fake.route("", "GET", "/secure", ScriptedResponse::ok("secret"));
        wi::HttpURL = "https://signin.ebay.com/secure";
        EXPECT_EQ(wi::Http_Request(wi::HttpURL, "GET", "", 5), c.ok) << static_cast<int>(c.cert);
        const std::string log = data.read("OperationLog.txt");
        if (c.ok) {
            EXPECT_EQ(wi::PageHTML, "secret");
            EXPECT_EQ(fake.requestCount(), 1u);
        } else {
            EXPECT_EQ(wi::HttpLastError, "12045");
            EXPECT_EQ(wi::PageHTML, "");
            // A rejected certificate fails with 12045 before the request reaches any route. The
            // failure is logged once, with no "Ignoring" line and no resend.
            EXPECT_EQ(fake.requestCount(), 0u);
            EXPECT_NE(log.find("Http Send Request Failed - 12045"), std::string::npos);
            EXPECT_EQ(log.find("Ignoring"), std::string::npos);
            EXPECT_EQ(log.find("Http Send Request Failed - 12045", log.find("12045") + 5), std::string::npos)
                << "logged once, no resend";
        }
    }
    // Leaves the client module reset for the tests that run after this one.
    wi::ResetForTests();
}

// ---- Bodies -------------------------------------------------------------------------------------

TEST_F(HttpClient, BodyBrokenOffFailsTheRequest) {
    wi::Settings().textStallMs = 300;
    wi::Settings().binaryStallMs = 300;
    // 5000 bytes are promised, but the body breaks off after 3000.
    auto cut = ScriptedResponse::ok(std::string(5000, 'a'));
    cut.fault = Fault::CutBody;
    cut.cutAfter = 3000;
    fake.route("", "GET", "/cut", cut);
    // A copy keeps the same body and cut point, so only the fault differs.
    auto stall = cut;
    stall.fault = Fault::StallInBody;
    fake.route("", "GET", "/stall", stall);
    struct { const char* path; int binary; const char* log; } cases[] = {
        {"/cut", 0, "Http Read Failed - 12030"},
        {"/cut", 1, "Http Read Failed - 12030"},
        {"/stall", 0, "Http Read Failed - 12002"},
    };
    for (const auto& c : cases) {
        data.write("OperationLog.txt", "");
        wi::HttpBinaryMode = c.binary;
        EXPECT_FALSE(get(std::string("cgi.ebay.com") + c.path, 6)) << c.path;
        EXPECT_EQ(wi::HttpStatus, "200");
        EXPECT_EQ(wi::PageHTML, "") << "never a truncated page";
        EXPECT_TRUE(wi::HttpBinaryData.empty());
        // A cut body fails with 12030 and a stalled one with 12002, in text and binary mode alike.
        // The status is still 200, but no partial page or data is kept.
        EXPECT_EQ(logCount(c.log), 1) << c.path << " " << c.binary;
    }
    fake.release();
}

TEST_F(HttpClient, GzipBodiesAreDecodedForTextAndBinary) {
    std::string bytes;
    // i*7 % 256 walks through every byte value, zero included, so the binary path is checked on
    // non-text data.
    for (int i = 0; i < 30000; ++i) bytes += static_cast<char>(i * 7 % 256);
    auto text = ScriptedResponse::ok("<html>" + std::string(10000, 'x') + "</html>");
    text.gzip = true;
    fake.route("", "GET", "/text", text);
    auto bin = ScriptedResponse::binary(bytes);
    bin.gzip = true;
    fake.route("", "GET", "/bin", bin);

    EXPECT_TRUE(get("cgi.ebay.com/text", 14));
    EXPECT_EQ(wi::PageHTML, text.body);

    wi::HttpBinaryMode = 1;
    // Flags 12 lack the read bit, yet binary mode still fills HttpBinaryData, leaves PageHTML
    // empty and turns binary mode back off.
    EXPECT_TRUE(get("cgi.ebay.com/bin", 12));
    EXPECT_EQ(std::string(wi::HttpBinaryData.begin(), wi::HttpBinaryData.end()), bytes);
    EXPECT_EQ(wi::PageHTML, "");
    EXPECT_EQ(wi::HttpBinaryMode, 0);
}

TEST_F(HttpClient, BinaryReadShowsProgressAndResetsItsSwitches) {
    std::string bytes(50000, '\0');
    // i % 251 gives non-repeating runs of every byte value below 251, including zero.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    fake.route("", "GET", "/file.exe", ScriptedResponse::binary(bytes));
    Messages::Args args;
    args.Text = "Downloading";
    args.Modeless = true;
    // A modeless message is shown first, so the download has a progress text to update; it must
    // end at "100 %".
    Messages::DisplayMsg(args);
    wi::HttpBinaryMode = 1;
    wi::HttpShowProgress = 1;
    EXPECT_TRUE(get("cgi.ebay.com/file.exe", 4));
    EXPECT_EQ(std::string(wi::HttpBinaryData.begin(), wi::HttpBinaryData.end()), bytes);
    // Both switches reset after the read, so the next request reads text again with no progress
    // shown.
    EXPECT_EQ(wi::HttpBinaryMode, 0);
    EXPECT_EQ(wi::HttpShowProgress, 0);
    EXPECT_EQ(wi::PageHTML, "");
    EXPECT_EQ(Messages::ProgressText(), "100 %");
    Messages::UnloadShared();
}

TEST_F(HttpClient, EmptyBodies) {
    fake.route("", "GET", "/empty", ScriptedResponse::ok(""));
    wi::HttpBinaryMode = 1;
    // Even an empty binary read resets binary mode. The following text read of an empty body gives
    // status 200 with an empty page.
    EXPECT_TRUE(get("cgi.ebay.com/empty", 6));
    EXPECT_TRUE(wi::HttpBinaryData.empty());
    EXPECT_EQ(wi::HttpBinaryMode, 0);
    EXPECT_TRUE(get("cgi.ebay.com/empty", 6));
    EXPECT_EQ(wi::HttpStatus, "200");
    EXPECT_EQ(wi::PageHTML, "");
}

TEST_F(HttpClient, CancelDuringAListRefreshAnswersWithAnEmptyPage) {
    fake.route("", "GET", "/item", ScriptedResponse::ok("item page"));
    // With a refresh running and a cancel requested, the request succeeds but the page is left
    // empty.
    TLMainState::UpdateBusy = 1;
    TLMainState::CancelUpdate = 1;
    EXPECT_TRUE(get("cgi.ebay.com/item", 6));
    EXPECT_EQ(wi::PageHTML, "");
    TLMainState::UpdateBusy = 0;  // a cancel without a refresh running reads as usual
    EXPECT_TRUE(get("cgi.ebay.com/item", 6));
    EXPECT_EQ(wi::PageHTML, "item page");
}

// A timer fires at 50 ms while the outer request waits 300 ms for its answer. The nested request
// must finish inside that wait, and the outer PageHTML is still its own page afterwards.
TEST_F(HttpClient, ANestedRequestMovesWhileTheOuterWaits) {
    FakeTime time;
    auto slow = ScriptedResponse::ok("outer page");
    slow.delayMs = 300;
    fake.route("", "GET", "/outer", slow);
    fake.route("", "GET", "/inner", ScriptedResponse::ok("inner page"));
    bool innerOk = false;
    std::string innerPage;
    platform::Timer timer;
    timer.setHandler([&] {
        // Disabled first, so the handler cannot fire again during its own nested request.
        timer.setEnabled(false);
        std::string url = "cgi.ebay.com/inner";
        innerOk = wi::Http_Request(url, "GET", "", 6);
        innerPage = wi::PageHTML;
    });
    timer.setInterval(50);
    timer.setEnabled(true);
    EXPECT_TRUE(get("cgi.ebay.com/outer", 6));
    EXPECT_TRUE(innerOk);
    EXPECT_EQ(innerPage, "inner page");
    EXPECT_EQ(wi::PageHTML, "outer page");
}

// The inner request breaks off with 12030 while the outer body is paused. The outer request still
// succeeds with the whole body in both modes, and the log holds only the inner failure.
TEST_F(HttpClient, ANestedFailureDoesNotFailTheOuterBody) {
    // The outer body pauses half-way; a timer handler's request during the outer read breaks off.
    FakeTime time;
    const std::string outerBody = std::string(3000, 'o') + std::string(3000, 'p');
    auto paused = ScriptedResponse::ok(outerBody);
    paused.fault = Fault::PauseInBody;
    paused.cutAfter = 3000;
    paused.pauseMs = 300;
    fake.route("", "GET", "/outer", paused);
    auto cut = ScriptedResponse::ok(std::string(5000, 'c'));
    cut.fault = Fault::CutBody;
    cut.cutAfter = 1000;
    fake.route("", "GET", "/cut", cut);
    for (int binary : {0, 1}) {
        data.write("OperationLog.txt", "");
        fake.clearRequests();
        bool innerOk = true;
        bool innerRan = false;
        platform::Timer timer;
        timer.setHandler([&] {
            // Waits until the outer request has reached the fake, so the nested request runs
            // during the outer read.
            if (fake.requestCount() < 1) return;  // the outer request has not arrived yet
            timer.setEnabled(false);
            innerRan = true;
            innerOk = wi::Http_Request("cgi.ebay.com/cut", "GET", "", 6);
        });
        timer.setInterval(50);
        timer.setEnabled(true);
        wi::HttpBinaryMode = binary;
        EXPECT_TRUE(get("cgi.ebay.com/outer", 6)) << binary;
        EXPECT_TRUE(innerRan) << binary;
        EXPECT_FALSE(innerOk) << binary;
        EXPECT_EQ(logCount("Http Read Failed - 12030"), 1) << "the inner request's only, " << binary;
        const std::string got = binary ? std::string(wi::HttpBinaryData.begin(), wi::HttpBinaryData.end()) : wi::PageHTML;
        EXPECT_EQ(got, outerBody) << binary;
    }
}

// ---- Cookies over the wire ---------------------------------------------------------------------

TEST_F(HttpClient, CookiesGoOnlyToSiteHostsAndComeOnlyFromThem) {
    // Two cookies come from a site host (one with an expiry date) and one from a foreign host.
    // Only the site cookies are stored, in the order received, and the header comes back as a
    // single CRLF-ended line.
    auto setA = ScriptedResponse::ok("a");
    setA.setCookies = {"a=1; Expires=Wed, 09-Jun-2027 10:18:14 GMT; path=/", "b=2; path=/"};
    fake.route("signin.ebay.com", "GET", "/set", setA);
    auto foreign = ScriptedResponse::ok("f");
    foreign.setCookies = {"evil=1; path=/"};
    fake.route("www.example.com", "GET", "/set", foreign);
    fake.routePrefix("", "GET", "/show", ScriptedResponse::ok("s"));

    ASSERT_TRUE(get("signin.ebay.com/set", 6, "alice"));
    ASSERT_TRUE(get("www.example.com/set", 6, "alice"));
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "Cookie: a=1; b=2\r\n");

    ASSERT_TRUE(get("cgi.ebay.com/show", 6, "alice"));
    EXPECT_EQ(fake.lastRequest().header("Cookie"), "a=1; b=2");
    ASSERT_TRUE(get("www.example.com/show", 6, "alice"));
    // A foreign host gets no Cookie header.
    EXPECT_FALSE(fake.lastRequest().hasHeader("Cookie"));
    ASSERT_TRUE(get("cgi.ebay.com/show", 6, ""));
    // A request without a cookie user carries no cookies.
    EXPECT_FALSE(fake.lastRequest().hasHeader("Cookie")) << "no cookie user, no cookies";
}

// Each redirect hop gets the cookies of its own host: the two site hosts get s=9 and the foreign
// middle hop gets none.
TEST_F(HttpClient, ARedirectHopGetsTheCookiesOfItsOwnHost) {
    wi::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: s=9\r\n\r\n", "alice");
    fake.route("cgi.ebay.com", "GET", "/a", ScriptedResponse::redirect("http://www.example.com/b"));
    fake.route("www.example.com", "GET", "/b", ScriptedResponse::redirect("http://my.ebay.com/c"));
    fake.route("my.ebay.com", "GET", "/c", ScriptedResponse::ok("home"));
    ASSERT_TRUE(get("cgi.ebay.com/a", 6, "alice"));
    EXPECT_EQ(wi::PageHTML, "home");
    const auto reqs = fake.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].header("Cookie"), "s=9");
    EXPECT_FALSE(reqs[1].hasHeader("Cookie"));
    EXPECT_EQ(reqs[2].header("Cookie"), "s=9");
}

// A POST answered with 302 is followed with a GET that has no body.
TEST_F(HttpClient, PostAnsweredWithA302IsFollowedWithAGet) {
    fake.route("", "POST", "/form", ScriptedResponse::redirect("/done"));
    fake.route("", "GET", "/done", ScriptedResponse::ok("done"));
    wi::HttpPostData = "&x=1";
    wi::HttpURL = "signin.ebay.com/form";
    ASSERT_TRUE(wi::Http_Request(wi::HttpURL, "POST", "", 6));
    EXPECT_EQ(wi::PageHTML, "done");
    const auto reqs = fake.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].method, "GET");
    EXPECT_EQ(reqs[1].body, "");
}

// ---- Trace --------------------------------------------------------------------------------------

TEST_F(HttpClient, TraceIsWrittenWhenTheHttpSwitchIsOn) {
    // A trace needs the HTTP menu item checked, a Debug folder (made by writing a file into it),
    // DebugOutput on and FirstRunSetup off.
    RecordingMainWindow window;
    window.checked[TLMainLink::MenuItem::MnuDBHttpEnabled] = true;
    data.write("Debug/keep", "");
    auto r = ScriptedResponse::ok("p");
    r.setCookies = {"k=v"};
    fake.route("", "GET", "/t", r);

    modDebug::DebugOutput = true;
    modTLMain::FirstRunSetup = 1;
    ASSERT_TRUE(get("http://cgi.ebay.com/t", 6, "bob"));
    EXPECT_FALSE(data.exists("Debug/HttpLog.txt")) << "no trace during the first-run set-up";

    modTLMain::FirstRunSetup = 0;
    ASSERT_TRUE(get("http://cgi.ebay.com/t", 6, "bob"));
    const std::string log = data.read("Debug/HttpLog.txt");
    // rfind with position 0 matches only at the start, so this checks the trace's opening lines
    // exactly.
    EXPECT_EQ(log.rfind("\r\nHttp Begin - http://cgi.ebay.com/t - GET - bob\r\n\r\n\r\nStatus Code = 200\r\n"
                        "ReDirect URL = \r\nContent Encoding = \r\nHTTP/1.1 200 OK\r\n",
                        0),
              0u)
        << log;
    // Cookie values are shown as asterisks in the trace.
    EXPECT_NE(log.find("\r\n\r\n\r\nCookie: k=********\r\n\r\n\r\nHttp End - bob\r\n\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("k=v"), std::string::npos) << "cookie values are masked: " << log;

    // A password in an address is masked in the trace.
    fake.route("", "GET", "/s", ScriptedResponse::ok("p"));
    // A PASS parameter in the address is traced with its value masked, while the other parameters
    // are kept.
    ASSERT_TRUE(get("http://cgi.ebay.com/s?user=bob&PASS=secret&x=1", 6, "bob"));
    const std::string masked = data.read("Debug/HttpLog.txt");
    EXPECT_EQ(masked.find("secret"), std::string::npos);
    EXPECT_NE(masked.find("/s?user=bob&PASS=********&x=1"), std::string::npos);

    modDebug::DebugOutput = false;
    data.write("Debug/HttpLog.txt", "");
    // With DebugOutput off, nothing is written even though the switch stays checked.
    ASSERT_TRUE(get("http://cgi.ebay.com/t", 6, "bob"));
    EXPECT_EQ(data.read("Debug/HttpLog.txt"), "");
}

// The trace's "Http Begin" line names the address with its scheme: as the caller wrote it, or,
// for an address given without one (as the program's requests give theirs), the scheme the
// request goes out with.
TEST_F(HttpClient, TheTraceNamesEachAddressWithItsScheme) {
    RecordingMainWindow window;
    window.checked[TLMainLink::MenuItem::MnuDBHttpEnabled] = true;
    data.write("Debug/keep", "");
    fake.route("", "GET", "/t", ScriptedResponse::ok("p"));
    modDebug::DebugOutput = true;
    struct Case {
        const char* url;
        long flags;
        const char* traced;
    };
    // Bare addresses get the scheme the flags choose: 7 includes bit 1, so those requests are
    // traced as https. Addresses with a scheme are traced as written.
    const Case cases[] = {
        {"cgi.ebay.com/t", 6, "http://cgi.ebay.com/t"},
        {"cgi.ebay.com/t", 7, "https://cgi.ebay.com/t"},
        {"http://cgi.ebay.com/t", 6, "http://cgi.ebay.com/t"},
        {"https://cgi.ebay.com/t", 7, "https://cgi.ebay.com/t"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's address and flags.
        SCOPED_TRACE(c.url + std::string(" ") + std::to_string(c.flags));
        data.write("Debug/HttpLog.txt", "");
        ASSERT_TRUE(get(c.url, c.flags, "bob"));
        const std::string log = data.read("Debug/HttpLog.txt");
        EXPECT_EQ(log.rfind("\r\nHttp Begin - " + std::string(c.traced) + " - GET - bob\r\n", 0), 0u) << log;
    }
    modDebug::DebugOutput = false;
}

}  // namespace
