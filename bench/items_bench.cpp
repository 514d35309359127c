// The item store and the item sort on lists of realistic items: saving (the whole safe write, the
// encoding alone, and the disk sync alone), loading, and sorting 10,000 items by each key; and a
// load beside a damaged bid-marks file of 1 and 10 MB (the record tag repeated).
// Bounds: a save of 1,000 items in a few milliseconds; a sort of 10,000 items under 50 ms; the
// damaged marks file read in time linear in its size: 10 MB costs at most 1.5 times what 1 MB costs
// per byte ("per_byte_over_1mb", in one run).
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "foundation/disk_writes.h"
#include "foundation/locale_dates.h"
#include "foundation/startup.h"
#include "items/bids_in_flight.h"
#include "items/item_sort.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "items/test_items.h"

namespace {

using namespace TLMainItems;

// A list of n items with the texts a real list holds: titles, end times over the next weeks and
// the past days, prices, sellers, shipping, some comments and bid groups.
std::vector<AuctionItem> realisticItems(int n) {
    std::mt19937 rng(7);
    const QDateTime base(QDate(2026, 6, 1), QTime(12, 0));
    const char* shipping[] = {"US 9.95", "Free", "See Listing", "US 12.00", "", "GBP 4.50"};
    std::vector<AuctionItem> items(1);
    items.reserve(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        AuctionItem a;
        a.ItemNumber = std::to_string(110000000000LL + rng() % 900000000000LL);
        a.Title = "Vintage camera lens " + std::to_string(i) + " 50mm f/1.8 with caps, tested and working";
        a.EndTime = rng() % 50 == 0 ? std::string(kNoEndDate)
                                    : End_Time_Text(base.addSecs(static_cast<int>(rng() % 3000000) - 500000), i % 2);
        a.CurrentPrice = "US " + std::to_string(1 + rng() % 2000) + "." + std::to_string(10 + rng() % 90);
        a.BidCount = std::to_string(rng() % 40);
        a.MinBid = "US 1.00";
        a.HighBidder = "bidder" + std::to_string(rng() % 500);
        a.Seller = "seller" + std::to_string(rng() % 900) + " (" + std::to_string(rng() % 5000) + ") " +
                   std::to_string(90 + rng() % 10) + "." + std::to_string(rng() % 10) + "%";
        if (i % 10 == 0) a.CommentText = "Check the scratches on the front element before bidding.";
        a.Shipping = shipping[rng() % 6];
        a.Category = i % 3 ? "Cameras" : "Lenses";
        a.UserID = "buyer1";
        a.AlarmState = "0";
        a.Quantity = "1";
        a.AfterBidOptions = "0";
        if (i % 7 == 0) {
            a.MaxBid = "2,500.00";
            a.BidTimeSecs = 8;
            a.BidGroup = "Group " + std::to_string(rng() % 20);
        }
        items.push_back(std::move(a));
    }
    return items;
}

void useList(const std::vector<AuctionItem>& items) {
    Items = items;
    ItemCount = static_cast<int16_t>(items.size() - 1);
}

struct DataFolder {
    DataFolder() { modTLMain::DataFolder = dir.path().toStdString() + "/"; }
    QTemporaryDir dir;
};

void BM_ItemStoreSave(benchmark::State& state) {
    DataFolder folder;
    useList(realisticItems(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        if (!Save_Auction_Items()) state.SkipWithError("save failed");
        modTLMain::Wait_For_Disk_Writes();
    }
    state.SetLabel("safe write with sync, on the disk thread, to its end");
}
BENCHMARK(BM_ItemStoreSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ItemStoreEncode(benchmark::State& state) {
    useList(realisticItems(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Item_Store_Bytes());
}
BENCHMARK(BM_ItemStoreEncode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The disk sync of a save alone: the file is written first (not timed), then synced.
void BM_ItemStoreSyncOnly(benchmark::State& state) {
    DataFolder folder;
    useList(realisticItems(static_cast<int>(state.range(0))));
    const std::string bytes = Item_Store_Bytes();
    const std::string path = modTLMain::DataFolder + "sync-test.dat";
    for (auto _ : state) {
        state.PauseTiming();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("write failed");
            break;
        }
        state.ResumeTiming();
        ::fsync(fd);
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemStoreSyncOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ItemStoreLoad(benchmark::State& state) {
    DataFolder folder;
    useList(realisticItems(static_cast<int>(state.range(0))));
    Save_Auction_Items();
    for (auto _ : state) {
        Load_Auction_Items();
        if (ItemCount != state.range(0)) state.SkipWithError("load lost items");
    }
}
BENCHMARK(BM_ItemStoreLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A list of 4 items beside a bid-marks file of state.range(0) MB of the record tag repeated, each
// tag a mark that does not read: the load reads it once, names it once, and copies it aside once.
void BM_DamagedMarksLoad(benchmark::State& state) {
    static double perByteAt1Mb = 0;
    DataFolder folder;
    useList(realisticItems(4));
    Save_Auction_Items();
    std::string marks;
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    while (marks.size() < size) marks += "BidF";
    QFile f(QString::fromStdString(modTLMain::DataFolder + kBidsInFlightFile));
    f.open(QIODevice::WriteOnly);
    f.write(marks.data(), static_cast<qint64>(marks.size()));
    f.close();
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Load_Auction_Items();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    const double perByte = total / static_cast<double>(n) / static_cast<double>(size);
    state.counters["ms_per_mb"] = perByte * (1 << 20) * 1000;
    if (state.range(0) == 1) {
        perByteAt1Mb = perByte;
    } else if (perByteAt1Mb > 0) {
        state.counters["per_byte_over_1mb"] = perByte / perByteAt1Mb;
        state.SetLabel(perByte / perByteAt1Mb <= 1.5 ? "linear: within 1.5x of 1 MB per byte"
                                                     : "OVER 1.5x of 1 MB per byte");
    }
}
BENCHMARK(BM_DamagedMarksLoad)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_SortItems(benchmark::State& state) {
    modTLMain::DisplayDateFormat = "mmm-dd-yy";
    const auto list = realisticItems(10000);
    const int key = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        useList(list);
        state.ResumeTiming();
        Sort_Auction_Items(key);
    }
    state.SetLabel(kSortCaptions[key]);
}
BENCHMARK(BM_SortItems)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace

TOLVANE_BENCHMARK_MAIN_CORE()
