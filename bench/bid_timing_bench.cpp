// Bids against the local fake service on the real clock and the real timers: several items with
// staggered ends and bid times, validated and placed by the scheduler in one run of about two
// minutes. For each item the AcceptBid's arrival is measured against the start of its bid second
// (the second in which the seconds left first equal its bid time).
// Goal: every arrival inside its second (0 <= offset < 1000 ms); reported: best, median, mean and
// worst offset. The same four bids beside 32,000 unarmed items (the list saved whole before the
// run, as a program with such a list has it) arrive as early: their median offset within +2 ms of
// the four bids' alone in the same run ("median_over_4_items_ms").
//
// Eight bids, alone and beside 32,000 unarmed items, on the quiet disk and with another program
// writing hard to the file system of the data folder (direct writes of 1 MB blocks to a 256 MB file,
// over and over, as "dd oflag=direct" does): the mark, the whole saves, the page dumps and the logs
// must not hold the bid's second. The loaded median offset stays within +5 ms of the same bids' on
// the quiet disk in the same run ("median_over_quiet_ms"), every one inside its second;
// "writer_mb_s" tells how hard the writer wrote. The same eight bids with the UI thread held from
// 300 ms before each bid second for a second (a window being built, the browser library loading, a
// sort of a long list) arrive as early: their median offset within +5 ms of the quiet run's.
//
// The second run does the same where the program may not set the PC clock and the fake service's
// clock runs 7.4 s ahead of the PC's: the program takes its offset from a fake time server
// (road 0) or from the fake service's time page (road 1) at each bid's one-minute warning, and
// each arrival is measured against the bid second by the service's clock.
// Goal: inside the second on both roads, within 100 ms of its start from the time server.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bidding/bid_engine_links.h"
#include "bidding/bid_scheduler.h"
#include "bidding/deferred_requests.h"
#include "clockpower/clock_sync.h"
#include "fake_bid_pages.h"
#include "fake_service.h"
#include "fake_service_time.h"
#include "foundation/clock_state.h"
#include "foundation/system_info.h"
#include "service/national_sites.h"
#include "fake_signin.h"
#include "foundation/config_store.h"
#include "foundation/locale_dates.h"
#include "foundation/startup.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/test_items.h"
#include "listing_items.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "service/wininet.h"
#include "temp_data_folder.h"

namespace {

using Steady = std::chrono::steady_clock;

// Nobody reads a missed-bid message here.
class QuietMessages final : public TLMainBids::BidMessages {
public:
    void Show_Missed_Bid(const std::string&) override {}
};

// The median offset of each run on the quiet disk, by its armed and unarmed items.
std::map<std::pair<int, int>, double>& quietMedians() {
    static std::map<std::pair<int, int>, double> m;
    return m;
}

// The median offset of each run with only armed items, by their number.
std::map<int, double>& armedOnlyMedians() {
    static std::map<int, double> m;
    return m;
}

// Another program's hard writing to the file system that holds `folder`, from construction to
// destruction: direct 1 MB writes to a 256 MB file of its own, over and over.
class DiskWriter {
public:
    explicit DiskWriter(const std::string& folder) : m_path(folder + "writer.bin") {
        m_thread = std::thread([this] { run(); });
    }
    ~DiskWriter() {
        stop();
        ::unlink(m_path.c_str());
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    double mbPerSecond() const {
        const double secs = std::chrono::duration<double>(m_end - m_start).count();
        return secs > 0 ? static_cast<double>(m_written) / (1 << 20) / secs : 0;
    }

private:
    void run() {
        constexpr size_t kBlock = 1 << 20;
        constexpr off_t kFile = 256LL << 20;
        int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_DIRECT | O_CLOEXEC, 0600);
        const bool direct = fd >= 0;
        if (!direct) fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        void* block = nullptr;
        if (fd < 0 || ::posix_memalign(&block, 4096, kBlock) != 0) return;
        std::fill_n(static_cast<char*>(block), kBlock, 'w');
        m_start = std::chrono::steady_clock::now();
        off_t at = 0;
        while (!m_stop) {
            const ssize_t n = ::pwrite(fd, block, kBlock, at);
            if (n <= 0) break;
            if (!direct) ::fdatasync(fd);
            m_written += static_cast<long long>(n);
            at = (at + n) % kFile;
        }
        m_end = std::chrono::steady_clock::now();
        std::free(block);
        ::close(fd);
    }

    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    long long m_written = 0;
    std::chrono::steady_clock::time_point m_start, m_end;
};

// `count` unarmed items ending in a week, with texts of the length a listing's have.
void appendUnarmedItems(int count, qint64 serviceNowMs) {
    const std::string end =
        TLMainItems::End_Time_Text(QDateTime::fromMSecsSinceEpoch(serviceNowMs + 7LL * 24 * 3600 * 1000), false);
    for (int k = 0; k < count; ++k) TLMainItems::Append_Item(benchitems::Listing_Item(220000000001LL + k, k, end));
}

// Bids over a span of the real clock: `items` items with ends spread from 40 seconds on, bid times
// from 3 to 10 seconds, ends and bid seconds by a service clock `aheadMs` ahead of the PC clock,
// after `unarmed` unarmed items in the list. The counters tell how far into its bid second each
// AcceptBid arrived.
void runBidSeconds(benchmark::State& state, int items, int spanSecs, qint64 aheadMs,
                   const std::function<void(testsupport::FakeService&)>& reference = {}, int unarmed = 0,
                   bool loaded = false, int busyMs = 0) {
    testsupport::TempDataFolder data;
    testsupport::FakeService fake;
    modTLMain::DataFolder = data.dataFolder();
    modTLMain::DisplayDateFormat = "mmm-dd-yy";
    modTLMain::DefaultUserAgent = modTLMain::kDefaultUserAgent;
    modWinInet::ResetForTests();
    fake.useForClient();
    testsupport::FakeSignIn::install(fake, testsupport::SignInAnswer::MemberPages);
    testsupport::BidPages pages(fake);
    modTLC::Set_Config_Value("Users", "bob", "pw");
    modTLC::Set_Config_Value("Options", "ClockSet", reference ? "1" : "0");
    if (reference) reference(fake);
    QuietMessages quiet;
    TLMainBids::setBidLink<TLMainBids::BidMessages>(&quiet);
    TLMainBids::ResetBidEngineForTests();
    TLMainItems::ResetItemStoreForTests();

    appendUnarmedItems(unarmed, platform::clock().now().toMSecsSinceEpoch() + aheadMs);
    const qint64 serviceNow = platform::clock().now().toMSecsSinceEpoch() + aheadMs;
    const Steady::time_point steadyNow = Steady::now();
    std::vector<Steady::time_point> targets;
    for (int k = 0; k < items; ++k) {
        TLMainItems::AuctionItem a;
        a.ItemNumber = std::to_string(110000000001LL + k);
        a.UserID = "bob";
        a.MaxBid = "12.50";
        a.Quantity = "1";
        a.BidTimeSecs = 3 + k % 8;
        const qint64 endMs = (serviceNow / 1000 + 40 + (spanSecs - 50) * k / std::max(1, items - 1)) * 1000;
        a.EndTime = TLMainItems::End_Time_Text(QDateTime::fromMSecsSinceEpoch(endMs), false);
        TLMainItems::Append_Item(a);
        const qint64 bidSecondMs = endMs - static_cast<qint64>(a.BidTimeSecs) * 1000;
        targets.push_back(steadyNow + std::chrono::milliseconds(bidSecondMs - serviceNow));
    }

    TLMainItems::Save_Auction_Items();
    std::unique_ptr<DiskWriter> writer;
    if (loaded) writer = std::make_unique<DiskWriter>(data.dataFolder());

    platform::Timer scanItems, requestHandler;
    TLMainBids::Attach_Bid_Timers(&scanItems, &requestHandler);
    TLMainBids::Enable_Bid_Scheduler();
    // The UI thread held, without a turn of its event loop, across each bid second.
    std::vector<std::unique_ptr<QTimer>> holds;
    for (const Steady::time_point target : targets) {
        if (busyMs <= 0) break;
        auto hold = std::make_unique<QTimer>();
        hold->setSingleShot(true);
        hold->setTimerType(Qt::PreciseTimer);
        QObject::connect(hold.get(), &QTimer::timeout, [busyMs] {
            const Steady::time_point until = Steady::now() + std::chrono::milliseconds(busyMs);
            while (Steady::now() < until) {
            }
        });
        const auto lead = std::chrono::duration_cast<std::chrono::milliseconds>(target - Steady::now()).count() - 300;
        hold->start(static_cast<int>(std::max<long long>(lead, 0)));
        holds.push_back(std::move(hold));
    }
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < static_cast<qint64>(spanSecs) * 1000) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    TLMainBids::Detach_Bid_Timers();
    if (writer) {
        writer->stop();
        state.counters["writer_mb_s"] = writer->mbPerSecond();
        writer.reset();
    }

    int inside = 0, sent = 0;
    double worst = 0, sum = 0;
    std::vector<double> offsets;
    for (int k = 0; k < items; ++k) {
        const auto bids = pages.acceptBidRequests(std::to_string(110000000001LL + k));
        if (bids.empty()) continue;
        ++sent;
        const double offset = std::chrono::duration<double, std::milli>(bids.front().arrival - targets[static_cast<size_t>(k)]).count();
        inside += offset >= 0 && offset < 1000;
        worst = std::max(worst, std::abs(offset));
        sum += offset;
        offsets.push_back(offset);
    }
    std::sort(offsets.begin(), offsets.end());
    state.counters["items"] = items;
    state.counters["sent"] = sent;
    state.counters["inside_second"] = inside;
    state.counters["worst_offset_ms"] = worst;
    state.counters["mean_offset_ms"] = sent ? sum / sent : 0;
    state.counters["median_offset_ms"] = offsets.empty() ? 0 : offsets[offsets.size() / 2];
    state.counters["best_offset_ms"] = offsets.empty() ? 0 : offsets.front();
    const double median = offsets.empty() ? 0 : offsets[offsets.size() / 2];
    if (!loaded && busyMs <= 0) {
        quietMedians()[{items, unarmed}] = median;
    } else if (const auto quiet = quietMedians().find({items, unarmed}); quiet != quietMedians().end()) {
        const double over = median - quiet->second;
        state.counters["median_over_quiet_ms"] = over;
        state.SetLabel(std::string(over <= 5.0 && inside == items ? "within" : "OVER") + " +5 ms of " +
                       (loaded ? "the quiet disk" : "the UI thread free") + ", all inside the second");
    }
    if (loaded || busyMs > 0) {
        // compared with the quiet run above
    } else if (unarmed == 0) {
        armedOnlyMedians()[items] = median;
    } else if (const auto base = armedOnlyMedians().find(items); base != armedOnlyMedians().end()) {
        const double over = median - base->second;
        state.counters["median_over_" + std::to_string(items) + "_items_ms"] = over;
        state.SetLabel(std::string(over <= 2.0 ? "within" : "OVER") + " +2 ms of " + std::to_string(items) +
                       " items alone");
    }
    TLMainBids::setBidLink<TLMainBids::BidMessages>(nullptr);
    TLMainBids::ResetBidEngineForTests();
    TLMainItems::ResetItemStoreForTests();
}

// Arguments: armed items, the run's seconds, unarmed items beside them, another program writing hard
// to the same disk (1) or not (0), milliseconds the UI thread is held from 300 ms before each bid
// second (a window busy at the bid second: the browser library loading, a sort of the list).
void BM_BidSecondOnTheRealClock(benchmark::State& state) {
    for (auto _ : state)
        runBidSeconds(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0, {},
                      static_cast<int>(state.range(2)), state.range(3) == 1, static_cast<int>(state.range(4)));
}
BENCHMARK(BM_BidSecondOnTheRealClock)
    ->Args({8, 120, 0, 0, 0})
    ->Args({4, 60, 0, 0, 0})
    ->Args({4, 60, 32000, 0, 0})
    ->Args({8, 90, 0, 0, 0})
    ->Args({8, 90, 32000, 0, 0})
    ->Args({8, 90, 0, 1, 0})
    ->Args({8, 90, 32000, 1, 0})
    ->Args({8, 90, 0, 0, 1000})
    ->Args({8, 90, 32000, 0, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);


// The service's clock 7.4 s ahead and no right to set the PC clock: the offset comes from the
// reference of road state.range(2) (0: a time server, 1: the time page) at each one-minute warning.
void BM_BidSecondWithTheServiceClockAhead(benchmark::State& state) {
    constexpr qint64 kAheadMs = 7400;
    const bool timePage = state.range(2) == 1;
    for (auto _ : state) {
        const long majorWas = modWinInfo::OSMajorVersion;
        const long elevationWas = modTLMain::TokenElevationType;
        modWinInfo::OSMajorVersion = 6;  // the program may not set the PC clock
        modTLMain::TokenElevationType = 3;
        modClock::ClockOffsetMs = 0;
        testsupport::FakeDaytimeServer daytime;
        daytime.setDefault(testsupport::DaytimeAnswer::replyMade(
            [] { return testsupport::Daytime_Reply_At(QDateTime::currentMSecsSinceEpoch() + kAheadMs); }));
        TLMainBids::setBidLink<TLMainBids::ClockSync>(&modClockSync::clockKeeper());
        runBidSeconds(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kAheadMs,
                      [&](testsupport::FakeService& fake) {
                          modTLC::Set_Config_Value("Options", "TimeSyncOpt", timePage ? "1" : "0");
                          daytime.useForClient();
                          fake.handle(modTLMain::kTimeHost, "GET", modTLMain::kTimePagePath, [](const testsupport::RecordedRequest&) {
                              const QDateTime pacific = QDateTime::fromMSecsSinceEpoch(
                                  QDateTime::currentMSecsSinceEpoch() + kAheadMs, Qt::UTC).addSecs(-8 * 3600);
                              return testsupport::ScriptedResponse::ok(testsupport::Time_Page_Html(
                                  QDateTime(pacific.date(), pacific.time(), Qt::UTC), false));
                          });
                      });
        state.counters["clock_offset_ms"] = static_cast<double>(modClock::ClockOffsetMs);
        TLMainBids::setBidLink<TLMainBids::ClockSync>(nullptr);
        modClock::ClockOffsetMs = 0;
        modWinInfo::OSMajorVersion = majorWas;
        modTLMain::TokenElevationType = elevationWas;
    }
}
BENCHMARK(BM_BidSecondWithTheServiceClockAhead)->Args({6, 90, 0})->Args({6, 90, 1})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

TOLVANE_BENCHMARK_MAIN_CORE()
