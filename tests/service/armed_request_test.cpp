// Requests armed to leave at a moment from the sender's thread: a request leaves at its moment
// only once allowed, whatever the UI thread is doing; its answer comes back to the UI thread and is
// read by its own continuation; and the sender's "left" and the UI thread's "taken back" never both
// win. The moments are driven from the fake clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fake_clock.h"
#include "fake_proxy.h"
#include "fake_service.h"
#include "global_state_guard.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "platform/timers.h"
#include "service/cookie_jar.h"
#include "service/post_sender.h"
#include "service/wininet.h"
#include "temp_data_folder.h"

using namespace testsupport;
namespace wi = modWinInet;

namespace {

class ArmedRequests : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        modTLMain::DefaultUserAgent = modTLMain::kDefaultUserAgent;
        fake.useForClient();
        fake.handlePrefix("", "POST", "/accept", [](const RecordedRequest& r) {
            return ScriptedResponse::ok("answer to " + r.body);
        });
    }
    void TearDown() override { fake.stop(); }

    static wi::HttpRequestSpec post(const std::string& what) {
        wi::HttpRequestSpec s;
        s.url = "offer.ebay.com/accept?" + what;
        s.method = "POST";
        s.flags = wi::kFlagHttps | wi::kFlagFollowRedirects | wi::kFlagReadBody;
        s.postData = what;
        return s;
    }
    // Lets the queued calls of the event loop run (real events only; the fake clock stays).
    static void pumpUntil(const std::function<bool()>& done, int maxRealMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < maxRealMs) {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    // The service holds its answer to `what` (until the fake is released or stops).
    void holdAnswerTo(const std::string& what) {
        ScriptedResponse r = ScriptedResponse::ok("late");
        r.fault = Fault::StallBeforeHeaders;
        fake.route("", "POST", "/accept?" + what, r);
    }
    // Arms `what` to leave now and allows it; its answer is counted in `calls` and kept in `got`.
    wi::ArmedRequest leaveNow(const std::string& what, int& calls, wi::HttpResult& got) {
        wi::ArmedRequest a = wi::Arm_Http_Request(post(what), time.clock.tickMs(), wi::Deadline::inMs(60000),
                                                  [&calls, &got](wi::HttpResult r) {
                                                      ++calls;
                                                      got = std::move(r);
                                                  });
        a.allowToLeave(wi::Deadline::inMs(60000));
        return a;
    }
    size_t arrived(const std::string& what) const {
        size_t n = 0;
        for (const auto& r : fake.requests()) n += r.body == what;
        return n;
    }

    TempDataFolder data;
    FakeTime time;
    FakeService fake;
};

// Armed, it waits: its moment passing leaves it home until it is allowed; allowed, it leaves at
// its moment and not before, once, and its continuation reads its own answer.
TEST_F(ArmedRequests, ItLeavesAtItsMomentOnlyOnceAllowed) {
    int calls = 0;
    wi::HttpResult got;
    wi::ArmedRequest a = wi::Arm_Http_Request(post("item=1"), time.clock.tickMs() + 1000, wi::Deadline::none(),
                                              [&](wi::HttpResult r) {
                                                  ++calls;
                                                  got = std::move(r);
                                              });
    ASSERT_TRUE(a.waiting());
    time.advanceMs(2000);  // past its moment, not allowed
    ASSERT_TRUE(wi::sender::Wait_For_Turn_For_Tests());
    EXPECT_TRUE(a.waiting());
    EXPECT_EQ(wi::Requests_In_Flight(), 0u) << "not due: it may not leave";

    a.setMoment(time.clock.tickMs() + 500);
    a.allowToLeave(wi::Deadline::inMs(10000));
    time.advanceMs(499);
    ASSERT_TRUE(wi::sender::Wait_For_Turn_For_Tests());
    EXPECT_TRUE(a.waiting()) << "a millisecond before its moment";
    EXPECT_EQ(fake.requestCount(), 0u);
    time.advanceMs(1);
    EXPECT_EQ(wi::Requests_In_Flight(), 1u) << "due: counted in flight before the sender takes it";
    pumpUntil([&] { return calls > 0; });
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(a.left());
    EXPECT_FALSE(a.takeBack()) << "it left: never taken back";
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.status, "200");
    EXPECT_EQ(got.body, "answer to item=1");
    EXPECT_EQ(arrived("item=1"), 1u);
    EXPECT_EQ(fake.lastRequest().header("Content-Type"), "application/x-www-form-urlencoded");
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(calls, 1) << "its continuation runs once";
    EXPECT_EQ(wi::Requests_In_Flight(), 0u);
}

// Until it may leave, its first send takes up the cookies its user's jar holds by then (a session
// cookie renewed after the validation); once it may leave, it is not touched.
TEST_F(ArmedRequests, ItCarriesTheCookiesItsUserHoldsWhenItIsAllowed) {
    wi::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: nonce=first; domain=.ebay.com; path=/\r\n\r\n", "bob");
    wi::HttpRequestSpec spec = post("item=7");
    spec.cookieUser = "bob";
    int calls = 0;
    wi::ArmedRequest a = wi::Arm_Http_Request(spec, time.clock.tickMs() + 100, wi::Deadline::none(),
                                              [&](wi::HttpResult) { ++calls; });
    wi::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: nonce=second; domain=.ebay.com; path=/\r\n\r\n", "bob");
    a.refreshCookies();
    a.allowToLeave(wi::Deadline::inMs(10000));
    wi::Store_Cookies("HTTP/1.1 200 OK\r\nSet-Cookie: nonce=third; domain=.ebay.com; path=/\r\n\r\n", "bob");
    a.refreshCookies();
    time.advanceMs(100);
    pumpUntil([&] { return calls > 0; });
    ASSERT_EQ(arrived("item=7"), 1u);
    EXPECT_NE(fake.lastRequest().header("Cookie").find("nonce=second"), std::string::npos)
        << fake.lastRequest().header("Cookie");
}

// Takes each connection to its port and closes it at once: a TLS handshake there never ends.
class Hangup {
public:
    Hangup() {
        m_fd = FakeService::listenOnLoopback(m_port, 8);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                if (const int c = ::accept(m_fd, nullptr, nullptr); c >= 0) {
                    ++m_taken;
                    ::close(c);
                }
            }
        });
    }
    ~Hangup() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    size_t taken() const { return m_taken; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<size_t> m_taken{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Whether a byte of a request left is known truly, whatever failed. The connection refused, the TLS
// handshake cut off, the proxy down or refusing the tunnel: all fail before the request begins, so
// nothing of it left, and a POST is sent once more. One that the service received has left, whether
// answered or dropped unanswered, and is never sent again. A proxy's CONNECT is no byte of it.
TEST_F(ArmedRequests, ItKnowsWhetherAByteOfItLeft) {
    fake.route("", "POST", "/accept?dropped", [] {
        ScriptedResponse r = ScriptedResponse::ok("");
        r.fault = Fault::CloseAtOnce;
        return r;
    }());
    FakeProxy tunnel;
    FakeProxy refusing("HTTP/1.1 403 Forbidden\r\n");
    Hangup hangup;
    const std::string down = "http://127.0.0.1:" + std::to_string(FakeProxy::closedPort());
    struct Case {
        const char* what;   // also the request's body
        std::string proxy;  // https_proxy, "" none
        bool sent;
        size_t arrivals;                // at the service
        std::function<size_t()> tries;  // the sends counted where they went, or nothing
        size_t expectedTries;
        bool proxyNamed;
    };
    const Case cases[] = {
        {"answered", "", true, 1, [&] { return arrived("answered"); }, 1, false},
        {"answered through the tunnel", tunnel.address(), true, 1, [&] { return tunnel.requestLines().size(); }, 1,
         false},
        {"dropped", "", true, 1, [&] { return arrived("dropped"); }, 1, false},
        {"refused", "", false, 0, {}, 0, false},
        {"cut off in the handshake", "", false, 0, [&] { return hangup.taken(); }, 2, false},
        {"the proxy down", down, false, 0, {}, 0, true},
        {"the tunnel refused", refusing.address(), false, 0, [&] { return refusing.requestLines().size(); }, 2, true},
    };
    ProxyEnvironment environment("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wi::ResetForTests();
        fake.useForClient();
        if (c.proxy.empty()) ::unsetenv("https_proxy");
        else environment.use(c.proxy);
        if (std::string(c.what) == "refused")
            wi::Settings().connectTo = ":443:127.0.0.1:" + std::to_string(FakeService::closedPort());
        if (std::string(c.what) == "cut off in the handshake")
            wi::Settings().connectTo = ":443:127.0.0.1:" + std::to_string(hangup.port());
        int calls = 0;
        wi::HttpResult got;
        const qint64 at = time.clock.tickMs();
        wi::ArmedRequest a = wi::Arm_Http_Request(post(c.what), at, wi::Deadline::none(), [&](wi::HttpResult r) {
            ++calls;
            got = std::move(r);
        });
        a.allowToLeave(wi::Deadline::inMs(20000));
        platform::timers().waitUntil([&] { return calls > 0; }, 60000);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(got.ok, c.what == std::string("answered") || c.what == std::string("answered through the tunnel"));
        EXPECT_EQ(got.sent, c.sent);
        if (c.sent) EXPECT_EQ(got.sentAtTick, a.leftAtTick().value_or(-1)) << "the moment it left the sender";
        EXPECT_EQ(arrived(c.what), c.arrivals);
        if (c.tries) EXPECT_EQ(c.tries(), c.expectedTries);
        EXPECT_EQ(!got.proxyProblem.empty(), c.proxyNamed) << got.proxyProblem;
    }
}

// The UI thread is held (it never returns to its event loop) while the moment comes: the request
// leaves on time from the sender and each answer waits for the UI thread, where each continuation
// reads its own.
TEST_F(ArmedRequests, ItLeavesWhileTheUiThreadIsHeldAndEachContinuationReadsItsOwnAnswer) {
    std::vector<std::string> read(2);
    int calls = 0;
    std::vector<wi::ArmedRequest> armed;
    for (int k = 0; k < 2; ++k) {
        armed.push_back(wi::Arm_Http_Request(post("item=" + std::to_string(k)), time.clock.tickMs() + 300,
                                             wi::Deadline::inMs(10000), [&, k](wi::HttpResult r) {
                                                 ++calls;
                                                 read[static_cast<size_t>(k)] = r.body;
                                             }));
        armed.back().allowToLeave(wi::Deadline::inMs(10000));
    }
    // Held: the clock moves past the moment and this thread waits without a turn of its loop.
    time.clock.setTick(time.clock.tickMs() + 300);
    EXPECT_TRUE(fake.waitForRequests(2, 10000)) << "both left while the UI thread was held";
    EXPECT_EQ(calls, 0) << "the answers wait for the UI thread";
    pumpUntil([&] { return calls == 2; });
    EXPECT_EQ(read[0], "answer to item=0");
    EXPECT_EQ(read[1], "answer to item=1");
}

// One hand-off decides between the sender's claim and the UI thread's take-back, raced over and
// over: a request taken back never arrives and its continuation never runs; one that was not
// arrives exactly once and its continuation runs once.
TEST_F(ArmedRequests, LeavingAndTakingBackNeverBothWin) {
    constexpr int kTrials = 300;
    std::vector<int> calls(kTrials, 0);
    std::vector<bool> takenBack(kTrials, false);
    std::atomic<int> spin{0};
    for (int k = 0; k < kTrials; ++k) {
        wi::ArmedRequest a = wi::Arm_Http_Request(post("race=" + std::to_string(k)), time.clock.tickMs() + 10,
                                                  wi::Deadline::inMs(60000),
                                                  [&calls, k](wi::HttpResult) { ++calls[static_cast<size_t>(k)]; });
        a.allowToLeave(wi::Deadline::inMs(60000));
        time.clock.setTick(time.clock.tickMs() + 10);  // wakes the sender: its moment has come
        // A little later each trial, from at once to about as long as the sender takes to wake.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds((k % 30) * 10);
        while (std::chrono::steady_clock::now() < until) spin.fetch_add(1);
        takenBack[static_cast<size_t>(k)] = a.takeBack();
        EXPECT_NE(a.left(), takenBack[static_cast<size_t>(k)]) << "trial " << k;
    }
    size_t left = 0;
    for (bool back : takenBack) left += back ? 0 : 1;
    pumpUntil([&] {
        size_t done = 0;
        for (int c : calls) done += c > 0;
        return done == left;
    }, 60000);
    pumpUntil([] { return false; }, 100);
    for (int k = 0; k < kTrials; ++k) {
        const size_t expected = takenBack[static_cast<size_t>(k)] ? 0 : 1;
        EXPECT_EQ(calls[static_cast<size_t>(k)], static_cast<int>(expected)) << "trial " << k;
        EXPECT_EQ(arrived("race=" + std::to_string(k)), expected) << "trial " << k;
    }
    EXPECT_EQ(fake.requestCount(), left);
    RecordProperty("left", static_cast<int>(left));
    RecordProperty("taken_back", static_cast<int>(kTrials - left));
}

// A request that left and is cancelled is abandoned on the sender and told as cancelled once,
// but only once its request is out whole: one claimed by the UI thread and cancelled at once still
// reaches the service, once. The session's close takes back those that have not left, and they
// never go.
TEST_F(ArmedRequests, ACancelAbandonsOneThatLeftAndTheCloseKeepsTheOthersHome) {
    holdAnswerTo("stall");
    int stalledCalls = 0, homeCalls = 0;
    wi::HttpResult stalled, home;
    wi::ArmedRequest out = wi::Arm_Http_Request(post("stall"), time.clock.tickMs(), wi::Deadline::inMs(60000),
                                                [&](wi::HttpResult r) {
                                                    ++stalledCalls;
                                                    stalled = std::move(r);
                                                });
    wi::ArmedRequest later = wi::Arm_Http_Request(post("later"), time.clock.tickMs() + 5000, wi::Deadline::none(),
                                                  [&](wi::HttpResult r) {
                                                      ++homeCalls;
                                                      home = std::move(r);
                                                  });
    out.allowToLeave(wi::Deadline::inMs(60000));
    ASSERT_TRUE(fake.waitForRequests(1, 10000));
    out.request().cancel();
    pumpUntil([&] { return stalledCalls > 0; });
    EXPECT_EQ(stalledCalls, 1);
    EXPECT_FALSE(stalled.ok);
    EXPECT_TRUE(stalled.cancelled);
    EXPECT_EQ(stalled.lastError, "12017");

    holdAnswerTo("claimed");
    int claimedCalls = 0;
    wi::HttpResult claimed;
    wi::ArmedRequest now = wi::Arm_Http_Request(post("claimed"), time.clock.tickMs() + 60000, wi::Deadline::inMs(90000),
                                                [&](wi::HttpResult r) {
                                                    ++claimedCalls;
                                                    claimed = std::move(r);
                                                });
    now.allowToLeave(wi::Deadline::inMs(90000));
    ASSERT_TRUE(now.leaveNow());
    EXPECT_FALSE(now.takeBack()) << "claimed: never taken back";
    now.request().cancel();
    pumpUntil([&] { return claimedCalls > 0; });
    EXPECT_EQ(claimedCalls, 1);
    EXPECT_TRUE(claimed.cancelled);
    // Out whole before it was abandoned: the service reads it on its own thread, a moment later.
    pumpUntil([&] { return arrived("claimed") > 0; });
    EXPECT_EQ(arrived("claimed"), 1u) << "out whole before it was abandoned";

    wi::Close_Session();
    pumpUntil([&] { return homeCalls > 0; });
    EXPECT_EQ(homeCalls, 1);
    EXPECT_TRUE(home.cancelled);
    EXPECT_FALSE(later.left());
    time.advanceMs(10000);
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(arrived("later"), 0u);
    EXPECT_EQ(arrived("stall"), 1u) << "never sent again";
    EXPECT_EQ(arrived("claimed"), 1u) << "never sent again";
    fake.release();
}

// The program ends while a request that left waits for its answer (the service holds it): the close
// ends it as abandoned and the sender's thread at once, not after the sender's long sleep.
TEST_F(ArmedRequests, TheCloseEndsTheSenderAtOnceWhileAnAnswerIsOut) {
    holdAnswerTo("held");
    int calls = 0;
    wi::HttpResult got;
    const wi::ArmedRequest a = leaveNow("held", calls, got);
    ASSERT_TRUE(fake.waitForRequests(1, 10000));
    ASSERT_TRUE(wi::sender::Wait_For_Turn_For_Tests());  // out whole; the sender sleeps till its deadline
    QElapsedTimer closing;
    closing.start();
    wi::Close_Session();
    EXPECT_LT(closing.elapsed(), wi::sender::kAbandonGraceMs);
    pumpUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.cancelled);
    EXPECT_EQ(arrived("held"), 1u);
    fake.release();
}

// A send that fails before its request left is sent once more, and the log says so with what it met
// and where it went: here a tunnel the proxy closes before it opens.
TEST_F(ArmedRequests, ASendMadeAgainIsToldWithWhatTheOneBeforeMet) {
    Hangup hangup;
    ProxyEnvironment proxy("http://127.0.0.1:" + std::to_string(hangup.port()));
    wi::ResetForTests();
    fake.useForClient();
    int calls = 0;
    wi::HttpResult got;
    wi::HttpRequest request = wi::Start_Http_Request(post("tunnel"), wi::Deadline::inMs(20000), [&](wi::HttpResult r) {
        ++calls;
        got = std::move(r);
    });
    platform::timers().waitUntil([&] { return calls > 0; }, 60000);
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(hangup.taken(), 2u);
    const std::string log = data.read("OperationLog.txt");
    const std::string again = " - offer.ebay.com - Sending Again In 2 Seconds\r\n";
    ASSERT_NE(log.find(again), std::string::npos) << log;
    EXPECT_EQ(log.find(again), log.rfind(again)) << "once: the second send is the last";
    const size_t end = log.find(again), found = log.rfind("\r\n", end);
    const size_t start = found == std::string::npos ? 0 : found + 2;
    const std::string line = log.substr(start, end - start);
    EXPECT_NE(line.find(" - Http Send Request Not Answered - 12030 ("), std::string::npos) << line;
}

// Cancelled again while the sender waits for it to be out whole (a cancel, then the program's end
// cancelling every request): it ends once, as cancelled, and
// the request never reaches the service. Its request waits for a tunnel that a silent proxy never
// opens, so the sender looks at the abandon round after round while the UI thread cancels again.
TEST_F(ArmedRequests, ACancelRepeatedWhileItWaitsToBeOutWholeEndsItOnce) {
    QTcpServer silent;  // takes the connection, never answers the CONNECT
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ProxyEnvironment proxy("http://127.0.0.1:" + std::to_string(silent.serverPort()));
    int calls = 0;
    wi::HttpResult got;
    wi::ArmedRequest a = leaveNow("held", calls, got);
    pumpUntil([&] { return a.left() && silent.hasPendingConnections(); });
    ASSERT_TRUE(a.left());
    ASSERT_TRUE(silent.hasPendingConnections()) << "it went to the proxy";

    a.request().cancel();
    pumpUntil([] { return false; }, 100);  // the sender's rounds read the abandon meanwhile
    EXPECT_EQ(calls, 0) << "not out whole: it waits for its grace";
    wi::Cancel_All_Requests();
    pumpUntil([&] { return calls > 0; }, 3 * wi::sender::kAbandonGraceMs);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.cancelled);
    EXPECT_EQ(got.lastError, "12017");
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(calls, 1) << "its continuation runs once";
    EXPECT_EQ(fake.requestCount(), 0u) << "it never went through";
}

}  // namespace
