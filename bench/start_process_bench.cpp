// The program started as a fresh process each time, as the user starts it, with a list of 4 and of
// 32,000 items: the time from its start to its main window's first paint, the minor page faults up
// to then (the memory it touched for the first time), and its resident memory once idle.
//
// In one run, the start with 32,000 items stays within 0.1 s of the start with 4 items
// ("over_4_items_s" of the fastest starts), first-touches at most 7,500 pages more ("over_4_items_
// pages", medians), and idles in at most 25 MiB more ("over_4_items_mib").
//
// The program says when its main window is drawn through TOLVANE_SHOWN_FD (app/shown_report.h).
// It runs offscreen unless QT_QPA_PLATFORM names another platform: QT_QPA_PLATFORM=xcb with a
// DISPLAY (an Xvfb will do) starts it as on a desktop.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/installed_program.h"
#include "listing_data_folder.h"

namespace {

// A data folder with `count` items and the program installed in it, made once per size.
struct Installed {
    std::unique_ptr<testsupport::TempDataFolder> data;
    testsupport::InstalledProgram program;
};

Installed& installedWith(int count) {
    static std::map<int, Installed> made;
    Installed& in = made[count];
    if (!in.data) {
        in.data = std::make_unique<testsupport::TempDataFolder>();
        benchitems::Prepare_Listing_Data_Folder(QString::fromStdString(in.data->home()), count);
        in.program = testsupport::Install_Program(*in.data);
    }
    return in;
}

// One start of the program, up to its main window's first paint.
class Started {
public:
    explicit Started(const Installed& in) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        m_read = fds[0];
        // As installed (its data folder, the offscreen platform), on this run's platform when it names one; the
        // single-instance names stay in the data folder.
        QProcessEnvironment e = in.program.env;
        e.remove("XDG_RUNTIME_DIR");
        if (const char* platform = std::getenv("QT_QPA_PLATFORM")) e.insert("QT_QPA_PLATFORM", platform);
        e.insert("TOLVANE_SHOWN_FD", "3");
        std::vector<std::string> env;
        for (const QString& v : e.toStringList()) env.push_back(v.toStdString());
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string program = in.program.program.toStdString();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto t0 = std::chrono::steady_clock::now();
        const int failed = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (failed) {
            m_pid = 0;
            return;
        }
        std::string line;
        char buffer[256];
        pollfd p{m_read, POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 60000) > 0) {
            const ssize_t n = ::read(m_read, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        shown = line.rfind("shown ", 0) == 0;
        minorFaults = figure(line, "minflt=");
        shownKb = figure(line, "rss_kb=");
    }
    ~Started() {
        if (m_read >= 0) ::close(m_read);
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);  // the program ends as at log-out
        int status = 0;
        for (int waited = 0; ::waitpid(m_pid, &status, WNOHANG) == 0; waited += 10) {
            if (waited == 30000) ::kill(m_pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Resident memory now (kB), read from outside.
    long residentKb() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string l;
        while (std::getline(status, l))
            if (l.rfind("VmRSS:", 0) == 0) return std::atol(l.c_str() + 6);
        return 0;
    }

    bool shown = false;
    double seconds = 0;
    long minorFaults = 0;
    long shownKb = 0;

private:
    static long figure(const std::string& line, const char* name) {
        const size_t at = line.find(name);
        return at == std::string::npos ? 0 : std::atol(line.c_str() + at + std::strlen(name));
    }
    pid_t m_pid = 0;
    int m_read = -1;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct StartFigures {
    double fastest = 0, mean = 0, faults = 0, idleMib = 0;
};
std::map<int, StartFigures>& starts() {
    static std::map<int, StartFigures> m;
    return m;
}

// Time to the main window and the pages first touched on the way, from a fresh process each time.
void BM_StartFromOutside(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Installed& in = installedWith(count);
    { Started warm(in); }  // the files in the page cache, as at any start but the first after boot
    std::vector<double> times, faults;
    bool allShown = true;
    for (auto _ : state) {
        auto run = std::make_unique<Started>(in);
        allShown = allShown && run->shown;
        times.push_back(run->seconds);
        state.SetIterationTime(run->seconds);
        faults.push_back(static_cast<double>(run->minorFaults));
        run.reset();  // its end is not timed
    }
    if (!allShown) state.SkipWithError("the main window did not come up");
    StartFigures& f = starts()[count];
    f.fastest = *std::min_element(times.begin(), times.end());
    f.mean = 0;
    for (double t : times) f.mean += t / static_cast<double>(times.size());
    f.faults = median(faults);
    state.counters["items"] = count;
    state.counters["start_s"] = f.fastest;
    state.counters["start_mean_s"] = f.mean;
    state.counters["minor_faults"] = f.faults;
    if (count == 4) return;
    const auto four = starts().find(4);
    if (four == starts().end()) {
        state.SetLabel("no 4-item start in this run");
        return;
    }
    const double over = f.fastest - four->second.fastest;
    const double pages = f.faults - four->second.faults;
    state.counters["over_4_items_s"] = over;
    state.counters["over_4_items_mean_s"] = f.mean - four->second.mean;
    state.counters["over_4_items_pages"] = pages;
    state.SetLabel(std::string(over <= 0.1 ? "within" : "OVER") + " 0.1 s, " + (pages <= 7500 ? "within" : "OVER") +
                   " 7500 pages of the start with 4 items");
}
BENCHMARK(BM_StartFromOutside)->Arg(4)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Resident memory after the start, once the window has idled a few heartbeats.
void BM_IdleMemory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Installed& in = installedWith(count);
    std::vector<double> mib;
    for (auto _ : state) {
        Started run(in);
        if (!run.shown) {
            state.SkipWithError("the main window did not come up");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(4));
        mib.push_back(static_cast<double>(run.residentKb()) / 1024.0);
    }
    StartFigures& f = starts()[count];
    f.idleMib = median(mib);
    state.counters["items"] = count;
    state.counters["idle_mib"] = f.idleMib;
    if (count == 4) return;
    const auto four = starts().find(4);
    if (four == starts().end() || four->second.idleMib <= 0) {
        state.SetLabel("no 4-item start in this run");
        return;
    }
    const double over = f.idleMib - four->second.idleMib;
    state.counters["over_4_items_mib"] = over;
    state.SetLabel(std::string(over <= 25 ? "within" : "OVER") + " 25 MiB of the start with 4 items");
}
BENCHMARK(BM_IdleMemory)->Arg(4)->Arg(32000)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

TOLVANE_BENCHMARK_MAIN_CORE()
