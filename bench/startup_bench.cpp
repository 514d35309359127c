// Start-up to the first window, start-up to the main window with a list of 4 and of 32,000 items,
// and configuration reads and writes on a store of a few hundred lines.
//
// The start with 32,000 items reaches its main window at most 0.1 s later than the start with 4
// items in the same run ("over_4_items_s" of the fastest starts, "over_4_items_mean_s" of the means).
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/program_start.h"
#include "bench_ratio.h"
#include "foundation/cipher.h"
#include "foundation/config_store.h"
#include "foundation/locale_dates.h"
#include "foundation/startup.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "items/test_items.h"
#include "listing_data_folder.h"
#include "mainwindow/tl_main.h"
#include "options/new_setup.h"
#include "platform/file_names.h"
#include "platform/message_box.h"
#include "platform/timers.h"

namespace {

// Answers every message box with OK, so no start waits on a dialog.
class SilentBoxes final : public platform::MessageBoxes {
public:
    int show(const std::string&, int, const std::string&) override { return platform::vbOK; }
};

// Clears the configuration store, then fills `sections` by `keysPerSection` values named
// Section0.. and Key0..; for example, 12 and 25 give Section0 to Section11, each with Key0 to
// Key24.
void fillStore(int sections, int keysPerSection) {
    modTLC::ResetForTests();
    for (int s = 0; s < sections; ++s)
        for (int k = 0; k < keysPerSection; ++k)
            modTLC::Set_Config_Value("Section" + std::to_string(s), "Key" + std::to_string(k), "value " + std::to_string(k));
}

// Times each start from programstart::Start until the new-setup window is visible, with a fresh,
// empty data home every iteration.
void BM_StartupToFirstWindow(benchmark::State& state) {
    SilentBoxes boxes;
    platform::setMessageBoxesForTests(&boxes);
    for (auto _ : state) {
        // The temporary folder and the module resets are made outside the timed span.
        state.PauseTiming();
        QTemporaryDir home;
        ::setenv("XDG_DATA_HOME", home.path().toLocal8Bit().constData(), 1);
        modTLMain::ResetStartupForTests();
        modTLC::ResetForTests();
        state.ResumeTiming();
        programstart::Start();
        platform::timers().waitUntil([] { return NewSetup::loaded() && NewSetup::instance().isVisible(); }, 10000);
        state.PauseTiming();
        // Tear-down is untimed: the windows go first, then the program ends, and only then does
        // `home` go out of scope at the end of the iteration.
        NewSetup::Unload();
        TLMain::unloadForTests();
        programstart::Finish();  // the program's end, before its data folder goes
        // Handles the events that the unloading posted before the next start begins.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // `boxes` is local, so the hook is cleared before it goes out of scope.
    platform::setMessageBoxesForTests(nullptr);
}
BENCHMARK(BM_StartupToFirstWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// One data folder with `count` items serves every iteration; the timed start and the reset that
// follows it go to benchratio::timeEach, whose figures are kept under the name and count.
void BM_StartupToMainWindow(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SilentBoxes boxes;
    platform::setMessageBoxesForTests(&boxes);
    QTemporaryDir home;
    ::setenv("XDG_DATA_HOME", home.path().toLocal8Bit().constData(), 1);
    benchitems::Prepare_Listing_Data_Folder(home.path(), count);
    bool shown = true;
    benchratio::timeEach(
        state, "StartupToMainWindow",
        [&] {
            programstart::Start();
            // The wait comes first in the `&&`, so it runs on every start, and one failed start
            // keeps `shown` false for the rest of the run.
            shown = platform::timers().waitUntil([] { return TLMain::loaded() && TLMain::instance().isVisible(); }, 20000) &&
                    shown;
            QCoreApplication::processEvents();
        },
        [] {
            // Only a start that reached its main window is unloaded and finished, but the module
            // resets run every time.
            if (TLMain::loaded()) {
                TLMain::unloadForTests();
                programstart::Finish();
                QCoreApplication::processEvents();
            }
            modTLMain::ResetStartupForTests();
            modTLC::ResetForTests();
            TLMainItems::ResetItemStoreForTests();  // a program starts with no list in memory,
            TLMainItems::Forget_End_Moments();  // and has read none of its end times
        });
    TLMain::unloadForTests();
    programstart::Finish();
    QCoreApplication::processEvents();
    platform::setMessageBoxesForTests(nullptr);
    if (!shown) state.SkipWithError("the main window did not come up");
    state.counters["items"] = count;
    // The 4-item run records figures only; the larger run compares them with the 4-item figures
    // from earlier in this run.
    if (count == 4) return;
    const auto& m = benchratio::figures();
    const auto mine = m.find({"StartupToMainWindow", count});
    const auto four = m.find({"StartupToMainWindow", 4});
    if (mine == m.end() || four == m.end()) {
        state.SetLabel("no 4-item start in this run");
        return;
    }
    // For example, fastest starts of 0.35 s and 0.30 s give 0.05, labelled "within".
    const double over = mine->second.fastest - four->second.fastest;
    state.counters["over_4_items_s"] = over;
    state.counters["over_4_items_mean_s"] = mine->second.mean - four->second.mean;
    state.SetLabel(std::string(over <= 0.1 ? "within" : "OVER") + " 0.1 s of the start with 4 items");
}
BENCHMARK(BM_StartupToMainWindow)->Arg(4)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConfigRead(benchmark::State& state) {
    fillStore(12, 25);  // 300 key lines
    int i = 0;
    for (auto _ : state) {
        // `i % 12` cycles the read over all 12 sections.
        benchmark::DoNotOptimize(modTLC::Get_Config_Value("Section" + std::to_string(i % 12), "KEY24", ""));
        ++i;
    }
}
BENCHMARK(BM_ConfigRead);

void BM_ConfigWriteExisting(benchmark::State& state) {
    fillStore(12, 25);
    int i = 0;
    // Always overwrites the same existing key, so the store never grows during the loop.
    for (auto _ : state) modTLC::Set_Config_Value("Section6", "Key12", std::to_string(i++));
}
BENCHMARK(BM_ConfigWriteExisting);

void BM_ConfigSave(benchmark::State& state) {
    QTemporaryDir home;
    // The trailing slash makes the saved file land inside the temporary folder.
    modTLMain::DataFolder = home.path().toStdString() + "/";
    fillStore(12, 25);
    for (auto _ : state) modTLC::Save_Config_File();
}
BENCHMARK(BM_ConfigSave)->Unit(benchmark::kMicrosecond);

}  // namespace

TOLVANE_BENCHMARK_MAIN_WIDGETS()
