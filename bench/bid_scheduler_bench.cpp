// One tick of the bid scheduler over lists of 1,000, 10,000 and 32,000 items of which 10 are armed,
// none near its bid, with the end times already read (they are read again only when they change).
// A tick looks only at the items that may have work, so its cost does not grow with the list.
// Bound, in this run: the tick at 32,000 items within 2x the tick at 1,000 (about flat).
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "qt_bench_main.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <random>

#include "bidding/bid_scheduler.h"
#include "foundation/locale_dates.h"
#include "foundation/startup.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/test_items.h"
#include "platform/clock.h"

namespace {

using namespace TLMainItems;

void fillList(int count, int armed) {
    ResetItemStoreForTests();
    std::mt19937 rng(11);
    const QDateTime now = platform::clock().now();
    const char* finished[] = {"", "", "", "Completed", "Item Closed", "OutBid"};
    for (int i = 1; i <= count; ++i) {
        AuctionItem a;
        a.ItemNumber = std::to_string(110000000000LL + i);
        a.Title = "Vintage camera lens " + std::to_string(i);
        a.UserID = "buyer1";
        a.Quantity = "1";
        a.AfterBidOptions = "0";
        a.EndTime = End_Time_Text(now.addSecs(3600 + static_cast<int>(rng() % 600000)), i % 2);
        a.BidStatus = finished[rng() % 6];
        if (i % (count / armed) == 0) {
            a.MaxBid = "25.00";
            a.BidTimeSecs = 10;
            a.BidStatus.clear();
        }
        Append_Item(a);
    }
}

void BM_SchedulerTick(benchmark::State& state) {
    QTemporaryDir dir;
    modTLMain::DataFolder = dir.path().toStdString() + "/";
    modTLMain::DisplayDateFormat = "mmm-dd-yy";
    fillList(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TLMainBids::ResetBidEngineForTests();
    TLMainBids::ScanItems_Timer();  // the first tick reads every end time once
    benchratio::timeEach(state, "SchedulerTick", [] { TLMainBids::ScanItems_Timer(); });
    state.counters["items"] = static_cast<double>(ItemCount);
    benchratio::boundByRatio(state, "SchedulerTick", "SchedulerTick", 1000, 2.0, state.range(0) == 32000);
    TLMainBids::ResetBidEngineForTests();
    ResetItemStoreForTests();
}
BENCHMARK(BM_SchedulerTick)->Args({1000, 10})->Args({10000, 10})->Args({32000, 10})->Unit(benchmark::kMicrosecond);

}  // namespace

TOLVANE_BENCHMARK_MAIN_CORE()
