// bench_ratio.h — bounds stated as a ratio to another figure of the same run: each benchmark
// times its own calls and keeps its fastest and its mean call by name and size, and a later one at
// the same size shows its figures over that one's ("x_<name>" of the fastest calls, the least
// disturbed by other work on the machine; "x_<name>_mean" of the means) and says in its label
// whether the first is within the bound. Both figures come from one run on one machine, so the
// bound holds however fast the machine is.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace benchratio {

// Seconds per call, by benchmark name and size, as measured in this run.
struct Figures {
    double fastest = 0;
    double mean = 0;
};
inline std::map<std::pair<std::string, long>, Figures>& figures() {
    static std::map<std::pair<std::string, long>, Figures> m;
    return m;
}

struct NothingToPrepare {
    void operator()() const {}
};

// Runs `prepare` (untimed, when given) and `op` (timed) once per iteration; keeps op's figures as
// `name` at the benchmark's first argument.
template <class Op, class Prepare = NothingToPrepare>
void timeEach(benchmark::State& state, const std::string& name, Op&& op, Prepare&& prepare = {}) {
    double total = 0;
    double fastest = 0;
    for (auto _ : state) {
        if constexpr (!std::is_same_v<std::decay_t<Prepare>, NothingToPrepare>) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        op();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += took;
        if (fastest == 0 || took < fastest) fastest = took;
    }
    if (state.iterations() > 0)
        figures()[{name, static_cast<long>(state.range(0))}] = {fastest, total / static_cast<double>(state.iterations())};
}

// Shows `name`'s figures over `base`'s at size `baseSize` as counters "x_<base>" (fastest calls)
// and "x_<base>_mean", and labels the result with the bound `limit` on the first (when `bounded`):
// "within 3x StoreLoad" or "OVER 3x StoreLoad".
inline void boundByRatio(benchmark::State& state, const std::string& name, const std::string& base, long baseSize,
                         double limit, bool bounded = true) {
    const auto& m = figures();
    const auto mine = m.find({name, static_cast<long>(state.range(0))});
    const auto theirs = m.find({base, baseSize});
    if (mine == m.end() || theirs == m.end() || theirs->second.fastest <= 0) {
        state.SetLabel("no " + base + " figure in this run");
        return;
    }
    const double ratio = mine->second.fastest / theirs->second.fastest;
    state.counters["x_" + base] = ratio;
    state.counters["x_" + base + "_mean"] = mine->second.mean / theirs->second.mean;
    if (!bounded) return;
    char bound[32];
    std::snprintf(bound, sizeof bound, "%gx ", limit);
    state.SetLabel((ratio <= limit ? "within " : "OVER ") + std::string(bound) + base);
}

}  // namespace benchratio
